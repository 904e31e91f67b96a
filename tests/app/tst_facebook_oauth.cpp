// The Facebook sign-in without screens: the redirect check, the
// authorization address, the settings and their checks, the profile request
// and the reading of the profile JSON.

#include "AppError.h"
#include "Facebook.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The redirect page that every verificarRetorno row is checked against. The rows that change its
// scheme, host, port or path all expect no token.
const QString kSucesso = QStringLiteral("http://127.0.0.1:8080/connect/login_success.html");
// The state passed as the running attempt's own. Rows that carry a different, missing or shortened
// state expect concluido to be false.
const QString kState = QStringLiteral("9f2c41d07ab35e68");
} // namespace

// Each private slot is one test. A slot with a _data twin runs once for each row added there, and
// QFETCH reads that row's columns by name and type.
class TstFacebookOAuth : public QObject {
    Q_OBJECT

private slots:
    // Each row holds a redirect address, whether the attempt should end, and the token expected.
    // When concluido is true and the token is empty, the user refused: the attempt ends without a
    // token.
    void verificarRetorno_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("concluido");
        QTest::addColumn<QString>("token");

        // Appended to most rows so they carry the matching state. Rows that test the state itself
        // build their own suffix.
        const QString s = QStringLiteral("&state=") + kState;
        // The token stops at the next '&', so the expires_in that follows is not part of it.
        QTest::newRow("token seguido de expires_in")
            << kSucesso + QStringLiteral("#access_token=EAAB12xyz&expires_in=5183999") + s << true
            << QStringLiteral("EAAB12xyz");
        // Parameter order does not matter. The state may come first, and the token may run to the
        // end of the fragment.
        QTest::newRow("token até o fim")
            << kSucesso + QStringLiteral("#state=") + kState + QStringLiteral("&access_token=EAAB12xyz") << true
            << QStringLiteral("EAAB12xyz");
        // An empty access_token does not end the attempt, so it keeps waiting for a real one.
        QTest::newRow("token vazio")
            << kSucesso + QStringLiteral("#access_token=&expires_in=5183999") + s << false << QString();
        // A refusal in the query, with the right state, ends the attempt. The "#_=_" fragment
        // after it is ignored.
        QTest::newRow("recusa sem api_key")
            << kSucesso + QStringLiteral("?error=access_denied&error_code=200&error_reason=user_denied") + s
                   + QStringLiteral("#_=_")
            << true << QString();
        // When api_key is present, access_denied is not taken as the user's refusal, so the
        // attempt goes on.
        QTest::newRow("api_key com access_denied")
            << kSucesso + QStringLiteral("?api_key=1234&error=access_denied") + s << false << QString();
        // The error text sits only inside a percent-encoded cancel_url on another page, so it must
        // not count as a refusal.
        QTest::newRow("página de login do Facebook")
            << QStringLiteral("http://127.0.0.1:8080/login.php?skip_api_login=1&api_key=1234&cancel_url="
                              "http%3A%2F%2F127.0.0.1%3A8080%2Fconnect%2Flogin_success.html%3Ferror%3Daccess_denied")
            << false << QString();
        // This row and the next three each change one part of the redirect address. A token is
        // taken only when scheme, host, port and path all match.
        QTest::newRow("token de outro host")
            << QStringLiteral("http://127.0.0.2:8080/connect/login_success.html#access_token=EVIL") + s << false
            << QString();
        QTest::newRow("token de outro caminho")
            << QStringLiteral("http://127.0.0.1:8080/outra.html#access_token=EVIL") + s << false << QString();
        QTest::newRow("token de outra porta")
            << QStringLiteral("http://127.0.0.1:8081/connect/login_success.html#access_token=EVIL") + s << false
            << QString();
        QTest::newRow("token de outro esquema")
            << QStringLiteral("https://127.0.0.1:8080/connect/login_success.html#access_token=EVIL") + s << false
            << QString();
        // The expected path appears only inside a query value. Matching must be on the parsed
        // path, not on a substring of the text.
        QTest::newRow("token com o caminho como parâmetro")
            << QStringLiteral("http://127.0.0.1:8080/r?u=/connect/login_success.html#access_token=EVIL") + s
            << false << QString();
        // A refusal counts only on the redirect page. The same error on another page leaves the
        // attempt running.
        QTest::newRow("recusa de outra página")
            << QStringLiteral("http://127.0.0.1:8080/outra.html?error=access_denied") + s << false << QString();
        // A wrong state rejects even a well-formed token.
        QTest::newRow("state errado")
            << kSucesso + QStringLiteral("#access_token=EAAB12xyz&expires_in=5183999&state=outro") << false
            << QString();
        QTest::newRow("sem state")
            << kSucesso + QStringLiteral("#access_token=EAAB12xyz&expires_in=5183999") << false << QString();
        // Only the first 8 of kState's 16 characters are sent. The state must match in full, not
        // by prefix.
        QTest::newRow("state como prefixo")
            << kSucesso + QStringLiteral("#access_token=EAAB12xyz&state=") + kState.left(8) << false << QString();
        // An ordinary page with neither token nor error is not an end.
        QTest::newRow("página comum") << QStringLiteral("http://127.0.0.1:8080/dialog/oauth?client_id=1") << false
                                      << QString();
        // An empty address gives the default Retorno: not concluded, no token.
        QTest::newRow("endereço vazio") << QString() << false << QString();
    }
    void verificarRetorno()
    {
        QFETCH(QString, url);
        QFETCH(bool, concluido);
        QFETCH(QString, token);
        const Facebook::Retorno r = Facebook::verificarRetorno(url, QUrl(kSucesso), kState);
        QCOMPARE(r.concluido, concluido);
        QCOMPARE(r.token, token);
    }

    // Without a state of its own (no attempt running) no token is accepted.
    void retornoSemTentativa()
    {
        // The address carries an empty state. With an empty own state as well, the two empty
        // values must not be taken as a match.
        const QString url = kSucesso + QStringLiteral("#access_token=EAAB12xyz&state=");
        QVERIFY(!Facebook::verificarRetorno(url, QUrl(kSucesso), QString()).concluido);
    }

    void enderecoAutorizacao_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("web");
        QTest::addColumn<QString>("esperado");
        // The scope list is joined by commas, encoded as %2C. Both rows share it because it does
        // not depend on the configuration.
        const QString escopo =
            QStringLiteral("&response_type=token&scope=public_profile%2Cemail%2Cuser_birthday%2Cuser_gender%2Cuser_hometown");
        // redirect_uri is the web address plus /connect/login_success.html, percent-encoded with
        // ':' and '/' escaped. The state goes last.
        QTest::newRow("Facebook")
            << QStringLiteral("123456789012345") << QStringLiteral("https://www.facebook.com")
            << QStringLiteral("https://www.facebook.com/dialog/oauth?client_id=123456789012345") + escopo
                   + QStringLiteral("&redirect_uri=https%3A%2F%2Fwww.facebook.com%2Fconnect%2Flogin_success.html"
                                    "&state=st1");
        // Reserved characters in the id are encoded (space as %20, '&' as %26, '=' as %3D), so
        // they cannot add parameters of their own. A trailing slash on the web address is not
        // doubled before /connect.
        QTest::newRow("id com caracteres reservados, barra no fim")
            << QStringLiteral("12 3&x=y") << QStringLiteral("http://127.0.0.1:8080/")
            << QStringLiteral("http://127.0.0.1:8080/dialog/oauth?client_id=12%203%26x%3Dy") + escopo
                   + QStringLiteral("&redirect_uri=http%3A%2F%2F127.0.0.1%3A8080%2Fconnect%2Flogin_success.html"
                                    "&state=st1");
    }
    void enderecoAutorizacao()
    {
        QFETCH(QString, id);
        QFETCH(QString, web);
        QFETCH(QString, esperado);
        // The Graph address plays no part in the authorization address; only the id and web
        // address show up in it.
        ConfigFacebook c{id, web, QStringLiteral("https://graph.facebook.com")};
        QCOMPARE(Facebook::enderecoAutorizacao(c, QStringLiteral("st1")), esperado);
        // What the browser is given parses back to the same values.
        const QUrlQuery q(QUrl::fromEncoded(esperado.toLatin1(), QUrl::StrictMode));
        QCOMPARE(q.queryItemValue(QStringLiteral("client_id"), QUrl::FullyDecoded), id);
        QCOMPARE(q.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded), Facebook::kEscopo);
        QCOMPARE(q.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
                 Facebook::paginaSucesso(c).toString());
    }

    void novoState()
    {
        // Each state is 32 lowercase hex characters. Two consecutive calls must give different
        // values.
        const QString a = Facebook::novoState();
        const QString b = Facebook::novoState();
        QCOMPARE(a.size(), 32);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(a).hasMatch());
        QVERIFY(a != b);
    }

    void validar_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("web");
        QTest::addColumn<QString>("graph");
        QTest::addColumn<QString>("erro");   // empty: accepted
        const QString fb = QStringLiteral("https://www.facebook.com");
        const QString graph = QStringLiteral("https://graph.facebook.com/v19.0");
        // https is accepted for both addresses.
        QTest::newRow("https") << QStringLiteral("1") << fb << graph << QString();
        QTest::newRow("http em loopback")
            << QStringLiteral("1") << QStringLiteral("http://127.0.0.1:9000") << QStringLiteral("http://localhost:9000/v1")
            << QString();
        QTest::newRow("http em ::1") << QStringLiteral("1") << QStringLiteral("http://[::1]:9000") << graph
                                     << QString();
        // A missing id gives the "not configured" message rather than "invalid". An id of only
        // spaces counts as missing, so the id is trimmed before the check.
        QTest::newRow("sem id") << QString() << fb << graph
                                << QStringLiteral("Login com Facebook não configurado: falta o id do aplicativo.");
        QTest::newRow("id só de espaços") << QStringLiteral("  ") << fb << graph
                                          << QStringLiteral("Login com Facebook não configurado: falta o id do aplicativo.");
        // http to a non-loopback host is refused. The message names the setting at fault,
        // EnderecoWeb or EnderecoGraphApi.
        QTest::newRow("web em http aberto")
            << QStringLiteral("1") << QStringLiteral("http://www.facebook.com") << graph
            << QStringLiteral("Configuração do Facebook inválida: EnderecoWeb deve ser um endereço https.");
        QTest::newRow("graph em http aberto")
            << QStringLiteral("1") << fb << QStringLiteral("http://graph.facebook.com")
            << QStringLiteral("Configuração do Facebook inválida: EnderecoGraphApi deve ser um endereço https.");
        // An address without a scheme, and a file: address, both get the same message as plain
        // http.
        QTest::newRow("graph sem esquema")
            << QStringLiteral("1") << fb << QStringLiteral("graph.facebook.com")
            << QStringLiteral("Configuração do Facebook inválida: EnderecoGraphApi deve ser um endereço https.");
        QTest::newRow("web file")
            << QStringLiteral("1") << QStringLiteral("file:///tmp") << graph
            << QStringLiteral("Configuração do Facebook inválida: EnderecoWeb deve ser um endereço https.");
    }
    void validar()
    {
        QFETCH(QString, id);
        QFETCH(QString, web);
        QFETCH(QString, graph);
        QFETCH(QString, erro);
        QString obtido;
        // validar reports problems by throwing AppError. When it returns normally, obtido stays
        // empty, which matches the rows whose erro is empty.
        try {
            Facebook::validar(ConfigFacebook{id, web, graph});
        } catch (const AppError &e) {
            obtido = e.message();
        }
        QCOMPARE(obtido, erro);
    }

    void carregarConfiguracao()
    {
        // The ini path inside the fresh temporary directory does not exist yet, so the first load
        // sees no file.
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("mirto.ini"));
        // MIRTO_CONFIG points the loader at this file. It is unset at the end so that other tests
        // do not read it.
        qputenv("MIRTO_CONFIG", ini.toUtf8());

        // No file: Facebook not offered, Facebook's own addresses.
        ConfigFacebook c = Facebook::carregarConfiguracao();
        QVERIFY(!c.configurado());
        QCOMPARE(c.EnderecoWeb, QStringLiteral("https://www.facebook.com"));
        QCOMPARE(c.EnderecoGraphApi, QStringLiteral("https://graph.facebook.com"));

        {
            // The inner scope ends before the reload, so the QSettings destructor has written the
            // values to the file.
            QSettings s(ini, QSettings::IniFormat);
            // A key of another group sits beside the facebook group; the values checked below come
            // only from the facebook group.
            s.setValue(QStringLiteral("central/ServidorRemoto"), QStringLiteral("10.0.0.1"));
            // Spaces around the id are trimmed on load: " 123456 " becomes "123456".
            s.setValue(QStringLiteral("facebook/IdAplicativo"), QStringLiteral(" 123456 "));
            // Loopback http addresses are kept exactly as written.
            s.setValue(QStringLiteral("facebook/EnderecoWeb"), QStringLiteral("http://127.0.0.1:9000"));
            s.setValue(QStringLiteral("facebook/EnderecoGraphApi"), QStringLiteral("http://127.0.0.1:9000/v19.0"));
        }
        c = Facebook::carregarConfiguracao();
        QVERIFY(c.configurado());
        QCOMPARE(c.IdAplicativo, QStringLiteral("123456"));
        QCOMPARE(c.EnderecoWeb, QStringLiteral("http://127.0.0.1:9000"));
        QCOMPARE(c.EnderecoGraphApi, QStringLiteral("http://127.0.0.1:9000/v19.0"));
        qunsetenv("MIRTO_CONFIG");
    }

    void pedidoPerfil_data()
    {
        QTest::addColumn<QString>("base");
        // With or without a trailing slash on the base, the profile URL has exactly one slash
        // before "me".
        QTest::newRow("sem barra") << QStringLiteral("https://graph.facebook.com/v19.0");
        QTest::newRow("com barra") << QStringLiteral("https://graph.facebook.com/v19.0/");
    }
    void pedidoPerfil()
    {
        QFETCH(QString, base);
        ConfigFacebook c{QStringLiteral("1"), QStringLiteral("https://www.facebook.com"), base};
        const QNetworkRequest r = Facebook::pedidoPerfil(c, QStringLiteral("EAAB12xyz"));
        // The fields asked for include the picture at height 150. The query carries no access
        // token.
        QCOMPARE(r.url().toString(),
                 QStringLiteral("https://graph.facebook.com/v19.0/me?fields=first_name,last_name,email,hometown,"
                                "gender,birthday,picture.height(150)"));
        // The token travels only as a Bearer value in the Authorization header. The next check
        // confirms it never appears in the URL.
        QCOMPARE(r.rawHeader("Authorization"), QByteArray("Bearer EAAB12xyz"));
        QVERIFY(!r.url().toString().contains(QLatin1String("EAAB12xyz")));
        // Under the manual redirect policy, a redirect reply is not followed automatically, so the
        // request carrying the token is not sent on to another address.
        QCOMPARE(r.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
                 int(QNetworkRequest::ManualRedirectPolicy));
    }

    // The token goes to no address but the configured one.
    void pedidoPerfilInseguroRecusado()
    {
        // The Graph address is plain http to a non-loopback host, so pedidoPerfil throws AppError
        // instead of building a request.
        ConfigFacebook c{QStringLiteral("1"), QStringLiteral("https://www.facebook.com"),
                         QStringLiteral("http://graph.example.com")};
        QVERIFY_THROWS_EXCEPTION(AppError, Facebook::pedidoPerfil(c, QStringLiteral("EAAB12xyz")));
    }

    void lerPerfil_data()
    {
        // Each row holds the raw reply body, then the expected temEmail, email, full name and
        // picture URL.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("temEmail");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("foto");

        // Picture block shaped as Graph returns it. The URL is nested in picture.data.url, and its
        // "\/" escapes become "/" when the JSON is parsed.
        const QByteArray foto = "\"picture\":{\"data\":{\"height\":150,\"is_silhouette\":false,"
                                "\"url\":\"https:\\/\\/fbcdn.example\\/p\\/150.jpg\",\"width\":150}}";
        QTest::newRow("completo")
            << QByteArray("{\"first_name\":\"Maria\",\"last_name\":\"Silva\",\"email\":\"maria@exemplo.com.br\"," + foto
                          + ",\"id\":\"1029\"}")
            << true << QStringLiteral("maria@exemplo.com.br") << QStringLiteral("Maria Silva")
            << QStringLiteral("https://fbcdn.example/p/150.jpg");
        QTest::newRow("acentos e aspas")
            << QByteArray("{\"first_name\":\"Jos\\u00e9\",\"last_name\":\"D\x27\\\"Avila\",\"email\":\"jose@exemplo.com.br\"}")
            << true << QStringLiteral("jose@exemplo.com.br") << QStringLiteral("José D\x27\"Avila") << QString();
        QTest::newRow("sem picture")
            << QByteArray("{\"first_name\":\"Maria\",\"last_name\":\"Silva\",\"email\":\"maria@exemplo.com.br\"}") << true
            << QStringLiteral("maria@exemplo.com.br") << QStringLiteral("Maria Silva") << QString();
        QTest::newRow("sem email")
            << QByteArray("{\"first_name\":\"Maria\",\"last_name\":\"Silva\"," + foto + "}") << false << QString()
            << QStringLiteral("Maria Silva") << QStringLiteral("https://fbcdn.example/p/150.jpg");
        // A null email is treated like a missing one: temEmail is false and email is empty.
        QTest::newRow("email nulo") << QByteArray("{\"first_name\":\"Maria\",\"email\":null}") << false << QString()
                                    << QStringLiteral("Maria") << QString();
        // With only one name part there is no extra space: "Maria" alone, and "Silva" alone in the
        // next row.
        QTest::newRow("sem last_name") << QByteArray("{\"first_name\":\"Maria\",\"email\":\"m@x.com\"}") << true
                                       << QStringLiteral("m@x.com") << QStringLiteral("Maria") << QString();
        QTest::newRow("sem first_name") << QByteArray("{\"last_name\":\"Silva\"}") << false << QString()
                                        << QStringLiteral("Silva") << QString();
        // A url placed directly under picture, not under picture.data, yields no photo.
        QTest::newRow("picture sem data") << QByteArray("{\"picture\":{\"url\":\"https://x/y.jpg\"}}") << false
                                          << QString() << QString() << QString();
        QTest::newRow("url com barras escapadas no texto")
            << QByteArray("{\"picture\":{\"data\":{\"url\":\"https:\\\\/\\\\/fbcdn.example\\\\/a.jpg\"}}}") << false
            << QString() << QString() << QStringLiteral("https://fbcdn.example/a.jpg");
        // A Graph error object has none of the profile fields, so every value comes back empty and
        // nothing is thrown.
        QTest::newRow("erro do Graph")
            << QByteArray("{\"error\":{\"message\":\"Invalid OAuth access token.\",\"type\":\"OAuthException\",\"code\":190}}")
            << false << QString() << QString() << QString();
        // A body that is not JSON, an empty body, or a top-level array each give an empty Perfil
        // rather than an exception.
        QTest::newRow("não é JSON") << QByteArray("<html>oops</html>") << false << QString() << QString() << QString();
        QTest::newRow("vazio") << QByteArray() << false << QString() << QString() << QString();
        QTest::newRow("lista") << QByteArray("[{\"email\":\"a@b.c\"}]") << false << QString() << QString() << QString();
    }
    void lerPerfil()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, temEmail);
        QFETCH(QString, email);
        QFETCH(QString, nome);
        QFETCH(QString, foto);
        const Facebook::Perfil p = Facebook::lerPerfil(json);
        QCOMPARE(p.temEmail, temEmail);
        QCOMPARE(p.email, email);
        QCOMPARE(p.nome, nome);
        QCOMPARE(p.urlFoto, foto);
    }

    // Only web addresses are fetched as a picture.
    void fotoSoDaWeb_data()
    {
        QTest::addColumn<QString>("url");
        // Only http(s) addresses with a host are fetched. file, data, ftp, an address without a
        // host and an empty address each make baixar throw AppError.
        QTest::newRow("arquivo") << QStringLiteral("file:///etc/passwd");
        QTest::newRow("data") << QStringLiteral("data:image/png;base64,iVBORw0KGgo=");
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/a.png");
        QTest::newRow("sem host") << QStringLiteral("http:///a.png");
        QTest::newRow("vazio") << QString();
    }
    void fotoSoDaWeb()
    {
        QFETCH(QString, url);
        QNetworkAccessManager rede;
        QVERIFY_THROWS_EXCEPTION(AppError, Facebook::baixar(rede, QUrl(url)));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI, which is all QSettings
// and QNetworkAccessManager need here.
QTEST_GUILESS_MAIN(TstFacebookOAuth)
#include "tst_facebook_oauth.moc"
