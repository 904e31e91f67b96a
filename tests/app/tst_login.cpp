// The sign-in against the real central database (the demo company): the
// first sign-in with each of its refusals, the stored account offline and
// online, a password changed or an access revoked centrally, and the
// dashboard that a successful sign-in shows.

#include "VerificadorSenha.h"
#include "AmbienteApp.h"
#include "Application.h"
#include "Controls.h"
#include "DmPrincipal.h"
#include "DmSinc.h"
#include "Permissoes.h"
#include "FancyDialog.h"
#include "FrmClientes.h"
#include "FrmMenu.h"
#include "MenuControles.h"
#include "Messages.h"
#include "TabControl.h"

#include <QLineEdit>
#include <QtTest>

namespace {
// Accounts of the demo company in the central fixture, all with kSenhaDemo; kInativo is refused
// with kRevogado even with the right password.
const QString kVendedor = QStringLiteral("vendedor@demo.com.br");
const QString kRestrito = QStringLiteral("restrito@demo.com.br");
const QString kInativo = QStringLiteral("inativo@demo.com.br");
const QString kSenhaDemo = QStringLiteral("demo123");
// Shown when no stored account lets the user in and there is no network; the offline refusals of
// stored accounts below end with this text as well.
const QString kSemInternet = QStringLiteral("Sem internet para primeira sincronização.");
const QString kRevogado = QStringLiteral("Senha invalida ou acesso revogado.");
} // namespace

class TstLogin : public QObject {
    Q_OBJECT

    std::unique_ptr<CentralDbFixture> m_central;
    // Both are rebuilt in init for every test; the app is built on the central fixture, so cleanup
    // releases it first.
    std::unique_ptr<AmbienteApp> m_app;

    TfrmMenu *menu() const { return frmMenu(); }
    TFancyDialog *dialogo() const { return frmMenu()->dialog(); }

    // Types, taps "ACESSAR", and returns what the dialog says (closing it).
    QString entrar(const QString &email, const QString &senha, bool comEnter = false)
    {
        AmbienteApp::digitarLogin(menu(), email, senha);
        if (comEnter)
            QTest::keyClick(menu()->edtSenhaVendedor(), Qt::Key_Return);
        else
            AmbienteApp::tocarAcessar(menu());
        // A fixed text instead of an empty string, so a missing dialog reads as such in the
        // QCOMPARE failure.
        if (!dialogo()->isShowing())
            return QStringLiteral("<nenhum diálogo>");
        const QString mensagem = dialogo()->message();
        // Button 0 is the only "OK"; pressing it closes the dialog so the next attempt starts with
        // none showing.
        dialogo()->press(0);
        return mensagem;
    }

    bool contaGuardadaAceita(const QString &email, const QString &senha) const
    {
        // An empty SENHA means no account is stored for that e-mail and gives false without asking
        // VerificadorSenha; otherwise the typed password is checked against the stored verifier.
        const QString guardada = m_app
                                     ->valorLocal(QStringLiteral("select SENHA from CONFIGURACAO where EMAIL = :e"),
                                                  {{"e", email}})
                                     .toString();
        return !guardada.isEmpty() && VerificadorSenha::confere(senha, guardada);
    }

private slots:
    void init()
    {
        // A fresh central database per test, so changes one test makes to USUARIOS never reach
        // another.
        m_central = std::make_unique<CentralDbFixture>(true);
        QVERIFY2(m_central->ok(), qPrintable(m_central->error()));
        m_app = std::make_unique<AmbienteApp>(m_central.get());
        QVERIFY2(m_app->ok(), qPrintable(m_app->error()));
    }
    void cleanup()
    {
        // The app goes before the fixture it points to. Any error logged during a test then fails
        // it, so a test that expects errors must clear the log itself.
        m_app.reset();
        m_central.reset();
        QVERIFY2(MessageLog::errors().isEmpty(), qPrintable(MessageLog::errors().join(QLatin1Char('\n'))));
    }

    void primeiroAcessoRecusado_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("credenciadoGuardado");   // empty: nothing stored

        // The rows show the order of the checks: an empty e-mail is reported before an empty
        // password, and both before the network, e.g. "ambos vazios, sem internet" gives the
        // e-mail message, not kSemInternet. The password compares case-sensitively: DEMO123 fails
        // just like demo124.
        QTest::newRow("sem internet") << kVendedor << kSenhaDemo << false << kSemInternet << QString();
        QTest::newRow("e-mail desconhecido") << "ninguem@demo.com.br" << kSenhaDemo << true << "Usuario invalido!"
                                             << QString();
        QTest::newRow("senha errada") << kVendedor << "demo124" << true << "Senha invalido!" << QString();
        QTest::newRow("senha com maiúsculas") << kVendedor << "DEMO123" << true << "Senha invalido!" << QString();
        QTest::newRow("e-mail vazio") << "" << kSenhaDemo << true << "Usuario não informado!" << QString();
        QTest::newRow("senha vazia") << kVendedor << "" << true << "Senha não informado!" << QString();
        QTest::newRow("ambos vazios, sem internet") << "" << "" << false << "Usuario não informado!" << QString();
        QTest::newRow("senha vazia, sem internet") << kVendedor << "" << false << "Senha não informado!" << QString();
        // The inactive account is still downloaded: one CONFIGURACAO row with CREDENCIADO "Não",
        // and its stored verifier accepts the typed password, so the refusal comes from the flag
        // and not the password.
        QTest::newRow("usuário inativo") << kInativo << kSenhaDemo << true << kRevogado << QStringLiteral("Não");
    }
    void primeiroAcessoRecusado()
    {
        QFETCH(QString, email);
        QFETCH(QString, senha);
        QFETCH(bool, online);
        QFETCH(QString, mensagem);
        QFETCH(QString, credenciadoGuardado);
        // Online or offline as the row says, set before anything is typed.
        m_app->iniciar(online);

        AmbienteApp::digitarLogin(menu(), email, senha);
        AmbienteApp::tocarAcessar(menu());
        // Every refusal uses the same dialog: Error icon, title "Atenção", a single OK.
        QVERIFY(dialogo()->isShowing());
        QCOMPARE(dialogo()->icon(), TIconDialog::Error);
        QCOMPARE(dialogo()->title(), QStringLiteral("Atenção"));
        QCOMPARE(dialogo()->message(), mensagem);
        QCOMPARE(dialogo()->buttonTexts(), QStringList{QStringLiteral("OK")});
        // Only one row saves a screenshot, so the file is written once.
        if (QTest::currentDataTag() == QByteArray("senha errada"))
            salvarTela(menu(), QStringLiteral("login-recusado.png"));
        dialogo()->press(0);
        // That message only: nothing follows it.
        QVERIFY(!dialogo()->isShowing());
        QVERIFY(MessageLog::errors().isEmpty());
        QVERIFY(MessageLog::messages().isEmpty());

        // The page stays as it was, the boxes keep their texts.
        QCOMPARE(menu()->tabControl()->activeTab(), menu()->tbLogar());
        QCOMPARE(menu()->edtCodigoVendedor()->text(), email);
        QCOMPARE(menu()->edtSenhaVendedor()->text(), senha);

        // Empty column: neither the account nor its module flags reached the device.
        if (credenciadoGuardado.isEmpty()) {
            QCOMPARE(m_app->contarLocal(QStringLiteral("CONFIGURACAO")), 0);
            QCOMPARE(m_app->contarLocal(QStringLiteral("USUARIOS_MODULOS")), 0);
        } else {
            // The account came down, with its activity flag, and is refused.
            QCOMPARE(m_app->contarLocal(QStringLiteral("CONFIGURACAO")), 1);
            QCOMPARE(m_app->valorLocal(QStringLiteral("select CREDENCIADO from CONFIGURACAO")).toString(),
                     credenciadoGuardado);
            QVERIFY(contaGuardadaAceita(email, senha));
        }
    }

    void primeiroAcessoComSucesso()
    {
        m_app->iniciar(true);
        TfrmMenu *m = menu();
        salvarTela(m, QStringLiteral("login.png"));

        // Typed in capitals: the box keeps it in lower case.
        AmbienteApp::digitarLogin(m, QStringLiteral("Vendedor@Demo.com.br"), kSenhaDemo);
        QCOMPARE(m->edtCodigoVendedor()->text(), kVendedor);
        salvarTela(m, QStringLiteral("login-preenchido.png"));
        AmbienteApp::tocarAcessar(m);

        // The page has already switched to tbLogado while the welcome is still up, and the cards
        // are waited for before OK is pressed.
        QVERIFY(dialogo()->isShowing());
        QCOMPARE(dialogo()->icon(), TIconDialog::Success);
        QCOMPARE(dialogo()->title(), QStringLiteral("Sucesso"));
        QCOMPARE(dialogo()->message(), QStringLiteral("Bem vindo de volta! "));
        QCOMPARE(dialogo()->buttonTexts(), QStringList{QStringLiteral("OK")});
        QCOMPARE(m->tabControl()->activeTab(), m->tbLogado());
        QVERIFY(AmbienteApp::esperarCards(m));
        salvarTela(m, QStringLiteral("painel-boas-vindas.png"));
        dialogo()->press(0);

        // The dashboard greets the salesperson with the company picture.
        QCOMPARE(m->lblNomeVendedor()->text(), QStringLiteral("Carlos Vendedor"));
        QVERIFY(m->img_rev_menu()->temImagem());
        QVERIFY(m->img_rev_login()->temImagem());
        QVERIFY(!m->Rec_logo()->temFill());
        QCOMPARE(m->lbUltimaAtualizacao()->text(), QString());   // never synchronised yet
        // Each of the four dashboard cards counts 0 on a device with nothing synchronised yet.
        for (TCartao *c : {m->PanelClientes(), m->PanelProdutos(), m->PanelPedidos(), m->PanelContasReceber()})
            QCOMPARE(c->contagem()->text(), QStringLiteral("0"));
        salvarTela(m, QStringLiteral("painel.png"));

        // The account and the twelve flags came down; the password is kept
        // only as a salted verifier.
        QCOMPARE(m_app->contarLocal(QStringLiteral("CONFIGURACAO")), 1);
        QCOMPARE(m_app->valorLocal(QStringLiteral("select CREDENCIADO from CONFIGURACAO")).toString(),
                 QStringLiteral("Sim"));
        QCOMPARE(m_app->valorLocal(QStringLiteral("select EMITENTE_CNPJ from CONFIGURACAO")).toString(),
                 QStringLiteral("27450318000120"));
        const QString guardada = m_app->valorLocal(QStringLiteral("select SENHA from CONFIGURACAO")).toString();
        // The plain password appears nowhere in the stored value, yet the verifier accepts it.
        QVERIFY(!guardada.contains(kSenhaDemo));
        QVERIFY(contaGuardadaAceita(kVendedor, kSenhaDemo));
        QCOMPARE(m_app->contarLocal(QStringLiteral("USUARIOS_MODULOS")), 1);
        // All twelve module flags of kVendedor must be granted by permite after the sign-in.
        for (const char *flag : {"VENDAS", "VENDAS_ADICIONAR", "VENDAS_EDITAR", "VENDAS_EXCLUIR", "PESSOAS",
                                 "PESSOAS_ADICIONAR", "PESSOAS_EDITAR", "ESTOQUE", "ESTOQUE_ADICIONAR",
                                 "TABELA_PRECO", "CONTAS", "CONTAS_EDITAR"})
            QVERIFY2(permite(QString::fromLatin1(flag)), flag);
        // The signed-in account is the one the data module holds.
        QCOMPARE(dmPrincipal()->qryConfiguracoes.asString(QStringLiteral("EMAIL")), kVendedor);
        // The central connection was closed at the end.
        QVERIFY(!dmSinc()->connRemoto.connected());
    }

    void contaGuardadaEntraOffline()
    {
        // The restricted user: its flags must survive offline.
        m_app->iniciar(true);
        // The first online sign-in stores the restricted account and its flags on the device.
        QCOMPARE(entrar(kRestrito, kSenhaDemo), QStringLiteral("Bem vindo de volta! "));

        // The restart keeps the device data: the e-mail comes back filled and locked, the sign-out
        // layout shows, focus is in the password box and the company picture replaces the logo
        // fill.
        m_app->reiniciar(false);
        TfrmMenu *m = menu();
        QCOMPARE(m->tabControl()->activeTab(), m->tbLogar());
        QCOMPARE(m->edtCodigoVendedor()->text(), kRestrito);
        QVERIFY(!m->edtCodigoVendedor()->isEnabled());
        QVERIFY(m->LayoutDeslogar()->isVisible());
        QCOMPARE(m->focusWidget(), static_cast<QWidget *>(m->edtSenhaVendedor()));
        QVERIFY(!m->Rec_logo()->temFill());
        QVERIFY(m->img_rev_login()->temImagem());
        salvarTela(m, QStringLiteral("login-conta-guardada.png"));

        // A wrong password offline goes to the first-time checks.
        QCOMPARE(entrar(kRestrito, QStringLiteral("errada")), kSemInternet);
        QCOMPARE(m->tabControl()->activeTab(), m->tbLogar());

        // The third argument signs in with Return in the password box instead of the button.
        QCOMPARE(entrar(kRestrito, kSenhaDemo, true), QStringLiteral("Bem vindo de volta! "));
        QCOMPARE(m->tabControl()->activeTab(), m->tbLogado());
        QCOMPARE(m->lblNomeVendedor()->text(), QStringLiteral("Renata Souza"));
        QVERIFY(m->img_rev_menu()->temImagem());
        QVERIFY(AmbienteApp::esperarCards(m));
        // The flags stored at the last online sign-in: customers yes,
        // products no.
        QTest::mouseClick(m->PanelProdutos(), Qt::LeftButton);
        QVERIFY(dialogo()->isShowing());
        QCOMPARE(dialogo()->message(), QStringLiteral("Você não tem acesso à área de produtos"));
        dialogo()->press(0);
        QTest::mouseClick(m->PanelClientes(), Qt::LeftButton);
        QVERIFY(!dialogo()->isShowing());
        QVERIFY(frmClientes() && frmClientes()->isVisible());
    }

    void senhaErradaOnlineComContaGuardada()
    {
        m_app->iniciar(true);
        QCOMPARE(entrar(kVendedor, kSenhaDemo), QStringLiteral("Bem vindo de volta! "));
        // With a stored account and the network up, a wrong password is checked centrally and gets
        // the first-time message; the stored verifier and CREDENCIADO stay unchanged.
        m_app->reiniciar(true);
        QCOMPARE(entrar(kVendedor, QStringLiteral("errada")), QStringLiteral("Senha invalido!"));
        QCOMPARE(menu()->tabControl()->activeTab(), menu()->tbLogar());
        // The stored account is untouched.
        QVERIFY(contaGuardadaAceita(kVendedor, kSenhaDemo));
        QCOMPARE(m_app->valorLocal(QStringLiteral("select CREDENCIADO from CONFIGURACAO")).toString(),
                 QStringLiteral("Sim"));
    }

    void senhaTrocadaNaCentral()
    {
        m_app->iniciar(true);
        QCOMPARE(entrar(kVendedor, kSenhaDemo), QStringLiteral("Bem vindo de volta! "));
        // Only the central database changes; the device still holds the verifier for demo123.
        m_central->exec(QStringLiteral("UPDATE USUARIOS SET SENHA = 'nova456' WHERE EMAIL = 'vendedor@demo.com.br'"));

        // Offline only the old password works.
        m_app->reiniciar(false);
        QCOMPARE(entrar(kVendedor, QStringLiteral("nova456")), kSemInternet);
        QCOMPARE(entrar(kVendedor, kSenhaDemo), QStringLiteral("Bem vindo de volta! "));

        // Online the new one is accepted and stored...
        m_app->reiniciar(true);
        // Online, the new password is accepted and replaces the stored verifier: the new one
        // passes, the old one fails, and there is still one CONFIGURACAO row.
        QCOMPARE(entrar(kVendedor, QStringLiteral("nova456")), QStringLiteral("Bem vindo de volta! "));
        QCOMPARE(menu()->tabControl()->activeTab(), menu()->tbLogado());
        QVERIFY(contaGuardadaAceita(kVendedor, QStringLiteral("nova456")));
        QVERIFY(!contaGuardadaAceita(kVendedor, kSenhaDemo));
        QCOMPARE(m_app->contarLocal(QStringLiteral("CONFIGURACAO")), 1);

        // ...and used from then on.
        m_app->reiniciar(false);
        QCOMPARE(entrar(kVendedor, kSenhaDemo), kSemInternet);
        QCOMPARE(entrar(kVendedor, QStringLiteral("nova456")), QStringLiteral("Bem vindo de volta! "));
    }

    void contaGuardadaRecusadaPelaCentral_data()
    {
        // Each row is SQL run on the central database after a first sign-in; ID 1 is the account
        // used as kVendedor, as segundaPassagemSemContaCorrespondente shows by renaming it.
        QTest::addColumn<QString>("mudanca");
        QTest::addColumn<QString>("depoisOffline");   // the old password offline afterwards
        // Only deactivation still gives kRevogado offline afterwards; after a changed password or
        // a removed account the old password offline ends at kSemInternet.
        QTest::newRow("senha trocada") << "UPDATE USUARIOS SET SENHA = 'nova456' WHERE ID = 1" << kSemInternet;
        QTest::newRow("usuário desativado") << "UPDATE USUARIOS SET ATIVO = 'Não' WHERE ID = 1" << kRevogado;
        QTest::newRow("usuário removido") << "DELETE FROM USUARIOS WHERE ID = 1" << kSemInternet;
    }
    void contaGuardadaRecusadaPelaCentral()
    {
        QFETCH(QString, mudanca);
        QFETCH(QString, depoisOffline);
        m_app->iniciar(true);
        QCOMPARE(entrar(kVendedor, kSenhaDemo), QStringLiteral("Bem vindo de volta! "));
        m_central->exec(mudanca);

        // The stored password matches, but the central database no longer
        // lets this account in: refused, and the sign-in page stays.
        m_app->reiniciar(true);
        AmbienteApp::digitarLogin(menu(), kVendedor, kSenhaDemo);
        AmbienteApp::tocarAcessar(menu());
        QVERIFY(dialogo()->isShowing());
        QCOMPARE(dialogo()->icon(), TIconDialog::Error);
        QCOMPARE(dialogo()->title(), QStringLiteral("Atenção"));
        QCOMPARE(dialogo()->message(), kRevogado);
        dialogo()->press(0);
        QVERIFY(!dialogo()->isShowing());
        QCOMPARE(menu()->tabControl()->activeTab(), menu()->tbLogar());
        // The central connection is closed after a refusal too, just as after a success.
        QVERIFY(!dmSinc()->connRemoto.connected());

        // The device no longer lets the old password in either.
        m_app->reiniciar(false);
        QCOMPARE(entrar(kVendedor, kSenhaDemo), depoisOffline);
        QCOMPARE(menu()->tabControl()->activeTab(), menu()->tbLogar());
    }

    void contaGuardadaComSenhaNovaDepoisDaRecusa()
    {
        // After the refusal the next sign-in takes the first-time path.
        m_app->iniciar(true);
        QCOMPARE(entrar(kVendedor, kSenhaDemo), QStringLiteral("Bem vindo de volta! "));
        m_central->exec(QStringLiteral("UPDATE USUARIOS SET SENHA = 'nova456' WHERE ID = 1"));
        m_app->reiniciar(true);
        // First try: the stored verifier matches but the central database refuses, giving
        // kRevogado. The same password again takes the first-time route and gets "Senha
        // invalido!"; only the new password then signs in, and the module flags come back.
        QCOMPARE(entrar(kVendedor, kSenhaDemo), kRevogado);
        QCOMPARE(entrar(kVendedor, kSenhaDemo), QStringLiteral("Senha invalido!"));
        QCOMPARE(entrar(kVendedor, QStringLiteral("nova456")), QStringLiteral("Bem vindo de volta! "));
        QCOMPARE(menu()->tabControl()->activeTab(), menu()->tbLogado());
        QCOMPARE(menu()->lblNomeVendedor()->text(), QStringLiteral("Carlos Vendedor"));
        QVERIFY(permite(QStringLiteral("PESSOAS")));
    }

    void falhaDoBancoCentralVaiAoMostradorDeErros()
    {
        // The probe answers but the central query fails: the error is not
        // caught by the sign-in; it reaches the error display and the page
        // stays as it was.
        m_central->exec(QStringLiteral("DROP TABLE USUARIOS"));
        m_app->iniciar(true);
        AmbienteApp::digitarLogin(menu(), kVendedor, kSenhaDemo);
        AmbienteApp::tocarAcessar(menu());
        QVERIFY(!dialogo()->isShowing());
        // Exactly one error, and it names the USUARIOS table; nothing was stored on the device.
        QCOMPARE(MessageLog::errors().size(), 1);
        QVERIFY2(MessageLog::errors().first().contains(QStringLiteral("USUARIOS"), Qt::CaseInsensitive),
                 qPrintable(MessageLog::errors().first()));
        QCOMPARE(menu()->tabControl()->activeTab(), menu()->tbLogar());
        QCOMPARE(menu()->edtCodigoVendedor()->text(), kVendedor);
        QCOMPARE(m_app->contarLocal(QStringLiteral("CONFIGURACAO")), 0);
        // Cleared here so that cleanup's empty-log check passes.
        MessageLog::closeAll();
        MessageLog::clear();
    }

    void segundaPassagemSemContaCorrespondente()
    {
        // The central server matches e-mails without regard to case; the
        // device keeps the e-mail as the central database has it.
        m_central->exec(QStringLiteral("UPDATE USUARIOS SET EMAIL = 'Vendedor@Demo.com.br' WHERE ID = 1"));
        m_app->iniciar(true);
        TfrmMenu *m = menu();
        AmbienteApp::digitarLogin(m, kVendedor, kSenhaDemo);
        AmbienteApp::tocarAcessar(m);
        QVERIFY(dialogo()->isShowing());
        QCOMPARE(dialogo()->icon(), TIconDialog::Error);
        QCOMPARE(dialogo()->title(), QStringLiteral("Atenção"));
        QCOMPARE(dialogo()->message(),
                 QStringLiteral("Sua conta foi baixada, mas não conferiu com os dados digitados. "
                                "Confira o e-mail exibido e digite a senha novamente."));
        // The longer message is shown whole.
        auto *texto = dialogo()->findChild<QLabel *>(QStringLiteral("FancyDialogMessage"));
        QVERIFY(texto);
        // A label at least as tall as its heightForWidth at its current width cuts no line of the
        // message.
        QVERIFY(texto->height() >= texto->heightForWidth(texto->width()));
        salvarTela(m, QStringLiteral("login-segunda-passagem.png"));
        dialogo()->press(0);
        QCOMPARE(m->tabControl()->activeTab(), m->tbLogar());

        // The page now shows the account as stored, ready for the password.
        QCOMPARE(m->edtCodigoVendedor()->text(), QStringLiteral("Vendedor@Demo.com.br"));
        QVERIFY(!m->edtCodigoVendedor()->isEnabled());
        QVERIFY(m->LayoutDeslogar()->isVisible());
        QVERIFY(m->edtSenhaVendedor()->text().isEmpty());
        QCOMPARE(m->focusWidget(), static_cast<QWidget *>(m->edtSenhaVendedor()));

        // The e-mail argument is empty; the sign-in succeeds with the address the locked box
        // already shows, leaving one CONFIGURACAO row.
        QCOMPARE(entrar(QString(), kSenhaDemo, true), QStringLiteral("Bem vindo de volta! "));
        QCOMPARE(m->tabControl()->activeTab(), m->tbLogado());
        QCOMPARE(m->lblNomeVendedor()->text(), QStringLiteral("Carlos Vendedor"));
        QCOMPARE(m_app->contarLocal(QStringLiteral("CONFIGURACAO")), 1);
    }

};

MIRTO_APP_TEST_MAIN(TstLogin)
#include "tst_login.moc"
