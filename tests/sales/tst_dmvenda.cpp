// The sales data module without screens: the unit price of a product under
// a price table, what an order and its items write, the rounding of money
// to cents, and the steps that must be stored together or not at all.
// Every test starts from a fresh copy of the prepared device database.

#include "AppError.h"
#include "DmPrincipal.h"
#include "DmVenda.h"
#include "Precos.h"
#include "Registry.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
const QString kDesconto = u"Desconto sobre o preço de venda"_s;
const QString kAcrescimo = u"Acréscimo sobre o preço de venda"_s;
const QString kGuidCliente = u"{CCCCCCCC-0000-0000-0000-000000000001}"_s;
} // namespace

// Tests the sales data module against a real device database. QtTest runs init before each test
// function and cleanup after it, so every test and every data row starts with a new fixture, new
// modules and one CONFIGURACAO row.
class TstDmVenda : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void precoUnitario_data();
    void precoUnitario();
    void itemGravadoComPrecoEmCentavos_data();
    void itemGravadoComPrecoEmCentavos();

    void pedidoNovoGravaLinhaCompleta();
    void pedidoSemTabelaESemConfiguracao();
    void segundaAberturaNaoDuplica();
    void idProvisorioContaPendentes();
    void totaisSomadosSemResiduo();
    void itemEPedidoNaMesmaTransacao();
    void itemDePedidoReabertoLevaIdEGuid();
    void finalizarGravaTotaisEObservacoes();
    void lerPedidoParaEdicao();

    void excluirPedidoComItens();
    void excluirPedidoAtomico();
    void subtotalEmPontoFixo_data();
    void subtotalEmPontoFixo();
    void itensSemProdutoListadosEContados();
    void gravarItemRecusaSubtotalNegativo();

private:
    void exec(const QString &sql, const QVariantList &valores = {});
    QList<QVariantMap> linhas(const QString &sql, const QVariantList &valores = {});
    void produto(int id, const QString &codigo, const QString &descricao, double preco, int undMedida = 3);
    void tabela(int id, const QString &descricao, const QString &tipo, double percentual, const QString &ativo = u"S"_s);
    void precoFixo(int tabela, int produto, double valor);
    QString novoPedido(const QString &idTabela = u"1"_s);

    // Owns the database copy. It is reset last in cleanup, after both modules that use its
    // connection are deleted.
    std::unique_ptr<LocalDbFixture> m_db;
    // Both modules are created with plain new in init and deleted in cleanup. A test that fails
    // halfway still gets them released.
    TdmPrincipal *m_dm = nullptr;
    TdmVenda *m_venda = nullptr;
};

void TstDmVenda::init()
{
    // Tests and data rows change the default locale. Resetting it here means each test starts
    // under pt_BR, whatever the previous one left behind.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    m_db = std::make_unique<LocalDbFixture>();
    QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
    m_dm = new TdmPrincipal;
    // The main module is registered under "dmPrincipal" before DataModuleCreate runs. The sales
    // module gets the same treatment under "dmVenda".
    Registry::add(u"dmPrincipal"_s, m_dm);
    m_dm->DataModuleCreate();
    m_venda = new TdmVenda(m_dm);
    Registry::add(u"dmVenda"_s, m_venda);
    // Seller code 42 and this CNPJ are what pedidoNovoGravaLinhaCompleta and
    // itemDePedidoReabertoLevaIdEGuid expect to be copied into new orders and items.
    // pedidoSemTabelaESemConfiguracao deletes this row to check the empty case.
    exec(u"INSERT INTO CONFIGURACAO (EMAIL, COD_VENDEDOR, NOME_VENDEDOR, EMITENTE_CNPJ, CREDENCIADO) "
         "VALUES ('v@x.com', 42, 'Vendedor', '11.222.333/0001-81', 'Sim')"_s);
}

void TstDmVenda::cleanup()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Clears the registry first, before the objects registered in init are deleted. The sales
    // module, built from the main one, goes before it.
    Registry::clear();
    delete m_venda;
    m_venda = nullptr;
    delete m_dm;
    m_dm = nullptr;
    m_db.reset();
}

void TstDmVenda::exec(const QString &sql, const QVariantList &valores)
{
    // Runs on the same connection the modules use, so fixture rows are visible to them with no
    // reopening.
    execBd(m_dm->connLocal.database(), sql, valores);
}

QList<QVariantMap> TstDmVenda::linhas(const QString &sql, const QVariantList &valores)
{
    return linhasBd(m_dm->connLocal.database(), sql, valores);
}

void TstDmVenda::produto(int id, const QString &codigo, const QString &descricao, double preco, int undMedida)
{
    // The product GUID is "GP-" plus the id, so product 5 gets "GP-5". Tests pass that string as
    // the item's product GUID. Stock 10, active 'S' and sync state 2 are fixed for every product.
    exec(u"INSERT INTO PRODUTOS (ID, CODIGO, REFERENCIA, DESCRICAO, PRECO_VENDA, ESTOQUE, ID_UND_MEDIDA, ATIVO, GUID, "
         "SINCRONIZAR_REGISTRO) VALUES (?, ?, 'REF', ?, ?, 10, ?, 'S', ?, 2)"_s,
         {id, codigo, descricao, preco, undMedida, u"GP-%1"_s.arg(id)});
}

void TstDmVenda::tabela(int id, const QString &descricao, const QString &tipo, double percentual, const QString &ativo)
{
    // Active defaults to "S". The type text decides discount or markup in precoUnitario.
    exec(u"INSERT INTO PRODUTOS_TABELA_PRECO (ID, DESCRICAO, TIPO, PERCENTUAL, ATIVO, GUID) VALUES (?, ?, ?, ?, ?, ?)"_s,
         {id, descricao, tipo, percentual, ativo, u"GT-%1"_s.arg(id)});
}

void TstDmVenda::precoFixo(int tabelaId, int produtoId, double valor)
{
    // The id is table*1000+product, so table 2 with product 5 gives 2005 and GUID "GF-2-5". This
    // gives one row per pair while product ids stay below 1000.
    exec(u"INSERT INTO PRODUTOS_TABELA_PRECO_FIXO (ID, ID_TABELA, ID_PRODUTO, VALOR, GUID) VALUES (?, ?, ?, ?, ?)"_s,
         {tabelaId * 1000 + produtoId, tabelaId, produtoId, valor, u"GF-%1-%2"_s.arg(tabelaId).arg(produtoId)});
}

QString TstDmVenda::novoPedido(const QString &idTabela)
{
    // Each call uses a fresh GUID, so several orders can be opened in one test. The default table
    // is "1", customer kGuidCliente, observation "obs".
    const QString guid = TdmPrincipal::GetGerarId();
    m_venda->abrirOuCriarPedido({guid, kGuidCliente, u"Cliente Teste"_s, idTabela, u"obs"_s});
    return guid;
}

// ---------------------------------------------------------------- pricing

void TstDmVenda::precoUnitario_data()
{
    QTest::addColumn<double>("venda");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<double>("percentual");
    // QVariant so that an invalid value means no fixed-price row is written for that table.
    QTest::addColumn<QVariant>("fixoNaTabela");   // fixed price in table 1
    QTest::addColumn<QVariant>("fixoNaOutra");    // fixed price in table 2
    QTest::addColumn<QString>("idTabela");
    QTest::addColumn<double>("esperado");

    const QVariant nada;
    // With no table id the sale price wins, even though table 1 holds a fixed 95.
    QTest::newRow("sem tabela: preco de venda") << 100.0 << kDesconto << 10.0 << QVariant(95.0) << nada << QString() << 100.0;
    QTest::newRow("desconto 10%") << 100.0 << kDesconto << 10.0 << nada << nada << u"1"_s << 90.0;
    QTest::newRow("acrescimo 10%") << 100.0 << kAcrescimo << 10.0 << nada << nada << u"1"_s << 110.0;
    // Differs from kDesconto only by the missing accent. Any type other than the exact discount
    // text is applied as a markup: 100 + 10% = 110.
    QTest::newRow("tipo quase igual e acrescimo") << 100.0 << u"Desconto sobre o preco de venda"_s << 10.0 << nada << nada
                                                  << u"1"_s << 110.0;
    QTest::newRow("0%") << 100.0 << kDesconto << 0.0 << nada << nada << u"1"_s << 100.0;
    // A fixed price for the product in the chosen table replaces the percentage. The result is 95,
    // not 100 - 40% = 60.
    QTest::newRow("preco fixo 95 vence o percentual") << 100.0 << kDesconto << 40.0 << QVariant(95.0) << nada << u"1"_s
                                                      << 95.0;
    // The fixed 50 belongs to table 2, so table 1's 10% discount applies: 100 → 90.
    QTest::newRow("preco fixo de outra tabela ignorado") << 100.0 << kDesconto << 10.0 << nada << QVariant(50.0) << u"1"_s
                                                         << 90.0;
    // 10 × 1.03333 = 10.3333, which is rounded to cents and gives 10.33.
    QTest::newRow("acrescimo 3,333% sobre 10") << 10.0 << kAcrescimo << 3.333 << nada << nada << u"1"_s << 10.33;
    QTest::newRow("tabela inexistente") << 100.0 << kDesconto << 10.0 << nada << nada << u"77"_s << 100.0;
    // An unknown id (77) and an id of 0 both fall back to the plain sale price.
    QTest::newRow("pedido sem tabela reaberto (0)") << 100.0 << kDesconto << 10.0 << nada << nada << u"0"_s << 100.0;
}

void TstDmVenda::precoUnitario()
{
    QFETCH(double, venda);
    QFETCH(QString, tipo);
    QFETCH(double, percentual);
    QFETCH(QVariant, fixoNaTabela);
    QFETCH(QVariant, fixoNaOutra);
    QFETCH(QString, idTabela);
    QFETCH(double, esperado);
    produto(5, u"P5"_s, u"Produto"_s, venda);
    tabela(1, u"Tabela 1"_s, tipo, percentual);
    // Table 2 always exists with 0%, so the "other table" row has somewhere to hang its fixed
    // price.
    tabela(2, u"Tabela 2"_s, kDesconto, 0);
    if (fixoNaTabela.isValid())
        precoFixo(1, 5, fixoNaTabela.toDouble());
    if (fixoNaOutra.isValid())
        precoFixo(2, 5, fixoNaOutra.toDouble());
    // The same data must give the same price under both locales. This means the price must not
    // depend on the default locale's decimal separator.
    for (const char *local : {"pt_BR", "en_US"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(local)));
        QCOMPARE(m_venda->precoUnitario(5, venda, idTabela), esperado);
    }
}

void TstDmVenda::itemGravadoComPrecoEmCentavos_data()
{
    QTest::addColumn<QString>("localidade");
    QTest::addColumn<double>("venda");
    QTest::addColumn<double>("percentual");
    QTest::addColumn<int>("quantidade");
    QTest::addColumn<double>("unitario");
    QTest::addColumn<double>("linha");
    QTest::addColumn<QString>("textoLinha");

    // The unit price 10.33 from the 3.333% markup, times 3, gives 30.99. The stored line is
    // checked and so is its money text.
    QTest::newRow("pt-BR 3,333% x 3") << "pt_BR" << 10.0 << 3.333 << 3 << 10.33 << 30.99 << "R$ 30,99";
    QTest::newRow("en-US 3,333% x 3") << "en_US" << 10.0 << 3.333 << 3 << 10.33 << 30.99 << "R$ 30.99";
    QTest::newRow("pt-BR 1.234,56 x 3") << "pt_BR" << 1234.56 << 0.0 << 3 << 1234.56 << 3703.68 << "R$ 3.703,68";
    QTest::newRow("en-US 1,234.56 x 3") << "en_US" << 1234.56 << 0.0 << 3 << 1234.56 << 3703.68 << "R$ 3,703.68";
    // Built with QLocale instead of a literal, so the expected text follows whatever grouping mark
    // de_CH uses.
    QTest::newRow("de-CH 1'234.56 x 3") << "de_CH" << 1234.56 << 0.0 << 3 << 1234.56 << 3703.68
                                        << QStringLiteral("R$ ") + QLocale(u"de_CH"_s).toString(3703.68, 'f', 2);
    // Zero quantity still stores a line, with total 0 and text "R$ 0,00".
    QTest::newRow("quantidade 0") << "pt_BR" << 10.0 << 0.0 << 0 << 10.0 << 0.0 << "R$ 0,00";
}

void TstDmVenda::itemGravadoComPrecoEmCentavos()
{
    QFETCH(QString, localidade);
    QFETCH(double, venda);
    QFETCH(double, percentual);
    QFETCH(int, quantidade);
    QFETCH(double, unitario);
    QFETCH(double, linha);
    QFETCH(QString, textoLinha);
    // Set before the item is added, because adicionarItem and Precos::dinheiro run under this
    // locale.
    QLocale::setDefault(QLocale(localidade));
    produto(5, u"P5"_s, u"Produto"_s, venda);
    tabela(1, u"Tabela 1"_s, kAcrescimo, percentual);
    const QString guid = novoPedido();
    const double u = m_venda->precoUnitario(5, venda, u"1"_s);
    QCOMPARE(u, unitario);
    // The order id -1 is that of the single pending order just opened. The return value is the
    // line total as stored.
    const double gravada = m_venda->adicionarItem({guid, -1, u"GP-5"_s, u"5"_s, u"Produto"_s, quantidade, u});
    QCOMPARE(gravada, linha);
    QCOMPARE(Precos::dinheiro(gravada), textoLinha);
    const auto item = linhas(u"select * from VENDAS_ITENS"_s).first();
    QCOMPARE(item.value(u"VALOR_UNITARIO"_s).toDouble(), unitario);
    QCOMPARE(item.value(u"VALOR_TOTAL"_s).toDouble(), linha);
    QCOMPARE(item.value(u"QUANTIDADE"_s).toDouble(), double(quantidade));
    const auto pedido = linhas(u"select * from VENDAS"_s).first();
    // The order has this one item, so its total equals the line.
    QCOMPARE(pedido.value(u"TOTAL_VENDA"_s).toDouble(), linha);
}

// ---------------------------------------------------------------- orders

void TstDmVenda::pedidoNovoGravaLinhaCompleta()
{
    // The one second of slack on each side keeps the emission time check from failing when the
    // clock crosses a second.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    const QString guid = TdmPrincipal::GetGerarId();
    const auto r = m_venda->abrirOuCriarPedido({guid, kGuidCliente, u"Padaria"_s, u"7"_s, u"Entregar cedo"_s});
    QVERIFY(r.criado);
    // The first pending order on the device gets the provisional id -1.
    QCOMPARE(r.id, -1);
    const auto rows = linhas(u"select * from VENDAS"_s);
    QCOMPARE(rows.size(), 1);
    const auto &v = rows.first();
    QCOMPARE(v.value(u"ID"_s).toInt(), -1);
    QCOMPARE(v.value(u"ID_CFOP"_s).toInt(), 1);
    QCOMPARE(v.value(u"GUID_CLIENTE"_s).toString(), kGuidCliente);
    // Only the customer GUID is stored. The numeric customer id stays NULL.
    QVERIFY(v.value(u"ID_CLIENTE"_s).isNull());
    QCOMPARE(v.value(u"PLANO_CONTAS"_s).toString(), u"2.1"_s);
    QCOMPARE(v.value(u"VENDA"_s).toString(), u"000000"_s);
    QCOMPARE(v.value(u"STATUS"_s).toString(), u"Pendente, aguardando faturamento"_s);
    const QDateTime emissao = QDateTime::fromString(v.value(u"DATA_EMISSAO"_s).toString(), u"yyyy-MM-dd hh:mm:ss"_s);
    QVERIFY(emissao >= antes && emissao <= QDateTime::currentDateTime().addSecs(1));
    QCOMPARE(v.value(u"ADICIONAIS"_s).toString(), u"Entregar cedo"_s);
    QCOMPARE(v.value(u"VALOR_DESPESAS"_s).toDouble(), 0.0);
    QCOMPARE(v.value(u"ORIGEM"_s).toString(), u"Mobile"_s);
    QCOMPARE(v.value(u"GUID"_s).toString(), guid);
    // -2 marks a pending order, the same value the shared fixture helper uses for unsent orders.
    QCOMPARE(v.value(u"SINCRONIZAR_REGISTRO"_s).toInt(), -2);
    QCOMPARE(v.value(u"EMITENTE_CNPJ"_s).toString(), u"11.222.333/0001-81"_s);
    QCOMPARE(v.value(u"CLIENTE_NOME"_s).toString(), u"Padaria"_s);
    QCOMPARE(v.value(u"ID_TABELA_PRECO"_s).toInt(), 7);
    QCOMPARE(v.value(u"TOTAL_VENDA"_s).toDouble(), 0.0);
    QCOMPARE(v.value(u"TOTAL_PRODUTOS"_s).toDouble(), 0.0);
    QCOMPARE(v.value(u"DESCONTO"_s).toDouble(), 0.0);
    // Seller 42 and the CNPJ come from the CONFIGURACAO row written in init.
    QCOMPARE(v.value(u"ID_VENDEDOR"_s).toInt(), 42);
}

void TstDmVenda::pedidoSemTabelaESemConfiguracao()
{
    // With no configuration row, the seller stays NULL and the CNPJ is stored empty instead of
    // failing.
    exec(u"DELETE FROM CONFIGURACAO"_s);
    novoPedido(QString());
    const auto v = linhas(u"select * from VENDAS"_s).first();
    // An empty table id is stored as NULL, not 0 or an empty string.
    QVERIFY(v.value(u"ID_TABELA_PRECO"_s).isNull());
    QVERIFY(v.value(u"ID_VENDEDOR"_s).isNull());
    QCOMPARE(v.value(u"EMITENTE_CNPJ"_s).toString(), QString());
}

void TstDmVenda::segundaAberturaNaoDuplica()
{
    const QString guid = TdmPrincipal::GetGerarId();
    const auto a = m_venda->abrirOuCriarPedido({guid, kGuidCliente, u"A"_s, u"1"_s, {}});
    // Same GUID, different customer, table and observation. The call finds the existing row and
    // returns criado false with the same id.
    const auto b = m_venda->abrirOuCriarPedido({guid, u"outro"_s, u"B"_s, u"2"_s, u"mudou"_s});
    QVERIFY(a.criado);
    QVERIFY(!b.criado);
    QCOMPARE(b.id, a.id);
    const auto rows = linhas(u"select * from VENDAS"_s);
    QCOMPARE(rows.size(), 1);
    // The row is written once: later choices do not reach it.
    QCOMPARE(rows.first().value(u"CLIENTE_NOME"_s).toString(), u"A"_s);
}

void TstDmVenda::idProvisorioContaPendentes()
{
    // Three pending orders take -1, -2 and -3.
    for (int i = 0; i < 3; ++i)
        novoPedido();
    // An uploaded order does not count.
    exec(u"INSERT INTO VENDAS (ID, GUID, SINCRONIZAR_REGISTRO) VALUES (500, 'enviado', 2)"_s);
    const auto r = m_venda->abrirOuCriarPedido({TdmPrincipal::GetGerarId(), kGuidCliente, u"X"_s, {}, {}});
    // Only pending orders count, so the row with sync state 2 does not push the next id past -4.
    QCOMPARE(r.id, -4);
}

void TstDmVenda::totaisSomadosSemResiduo()
{
    produto(1, u"A"_s, u"A"_s, 10.1);
    produto(2, u"B"_s, u"B"_s, 10.2);
    produto(3, u"C"_s, u"C"_s, 5.2);
    const QString guid = novoPedido(QString());
    for (int id = 1; id <= 3; ++id)
        m_venda->adicionarItem({guid, -1, u"GP-%1"_s.arg(id), QString::number(id), u"x"_s, 1,
                                m_venda->precoUnitario(id, id == 1 ? 10.1 : id == 2 ? 10.2 : 5.2, {})});
    const auto v = linhas(u"select TOTAL_VENDA, TOTAL_PRODUTOS, cast(TOTAL_VENDA as text) T from VENDAS"_s).first();
    // The text cast shows the stored value is exactly 25.5. A plain double sum of these prices can
    // leave a residue in the last digits.
    QCOMPARE(v.value(u"T"_s).toString(), u"25.5"_s);
    QCOMPARE(v.value(u"TOTAL_PRODUTOS"_s).toDouble(), 25.5);
}

void TstDmVenda::itemEPedidoNaMesmaTransacao()
{
    produto(1, u"A"_s, u"A"_s, 10);
    const QString guid = novoPedido(QString());
    // Any UPDATE on VENDAS now aborts. adicionarItem fails when it updates the order total, after
    // its item insert.
    exec(u"CREATE TRIGGER falha BEFORE UPDATE ON VENDAS BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"_s);
    QVERIFY_THROWS_EXCEPTION(AppError, m_venda->adicionarItem({guid, -1, u"GP-1"_s, u"1"_s, u"A"_s, 2, 10}));
    // Neither the item nor a total: the order still agrees with its items.
    QCOMPARE(linhas(u"select * from VENDAS_ITENS"_s).size(), 0);
    QCOMPARE(linhas(u"select TOTAL_VENDA from VENDAS"_s).first().value(u"TOTAL_VENDA"_s).toDouble(), 0.0);
    exec(u"DROP TRIGGER falha"_s);
    // The retry succeeds once the trigger is gone, so the failed call left nothing that blocks
    // later writes.
    m_venda->adicionarItem({guid, -1, u"GP-1"_s, u"1"_s, u"A"_s, 2, 10});
    QCOMPARE(linhas(u"select * from VENDAS_ITENS"_s).size(), 1);
}

void TstDmVenda::itemDePedidoReabertoLevaIdEGuid()
{
    produto(1, u"A"_s, u"A"_s, 10, 9);
    // A pending order -7 that already holds a total of 5 but no items.
    exec(u"INSERT INTO VENDAS (ID, GUID, SINCRONIZAR_REGISTRO, TOTAL_VENDA, TOTAL_PRODUTOS) VALUES (-7, 'PEDIDO-7', -2, 5, 5)"_s);
    // A sent order with id 90, so two orders exist when the item is added.
    exec(u"INSERT INTO VENDAS (ID, GUID, SINCRONIZAR_REGISTRO) VALUES (90, 'OUTRO', 2)"_s);
    const auto r = m_venda->abrirOuCriarPedido({u"PEDIDO-7"_s, kGuidCliente, u"X"_s, {}, {}});
    QVERIFY(!r.criado);
    QCOMPARE(r.id, -7);
    m_venda->adicionarItem({u"PEDIDO-7"_s, r.id, u"GP-1"_s, u"1"_s, u"A"_s, 1, 10});
    const auto i = linhas(u"select * from VENDAS_ITENS"_s).first();
    QCOMPARE(i.value(u"ID_VENDA"_s).toInt(), -7);
    QCOMPARE(i.value(u"GUID_VENDA"_s).toString(), u"PEDIDO-7"_s);
    QCOMPARE(i.value(u"GUID_PRODUTO"_s).toString(), u"GP-1"_s);
    QCOMPARE(i.value(u"ID_PRODUTO"_s).toInt(), 1);
    // The unit of measure is copied from the product (9 here), not from the default 3.
    QCOMPARE(i.value(u"ID_UND_MEDIDA"_s).toInt(), 9);
    QCOMPARE(i.value(u"PRODUTO_DESCRICAO"_s).toString(), u"A"_s);
    // Every order on the device counts: two orders, so 3.
    QCOMPARE(i.value(u"ID"_s).toInt(), 3);
    QCOMPARE(i.value(u"SINCRONIZAR_REGISTRO"_s).toInt(), -2);
    QCOMPARE(i.value(u"EMITENTE_CNPJ"_s).toString(), u"11.222.333/0001-81"_s);
    // 36 characters is the hyphenated GUID form without braces.
    QCOMPARE(i.value(u"GUID"_s).toString().size(), 36);
    // An item added without a discount leaves DESCONTO_VALOR NULL, not 0.
    QVERIFY(i.value(u"DESCONTO_VALOR"_s).isNull());
    // 5 + 10 = 15. The new line is added to the order's stored total, which is not recomputed from
    // its items: recomputing would give 10.
    QCOMPARE(linhas(u"select TOTAL_VENDA from VENDAS where GUID='PEDIDO-7'"_s).first().value(u"TOTAL_VENDA"_s).toDouble(),
             15.0);
}

void TstDmVenda::finalizarGravaTotaisEObservacoes()
{
    const QString guid = novoPedido();
    // 0.1 + 0.2 is not exactly 0.3 as a double. The text cast below shows the total is stored as
    // 0.3.
    m_venda->finalizarPedido(guid, 0.1 + 0.2, u"Observação final"_s);
    const auto v = linhas(u"select cast(TOTAL_VENDA as text) T, TOTAL_PRODUTOS, ADICIONAIS, SINCRONIZAR_REGISTRO from VENDAS"_s)
                       .first();
    QCOMPARE(v.value(u"T"_s).toString(), u"0.3"_s);
    QCOMPARE(v.value(u"TOTAL_PRODUTOS"_s).toDouble(), 0.3);
    QCOMPARE(v.value(u"ADICIONAIS"_s).toString(), u"Observação final"_s);
    // Finishing keeps the order pending (-2) and replaces the observation "obs" written by
    // novoPedido.
    QCOMPARE(v.value(u"SINCRONIZAR_REGISTRO"_s).toInt(), -2);
}

void TstDmVenda::lerPedidoParaEdicao()
{
    tabela(3, u"Atacado"_s, kDesconto, 5);
    exec(u"INSERT INTO VENDAS (ID, GUID, GUID_CLIENTE, CLIENTE_NOME, ID_TABELA_PRECO, TOTAL_VENDA, ADICIONAIS, "
         "SINCRONIZAR_REGISTRO) VALUES (-1, 'P1', 'C1', 'Mercado', 3, 99.99, 'obs', -2), "
         "(-2, 'P2', 'C2', 'Loja', NULL, 10, NULL, -2)"_s);
    const auto a = m_venda->lerPedido(u"P1"_s);
    QVERIFY(a.existe);
    QCOMPARE(a.guidCliente, u"C1"_s);
    QCOMPARE(a.nomeCliente, u"Mercado"_s);
    QCOMPARE(a.idTabela, 3);
    // The table name is looked up from PRODUTOS_TABELA_PRECO by the order's table id 3.
    QCOMPARE(a.nomeTabela, u"Atacado"_s);
    QCOMPARE(a.total, 99.99);
    QCOMPARE(a.adicionais, u"obs"_s);
    const auto b = m_venda->lerPedido(u"P2"_s);
    // A NULL table reads back as id 0 with an empty name.
    QCOMPARE(b.idTabela, 0);
    QCOMPARE(b.nomeTabela, QString());
    // An unknown GUID gives existe false.
    QVERIFY(!m_venda->lerPedido(u"nenhum"_s).existe);
}

// ---------------------------------------------------------------- list and items

void TstDmVenda::excluirPedidoComItens()
{
    produto(1, u"A"_s, u"A"_s, 10);
    const QString a = novoPedido();
    const QString b = novoPedido();
    m_venda->adicionarItem({a, -1, u"GP-1"_s, u"1"_s, u"A"_s, 1, 10});
    m_venda->adicionarItem({a, -1, u"GP-1"_s, u"1"_s, u"A"_s, 2, 10});
    // -2 is order b's provisional id, the second pending order opened.
    m_venda->adicionarItem({b, -2, u"GP-1"_s, u"1"_s, u"A"_s, 1, 10});
    // Order a has two items and b one. Only a's order row and both of its items go.
    m_venda->excluirPedido(a);
    QCOMPARE(linhas(u"select GUID from VENDAS"_s).size(), 1);
    QCOMPARE(linhas(u"select * from VENDAS_ITENS"_s).size(), 1);
    QCOMPARE(linhas(u"select GUID_VENDA from VENDAS_ITENS"_s).first().value(u"GUID_VENDA"_s).toString(), b);
}

void TstDmVenda::excluirPedidoAtomico()
{
    produto(1, u"A"_s, u"A"_s, 10);
    const QString a = novoPedido();
    m_venda->adicionarItem({a, -1, u"GP-1"_s, u"1"_s, u"A"_s, 1, 10});
    // The order's delete fails after its items were deleted.
    exec(u"CREATE TRIGGER falha BEFORE DELETE ON VENDAS BEGIN SELECT RAISE(ABORT, 'falha simulada'); END"_s);
    QVERIFY_THROWS_EXCEPTION(AppError, m_venda->excluirPedido(a));
    QCOMPARE(linhas(u"select * from VENDAS"_s).size(), 1);
    QCOMPARE(linhas(u"select * from VENDAS_ITENS"_s).size(), 1);
}

void TstDmVenda::subtotalEmPontoFixo_data()
{
    QTest::addColumn<double>("q");
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("d");
    QTest::addColumn<double>("esperado");
    QTest::newRow("2 x 10 - 1") << 2.0 << 10.0 << 1.0 << 19.0;
    QTest::newRow("3 x 10 - 2,5") << 3.0 << 10.0 << 2.5 << 27.5;
    // 0.1 × 3 in doubles is not exactly 0.3; the expected value is 0.3.
    QTest::newRow("0,1 x 3 sem residuo") << 0.1 << 3.0 << 0.0 << 0.3;
    // 1 × 10 − 11 = −1. subtotal returns negative results as they are; gravarItem is where they
    // are refused.
    QTest::newRow("desconto maior") << 1.0 << 10.0 << 11.0 << -1.0;
}

void TstDmVenda::subtotalEmPontoFixo()
{
    QFETCH(double, q);
    QFETCH(double, v);
    QFETCH(double, d);
    QFETCH(double, esperado);
    QCOMPARE(TdmVenda::subtotal(q, v, d), esperado);
}

void TstDmVenda::itensSemProdutoListadosEContados()
{
    produto(1, u"A"_s, u"Arroz"_s, 10);
    const QString a = novoPedido();
    m_venda->adicionarItem({a, -1, u"GP-1"_s, u"1"_s, u"Arroz"_s, 2, 10});
    // Product GUID "GP-SAIU" and id 99 match no PRODUTOS row. The item is still listed, in
    // insertion order, with the description stored on it.
    m_venda->adicionarItem({a, -1, u"GP-SAIU"_s, u"99"_s, u"Feijão antigo"_s, 1, 7.5});
    const auto itens = m_venda->itensDoPedido(a);
    QCOMPARE(itens.size(), 2);
    QCOMPARE(itens[1].descricao, u"Feijão antigo"_s);
    QVERIFY(itens[1].semProduto);
    QVERIFY(!itens[0].semProduto);
    // 2 × 10 + 1 × 7.5 = 27.5. The item with no product still counts toward the total.
    QCOMPARE(m_venda->gravarTotalPedido(a), 27.5);
    QCOMPARE(linhas(u"select TOTAL_VENDA from VENDAS"_s).first().value(u"TOTAL_VENDA"_s).toDouble(), 27.5);
    // Editable and deletable like any other.
    m_venda->gravarItem(itens[1].guid, 2, 7.5, 0);
    // Editing it to quantity 2 gives 20 + 15 = 35, and deleting it gives 20.
    QCOMPARE(m_venda->gravarTotalPedido(a), 35.0);
    m_venda->excluirItem(itens[1].guid);
    QCOMPARE(m_venda->gravarTotalPedido(a), 20.0);
}

void TstDmVenda::gravarItemRecusaSubtotalNegativo()
{
    produto(1, u"A"_s, u"A"_s, 10);
    const QString a = novoPedido();
    m_venda->adicionarItem({a, -1, u"GP-1"_s, u"1"_s, u"A"_s, 1, 10});
    const QString item = m_venda->itensDoPedido(a).first().guid;
    // 1 × 10 − 10.01 = −0.01, a negative line, so AppError is thrown. The next call refuses
    // quantity −1 the same way.
    QVERIFY_THROWS_EXCEPTION(AppError, m_venda->gravarItem(item, 1, 10, 10.01));
    QVERIFY_THROWS_EXCEPTION(AppError, m_venda->gravarItem(item, -1, 10, 0));
    // Both refusals leave the stored item untouched: quantity 1 and a NULL discount.
    const auto i = linhas(u"select * from VENDAS_ITENS"_s).first();
    QCOMPARE(i.value(u"QUANTIDADE"_s).toDouble(), 1.0);
    QVERIFY(i.value(u"DESCONTO_VALOR"_s).isNull());
    // 3 × 10 − 2.5 = 27.5. The discount is stored, and the item stays pending (−2).
    m_venda->gravarItem(item, 3, 10, 2.5);
    const auto j = linhas(u"select * from VENDAS_ITENS"_s).first();
    QCOMPARE(j.value(u"VALOR_TOTAL"_s).toDouble(), 27.5);
    QCOMPARE(j.value(u"DESCONTO_VALOR"_s).toDouble(), 2.5);
    QCOMPARE(j.value(u"SINCRONIZAR_REGISTRO"_s).toInt(), -2);
}

int main(int argc, char **argv)
{
    // A QCoreApplication must exist before qExec. No GUI application is needed because nothing
    // here opens a screen.
    QCoreApplication app(argc, argv);
    TstDmVenda t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_dmvenda.moc"
