// The central connection's settings, the connectivity probe and the
// credential check. The probe only ever talks to loopback listeners.

#include "AppError.h"
#include "SincTeste.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTest>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// A loopback listener that never accepts: its accept queue (backlog 0) is
// filled by a few connections made beforehand, so the kernel drops every
// further connection attempt and the client waits for its time-out.
class OuvinteSemAceite {
public:
    // Each step that fails returns early and leaves ok() false; whatever was opened by then is
    // still closed by the destructor, since m_fd starts at -1 and m_clientes holds only sockets
    // that were opened.
    OuvinteSemAceite()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_fd < 0)
            return;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel choose a free port, which getsockname reads back below.
        a.sin_port = 0;
        // A backlog of 0 asks for the smallest accept queue the kernel allows, so the few
        // connections made below can fill it.
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_fd, 0) != 0)
            return;
        socklen_t len = sizeof a;
        if (::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        m_porta = ntohs(a.sin_port);
        // Four clients are opened against the queue; since none is ever accepted, the queue stays
        // full until they are closed.
        for (int i = 0; i < 4; ++i) {
            const int c = ::socket(AF_INET, SOCK_STREAM, 0);
            if (c < 0)
                return;
            ::fcntl(c, F_SETFL, ::fcntl(c, F_GETFL) | O_NONBLOCK);
            const int r = ::connect(c, reinterpret_cast<sockaddr *>(&a), sizeof a);
            // EINPROGRESS is the usual result of a non-blocking connect still under way; any other
            // error gives up with ok() false.
            if (r != 0 && errno != EINPROGRESS) {
                ::close(c);
                return;
            }
            // Kept open for the listener's lifetime; closing one would free a place in the queue
            // and let the probe connect.
            m_clientes.push_back(c);
        }
        // qWait also runs the event loop, so the 200 ms pass without blocking it.
        QTest::qWait(200);   // let the handshakes that can complete do so
        m_ok = true;
    }
    // The clients are closed before the listener, and only descriptors that were actually opened
    // are closed.
    ~OuvinteSemAceite()
    {
        for (int c : m_clientes)
            ::close(c);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool ok() const { return m_ok; }
    quint16 porta() const { return m_porta; }

private:
    int m_fd = -1;
    quint16 m_porta = 0;
    std::vector<int> m_clientes;
    bool m_ok = false;
};

// A loopback port with nothing listening on it.
quint16 portaFechada()
{
    // Binds port 0 for a free loopback port, then closes the server so nothing listens there; it
    // returns 0 if listen fails.
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 p = s.serverPort();
    s.close();
    return p;
}

} // namespace

class TstSincConexao : public QObject {
    Q_OBJECT

private slots:
    void configuracaoAplicada();
    void sonda_data();
    void sonda();
    void sondaSemAceite();
    void sondaComServidorCentralFora();
    void validarSenha_data();
    void validarSenha();
};

// The settings from amb.config() must reach both connRemoto and the sinc's configuration.
void TstSincConexao::configuracaoAplicada()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    QCOMPARE(amb.sinc().connRemoto.driver(), QStringLiteral("QMYSQL"));
    QCOMPARE(amb.sinc().connRemoto.databaseName(), amb.central().settings().database);
    QCOMPARE(amb.sinc().configuracao().EnderecoTesteInternet, QStringLiteral("127.0.0.1"));
    // The connection starts closed and a query opens it on demand.
    QVERIFY(!amb.sinc().connRemoto.connected());
    // An unknown e-mail gives false, but the query still opens the connection on demand.
    QVERIFY(!amb.sinc().validarSenha(QStringLiteral("ninguem@x.com"), QStringLiteral("x")));
    QVERIFY(amb.sinc().connRemoto.connected());
}

// Each row gives the probe address, a port (-1 keeps the environment's PortaTesteInternet) and
// whether TemInternet should answer true.
void TstSincConexao::sonda_data()
{
    QTest::addColumn<QString>("endereco");
    QTest::addColumn<int>("porta");   // -1: the environment's listener
    QTest::addColumn<bool>("esperado");

    QTest::newRow("ouvinte em loopback") << QStringLiteral("127.0.0.1") << -1 << true;
    QTest::newRow("nada escutando") << QStringLiteral("127.0.0.1") << int(portaFechada()) << false;
    QTest::newRow("endereco vazio") << QString() << -1 << false;
    QTest::newRow("endereco em branco") << QStringLiteral("   ") << -1 << false;
    QTest::newRow("porta zero") << QStringLiteral("127.0.0.1") << 0 << false;
    // 70000 is above 65535, the largest TCP port.
    QTest::newRow("porta fora da faixa") << QStringLiteral("127.0.0.1") << 70000 << false;
}

void TstSincConexao::sonda()
{
    QFETCH(QString, endereco);
    QFETCH(int, porta);
    QFETCH(bool, esperado);
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    ConfigCentral c = amb.config();
    c.EnderecoTesteInternet = endereco;
    // Only non-negative ports replace the configured one, so the -1 rows probe the environment's
    // listener.
    if (porta >= 0)
        c.PortaTesteInternet = porta;
    // The edited copy takes effect only through aplicarConfiguracao; changing c alone would not
    // reach the sinc.
    amb.sinc().aplicarConfiguracao(c);
    QCOMPARE(amb.sinc().TemInternet(), esperado);
}

void TstSincConexao::sondaSemAceite()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    OuvinteSemAceite ouvinte;
    QVERIFY(ouvinte.ok());
    ConfigCentral c = amb.config();
    // Only the port changes; the address stays the environment's loopback one.
    c.PortaTesteInternet = ouvinte.porta();
    amb.sinc().aplicarConfiguracao(c);

    QElapsedTimer t;
    t.start();
    // The listener never accepts, so the probe can only fail by waiting out its time-out.
    QVERIFY(!amb.sinc().TemInternet());
    // It gave up on its connect time-out, not at once.
    QVERIFY2(t.elapsed() >= 1500, qPrintable(QString::number(t.elapsed())));
}

void TstSincConexao::sondaComServidorCentralFora()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    ConfigCentral c = amb.config();
    // Only the central server's port points at nothing, while the probe's listener is left as it
    // was.
    c.PortaRemota = portaFechada();
    amb.sinc().aplicarConfiguracao(c);
    // The probe does not depend on the central port being reachable, so it still answers true.
    QVERIFY(amb.sinc().TemInternet());
    // The credential check lets the driver's error through; it is not false.
    try {
        amb.sinc().validarSenha(QStringLiteral("a@b.com"), QStringLiteral("x"));
        // Reached only if validarSenha returned without throwing.
        QFAIL("no error raised");
    } catch (const AppError &e) {
        QVERIFY(!e.message().isEmpty());
        // The error text must not contain the configured central password.
        QVERIFY2(!e.message().contains(c.SenhaRemota), "the central password must not show in messages");
    }
}

// The rows run against the two users seeded in validarSenha: Ana, active, with Segredo1, and Bia,
// inactive, with Segredo2; the password match is expected to be case-sensitive.
void TstSincConexao::validarSenha_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("esperado");

    QTest::newRow("certa") << QStringLiteral("ana@x.com") << QStringLiteral("Segredo1") << true;
    QTest::newRow("errada") << QStringLiteral("ana@x.com") << QStringLiteral("outra") << false;
    QTest::newRow("caixa diferente na senha") << QStringLiteral("ana@x.com") << QStringLiteral("segredo1") << false;
    QTest::newRow("vazia") << QStringLiteral("ana@x.com") << QString() << false;
    // True because the query below has no ATIVO condition, so an inactive user with the right
    // password still passes.
    QTest::newRow("usuario inativo, senha certa") << QStringLiteral("bia@x.com") << QStringLiteral("Segredo2") << true;
    QTest::newRow("e-mail desconhecido") << QStringLiteral("zeca@x.com") << QStringLiteral("Segredo1") << false;
    QTest::newRow("senha de outro usuario") << QStringLiteral("ana@x.com") << QStringLiteral("Segredo2") << false;
    // These rows expect false: with the inputs bound through :email and :senha, quotes and comment
    // marks are compared as plain text.
    QTest::newRow("texto que tenta alterar a consulta")
        << QStringLiteral("ana@x.com") << QStringLiteral("' or '1'='1") << false;
    QTest::newRow("e-mail que tenta alterar a consulta")
        << QStringLiteral("' or 1=1 -- ") << QStringLiteral("x") << false;
}

void TstSincConexao::validarSenha()
{
    QFETCH(QString, email);
    QFETCH(QString, senha);
    QFETCH(bool, esperado);
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    // Both users belong to the same company, so only the e-mail and the password tell them apart.
    const QString cnpj = QStringLiteral("11222333000181");
    amb.inserirCentral(QStringLiteral("USUARIOS"), {{QStringLiteral("USUARIO"), QStringLiteral("Ana")},
                                                    {QStringLiteral("EMAIL"), QStringLiteral("ana@x.com")},
                                                    {QStringLiteral("SENHA"), QStringLiteral("Segredo1")},
                                                    {QStringLiteral("ATIVO"), QStringLiteral("Sim")},
                                                    {QStringLiteral("EMITENTE_CNPJ"), cnpj}});
    amb.inserirCentral(QStringLiteral("USUARIOS"), {{QStringLiteral("USUARIO"), QStringLiteral("Bia")},
                                                    {QStringLiteral("EMAIL"), QStringLiteral("bia@x.com")},
                                                    {QStringLiteral("SENHA"), QStringLiteral("Segredo2")},
                                                    {QStringLiteral("ATIVO"), QStringLiteral("Não")},
                                                    {QStringLiteral("EMITENTE_CNPJ"), cnpj}});
    QCOMPARE(amb.sinc().validarSenha(email, senha), esperado);
    // This pins the exact SQL text, named parameters included; any change to the query fails here.
    QCOMPARE(amb.sinc().qryOnlineExecutaGeral.sql(),
             QStringLiteral("select * from USUARIOS where EMAIL = :email and Senha = :senha"));
    // Nothing was written on either side.
    QCOMPARE(amb.valorCentral(QStringLiteral("SELECT COUNT(*) FROM USUARIOS")).toInt(), 2);
    // The local CONFIGURACAO table stays empty, because the check does not store the user on the
    // device.
    QCOMPARE(amb.valorLocal(QStringLiteral("SELECT COUNT(*) FROM CONFIGURACAO")).toInt(), 0);
}

// QTEST_GUILESS_MAIN gives a QCoreApplication, enough for QTcpServer and the event loop that qWait
// runs.
QTEST_GUILESS_MAIN(TstSincConexao)
#include "tst_sinc_conexao.moc"
