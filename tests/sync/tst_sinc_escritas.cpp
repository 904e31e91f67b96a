// What the transfers write, row by row: a download writes only the device
// rows that are new or would change (the NULL rules and the state included),
// and ends as a download onto an empty device would; every write reaches
// exactly the row it meant to, or the transfer stops naming the table and
// the GUID with the device row still pending; writing a row's own values
// again is no failure.

#include "AppError.h"
#include "SincTeste.h"

#include <QTest>

namespace {

const QString kItens = QStringLiteral("VENDAS_ITENS");
const QString kFixos = QStringLiteral("PRODUTOS_TABELA_PRECO_FIXO");
const QString kChave = QStringLiteral("CHAVE");
const QString kDescricao = QStringLiteral("PRODUTO_DESCRICAO");

QString mensagemDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const AppError &e) {
        return e.message();
    }
    return QString();
}

Valores item(int n, const QString &descricao, int estado = -2)
{
    return {{kGuid, guid(n)}, {kSinc, estado}, {kDescricao, descricao}, {QStringLiteral("ID"), -n}};
}

Valores itemCentral(int chave, int n, const QString &descricao)
{
    return {{kChave, chave}, {kGuid, guid(n)}, {kSinc, -2}, {kDescricao, descricao}, {QStringLiteral("ID"), -n},
            {kEmitente, kCnpj}};
}

Valores fixoCentral(int n, double valor)
{
    return {{QStringLiteral("ID"), n}, {kGuid, guid(n)}, {kEmitente, kCnpj}, {QStringLiteral("VALOR"), valor}};
}

Valores fixoLocal(int n, double valor, int estado)
{
    return com(fixoCentral(n, valor), {{kSinc, estado}});
}

using Procedimento = void (TdmSinc::*)();

} // namespace

Q_DECLARE_METATYPE(Procedimento)

class TstSincEscritas : public QObject {
    Q_OBJECT

private slots:
    void descidaSoEscreveOQueMuda_data();
    void descidaSoEscreveOQueMuda();
    void subidaRepetidaSemMudanca_data();
    void subidaRepetidaSemMudanca();
    void subidaQueNaoAlcancaALinha_data();
    void subidaQueNaoAlcancaALinha();
    void descidaQueNaoAlcancaALinha_data();
    void descidaQueNaoAlcancaALinha();
};

void TstSincEscritas::descidaSoEscreveOQueMuda_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<Procedimento>("baixar");
    QTest::addColumn<Valores>("obrigatorios");   // what the download's filter and key check ask of every row
    QTest::addColumn<QString>("coluna");         // a column both sides hold, changed in the test
    QTest::addColumn<QString>("novoValor");      // its new central value, as SQL

    QTest::newRow("pessoas") << QStringLiteral("PESSOAS") << &TdmSinc::SincPessoasDown
                             << Valores{{QStringLiteral("ATIVO"), QStringLiteral("S")}} << QStringLiteral("RAZAO") << QStringLiteral("'Outra Razão Ltda'");
    QTest::newRow("e-mails") << QStringLiteral("PESSOAS_EMAIL") << &TdmSinc::SincPessoasDown
                             << Valores{{QStringLiteral("GUID_PESSOA"), chave(90)}} << QStringLiteral("EMAIL") << QStringLiteral("'outro@x.com'");
    QTest::newRow("telefones") << QStringLiteral("PESSOAS_FONE") << &TdmSinc::SincPessoasDown
                               << Valores{{QStringLiteral("GUID_PESSOA"), chave(90)}} << QStringLiteral("FONE") << QStringLiteral("'(41) 99999-0000'");
    QTest::newRow("produtos") << QStringLiteral("PRODUTOS") << &TdmSinc::SincProdutosDown
                              << Valores{{QStringLiteral("ATIVO"), QStringLiteral("S")}} << QStringLiteral("ID_FORNECEDOR") << QStringLiteral("987");
    QTest::newRow("tabelas de preço") << QStringLiteral("PRODUTOS_TABELA_PRECO") << &TdmSinc::SincTabelaPrecoDown
                                      << Valores{} << QStringLiteral("PERCENTUAL") << QStringLiteral("12.5");
    QTest::newRow("preços fixos") << kFixos << &TdmSinc::SincTabelaPrecoFixoDown << Valores{}
                                  << QStringLiteral("VALOR") << QStringLiteral("99.75");
    QTest::newRow("contas a receber") << QStringLiteral("CONTAS_RECEBER") << &TdmSinc::SincContasReceberDown
                                      << Valores{{QStringLiteral("RECEBIDO"), QStringLiteral("Não")}}
                                      << QStringLiteral("CONTATOS") << QStringLiteral("x'00ff10'");
}

// Rows filling every column and a row with every column the download may
// find missing left NULL. A second download with nothing changed writes no
// device row; then one central row changes, one device row is made pending
// with its values unchanged and one device row is changed: exactly those
// three are written, and the table ends as a download onto an empty device
// leaves it.
void TstSincEscritas::descidaSoEscreveOQueMuda()
{
    QFETCH(QString, tabela);
    QFETCH(Procedimento, baixar);
    QFETCH(Valores, obrigatorios);
    QFETCH(QString, coluna);
    QFETCH(QString, novoValor);
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);

    const QString chaveCentral = amb.colunasCentral(tabela).contains(kChave) ? kChave : QStringLiteral("ID");
    for (int n = 1; n <= 3; ++n)
        amb.inserirCentral(tabela, com(com(amb.gerarCentral(tabela, n), obrigatorios),
                                       {{kGuid, chave(n)}, {kEmitente, kCnpj}}));
    amb.inserirCentral(tabela, com(obrigatorios, {{chaveCentral, 4000}, {kGuid, chave(4)}, {kEmitente, kCnpj}}));

    (amb.sinc().*baixar)();
    const Tabela primeira = amb.lerLocal(tabela);
    QCOMPARE(primeira.size(), 4);

    // Every write the device takes from here on, by GUID.
    amb.execLocal(QStringLiteral("CREATE TABLE escritas (GUID VARCHAR(70))"));
    for (const char *evento : {"INSERT", "UPDATE"})
        amb.execLocal(QStringLiteral("CREATE TRIGGER conta_%1 AFTER %1 ON %2 BEGIN INSERT INTO escritas VALUES (NEW.GUID); END")
                          .arg(QLatin1String(evento), tabela));
    auto escritas = [&amb] {
        return amb.valorLocal(QStringLiteral("SELECT coalesce(group_concat(GUID, ' '), '') FROM "
                                             "(SELECT GUID FROM escritas ORDER BY GUID)"))
            .toString();
    };

    (amb.sinc().*baixar)();
    QCOMPARE(escritas(), QString());
    COMPARAR_TABELA(amb.lerLocal(tabela), primeira);

    amb.execCentral(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE GUID = '%4'").arg(tabela, coluna, novoValor, chave(1)));
    amb.execLocal(QStringLiteral("UPDATE %1 SET SINCRONIZAR_REGISTRO = -2 WHERE GUID = '%2'").arg(tabela, chave(2)));
    amb.execLocal(QStringLiteral("UPDATE %1 SET %2 = NULL WHERE GUID = '%3'").arg(tabela, coluna, chave(3)));
    amb.execLocal(QStringLiteral("DELETE FROM escritas"));

    (amb.sinc().*baixar)();
    QCOMPARE(escritas(), QStringList({chave(1), chave(2), chave(3)}).join(QLatin1Char(' ')));
    const Tabela depois = amb.lerLocal(tabela);

    // The same rows downloaded onto an empty table.
    amb.execLocal(QStringLiteral("DELETE FROM %1").arg(tabela));
    (amb.sinc().*baixar)();
    COMPARAR_TABELA(depois, amb.lerLocal(tabela));
}

void TstSincEscritas::subidaRepetidaSemMudanca_data()
{
    QTest::addColumn<int>("linhas");   // one row goes by its key alone; several in one statement
    QTest::newRow("uma linha") << 1;
    QTest::newRow("três linhas") << 3;
}

// Rows uploaded, then made pending again without any change: the central
// rows already hold exactly those values, and the upload still counts them
// as updated and marks the device rows sent.
void TstSincEscritas::subidaRepetidaSemMudanca()
{
    QFETCH(int, linhas);
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);
    for (int n = 1; n <= linhas; ++n)
        amb.inserirLocal(kItens, item(n, QStringLiteral("item %1").arg(n)));
    amb.sinc().SincVendasItensUp();
    const Tabela centrais = amb.lerCentral(kItens);
    QCOMPARE(centrais.size(), linhas);

    amb.execLocal(QStringLiteral("UPDATE VENDAS_ITENS SET SINCRONIZAR_REGISTRO = -2"));
    amb.sinc().SincVendasItensUp();
    QCOMPARE(amb.sinc().linhasMovidas(), linhas);
    COMPARAR_TABELA(amb.lerCentral(kItens), centrais);
    QCOMPARE(amb.valorLocal(QStringLiteral("SELECT count(*) FROM VENDAS_ITENS WHERE SINCRONIZAR_REGISTRO = 2")).toInt(),
             linhas);
}

void TstSincEscritas::subidaQueNaoAlcancaALinha_data()
{
    QTest::addColumn<QList<int>>("linhas");  // the pending lines; line 2 fails
    QTest::addColumn<bool>("noAparelho");    // the device ignores marking it sent; else its central row moves
    QTest::newRow("linha central muda de chave, só ela") << QList<int>{2} << false;
    QTest::newRow("linha central muda de chave, no meio do lote") << QList<int>{1, 2, 3} << false;
    QTest::newRow("aparelho ignora a marca, no meio do lote") << QList<int>{1, 2, 3} << true;
}

// Pending order lines whose central rows exist. Line 2's write reaches no
// row: its central row gets another key between the lookup and the write
// (as another user of the central database could do), or the device
// ignores marking it sent. The upload stops naming the table and the GUID;
// the line before it is done on both sides, line 2 stays pending on the
// device, the line after it is untouched; once the disturbance is gone the
// next run completes with one central row per GUID.
void TstSincEscritas::subidaQueNaoAlcancaALinha()
{
    QFETCH(QList<int>, linhas);
    QFETCH(bool, noAparelho);
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);
    for (int n : linhas) {
        amb.inserirCentral(kItens, itemCentral(10 * n, n, QStringLiteral("antigo %1").arg(n)));
        amb.inserirLocal(kItens, item(n, QStringLiteral("novo %1").arg(n)));
    }
    int mudancas = 0;
    if (noAparelho) {
        amb.execLocal(QStringLiteral("CREATE TRIGGER ignora_marca BEFORE UPDATE OF SINCRONIZAR_REGISTRO ON VENDAS_ITENS "
                                     "WHEN NEW.SINCRONIZAR_REGISTRO = 2 AND NEW.GUID = '%1' "
                                     "BEGIN SELECT RAISE(IGNORE); END")
                          .arg(guid(2)));
    } else {
        amb.sinc().aoProcurarCentral = [&](const QString &tabela) {
            QCOMPARE(tabela, kItens);
            amb.execCentral(QStringLiteral("UPDATE VENDAS_ITENS SET CHAVE = CHAVE + 1 WHERE GUID = '%1'").arg(guid(2)));
            ++mudancas;
        };
    }

    const QString erro = mensagemDe([&] { amb.sinc().SincVendasItensUp(); });
    QVERIFY2(erro.contains(kItens) && erro.contains(guid(2)), qPrintable(erro));
    QVERIFY2(erro.contains(QLatin1String("continua pendente")), qPrintable(erro));
    QVERIFY(noAparelho || mudancas >= 2);   // the batch, then the line alone

    // Line 2 went up only when the device refused to mark it.
    const int chave2 = 20 + mudancas;
    Tabela centrais, locais;
    for (int n : linhas) {
        const bool enviada = n == 1 || (n == 2 && noAparelho);
        centrais << amb.linhaCentral(kItens, itemCentral(n == 2 ? chave2 : 10 * n, n,
                                                         (enviada ? QStringLiteral("novo %1") : QStringLiteral("antigo %1")).arg(n)));
        locais << amb.linhaLocal(kItens, item(n, QStringLiteral("novo %1").arg(n), n == 1 ? 2 : -2));
    }
    COMPARAR_TABELA(amb.lerCentral(kItens), centrais);
    COMPARAR_TABELA(amb.lerLocal(kItens), locais);

    amb.sinc().aoProcurarCentral = nullptr;
    if (noAparelho)
        amb.execLocal(QStringLiteral("DROP TRIGGER ignora_marca"));
    amb.sinc().SincVendasItensUp();
    Tabela todasCentrais, todasLocais;
    for (int n : linhas) {
        todasCentrais << amb.linhaCentral(kItens, itemCentral(n == 2 ? chave2 : 10 * n, n, QStringLiteral("novo %1").arg(n)));
        todasLocais << amb.linhaLocal(kItens, item(n, QStringLiteral("novo %1").arg(n), 2));
    }
    COMPARAR_TABELA(amb.lerCentral(kItens), todasCentrais);
    COMPARAR_TABELA(amb.lerLocal(kItens), todasLocais);
}

void TstSincEscritas::descidaQueNaoAlcancaALinha_data()
{
    QTest::addColumn<bool>("jaNoAparelho");   // the rows are updates of device rows, else new rows
    QTest::newRow("linhas novas") << false;
    QTest::newRow("linhas já no aparelho") << true;
}

// Five central fixed prices in one page; the device ignores the write of the
// third (it reaches no row). The download stops naming the table and the
// GUID; the rows before it are written, the third and the rest keep what
// they held; once the device takes writes again the next run completes.
void TstSincEscritas::descidaQueNaoAlcancaALinha()
{
    QFETCH(bool, jaNoAparelho);
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);
    for (int n = 1; n <= 5; ++n) {
        amb.inserirCentral(kFixos, fixoCentral(n, n * 10.0));
        if (jaNoAparelho)
            amb.inserirLocal(kFixos, fixoLocal(n, 1.0, -2));
    }
    amb.execLocal(QStringLiteral("CREATE TRIGGER ignora_escrita BEFORE %1 ON PRODUTOS_TABELA_PRECO_FIXO "
                                 "WHEN NEW.GUID = '%2' BEGIN SELECT RAISE(IGNORE); END")
                      .arg(jaNoAparelho ? QStringLiteral("UPDATE") : QStringLiteral("INSERT"), guid(3)));

    const QString erro = mensagemDe([&] { amb.sinc().SincTabelaPrecoFixoDown(); });
    QVERIFY2(erro.contains(kFixos) && erro.contains(guid(3)), qPrintable(erro));

    Tabela locais{amb.linhaLocal(kFixos, fixoLocal(1, 10.0, 2)), amb.linhaLocal(kFixos, fixoLocal(2, 20.0, 2))};
    if (jaNoAparelho)
        for (int n = 3; n <= 5; ++n)
            locais << amb.linhaLocal(kFixos, fixoLocal(n, 1.0, -2));
    COMPARAR_TABELA(amb.lerLocal(kFixos), locais);

    amb.execLocal(QStringLiteral("DROP TRIGGER ignora_escrita"));
    amb.sinc().SincTabelaPrecoFixoDown();
    Tabela todas;
    for (int n = 1; n <= 5; ++n)
        todas << amb.linhaLocal(kFixos, fixoLocal(n, n * 10.0, 2));
    COMPARAR_TABELA(amb.lerLocal(kFixos), todas);
}

QTEST_GUILESS_MAIN(TstSincEscritas)
#include "tst_sinc_escritas.moc"
