// The Facebook sign-in through the real embedded browser, against a fake
// Facebook on 127.0.0.1: the button's visibility, a granted sign-in with each
// kind of profile and picture answer, a refusal and "Cancelar", redirects the
// sign-in must not trust, and a Graph API that fails.

#include "AmbienteApp.h"
#include "Application.h"
#include "Controls.h"
#include "FacebookFalso.h"
#include "FrmLogin.h"
#include "FrmLoginFacebook.h"
#include "FrmMenu.h"
#include "Messages.h"
#include "Registry.h"

#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtTest>

namespace {

// Timeout in milliseconds for every wait below that depends on the embedded browser.
constexpr int kEspera = 30000;
// Marker for the foto column: entrar() reads it as "point the picture at a closed port" and leaves
// FacebookFalso::foto unset; the other rows carry a FacebookFalso::Foto value.
constexpr int kFotoSemConexao = -1;   // the picture's address: a closed port

// Listens on any free local port only to learn its number; the server is destroyed at return, so
// the picture request in that row finds no listener.
quint16 portaFechada()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();   // released when `s` goes
}   // ms; the browser's first start is the slow part

// A profile fragment whose url is the %FOTO% placeholder that perfilJson fills in; fields without
// it leave nothing to replace.
const QByteArray kFotoJson = "\"picture\":{\"data\":{\"height\":150,\"is_silhouette\":false,\"url\":\"%FOTO%\",\"width\":150}}";

QByteArray perfilJson(const QByteArray &campos, const QString &urlFoto)
{
    QByteArray json = "{" + campos + ",\"id\":\"10293847\"}";
    QByteArray escapada = urlFoto.toLatin1();
    escapada.replace("/", "\\/");   // as the Graph API writes it
    json.replace("%FOTO%", escapada);
    return json;
}

} // namespace

class TstLoginFacebook : public QObject {
    Q_OBJECT

    std::unique_ptr<AmbienteApp> m_app;
    // The fake Facebook server; each test starts a new one before the app.
    std::unique_ptr<FacebookFalso> m_fb;

    TfrmMenu *menu() const { return frmMenu(); }
    TFrm_LoginFacebook *navegador() const
    {
        // Looked up on each call rather than kept, since telas shows a new browser object for each
        // attempt.
        return Registry::get<TFrm_LoginFacebook>(QStringLiteral("Frm_LoginFacebook"));
    }

    // Writes the facebook group of the INI file named by MIRTO_CONFIG, with the web and Graph
    // addresses of the fake unless graph is given; QSettings writes it out when ini is destroyed
    // at return. Every test calls it before iniciar.
    void configurar(const QString &id, const QString &graph = {})
    {
        QSettings ini(qEnvironmentVariable("MIRTO_CONFIG"), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("facebook"));
        ini.setValue(QStringLiteral("IdAplicativo"), id);
        ini.setValue(QStringLiteral("EnderecoWeb"), m_fb->base());
        ini.setValue(QStringLiteral("EnderecoGraphApi"), graph.isEmpty() ? m_fb->enderecoGraph() : graph);
    }

    // The pixel the fake dialog paints in its top bar, once the page shows.
    static bool dialogoPintado(TFrm_LoginFacebook *nav)
    {
        const QImage tela = nav->grab().toImage();
        // Samples 10 px in from the right edge and 5 px below the header's height, so the pixel
        // falls past the header.
        return tela.pixelColor(nav->width() - 10, nav->recCabecalho()->height() + 5) == QColor(0x18, 0x77, 0xF2);
    }

    // Taps "ENTRAR COM FACEBOOK" and waits until the browser shows the
    // OAuth dialog.
    TFrm_LoginFacebook *abrirDialogo()
    {
        QTest::mouseClick(menu()->Rec_facebook(), Qt::LeftButton);
        TFrm_LoginFacebook *nav = navegador();
        // nullptr when the tap did not create and show the browser, or when the dialog is not
        // ready within kEspera; callers QVERIFY the result.
        if (!nav || !nav->WebBrowser1() || !nav->isVisible())
            return nullptr;
        // The URL path and title can be set before the page is drawn, so the painted pixel is
        // polled as well.
        if (!QTest::qWaitFor([nav] { return nav->WebBrowser1() && dialogoCarregado(nav); }, kEspera))
            return nullptr;
        return nav;
    }
    static bool dialogoCarregado(TFrm_LoginFacebook *nav)
    {
        return nav->WebBrowser1()->url().path() == QLatin1String("/dialog/oauth") && !nav->WebBrowser1()->title().isEmpty()
               && dialogoPintado(nav);
    }

    // Presses a link of the fake dialog, as a tap would.
    static void tocarNaPagina(TFrm_LoginFacebook *nav, const QString &id)
    {
        // runJavaScript returns before the click happens; callers wait for its effect with QTRY.
        nav->WebBrowser1()->page()->runJavaScript(QStringLiteral("document.getElementById('%1').click()").arg(id));
    }

    void verificarMenuIntacto()
    {
        // The menu as no attempt left it: an empty e-mail box, an empty lblFacebook and no Tag
        // property on it.
        QCOMPARE(menu()->edtCodigoVendedor()->text(), QString());
        QCOMPARE(menu()->lblFacebook()->text(), QString());
        QVERIFY(!menu()->lblFacebook()->property("Tag").isValid());
    }

    // No address sent anywhere carried the token (it travels in the header).
    void verificarTokenForaDasUrls()
    {
        // Checks the target of every request the fake recorded.
        for (const auto &p : m_fb->pedidos())
            QVERIFY2(!p.alvo.contains(FacebookFalso::kToken), p.alvo.constData());
    }

private slots:
    void init()
    {
        // The fake first, then the app; cleanup releases them in reverse.
        m_fb = std::make_unique<FacebookFalso>();
        QVERIFY(m_fb->iniciar());
        m_app = std::make_unique<AmbienteApp>();
        QVERIFY2(m_app->ok(), qPrintable(m_app->error()));
    }
    void cleanup()
    {
        m_app.reset();
        m_fb.reset();
    }

    void botaoFacebook_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("visivel");
        // Without an app id the button is hidden; its label is set either way, and lblFacebook
        // stays hidden in both rows.
        QTest::newRow("sem id do aplicativo") << QString() << false;
        QTest::newRow("com id do aplicativo") << QStringLiteral("123456789012345") << true;
    }
    void botaoFacebook()
    {
        QFETCH(QString, id);
        QFETCH(bool, visivel);
        configurar(id);
        m_app->iniciar(false);
        QCOMPARE(menu()->Rec_facebook()->isVisible(), visivel);
        QCOMPARE(menu()->Rec_facebook()->label()->text(), QStringLiteral("ENTRAR COM FACEBOOK"));
        QVERIFY(menu()->lblFacebook()->isHidden());
        if (visivel)
            salvarTela(menu(), QStringLiteral("facebook-menu-botao.png"));
    }

    void telas()
    {
        configurar(QStringLiteral("123456789012345"));
        m_app->iniciar(false);
        TFrm_Login *login = Frm_Login();
        QCOMPARE(login->windowTitle(), QStringLiteral("Login"));
        QCOMPARE(login->btn_login()->text(), QStringLiteral("LOGIN COM FACEBOOK"));
        QCOMPARE(login->edt_nome()->placeholderText(), QStringLiteral("Nome"));
        QCOMPARE(login->edt_email()->placeholderText(), QStringLiteral("Email"));
        // Before any attempt the picture circle is 150×150 and empty.
        QCOMPARE(login->circle_foto()->size(), QSize(150, 150));
        QVERIFY(!login->circle_foto()->temFoto());

        TFrm_LoginFacebook *nav = abrirDialogo();
        QVERIFY(nav);
        QVERIFY(nav != nullptr && nav->windowModality() == Qt::ApplicationModal);
        QCOMPARE(nav->windowTitle(), QStringLiteral("Form1"));
        QCOMPARE(nav->btnCancelar()->text(), QStringLiteral("Cancelar"));
        // The browser's profile is off the record, so it keeps no data on disk.
        QVERIFY(nav->WebBrowser1()->page()->profile()->isOffTheRecord());
        // The header colour, sampled at (200, 5).
        QCOMPARE(nav->recCabecalho()->grab().toImage().pixelColor(200, 5), QColor::fromRgba(0xFF4563AB));
        QVERIFY(login->isVisible());
        salvarTela(nav, QStringLiteral("facebook-navegador-dialogo.png"));
        salvarTela(login, QStringLiteral("facebook-login-inicio.png"));

        // The authorization request as the dialog received it.
        const QUrlQuery q = m_fb->ultimoDialogo();
        // The query the fake received: the app id, a token response type, the five permissions,
        // the fake's login-success page as redirect, and a 32-character state.
        QCOMPARE(q.queryItemValue(QStringLiteral("client_id")), QStringLiteral("123456789012345"));
        QCOMPARE(q.queryItemValue(QStringLiteral("response_type")), QStringLiteral("token"));
        QCOMPARE(q.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded),
                 QStringLiteral("public_profile,email,user_birthday,user_gender,user_hometown"));
        QCOMPARE(q.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
                 m_fb->base() + QStringLiteral("/connect/login_success.html"));
        QCOMPARE(q.queryItemValue(QStringLiteral("state")).size(), 32);
        const QByteArray alvo = m_fb->pedidosEm("/dialog/oauth").constLast().alvo;
        // The raw target before decoding: the commas of scope and the ":" and "/" of the redirect
        // are percent-encoded.
        QVERIFY2(alvo.contains("scope=public_profile%2Cemail%2C"), alvo.constData());
        QVERIFY2(alvo.contains("redirect_uri=http%3A%2F%2F127.0.0.1%3A"), alvo.constData());

        // Another attempt asks with a new state.
        const QString primeiro = q.queryItemValue(QStringLiteral("state"));
        // Cancelar, then a retry from btn_login: a new browser object, shown, whose state differs
        // from the first.
        QTest::mouseClick(nav->btnCancelar(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!nav->isVisible(), kEspera);
        QTest::mouseClick(login->btn_login(), Qt::LeftButton);
        TFrm_LoginFacebook *segundo = navegador();
        QVERIFY(segundo && segundo != nav && segundo->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(segundo->WebBrowser1() && dialogoCarregado(segundo), kEspera);
        QVERIFY(m_fb->ultimoDialogo().queryItemValue(QStringLiteral("state")) != primeiro);
        QTest::mouseClick(segundo->btnCancelar(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!segundo->isVisible(), kEspera);
    }

    void entrar_data()
    {
        QTest::addColumn<QByteArray>("campos");
        QTest::addColumn<int>("foto");
        QTest::addColumn<QString>("email");      // expected in the menu's box
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("temFoto");
        // The texts expected in MessageLog::messages, in order.
        QTest::addColumn<QStringList>("mensagens");

        const QByteArray completo =
            "\"first_name\":\"Maria\",\"last_name\":\"Silva\",\"email\":\"maria.silva@exemplo.com.br\"," + kFotoJson;
        const QString email = QStringLiteral("maria.silva@exemplo.com.br");
        const QString nome = QStringLiteral("Maria Silva");
        const QString erroCriar = QStringLiteral("Erro a criar a foto");
        // For the picture failures, a 404 or 500 answer first gives its own message and then "Erro
        // a criar a foto"; a non-image, an oversized picture or no connection gives only the
        // latter. Name and e-mail still come from the profile in each row.
        QTest::newRow("perfil completo") << completo << int(FacebookFalso::Foto::Imagem) << email << nome << true
                                         << QStringList();
        QTest::newRow("sem picture")
            << QByteArray("\"first_name\":\"Maria\",\"last_name\":\"Silva\",\"email\":\"maria.silva@exemplo.com.br\"")
            << int(FacebookFalso::Foto::Imagem) << email << nome << false << QStringList();
        // Without an e-mail the menu box stays empty and the menu untouched, although the name and
        // picture still reach Frm_Login.
        QTest::newRow("sem email") << QByteArray("\"first_name\":\"Maria\",\"last_name\":\"Silva\"," + kFotoJson)
                                   << int(FacebookFalso::Foto::Imagem) << QString() << nome << true << QStringList();
        QTest::newRow("foto 404") << completo << int(FacebookFalso::Foto::NaoEncontrada) << email << nome << false
                                  << QStringList{QStringLiteral("Foto não encontrada"), erroCriar};
        QTest::newRow("foto 500") << completo << int(FacebookFalso::Foto::ErroServidor) << email << nome << false
                                  << QStringList{QStringLiteral("Ocorreu um erro ao buscar a foto"), erroCriar};
        QTest::newRow("foto que não é imagem") << completo << int(FacebookFalso::Foto::NaoImagem) << email << nome
                                               << false << QStringList{erroCriar};
        QTest::newRow("foto grande demais") << completo << int(FacebookFalso::Foto::GrandeDemais) << email << nome
                                            << false << QStringList{erroCriar};
        QTest::newRow("foto sem conexão") << completo << kFotoSemConexao << email << nome << false
                                          << QStringList{erroCriar};
    }
    void entrar()
    {
        QFETCH(QByteArray, campos);
        QFETCH(int, foto);
        QFETCH(QString, email);
        QFETCH(QString, nome);
        QFETCH(bool, temFoto);
        QFETCH(QStringList, mensagens);

        // The picture address points at the closed port; otherwise the fake serves the picture in
        // the row's mode.
        if (foto == kFotoSemConexao) {
            m_fb->perfil = perfilJson(campos, QStringLiteral("http://127.0.0.1:%1/foto.jpg").arg(portaFechada()));
        } else {
            m_fb->perfil = perfilJson(campos, m_fb->urlFoto());
            m_fb->foto = FacebookFalso::Foto(foto);
        }
        configurar(QStringLiteral("123456789012345"));
        m_app->iniciar(false);
        TFrm_Login *login = Frm_Login();

        TFrm_LoginFacebook *nav = abrirDialogo();
        QVERIFY(nav);
        tocarNaPagina(nav, QStringLiteral("continuar"));
        // Granting closes the browser first, then Frm_Login closes once the profile is in.
        QTRY_VERIFY_WITH_TIMEOUT(!nav->isVisible(), kEspera);
        QVERIFY(!nav->WebBrowser1());   // the browser went with the attempt
        QTRY_VERIFY_WITH_TIMEOUT(!login->isVisible(), kEspera);

        // One profile request, with the token in its header.
        const auto graph = m_fb->pedidosEm("/v19.0/me");
        QCOMPARE(graph.size(), 1);
        // The exact target: the fixed field list and a picture height of 150, the size of
        // circle_foto.
        QCOMPARE(graph[0].alvo,
                 QByteArray("/v19.0/me?fields=first_name,last_name,email,hometown,gender,birthday,picture.height(150)"));
        QCOMPARE(graph[0].cabecalhos.value("authorization"), "Bearer " + FacebookFalso::kToken);
        verificarTokenForaDasUrls();
        // The token is cleared from Frm_Login once the profile is read.
        QVERIFY(login->FAccessToken.isEmpty());

        QCOMPARE(menu()->edtCodigoVendedor()->text(), email);
        if (email.isEmpty()) {
            verificarMenuIntacto();
        } else {
            // With an e-mail the menu shows LOGADO, with Tag 1.
            QCOMPARE(menu()->lblFacebook()->text(), QStringLiteral("LOGADO"));
            QCOMPARE(menu()->lblFacebook()->property("Tag").toInt(), 1);
        }
        QCOMPARE(login->edt_nome()->text(), nome);
        QCOMPARE(login->edt_email()->text(), email);
        QCOMPARE(login->circle_foto()->temFoto(), temFoto);
        // The whole list is compared, so order and the absence of extra messages both count.
        QCOMPARE(MessageLog::messages(), mensagens);
        QVERIFY2(MessageLog::errors().isEmpty(), qPrintable(MessageLog::errors().join(QLatin1Char('\n'))));

        if (QByteArray(QTest::currentDataTag()) == "perfil completo") {
            salvarTela(login, QStringLiteral("facebook-login-perfil.png"));
            salvarTela(menu(), QStringLiteral("facebook-menu-logado.png"));
        }
    }

    // Attempts that end without a token leave Frm_Login open and the menu
    // as it was, with no message.
    void semToken_data()
    {
        QTest::addColumn<QString>("como");
        // resultado is the expected ModalResult: 1 after Cancelar or the refusal link, 0 when the
        // window is just closed.
        QTest::addColumn<int>("resultado");
        QTest::newRow("Cancelar") << QStringLiteral("cancelar") << 1;
        QTest::newRow("recusa no Facebook") << QStringLiteral("agora-nao") << 1;
        QTest::newRow("janela fechada") << QStringLiteral("fechar") << 0;
    }
    void semToken()
    {
        QFETCH(QString, como);
        QFETCH(int, resultado);
        m_fb->perfil = perfilJson("\"first_name\":\"Maria\",\"email\":\"maria@exemplo.com.br\"," + kFotoJson,
                                  m_fb->urlFoto());
        configurar(QStringLiteral("123456789012345"));
        m_app->iniciar(false);
        TFrm_Login *login = Frm_Login();

        TFrm_LoginFacebook *nav = abrirDialogo();
        QVERIFY(nav);
        if (como == QLatin1String("cancelar"))
            QTest::mouseClick(nav->btnCancelar(), Qt::LeftButton);
        else if (como == QLatin1String("fechar"))
            nav->close();
        else
            tocarNaPagina(nav, como);
        QTRY_VERIFY_WITH_TIMEOUT(!nav->isVisible(), kEspera);
        QCOMPARE(nav->ModalResult(), resultado);
        QVERIFY(!nav->WebBrowser1());
        // The refusal does reach the login-success page, without a token, and still no profile is
        // requested.
        if (como == QLatin1String("agora-nao"))
            QVERIFY(!m_fb->pedidosEm("/connect/login_success.html").isEmpty());
        // The profile request would have started as the browser closed.
        QVERIFY(login->isVisible());
        QVERIFY(login->FAccessToken.isEmpty());
        // No profile fetch is in progress.
        QVERIFY(!login->buscandoPerfil());
        QVERIFY(m_fb->pedidosEm("/v19.0/me").isEmpty());
        verificarMenuIntacto();
        QCOMPARE(login->edt_nome()->text(), QString());
        QVERIFY(MessageLog::messages().isEmpty());
        QVERIFY(MessageLog::errors().isEmpty());
    }

    // A token handed over anywhere but the login-success page of this
    // attempt does not end it: the browser stays until "Cancelar".
    void redirecionamentoNaoConfiavel_data()
    {
        // modo chooses how the fake hands out the token: on another page, or on the login-success
        // page with a state that does not match the attempt's.
        QTest::addColumn<int>("modo");
        QTest::addColumn<QByteArray>("pagina");
        QTest::newRow("token em outra página")
            << int(FacebookFalso::Redirecionamento::TokenOutraPagina) << QByteArray("/outra.html");
        QTest::newRow("state errado")
            << int(FacebookFalso::Redirecionamento::StateErrado) << QByteArray("/connect/login_success.html");
    }
    void redirecionamentoNaoConfiavel()
    {
        QFETCH(int, modo);
        QFETCH(QByteArray, pagina);
        m_fb->perfil = perfilJson("\"first_name\":\"Maria\",\"email\":\"maria@exemplo.com.br\"," + kFotoJson,
                                  m_fb->urlFoto());
        m_fb->redirecionamento = FacebookFalso::Redirecionamento(modo);
        configurar(QStringLiteral("123456789012345"));
        m_app->iniciar(false);
        TFrm_Login *login = Frm_Login();

        TFrm_LoginFacebook *nav = abrirDialogo();
        QVERIFY(nav);
        QSignalSpy carregou(nav->WebBrowser1(), &QWebEngineView::loadFinished);
        tocarNaPagina(nav, QStringLiteral("continuar"));
        // Waits until the fake has served that page and the browser has finished a load and shows
        // that path, so the checks after it run once the browser could have acted on the token.
        QTRY_VERIFY_WITH_TIMEOUT(!m_fb->pedidosEm(pagina).isEmpty() && !carregou.isEmpty()
                                     && nav->WebBrowser1()->url().path() == QString::fromLatin1(pagina),
                                 kEspera);
        QVERIFY(nav->isVisible());
        QVERIFY(login->FAccessToken.isEmpty());

        // Only Cancelar ends the attempt, and no profile request was ever made.
        QTest::mouseClick(nav->btnCancelar(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!nav->isVisible(), kEspera);
        QVERIFY(login->isVisible());
        QVERIFY(m_fb->pedidosEm("/v19.0/me").isEmpty());
        verificarMenuIntacto();
        QVERIFY(MessageLog::messages().isEmpty());
    }

    // While the profile of a granted attempt is on its way, "LOGIN COM
    // FACEBOOK" starts nothing; the profile then lands as usual.
    void botaoDuranteOPerfil()
    {
        // No picture in the fields, so the empty address goes unused; segurarPerfil makes the fake
        // hold the profile answer until liberarPerfil.
        m_fb->perfil = perfilJson("\"first_name\":\"Maria\",\"email\":\"maria@exemplo.com.br\"", QString());
        m_fb->segurarPerfil = true;
        configurar(QStringLiteral("123456789012345"));
        m_app->iniciar(false);
        TFrm_Login *login = Frm_Login();

        TFrm_LoginFacebook *nav = abrirDialogo();
        QVERIFY(nav);
        tocarNaPagina(nav, QStringLiteral("continuar"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_fb->pedidosEm("/v19.0/me").isEmpty(), kEspera);
        QVERIFY(!nav->isVisible());
        // The browser is gone but the profile is still pending, so buscandoPerfil is true.
        QVERIFY(login->buscandoPerfil());
        QTest::mouseClick(login->btn_login(), Qt::LeftButton);
        // The tap opened nothing: the same browser object and still one dialog request.
        QCOMPARE(navegador(), nav);
        QCOMPARE(m_fb->pedidosEm("/dialog/oauth").size(), 1);

        m_fb->liberarPerfil();
        QTRY_VERIFY_WITH_TIMEOUT(!login->isVisible(), kEspera);
        QCOMPARE(menu()->edtCodigoVendedor()->text(), QStringLiteral("maria@exemplo.com.br"));
        // Only first_name was sent, so the name is just "Maria".
        QCOMPARE(login->edt_nome()->text(), QStringLiteral("Maria"));
        QVERIFY(login->FAccessToken.isEmpty());
    }

    // The Graph API refuses the profile: the error is shown, the token is
    // dropped and Frm_Login stays for another try.
    void perfilRecusado()
    {
        // A Graph error body sent with HTTP 500; the logged error names that status.
        m_fb->perfil = "{\"error\":{\"message\":\"Erro interno\",\"code\":2}}";
        m_fb->statusPerfil = 500;
        configurar(QStringLiteral("123456789012345"));
        m_app->iniciar(false);
        TFrm_Login *login = Frm_Login();

        TFrm_LoginFacebook *nav = abrirDialogo();
        QVERIFY(nav);
        tocarNaPagina(nav, QStringLiteral("continuar"));
        QTRY_VERIFY_WITH_TIMEOUT(!MessageLog::errors().isEmpty(), kEspera);
        QCOMPARE(MessageLog::errors(),
                 QStringList{QStringLiteral("Não foi possível ler o perfil do Facebook (HTTP 500).")});
        QVERIFY(login->isVisible());
        QVERIFY(login->FAccessToken.isEmpty());
        verificarMenuIntacto();
        verificarTokenForaDasUrls();
    }

    // Settings that would send the token over the open network stop the
    // attempt before any browser opens, with the reason in a message box.
    void configuracaoInsegura()
    {
        // A Graph address over plain http.
        configurar(QStringLiteral("123456789012345"), QStringLiteral("http://graph.example.com/v19.0"));
        m_app->iniciar(false);
        TFrm_LoginFacebook *inicial = navegador();
        QTest::mouseClick(menu()->Rec_facebook(), Qt::LeftButton);
        QVERIFY(Frm_Login()->isVisible());
        // No browser was shown and no request reached the fake; the reason goes to
        // MessageLog::messages, not to errors.
        QCOMPARE(navegador(), inicial);
        QVERIFY(!inicial->isVisible());
        QCOMPARE(MessageLog::messages(),
                 QStringList{QStringLiteral(
                     "Configuração do Facebook inválida: EnderecoGraphApi deve ser um endereço https.")});
        QVERIFY(m_fb->pedidos().isEmpty());
    }
};

MIRTO_APP_TEST_MAIN(TstLoginFacebook)
#include "tst_login_facebook.moc"
