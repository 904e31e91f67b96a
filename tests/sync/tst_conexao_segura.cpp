// TLS to the central server: a server whose certificate is signed by the
// configured authority for the expected name connects encrypted, on the main
// thread and on workers; an authority not trusted, a certificate of another
// name, a server (or someone in between) offering no TLS, and TLS taken away
// after the check are each refused with their own message, before any
// statement runs. A credential store that could not be read refuses the
// connection without ever attempting it.

#include "AppError.h"
#include "ConexaoSegura.h"
#include "ProxyMysql.h"
#include "SincTeste.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

// The session's cipher as the server sees it.
QString cifraNoServidor(SqlConnection &c)
{
    QSqlQuery q(c.database());
    if (!q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'")) || !q.next())
        return QStringLiteral("<erro: %1>").arg(q.lastError().text());
    return q.value(1).toString();
}

// Runs `f` on a worker thread of its own and returns what it returned, or
// the message of the error it raised.
QString emOutraThread(const std::function<QString()> &f)
{
    QString resultado;
    std::unique_ptr<QThread> t(QThread::create([&] {
        try {
            resultado = f();
        } catch (const AppError &e) {
            resultado = QStringLiteral("ERRO: ") + e.message();
        }
    }));
    t->start();
    t->wait();
    return resultado;
}

} // namespace

class TstConexaoSegura : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void exigeTls_data();
    void exigeTls();
    void certificadoConfiavel();
    void recusas_data();
    void recusas();
    void cofreIlegivel();

private:
    QTemporaryDir m_dir;
    QString m_outraCa;
};

void TstConexaoSegura::initTestCase()
{
    // An authority of its own, unrelated to the one that signed the server.
    QVERIFY(m_dir.isValid());
    m_outraCa = m_dir.filePath(QStringLiteral("outra-ca.pem"));
    QProcess p;
    p.start(QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
             QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
             QStringLiteral("/CN=Outra autoridade"), QStringLiteral("-keyout"),
             m_dir.filePath(QStringLiteral("outra-ca.key")), QStringLiteral("-out"), m_outraCa});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
}

void TstConexaoSegura::exigeTls_data()
{
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<bool>("usarTls");
    QTest::addColumn<bool>("exige");

    QTest::newRow("nome na internet") << QStringLiteral("central.empresa.com.br") << false << true;
    QTest::newRow("endereco IPv4") << QStringLiteral("203.0.113.7") << false << true;
    QTest::newRow("endereco IPv6") << QStringLiteral("2001:db8::7") << false << true;
    QTest::newRow("rede local") << QStringLiteral("192.168.0.10") << false << true;
    QTest::newRow("loopback IPv4") << QStringLiteral("127.0.0.1") << false << false;
    QTest::newRow("loopback IPv6") << QStringLiteral("::1") << false << false;
    QTest::newRow("localhost") << QStringLiteral("localhost") << false << false;
    QTest::newRow("loopback com UsarTLS") << QStringLiteral("127.0.0.1") << true << true;
}

void TstConexaoSegura::exigeTls()
{
    QFETCH(QString, servidor);
    QFETCH(bool, usarTls);
    QFETCH(bool, exige);
    ConfigCentral c;
    c.ServidorRemoto = servidor;
    c.UsarTLS = usarTls;
    c.ArquivoCA = QStringLiteral("/caminho/ca.pem");
    QCOMPARE(c.exigeTLS(), exige);
    QCOMPARE(ConexaoSegura::opcoesDriver(c), exige ? QStringLiteral("SSL_CA=/caminho/ca.pem") : QString());
    QCOMPARE(c.nomeEsperadoTLS(), servidor);
    c.NomeServidorTLS = QStringLiteral("central.empresa.com.br");
    QCOMPARE(c.nomeEsperadoTLS(), QStringLiteral("central.empresa.com.br"));
}

void TstConexaoSegura::certificadoConfiavel()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    SqlConnection &c = amb.sinc().connRemoto;

    c.open();
    const QString cifra = ConexaoSegura::verificarCifra(c.database());
    QVERIFY(!cifra.isEmpty());
    QCOMPARE(cifraNoServidor(c), cifra);
    QVERIFY(!amb.sinc().validarSenha(QStringLiteral("ninguem@x.com"), QStringLiteral("x")));

    // A worker thread's connection is a physical connection of its own,
    // made the same way.
    const QString naThread = emOutraThread([&c] {
        const QString cifra = ConexaoSegura::verificarCifra(c.database());
        return cifra == cifraNoServidor(c) ? cifra : QStringLiteral("diferente");
    });
    QVERIFY2(!naThread.isEmpty() && !naThread.startsWith(QLatin1String("ERRO")) && naThread != "diferente",
             qPrintable(naThread));
}

void TstConexaoSegura::recusas_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensagem");

    QTest::newRow("autoridade nao confiavel")
        << QStringLiteral("outra-ca") << QStringLiteral("não foi emitido por uma autoridade confiável");
    QTest::newRow("autoridades do sistema")
        << QStringLiteral("sem-ca") << QStringLiteral("não foi emitido por uma autoridade confiável");
    QTest::newRow("nome errado")
        << QStringLiteral("nome-errado") << QStringLiteral("não é do nome esperado \"wrong.example\"");
    QTest::newRow("servidor sem TLS")
        << QStringLiteral("sem-tls") << QStringLiteral("não oferece conexão cifrada (TLS)");
    QTest::newRow("TLS retirado depois da verificacao")
        << QStringLiteral("tls-retirado") << QStringLiteral("não está cifrada (TLS)");
    QTest::newRow("arquivo da autoridade inexistente")
        << QStringLiteral("ca-inexistente") << QStringLiteral("não existe");
}

void TstConexaoSegura::recusas()
{
    QFETCH(QString, caso);
    QFETCH(QString, mensagem);
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    ConfigCentral c = amb.config();
    std::unique_ptr<ProxyMysql> proxy;
    if (caso == QLatin1String("outra-ca"))
        c.ArquivoCA = m_outraCa;
    else if (caso == QLatin1String("sem-ca"))
        c.ArquivoCA.clear();
    else if (caso == QLatin1String("nome-errado"))
        c.NomeServidorTLS = QStringLiteral("wrong.example");
    else if (caso == QLatin1String("ca-inexistente"))
        c.ArquivoCA = m_dir.filePath(QStringLiteral("nao-ha.pem"));
    else if (caso == QLatin1String("sem-tls") || caso == QLatin1String("tls-retirado"))
        // Someone in between hides the server's TLS: from every connection,
        // or only from the driver's own, after the check passed.
        proxy = std::make_unique<ProxyMysql>(quint16(c.PortaRemota), caso == QLatin1String("sem-tls")
                                                                         ? ProxyMysql::RetirarTls::Sempre
                                                                         : ProxyMysql::RetirarTls::SoDoDriver);
    if (proxy) {
        QVERIFY(proxy->ok());
        c.PortaRemota = proxy->porta();
    }
    amb.sinc().aplicarConfiguracao(c);
    SqlConnection &conn = amb.sinc().connRemoto;

    // Refused on the main thread, by the first query as by an explicit open...
    try {
        amb.sinc().validarSenha(QStringLiteral("ana@x.com"), QStringLiteral("x"));
        QFAIL("no error raised");
    } catch (const AppError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Conexão com o servidor central recusada: ")),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains(mensagem), qPrintable(e.message()));
        QVERIFY2(!e.message().contains(c.SenhaRemota), "the central password must not show in messages");
    }
    QVERIFY(!conn.connected());
    QVERIFY_THROWS_EXCEPTION(AppError, conn.open());
    QVERIFY(!conn.connected());

    // ...and on a worker thread.
    const QString naThread = emOutraThread([&conn] {
        conn.open();
        return QStringLiteral("conectou");
    });
    QVERIFY2(naThread.startsWith(QLatin1String("ERRO")) && naThread.contains(mensagem), qPrintable(naThread));

    // The same settings without the fault connect: the refusal was the
    // check's, not a broken environment.
    amb.sinc().aplicarConfiguracao(amb.config());
    conn.open();
    QVERIFY(!ConexaoSegura::verificarCifra(conn.database()).isEmpty());
}

void TstConexaoSegura::cofreIlegivel()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    ProxyMysql proxy(quint16(amb.config().PortaRemota), ProxyMysql::RetirarTls::Nunca);
    QVERIFY(proxy.ok());

    // Settings read with a credential store that fails.
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("mirto.ini"));
    {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[central]\nServidorRemoto=127.0.0.1\nPortaRemota=%1\nBancoRemoto=%2\n"
                               "UsuarioRemoto=%3\nUsarTLS=sim\nArquivoCA=%4\n")
                    .arg(proxy.porta())
                    .arg(amb.config().BancoRemoto, amb.config().UsuarioRemoto, amb.config().ArquivoCA)
                    .toUtf8());
    }
    qputenv("MIRTO_CONFIG", ini.toUtf8());
    qunsetenv("MIRTO_SENHA_REMOTA");
    ConfigCentral c = Configuracao::carregar([](QString *, QString *erro) {
        *erro = QStringLiteral("o serviço de segredos não respondeu");
        return false;
    });
    qunsetenv("MIRTO_CONFIG");
    c.EnderecoTesteInternet = amb.config().EnderecoTesteInternet;
    c.PortaTesteInternet = amb.config().PortaTesteInternet;
    amb.sinc().aplicarConfiguracao(c);

    const QString esperado = QStringLiteral("não foi possível ler a senha do servidor central do cofre do sistema: "
                                            "o serviço de segredos não respondeu");
    try {
        amb.sinc().validarSenha(QStringLiteral("ana@x.com"), QStringLiteral("x"));
        QFAIL("no error raised");
    } catch (const AppError &e) {
        QCOMPARE(e.message(), esperado);
    }
    const QString naThread = emOutraThread([&amb] {
        amb.sinc().iniciarExecucao();
        return QStringLiteral("conectou");
    });
    QCOMPARE(naThread, QStringLiteral("ERRO: ") + esperado);
    // No connection, with an empty password or any other, was attempted.
    QCOMPARE(proxy.conexoes(), 0);
    QVERIFY(!amb.sinc().connRemoto.connected());
}

QTEST_GUILESS_MAIN(TstConexaoSegura)
#include "tst_conexao_segura.moc"
