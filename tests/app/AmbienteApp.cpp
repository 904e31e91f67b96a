/*
 * Builds and tears down the whole application for one GUI test, around a fresh device database
 * that outlives each start and stop. The constructor points MIRTO_CONFIG at a file in the test's
 * own folder, opens a listening loopback probe and picks a second port that it closes again;
 * setOnline points the internet check at one or the other. iniciar and encerrar pair up: encerrar
 * does nothing unless iniciar ran, and it waits for sync and dashboard refreshes before destroying
 * the instances. The database helpers open their own uniquely named SQLite connection per call,
 * and any failed statement ends the test run through qFatal.
 */
#include "VerificadorSenha.h"
#include "AmbienteApp.h"

#include "Controls.h"
#include "FrmClientes.h"
#include "DmSinc.h"
#include "FrmMenu.h"
#include "MenuControles.h"
#include "TabControl.h"
#include "Messages.h"
#include "Startup.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

namespace {

// One short-lived connection of the test's own to the device file.
template <typename F> void comBanco(const QString &path, F &&f)
{
    // A fresh name per call keeps this connection apart from the application's connections and
    // from any other helper call.
    const QString nome = QStringLiteral("teste-") + QUuid::createUuid().toString(QUuid::Id128);
    {
        // The handle lives only in this inner scope, so it is gone before removeDatabase runs;
        // removing a connection whose handle still exists makes Qt report it as still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(path);
        // Waits up to 8000 ms on a lock held by the running application instead of failing at once
        // with "database is locked".
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=8000"));
        if (!db.open())
            qFatal("cannot open %s: %s", qPrintable(path), qPrintable(db.lastError().text()));
        f(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

// Each key is bound with a ':' prefix, so the key "email" fills ":email" in the statement; the
// query comes back positioned before its first row.
QSqlQuery executar(QSqlDatabase &db, const QString &sql, const QVariantMap &binds)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        qFatal("prepare failed: %s\n%s", qPrintable(q.lastError().text()), qPrintable(sql));
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec())
        qFatal("statement failed: %s\n%s", qPrintable(q.lastError().text()), qPrintable(sql));
    return q;
}

// The stored verifiers' cost: the sign-in reads it from the verifier, and
// the app's own count would spend most of a screen test's time hashing.
constexpr int kIteracoesDeTeste = 1000;

} // namespace

AmbienteApp::AmbienteApp(const CentralDbFixture *central) : m_central(central)
{
    // The program's own settings file must not leak into the tests.
    m_configAnterior = qgetenv("MIRTO_CONFIG");
    // Saved first so the destructor can put the variable back as it was.
    qputenv("MIRTO_CONFIG", QDir(m_local.dir()).filePath(QStringLiteral("sem-configuracao.ini")).toUtf8());

    // Port 0 lets the system choose; the probe only has to accept connections for the internet
    // check to pass.
    m_probe.listen(QHostAddress::LocalHost, 0);
    // A port that nothing listens on: bound once, then released.
    QTcpServer fechado;
    fechado.listen(QHostAddress::LocalHost, 0);
    // The port number is kept after closing, so a connection to it is refused.
    m_portaFechada = fechado.serverPort();
    fechado.close();
}

AmbienteApp::~AmbienteApp()
{
    encerrar();
    // qgetenv gives a null array when the variable was unset, which tells unset apart from set to
    // an empty value.
    if (m_configAnterior.isNull())
        qunsetenv("MIRTO_CONFIG");
    else
        qputenv("MIRTO_CONFIG", m_configAnterior);
}

void AmbienteApp::iniciar(bool online)
{
    // Cleared before start-up so the cleanup check only sees messages from this run.
    MessageLog::clear();
    Startup::criarInstancias();
    m_rodando = true;
    setOnline(online);
    TfrmMenu *menu = frmMenu();
    // Phone size: the desktop would open it maximised.
    menu->setOpensMaximized(false);
    menu->resize(360, 640);
    menu->Show();
}

void AmbienteApp::encerrar()
{
    if (!m_rodando)
        return;
    if (TfrmMenu *menu = frmMenu()) {
        // Waits up to 60 s for a sync run; on timeout it only warns and closes anyway.
        if (!QTest::qWaitFor([menu] { return !menu->executandoSincronizacao(); }, 60000))
            qWarning("a sync run was still working when the app was closed");
        esperarCards(menu);
    }
    MessageLog::closeAll();
    Startup::destruirInstancias();
    // Objects queued with deleteLater by the destroyed instances are deleted now, before a later
    // iniciar creates new ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    m_rodando = false;
}

void AmbienteApp::reiniciar(bool online)
{
    // The device database is left as it is, so stored rows survive the restart.
    encerrar();
    iniciar(online);
}

void AmbienteApp::setOnline(bool online)
{
    ConfigCentral c;
    if (m_central) {
        const CentralSettings &s = m_central->settings();
        c.ServidorRemoto = s.host;
        c.PortaRemota = s.port;
        c.BancoRemoto = s.database;
        c.UsuarioRemoto = s.user;
        c.SenhaRemota = s.password;
    } else {
        // Without a central fixture, the server points at the closed port, so any central
        // connection is refused; the password keeps its default.
        c.ServidorRemoto = QStringLiteral("127.0.0.1");
        c.PortaRemota = m_portaFechada;
        c.BancoRemoto = QStringLiteral("nenhum");
        c.UsuarioRemoto = QStringLiteral("nenhum");
    }
    c.EnderecoTesteInternet = QStringLiteral("127.0.0.1");
    // Only the internet check changes with `online`; the central settings are the same either way.
    c.PortaTesteInternet = online ? m_probe.serverPort() : m_portaFechada;
    dmSinc()->aplicarConfiguracao(c);
}

void AmbienteApp::execLocal(const QString &sql, const QVariantMap &binds) const
{
    comBanco(m_local.dbPath(), [&](QSqlDatabase &db) { executar(db, sql, binds); });
}

QVariant AmbienteApp::valorLocal(const QString &sql, const QVariantMap &binds) const
{
    QVariant v;
    comBanco(m_local.dbPath(), [&](QSqlDatabase &db) {
        QSqlQuery q = executar(db, sql, binds);
        if (q.next())
            v = q.value(0);
    });
    return v;
}

int AmbienteApp::contarLocal(const QString &table) const
{
    // The table name is concatenated, not bound.
    return valorLocal(QStringLiteral("select count(*) from ") + table).toInt();
}

void AmbienteApp::guardarConta(const QString &email, const QString &senha, const QString &credenciado,
                               const QString &nome) const
{
    // The password is stored as a verifier built with the low test iteration count.
    execLocal(QStringLiteral("insert into CONFIGURACAO (EMAIL, SENHA, CREDENCIADO, NOME_VENDEDOR, EMITENTE_CNPJ, "
                             "COD_VENDEDOR, ID_USUARIO) values (:email, :senha, :cred, :nome, '27450318000120', 901, 1)"),
              {{QStringLiteral("email"), email},
               {QStringLiteral("senha"), VerificadorSenha::gerar(senha, kIteracoesDeTeste)},
               {QStringLiteral("cred"), credenciado},
               {QStringLiteral("nome"), nome}});
    // Emptied first so exactly one permission row exists after each call.
    execLocal(QStringLiteral("delete from USUARIOS_MODULOS"));
    execLocal(QStringLiteral(
        "insert into USUARIOS_MODULOS (VENDAS, VENDAS_ADICIONAR, VENDAS_EDITAR, VENDAS_EXCLUIR, PESSOAS, "
        "PESSOAS_ADICIONAR, PESSOAS_EDITAR, ESTOQUE, ESTOQUE_ADICIONAR, TABELA_PRECO, CONTAS, CONTAS_EDITAR) "
        "values ('S','S','S','S','S','S','S','S','S','S','S','S')"));
}

void AmbienteApp::digitarLogin(TfrmMenu *menu, const QString &email, const QString &senha)
{
    // The e-mail box can be disabled by the sign-in screen; then only the password is typed.
    if (menu->edtCodigoVendedor()->isEnabled()) {
        menu->edtCodigoVendedor()->clear();
        QTest::keyClicks(menu->edtCodigoVendedor(), email);
    }
    menu->edtSenhaVendedor()->clear();
    QTest::keyClicks(menu->edtSenhaVendedor(), senha);
}

void AmbienteApp::tocarAcessar(TfrmMenu *menu)
{
    QTest::mouseClick(menu->recLogar(), Qt::LeftButton);
}

bool AmbienteApp::esperarCards(TfrmMenu *menu)
{
    return QTest::qWaitFor([menu] { return !menu->atualizandoCards(); }, 20000);
}

QString salvarTela(QWidget *widget, const QString &nome)
{
    QString pasta = qEnvironmentVariable("MIRTO_ARTIFACTS");
    // Falls back to a folder under the system temp path when MIRTO_ARTIFACTS is unset or empty.
    if (pasta.isEmpty())
        pasta = QDir::tempPath() + QStringLiteral("/mirto-artefatos");
    QDir().mkpath(pasta);
    const QString caminho = QDir(pasta).filePath(nome);
    widget->grab().save(caminho);
    return caminho;
}

bool AmbienteApp::entrarOffline(const QString &email, const QString &senha)
{
    guardarConta(email, senha);
    iniciar(false);
    TfrmMenu *menu = frmMenu();
    digitarLogin(menu, email, senha);
    // Enter in the password box starts the offline sign-in, which must show a notice; with no
    // dialog the sign-in counts as failed.
    QTest::keyClick(menu->edtSenhaVendedor(), Qt::Key_Return);
    if (!menu->dialog()->isShowing())
        return false;
    menu->dialog()->press(0);
    // Makes the menu the active window so later key and mouse events reach it.
    QApplication::setActiveWindow(menu);
    // True only when the dashboard counts finished within the wait and the signed-in tab is the
    // active one.
    return esperarCards(menu) && menu->tabControl()->activeTab() == menu->tbLogado();
}

TfrmClientes *AmbienteApp::abrirClientes(TfrmMenu *menu)
{
    // Returns null when clicking the card created no customer screen.
    QTest::mouseClick(menu->PanelClientes(), Qt::LeftButton);
    TfrmClientes *tela = frmClientes();
    if (tela)
        QApplication::setActiveWindow(tela);
    return tela;
}
