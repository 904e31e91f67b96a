#pragma once
// The Facebook sign-in without its screens: the settings of the INI's
// [facebook] section, the authorization address of the OAuth implicit flow,
// the check of the browser's redirect, the profile request of the Graph API,
// the reading of the profile JSON and the download of the profile picture.
//
//   [facebook]
//   IdAplicativo=123456789012345              ; the Facebook application id
//   EnderecoWeb=https://www.facebook.com      ; OAuth dialog and login-success page
//   EnderecoGraphApi=https://graph.facebook.com/v19.0
//
// Without an application id the sign-in page does not offer Facebook. The
// access token is handed around in memory only: it is never logged, stored
// or put in a URL of ours (the Graph API request carries it in the
// Authorization header).

#include <QByteArray>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkRequest;

struct ConfigFacebook {
    QString IdAplicativo;
    QString EnderecoWeb;
    QString EnderecoGraphApi;
    // Facebook is offered only when the application id is set.
    bool configurado() const { return !IdAplicativo.trimmed().isEmpty(); }
};

namespace Facebook {

// Permissions asked of the user.
extern const QString kEscopo;
// The Graph API resource of the profile.
extern const QString kRecursoPerfil;
// Largest picture accepted, in bytes.
constexpr qint64 kMaxBytesFoto = 5 * 1024 * 1024;

// The [facebook] section of the settings file (Configuracao::caminhoIni()).
// The two addresses default to Facebook's own when absent.
ConfigFacebook carregarConfiguracao();

// Throws AppError when the settings cannot be used: no application id, or an
// address that is not https (plain http is accepted for loopback only, where
// nothing leaves the machine).
void validar(const ConfigFacebook &c);

// The OAuth dialog and the login-success page under the web host.
QUrl enderecoDialogo(const ConfigFacebook &c);
QUrl paginaSucesso(const ConfigFacebook &c);

// A fresh random value that ties one attempt to its redirect.
QString novoState();

// The authorization address: the dialog followed by client_id,
// response_type=token, scope, redirect_uri and state, each value
// percent-encoded. Throws AppError when the settings are unusable.
QString enderecoAutorizacao(const ConfigFacebook &c, const QString &state);

// The result of checking one address the browser reached.
struct Retorno {
    bool concluido = false;   // the attempt is over: close the browser
    QString token;            // set only when the redirect granted access
};

// Checks an address the browser finished loading. The attempt is over with
// a token when the address is the login-success page (same scheme, host,
// port and path) carrying "access_token=" with a non-empty token and this
// attempt's `state`; it is over without one when the login-success page
// reports "access_denied" and carries no "api_key=". Anything else (Facebook's
// own login pages, a token handed over by another page, a wrong or missing
// state) leaves the attempt running.
Retorno verificarRetorno(const QString &url, const QUrl &sucesso, const QString &state);

// The profile request: the Graph API base address with the profile resource,
// the token in the Authorization header, no redirects followed.
QNetworkRequest pedidoPerfil(const ConfigFacebook &c, const QString &token);

// The keys of a profile response. Each is read on its own; a missing key,
// or one whose value is not text, leaves its value empty.
struct Perfil {
    bool temEmail = false;
    QString email;
    QString nome;      // first and last name
    QString urlFoto;   // picture → data → url
};
Perfil lerPerfil(const QByteArray &json);

// The outcome of a picture download.
struct Download {
    int status = 0;           // HTTP status; 0 when no answer came
    QByteArray bytes;         // the picture, when it is one of sane size
    QString erro;             // why no answer came (connection, timeout)
};

// GETs a picture (http or https only; at most kMaxBytesFoto; only answers
// whose content type is an image keep their bytes). Runs a local event loop
// until the answer or `limiteMs` elapses. Throws AppError for an address that
// is not http(s).
Download baixar(QNetworkAccessManager &rede, const QUrl &url, int limiteMs = 20000);

} // namespace Facebook
