// A row the central server refuses during an upload stops the transfer with
// a message the user can act on: it names the record as the screens show
// it (the customer by its names, the order by its customer and date), the
// field the server names, and keeps the table, the GUID and the server's
// own text for support. The rows before it are complete on both sides; it
// and the rows after it stay pending on the device.
//
// The central column is narrowed for the test (ALTER TABLE) so that a value
// the device's box lets through is refused, as a central schema narrower
// than the device's would refuse it.

#include "AppError.h"
#include "RecusaCentral.h"
#include "SincTeste.h"

#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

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

class TstRecusaCentral : public QObject {
    Q_OBJECT

private slots:
    void colunaCitada_data();
    void colunaCitada();
    void recusaNomeiaORegistro_data();
    void recusaNomeiaORegistro();
};

void TstRecusaCentral::colunaCitada_data()
{
    QTest::addColumn<QString>("erro");
    QTest::addColumn<QString>("coluna");
    QTest::newRow("longo demais") << "Data too long for column 'FANTASIA' at row 1" << "FANTASIA";
    QTest::newRow("com banco e tabela") << "Incorrect integer value: 'x' for column `mirto`.`PESSOAS`.`ID_IBGE` at row 1"
                                        << "ID_IBGE";
    QTest::newRow("nulo") << "Column 'RAZAO' cannot be null" << "RAZAO";
    QTest::newRow("fora da faixa") << "Out of range value for column 'ID_CLIENTE' at row 1" << "ID_CLIENTE";
    QTest::newRow("sem coluna") << "Lock wait timeout exceeded; try restarting transaction" << "";
}

void TstRecusaCentral::colunaCitada()
{
    QFETCH(QString, erro);
    QFETCH(QString, coluna);
    QCOMPARE(RecusaCentral::colunaCitada(erro), coluna);
}

void TstRecusaCentral::recusaNomeiaORegistro_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QStringList>("nomeia");   // what the message must hold
    QTest::newRow("cliente")
        << "PESSOAS" << "FANTASIA"
        << QStringList{u"o cliente \"Cliente Dois Ltda\""_s, u"fantasia \"Fantasia Dois"_s,
                       u"campo Fantasia (FANTASIA)"_s, u"texto maior do que o servidor central aceita"_s,
                       u"Data too long for column 'FANTASIA'"_s, chave(2)};
    QTest::newRow("pedido")
        << "VENDAS" << "ADICIONAIS"
        << QStringList{u"o pedido do cliente \"Cliente Dois Ltda\" de 02/03/2026 10:30"_s,
                       u"campo Observações (ADICIONAIS)"_s, u"Data too long for column 'ADICIONAIS'"_s, guid(2)};
}

// Three pending rows; the second has a text wider than the narrowed central
// column. The first goes up whole, the second stops the upload with the
// message, the third is not sent.
void TstRecusaCentral::recusaNomeiaORegistro()
{
    QFETCH(QString, tabela);
    QFETCH(QString, coluna);
    QFETCH(QStringList, nomeia);
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(QStringLiteral("ana@x.com"), kCnpj);
    // The server refuses what does not fit instead of cutting it.
    QVERIFY2(amb.valorCentral(QStringLiteral("select @@GLOBAL.sql_mode")).toString().contains(QLatin1String("STRICT")),
             "the test server runs in strict mode");
    amb.execCentral(QStringLiteral("ALTER TABLE %1 MODIFY %2 VARCHAR(20) NULL").arg(tabela, coluna));

    const bool clientes = tabela == u"PESSOAS";
    auto id = [&](int n) { return clientes ? chave(n) : guid(n); };
    for (int n = 1; n <= 3; ++n) {
        Valores v = amb.gerarLocal(tabela, n);
        v[kGuid] = id(n);
        v[kSinc] = -2;
        v[kEmitente] = kCnpj;
        const QString nome = QStringList{u"Um"_s, u"Dois"_s, u"Três"_s}.at(n - 1);
        const QString longo = n == 2 ? QStringLiteral(" com um texto maior que vinte") : QString();
        if (clientes) {
            v[QStringLiteral("RAZAO")] = QStringLiteral("Cliente %1 Ltda").arg(nome);
            v[QStringLiteral("FANTASIA")] = QStringLiteral("Fantasia %1").arg(nome) + longo;
        } else {
            v[QStringLiteral("CLIENTE_NOME")] = QStringLiteral("Cliente %1 Ltda").arg(nome);
            v[QStringLiteral("DATA_EMISSAO")] = QStringLiteral("2026-03-0%1 10:30:00").arg(n);
            v[QStringLiteral("ADICIONAIS")] = QStringLiteral("Obs %1").arg(nome) + longo;
        }
        amb.inserirLocal(tabela, v);
    }

    const QString erro = mensagemDe([&] {
        if (clientes)
            amb.sinc().SincPessoasUp();
        else
            amb.sinc().SincVendasUp();
    });
    QVERIFY2(!erro.isEmpty(), "the upload stops at the refused row");
    qInfo().noquote() << erro;
    for (const QString &parte : std::as_const(nomeia))
        QVERIFY2(erro.contains(parte), qPrintable(u"falta \"%1\" em:\n%2"_s.arg(parte, erro)));
    // The user's words come first, the server's text after them.
    QVERIFY2(erro.indexOf(nomeia.first()) < erro.indexOf(QLatin1String("Data too long")), qPrintable(erro));

    // The first row is complete centrally and done on the device; the
    // refused one and the one after it are pending, and not central.
    const QString onde = QStringLiteral("from %1 where GUID = '%2' and EMITENTE_CNPJ = '%3'");
    QCOMPARE(amb.valorCentral(u"select count(*) "_s + onde.arg(tabela, id(1), kCnpj)).toInt(), 1);
    QCOMPARE(amb.valorCentral(u"select %1 "_s.arg(coluna) + onde.arg(tabela, id(1), kCnpj)).toString(),
             amb.valorLocal(u"select %1 from %2 where GUID = '%3'"_s.arg(coluna, tabela, id(1))).toString());
    for (int n : {2, 3})
        QCOMPARE(amb.valorCentral(u"select count(*) "_s + onde.arg(tabela, id(n), kCnpj)).toInt(), 0);
    QCOMPARE(amb.valorLocal(u"select SINCRONIZAR_REGISTRO from %1 where GUID = '%2'"_s.arg(tabela, id(1))).toInt(), 2);
    for (int n : {2, 3})
        QCOMPARE(amb.valorLocal(u"select SINCRONIZAR_REGISTRO from %1 where GUID = '%2'"_s.arg(tabela, id(n))).toInt(), -2);
}

QTEST_GUILESS_MAIN(TstRecusaCentral)
#include "tst_recusa_central.moc"
