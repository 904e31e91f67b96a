// The central settings as read from the INI file and the credential store:
// the TLS settings, and a store that cannot be read reported as such,
// never as an empty password.

#include "Configuracao.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Each test function writes its own INI into a temporary directory and points MIRTO_CONFIG at it,
// so Configuracao::carregar reads only what the case wrote.
class TstConfiguracao : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void senha_data();
    void senha();
    void tls_data();
    void tls();
    void listaEscritaAMao();

private:
    void escreverIni(const QString &central);
    QTemporaryDir m_dir;
};

// Qt Test runs this before every test function and data row, so each case starts with MIRTO_CONFIG
// on the temporary file and with no password in the environment that would skip the credential
// store.
void TstConfiguracao::init()
{
    QVERIFY(m_dir.isValid());
    qputenv("MIRTO_CONFIG", m_dir.filePath(QStringLiteral("mirto.ini")).toUtf8());
    qunsetenv("MIRTO_SENHA_REMOTA");
}

// Both variables are cleared so that what one case set is not seen by the next case or by anything
// else in the process.
void TstConfiguracao::cleanup()
{
    qunsetenv("MIRTO_CONFIG");
    qunsetenv("MIRTO_SENHA_REMOTA");
}

// The file is truncated, so each call replaces the previous row's settings; callers pass only
// keys, and the [central] section header is added here.
void TstConfiguracao::escreverIni(const QString &central)
{
    QFile f(m_dir.filePath(QStringLiteral("mirto.ini")));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(("[central]\n" + central).toUtf8());
}

void TstConfiguracao::senha_data()
{
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<QString>("ambiente");      // MIRTO_SENHA_REMOTA; empty: unset
    QTest::addColumn<bool>("cofreLe");
    QTest::addColumn<QString>("motivo");        // the store's reason when it fails
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("erro");
    QTest::addColumn<bool>("cofreConsultado");

    const QString prefixo = QStringLiteral("não foi possível ler a senha do servidor central do cofre do sistema: ");
    // With no environment password, the store is consulted, and its value becomes the password
    // with no error.
    QTest::newRow("cofre le") << "10.0.0.5" << "" << true << "" << "segredo" << "" << true;
    QTest::newRow("cofre falha") << "10.0.0.5" << "" << false << "DBus indisponível" << ""
                                 << prefixo + "DBus indisponível" << true;
    // An empty reason from the store is reported as "motivo não informado", so the error text is
    // never just the prefix.
    QTest::newRow("cofre falha sem motivo") << "10.0.0.5" << "" << false << "" << ""
                                            << prefixo + "motivo não informado" << true;
    // The environment password wins: the store is never called, so its failing answer with reason
    // "x" has no effect.
    QTest::newRow("senha no ambiente") << "10.0.0.5" << "do-ambiente" << false << "x" << "do-ambiente" << ""
                                       << false;
    // With no server configured, no password is looked for at all, and neither a password nor an
    // error results.
    QTest::newRow("sem servidor configurado") << "" << "" << false << "x" << "" << "" << false;
}

void TstConfiguracao::senha()
{
    QFETCH(QString, servidor);
    QFETCH(QString, ambiente);
    QFETCH(bool, cofreLe);
    QFETCH(QString, motivo);
    QFETCH(QString, senha);
    QFETCH(QString, erro);
    QFETCH(bool, cofreConsultado);
    escreverIni(QStringLiteral("ServidorRemoto=%1\nBancoRemoto=mirto\nUsuarioRemoto=app\n").arg(servidor));
    // An empty value leaves the variable unset, as init left it.
    if (!ambiente.isEmpty())
        qputenv("MIRTO_SENHA_REMOTA", ambiente.toUtf8());
    bool consultado = false;
    // The fake store records that it was asked, then either fills the password or the reason and
    // returns whether it read.
    const ConfigCentral c = Configuracao::carregar([&](QString *s, QString *e) {
        consultado = true;
        if (cofreLe)
            *s = QStringLiteral("segredo");
        else
            *e = motivo;
        return cofreLe;
    });
    QCOMPARE(consultado, cofreConsultado);
    QCOMPARE(c.SenhaRemota, senha);
    QCOMPARE(c.ErroSenha, erro);
}

void TstConfiguracao::tls_data()
{
    QTest::addColumn<QString>("linhas");
    QTest::addColumn<bool>("exige");
    QTest::addColumn<QString>("ca");
    QTest::addColumn<QString>("nome");

    // By these rows, a server that is not loopback always requires TLS, even with UsarTLS=nao,
    // while loopback requires it only with UsarTLS=sim. The expected TLS name is the server unless
    // NomeServidorTLS is given.
    QTest::newRow("servidor remoto sem nada") << "ServidorRemoto=central.empresa.com.br\n" << true << ""
                                              << "central.empresa.com.br";
    QTest::newRow("UsarTLS=nao nao desliga um remoto")
        << "ServidorRemoto=203.0.113.7\nUsarTLS=nao\n" << true << "" << "203.0.113.7";
    QTest::newRow("remoto com CA e nome")
        << "ServidorRemoto=203.0.113.7\nArquivoCA=/etc/mirto/ca.pem\nNomeServidorTLS=central.empresa.com.br\n"
        << true << "/etc/mirto/ca.pem" << "central.empresa.com.br";
    QTest::newRow("loopback") << "ServidorRemoto=127.0.0.1\n" << false << "" << "127.0.0.1";
    QTest::newRow("loopback com UsarTLS=sim") << "ServidorRemoto=127.0.0.1\nUsarTLS=sim\n" << true << ""
                                              << "127.0.0.1";
}

void TstConfiguracao::tls()
{
    QFETCH(QString, linhas);
    QFETCH(bool, exige);
    QFETCH(QString, ca);
    QFETCH(QString, nome);
    escreverIni(linhas);
    // A password in the environment keeps carregar from consulting the system's store.
    qputenv("MIRTO_SENHA_REMOTA", "x");
    const ConfigCentral c = Configuracao::carregar();
    QCOMPARE(c.exigeTLS(), exige);
    QCOMPARE(c.ArquivoCA, ca);
    QCOMPARE(c.nomeEsperadoTLS(), nome);
}

void TstConfiguracao::listaEscritaAMao()
{
    // A server list typed into the file without quotes, as the README shows
    // it: QSettings alone would read it as a list and give an empty text.
    escreverIni(QStringLiteral("ServidorRemoto=127.0.0.1:3306,127.0.0.1:3307, 127.0.0.1\n"
                               "PortaRemota=3310\nEnderecoTesteInternet=127.0.0.1:80,127.0.0.1:81\n"));
    qputenv("MIRTO_SENHA_REMOTA", "x");
    const ConfigCentral c = Configuracao::carregar();
    const QString local = QStringLiteral("127.0.0.1");
    // The first two entries keep their own ports, 3306 and 3307. The third, written with a space
    // and no port, is trimmed and takes PortaRemota, 3310.
    const QVector<EnderecoServidor> esperados{{local, 3306}, {local, 3307}, {local, 3310}};
    QCOMPARE(c.servidores(), esperados);
    QCOMPARE(c.enderecosTeste().size(), 2);
}

QTEST_GUILESS_MAIN(TstConfiguracao)
#include "tst_configuracao.moc"
