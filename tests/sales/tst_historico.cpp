// A customer's past on the device, without screens: the last unit price of
// each product sold to the customer, the customer's orders newest first with
// their items, and what a printed order is made of. Every test starts from a
// fresh copy of the prepared device database.

#include "DmHistorico.h"
#include "DmPrincipal.h"
#include "PedidosTeste.h"
#include "Registry.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSqlQuery>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using PedidosTeste::Item;

namespace {
// Checks TdmHistorico against a handful of orders that init writes through the pedido helper.
// ultimosPrecos gives the newest unit price per requested product for one customer. historico
// lists a customer's orders with totals and items. textoUltimoPreco formats a price for display,
// and pedidoCompleto joins an order with customer, contact and seller rows. Each test gets its own
// LocalDbFixture, TdmPrincipal and TdmHistorico, built in init and torn down in cleanup, so rows
// added by one test never reach another. The constants are the customer and product GUIDs the
// orders use, and kSemPedidos has no order.
const QString kAna = u"{AAAAAAAA-0000-0000-0000-000000000001}"_s;
const QString kBeto = u"{BBBBBBBB-0000-0000-0000-000000000002}"_s;
const QString kSemPedidos = u"{CCCCCCCC-0000-0000-0000-000000000003}"_s;
const QString kArroz = u"{P-ARROZ}"_s;
const QString kFeijao = u"{P-FEIJAO}"_s;
const QString kCafe = u"{P-CAFE}"_s;
const QString kAcucar = u"{P-ACUCAR}"_s;
} // namespace

class TstHistorico : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ultimoPreco_data();
    void ultimoPreco();
    void ultimoPrecoNumaSoConsulta();
    void textoUltimoPreco_data();
    void textoUltimoPreco();
    void historicoDoCliente();
    void historicoVazio();
    void pedidoCompletoParaImpressao();

private:
    // Writes one order through PedidosTeste::pedido. The order's customer name is chosen from the
    // GUID: kAna gets the first name and any other GUID gets the second.
    // pedidoCompletoParaImpressao expects this stored name back as nomeCliente, separate from the
    // razão in PESSOAS.
    void pedido(const QString &guid, const QString &cliente, const QString &emissao, int estado,
                const QVector<Item> &itens, const QString &obs = {})
    {
        PedidosTeste::pedido(m_dm, guid, cliente, cliente == kAna ? u"Ana Mercearia"_s : u"Beto Bar"_s, emissao, estado,
                             itens, obs);
    }

    std::unique_ptr<LocalDbFixture> m_db;
    TdmPrincipal *m_dm = nullptr;
    // Built from m_dm in init and deleted before it in cleanup.
    TdmHistorico *m_hist = nullptr;
};

void TstHistorico::init()
{
    // Set before any data module exists, so everything formatted during setup uses Brazilian
    // conventions.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    m_db = std::make_unique<LocalDbFixture>();
    QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
    m_dm = new TdmPrincipal;
    // Registered under dmPrincipal before DataModuleCreate runs, so Registry can find it from the
    // start.
    Registry::add(u"dmPrincipal"_s, m_dm);
    m_dm->DataModuleCreate();
    m_hist = new TdmHistorico(m_dm);

    // Ana: arroz at 10,00 (sent, Nov), then 9,90 (pending, Dec); feijão with
    // a discount; café only in an order of quantity 0; two orders on the
    // same second (the one written last wins). Beto: arroz at 5,00, newest.
    pedido(u"V-ANA-1"_s, kAna, u"2026-11-20 09:00:00"_s, 2,
           {{kArroz, u"Arroz 5 kg"_s, 2, 10.0}, {kFeijao, u"Feijão 1 kg"_s, 4, 6.0, 2.0}});
    // State -2 reads back with enviado false, while state 2 reads back as sent. This order also
    // carries the remark checked in historicoDoCliente.
    pedido(u"V-ANA-2"_s, kAna, u"2026-12-03 15:30:00"_s, -2, {{kArroz, u"Arroz 5 kg"_s, 1, 9.9}}, u"Entregar cedo"_s);
    // The only café sale has quantity 0, so café must never get a last price.
    pedido(u"V-ANA-3"_s, kAna, u"2026-12-05 08:00:00"_s, -2, {{kCafe, u"Café 500 g"_s, 0, 20.0}});
    // V-ANA-4 and V-ANA-5 share a timestamp. V-ANA-5 is written second at 3,50, and both
    // ultimosPrecos and historico must rank it first.
    pedido(u"V-ANA-4"_s, kAna, u"2026-10-01 10:00:00"_s, 2, {{kAcucar, u"Açúcar"_s, 1, 3.0}});
    pedido(u"V-ANA-5"_s, kAna, u"2026-10-01 10:00:00"_s, 2, {{kAcucar, u"Açúcar"_s, 1, 3.5}});
    // The total is 3 × 5,00 = 15,00, the same product as the first customer's at a different
    // price, so a price leaking between customers would show.
    pedido(u"V-BETO-1"_s, kBeto, u"2026-12-10 10:00:00"_s, -2, {{kArroz, u"Arroz 5 kg"_s, 3, 5.0}});
}

void TstHistorico::cleanup()
{
    // Emptied before the deletes so no registry entry outlives its object.
    Registry::clear();
    delete m_hist;
    m_hist = nullptr;
    delete m_dm;
    m_dm = nullptr;
    m_db.reset();
    // Restores the default locale because textoUltimoPreco changes it per data row.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

// ---------------------------------------------------------------- last price

void TstHistorico::ultimoPreco_data()
{
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("produto");
    // GUID of an order to leave out of the search; empty leaves nothing out.
    QTest::addColumn<QString>("ignorar");
    QTest::addColumn<QVariant>("valor");     // invalid: nothing shown
    // Compared as a date only; the order's time of day plays no part.
    QTest::addColumn<QString>("data");

    // An invalid QVariant in valor means the product must be missing from the answer.
    const QVariant nada;
    QTest::newRow("o pedido mais novo vence") << kAna << kArroz << QString() << QVariant(9.9) << u"2026-12-03"_s;
    QTest::newRow("preço de outro cliente nunca aparece") << kBeto << kArroz << QString() << QVariant(5.0)
                                                          << u"2026-12-10"_s;
    // The discount is spread over the units: (4 × 6,00 − 2,00) / 4 = 5,50.
    QTest::newRow("desconto do item sai do unitário") << kAna << kFeijao << QString() << QVariant(5.5) << u"2026-11-20"_s;
    QTest::newRow("sem histórico: nada") << kSemPedidos << kArroz << QString() << nada << QString();
    QTest::newRow("produto nunca vendido ao cliente") << kBeto << kFeijao << QString() << nada << QString();
    QTest::newRow("item de quantidade 0 não conta") << kAna << kCafe << QString() << nada << QString();
    // With V-ANA-2 excluded, the 9,90 of 3 Dec drops out and V-ANA-1's 10,00 of 20 Nov is next.
    QTest::newRow("pedido em andamento não conta") << kAna << kArroz << u"V-ANA-2"_s << QVariant(10.0) << u"2026-11-20"_s;
    QTest::newRow("mesma hora: o gravado por último") << kAna << kAcucar << QString() << QVariant(3.5) << u"2026-10-01"_s;
}

void TstHistorico::ultimoPreco()
{
    QFETCH(QString, cliente);
    QFETCH(QString, produto);
    QFETCH(QString, ignorar);
    QFETCH(QVariant, valor);
    QFETCH(QString, data);
    // Asked among other products, as the product search asks.
    const auto precos = m_hist->ultimosPrecos(cliente, {u"{OUTRO}"_s, produto, u"{MAIS-UM}"_s}, ignorar);
    // {OUTRO} has no sales, so it must not appear as a key; a requested product gets an entry only
    // when a price exists.
    QVERIFY(!precos.contains(u"{OUTRO}"_s));
    if (!valor.isValid()) {
        QVERIFY(!precos.contains(produto));
        return;
    }
    QVERIFY(precos.contains(produto));
    // Exact double comparison; the stored value must come back unchanged.
    QCOMPARE(precos.value(produto).valor, valor.toDouble());
    QCOMPARE(precos.value(produto).data.date(), QDate::fromString(data, Qt::ISODate));
}

void TstHistorico::ultimoPrecoNumaSoConsulta()
{
    // The whole list in one answer, through the customer index rather than a
    // scan of every order on the device.
    const auto precos = m_hist->ultimosPrecos(kAna, {kArroz, kFeijao, kCafe, kAcucar});
    // Four products are asked for but three are answered, because café's only sale has quantity 0.
    QCOMPARE(precos.size(), 3);
    QCOMPARE(precos.value(kArroz).valor, 9.9);
    QCOMPARE(precos.value(kFeijao).valor, 5.5);
    QCOMPARE(precos.value(kAcucar).valor, 3.5);

    QSqlQuery plano(m_dm->connLocal.database());
    // The named placeholders are replaced by literals because exec on a plain string binds
    // nothing, and EXPLAIN QUERY PLAN needs a complete statement.
    QString sql = m_hist->qryUltimosPrecos.sql();
    sql.replace(u":cliente"_s, u"'x'"_s).replace(u":ignorar"_s, u"''"_s).replace(u":produtos"_s, u"'|x|'"_s);
    QVERIFY(plano.exec(u"EXPLAIN QUERY PLAN "_s + sql));
    QStringList passos;
    // In SQLite's EXPLAIN QUERY PLAN output, column 3 is the detail text that names the index each
    // step uses.
    while (plano.next())
        passos << plano.value(3).toString();
    const QString texto = passos.join(u" / "_s);
    // Both indexes must be named: the one on the customer's orders and the one joining items to
    // their order.
    QVERIFY2(texto.contains(u"IDX_VENDAS_GUID_CLIENTE_DATA"_s), qPrintable(texto));
    QVERIFY2(texto.contains(u"IDX_VENDAS_ITENS_GUID_VENDA"_s), qPrintable(texto));
}

void TstHistorico::textoUltimoPreco_data()
{
    QTest::addColumn<QString>("localidade");
    QTest::newRow("pt_BR") << u"pt_BR"_s;
    // Under en_US the text must still use reais, a comma decimal and dd/MM/yyyy, so the output
    // does not follow the default locale.
    QTest::newRow("en_US: ainda em reais e dd/mm/aaaa") << u"en_US"_s;
}

void TstHistorico::textoUltimoPreco()
{
    QFETCH(QString, localidade);
    QLocale::setDefault(QLocale(localidade));
    TdmHistorico::UltimoPreco u;
    u.valor = 1234.5;
    u.data = QDateTime(QDate(2026, 12, 3), QTime(15, 30));
    // 1234.5 becomes "1.234,50" with a dot for thousands, a comma for decimals and two places. The
    // 15:30 time is dropped.
    QCOMPARE(TdmHistorico::textoUltimoPreco(u), u"Último: R$ 1.234,50 em 03/12/2026"_s);
    u.valor = 9.9;
    // 9.9 is padded to two decimals, giving "9,90".
    QCOMPARE(TdmHistorico::textoUltimoPreco(u), u"Último: R$ 9,90 em 03/12/2026"_s);
}

// ---------------------------------------------------------------- history

void TstHistorico::historicoDoCliente()
{
    // Newest first, and V-ANA-3 is listed even though its only item has quantity 0. The quantity
    // rule limits last prices, not history.
    const auto pedidos = m_hist->historico(kAna);
    QStringList guids;
    for (const auto &p : pedidos)
        guids << p.guid;
    // Only Ana's, newest first; same second: the one written last first.
    QCOMPARE(guids, (QStringList{u"V-ANA-3"_s, u"V-ANA-2"_s, u"V-ANA-1"_s, u"V-ANA-5"_s, u"V-ANA-4"_s}));

    // Index 1 is V-ANA-2 in the order checked just above.
    const auto &dez = pedidos[1];
    QCOMPARE(dez.data, QDateTime(QDate(2026, 12, 3), QTime(15, 30)));
    QCOMPARE(dez.total, 9.9);
    QVERIFY(!dez.enviado);
    QCOMPARE(dez.adicionais, u"Entregar cedo"_s);
    QCOMPARE(dez.itens.size(), 1);

    const auto &nov = pedidos[2];
    QVERIFY(nov.enviado);
    QCOMPARE(nov.total, 42.0);   // 2 x 10 + 4 x 6 - 2
    QCOMPARE(nov.itens.size(), 2);
    QCOMPARE(nov.itens[0].descricao, u"Arroz 5 kg"_s);
    QCOMPARE(nov.itens[0].total, 20.0);
    QCOMPARE(nov.itens[1].descricao, u"Feijão 1 kg"_s);
    QCOMPARE(nov.itens[1].quantidade, 4.0);
    QCOMPARE(nov.itens[1].desconto, 2.0);
    // The item total already has the discount taken off: 4 × 6,00 − 2,00 = 22,00.
    QCOMPARE(nov.itens[1].total, 22.0);

    const auto beto = m_hist->historico(kBeto);
    QCOMPARE(beto.size(), 1);
    QCOMPARE(beto[0].guid, u"V-BETO-1"_s);
    QCOMPARE(beto[0].total, 15.0);
}

void TstHistorico::historicoVazio()
{
    QVERIFY(m_hist->historico(kSemPedidos).isEmpty());
    // An empty customer GUID yields empty results rather than every order on the device.
    QVERIFY(m_hist->historico(QString()).isEmpty());
    QVERIFY(m_hist->ultimosPrecos(QString(), {kArroz}).isEmpty());
}

void TstHistorico::pedidoCompletoParaImpressao()
{
    // PESSOAS, phone, e-mail and CONFIGURACAO rows are added only in this test, so the other tests
    // run without them.
    PedidosTeste::exec(m_dm,
                       u"INSERT INTO PESSOAS (ID, GUID, RAZAO, FANTASIA, CNPJ, IE, LOGRADOURO, NUMERO, BAIRRO, CEP, ID_IBGE) "
                       "VALUES (1, ?, 'Ana Mercearia Ltda', 'Mercearia da Ana', '11.222.333/0001-81', '123', "
                       "'Rua das Flores', '45', 'Centro', '88010-000', 4205407)"_s,
                       {kAna});
    PedidosTeste::exec(m_dm, u"INSERT INTO PESSOAS_FONE (GUID, GUID_PESSOA, FONE) VALUES ('F1', ?, '(48) 99999-0000')"_s,
                       {kAna});
    PedidosTeste::exec(m_dm, u"INSERT INTO PESSOAS_EMAIL (GUID, GUID_PESSOA, EMAIL) VALUES ('E1', ?, 'ana@x.com')"_s,
                       {kAna});
    PedidosTeste::exec(m_dm, u"INSERT INTO CONFIGURACAO (EMAIL, NOME_VENDEDOR, EMITENTE_CNPJ, REVENDA_FOTO) "
                             "VALUES ('v@x.com', 'Vera Vendedora', '99.888.777/0001-66', X'89504E47')"_s);
    const auto d = m_hist->pedidoCompleto(u"V-ANA-1"_s);
    QVERIFY(d.existe);
    // nomeCliente is the name stored on the order, while cliente.razao is the PESSOAS razão, so
    // the two differ.
    QCOMPARE(d.nomeCliente, u"Ana Mercearia"_s);
    QCOMPARE(d.cliente.razao, u"Ana Mercearia Ltda"_s);
    QCOMPARE(d.cliente.documento, u"11.222.333/0001-81"_s);
    // The row has no city or state columns, so both are expected to be resolved from ID_IBGE.
    QCOMPARE(d.cliente.cidade, u"Florianópolis"_s);
    QCOMPARE(d.cliente.uf, u"SC"_s);
    QCOMPARE(d.cliente.fone, u"(48) 99999-0000"_s);
    QCOMPARE(d.cliente.email, u"ana@x.com"_s);
    QCOMPARE(d.cnpjEmitente, u"99.888.777/0001-66"_s);
    QCOMPARE(d.vendedor, u"Vera Vendedora"_s);
    // The logo blob from CONFIGURACAO must come back byte for byte.
    QCOMPARE(d.logo, QByteArray("\x89PNG"));
    QCOMPARE(d.pedido.itens.size(), 2);
    QCOMPARE(d.pedido.total, 42.0);
    QVERIFY(d.pedido.enviado);

    // An unknown GUID gives existe false instead of failing.
    QVERIFY(!m_hist->pedidoCompleto(u"NAO-EXISTE"_s).existe);
}

int main(int argc, char **argv)
{
    // A core application is enough here, since these tests create no widgets.
    QCoreApplication app(argc, argv);
    TstHistorico t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_historico.moc"
