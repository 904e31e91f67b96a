// The products upload against the real central database: a product made on
// the device with a photo arrives once, numbered centrally; running again
// (or again after a new change) never makes a second central row; the
// download afterwards brings the central ID back and keeps the photo; an
// existing central product is updated in place, its central-only columns
// kept; another company's product with the same GUID is not touched.

#include "ColunasSinc.h"
#include "SincTeste.h"

#include <QTest>

namespace {

const QString P = QStringLiteral("PRODUTOS");

// Photo bytes as a device stores them (copied byte for byte, zero bytes
// included), about 30 KB.
QByteArray jpeg(char semente)
{
    QByteArray b("\xFF\xD8\xFF\xE0", 4);
    for (int i = 0; i < 30000; ++i)
        b.append(char((i * 31 + semente) % 256));
    return b + QByteArray("\xFF\xD9", 2);
}

} // namespace

class TstSincProdutos : public QObject {
    Q_OBJECT

private slots:
    void produtoNovoSobeUmaVez();
    void produtoExistenteAtualizado();
    void execucaoDeProdutosSobeAntesDeBaixar();
};

void TstSincProdutos::produtoNovoSobeUmaVez()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);

    // Made on the device (ID 0, code "000000") with a photo; another,
    // already synchronised, stays where it is.
    const Valores novo = com(amb.gerarLocal(P, 1), {{kGuid, chave(1)}, {kSinc, -2}, {QStringLiteral("ID"), 0},
                                                    {QStringLiteral("CODIGO"), QStringLiteral("000000")},
                                                    {QStringLiteral("ATIVO"), QStringLiteral("S")},
                                                    {QStringLiteral("ID_FORNECEDOR"), QStringLiteral("7")},
                                                    {QStringLiteral("FOTO"), jpeg(1)}});
    const Valores quieto = com(amb.gerarLocal(P, 2), {{kGuid, chave(2)}, {kSinc, 2}});
    amb.inserirLocal(P, novo);
    amb.inserirLocal(P, quieto);
    // Another company's product with the same GUID.
    const Valores outra = com(amb.gerarCentral(P, 3), {{QStringLiteral("ID"), 40}, {kGuid, chave(1)}, {kEmitente, kOutra}});
    amb.inserirCentral(P, outra);

    amb.sinc().SincProdutosUp();
    QCOMPARE(amb.sinc().linhasMovidas(), 1);

    // One new central row, numbered by the central database; the columns
    // sent, -2 and the company; nothing else (the cost is not sent).
    const Valores enviado = com(amb.paraCentral(P, pegar(novo, kProdutosSobe)),
                                {{QStringLiteral("ID"), 41}, {kSinc, -2}, {kEmitente, kCnpj}});
    const Tabela centrais{amb.linhaCentral(P, outra), amb.linhaCentral(P, enviado)};
    COMPARAR_TABELA(amb.lerCentral(P), centrais);
    QCOMPARE(amb.valorCentral(QStringLiteral("SELECT FOTO FROM PRODUTOS WHERE ID = 41")).toByteArray(),
             novo.value(QStringLiteral("FOTO")).toByteArray());
    const Tabela locais{amb.linhaLocal(P, com(novo, {{kSinc, 2}})), amb.linhaLocal(P, quieto)};
    COMPARAR_TABELA(amb.lerLocal(P), locais);

    // Run again: nothing pending, nothing moves.
    amb.sinc().SincProdutosUp();
    QCOMPARE(amb.sinc().linhasMovidas(), 0);
    COMPARAR_TABELA(amb.lerCentral(P), centrais);

    // Saved again on the device (or an upload whose local mark was lost):
    // the same central row is updated, never a second one.
    amb.execLocal(QStringLiteral("UPDATE PRODUTOS SET SINCRONIZAR_REGISTRO = -2, DESCRICAO = 'Nova descrição' "
                                 "WHERE GUID = '%1'").arg(chave(1)));
    amb.sinc().SincProdutosUp();
    QCOMPARE(amb.sinc().linhasMovidas(), 1);
    const Valores reenviado = com(enviado, {{QStringLiteral("DESCRICAO"), QStringLiteral("Nova descrição")}});
    COMPARAR_TABELA(amb.lerCentral(P), (Tabela{amb.linhaCentral(P, outra), amb.linhaCentral(P, reenviado)}));
    QCOMPARE(amb.valorCentral(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE GUID = '%1' AND EMITENTE_CNPJ = '%2'")
                                  .arg(chave(1), kCnpj)).toInt(),
             1);

    // The download brings the central ID back and keeps the device's photo
    // (and its cost, which only the device holds).
    amb.sinc().SincProdutosDown();
    const Valores depois = com(com(novo, {{QStringLiteral("DESCRICAO"), QStringLiteral("Nova descrição")}}),
                               com(amb.paraLocal(P, pegar(reenviado, kProdutosDesce)), {{kSinc, 2}}));
    QCOMPARE(depois.value(QStringLiteral("ID")).toInt(), 41);
    COMPARAR_TABELA(amb.lerLocal(P), (Tabela{amb.linhaLocal(P, depois), amb.linhaLocal(P, quieto)}));
    QCOMPARE(amb.valorLocal(QStringLiteral("SELECT FOTO FROM PRODUTOS WHERE GUID = '%1'").arg(chave(1))).toByteArray(),
             amb.valorCentral(QStringLiteral("SELECT FOTO FROM PRODUTOS WHERE ID = 41")).toByteArray());
}

void TstSincProdutos::produtoExistenteAtualizado()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);
    // A central product with columns the device never sees, and its device
    // copy with a new photo, saved (-2); its supplier missing on the device.
    const Valores central = com(amb.gerarCentral(P, 5), {{QStringLiteral("ID"), 5}, {kGuid, chave(5)}, {kEmitente, kCnpj}});
    amb.inserirCentral(P, central);
    const Valores local = com(amb.paraLocal(P, pegar(central, kProdutosDesce)),
                              {{kSinc, -2}, {QStringLiteral("FOTO"), jpeg(2)}, {QStringLiteral("ID_FORNECEDOR"), QVariant()},
                               {QStringLiteral("PRECO_CUSTO"), 1.5}});
    amb.inserirLocal(P, local);

    amb.sinc().SincProdutosUp();
    QCOMPARE(amb.sinc().linhasMovidas(), 1);
    // Updated in place: same ID; the photo and every column sent; a missing
    // value stays missing; cost, average price and fiscal columns kept.
    const Valores esperado = com(com(central, amb.paraCentral(P, pegar(local, kProdutosSobe))), {{kSinc, -2}});
    QVERIFY(esperado.value(QStringLiteral("ID_FORNECEDOR")).isNull());
    COMPARAR_TABELA(amb.lerCentral(P), (Tabela{amb.linhaCentral(P, esperado)}));
    COMPARAR_TABELA(amb.lerLocal(P), (Tabela{amb.linhaLocal(P, com(local, {{kSinc, 2}}))}));
}

// The product run of the screen and the menu run send a pending change
// before the download rewrites the row: the device's change survives.
void TstSincProdutos::execucaoDeProdutosSobeAntesDeBaixar()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);
    const Valores central = com(amb.gerarCentral(P, 5), {{QStringLiteral("ID"), 5}, {kGuid, chave(5)}, {kEmitente, kCnpj},
                                                         {QStringLiteral("ATIVO"), QStringLiteral("S")}});
    amb.inserirCentral(P, central);
    const QByteArray foto = jpeg(3);
    const Valores local = com(amb.paraLocal(P, pegar(central, kProdutosDesce)),
                              {{kSinc, -2}, {QStringLiteral("FOTO"), foto}, {QStringLiteral("ESTOQUE"), 99.0}});
    amb.inserirLocal(P, local);

    QStringList rotulos;
    amb.sinc().iniciarExecucao();
    amb.sinc().executar(TdmSinc::sequencia(TdmSinc::Execucao::Produtos), [&](const QString &r) { rotulos << r; });
    QCOMPARE(rotulos.first(), QStringLiteral("Aguarde, estamos sincronizando informações Produtos Up..."));
    QCOMPARE(rotulos.at(1), QStringLiteral("Aguarde, estamos sincronizando informações Produtos Down..."));

    QCOMPARE(amb.valorCentral(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = 5")).toDouble(), 99.0);
    QCOMPARE(amb.valorLocal(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS")).toDouble(), 99.0);
    QCOMPARE(amb.valorLocal(QStringLiteral("SELECT SINCRONIZAR_REGISTRO FROM PRODUTOS")).toInt(), 2);
    QCOMPARE(amb.valorLocal(QStringLiteral("SELECT FOTO FROM PRODUTOS")).toByteArray(), foto);
    QCOMPARE(amb.valorCentral(QStringLiteral("SELECT FOTO FROM PRODUTOS WHERE ID = 5")).toByteArray(), foto);
}

QTEST_GUILESS_MAIN(TstSincProdutos)
#include "tst_sinc_produtos.moc"
