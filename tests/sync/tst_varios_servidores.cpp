// Several central servers, without a server: the ServidorRemoto list and
// what it means for TLS, the probe's address list, which failures a
// transfer step repeats, and how often.

#include "AppError.h"
#include "Configuracao.h"
#include "DmPrincipal.h"
#include "DmSinc.h"
#include "Repeticao.h"
#include "TestSupport.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTest>

// Registers Repeticao::Falha with Qt's metatype system, which QTest::addColumn and QFETCH need for
// a column of that type.
Q_DECLARE_METATYPE(Repeticao::Falha)

namespace {

// Formats each address as "host|port" and joins them with spaces. An empty list gives "", as the
// "nada" row expects.
QString lista(const QVector<EnderecoServidor> &l)
{
    QStringList out;
    for (const EnderecoServidor &e : l)
        out << QStringLiteral("%1|%2").arg(e.host).arg(e.porta);
    return out.join(QLatin1Char(' '));
}

} // namespace

class TstVariosServidores : public QObject {
    Q_OBJECT

private slots:
    void enderecos_data();
    void enderecos();
    void sondaComVarios_data();
    void sondaComVarios();
    void tlsComVarios_data();
    void tlsComVarios();
    void classificar_data();
    void classificar();
    void repeticao_data();
    void repeticao();
};

void TstVariosServidores::enderecos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");   // host|port ...
    // With no port given, the port comes from PortaRemota, set to 3306 in enderecos().
    QTest::newRow("um servidor, porta padrão") << "central.empresa.com.br" << "central.empresa.com.br|3306";
    QTest::newRow("um com porta") << "10.0.0.1:3307" << "10.0.0.1|3307";
    QTest::newRow("três") << "127.0.0.1:4001,127.0.0.1:4002,127.0.0.1:4003"
                          << "127.0.0.1|4001 127.0.0.1|4002 127.0.0.1|4003";
    // Blanks around entries are trimmed and empty entries are dropped.
    QTest::newRow("espaços e vazios") << " a:1 , ,b " << "a|1 b|3306";
    // An unbracketed IPv6 address is taken whole rather than split at its colons.
    QTest::newRow("ipv6 sem porta") << "::1" << "::1|3306";
    // Square brackets separate an IPv6 address from its port and are removed from the host. A
    // bracketed address without a port gets the default.
    QTest::newRow("ipv6 com porta") << "[::1]:4001,[fe80::1]" << "::1|4001 fe80::1|3306";
    // A non-numeric port gives -1 rather than the default.
    QTest::newRow("porta inválida") << "a:xyz" << "a|-1";
    QTest::newRow("nada") << "" << "";
}

void TstVariosServidores::enderecos()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    ConfigCentral c;
    c.ServidorRemoto = texto;
    // The default port that the rows expect.
    c.PortaRemota = 3306;
    QCOMPARE(lista(c.servidores()), esperado);
    // The probe reads its list the same way, with its own default port.
    c.EnderecoTesteInternet = texto;
    // Set to the same default, so the same expected text holds for both lists.
    c.PortaTesteInternet = 3306;
    QCOMPARE(lista(c.enderecosTeste()), esperado);
}

void TstVariosServidores::sondaComVarios_data()
{
    // "aberto" is a listening port, "fechado" one nobody listens on.
    QTest::addColumn<QString>("enderecos");
    QTest::addColumn<bool>("responde");
    QTest::newRow("o primeiro responde") << "127.0.0.1:aberto,127.0.0.1:fechado" << true;
    QTest::newRow("só o último responde") << "127.0.0.1:fechado,127.0.0.1:fechado,127.0.0.1:aberto" << true;
    QTest::newRow("nenhum responde") << "127.0.0.1:fechado,127.0.0.1:fechado" << false;
    // No port, so the probe uses PortaTesteInternet, which sondaComVarios sets to the listening
    // port.
    QTest::newRow("um só, porta padrão") << "127.0.0.1" << true;
}

void TstVariosServidores::sondaComVarios()
{
    QFETCH(QString, enderecos);
    QFETCH(bool, responde);
    LocalDbFixture local;
    QVERIFY2(local.ok(), qPrintable(local.error()));
    // "fechado" listens only to obtain a free local port, then closes so that nothing answers
    // there.
    QTcpServer aberto, fechado;
    QVERIFY(aberto.listen(QHostAddress::LocalHost, 0));
    QVERIFY(fechado.listen(QHostAddress::LocalHost, 0));
    const quint16 portaFechada = fechado.serverPort();
    fechado.close();
    TdmPrincipal dm;
    TdmSinc sinc(&dm);
    ConfigCentral c;
    // replace() works in place, so the fetched text is copied before substituting the two port
    // numbers.
    c.EnderecoTesteInternet = QString(enderecos)
                                  .replace(QStringLiteral("aberto"), QString::number(aberto.serverPort()))
                                  .replace(QStringLiteral("fechado"), QString::number(portaFechada));
    c.PortaTesteInternet = aberto.serverPort();
    // The probe reads its settings only through aplicarConfiguracao.
    sinc.aplicarConfiguracao(c);
    // True as soon as any address in the list accepts a connection, even when only the last one
    // does.
    QCOMPARE(sinc.TemInternet(), responde);
}

void TstVariosServidores::tlsComVarios_data()
{
    QTest::addColumn<QString>("servidores");
    QTest::addColumn<bool>("exige");
    QTest::addColumn<QString>("nomePrimeiro");
    // TLS is not required only when every host is a loopback name or address. nomeEsperadoTLS is
    // the first host.
    QTest::newRow("todos em loopback") << "127.0.0.1:1,localhost:2,[::1]:3" << false << "127.0.0.1";
    // One server elsewhere is enough: every connection is then verified.
    QTest::newRow("um fora") << "127.0.0.1:1,10.0.0.2:3306" << true << "127.0.0.1";
    // A host without a port still counts. Named hosts are not loopback, so TLS is required.
    QTest::newRow("nomes") << "db1.empresa.com.br:3306,db2.empresa.com.br" << true << "db1.empresa.com.br";
}

void TstVariosServidores::tlsComVarios()
{
    QFETCH(QString, servidores);
    QFETCH(bool, exige);
    QFETCH(QString, nomePrimeiro);
    ConfigCentral c;
    c.ServidorRemoto = servidores;
    QCOMPARE(c.exigeTLS(), exige);
    QCOMPARE(c.nomeEsperadoTLS(), nomePrimeiro);
    // Narrowed to one server, the certificate must carry that server's name.
    const QVector<EnderecoServidor> l = c.servidores();
    // paraServidor gives a configuration for that one server, with its host as the expected
    // certificate name and its port as PortaRemota.
    const ConfigCentral segundo = c.paraServidor(l.at(1));
    QCOMPARE(segundo.nomeEsperadoTLS(), l.at(1).host);
    QCOMPARE(segundo.PortaRemota, l.at(1).porta);
    const QStringList loopback{QStringLiteral("127.0.0.1"), QStringLiteral("localhost"), QStringLiteral("::1")};
    // For the single server, TLS is required exactly when its host is not one of the three
    // loopback names.
    QCOMPARE(segundo.exigeTLS(), !loopback.contains(l.at(1).host));
    // A name set by hand wins for every server.
    c.NomeServidorTLS = QStringLiteral("central.empresa.com.br");
    QCOMPARE(c.paraServidor(l.at(1)).nomeEsperadoTLS(), QStringLiteral("central.empresa.com.br"));
}

void TstVariosServidores::classificar_data()
{
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<Repeticao::Falha>("falha");
    using F = Repeticao::Falha;
    // Rows are named after server error numbers, but only the message text is classified. Row 554
    // shows that text before the known phrase does not change the result.
    QTest::newRow("1213") << "Deadlock found when trying to get lock; try restarting transaction" << F::Conflito;
    QTest::newRow("1213 de uma linha") << "VENDAS, registro X: Deadlock found when trying to get lock" << F::Conflito;
    // A lock wait timeout counts as a conflict, like a deadlock.
    QTest::newRow("1205") << "Lock wait timeout exceeded; try restarting transaction" << F::Conflito;
    QTest::newRow("2006") << "MySQL server has gone away" << F::ConexaoPerdida;
    QTest::newRow("2006 mariadb") << "Server has gone away" << F::ConexaoPerdida;
    QTest::newRow("2013") << "Lost connection to server during query" << F::ConexaoPerdida;
    QTest::newRow("2003") << "Can't connect to server on '127.0.0.1' (111)" << F::ConexaoPerdida;
    QTest::newRow("1053") << "Server shutdown in progress" << F::ConexaoPerdida;
    QTest::newRow("1047") << "WSREP has not yet prepared node for application use" << F::ConexaoPerdida;
    // The program's own connection messages count as a lost connection when they contain a refused
    // or unanswered connection.
    QTest::newRow("recusada no TLS")
        << "Não foi possível conectar ao servidor central 127.0.0.1:4001: Connection refused" << F::ConexaoPerdida;
    QTest::newRow("nenhum respondeu")
        << "Nenhum dos servidores respondeu (127.0.0.1:1: Can't connect to server on '127.0.0.1' (111))"
        << F::ConexaoPerdida;
    // Authentication, schema, data and certificate failures are Outra, which repeticao shows are
    // not repeated.
    QTest::newRow("senha errada") << "Access denied for user 'x'@'localhost' (using password: YES)" << F::Outra;
    QTest::newRow("coluna") << "Unknown column 'X' in 'field list'" << F::Outra;
    QTest::newRow("dado longo") << "Data too long for column 'RAZAO' at row 1" << F::Outra;
    QTest::newRow("certificado") << "Conexão com o servidor central recusada: o certificado do servidor não foi emitido "
                                    "por uma autoridade confiável (ArquivoCA)." << F::Outra;
}

void TstVariosServidores::classificar()
{
    QFETCH(QString, mensagem);
    QFETCH(Repeticao::Falha, falha);
    QCOMPARE(Repeticao::classificar(mensagem), falha);
}

void TstVariosServidores::repeticao_data()
{
    QTest::addColumn<QStringList>("falhas");    // the messages of the first runs, in order
    QTest::addColumn<int>("execucoes");         // runs made
    QTest::addColumn<int>("reconexoes");
    QTest::addColumn<QString>("erroFinal");     // empty: the step succeeded
    const QString conflito = QStringLiteral("Deadlock found when trying to get lock");
    const QString perdida = QStringLiteral("Lost connection to server during query");
    const QString recusada = QStringLiteral("Can't connect to server on '127.0.0.1' (111)");
    QTest::newRow("sem falha") << QStringList{} << 1 << 0 << "";
    // A conflict is rerun without reconnecting: two failures plus one success make three runs.
    QTest::newRow("conflito, depois certo") << QStringList{conflito, conflito} << 3 << 0 << "";
    // Each lost connection is followed by a reconnection before the next run: two failures, two
    // reconnections, three runs.
    QTest::newRow("conexão perdida, depois certo") << QStringList{perdida, recusada} << 3 << 2 << "";
    // An Outra failure ends the step after its single run and is rethrown.
    QTest::newRow("falha que não se repete") << QStringList{QStringLiteral("Unknown column 'X'")} << 1 << 0
                                             << "Unknown column 'X'";
    // A conflict is retried, but the Outra that follows ends the step at the second run.
    QTest::newRow("conflito e depois outra") << QStringList{conflito, QStringLiteral("Data too long")} << 2 << 0
                                             << "Data too long";
    // Every try fails: the last error, after five runs in all.
    QTest::newRow("sempre sem servidor") << QStringList{perdida, perdida, perdida, perdida, recusada, perdida} << 5
                                         << 4 << recusada;
    // Six conflicts are queued, but only five runs happen and none reconnects.
    QTest::newRow("sempre em conflito") << QStringList(6, conflito) << 5 << 0 << conflito;
}

void TstVariosServidores::repeticao()
{
    QFETCH(QStringList, falhas);
    QFETCH(int, execucoes);
    QFETCH(int, reconexoes);
    QFETCH(QString, erroFinal);
    int feitas = 0, reconectou = 0;
    QString erro;
    Repeticao::Politica politica;
    // Minimal pauses between runs keep the test fast.
    politica.pausaInicialMs = 1;
    politica.pausaMaximaMs = 2;
    try {
        Repeticao::executar(
            [&] {
                // i is the index of this run. Past the end of falhas the run succeeds.
                const int i = feitas++;
                if (i < falhas.size())
                    throw AppError(falhas.at(i));
            },
            [&] {
                // This reconnection always throws, yet the expected counts show that neither the
                // step's end nor erroFinal comes from it.
                ++reconectou;
                // A failed reconnection belongs to the next run.
                throw AppError(QStringLiteral("Can't connect to server"));
            },
            politica);
    } catch (const AppError &e) {
        // erro stays empty when the step succeeds, matching the empty erroFinal rows.
        erro = e.message();
    }
    QCOMPARE(feitas, execucoes);
    QCOMPARE(reconectou, reconexoes);
    QCOMPARE(erro, erroFinal);
}

QTEST_GUILESS_MAIN(TstVariosServidores)
#include "tst_varios_servidores.moc"
