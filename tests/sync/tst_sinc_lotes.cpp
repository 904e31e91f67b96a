// The transfer rules with rows moving in batches: a failure in the middle of
// a batch leaves the rows before it complete on both sides and the rest
// untouched, and the next run completes with nothing duplicated; two rows
// with one GUID end the same whether their batch went whole or row by row;
// a row made pending while an upload runs waits for the next one.

#include "AppError.h"
#include "SincTeste.h"

#include <QTest>

namespace {

const QString kItens = QStringLiteral("VENDAS_ITENS");
const QString kFixos = QStringLiteral("PRODUTOS_TABELA_PRECO_FIXO");
const QString kChave = QStringLiteral("CHAVE");
const QString kDescricao = QStringLiteral("PRODUTO_DESCRICAO");
const QString kValor = QStringLiteral("VALOR");
// Longer than the central column (100): the central server refuses the row.
const QString kLongaDemais = QString(150, QLatin1Char('x'));

// A dump without one column (central keys burnt by a rolled-back batch are
// not reused, so rows are compared by their GUID and values only).
Tabela sem(const Tabela &t, const QString &coluna)
{
    Tabela out;
    for (Linha l : t) {
        l.removeIf([&](const QString &c) { return c.startsWith(coluna + QLatin1Char('=')); });
        out << l;
    }
    return out;
}

Valores item(int n, const QString &descricao, int estado = -2)
{
    return {{kGuid, guid(n)}, {kSinc, estado}, {kDescricao, descricao}, {QStringLiteral("ID"), -n}};
}

Valores itemCentral(int n, const QString &descricao)
{
    return {{kGuid, guid(n)}, {kSinc, -2}, {kDescricao, descricao}, {QStringLiteral("ID"), -n}, {kEmitente, kCnpj}};
}

Valores fixoCentral(int id, int n, double valor)
{
    return {{QStringLiteral("ID"), id}, {kGuid, guid(n)}, {kEmitente, kCnpj}, {kValor, valor}};
}

Valores fixoLocal(int id, int n, double valor, int estado = 2)
{
    return {{QStringLiteral("ID"), id}, {kGuid, guid(n)}, {kEmitente, kCnpj}, {kValor, valor}, {kSinc, estado}};
}

QString mensagemDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const AppError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

class TstSincLotes : public QObject {
    Q_OBJECT

private slots:
    void falhaNoMeioDaSubida_data();
    void falhaNoMeioDaSubida();
    void falhaNoMeioDaDescida_data();
    void falhaNoMeioDaDescida();
    void falhaNumaPaginaPosterior();
    void primeiraLinhaCentralComLoteOuLinhaALinha_data();
    void primeiraLinhaCentralComLoteOuLinhaALinha();
    void duasPendentesComUmGuid();
    void ultimaLinhaCentralComLoteOuLinhaALinha_data();
    void ultimaLinhaCentralComLoteOuLinhaALinha();
    void pendenteDuranteASubidaEspera();
    void editadaDuranteASubidaEspera_data();
    void editadaDuranteASubidaEspera();
};

void TstSincLotes::falhaNoMeioDaSubida_data()
{
    QTest::addColumn<bool>("noAparelho");   // the device refuses to mark the row; else the central server refuses it
    QTest::newRow("servidor central recusa a linha") << false;
    QTest::newRow("aparelho recusa marcar a linha") << true;
}

// Five pending order lines in one batch; the third fails.
void TstSincLotes::falhaNoMeioDaSubida()
{
    QFETCH(bool, noAparelho);
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);
    for (int n = 1; n <= 5; ++n)
        amb.inserirLocal(kItens, item(n, n == 3 && !noAparelho ? kLongaDemais : QStringLiteral("item %1").arg(n)));
    if (noAparelho)
        amb.execLocal(QStringLiteral("CREATE TRIGGER falha_simulada BEFORE UPDATE OF SINCRONIZAR_REGISTRO ON VENDAS_ITENS "
                                     "WHEN NEW.SINCRONIZAR_REGISTRO = 2 AND NEW.GUID = '%1' "
                                     "BEGIN SELECT RAISE(ABORT, 'falha simulada'); END")
                          .arg(guid(3)));

    const QString erro = mensagemDe([&] { amb.sinc().SincVendasItensUp(); });
    QVERIFY2(erro.contains(guid(3)), qPrintable(erro));   // the error names the failing row
    if (noAparelho)
        QVERIFY2(erro.contains(QLatin1String("falha simulada")), qPrintable(erro));

    // Rows 1 and 2 are done on both sides. The failing row went up when the
    // device refused to mark it (it is sent again, onto the same central
    // row), and not at all when the server refused it. Rows 4 and 5 are
    // untouched.
    Tabela centrais{amb.linhaCentral(kItens, itemCentral(1, QStringLiteral("item 1"))),
                    amb.linhaCentral(kItens, itemCentral(2, QStringLiteral("item 2")))};
    if (noAparelho)
        centrais << amb.linhaCentral(kItens, itemCentral(3, QStringLiteral("item 3")));
    COMPARAR_TABELA(sem(amb.lerCentral(kItens), kChave), sem(centrais, kChave));
    const QString terceira = noAparelho ? QStringLiteral("item 3") : kLongaDemais;
    const Tabela locais{amb.linhaLocal(kItens, item(1, QStringLiteral("item 1"), 2)),
                        amb.linhaLocal(kItens, item(2, QStringLiteral("item 2"), 2)),
                        amb.linhaLocal(kItens, item(3, terceira)),
                        amb.linhaLocal(kItens, item(4, QStringLiteral("item 4"))),
                        amb.linhaLocal(kItens, item(5, QStringLiteral("item 5")))};
    COMPARAR_TABELA(amb.lerLocal(kItens), locais);

    // Mended, the next run completes: one central row per GUID.
    if (noAparelho)
        amb.execLocal(QStringLiteral("DROP TRIGGER falha_simulada"));
    else
        amb.execLocal(QStringLiteral("UPDATE VENDAS_ITENS SET PRODUTO_DESCRICAO = 'item 3' WHERE GUID = '%1'").arg(guid(3)));
    amb.sinc().SincVendasItensUp();
    Tabela todasCentrais, todasLocais;
    for (int n = 1; n <= 5; ++n) {
        todasCentrais << amb.linhaCentral(kItens, itemCentral(n, QStringLiteral("item %1").arg(n)));
        todasLocais << amb.linhaLocal(kItens, item(n, QStringLiteral("item %1").arg(n), 2));
    }
    COMPARAR_TABELA(sem(amb.lerCentral(kItens), kChave), sem(todasCentrais, kChave));
    COMPARAR_TABELA(amb.lerLocal(kItens), todasLocais);
}

void TstSincLotes::falhaNoMeioDaDescida_data()
{
    QTest::addColumn<bool>("jaNoAparelho");   // the rows are updates of device rows, else new rows
    QTest::newRow("linhas novas") << false;
    QTest::newRow("linhas já no aparelho") << true;
}

// Five central fixed prices in one page; writing the third on the device fails.
void TstSincLotes::falhaNoMeioDaDescida()
{
    QFETCH(bool, jaNoAparelho);
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);
    for (int n = 1; n <= 5; ++n) {
        amb.inserirCentral(kFixos, fixoCentral(n, n, n * 10.0));
        if (jaNoAparelho)
            amb.inserirLocal(kFixos, fixoLocal(n, n, 1.0, -2));
    }
    amb.execLocal(QStringLiteral("CREATE TRIGGER falha_simulada BEFORE %1 ON PRODUTOS_TABELA_PRECO_FIXO "
                                 "WHEN NEW.GUID = '%2' BEGIN SELECT RAISE(ABORT, 'falha simulada'); END")
                      .arg(jaNoAparelho ? QStringLiteral("UPDATE") : QStringLiteral("INSERT"), guid(3)));

    const QString erro = mensagemDe([&] { amb.sinc().SincTabelaPrecoFixoDown(); });
    QVERIFY2(erro.contains(guid(3)) && erro.contains(QLatin1String("falha simulada")), qPrintable(erro));

    Tabela locais{amb.linhaLocal(kFixos, fixoLocal(1, 1, 10.0)), amb.linhaLocal(kFixos, fixoLocal(2, 2, 20.0))};
    if (jaNoAparelho)
        for (int n = 3; n <= 5; ++n)
            locais << amb.linhaLocal(kFixos, fixoLocal(n, n, 1.0, -2));
    COMPARAR_TABELA(amb.lerLocal(kFixos), locais);

    amb.execLocal(QStringLiteral("DROP TRIGGER falha_simulada"));
    amb.sinc().SincTabelaPrecoFixoDown();
    Tabela todas;
    for (int n = 1; n <= 5; ++n)
        todas << amb.linhaLocal(kFixos, fixoLocal(n, n, n * 10.0));
    COMPARAR_TABELA(amb.lerLocal(kFixos), todas);
}

// A download of several pages (they share a device transaction) whose third
// page fails on the device: every row before the failing one ends written,
// the rest untouched, and the next run completes.
void TstSincLotes::falhaNumaPaginaPosterior()
{
    constexpr int total = 4500;   // pages of 2,000 rows
    constexpr int falha = 4100;
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);
    amb.execCentral(QStringLiteral("INSERT INTO PRODUTOS_TABELA_PRECO_FIXO (ID, GUID, EMITENTE_CNPJ, VALOR) "
                                   "SELECT seq, CONCAT('G', LPAD(seq, 5, '0')), '%1', seq FROM seq_1_to_%2")
                        .arg(kCnpj)
                        .arg(total));
    amb.execLocal(QStringLiteral("CREATE TRIGGER falha_simulada BEFORE INSERT ON PRODUTOS_TABELA_PRECO_FIXO "
                                 "WHEN NEW.ID = %1 BEGIN SELECT RAISE(ABORT, 'falha simulada'); END")
                      .arg(falha));

    const QString erro = mensagemDe([&] { amb.sinc().SincTabelaPrecoFixoDown(); });
    QVERIFY2(erro.contains(QStringLiteral("G%1").arg(falha, 5, 10, QLatin1Char('0'))) && erro.contains(QLatin1String("falha simulada")),
             qPrintable(erro));
    auto contar = [&amb](const QString &onde) {
        return amb.valorLocal(QStringLiteral("SELECT count(*) FROM PRODUTOS_TABELA_PRECO_FIXO WHERE %1").arg(onde)).toInt();
    };
    QCOMPARE(contar(QStringLiteral("1 = 1")), falha - 1);
    QCOMPARE(contar(QStringLiteral("ID < %1 AND VALOR = ID AND SINCRONIZAR_REGISTRO = 2").arg(falha)), falha - 1);
    QCOMPARE(amb.sinc().linhasMovidas(), falha - 1);

    amb.execLocal(QStringLiteral("DROP TRIGGER falha_simulada"));
    amb.sinc().SincTabelaPrecoFixoDown();
    QCOMPARE(contar(QStringLiteral("VALOR = ID AND SINCRONIZAR_REGISTRO = 2")), total);
    QCOMPARE(amb.valorLocal(QStringLiteral("SELECT count(DISTINCT GUID) FROM PRODUTOS_TABELA_PRECO_FIXO")).toInt(), total);
}

void TstSincLotes::primeiraLinhaCentralComLoteOuLinhaALinha_data()
{
    QTest::addColumn<bool>("linhaALinha");   // a later row of the batch fails, so the batch goes row by row
    QTest::newRow("lote inteiro") << false;
    QTest::newRow("linha a linha") << true;
}

// Two central rows of the company share a GUID, the one with the higher key
// inserted first: the upload updates the one with the lowest key, in a
// whole batch and row by row alike.
void TstSincLotes::primeiraLinhaCentralComLoteOuLinhaALinha()
{
    QFETCH(bool, linhaALinha);
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);
    const Valores alta = com(itemCentral(1, QStringLiteral("chave alta")), {{kChave, 30}, {kSinc, 1}});
    const Valores baixa = com(itemCentral(1, QStringLiteral("chave baixa")), {{kChave, 20}, {kSinc, 1}});
    amb.inserirCentral(kItens, alta);
    amb.inserirCentral(kItens, baixa);
    amb.inserirLocal(kItens, item(2, QStringLiteral("antes")));
    amb.inserirLocal(kItens, item(1, QStringLiteral("novo")));
    amb.inserirLocal(kItens, item(3, linhaALinha ? kLongaDemais : QStringLiteral("depois")));

    const QString erro = mensagemDe([&] { amb.sinc().SincVendasItensUp(); });
    QCOMPARE(erro.isEmpty(), !linhaALinha);

    Tabela centrais{amb.linhaCentral(kItens, com(baixa, {{kDescricao, QStringLiteral("novo")}, {kSinc, -2}})),
                    amb.linhaCentral(kItens, alta), amb.linhaCentral(kItens, itemCentral(2, QStringLiteral("antes")))};
    if (!linhaALinha)
        centrais << amb.linhaCentral(kItens, itemCentral(3, QStringLiteral("depois")));
    COMPARAR_TABELA(sem(amb.lerCentral(kItens), kChave), sem(centrais, kChave));
    QCOMPARE(amb.valorCentral(QStringLiteral("SELECT PRODUTO_DESCRICAO FROM VENDAS_ITENS WHERE CHAVE = 20")).toString(),
             QStringLiteral("novo"));
}

// Two pending device rows with one GUID: the first is inserted centrally and
// the second updates that row, as row by row; no second central row.
void TstSincLotes::duasPendentesComUmGuid()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);
    amb.inserirLocal(kItens, item(1, QStringLiteral("um")));
    amb.inserirLocal(kItens, com(item(2, QStringLiteral("primeira")), {{QStringLiteral("ID"), -7}}));
    amb.inserirLocal(kItens, com(item(2, QStringLiteral("segunda")), {{QStringLiteral("ID"), -8}}));
    amb.inserirLocal(kItens, item(3, QStringLiteral("tres")));

    amb.sinc().SincVendasItensUp();

    const Tabela centrais{amb.linhaCentral(kItens, com(itemCentral(1, QStringLiteral("um")), {{kChave, 1}})),
                          amb.linhaCentral(kItens, com(itemCentral(2, QStringLiteral("segunda")),
                                                       {{kChave, 2}, {QStringLiteral("ID"), -8}})),
                          amb.linhaCentral(kItens, com(itemCentral(3, QStringLiteral("tres")), {{kChave, 3}}))};
    COMPARAR_TABELA(amb.lerCentral(kItens), centrais);
    QCOMPARE(amb.valorLocal(QStringLiteral("SELECT count(*) FROM VENDAS_ITENS WHERE SINCRONIZAR_REGISTRO = 2")).toInt(), 4);
}

void TstSincLotes::ultimaLinhaCentralComLoteOuLinhaALinha_data()
{
    QTest::addColumn<bool>("linhaALinha");   // a later row of the page fails, so the page goes row by row
    QTest::newRow("página inteira") << false;
    QTest::newRow("linha a linha") << true;
}

// Two central rows of the company share a GUID, the one with the higher key
// inserted first: the device row ends with the values of the higher key (the
// last in key order), in a whole page and row by row alike.
void TstSincLotes::ultimaLinhaCentralComLoteOuLinhaALinha()
{
    QFETCH(bool, linhaALinha);
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);
    amb.inserirCentral(kFixos, fixoCentral(7, 1, 70.0));
    amb.inserirCentral(kFixos, fixoCentral(3, 1, 30.0));
    amb.inserirCentral(kFixos, fixoCentral(5, 2, 50.0));
    amb.inserirCentral(kFixos, fixoCentral(9, 3, 90.0));
    if (linhaALinha)
        amb.execLocal(QStringLiteral("CREATE TRIGGER falha_simulada BEFORE INSERT ON PRODUTOS_TABELA_PRECO_FIXO "
                                     "WHEN NEW.GUID = '%1' BEGIN SELECT RAISE(ABORT, 'falha simulada'); END")
                          .arg(guid(3)));

    const QString erro = mensagemDe([&] { amb.sinc().SincTabelaPrecoFixoDown(); });
    QCOMPARE(erro.isEmpty(), !linhaALinha);

    Tabela locais{amb.linhaLocal(kFixos, fixoLocal(7, 1, 70.0)), amb.linhaLocal(kFixos, fixoLocal(5, 2, 50.0))};
    if (!linhaALinha)
        locais << amb.linhaLocal(kFixos, fixoLocal(9, 3, 90.0));
    COMPARAR_TABELA(amb.lerLocal(kFixos), locais);
}

// While the upload marks the first row, a new row is written pending and an
// uploaded row is changed again: neither is sent by this upload, both by
// the next.
void TstSincLotes::pendenteDuranteASubidaEspera()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);
    amb.inserirLocal(kItens, item(1, QStringLiteral("um")));
    amb.inserirLocal(kItens, item(2, QStringLiteral("dois")));
    amb.inserirLocal(kItens, item(50, QStringLiteral("enviada antes"), 2));
    amb.execLocal(QStringLiteral("CREATE TRIGGER durante_a_subida AFTER UPDATE OF SINCRONIZAR_REGISTRO ON VENDAS_ITENS "
                                 "WHEN NEW.SINCRONIZAR_REGISTRO = 2 AND NEW.GUID = '%1' BEGIN "
                                 "INSERT INTO VENDAS_ITENS (GUID, ID, SINCRONIZAR_REGISTRO, PRODUTO_DESCRICAO) "
                                 "VALUES ('%2', -99, -2, 'nova'); "
                                 "UPDATE VENDAS_ITENS SET SINCRONIZAR_REGISTRO = -2, PRODUTO_DESCRICAO = 'mudou' "
                                 "WHERE GUID = '%3'; END")
                      .arg(guid(1), guid(99), guid(50)));

    amb.sinc().SincVendasItensUp();

    const Tabela centrais{amb.linhaCentral(kItens, com(itemCentral(1, QStringLiteral("um")), {{kChave, 1}})),
                          amb.linhaCentral(kItens, com(itemCentral(2, QStringLiteral("dois")), {{kChave, 2}}))};
    COMPARAR_TABELA(amb.lerCentral(kItens), centrais);
    const Tabela locais{amb.linhaLocal(kItens, item(1, QStringLiteral("um"), 2)),
                        amb.linhaLocal(kItens, item(2, QStringLiteral("dois"), 2)),
                        amb.linhaLocal(kItens, item(50, QStringLiteral("mudou"))),
                        amb.linhaLocal(kItens, item(99, QStringLiteral("nova")))};
    COMPARAR_TABELA(amb.lerLocal(kItens), locais);

    amb.execLocal(QStringLiteral("DROP TRIGGER durante_a_subida"));
    amb.sinc().SincVendasItensUp();
    const Tabela depois{amb.linhaCentral(kItens, com(itemCentral(1, QStringLiteral("um")), {{kChave, 1}})),
                        amb.linhaCentral(kItens, com(itemCentral(2, QStringLiteral("dois")), {{kChave, 2}})),
                        amb.linhaCentral(kItens, com(itemCentral(50, QStringLiteral("mudou")), {{kChave, 3}})),
                        amb.linhaCentral(kItens, com(itemCentral(99, QStringLiteral("nova")), {{kChave, 4}}))};
    COMPARAR_TABELA(amb.lerCentral(kItens), depois);
}

void TstSincLotes::editadaDuranteASubidaEspera_data()
{
    QTest::addColumn<bool>("linhaALinha");   // a later row of the batch fails, so the batch goes row by row
    QTest::newRow("lote inteiro") << false;
    QTest::newRow("linha a linha") << true;
}

// A pending line is edited again after the upload read it and before it is
// marked sent (as a screen could): the values read go up, and the line stays
// pending so that its new values go up with the next run, onto the same
// central row.
void TstSincLotes::editadaDuranteASubidaEspera()
{
    QFETCH(bool, linhaALinha);
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);
    amb.inserirLocal(kItens, item(1, QStringLiteral("um")));
    amb.inserirLocal(kItens, item(2, QStringLiteral("dois")));
    amb.inserirLocal(kItens, item(3, linhaALinha ? kLongaDemais : QStringLiteral("tres")));
    int leituras = 0;
    amb.sinc().aoLerPendentes = [&](const QString &tabela) {
        QCOMPARE(tabela, kItens);
        if (leituras++ == 0)
            amb.execLocal(QStringLiteral("UPDATE VENDAS_ITENS SET PRODUTO_DESCRICAO = 'editada', SINCRONIZAR_REGISTRO = -2 "
                                         "WHERE GUID = '%1'")
                              .arg(guid(2)));
    };

    const QString erro = mensagemDe([&] { amb.sinc().SincVendasItensUp(); });
    QCOMPARE(erro.isEmpty(), !linhaALinha);
    QCOMPARE(leituras, 1);

    Tabela centrais{amb.linhaCentral(kItens, itemCentral(1, QStringLiteral("um"))),
                    amb.linhaCentral(kItens, itemCentral(2, QStringLiteral("dois")))};
    if (!linhaALinha)
        centrais << amb.linhaCentral(kItens, itemCentral(3, QStringLiteral("tres")));
    COMPARAR_TABELA(sem(amb.lerCentral(kItens), kChave), sem(centrais, kChave));
    const Tabela locais{amb.linhaLocal(kItens, item(1, QStringLiteral("um"), 2)),
                        amb.linhaLocal(kItens, item(2, QStringLiteral("editada"))),
                        amb.linhaLocal(kItens, item(3, linhaALinha ? kLongaDemais : QStringLiteral("tres"),
                                                    linhaALinha ? -2 : 2))};
    COMPARAR_TABELA(amb.lerLocal(kItens), locais);

    if (linhaALinha)
        amb.execLocal(QStringLiteral("UPDATE VENDAS_ITENS SET PRODUTO_DESCRICAO = 'tres' WHERE GUID = '%1'").arg(guid(3)));
    amb.sinc().SincVendasItensUp();
    const Tabela depois{amb.linhaCentral(kItens, itemCentral(1, QStringLiteral("um"))),
                        amb.linhaCentral(kItens, itemCentral(2, QStringLiteral("editada"))),
                        amb.linhaCentral(kItens, itemCentral(3, QStringLiteral("tres")))};
    COMPARAR_TABELA(sem(amb.lerCentral(kItens), kChave), sem(depois, kChave));
    QCOMPARE(amb.valorLocal(QStringLiteral("SELECT count(*) FROM VENDAS_ITENS WHERE SINCRONIZAR_REGISTRO = 2")).toInt(), 3);
}

QTEST_GUILESS_MAIN(TstSincLotes)
#include "tst_sinc_lotes.moc"
