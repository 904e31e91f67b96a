// The rules every transfer shares: rows matched by GUID within the company,
// the first central row of a GUID updated and no other, the last one winning
// on the device, missing values, empty keys, and an upload that stopped
// after its central post and runs again.

#include "AppError.h"
#include "SincTeste.h"

#include <QTest>

namespace {

// Name of the central primary key column for every table except PESSOAS. The same name appears as
// the key in the expected central rows of the upload cases in nulos_data.
const QString kChave = QStringLiteral("CHAVE");
// An empty-text value. It is the expected value wherever a transfer fills a text column with ''
// instead of leaving it missing. In chavesVazias it is set against a default QVariant, which is a
// missing value.
const QVariant kVazio = QStringLiteral("");

using Procedimento = void (TdmSinc::*)();

// Turns a procedure name from a data row into a pointer to that TdmSinc member. Tests call it as
// (amb.sinc().*procedimento(proc))(), so every proc string in the data tables must be exactly one
// of these ten keys.
Procedimento procedimento(const QString &nome)
{
    // Built once, on the first call, and shared by every later lookup.
    static const QMap<QString, Procedimento> m{
        {QStringLiteral("SincPessoasUp"), &TdmSinc::SincPessoasUp},
        {QStringLiteral("SincPessoasDown"), &TdmSinc::SincPessoasDown},
        {QStringLiteral("SincProdutosUp"), &TdmSinc::SincProdutosUp},
        {QStringLiteral("SincProdutosDown"), &TdmSinc::SincProdutosDown},
        {QStringLiteral("SincTabelaPrecoDown"), &TdmSinc::SincTabelaPrecoDown},
        {QStringLiteral("SincTabelaPrecoFixoDown"), &TdmSinc::SincTabelaPrecoFixoDown},
        {QStringLiteral("SincVendasUp"), &TdmSinc::SincVendasUp},
        {QStringLiteral("SincVendasItensUp"), &TdmSinc::SincVendasItensUp},
        {QStringLiteral("SincContasReceberUp"), &TdmSinc::SincContasReceberUp},
        {QStringLiteral("SincContasReceberDown"), &TdmSinc::SincContasReceberDown},
    };
    return m.value(nome);
}

// The upload of each table, with a text column both sides have.
void tabelasDeSubida()
{
    // Each row names the table, the upload that moves it, the column that keys the central row, a
    // text column present on both sides, and the columns the upload fills in by itself. The same
    // five rows drive guidDeOutraEmpresa, primeiraLinhaCentralDoGuid and subidaInterrompida.
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("proc");
    QTest::addColumn<QString>("chave");     // central primary key
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<Valores>("efeitos");   // what the upload also writes from a row with no other values

    // People are keyed by ID. An upload of a row holding only GUID, mark and RAZAO still writes
    // empty texts, an empty photo, RELACAO 'Cliente' and ATIVO 'S' on the central row, so every
    // expected central person includes these values.
    QTest::newRow("PESSOAS") << QStringLiteral("PESSOAS") << QStringLiteral("SincPessoasUp") << QStringLiteral("ID")
                             << QStringLiteral("RAZAO")
                             << Valores{{QStringLiteral("TIPO"), kVazio}, {QStringLiteral("CNPJ"), kVazio},
                                        {QStringLiteral("IE"), kVazio}, {QStringLiteral("FANTASIA"), kVazio},
                                        {QStringLiteral("CEP"), kVazio}, {QStringLiteral("BAIRRO"), kVazio},
                                        {QStringLiteral("LOGRADOURO"), kVazio}, {QStringLiteral("NUMERO"), kVazio},
                                        {QStringLiteral("FOTO"), QByteArray("")},
                                        {QStringLiteral("RELACAO"), QStringLiteral("Cliente")},
                                        {QStringLiteral("ATIVO"), QStringLiteral("S")}};
    // E-mails and telephones are keyed by CHAVE, and their upload writes nothing beyond the
    // columns the device row holds.
    QTest::newRow("PESSOAS_EMAIL") << QStringLiteral("PESSOAS_EMAIL") << QStringLiteral("SincPessoasUp") << kChave
                                   << QStringLiteral("EMAIL") << Valores{};
    QTest::newRow("PESSOAS_FONE") << QStringLiteral("PESSOAS_FONE") << QStringLiteral("SincPessoasUp") << kChave
                                  << QStringLiteral("FONE") << Valores{};
    // Orders get 0 in their numeric columns and '' in their texts. CLIENTE_NOME is left out here
    // because it is the column each test sets itself.
    QTest::newRow("VENDAS") << QStringLiteral("VENDAS") << QStringLiteral("SincVendasUp") << kChave
                            << QStringLiteral("CLIENTE_NOME")
                            << Valores{{QStringLiteral("ID"), 0}, {QStringLiteral("VENDA"), kVazio},
                                       {QStringLiteral("STATUS"), kVazio}, {QStringLiteral("ID_CLIENTE"), 0},
                                       {QStringLiteral("ID_VENDEDOR"), 0}, {QStringLiteral("ID_CFOP"), 0},
                                       {QStringLiteral("PLANO_CONTAS"), kVazio}, {QStringLiteral("ADICIONAIS"), kVazio},
                                       {QStringLiteral("VALOR_DESPESAS"), 0}, {QStringLiteral("TOTAL_PRODUTOS"), 0},
                                       {QStringLiteral("DESCONTO"), 0}, {QStringLiteral("TOTAL_VENDA"), 0},
                                       {QStringLiteral("ORIGEM"), kVazio}, {QStringLiteral("ID_TABELA_PRECO"), 0},
                                       {QStringLiteral("GUID_CLIENTE"), kVazio}};
    // Order lines and receivables, like e-mails, add nothing beyond what the row holds.
    QTest::newRow("VENDAS_ITENS") << QStringLiteral("VENDAS_ITENS") << QStringLiteral("SincVendasItensUp") << kChave
                                  << QStringLiteral("PRODUTO_DESCRICAO") << Valores{};
    QTest::newRow("CONTAS_RECEBER") << QStringLiteral("CONTAS_RECEBER") << QStringLiteral("SincContasReceberUp")
                                    << kChave << QStringLiteral("DOCUMENTO") << Valores{};
}

} // namespace

// Each test builds its own AmbienteSinc, signs in, seeds rows on the device and/or the central
// database, runs one transfer, and compares both sides whole with COMPARAR_TABELA, so any stray
// row or column change fails the test.
class TstSincRegras : public QObject {
    Q_OBJECT

private slots:
    // The upload tests borrow tabelasDeSubida as their data function, so each runs once per
    // uploaded table.
    void guidDeOutraEmpresa_data() { tabelasDeSubida(); }
    void guidDeOutraEmpresa();
    void primeiraLinhaCentralDoGuid_data() { tabelasDeSubida(); }
    void primeiraLinhaCentralDoGuid();
    // Downloads have their own table list, since the tables that come down differ from those that
    // go up.
    void ultimaLinhaCentralVence_data();
    void ultimaLinhaCentralVence();
    void nulos_data();
    void nulos();
    // No data function: one fixed scenario covers the four tables that check keys and the price
    // table that does not.
    void chavesVazias();
    void subidaInterrompida_data() { tabelasDeSubida(); }
    void subidaInterrompida();
    // Lists every transfer procedure, so the missing-CNPJ refusal is checked for each one.
    void semCnpjNadaSeMove_data();
    void semCnpjNadaSeMove();
};

// A pending row whose GUID the central database has only under another
// company is inserted for this company; the other company's row stays.
void TstSincRegras::guidDeOutraEmpresa()
{
    QFETCH(QString, tabela);
    QFETCH(QString, proc);
    QFETCH(QString, chave);
    QFETCH(QString, coluna);
    QFETCH(Valores, efeitos);
    // If the environment could not be prepared, the test stops here and shows its error instead of
    // failing later on empty tables.
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    // Signing in with kCnpj fixes the company under which every later row is matched and stamped.
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);

    // The device row holds only its GUID, the pending mark -2 and the one text column; everything
    // else the upload writes comes from efeitos.
    const Valores local{{kGuid, guid(1)}, {kSinc, -2}, {coluna, QStringLiteral("deste aparelho")}};
    amb.inserirLocal(tabela, local);
    // Same GUID, but under kOutra, with key 10 and mark 5. A match on GUID alone would overwrite
    // this row.
    const Valores outra{{chave, 10}, {kGuid, guid(1)}, {kEmitente, kOutra}, {coluna, QStringLiteral("da outra")}, {kSinc, 5}};
    amb.inserirCentral(tabela, outra);

    (amb.sinc().*procedimento(proc))();

    // Expected central rows: the other company's row unchanged, plus a new row numbered 11 (the
    // next after 10) with this company's CNPJ, the device text, mark -2 and the upload's default
    // values.
    const Tabela centrais{amb.linhaCentral(tabela, outra),
                          amb.linhaCentral(tabela, com(efeitos, {{chave, 11}, {kGuid, guid(1)}, {kEmitente, kCnpj},
                                                                 {coluna, QStringLiteral("deste aparelho")}, {kSinc, -2}}))};
    COMPARAR_TABELA(amb.lerCentral(tabela), centrais);
    // After the upload, the device row differs from what was inserted only in its mark, now 2.
    const Tabela locais{amb.linhaLocal(tabela, com(local, {{kSinc, 2}}))};
    COMPARAR_TABELA(amb.lerLocal(tabela), locais);
}

// Two central rows of the company with one GUID: the upload updates the
// first one the lookup returns, and only that one.
void TstSincRegras::primeiraLinhaCentralDoGuid()
{
    QFETCH(QString, tabela);
    QFETCH(QString, proc);
    QFETCH(QString, chave);
    QFETCH(QString, coluna);
    QFETCH(Valores, efeitos);
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);

    // The pending device row carries 'novo'; the two central rows below share its GUID and
    // company.
    const Valores local{{kGuid, guid(1)}, {kSinc, -2}, {coluna, QStringLiteral("novo")}};
    amb.inserirLocal(tabela, local);
    // Keys 20 and 21, both with mark 1, inserted in that order.
    const Valores primeira{{chave, 20}, {kGuid, guid(1)}, {kEmitente, kCnpj}, {coluna, QStringLiteral("primeira")}, {kSinc, 1}};
    const Valores segunda{{chave, 21}, {kGuid, guid(1)}, {kEmitente, kCnpj}, {coluna, QStringLiteral("segunda")}, {kSinc, 1}};
    amb.inserirCentral(tabela, primeira);
    amb.inserirCentral(tabela, segunda);
    // Precondition of the expectation below: the lookup by GUID and company must return key 20
    // first. If it returned 21, the rows expected after the upload would be the wrong way round.
    QCOMPARE(amb.valorCentral(QStringLiteral("SELECT %1 FROM %2 WHERE GUID = '%3' AND EMITENTE_CNPJ = '%4'")
                                  .arg(chave, tabela, guid(1), kCnpj)).toInt(),
             20);   // the first row the lookup returns

    (amb.sinc().*procedimento(proc))();

    // Row 20 gets the device text, mark -2 and the upload's default values; row 21 must come out
    // exactly as inserted.
    const Tabela centrais{amb.linhaCentral(tabela, com(com(primeira, efeitos), {{coluna, QStringLiteral("novo")}, {kSinc, -2}})),
                          amb.linhaCentral(tabela, segunda)};
    COMPARAR_TABELA(amb.lerCentral(tabela), centrais);

    // Sent again (changed on the device since): still that row, no new one.
    amb.execLocal(QStringLiteral("UPDATE %1 SET %2 = 'outra vez', SINCRONIZAR_REGISTRO = -2").arg(tabela, coluna));
    (amb.sinc().*procedimento(proc))();
    // The second upload still lands on row 20. Two central rows, not three, proves no insert
    // happened.
    const Tabela deNovo{amb.linhaCentral(tabela, com(com(primeira, efeitos), {{coluna, QStringLiteral("outra vez")}, {kSinc, -2}})),
                        amb.linhaCentral(tabela, segunda)};
    COMPARAR_TABELA(amb.lerCentral(tabela), deNovo);
}

// Each row gives a download procedure, a text column, and the values a central row needs to be
// selected by that download.
void TstSincRegras::ultimaLinhaCentralVence_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("proc");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<Valores>("extra");   // what the central rows need to be selected

    // Active people and products and unreceived receivables are what the downloads select. Without
    // these values the central rows would not come down at all.
    QTest::newRow("PESSOAS") << QStringLiteral("PESSOAS") << QStringLiteral("SincPessoasDown") << QStringLiteral("RAZAO")
                             << Valores{{QStringLiteral("ATIVO"), QStringLiteral("S")}};
    QTest::newRow("PRODUTOS") << QStringLiteral("PRODUTOS") << QStringLiteral("SincProdutosDown")
                              << QStringLiteral("DESCRICAO") << Valores{{QStringLiteral("ATIVO"), QStringLiteral("S")}};
    QTest::newRow("PRODUTOS_TABELA_PRECO") << QStringLiteral("PRODUTOS_TABELA_PRECO") << QStringLiteral("SincTabelaPrecoDown")
                                           << QStringLiteral("DESCRICAO") << Valores{};
    QTest::newRow("CONTAS_RECEBER") << QStringLiteral("CONTAS_RECEBER") << QStringLiteral("SincContasReceberDown")
                                    << QStringLiteral("DOCUMENTO") << Valores{{QStringLiteral("RECEBIDO"), QStringLiteral("Não")}};
}

// Two central rows of the company with one GUID: both are written, in turn,
// onto the one device row, and the last one returned wins.
void TstSincRegras::ultimaLinhaCentralVence()
{
    QFETCH(QString, tabela);
    QFETCH(QString, proc);
    QFETCH(QString, coluna);
    QFETCH(Valores, extra);
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);

    // Rows a and b come from seeds 1 and 2 but share GUID and company, and differ in the text
    // column: 'primeira' against 'segunda'.
    const Valores a = com(amb.gerarCentral(tabela, 1), com(extra, {{kGuid, guid(1)}, {kEmitente, kCnpj}, {coluna, QStringLiteral("primeira")}}));
    const Valores b = com(amb.gerarCentral(tabela, 2), com(extra, {{kGuid, guid(1)}, {kEmitente, kCnpj}, {coluna, QStringLiteral("segunda")}}));
    // Products come in ascending ID; the others in the server's order,
    // which for these rows is the order of insertion.
    amb.inserirCentral(tabela, com(a, {{QStringLiteral("ID"), 1}}));
    // IDs 1 and 2 put b last for products, which come in ascending ID.
    amb.inserirCentral(tabela, com(b, {{QStringLiteral("ID"), 2}}));

    (amb.sinc().*procedimento(proc))();
    // One device row, because both central rows matched it by GUID.
    const Tabela obtida = amb.lerLocal(tabela);
    QCOMPARE(obtida.size(), 1);
    // Entries of a read row look like COLUMN='value', so this looks for, for example,
    // DESCRICAO='segunda'. On failure it prints the whole row.
    QVERIFY2(obtida[0].contains(coluna + QStringLiteral("='segunda'")), qPrintable(obtida[0].join(QStringLiteral(", "))));

    // The end state is the one the second row alone gives.
    amb.execLocal(QStringLiteral("DELETE FROM %1").arg(tabela));
    // With row a removed from both sides, the rerun shows what b alone produces. Equality with the
    // first result means no column of a survived b's write.
    amb.execCentral(QStringLiteral("DELETE FROM %1 WHERE ID = 1").arg(tabela));
    (amb.sinc().*procedimento(proc))();
    COMPARAR_TABELA(obtida, amb.lerLocal(tabela));
}

// Each case gives the direction, the only values of the source row, and the whole row expected on
// the other side. This pins how each transfer fills or leaves missing the columns it was not
// given.
void TstSincRegras::nulos_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("proc");
    // True for uploads (device to central), false for downloads (central to device).
    QTest::addColumn<bool>("sobe");
    QTest::addColumn<Valores>("origem");    // the only values of the source row
    QTest::addColumn<Valores>("destino");   // the whole destination row

    // Short aliases keep the long expected rows readable.
    const QVariant v = kVazio;
    const QString G = kGuid;
    const QString S = kSinc;
    const QString C = kEmitente;

    // People, e-mails and telephones down: numbers 0, texts empty; dates
    // (CADASTRO included) and blobs stay missing.
    QTest::newRow("PESSOAS desce") << QStringLiteral("PESSOAS") << QStringLiteral("SincPessoasDown") << false
        << Valores{{G, guid(1)}, {C, kCnpj}, {QStringLiteral("ATIVO"), QStringLiteral("S")}, {QStringLiteral("ID"), 9}}
        << Valores{{QStringLiteral("ID"), 9}, {G, guid(1)}, {S, 2}, {QStringLiteral("SELECIONADO"), v},
                   {QStringLiteral("TIPO"), v}, {QStringLiteral("RAZAO"), v}, {QStringLiteral("CNPJ"), v},
                   {QStringLiteral("IE"), v}, {QStringLiteral("FANTASIA"), v}, {QStringLiteral("RELACAO"), v},
                   {QStringLiteral("ID_FONE"), 0}, {QStringLiteral("ID_EMAIL"), 0}, {QStringLiteral("CEP"), v},
                   {QStringLiteral("ID_IBGE"), 0}, {QStringLiteral("BAIRRO"), v}, {QStringLiteral("LOGRADOURO"), v},
                   {QStringLiteral("NUMERO"), v}, {QStringLiteral("NOME_CONTATO"), v},
                   {QStringLiteral("CREDITO_LIMITE"), 0}, {QStringLiteral("ATIVO"), QStringLiteral("S")},
                   {QStringLiteral("SIMPLES_MEI"), v}, {QStringLiteral("ISENTO"), v},
                   {QStringLiteral("NAO_CONTRIBUINTE"), v}, {QStringLiteral("COBRANCA_ANTES"), 0},
                   {QStringLiteral("COBRANCA_ANTES_EMAIL"), v}, {QStringLiteral("COBRANCA_ANTES_WHATS"), v},
                   {QStringLiteral("COBRANCA_VENCIMENTO_EMAIL"), v}, {QStringLiteral("COBRANCA_VENCIMENTO_WHATS"), v},
                   {QStringLiteral("COBRANCA_APOS"), 0}, {QStringLiteral("COBRANCA_APOS_EMAIL"), v},
                   {QStringLiteral("COBRANCA_APOS_WHATS"), v}, {C, kCnpj}};
    // On the device, e-mail ID and ID_PESSOA come down as 0, and EMAIL and TIPO as ''. The
    // person's GUID is carried as given.
    QTest::newRow("PESSOAS_EMAIL desce") << QStringLiteral("PESSOAS_EMAIL") << QStringLiteral("SincPessoasDown") << false
        << Valores{{G, guid(1)}, {C, kCnpj}, {QStringLiteral("GUID_PESSOA"), guid(9)}}
        << Valores{{QStringLiteral("ID"), 0}, {G, guid(1)}, {QStringLiteral("ID_PESSOA"), 0}, {QStringLiteral("EMAIL"), v},
                   {QStringLiteral("TIPO"), v}, {S, 2}, {C, kCnpj}, {QStringLiteral("GUID_PESSOA"), guid(9)}};
    QTest::newRow("PESSOAS_FONE desce") << QStringLiteral("PESSOAS_FONE") << QStringLiteral("SincPessoasDown") << false
        << Valores{{G, guid(1)}, {C, kCnpj}, {QStringLiteral("GUID_PESSOA"), guid(9)}}
        << Valores{{QStringLiteral("ID"), 0}, {G, guid(1)}, {QStringLiteral("ID_PESSOA"), 0}, {QStringLiteral("FONE"), v},
                   {QStringLiteral("TIPO"), v}, {S, 2}, {C, kCnpj}, {QStringLiteral("GUID_PESSOA"), guid(9)}};
    // Products down: the same rule (see the catalogue tests for the row);
    // price tables and fixed prices down: missing stays missing.
    QTest::newRow("PRODUTOS_TABELA_PRECO desce") << QStringLiteral("PRODUTOS_TABELA_PRECO") << QStringLiteral("SincTabelaPrecoDown") << false
        << Valores{{G, guid(1)}, {C, kCnpj}, {QStringLiteral("ID"), 3}}
        << Valores{{QStringLiteral("ID"), 3}, {G, guid(1)}, {S, 2}, {C, kCnpj}};
    // Fixed prices behave like price tables: only the given values plus mark 2.
    QTest::newRow("PRODUTOS_TABELA_PRECO_FIXO desce") << QStringLiteral("PRODUTOS_TABELA_PRECO_FIXO") << QStringLiteral("SincTabelaPrecoFixoDown") << false
        << Valores{{G, guid(1)}, {C, kCnpj}, {QStringLiteral("ID"), 3}}
        << Valores{{QStringLiteral("ID"), 3}, {G, guid(1)}, {S, 2}, {C, kCnpj}};
    // The expected receivable has no ID entry, because the source row gave none.
    QTest::newRow("CONTAS_RECEBER desce") << QStringLiteral("CONTAS_RECEBER") << QStringLiteral("SincContasReceberDown") << false
        << Valores{{G, guid(1)}, {C, kCnpj}, {QStringLiteral("RECEBIDO"), QStringLiteral("Não")}}
        << Valores{{G, guid(1)}, {S, 2}, {C, kCnpj}, {QStringLiteral("RECEBIDO"), QStringLiteral("Não")}};

    // People up: texts and the photo go empty, numbers stay missing.
    QTest::newRow("PESSOAS sobe") << QStringLiteral("PESSOAS") << QStringLiteral("SincPessoasUp") << true
        << Valores{{G, guid(1)}, {S, -2}}
        << Valores{{QStringLiteral("ID"), 1}, {G, guid(1)}, {S, -2}, {QStringLiteral("TIPO"), v}, {QStringLiteral("RAZAO"), v},
                   {QStringLiteral("CNPJ"), v}, {QStringLiteral("IE"), v}, {QStringLiteral("FANTASIA"), v},
                   {QStringLiteral("RELACAO"), QStringLiteral("Cliente")}, {QStringLiteral("CEP"), v},
                   {QStringLiteral("BAIRRO"), v}, {QStringLiteral("LOGRADOURO"), v}, {QStringLiteral("NUMERO"), v},
                   {QStringLiteral("FOTO"), QByteArray("")}, {QStringLiteral("ATIVO"), QStringLiteral("S")}, {C, kCnpj}};
    // E-mails, telephones, order lines and receivables up: missing stays missing.
    QTest::newRow("PESSOAS_EMAIL sobe") << QStringLiteral("PESSOAS_EMAIL") << QStringLiteral("SincPessoasUp") << true
        << Valores{{G, guid(1)}, {S, -2}}
        << Valores{{kChave, 1}, {G, guid(1)}, {S, -2}, {C, kCnpj}};
    // Device rows get CHAVE 1 on the central side, the first key in an empty table, plus this
    // company's CNPJ; no other column is filled.
    QTest::newRow("PESSOAS_FONE sobe") << QStringLiteral("PESSOAS_FONE") << QStringLiteral("SincPessoasUp") << true
        << Valores{{G, guid(1)}, {S, -2}}
        << Valores{{kChave, 1}, {G, guid(1)}, {S, -2}, {C, kCnpj}};
    QTest::newRow("VENDAS_ITENS sobe") << QStringLiteral("VENDAS_ITENS") << QStringLiteral("SincVendasItensUp") << true
        << Valores{{G, guid(1)}, {S, -2}}
        << Valores{{kChave, 1}, {G, guid(1)}, {S, -2}, {C, kCnpj}};
    QTest::newRow("CONTAS_RECEBER sobe") << QStringLiteral("CONTAS_RECEBER") << QStringLiteral("SincContasReceberUp") << true
        << Valores{{G, guid(1)}, {S, -2}}
        << Valores{{kChave, 1}, {G, guid(1)}, {S, -2}, {C, kCnpj}};
    // Orders up: numbers 0, texts empty, the date missing (see also the
    // sales tests).
    QTest::newRow("VENDAS sobe") << QStringLiteral("VENDAS") << QStringLiteral("SincVendasUp") << true
        << Valores{{G, guid(1)}, {S, -2}, {QStringLiteral("ID"), -3}}
        << Valores{{kChave, 1}, {QStringLiteral("ID"), -3}, {QStringLiteral("VENDA"), v}, {QStringLiteral("STATUS"), v},
                   {QStringLiteral("ID_CLIENTE"), 0}, {QStringLiteral("CLIENTE_NOME"), v}, {QStringLiteral("ID_VENDEDOR"), 0},
                   {QStringLiteral("ID_CFOP"), 0}, {QStringLiteral("PLANO_CONTAS"), v}, {QStringLiteral("ADICIONAIS"), v},
                   {QStringLiteral("VALOR_DESPESAS"), 0}, {QStringLiteral("TOTAL_PRODUTOS"), 0},
                   {QStringLiteral("DESCONTO"), 0}, {QStringLiteral("TOTAL_VENDA"), 0}, {QStringLiteral("ORIGEM"), v},
                   {QStringLiteral("ID_TABELA_PRECO"), 0}, {G, guid(1)}, {QStringLiteral("GUID_CLIENTE"), v}, {S, -2},
                   {C, kCnpj}};
}

// One row goes into the source side, one transfer runs, and the other side must hold exactly the
// single expected row.
void TstSincRegras::nulos()
{
    QFETCH(QString, tabela);
    QFETCH(QString, proc);
    QFETCH(bool, sobe);
    QFETCH(Valores, origem);
    QFETCH(Valores, destino);
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);
    // Uploads read device rows and downloads read central rows, so the source row goes where the
    // chosen procedure reads.
    if (sobe)
        amb.inserirLocal(tabela, origem);
    else
        amb.inserirCentral(tabela, origem);

    (amb.sinc().*procedimento(proc))();

    // The expected row is built on the side the transfer writes.
    const Tabela esperada{sobe ? amb.linhaCentral(tabela, destino) : amb.linhaLocal(tabela, destino)};
    COMPARAR_TABELA(sobe ? amb.lerCentral(tabela) : amb.lerLocal(tabela), esperada);
}

// Rows with an empty key never come down: people and products without a
// GUID, e-mails and telephones without the person's GUID. Tables without a
// key check take every row.
void TstSincRegras::chavesVazias()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);
    // A default QVariant is a missing value, so both an empty and a missing key are tried.
    const QVariant nulo;
    // Each pass adds one person and one product whose own GUID is empty or missing. It also adds
    // one e-mail and one telephone with their own GUID set but the person's GUID empty or missing.
    for (const QVariant &g : {kVazio, nulo}) {
        amb.inserirCentral(QStringLiteral("PESSOAS"), {{kGuid, g}, {kEmitente, kCnpj}, {QStringLiteral("ATIVO"), QStringLiteral("S")}});
        amb.inserirCentral(QStringLiteral("PRODUTOS"), {{kGuid, g}, {kEmitente, kCnpj}, {QStringLiteral("ATIVO"), QStringLiteral("S")}});
        amb.inserirCentral(QStringLiteral("PESSOAS_EMAIL"), {{kGuid, guid(1)}, {QStringLiteral("GUID_PESSOA"), g}, {kEmitente, kCnpj}});
        amb.inserirCentral(QStringLiteral("PESSOAS_FONE"), {{kGuid, guid(2)}, {QStringLiteral("GUID_PESSOA"), g}, {kEmitente, kCnpj}});
    }
    // No check here: a price table without GUID comes down (each time as a
    // new row, since no device row can match a missing GUID).
    amb.inserirCentral(QStringLiteral("PRODUTOS_TABELA_PRECO"), {{QStringLiteral("ID"), 4}, {kEmitente, kCnpj}});

    // No row moved: every person row had an empty key, so every one was skipped.
    amb.sinc().SincPessoasDown();
    QCOMPARE(amb.sinc().linhasMovidas(), 0);
    amb.sinc().SincProdutosDown();
    QCOMPARE(amb.sinc().linhasMovidas(), 0);
    // Run twice: a price table with no GUID matches nothing on the device, so each run adds it
    // again.
    amb.sinc().SincTabelaPrecoDown();
    amb.sinc().SincTabelaPrecoDown();

    for (const QString &t : {QStringLiteral("PESSOAS"), QStringLiteral("PRODUTOS"), QStringLiteral("PESSOAS_EMAIL"),
                             QStringLiteral("PESSOAS_FONE")})
        COMPARAR_TABELA(amb.lerLocal(t), Tabela{});
    // The expected device row: ID 4, the company, and mark 2.
    const Linha tabela = amb.linhaLocal(QStringLiteral("PRODUTOS_TABELA_PRECO"),
                                        {{QStringLiteral("ID"), 4}, {kEmitente, kCnpj}, {kSinc, 2}});
    // Two identical rows, one per run of SincTabelaPrecoDown.
    const Tabela tabelas{tabela, tabela};
    COMPARAR_TABELA(amb.lerLocal(QStringLiteral("PRODUTOS_TABELA_PRECO")), tabelas);
}

// The central post of a row succeeded but marking the device row failed:
// the row stays pending, the later rows are untouched, and the next upload
// updates the same central row instead of adding a second one.
void TstSincRegras::subidaInterrompida()
{
    QFETCH(QString, tabela);
    QFETCH(QString, proc);
    QFETCH(QString, chave);
    QFETCH(QString, coluna);
    QFETCH(Valores, efeitos);
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);

    // Two pending rows. The upload handles r1 before r2, as the result after the failure shows.
    const Valores r1{{kGuid, guid(1)}, {kSinc, -2}, {coluna, QStringLiteral("um")}};
    const Valores r2{{kGuid, guid(2)}, {kSinc, -2}, {coluna, QStringLiteral("dois")}};
    amb.inserirLocal(tabela, r1);
    amb.inserirLocal(tabela, r2);
    // This SQLite trigger aborts any update that sets the mark to 2. Posting r1 to the central
    // database succeeds, but marking r1 on the device fails, which ends the run inside the upload.
    amb.execLocal(QStringLiteral("CREATE TRIGGER falha_simulada BEFORE UPDATE OF SINCRONIZAR_REGISTRO ON %1 "
                                 "WHEN NEW.SINCRONIZAR_REGISTRO = 2 BEGIN SELECT RAISE(ABORT, 'falha simulada'); END")
                      .arg(tabela));
    // The procedure must end with an AppError carrying the trigger's message; returning normally
    // fails the test.
    try {
        (amb.sinc().*procedimento(proc))();
        QFAIL("the upload did not stop");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains(QLatin1String("falha simulada")), qPrintable(e.message()));
    }
    // Central key 1, the first in an empty table, holding r1's text.
    const Valores central1 = com(efeitos, {{chave, 1}, {kGuid, guid(1)}, {kEmitente, kCnpj}, {coluna, QStringLiteral("um")}, {kSinc, -2}});
    const Tabela depoisDaFalha{amb.linhaCentral(tabela, central1)};
    // Only r1 reached the central database, so the run stopped before posting r2.
    COMPARAR_TABELA(amb.lerCentral(tabela), depoisDaFalha);
    // Both device rows keep mark -2, unchanged by the failed run.
    const Tabela pendentes{amb.linhaLocal(tabela, r1), amb.linhaLocal(tabela, r2)};
    COMPARAR_TABELA(amb.lerLocal(tabela), pendentes);

    // With the trigger gone, the rerun posts r1 again and r2 for the first time.
    amb.execLocal(QStringLiteral("DROP TRIGGER falha_simulada"));
    (amb.sinc().*procedimento(proc))();

    const Tabela centrais{amb.linhaCentral(tabela, central1),
                          amb.linhaCentral(tabela, com(efeitos, {{chave, 2}, {kGuid, guid(2)}, {kEmitente, kCnpj},
                                                                 {coluna, QStringLiteral("dois")}, {kSinc, -2}}))};
    // r1 still has only key 1 and r2 takes key 2: two central rows, not three.
    COMPARAR_TABELA(amb.lerCentral(tabela), centrais);
    const Tabela locais{amb.linhaLocal(tabela, com(r1, {{kSinc, 2}})), amb.linhaLocal(tabela, com(r2, {{kSinc, 2}}))};
    // Both device rows end with mark 2.
    COMPARAR_TABELA(amb.lerLocal(tabela), locais);
}

void TstSincRegras::semCnpjNadaSeMove_data()
{
    QTest::addColumn<QString>("proc");
    // Every procedure from the procedimento map, each as its own data row.
    for (const char *p : {"SincPessoasUp", "SincPessoasDown", "SincProdutosUp", "SincProdutosDown", "SincTabelaPrecoDown",
                          "SincTabelaPrecoFixoDown", "SincVendasUp", "SincVendasItensUp", "SincContasReceberUp",
                          "SincContasReceberDown"})
        QTest::newRow(p) << QString::fromLatin1(p);
}

// Without the company key nothing is stamped with an empty CNPJ: the
// transfer refuses before writing anything.
void TstSincRegras::semCnpjNadaSeMove()
{
    QFETCH(QString, proc);
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    // Signing in with a null CNPJ leaves the transfer object without a company key, as the next
    // line confirms.
    amb.entrar(QStringLiteral("ana@x.com"), QString());
    QVERIFY(amb.sinc().CNPJ.isEmpty());
    // Pending rows on the device, plus a central price table whose EMITENTE_CNPJ is ''. A download
    // filtering on an empty company would match that central row.
    amb.inserirLocal(QStringLiteral("PESSOAS"), {{kGuid, guid(1)}, {kSinc, -2}});
    amb.inserirLocal(QStringLiteral("VENDAS"), {{kGuid, guid(2)}, {kSinc, -2}});
    amb.inserirLocal(QStringLiteral("PRODUTOS"), {{kGuid, guid(4)}, {kSinc, -2}});
    amb.inserirCentral(QStringLiteral("PRODUTOS_TABELA_PRECO"), {{kGuid, guid(3)}, {kEmitente, QStringLiteral("")}});
    const QStringList tabelas{QStringLiteral("PESSOAS"), QStringLiteral("VENDAS"), QStringLiteral("PRODUTOS_TABELA_PRECO"),
                              QStringLiteral("PRODUTOS")};
    // Snapshots of both sides of every seeded table, taken before the transfer runs.
    QList<Tabela> antesLocal, antesCentral;
    for (const QString &t : tabelas) {
        antesLocal << amb.lerLocal(t);
        antesCentral << amb.lerCentral(t);
    }
    // Each procedure must throw AppError rather than return.
    QVERIFY_THROWS_EXCEPTION(AppError, (amb.sinc().*procedimento(proc))());
    // Both sides of every table must equal their snapshots: nothing written, marked or stamped.
    for (int i = 0; i < tabelas.size(); ++i) {
        COMPARAR_TABELA(amb.lerLocal(tabelas[i]), antesLocal[i]);
        COMPARAR_TABELA(amb.lerCentral(tabelas[i]), antesCentral[i]);
    }
}

// Supplies main() without a GUI application object. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstSincRegras)
#include "tst_sinc_regras.moc"
