// Start-up: the sixteen application-wide instances in their order, only the
// main form shown, and a start in a folder without the device database.

#include "AmbienteApp.h"
#include "Application.h"
#include "FrmMenu.h"
#include "MenuControles.h"
#include "Messages.h"
#include "Registry.h"
#include "Startup.h"
#include "TabControl.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

class TstInicio : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function, so message windows left open and errors logged by one test
    // never reach the next test's MessageLog checks.
    void cleanup()
    {
        MessageLog::closeAll();
        MessageLog::clear();
    }

    void instanciasNaOrdemEApenasOMenuVisivel()
    {
        AmbienteApp app;
        QVERIFY2(app.ok(), qPrintable(app.error()));
        // The argument is the online flag; starting offline is enough here because only creation
        // order, classes and visibility are checked.
        app.iniciar(false);

        // Index-aligned with the classes list below: entry i is the registry name and classes[i]
        // the class that object must have, in each case the name with a leading T. Startup's
        // creation order and the registry's listing must both equal this list, order included, so
        // the two lists change together.
        const QStringList esperado{
            "frmMenu",           "dmPrincipal",         "frmProdutos",   "frmClientes",      "dmSinc",
            "frmVenda",          "dmVenda",             "frmListaVenda", "frmListaItensPedido",
            "dmCadastroProduto", "Frm_Login",           "Frm_LoginFacebook", "frmContasReceber",
            "dmContasReceber",   "frmCriarProduto",     "FrmEditaContasReceber"};
        QCOMPARE(Startup::ordem(), esperado);
        QCOMPARE(Registry::names(), esperado);

        const QStringList classes{
            "TfrmMenu",          "TdmPrincipal",        "TfrmProdutos",  "TfrmClientes",     "TdmSinc",
            "TfrmVenda",         "TdmVenda",            "TfrmListaVenda", "TfrmListaItensPedido",
            "TdmCadastroProduto", "TFrm_Login",         "TFrm_LoginFacebook", "TfrmContasReceber",
            "TdmContasReceber",  "TfrmCriarProduto",    "TFrmEditaContasReceber"};
        for (int i = 0; i < esperado.size(); ++i) {
            QObject *o = Registry::get(esperado[i]);
            QVERIFY2(o, qPrintable(esperado[i]));
            QCOMPARE(QString::fromLatin1(o->metaObject()->className()), classes[i]);
        }
        QVERIFY(MessageLog::errors().isEmpty());

        // Only the main form is visible, and it is the menu with its
        // sign-in page.
        QWidgetList visiveis;
        // Hidden forms created at start are skipped, so a count of exactly one means no other form
        // showed itself during start-up.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                visiveis << w;
        QCOMPARE(visiveis.size(), 1);
        QCOMPARE(visiveis.first(), static_cast<QWidget *>(frmMenu()));
        QCOMPARE(frmMenu()->windowTitle(), QStringLiteral("App de vendas"));
        // tbLogar is the sign-in page.
        QCOMPARE(frmMenu()->tabControl()->activeTab(), frmMenu()->tbLogar());
    }

    void semPastaBdMostraOErroEDepoisOMenu()
    {
        // An empty temporary folder becomes the working directory, and MIRTO_CONFIG names a
        // sem.ini inside it that nothing here creates, so start-up finds neither database nor
        // settings.
        QTemporaryDir vazia;
        const QString anterior = QDir::currentPath();
        QDir::setCurrent(vazia.path());
        // qgetenv gives a null array when the variable is unset, which is how the restore at the
        // end tells "unset" from "set but empty".
        const QByteArray configAnterior = qgetenv("MIRTO_CONFIG");
        qputenv("MIRTO_CONFIG", QDir(vazia.path()).filePath(QStringLiteral("sem.ini")).toUtf8());
        MessageLog::clear();

        // Creates the instances straight through Startup; the failed connection must be logged,
        // and creation must go on anyway.
        Startup::criarInstancias();
        QVERIFY(!MessageLog::errors().isEmpty());
        QVERIFY2(MessageLog::errors().first().startsWith(QStringLiteral("Erro de conexão com o banco de dados: ")),
                 qPrintable(MessageLog::errors().first()));
        // Every instance was created all the same.
        QCOMPARE(Registry::names().size(), 16);

        TfrmMenu *menu = frmMenu();
        // Turned off before Show, so the menu opens at its normal size.
        menu->setOpensMaximized(false);
        menu->Show();
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->tabControl()->activeTab(), menu->tbLogar());
        QVERIFY(menu->edtCodigoVendedor()->isEnabled());
        QVERIFY(menu->LayoutDeslogar()->isHidden());
        QVERIFY(menu->Rec_logo()->temFill());
        // The first error is the connection's; the ones after it come from
        // whatever else needed the database.
        QVERIFY(MessageLog::errors().first().startsWith(QStringLiteral("Erro de conexão com o banco de dados: ")));

        // Teardown in reverse of the set-up: message windows closed, instances destroyed, then the
        // working directory and MIRTO_CONFIG put back.
        MessageLog::closeAll();
        Startup::destruirInstancias();
        QDir::setCurrent(anterior);
        if (configAnterior.isNull())
            qunsetenv("MIRTO_CONFIG");
        else
            qputenv("MIRTO_CONFIG", configAnterior);
    }
};

MIRTO_APP_TEST_MAIN(TstInicio)
#include "tst_inicio.moc"
