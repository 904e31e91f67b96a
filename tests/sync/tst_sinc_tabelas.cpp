// Each transfer procedure with rows that fill every column: which columns
// each direction writes, the values it fixes, which rows it selects, and the
// whole end state of both sides afterwards.

#include "ColunasSinc.h"
#include "ReciboTeste.h"
#include "SincTeste.h"

#include <QLocale>
#include <QTest>

namespace {

// The device text of a central date-time under the Brazilian locale.
QString textoData(const QVariant &dt)
{
    // Formats with a fixed pattern rather than the locale's short format, so 2 May 2024 at 14:05
    // becomes "02/05/2024 14:05"; a missing or unconvertible value gives an invalid QDateTime,
    // whose text is empty.
    return dt.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

} // namespace

// QtTest suite in which each test slot builds its own AmbienteSinc, seeds device and central rows,
// runs one transfer procedure of amb.sinc() and then compares linhasMovidas() and every row of the
// affected tables on both sides against expected rows. No state is shared between slots.
class TstSincTabelas : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before every other slot; if the locale check fails, the remaining slots are
    // not run.
    void initTestCase();
    void pessoasSobem();
    void pessoasDescem();
    void produtosDescem();
    void tabelasDePrecoDescem();
    void precosFixosDescem();
    void vendasSobem();
    void itensSobem();
    void contasSobem();
    void contasDescem();
    void procedimentosVazios_data();
    void procedimentosVazios();
};

void TstSincTabelas::initTestCase()
{
    // The device's date-time text is checked in the Brazilian form.
    QCOMPARE(QLocale::system().name(), QStringLiteral("pt_BR"));
}

// Upload of people, e-mails and phones. Only rows with SINC -2 are expected to travel: they are
// inserted centrally or merged into the central row with the same GUID and company, and then
// marked 2 on the device.
void TstSincTabelas::pessoasSobem()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    // Logging in with kCnpj makes that company the EMITENTE written to uploaded rows and the one
    // that central matching is expected to use.
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);
    const QString P = QStringLiteral("PESSOAS");
    const QString E = QStringLiteral("PESSOAS_EMAIL");
    const QString F = QStringLiteral("PESSOAS_FONE");

    // Device: a new person (not "Cliente", inactive, with a photo), a person
    // the central database already has, and one already synchronised.
    const Valores p1 = com(amb.gerarLocal(P, 1), {{kGuid, chave(1)}, {kSinc, -2}, {QStringLiteral("ID"), -1},
                                                  {QStringLiteral("RELACAO"), QStringLiteral("Fornecedor")},
                                                  {QStringLiteral("ATIVO"), QStringLiteral("N")}});
    // Pending and already present centrally under this company, so it is expected to update c2 in
    // place rather than add a row.
    const Valores p2 = com(amb.gerarLocal(P, 2), {{kGuid, chave(2)}, {kSinc, -2}});
    // SINC 2 means already synchronised, so this row must not be sent; it stays out of the count
    // of 5.
    const Valores p3 = com(amb.gerarLocal(P, 3), {{kGuid, chave(3)}, {kSinc, 2}});
    for (const Valores &v : {p1, p2, p3})
        amb.inserirLocal(P, v);
    // Central: p1's GUID only under another company; p2 under this one.
    const Valores c1outra = com(amb.gerarCentral(P, 11), {{QStringLiteral("ID"), 40}, {kGuid, chave(1)}, {kEmitente, kOutra}});
    // ID 50 is the highest ID present, so the new person is expected to get 51.
    const Valores c2 = com(amb.gerarCentral(P, 12), {{QStringLiteral("ID"), 50}, {kGuid, chave(2)}, {kEmitente, kCnpj}});
    amb.inserirCentral(P, c1outra);
    amb.inserirCentral(P, c2);

    // E-mails and telephones: new, known centrally (CHAVE 7), synchronised.
    const Valores e1 = com(amb.gerarLocal(E, 1), {{kGuid, chave(21)}, {kSinc, -2}, {QStringLiteral("GUID_PESSOA"), chave(1)}});
    const Valores e2 = com(amb.gerarLocal(E, 2), {{kGuid, chave(22)}, {kSinc, -2}, {QStringLiteral("GUID_PESSOA"), chave(2)}});
    const Valores e3 = com(amb.gerarLocal(E, 3), {{kGuid, chave(23)}, {kSinc, 2}});
    for (const Valores &v : {e1, e2, e3})
        amb.inserirLocal(E, v);
    // The central e-mail matched by e2 already holds CHAVE 7, so the e-mail inserted for e1 is
    // expected to get 8.
    const Valores ce2 = com(amb.gerarCentral(E, 12), {{QStringLiteral("CHAVE"), 7}, {kGuid, chave(22)}, {kEmitente, kCnpj}});
    amb.inserirCentral(E, ce2);
    // There are no central phones, so f1 becomes the first one with CHAVE 1; f2 is synchronised
    // and stays behind.
    const Valores f1 = com(amb.gerarLocal(F, 1), {{kGuid, chave(31)}, {kSinc, -2}});
    const Valores f2 = com(amb.gerarLocal(F, 2), {{kGuid, chave(32)}, {kSinc, 2}});
    amb.inserirLocal(F, f1);
    amb.inserirLocal(F, f2);

    // The 5 moved rows are p1, p2, e1, e2 and f1, the pending rows of the three tables.
    amb.sinc().SincPessoasUp();
    QCOMPARE(amb.sinc().linhasMovidas(), 5);

    // These values are written over whatever the device sent: p1 goes up as "Fornecedor" with
    // ATIVO "N" but must arrive as "Cliente" and "S". The central SINC becomes -2 and EMITENTE
    // becomes the logged-in company.
    const Valores fixos{{QStringLiteral("RELACAO"), QStringLiteral("Cliente")},
                        {QStringLiteral("ATIVO"), QStringLiteral("S")},
                        {kSinc, -2},
                        {kEmitente, kCnpj}};
    // The new central person is numbered centrally (51).
    const Tabela pessoasCentrais{
        amb.linhaCentral(P, c1outra),
        amb.linhaCentral(P, com(com(amb.paraCentral(P, pegar(p1, kPessoasSobe)), fixos), {{QStringLiteral("ID"), 51}})),
        amb.linhaCentral(P, com(com(c2, amb.paraCentral(P, pegar(p2, kPessoasSobe))), fixos))};
    // Each expected central row is built from the device row limited to kPessoasSobe and mapped to
    // central names. For p2 it is laid over c2, so central columns that the upload does not send
    // keep c2's values.
    COMPARAR_TABELA(amb.lerCentral(P), pessoasCentrais);
    // After the upload, only the rows that were sent change locally, and only in SINC, which goes
    // from -2 to 2; p3 is compared exactly as inserted.
    const Tabela pessoasLocais{amb.linhaLocal(P, com(p1, {{kSinc, 2}})), amb.linhaLocal(P, com(p2, {{kSinc, 2}})),
                               amb.linhaLocal(P, p3)};
    COMPARAR_TABELA(amb.lerLocal(P), pessoasLocais);

    // Contacts get SINC and EMITENTE fixed but, unlike people, no RELACAO or ATIVO.
    const Valores fixosContato{{kSinc, -2}, {kEmitente, kCnpj}};
    const Tabela emailsCentrais{
        amb.linhaCentral(E, com(com(amb.paraCentral(E, pegar(e1, kEmailSobe)), fixosContato), {{QStringLiteral("CHAVE"), 8}})),
        amb.linhaCentral(E, com(com(ce2, amb.paraCentral(E, pegar(e2, kEmailSobe))), fixosContato))};
    COMPARAR_TABELA(amb.lerCentral(E), emailsCentrais);
    // e3 had SINC 2, so it keeps its values and is not sent.
    const Tabela emailsLocais{amb.linhaLocal(E, com(e1, {{kSinc, 2}})), amb.linhaLocal(E, com(e2, {{kSinc, 2}})),
                              amb.linhaLocal(E, e3)};
    COMPARAR_TABELA(amb.lerLocal(E), emailsLocais);

    const Tabela fonesCentrais{amb.linhaCentral(
        F, com(com(amb.paraCentral(F, pegar(f1, kFoneSobe)), fixosContato), {{QStringLiteral("CHAVE"), 1}}))};
    // Only f1 reaches the central phone table; the synchronised f2 is absent.
    COMPARAR_TABELA(amb.lerCentral(F), fonesCentrais);
    const Tabela fonesLocais{amb.linhaLocal(F, com(f1, {{kSinc, 2}})), amb.linhaLocal(F, f2)};
    COMPARAR_TABELA(amb.lerLocal(F), fonesLocais);
}

// Download of people, e-mails and phones for the logged-in company. Central rows are picked by
// company, GUID and, for people, ATIVO. They are inserted on the device or written over the copy
// with the same GUID, and marked SINC 2.
void TstSincTabelas::pessoasDescem()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);
    const QString P = QStringLiteral("PESSOAS");
    const QString E = QStringLiteral("PESSOAS_EMAIL");
    const QString F = QStringLiteral("PESSOAS_FONE");
    const QString ATIVO = QStringLiteral("ATIVO");

    // Central people: active (new on the device), active and known to the
    // device, inactive, without a GUID, of another company.
    const Valores c1 = com(amb.gerarCentral(P, 1), {{kGuid, chave(1)}, {ATIVO, QStringLiteral("S")}, {kEmitente, kCnpj}});
    const Valores c2 = com(amb.gerarCentral(P, 2), {{kGuid, chave(2)}, {ATIVO, QStringLiteral("S")}, {kEmitente, kCnpj}});
    const Valores c3 = com(amb.gerarCentral(P, 3), {{kGuid, chave(3)}, {ATIVO, QStringLiteral("N")}, {kEmitente, kCnpj}});
    // An empty GUID is expected to be skipped, just like the NULL one on the next line; neither
    // appears among the device rows.
    const Valores c4 = com(amb.gerarCentral(P, 4), {{kGuid, QStringLiteral("")}, {ATIVO, QStringLiteral("S")}, {kEmitente, kCnpj}});
    const Valores c5 = com(amb.gerarCentral(P, 5), {{kGuid, QVariant()}, {ATIVO, QStringLiteral("S")}, {kEmitente, kCnpj}});
    // Another company's person is not selected.
    const Valores c6 = com(amb.gerarCentral(P, 6), {{kGuid, chave(6)}, {ATIVO, QStringLiteral("S")}, {kEmitente, kOutra}});
    // A NULL ATIVO is treated like an inactive person and is not downloaded.
    const Valores c7 = com(amb.gerarCentral(P, 7), {{kGuid, chave(7)}, {ATIVO, QVariant()}, {kEmitente, kCnpj}});
    for (const Valores &v : {c1, c2, c3, c4, c5, c6, c7})
        amb.inserirCentral(P, v);
    // Device: c2's copy, pending, with a photo; c3's old copy; a person of
    // the device's own that the central database does not know.
    const Valores l2 = com(amb.gerarLocal(P, 12), {{kGuid, chave(2)}, {kSinc, -2}});
    // c3 is inactive, so this old copy is neither updated nor deleted and keeps its stale values.
    const Valores l3 = com(amb.gerarLocal(P, 13), {{kGuid, chave(3)}, {kSinc, 2}});
    // A device-only person survives, because the download only inserts and updates.
    const Valores l9 = com(amb.gerarLocal(P, 19), {{kGuid, chave(9)}, {kSinc, -2}});
    for (const Valores &v : {l2, l3, l9})
        amb.inserirLocal(P, v);

    // E-mails: of c1, of the inactive c3 (it comes all the same), without a
    // person's GUID, of another company; the device already has e1.
    const QString GP = QStringLiteral("GUID_PESSOA");
    const Valores e1 = com(amb.gerarCentral(E, 1), {{kGuid, chave(21)}, {GP, chave(1)}, {kEmitente, kCnpj}});
    const Valores e2 = com(amb.gerarCentral(E, 2), {{kGuid, chave(22)}, {GP, chave(3)}, {kEmitente, kCnpj}});
    // E-mails with an empty or NULL person GUID are skipped, as are another company's; the
    // inactive owner of e2 does not block it.
    const Valores e3 = com(amb.gerarCentral(E, 3), {{kGuid, chave(23)}, {GP, QStringLiteral("")}, {kEmitente, kCnpj}});
    const Valores e4 = com(amb.gerarCentral(E, 4), {{kGuid, chave(24)}, {GP, QVariant()}, {kEmitente, kCnpj}});
    const Valores e5 = com(amb.gerarCentral(E, 5), {{kGuid, chave(25)}, {GP, chave(1)}, {kEmitente, kOutra}});
    for (const Valores &v : {e1, e2, e3, e4, e5})
        amb.inserirCentral(E, v);
    // Pending like l2; e1's downloaded columns are laid over it while its other columns stay.
    const Valores le1 = com(amb.gerarLocal(E, 11), {{kGuid, chave(21)}, {kSinc, -2}});
    amb.inserirLocal(E, le1);
    const Valores f1 = com(amb.gerarCentral(F, 1), {{kGuid, chave(31)}, {GP, chave(2)}, {kEmitente, kCnpj}});
    // An empty GUID_PESSOA keeps this phone off the device, so only f1 arrives.
    const Valores f2 = com(amb.gerarCentral(F, 2), {{kGuid, chave(32)}, {GP, QStringLiteral("")}, {kEmitente, kCnpj}});
    amb.inserirCentral(F, f1);
    amb.inserirCentral(F, f2);

    amb.sinc().SincPessoasDown();
    // Two people (c1, c2), two e-mails (e1, e2) and one phone (f1).
    QCOMPARE(amb.sinc().linhasMovidas(), 2 + 2 + 1);

    // Builds the expected device row from a central person: the columns in kPessoasDesce, mapped
    // to device names, with CADASTRO turned into device text by textoData and SINC set to 2.
    auto baixada = [&](const Valores &c) {
        return com(amb.paraLocal(P, pegar(c, kPessoasDesce)),
                   {{QStringLiteral("CADASTRO"), textoData(c.value(QStringLiteral("CADASTRO")))}, {kSinc, 2}});
    };
    // FOTO never comes down: the device's photo stays.
    const Tabela pessoasLocais{amb.linhaLocal(P, baixada(c1)), amb.linhaLocal(P, com(l2, baixada(c2))),
                               amb.linhaLocal(P, l3), amb.linhaLocal(P, l9)};
    COMPARAR_TABELA(amb.lerLocal(P), pessoasLocais);

    // TIPO_FOTO never comes down either.
    const Tabela emailsLocais{amb.linhaLocal(E, com(le1, com(amb.paraLocal(E, pegar(e1, kEmailDesce)), {{kSinc, 2}}))),
                              amb.linhaLocal(E, com(amb.paraLocal(E, pegar(e2, kEmailDesce)), {{kSinc, 2}}))};
    COMPARAR_TABELA(amb.lerLocal(E), emailsLocais);
    const Tabela fonesLocais{amb.linhaLocal(F, com(amb.paraLocal(F, pegar(f1, kFoneDesce)), {{kSinc, 2}}))};
    COMPARAR_TABELA(amb.lerLocal(F), fonesLocais);

    // A download writes nothing centrally.
    Tabela pessoasCentrais;
    for (const Valores &v : {c5, c4, c1, c2, c3, c6, c7})   // GUID order: NULL, '', then the keys
        pessoasCentrais << amb.linhaCentral(P, v);
    // The central table must be read back exactly as seeded.
    COMPARAR_TABELA(amb.lerCentral(P), pessoasCentrais);
}

// Download of products. Rows with a non-empty GUID for this company arrive whatever their ATIVO.
// Afterwards every device product with ATIVO 'N' is deleted, including one made on the device.
void TstSincTabelas::produtosDescem()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);
    const QString T = QStringLiteral("PRODUTOS");
    const QString ATIVO = QStringLiteral("ATIVO");
    const QString ID = QStringLiteral("ID");

    // Central products, in ascending ID: active; inactive (comes down, then
    // goes); empty ATIVO; every other column missing; empty and missing
    // GUID; another company's; the central copy of a device product.
    const Valores c1 = com(amb.gerarCentral(T, 1), {{ID, 1}, {kGuid, chave(1)}, {ATIVO, QStringLiteral("S")}, {kEmitente, kCnpj}});
    const Valores c2 = com(amb.gerarCentral(T, 2), {{ID, 2}, {kGuid, chave(2)}, {ATIVO, QStringLiteral("N")}, {kEmitente, kCnpj}});
    const Valores c3 = com(amb.gerarCentral(T, 3), {{ID, 3}, {kGuid, chave(3)}, {ATIVO, QStringLiteral("")}, {kEmitente, kCnpj}});
    // Built without gerarCentral, so only ID, GUID and EMITENTE are set and every other central
    // column is missing.
    const Valores c4{{ID, 4}, {kGuid, chave(4)}, {kEmitente, kCnpj}};
    // Empty and NULL GUIDs both keep a product from coming down.
    const Valores c5 = com(amb.gerarCentral(T, 5), {{ID, 5}, {kGuid, QStringLiteral("")}, {kEmitente, kCnpj}});
    const Valores c6 = com(amb.gerarCentral(T, 6), {{ID, 6}, {kGuid, QVariant()}, {kEmitente, kCnpj}});
    const Valores c7 = com(amb.gerarCentral(T, 7), {{ID, 7}, {kGuid, chave(7)}, {kEmitente, kOutra}});
    const Valores c8 = com(amb.gerarCentral(T, 8), {{ID, 8}, {kGuid, chave(8)}, {ATIVO, QStringLiteral("S")}, {kEmitente, kCnpj}});
    for (const Valores &v : {c1, c2, c3, c4, c5, c6, c7, c8})
        amb.inserirCentral(T, v);
    // Device: c8's copy, pending, with a photo and a cost price; a product
    // made on the device; an inactive product made on the device.
    const Valores l8 = com(amb.gerarLocal(T, 18), {{kGuid, chave(8)}, {kSinc, -2}});
    // A pending device-made product that is active and absent centrally is kept untouched.
    const Valores l9 = com(amb.gerarLocal(T, 19), {{kGuid, chave(9)}, {kSinc, -2}, {ATIVO, QStringLiteral("S")}, {ID, 0}});
    // Not in the expected rows: the clean-up after the download deletes it although it never came
    // from the central side.
    const Valores l10 = com(amb.gerarLocal(T, 20), {{kGuid, chave(10)}, {kSinc, -2}, {ATIVO, QStringLiteral("N")}});
    for (const Valores &v : {l8, l9, l10})
        amb.inserirLocal(T, v);

    amb.sinc().SincProdutosDown();
    // The count 5 is c1, c2, c3, c4 and c8; c2 counts as moved even though the clean-up removes it
    // afterwards.
    QCOMPARE(amb.sinc().linhasMovidas(), 5);

    auto baixado = [&](const Valores &c) { return com(amb.paraLocal(T, pegar(c, kProdutosDesce)), {{kSinc, 2}}); };
    // Missing numbers and texts arrive as 0 and empty; the date stays missing.
    const Valores vazio{{ID, 4}, {kGuid, chave(4)}, {kEmitente, kCnpj}, {kSinc, 2},
                        {QStringLiteral("CODIGO"), QStringLiteral("")},
                        {QStringLiteral("REFERENCIA"), QStringLiteral("")},
                        {QStringLiteral("BARRAS"), QStringLiteral("")},
                        {QStringLiteral("DESCRICAO"), QStringLiteral("")},
                        {QStringLiteral("ID_FORNECEDOR"), QStringLiteral("0")},
                        {QStringLiteral("PRECO_VENDA"), 0},
                        {QStringLiteral("ESTOQUE"), 0},
                        {QStringLiteral("ID_UND_MEDIDA"), 0},
                        {QStringLiteral("ID_CATEGORIA"), 0},
                        {ATIVO, QStringLiteral("")},
                        {QStringLiteral("USA_KIT"), QStringLiteral("")},
                        {QStringLiteral("KIT_DESMEMBRAR"), QStringLiteral("")},
                        {QStringLiteral("ID_TIPO"), 0}};
    // c2 is absent because it arrived with ATIVO 'N' and was deleted; l8 keeps its device-only
    // columns under c8's downloaded ones.
    const Tabela locais{amb.linhaLocal(T, baixado(c1)), amb.linhaLocal(T, baixado(c3)), amb.linhaLocal(T, vazio),
                        amb.linhaLocal(T, com(l8, baixado(c8))), amb.linhaLocal(T, l9)};
    COMPARAR_TABELA(amb.lerLocal(T), locais);
    // The deletion is checked through the text of the query, which matches only ATIVO = 'N', so
    // products with an empty or missing ATIVO stay.
    QCOMPARE(amb.sinc().qryDeletaProdutosInativos.sql(), QStringLiteral("DELETE FROM PRODUTOS WHERE ATIVO = 'N'"));
}

// Download of price tables. Unlike people and products, every row of this company arrives,
// inactive or without a GUID, and missing values are not filled in.
void TstSincTabelas::tabelasDePrecoDescem()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);
    const QString T = QStringLiteral("PRODUTOS_TABELA_PRECO");
    const QString ATIVO = QStringLiteral("ATIVO");

    // Active, inactive (kept), known to the device, without GUID (this table
    // has no key check), missing values (kept missing), another company's.
    const Valores c1 = com(amb.gerarCentral(T, 1), {{kGuid, chave(1)}, {ATIVO, QStringLiteral("S")}, {kEmitente, kCnpj}});
    const Valores c2 = com(amb.gerarCentral(T, 2), {{kGuid, chave(2)}, {ATIVO, QStringLiteral("N")}, {kEmitente, kCnpj}});
    const Valores c3 = com(amb.gerarCentral(T, 3), {{kGuid, chave(3)}, {kEmitente, kCnpj}});
    // A NULL GUID is accepted here; the expected rows list it first.
    const Valores c4 = com(amb.gerarCentral(T, 4), {{kGuid, QVariant()}, {kEmitente, kCnpj}});
    // Only ID 55, GUID and EMITENTE are set; the downloaded row is expected to keep every other
    // column missing.
    const Valores c5{{QStringLiteral("ID"), 55}, {kGuid, chave(5)}, {kEmitente, kCnpj}};
    const Valores c6 = com(amb.gerarCentral(T, 6), {{kGuid, chave(6)}, {kEmitente, kOutra}});
    for (const Valores &v : {c1, c2, c3, c4, c5, c6})
        amb.inserirCentral(T, v);
    const Valores l3 = com(amb.gerarLocal(T, 13), {{kGuid, chave(3)}, {kSinc, -2}});
    amb.inserirLocal(T, l3);

    amb.sinc().SincTabelaPrecoDown();
    // The count 5 is c1 to c5; only the other company's c6 is left out.
    QCOMPARE(amb.sinc().linhasMovidas(), 5);

    auto baixada = [&](const Valores &c) { return com(amb.paraLocal(T, pegar(c, kTabelaDesce)), {{kSinc, 2}}); };
    const Tabela locais{amb.linhaLocal(T, baixada(c4)), amb.linhaLocal(T, baixada(c1)), amb.linhaLocal(T, baixada(c2)),
                        amb.linhaLocal(T, com(l3, baixada(c3))), amb.linhaLocal(T, baixada(c5))};
    COMPARAR_TABELA(amb.lerLocal(T), locais);
}

// Download of fixed prices. It selects by company only, without checking that the product or table
// exists on the device.
void TstSincTabelas::precosFixosDescem()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);
    const QString T = QStringLiteral("PRODUTOS_TABELA_PRECO_FIXO");
    // Prices of products and tables the device does not have come all the
    // same; a missing price stays missing.
    const Valores c1 = com(amb.gerarCentral(T, 1), {{kGuid, chave(1)}, {kEmitente, kCnpj}});
    // Refers to table 3, which the device does not have, and carries no price; it still arrives,
    // with the price missing.
    const Valores c2{{QStringLiteral("ID"), 77}, {QStringLiteral("ID_TABELA"), 3}, {kGuid, chave(2)}, {kEmitente, kCnpj}};
    const Valores c3 = com(amb.gerarCentral(T, 3), {{kGuid, chave(3)}, {kEmitente, kOutra}});
    for (const Valores &v : {c1, c2, c3})
        amb.inserirCentral(T, v);
    // SINC 0 on the device copy does not stop the overwrite; it ends as 2.
    const Valores l1 = com(amb.gerarLocal(T, 11), {{kGuid, chave(1)}, {kSinc, 0}});
    amb.inserirLocal(T, l1);

    amb.sinc().SincTabelaPrecoFixoDown();
    // c1 and c2; c3 belongs to another company.
    QCOMPARE(amb.sinc().linhasMovidas(), 2);

    auto baixado = [&](const Valores &c) { return com(amb.paraLocal(T, pegar(c, kFixoDesce)), {{kSinc, 2}}); };
    const Tabela locais{amb.linhaLocal(T, com(l1, baixado(c1))), amb.linhaLocal(T, baixado(c2))};
    COMPARAR_TABELA(amb.lerLocal(T), locais);
}

// Upload of orders. Every row with SINC -2 goes up regardless of STATUS; missing numbers and texts
// are filled in, and matching central orders are updated by GUID.
void TstSincTabelas::vendasSobem()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);
    const QString T = QStringLiteral("VENDAS");
    const QString CHAVE = QStringLiteral("CHAVE");

    // A new order (whatever its status), an order sent before and changed
    // since, an order with every optional column missing, one already sent.
    const Valores v1 = com(amb.gerarLocal(T, 1), {{kGuid, guid(1)}, {kSinc, -2}, {QStringLiteral("STATUS"), QStringLiteral("Faturado")}});
    // v2 has a central copy (c2 on the next lines), so its upload is expected to update the CHAVE
    // 5 row.
    const Valores v2 = com(amb.gerarLocal(T, 2), {{kGuid, guid(2)}, {kSinc, -2}});
    // Only GUID and SINC are set, to show how missing columns are written centrally.
    const Valores v3{{kGuid, guid(3)}, {kSinc, -2}};
    const Valores v4 = com(amb.gerarLocal(T, 4), {{kGuid, guid(4)}, {kSinc, 2}});
    for (const Valores &v : {v1, v2, v3, v4})
        amb.inserirLocal(T, v);
    // The central copy of v2 has the columns only the central system writes.
    const Valores c2 = com(amb.gerarCentral(T, 12), {{CHAVE, 5}, {kGuid, guid(2)}, {kEmitente, kCnpj}});
    amb.inserirCentral(T, c2);

    amb.sinc().SincVendasUp();
    // v1, v2 and v3; v4 is already synchronised.
    QCOMPARE(amb.sinc().linhasMovidas(), 3);

    const Valores fixos{{kSinc, -2}, {kEmitente, kCnpj}};
    // Missing numbers go as 0 and missing texts as empty; the date stays missing.
    const QVariant vazio = QStringLiteral("");
    // Expected central values for v3 before the fixed SINC and EMITENTE and its CHAVE are added;
    // no date column is listed, so it stays missing.
    const Valores vazia{{QStringLiteral("ID"), 0}, {QStringLiteral("VENDA"), vazio}, {QStringLiteral("STATUS"), vazio},
                        {QStringLiteral("ID_CLIENTE"), 0}, {QStringLiteral("CLIENTE_NOME"), vazio},
                        {QStringLiteral("ID_VENDEDOR"), 0}, {QStringLiteral("ID_CFOP"), 0},
                        {QStringLiteral("PLANO_CONTAS"), vazio}, {QStringLiteral("ADICIONAIS"), vazio},
                        {QStringLiteral("VALOR_DESPESAS"), 0}, {QStringLiteral("TOTAL_PRODUTOS"), 0},
                        {QStringLiteral("DESCONTO"), 0}, {QStringLiteral("TOTAL_VENDA"), 0},
                        {QStringLiteral("ORIGEM"), vazio}, {QStringLiteral("ID_TABELA_PRECO"), 0},
                        {kGuid, guid(3)}, {QStringLiteral("GUID_CLIENTE"), vazio}};
    const Tabela centrais{
        amb.linhaCentral(T, com(com(amb.paraCentral(T, pegar(v1, kVendasSobe)), fixos), {{CHAVE, 6}})),
        amb.linhaCentral(T, com(com(c2, amb.paraCentral(T, pegar(v2, kVendasSobe))), fixos)),
        amb.linhaCentral(T, com(com(vazia, fixos), {{CHAVE, 7}}))};
    COMPARAR_TABELA(amb.lerCentral(T), centrais);
    const Tabela locais{amb.linhaLocal(T, com(v1, {{kSinc, 2}})), amb.linhaLocal(T, com(v2, {{kSinc, 2}})),
                        amb.linhaLocal(T, com(v3, {{kSinc, 2}})), amb.linhaLocal(T, v4)};
    COMPARAR_TABELA(amb.lerLocal(T), locais);
}

// Upload of order items. It selects and numbers rows like the order upload, but missing values
// stay missing.
void TstSincTabelas::itensSobem()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);
    const QString T = QStringLiteral("VENDAS_ITENS");
    const QString CHAVE = QStringLiteral("CHAVE");

    const Valores i1 = com(amb.gerarLocal(T, 1), {{kGuid, guid(1)}, {kSinc, -2}});
    const Valores i2 = com(amb.gerarLocal(T, 2), {{kGuid, guid(2)}, {kSinc, -2}});
    // Expected centrally as its own kItensSobe columns with nothing filled in, in contrast to v3
    // in the order upload.
    const Valores i3{{kGuid, guid(3)}, {kSinc, -2}};   // missing values stay missing
    const Valores i4 = com(amb.gerarLocal(T, 4), {{kGuid, guid(4)}, {kSinc, 2}});
    for (const Valores &v : {i1, i2, i3, i4})
        amb.inserirLocal(T, v);
    // CHAVE 3 is the highest present, so the new items i1 and i3 are expected to get 4 and 5.
    const Valores c2 = com(amb.gerarCentral(T, 12), {{CHAVE, 3}, {kGuid, guid(2)}, {kEmitente, kCnpj}});
    amb.inserirCentral(T, c2);

    amb.sinc().SincVendasItensUp();
    QCOMPARE(amb.sinc().linhasMovidas(), 3);

    const Valores fixos{{kSinc, -2}, {kEmitente, kCnpj}};
    const Tabela centrais{
        amb.linhaCentral(T, com(com(amb.paraCentral(T, pegar(i1, kItensSobe)), fixos), {{CHAVE, 4}})),
        amb.linhaCentral(T, com(com(c2, amb.paraCentral(T, pegar(i2, kItensSobe))), fixos)),
        amb.linhaCentral(T, com(com(pegar(i3, kItensSobe), fixos), {{CHAVE, 5}}))};
    COMPARAR_TABELA(amb.lerCentral(T), centrais);
    const Tabela locais{amb.linhaLocal(T, com(i1, {{kSinc, 2}})), amb.linhaLocal(T, com(i2, {{kSinc, 2}})),
                        amb.linhaLocal(T, com(i3, {{kSinc, 2}})), amb.linhaLocal(T, i4)};
    COMPARAR_TABELA(amb.lerLocal(T), locais);
}

// Upload of receivables. Pending rows go up and then become SINC 2 locally. A receipt recorded on
// the device reaches the central side marked as received, and a matching central row takes the
// device's columns.
void TstSincTabelas::contasSobem()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);
    const QString T = QStringLiteral("CONTAS_RECEBER");
    const QString CHAVE = QStringLiteral("CHAVE");

    // A receipt recorded on the device (with its note), a receivable the
    // central database has, one already sent.
    const Valores r1 = registrarRecibo(amb, com(amb.gerarLocal(T, 1), {{kGuid, guid(1)}, {QStringLiteral("ID_PESSOA"), 7}}),
                                       QDate(2024, 5, 2), QStringLiteral("pago em dinheiro"));
    // OBSERVACAO is NULL on purpose, so the upload must overwrite c2's central note with NULL.
    const Valores r2 = com(amb.gerarLocal(T, 2), {{kGuid, guid(2)}, {kSinc, -2}, {QStringLiteral("OBSERVACAO"), QVariant()}});
    const Valores r3 = com(amb.gerarLocal(T, 3), {{kGuid, guid(3)}, {kSinc, 2}});
    for (const Valores &v : {r2, r3})
        amb.inserirLocal(T, v);
    // CHAVE 9 is the highest present, so the receipt is expected to become CHAVE 10.
    const Valores c2 = com(amb.gerarCentral(T, 12), {{CHAVE, 9}, {kGuid, guid(2)}, {kEmitente, kCnpj}});
    amb.inserirCentral(T, c2);

    amb.sinc().SincContasReceberUp();
    // r1 and r2; r3 is already synchronised.
    QCOMPARE(amb.sinc().linhasMovidas(), 2);

    const Valores fixos{{kSinc, -2}, {kEmitente, kCnpj}};
    // GUID_PESSOA does not travel; the receipt goes up as received, the
    // other row with RECEBIDO as copied; the central note of r2 is replaced
    // by the device's (missing) one.
    const Tabela centrais{
        amb.linhaCentral(T, com(com(amb.paraCentral(T, pegar(r1, kContasSobe)), fixos),
                                {{CHAVE, 10}, {QStringLiteral("RECEBIDO"), QStringLiteral("Sim")}})),
        amb.linhaCentral(T, com(com(c2, amb.paraCentral(T, pegar(r2, kContasSobe))), fixos))};
    COMPARAR_TABELA(amb.lerCentral(T), centrais);
    const Tabela locais{amb.linhaLocal(T, com(r1, {{kSinc, 2}})), amb.linhaLocal(T, com(r2, {{kSinc, 2}})),
                        amb.linhaLocal(T, r3)};
    COMPARAR_TABELA(amb.lerLocal(T), locais);
}

// Download of receivables. Rows of this company come down only when RECEBIDO is neither "Sim" nor
// NULL; an empty RECEBIDO counts as open.
void TstSincTabelas::contasDescem()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);
    const QString T = QStringLiteral("CONTAS_RECEBER");
    const QString REC = QStringLiteral("RECEBIDO");

    // Open (comes), RECEBIDO missing (does not), RECEBIDO empty (comes),
    // received (does not), another company's, and one the device has with a
    // note of its own.
    const Valores c1 = com(amb.gerarCentral(T, 1), {{kGuid, guid(1)}, {REC, QStringLiteral("Não")}, {kEmitente, kCnpj}});
    const Valores c2 = com(amb.gerarCentral(T, 2), {{kGuid, guid(2)}, {REC, QVariant()}, {kEmitente, kCnpj}});
    const Valores c3 = com(amb.gerarCentral(T, 3), {{kGuid, guid(3)}, {REC, QStringLiteral("")}, {kEmitente, kCnpj}});
    const Valores c4 = com(amb.gerarCentral(T, 4), {{kGuid, guid(4)}, {REC, QStringLiteral("Sim")}, {kEmitente, kCnpj}});
    const Valores c5 = com(amb.gerarCentral(T, 5), {{kGuid, guid(5)}, {REC, QStringLiteral("Não")}, {kEmitente, kOutra}});
    const Valores c6 = com(amb.gerarCentral(T, 6), {{kGuid, guid(6)}, {REC, QStringLiteral("Não")}, {kEmitente, kCnpj}});
    for (const Valores &v : {c1, c2, c3, c4, c5, c6})
        amb.inserirCentral(T, v);
    // Already synchronised and carrying a device note; the download updates it from c6 but the
    // device's OBSERVACAO is expected to stay.
    const Valores l6 = com(amb.gerarLocal(T, 16), {{kGuid, guid(6)}, {kSinc, 2}, {QStringLiteral("OBSERVACAO"), QStringLiteral("nota do aparelho")}});
    amb.inserirLocal(T, l6);

    amb.sinc().SincContasReceberDown();
    // c1, c3 and c6.
    QCOMPARE(amb.sinc().linhasMovidas(), 3);

    auto baixada = [&](const Valores &c) { return com(amb.paraLocal(T, pegar(c, kContasDesce)), {{kSinc, 2}}); };
    // The central note never comes down, nor GUID_PESSOA.
    const Tabela locais{amb.linhaLocal(T, baixada(c1)), amb.linhaLocal(T, baixada(c3)),
                        amb.linhaLocal(T, com(l6, baixada(c6)))};
    COMPARAR_TABELA(amb.lerLocal(T), locais);
}

// Each row's number indexes the procs array in procedimentosVazios, so rows and array entries must
// stay in the same order.
void TstSincTabelas::procedimentosVazios_data()
{
    QTest::addColumn<int>("procedimento");
    QTest::newRow("SincVendasDown") << 0;
    QTest::newRow("SincVendasItensDown") << 1;
}

// Checks that the two order download procedures move nothing: with pending device rows and central
// rows of this company present, all three tables on both sides must read back unchanged.
void TstSincTabelas::procedimentosVazios()
{
    QFETCH(int, procedimento);
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);
    // Pending device products and orders, central orders and products.
    amb.inserirLocal(QStringLiteral("PRODUTOS"), com(amb.gerarLocal(QStringLiteral("PRODUTOS"), 1), {{kGuid, chave(1)}, {kSinc, -2}}));
    amb.inserirLocal(QStringLiteral("VENDAS"), com(amb.gerarLocal(QStringLiteral("VENDAS"), 1), {{kGuid, guid(1)}, {kSinc, -2}}));
    amb.inserirLocal(QStringLiteral("VENDAS_ITENS"), com(amb.gerarLocal(QStringLiteral("VENDAS_ITENS"), 1), {{kGuid, guid(2)}, {kSinc, -2}}));
    amb.inserirCentral(QStringLiteral("VENDAS"), com(amb.gerarCentral(QStringLiteral("VENDAS"), 3), {{kGuid, guid(3)}, {kEmitente, kCnpj}}));
    amb.inserirCentral(QStringLiteral("VENDAS_ITENS"), com(amb.gerarCentral(QStringLiteral("VENDAS_ITENS"), 4), {{kGuid, guid(4)}, {kEmitente, kCnpj}}));
    amb.inserirCentral(QStringLiteral("PRODUTOS"), com(amb.gerarCentral(QStringLiteral("PRODUTOS"), 5), {{kGuid, chave(5)}, {kEmitente, kCnpj}}));
    const QStringList tabelas{QStringLiteral("PRODUTOS"), QStringLiteral("VENDAS"), QStringLiteral("VENDAS_ITENS")};
    // Snapshots both sides before the call, so the comparison needs no hand-built expected rows.
    QList<Tabela> antesLocal, antesCentral;
    for (const QString &t : tabelas) {
        antesLocal << amb.lerLocal(t);
        antesCentral << amb.lerCentral(t);
    }

    // Array of member-function pointers indexed by the data row; a new data row needs an entry at
    // the same position, or the call below indexes past the array.
    void (TdmSinc::*const procs[])() = {&TdmSinc::SincVendasDown, &TdmSinc::SincVendasItensDown};
    (amb.sinc().*procs[procedimento])();
    // Zero moved rows, together with the unchanged tables checked below, shows that neither
    // procedure writes on either side.
    QCOMPARE(amb.sinc().linhasMovidas(), 0);

    for (int i = 0; i < tabelas.size(); ++i) {
        COMPARAR_TABELA(amb.lerLocal(tabelas[i]), antesLocal[i]);
        COMPARAR_TABELA(amb.lerCentral(tabelas[i]), antesCentral[i]);
    }
}

// Generates a main that runs the suite without a GUI application; the .moc include after it is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstSincTabelas)
#include "tst_sinc_tabelas.moc"
