// The main menu without the central database: its controls, texts, colours
// and sizes, the e-mail box, the overlay, the back key, the card gates and
// the dashboard counts, all on a device that already holds an account (the
// offline sign-in).

#include "AmbienteApp.h"
#include "Application.h"
#include "BackKey.h"
#include "Controls.h"
#include "DmPrincipal.h"
#include "FancyDialog.h"
#include "FrmClientes.h"
#include "FrmContasReceber.h"
#include "FrmListaVenda.h"
#include "FrmMenu.h"
#include "FrmProdutos.h"
#include "MenuControles.h"
#include "Messages.h"
#include "Registry.h"
#include "TabControl.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QUuid>
#include <QtTest>

namespace {
// Shared by guardarConta and entrarOffline, so the e-mail and password typed at sign-in are the
// ones the device already holds.
const QString kEmail = QStringLiteral("maria@empresa.com.br");
const QString kSenha = QStringLiteral("segredo1");
} // namespace

// Each test function gets a fresh AmbienteApp from init, and cleanup destroys it, so no database
// rows or forms carry over. Most tests seed the account and rows with guardarConta or execLocal
// before iniciar, so that the menu finds them when it starts.
class TstMenuTela : public QObject {
    Q_OBJECT

    std::unique_ptr<AmbienteApp> m_app;

    // Looks the menu up through frmMenu() on every call, so no pointer is kept past the
    // AmbienteApp that init replaces.
    TfrmMenu *menu() const { return frmMenu(); }

    // Signs the stored account in offline and closes the welcome dialog.
    void entrarOffline()
    {
        AmbienteApp::digitarLogin(menu(), kEmail, kSenha);
        // Return in the password box submits the sign-in, the same path a user takes from the
        // keyboard.
        QTest::keyClick(menu()->edtSenhaVendedor(), Qt::Key_Return);
        QVERIFY(menu()->dialog()->isShowing());
        QCOMPARE(menu()->dialog()->message(), QStringLiteral("Bem vindo de volta! "));
        // Pressing the dialog's first button closes it; only after that is the logged-in tab
        // expected to be active.
        menu()->dialog()->press(0);
        QCOMPARE(menu()->tabControl()->activeTab(), menu()->tbLogado());
        // Waits for the card count refresh to finish, so callers read settled counts rather than
        // the "0" placeholders the cards show before sign-in.
        QVERIFY(AmbienteApp::esperarCards(menu()));
    }

private slots:
    void init()
    {
        m_app = std::make_unique<AmbienteApp>();
        // Stops the test at once if the environment could not be built, using its error text as
        // the failure message.
        QVERIFY2(m_app->ok(), qPrintable(m_app->error()));
    }
    void cleanup()
    {
        // Removes any keyboard stub that teclaVoltar installed, so a stub answering true or false
        // does not reach the next test.
        BackKey::setKeyboardVisibleProvider({});
        // The environment is destroyed before the log check, so errors raised during teardown are
        // counted too.
        m_app.reset();
        // Any error that reached MessageLog during the test fails it here. A test that provokes an
        // error on purpose must clear the log itself, as contagemQueFalhaMantemOsTextos does.
        QVERIFY2(MessageLog::errors().isEmpty(), qPrintable(MessageLog::errors().join(QLatin1Char('\n'))));
    }

    // No guardarConta call is made, so the device holds no account. The menu must start on the
    // login tab with an empty, enabled e-mail box that has focus.
    void paginaDeLoginSemConta()
    {
        m_app->iniciar(false);
        TfrmMenu *m = menu();
        QCOMPARE(m->tabControl()->activeTab(), m->tbLogar());
        QCOMPARE(m->tabControl()->count(), 2);
        QCOMPARE(m->tbLogar()->objectName(), QStringLiteral("tbLogar"));
        QCOMPARE(m->tbLogado()->objectName(), QStringLiteral("tbLogado"));

        QCOMPARE(m->Rec_logo()->objectName(), QStringLiteral("Rec_logo"));
        QCOMPARE(m->Rec_logo()->size(), QSize(130, 130));
        QVERIFY(m->Rec_logo()->temFill());                  // default logo
        QVERIFY(!m->img_rev_login()->temImagem());
        // The image is a child of the logo rectangle, so it is placed and shown together with it.
        QCOMPARE(m->img_rev_login()->parentWidget(), static_cast<QWidget *>(m->Rec_logo()));

        QLineEdit *email = m->edtCodigoVendedor();
        QCOMPARE(email->objectName(), QStringLiteral("edtCodigoVendedor"));
        QCOMPARE(email->placeholderText(), QStringLiteral("E-mail do usuário "));
        QVERIFY(email->isEnabled());
        QVERIFY(email->text().isEmpty());
        QCOMPARE(m->focusWidget(), static_cast<QWidget *>(email));

        QLineEdit *senha = m->edtSenhaVendedor();
        QCOMPARE(senha->objectName(), QStringLiteral("edtSenhaVendedor"));
        QCOMPARE(senha->placeholderText(), QStringLiteral("Senha"));
        QCOMPARE(senha->echoMode(), QLineEdit::Password);

        // Desktop variant: the boxes are 37 high and "Desconectar" has a
        // corner radius of 16.
        QCOMPARE(TfrmMenu::alturaCaixasLogin(), 37);
        QCOMPARE(email->height(), 37);
        QCOMPARE(senha->height(), 37);
        QCOMPARE(m->Rectangle2()->radius(), 16.0);

        QCOMPARE(m->recLogar()->label()->text(), QStringLiteral("ACESSAR"));
        // rgba() returns the colour as AARRGGBB, so the leading FF requires a fully opaque fill.
        QCOMPARE(m->recLogar()->fill().rgba(), 0xFF2491EAu);
        QVERIFY(m->recLogar()->isVisible());

        // The disconnect button stays hidden without a stored account;
        // paginaDeLoginComContaGuardada checks the opposite case.
        QVERIFY(m->LayoutDeslogar()->isHidden());
        QCOMPARE(m->LayoutDeslogar()->objectName(), QStringLiteral("LayoutDeslogar"));
        QCOMPARE(m->Rectangle2()->objectName(), QStringLiteral("Rectangle2"));
        // Label4 has no accessor, so it is found by object name; renaming it makes findChild
        // return null and fails the QVERIFY.
        auto *label4 = m->findChild<QLabel *>(QStringLiteral("Label4"));
        QVERIFY(label4);
        QCOMPARE(label4->text(), QStringLiteral("Desconectar"));

        QVERIFY(m->Rec_facebook()->isHidden());
        QCOMPARE(m->Rec_facebook()->label()->text(), QStringLiteral("ENTRAR COM FACEBOOK"));
        QCOMPARE(m->Rec_facebook()->fill().rgba(), 0xFF3B5998u);
        QVERIFY(m->lblFacebook()->isHidden());
        QCOMPARE(m->lblFacebook()->objectName(), QStringLiteral("lblFacebook"));

        QVERIFY(m->LytSincronizar()->isHidden());

        // The hidden Facebook button's handler shows the Facebook sign-in.
        auto *login = Registry::get<QWidget>(QStringLiteral("Frm_Login"));
        // The sign-in screen is already registered at start but stays hidden until the handler
        // runs.
        QVERIFY(login && !login->isVisible());
        m->Rec_facebookClick();
        QVERIFY(login->isVisible());
        // Closed so that the window is not left open when cleanup destroys the environment.
        login->close();
    }

    void paginaDeLoginComContaGuardada()
    {
        // Storing the account before iniciar fills the e-mail box, disables it and moves focus to
        // the password.
        m_app->guardarConta(kEmail, kSenha);
        m_app->iniciar(false);
        TfrmMenu *m = menu();
        QCOMPARE(m->tabControl()->activeTab(), m->tbLogar());
        QCOMPARE(m->edtCodigoVendedor()->text(), kEmail);
        QVERIFY(!m->edtCodigoVendedor()->isEnabled());
        QVERIFY(m->LayoutDeslogar()->isVisible());
        // The button stays usable while the box is disabled.
        QVERIFY(m->Rectangle2()->isEnabled());
        QCOMPARE(m->focusWidget(), static_cast<QWidget *>(m->edtSenhaVendedor()));
        QVERIFY(!m->Rec_logo()->temFill());
        // The e-mail and the button do not overlap.
        const QRect botao = m->LayoutDeslogar()->geometry();
        const QRect caixa = m->edtCodigoVendedor()->geometry();
        QVERIFY(botao.right() <= caixa.right());
        // A right text margin at least as wide as the button keeps the text from running under it.
        QVERIFY(m->edtCodigoVendedor()->textMargins().right() >= botao.width());
        // The box's left edge plus the stored e-mail's pixel width plus 12 pixels of slack must
        // still end before the button starts. A wider font or a narrower box fails here.
        QVERIFY(caixa.left() + m->edtCodigoVendedor()->fontMetrics().horizontalAdvance(kEmail) + 12
                < botao.left());
    }

    void emailDigitadoViraMinusculas()
    {
        m_app->iniciar(false);
        QLineEdit *email = menu()->edtCodigoVendedor();
        // Mixed case sent key by key must come out all in lower case.
        QTest::keyClicks(email, QStringLiteral("Maria.SOUZA@Empresa.COM.br"));
        QCOMPARE(email->text(), QStringLiteral("maria.souza@empresa.com.br"));
        // A letter typed in the middle keeps the cursor where it was.
        email->setCursorPosition(5);
        QTest::keyClicks(email, QStringLiteral("X"));
        // Position 5 is just after "maria", so the X lands before ".souza" and is lowered too. The
        // cursor at 6 shows it moved one place past the new letter instead of jumping to the end.
        QCOMPARE(email->text(), QStringLiteral("mariax.souza@empresa.com.br"));
        QCOMPARE(email->cursorPosition(), 6);
    }

    void painelControles()
    {
        // The fourth argument is the name that lblNomeVendedor shows after sign-in.
        m_app->guardarConta(kEmail, kSenha, QStringLiteral("Sim"), QStringLiteral("Maria Vendedora"));
        // Seeds the last-sync timestamp that lbUltimaAtualizacao shows once signed in.
        m_app->execLocal(QStringLiteral("update CONFIGURACAO set DATA_ULTIMA_SINCRONIZACAO = '2025-03-04 15:06:00'"));
        m_app->iniciar(false);
        entrarOffline();
        TfrmMenu *m = menu();

        QCOMPARE(m->lblNomeVendedor()->objectName(), QStringLiteral("lblNomeVendedor"));
        QCOMPARE(m->lblNomeVendedor()->text(), QStringLiteral("Maria Vendedora"));
        QCOMPARE(m->lblNomeVendedor()->font().pixelSize(), 20);
        auto *bemVindo = m->findChild<QLabel *>(QStringLiteral("lblBemVindo"));
        QVERIFY(bemVindo);
        QCOMPARE(bemVindo->text(), QStringLiteral("Seja bem-vindo(a):"));

        // The date of the last complete sync, in the platform's short form.
        const QDateTime quando(QDate(2025, 3, 4), QTime(15, 6));
        // The expected text is built with the default QLocale, so it follows the locale of the
        // machine running the test.
        QCOMPARE(m->lbUltimaAtualizacao()->text(), QLocale().toString(quando, QLocale::ShortFormat));
        QCOMPARE(m->lbUltimaAtualizacao()->font().pixelSize(), 10);
        auto *ultima = m->findChild<QLabel *>(QStringLiteral("lblUltimaSincronizacao"));
        QVERIFY(ultima);
        QCOMPARE(ultima->text(), QStringLiteral("Última Sincronização completa"));
        QCOMPARE(m->img_rev_menu()->size(), QSize(153, 96));

        QCOMPARE(m->Sincronizar()->size(), QSize(117, 35));
        QCOMPARE(m->Sincronizar()->fill().rgba(), 0xFF2491EAu);
        QCOMPARE(m->Sincronizar()->label()->text(), QStringLiteral("Sincronizar"));
        auto *icone = m->findChild<QLabel *>(QStringLiteral("imgSincronizar"));
        QVERIFY(icone);
        QCOMPARE(icone->toolTip(), QStringLiteral("Atualizar"));
        // The label fits in the button: nothing is clipped.
        QVERIFY(m->Sincronizar()->label()->width() >= m->Sincronizar()->label()->sizeHint().width());

        QCOMPARE(m->Rectangle1()->fill().rgba(), 0xFFEA2424u);
        QVERIFY(m->findChild<QLabel *>(QStringLiteral("Image1")));

        // One row per dashboard card with its object name, title, fill and count-label name, so a
        // single loop checks all four.
        struct Cartao {
            TCartao *cartao;
            const char *nome;
            const char *titulo;
            QRgb cor;
            const char *contagem;
        };
        const Cartao cartoes[] = {
            {m->PanelClientes(), "PanelClientes", "Clientes", 0xFF022CC2, "MENU_lblQtdClientes"},
            {m->PanelProdutos(), "PanelProdutos", "Produtos", 0xFFE2001F, "MENU_lblQtdProdutos"},
            {m->PanelPedidos(), "PanelPedidos", "Pedidos de venda", 0xFF8203DC, "MENU_lblQtdVendas"},
            {m->PanelContasReceber(), "PanelContasReceber", "Contas a Receber", 0xFF0B8601, "MENU_lblQtdCR"},
        };
        // Starts at -1 so that any first top at 0 or below passes. Each pass then stores the
        // bottom of the card just checked. For example, a card at y=100 and 60 high sets 160, so
        // the next card must start below 160.
        int topoAnterior = -1;
        for (const Cartao &c : cartoes) {
            QCOMPARE(c.cartao->objectName(), QString::fromLatin1(c.nome));
            QCOMPARE(c.cartao->titulo()->text(), QString::fromUtf8(c.titulo));
            QCOMPARE(c.cartao->titulo()->font().pixelSize(), 15);
            QCOMPARE(c.cartao->fill().rgba(), c.cor);
            QCOMPARE(c.cartao->height(), 60);
            QCOMPARE(c.cartao->contagem()->objectName(), QString::fromLatin1(c.contagem));
            // One column, 20 in from both sides, one row under the other.
            const QPoint esquerda = c.cartao->mapTo(m, QPoint(0, 0));
            QCOMPARE(esquerda.x(), 20);
            // Forty is the two 20-pixel margins, one on each side.
            QCOMPARE(c.cartao->width(), m->width() - 40);
            QVERIFY(esquerda.y() > topoAnterior);
            topoAnterior = esquerda.y() + c.cartao->height();
        }
        // The footer stays inside the page.
        QVERIFY(m->lbUltimaAtualizacao()->mapTo(m, QPoint(0, m->lbUltimaAtualizacao()->height())).y() <= m->height());
        salvarTela(m, QStringLiteral("painel-sem-foto.png"));

        // On the desktop the form opens maximised: the page keeps a phone
        // column in the middle and still fits.
        m->resize(800, 600);
        // Lets the layout react to the resize before any width is read.
        QCoreApplication::processEvents();
        // On an 800-wide form the card column stays at most 480 wide instead of stretching.
        QVERIFY(m->PanelClientes()->width() <= 480);
        QVERIFY(m->lbUltimaAtualizacao()->mapTo(m, QPoint(0, m->lbUltimaAtualizacao()->height())).y() <= m->height());
        salvarTela(m, QStringLiteral("painel-desktop.png"));
    }

    void sobreposicao()
    {
        m_app->iniciar(false);
        TSobreposicao *lyt = menu()->LytSincronizar();
        QCOMPARE(lyt->objectName(), QStringLiteral("LytSincronizar"));
        // It starts hidden and is checked in that state before being shown.
        QVERIFY(lyt->isHidden());
        QCOMPARE(lyt->recFundo()->objectName(), QStringLiteral("RecFundo"));
        // A background at 0.7 opacity leaves the form partly visible under the overlay.
        QCOMPARE(lyt->recFundo()->opacity(), 0.7);
        QCOMPARE(lyt->caixa()->size(), QSize(254, 134));
        QCOMPARE(lyt->lblSincronizando()->objectName(), QStringLiteral("lblSincronizando"));
        QCOMPARE(lyt->lblSincronizando()->size(), QSize(305, 46));
        QCOMPARE(lyt->animacao()->quadros(), 9);
        // The nine-frame animation must not run while the overlay is hidden.
        QVERIFY(!lyt->animacao()->rodando());

        // What its users do: place it over the whole form and show it.
        lyt->setGeometry(0, 0, menu()->width(), menu()->height());
        lyt->lblSincronizando()->setText(QStringLiteral("Sincronizando clientes"));
        lyt->show();
        lyt->raise();
        // Showing the overlay alone starts the animation.
        QVERIFY(lyt->animacao()->rodando());
        QCOMPARE(lyt->recFundo()->geometry(), lyt->rect());
        const QRect caixa = lyt->caixa()->geometry();
        const QRect rotulo = lyt->lblSincronizando()->geometry();
        // One pixel of tolerance covers odd widths, where halving rounds down.
        QVERIFY(qAbs(caixa.center().x() - lyt->width() / 2) <= 1);
        QVERIFY(caixa.bottom() < rotulo.top());   // the label sits below the box
        QVERIFY(lyt->rect().contains(rotulo));
        const int quadro = lyt->animacao()->quadroAtual();
        // Waits up to 5000 ms for the frame index to change, proving the animation really advances
        // rather than only reporting that it runs.
        QVERIFY(QTest::qWaitFor([&] { return lyt->animacao()->quadroAtual() != quadro; }, 5000));
        salvarTela(menu(), QStringLiteral("menu-sobreposicao.png"));
        lyt->hide();
        // Hiding the overlay stops the animation again.
        QVERIFY(!lyt->animacao()->rodando());
    }

    void teclaVoltar_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<bool>("tecladoVisivel");
        QTest::addColumn<bool>("engolida");
        // Each row gives the key code, what the keyboard stub reports, and whether the menu should
        // swallow the key. Code 137 must behave like Qt::Key_Back. With the keyboard visible both
        // keys pass through, and an unrelated key is not swallowed.
        QTest::newRow("voltar sem teclado") << int(Qt::Key_Back) << false << true;
        QTest::newRow("código 137 sem teclado") << 137 << false << true;
        QTest::newRow("voltar com teclado") << int(Qt::Key_Back) << true << false;
        QTest::newRow("código 137 com teclado") << 137 << true << false;
        QTest::newRow("outra tecla") << int(Qt::Key_A) << false << false;
    }
    void teclaVoltar()
    {
        QFETCH(int, tecla);
        QFETCH(bool, tecladoVisivel);
        QFETCH(bool, engolida);
        m_app->guardarConta(kEmail, kSenha);
        m_app->iniciar(false);
        entrarOffline();
        // The stub is installed after sign-in, so the key handling below asks it and not the
        // platform whether the keyboard is up.
        BackKey::setKeyboardVisibleProvider([tecladoVisivel] { return tecladoVisivel; });

        // processaTecla takes the key by reference and sets it to 0 when swallowed, so a copy
        // keeps the original for the comparison. For example, Key_Back without the keyboard comes
        // back as 0.
        int k = tecla;
        menu()->processaTecla(k);
        QCOMPARE(k, engolida ? 0 : tecla);

        // The same key released on the form: swallowed, it goes no further
        // and the menu stays where it was.
        QKeyEvent solta(QEvent::KeyRelease, tecla, Qt::NoModifier);
        QApplication::sendEvent(menu(), &solta);
        // The release event's accepted flag must match the same swallow decision.
        QCOMPARE(solta.isAccepted(), engolida);
        QVERIFY(menu()->isVisible());
        // Neither outcome closes the menu or changes its tab.
        QCOMPARE(menu()->tabControl()->activeTab(), menu()->tbLogado());
    }

    void cartaoRecusado_data()
    {
        QTest::addColumn<QString>("cartao");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("valor");   // "<nula>": NULL; "<sem linha>": no permission row
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("instancia");
        // The flag is the USUARIOS_MODULOS column that gates each card.
        const struct {
            const char *cartao, *flag, *mensagem, *instancia;
        } cartoes[] = {
            {"PanelClientes", "PESSOAS", "Você não tem acesso à área de clientes", "frmClientes"},
            {"PanelProdutos", "ESTOQUE", "Você não tem acesso à área de produtos", "frmProdutos"},
            {"PanelPedidos", "VENDAS", "Você não tem acesso à área de vendas", "frmListaVenda"},
            {"PanelContasReceber", "CONTAS", "Você não tem acesso à área de contas", "frmContasReceber"},
        };
        for (const auto &c : cartoes) {
            // Every stored value except a plain grant is tried: "N", lower-case "s", empty, NULL
            // and no permission row at all. All must be refused, giving 4 cards × 5 = 20 rows.
            for (const char *valor : {"N", "s", "", "<nula>", "<sem linha>"}) {
                QTest::addRow("%s %s", c.flag, valor)
                    << QString::fromLatin1(c.cartao) << QString::fromLatin1(c.flag) << QString::fromUtf8(valor)
                    << QString::fromUtf8(c.mensagem) << QString::fromLatin1(c.instancia);
            }
        }
    }
    void cartaoRecusado()
    {
        QFETCH(QString, cartao);
        QFETCH(QString, flag);
        QFETCH(QString, valor);
        QFETCH(QString, mensagem);
        QFETCH(QString, instancia);
        m_app->guardarConta(kEmail, kSenha);
        // A column name cannot be bound as a parameter, so the flag is put into the SQL with
        // arg(). The value itself is bound as :v.
        if (valor == QLatin1String("<sem linha>"))
            m_app->execLocal(QStringLiteral("delete from USUARIOS_MODULOS"));
        else if (valor == QLatin1String("<nula>"))
            m_app->execLocal(QStringLiteral("update USUARIOS_MODULOS set %1 = null").arg(flag));
        else
            m_app->execLocal(QStringLiteral("update USUARIOS_MODULOS set %1 = :v").arg(flag), {{"v", valor}});
        m_app->iniciar(false);
        entrarOffline();

        // Keeps the instance registered before the click, to show later that the refusal left it
        // in place.
        QObject *antes = Registry::get(instancia);
        auto *panel = menu()->findChild<TCartao *>(cartao);
        QVERIFY(panel);
        QTest::mouseClick(panel, Qt::LeftButton);

        TFancyDialog *d = menu()->dialog();
        QVERIFY(d->isShowing());
        // The refusal uses the error icon, the title "Ops" and a single OK button.
        QCOMPARE(d->icon(), TIconDialog::Error);
        QCOMPARE(d->title(), QStringLiteral("Ops"));
        QCOMPARE(d->message(), mensagem);
        QCOMPARE(d->buttonTexts(), QStringList{QStringLiteral("OK")});
        d->press(0);
        QVERIFY(!d->isShowing());
        // Nothing else happened: the same screen instance, not shown.
        QCOMPARE(Registry::get(instancia), antes);
        // The instance from startup is still hidden after the refusal.
        QVERIFY(!qobject_cast<QWidget *>(antes)->isVisible());
        QCOMPARE(menu()->tabControl()->activeTab(), menu()->tbLogado());
    }

    void cartaoPermitidoAbreTelaNova_data()
    {
        QTest::addColumn<QString>("cartao");
        QTest::addColumn<QString>("instancia");
        QTest::addColumn<QString>("classe");
        QTest::newRow("Clientes") << "PanelClientes" << "frmClientes" << "TfrmClientes";
        QTest::newRow("Produtos") << "PanelProdutos" << "frmProdutos" << "TfrmProdutos";
        QTest::newRow("Pedidos de venda") << "PanelPedidos" << "frmListaVenda" << "TfrmListaVenda";
        QTest::newRow("Contas a Receber") << "PanelContasReceber" << "frmContasReceber" << "TfrmContasReceber";
    }
    // With the default account from guardarConta, every card opens its screen without a dialog in
    // these rows.
    void cartaoPermitidoAbreTelaNova()
    {
        QFETCH(QString, cartao);
        QFETCH(QString, instancia);
        QFETCH(QString, classe);
        m_app->guardarConta(kEmail, kSenha);
        m_app->iniciar(false);
        entrarOffline();
        auto *panel = menu()->findChild<TCartao *>(cartao);
        QVERIFY(panel);

        // A QPointer becomes null when its object is deleted, which shows below which instances
        // were freed.
        QPointer<QObject> daPartida = Registry::get(instancia);
        QVERIFY(daPartida);
        // Two clicks show that each click creates a new instance rather than showing the one
        // already registered.
        QPointer<QObject> abertas[2];
        for (auto &aberta : abertas) {
            QTest::mouseClick(panel, Qt::LeftButton);
            QVERIFY(!menu()->dialog()->isShowing());
            aberta = Registry::get(instancia);
            QVERIFY(aberta);
            QCOMPARE(QString::fromLatin1(aberta->metaObject()->className()), classe);
            QCOMPARE(aberta->objectName(), instancia);
            QVERIFY(qobject_cast<QWidget *>(aberta.data())->isVisible());
        }
        QVERIFY(abertas[0] != abertas[1]);
        QVERIFY(abertas[0] != daPartida && abertas[1] != daPartida);
        // The replaced instances go away; the last one stays registered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(daPartida.isNull());
        QVERIFY(abertas[0].isNull());
        QVERIFY(!abertas[1].isNull());
        QCOMPARE(Registry::get(instancia), abertas[1].data());
        // Closes the last screen so it does not stay open during cleanup.
        qobject_cast<QWidget *>(abertas[1].data())->close();
    }

    void contagensDoPainel()
    {
        m_app->guardarConta(kEmail, kSenha);
        // Three clients and five products, all stored with SINCRONIZAR_REGISTRO 2.
        for (int i = 0; i < 3; ++i)
            m_app->execLocal(QStringLiteral("insert into PESSOAS (GUID, SINCRONIZAR_REGISTRO) values (:g, 2)"),
                             {{"g", QStringLiteral("P%1").arg(i)}});
        for (int i = 0; i < 5; ++i)
            m_app->execLocal(QStringLiteral("insert into PRODUTOS (GUID, SINCRONIZAR_REGISTRO) values (:g, 2)"),
                             {{"g", QStringLiteral("R%1").arg(i)}});
        // Two orders waiting for upload, one already uploaded.
        for (int estado : {-2, -2, 2})
            m_app->execLocal(QStringLiteral("insert into VENDAS (GUID, SINCRONIZAR_REGISTRO) values (:g, :s)"),
                             {{"g", QUuid::createUuid().toString()}, {"s", estado}});
        // Receivables count whatever their state.
        for (int estado : {2, 2, -2, 2})
            m_app->execLocal(QStringLiteral("insert into CONTAS_RECEBER (GUID, SINCRONIZAR_REGISTRO) values (:g, :s)"),
                             {{"g", QUuid::createUuid().toString()}, {"s", estado}});
        m_app->iniciar(false);
        TfrmMenu *m = menu();
        // Before sign-in the card shows "0" even though rows exist, so the counts are only filled
        // at sign-in.
        QCOMPARE(m->PanelClientes()->contagem()->text(), QStringLiteral("0"));

        entrarOffline();
        QCOMPARE(m->PanelClientes()->contagem()->text(), QStringLiteral("3"));
        QCOMPARE(m->PanelProdutos()->contagem()->text(), QStringLiteral("5"));
        // Only the two orders at -2 count; the receivables give 4 whatever their state.
        QCOMPARE(m->PanelPedidos()->contagem()->text(), QStringLiteral("2"));
        QCOMPARE(m->PanelContasReceber()->contagem()->text(), QStringLiteral("4"));
        // The count label can also be found by its object name from the form.
        QCOMPARE(m->findChild<QLabel *>(QStringLiteral("MENU_lblQtdVendas")), m->PanelPedidos()->contagem());

        // Other screens refresh the dashboard through the menu instance; an
        // uploaded order leaves the pending count, the others stay.
        m_app->execLocal(QStringLiteral("update VENDAS set SINCRONIZAR_REGISTRO = 2"));
        m_app->execLocal(QStringLiteral("insert into PESSOAS (GUID, SINCRONIZAR_REGISTRO) values ('P9', -2)"));
        // The spy is attached before the refresh is invoked, so the signal cannot be emitted
        // before it is watching.
        QSignalSpy escritas(m, &TfrmMenu::cardsAtualizados);
        // invokeMethod by name returns false unless atualizaCards is a slot or invokable method.
        QVERIFY(QMetaObject::invokeMethod(m, "atualizaCards"));
        // Waits up to 20000 ms for the refresh to report that it wrote the cards.
        QVERIFY(escritas.wait(20000));
        // The client added at -2 still counts (3 + 1 = 4). Every order is now at 2, so the pending
        // count falls to 0.
        QCOMPARE(m->PanelClientes()->contagem()->text(), QStringLiteral("4"));
        QCOMPARE(m->PanelProdutos()->contagem()->text(), QStringLiteral("5"));
        QCOMPARE(m->PanelPedidos()->contagem()->text(), QStringLiteral("0"));
        QCOMPARE(m->PanelContasReceber()->contagem()->text(), QStringLiteral("4"));
    }

    void contagemQueFalhaMantemOsTextos()
    {
        m_app->guardarConta(kEmail, kSenha);
        m_app->iniciar(false);
        entrarOffline();
        TfrmMenu *m = menu();
        QCOMPARE(m->PanelProdutos()->contagem()->text(), QStringLiteral("0"));
        // A new product that would raise the count to 1 if the refresh went through.
        m_app->execLocal(QStringLiteral("insert into PRODUTOS (GUID) values ('X')"));
        // A table the counts need is gone: that refresh ends, the cards keep
        // their texts and the error reaches the error display.
        m_app->execLocal(QStringLiteral("alter table CONTAS_RECEBER rename to CONTAS_RECEBER_X"));
        QVERIFY(QMetaObject::invokeMethod(m, "atualizaCards"));
        QVERIFY(AmbienteApp::esperarCards(m));
        // Polls, because the error may be logged after the cards signal has already arrived.
        QTRY_VERIFY(!MessageLog::errors().isEmpty());
        // Still "0": the failed refresh wrote no partial result, not even the product count it
        // could have read.
        QCOMPARE(m->PanelProdutos()->contagem()->text(), QStringLiteral("0"));
        // Restores the table name, so the environment is destroyed with its usual schema.
        m_app->execLocal(QStringLiteral("alter table CONTAS_RECEBER_X rename to CONTAS_RECEBER"));
        // Closes the error display and empties the log, so the empty-log check in cleanup passes.
        MessageLog::closeAll();
        MessageLog::clear();
    }
};

MIRTO_APP_TEST_MAIN(TstMenuTela)
#include "tst_menu_tela.moc"
