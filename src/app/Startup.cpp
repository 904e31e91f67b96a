/*
 * Builds, registers and tears down the application-wide objects, and runs the program. tabela()
 * lists each object's name, factory and optional creation handler in creation order.
 * criarInstancias walks that list, registers each object with Registry before its handler runs,
 * and records which handlers ran. executar either stores a password read from standard input and
 * exits, or creates everything, shows the menu and runs the event loop, deleting the objects once
 * the loop returns.
 */
#include "Startup.h"

#include "Application.h"
#include "Configuracao.h"
#include "DmCadastroProduto.h"
#include "DmContasReceber.h"
#include "DmPrincipal.h"
#include "DmSinc.h"
#include "DmVenda.h"
#include "FrmClientes.h"
#include "FrmContasReceber.h"
#include "FrmCriarProduto.h"
#include "FrmEditaContasReceber.h"
#include "FrmListaItensPedido.h"
#include "FrmListaVenda.h"
#include "FrmLogin.h"
#include "FrmLoginFacebook.h"
#include "FrmMenu.h"
#include "FrmProdutos.h"
#include "FrmVenda.h"
#include "Registry.h"

#include <QCommandLineParser>
#include <QTextStream>
#include <functional>
#include <vector>

namespace {

// Filled by criarInstancias and read by handlersExecutados; cleared at the start of each creation
// run so repeated runs do not pile up names.
QStringList g_handlers;

struct Criacao {
    QString nome;
    std::function<QObject *()> criar;
    std::function<void(QObject *)> handler;   // empty: no creation handler
};

// Builds the common handler, which casts the object back to its concrete type and calls its
// FormCreate.
template <typename T> std::function<void(QObject *)> formCreate()
{
    return [](QObject *o) { static_cast<T *>(o)->FormCreate(); };
}

const std::vector<Criacao> &tabela()
{
    // The order matters: dmSinc's factory passes dmPrincipal(), which is listed earlier, and
    // dmSinc's handler applies the loaded configuration before its own DataModuleCreate.
    static const std::vector<Criacao> t = {
        {QStringLiteral("frmMenu"), [] { return new TfrmMenu; }, {}},
        {QStringLiteral("dmPrincipal"), [] { return new TdmPrincipal; },
         [](QObject *o) { static_cast<TdmPrincipal *>(o)->DataModuleCreate(); }},
        {QStringLiteral("frmProdutos"), [] { return new TfrmProdutos; }, formCreate<TfrmProdutos>()},
        {QStringLiteral("frmClientes"), [] { return new TfrmClientes; }, formCreate<TfrmClientes>()},
        {QStringLiteral("dmSinc"), [] { return new TdmSinc(dmPrincipal()); },
         [](QObject *o) {
             auto *sinc = static_cast<TdmSinc *>(o);
             sinc->aplicarConfiguracao(Configuracao::carregar());
             sinc->DataModuleCreate();
         }},
        {QStringLiteral("frmVenda"), [] { return new TfrmVenda; }, formCreate<TfrmVenda>()},
        {QStringLiteral("dmVenda"), [] { return new TdmVenda; }, {}},
        {QStringLiteral("frmListaVenda"), [] { return new TfrmListaVenda; }, {}},
        {QStringLiteral("frmListaItensPedido"), [] { return new TfrmListaItensPedido; },
         formCreate<TfrmListaItensPedido>()},
        {QStringLiteral("dmCadastroProduto"), [] { return new TdmCadastroProduto; }, {}},
        {QStringLiteral("Frm_Login"), [] { return new TFrm_Login; }, {}},
        {QStringLiteral("Frm_LoginFacebook"), [] { return new TFrm_LoginFacebook; }, {}},
        {QStringLiteral("frmContasReceber"), [] { return new TfrmContasReceber; }, formCreate<TfrmContasReceber>()},
        {QStringLiteral("dmContasReceber"), [] { return new TdmContasReceber; }, {}},
        {QStringLiteral("frmCriarProduto"), [] { return new TfrmCriarProduto; }, formCreate<TfrmCriarProduto>()},
        {QStringLiteral("FrmEditaContasReceber"), [] { return new TFrmEditaContasReceber; }, {}},
    };
    return t;
}

} // namespace

namespace Startup {

QStringList ordem()
{
    QStringList out;
    for (const auto &c : tabela())
        out << c.nome;
    return out;
}

void criarInstancias()
{
    g_handlers.clear();
    for (const auto &c : tabela()) {
        QObject *obj = c.criar();
        Registry::add(c.nome, obj);
        if (c.handler) {
            // The name is recorded before the handler runs, so a handler that raises an error is
            // still listed.
            g_handlers << c.nome;
            TApplication::runGuarded([&] { c.handler(obj); });
        }
    }
}

QStringList handlersExecutados()
{
    return g_handlers;
}

void destruirInstancias()
{
    const QStringList names = Registry::names();
    // Names are walked from last to first and each registered object is deleted; the registry is
    // emptied afterwards so no deleted pointer stays reachable through it.
    for (auto it = names.crbegin(); it != names.crend(); ++it)
        delete Registry::get(*it);
    Registry::clear();
}

int executar(int argc, char **argv)
{
    TApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("mirto-vendas"));
    QCoreApplication::setApplicationName(QStringLiteral("mirto-vendas"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("App de vendas"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("App de vendas"));
    parser.addHelpOption();
    QCommandLineOption guardar(QStringLiteral("guardar-senha"),
                               QStringLiteral("Lê a senha do banco central da entrada padrão e a guarda no "
                                              "cofre de credenciais do sistema."));
    parser.addOption(guardar);
    // QCommandLineParser::process also handles --help by printing the help and exiting.
    parser.process(app);
    // With --guardar-senha the program reads one line from standard input, stores it and exits,
    // returning 1 with the reason on standard error or 0 on success; no object is created and no
    // window opens.
    if (parser.isSet(guardar)) {
        QTextStream in(stdin);
        const QString senha = in.readLine();
        QString erro;
        if (!Configuracao::guardarSenha(senha, &erro)) {
            QTextStream(stderr) << "Não foi possível guardar a senha: " << erro << '\n';
            return 1;
        }
        QTextStream(stdout) << "Senha guardada.\n";
        return 0;
    }

    // Portrait only: on phones the package manifest fixes the orientation;
    // desktop windows have none.
    criarInstancias();
    // Objects are created only after the application object exists, and are destroyed after the
    // event loop returns, while it still exists.
    frmMenu()->Show();
    const int rc = app.exec();
    destruirInstancias();
    return rc;
}

} // namespace Startup
