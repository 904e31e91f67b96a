/*
 * Implements the Facebook sign-in and profile fetch. It reads the app id and the web and Graph
 * addresses from the "facebook" group of the ini file, refuses addresses that are not https (or
 * http on loopback), and builds the authorization dialog address with a random state.
 * verificarRetorno accepts a token only on the success page and only when the returned state
 * matches the one sent. pedidoPerfil builds the Graph request that carries the token, and
 * lerPerfil reads its JSON answer. baixar fetches a picture while blocking in a local event loop,
 * with a size cap and a time limit.
 */
#include "Facebook.h"

#include "AppError.h"
#include "Configuracao.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QSettings>
#include <QTimer>

namespace {

const QString kWebPadrao = QStringLiteral("https://www.facebook.com");
const QString kGraphPadrao = QStringLiteral("https://graph.facebook.com");
const QString kCaminhoDialogo = QStringLiteral("/dialog/oauth");
const QString kCaminhoSucesso = QStringLiteral("/connect/login_success.html");

QString semBarraFinal(QString s)
{
    s = s.trimmed();
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

bool loopback(const QUrl &u)
{
    const QString host = u.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress a;
    return a.setAddress(host) && a.isLoopback();
}

// An address the token or the user's session may travel to: https, or http
// on loopback.
void exigirSeguro(const QString &texto, const QString &nome)
{
    // StrictMode makes malformed text invalid instead of repairing it, so such text fails the
    // isValid check.
    const QUrl u(texto, QUrl::StrictMode);
    const QString esquema = u.scheme().toLower();
    const bool ok = u.isValid() && !u.host().isEmpty()
                    && (esquema == QLatin1String("https") || (esquema == QLatin1String("http") && loopback(u)));
    if (!ok)
        throw AppError(QStringLiteral("Configuração do Facebook inválida: %1 deve ser um endereço https.").arg(nome));
}

// Percent-encodes everything outside the unreserved set, including "&", "=" and "/". This way a
// value cannot split or end the query it is placed in.
QString enc(const QString &s)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(s));
}

bool mesmaPagina(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && a.port(a.scheme() == QLatin1String("https") ? 443 : 80)
                  == b.port(b.scheme() == QLatin1String("https") ? 443 : 80)
           && a.path() == b.path();
}

// The value of `chave` among the "k=v&k=v" pairs of a query or fragment, as
// it stands in the address (not decoded); null when absent.
QString parametro(const QString &pares, const QString &chave)
{
    const QString prefixo = chave + QLatin1Char('=');
    // A key matches only at the start of a pair, and the first match wins. For example,
    // "a=1&state=x%20y" with chave "state" gives "x%20y", while a bare "state" with no "=" is not
    // a match.
    for (const QString &p : pares.split(QLatin1Char('&'))) {
        if (p.startsWith(prefixo))
            return p.mid(prefixo.size());
    }
    return QString();
}

QString parametroDaUrl(const QUrl &u, const QString &chave)
{
    // The fragment is searched first, since a response_type=token answer carries its values there.
    // The query is only a fallback.
    const QString noFragmento = parametro(u.fragment(QUrl::FullyEncoded), chave);
    if (!noFragmento.isNull())
        return noFragmento;
    return parametro(u.query(QUrl::FullyEncoded), chave);
}

// A JSON value as text: only strings count.
bool texto(const QJsonValue &v, QString *out)
{
    if (!v.isString())
        return false;
    *out = v.toString();
    return true;
}

} // namespace

namespace Facebook {

const QString kEscopo = QStringLiteral("public_profile,email,user_birthday,user_gender,user_hometown");
const QString kRecursoPerfil =
    QStringLiteral("me?fields=first_name,last_name,email,hometown,gender,birthday,picture.height(150)");

ConfigFacebook carregarConfiguracao()
{
    ConfigFacebook c;
    // Missing addresses fall back to the public Facebook hosts. IdAplicativo has no default, so it
    // stays empty when absent.
    QSettings ini(Configuracao::caminhoIni(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("facebook"));
    c.IdAplicativo = ini.value(QStringLiteral("IdAplicativo")).toString().trimmed();
    c.EnderecoWeb = ini.value(QStringLiteral("EnderecoWeb"), kWebPadrao).toString().trimmed();
    c.EnderecoGraphApi = ini.value(QStringLiteral("EnderecoGraphApi"), kGraphPadrao).toString().trimmed();
    ini.endGroup();
    return c;
}

void validar(const ConfigFacebook &c)
{
    // Every address builder that goes out with the token calls this first, so a bad configuration
    // throws before any request is made.
    if (!c.configurado())
        throw AppError(QStringLiteral("Login com Facebook não configurado: falta o id do aplicativo."));
    exigirSeguro(c.EnderecoWeb, QStringLiteral("EnderecoWeb"));
    exigirSeguro(c.EnderecoGraphApi, QStringLiteral("EnderecoGraphApi"));
}

QUrl enderecoDialogo(const ConfigFacebook &c)
{
    return QUrl(semBarraFinal(c.EnderecoWeb) + kCaminhoDialogo);
}

QUrl paginaSucesso(const ConfigFacebook &c)
{
    return QUrl(semBarraFinal(c.EnderecoWeb) + kCaminhoSucesso);
}

// Produces 128 bits from the system generator as 32 hex characters. verificarRetorno compares the
// state that comes back against this value.
QString novoState()
{
    quint32 bits[4];
    QRandomGenerator::system()->fillRange(bits);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bits), sizeof bits).toHex());
}

QString enderecoAutorizacao(const ConfigFacebook &c, const QString &state)
{
    validar(c);
    // Each value is encoded exactly once by enc. The redirect_uri is the same success page that
    // verificarRetorno matches against.
    return enderecoDialogo(c).toString(QUrl::FullyEncoded) + QStringLiteral("?client_id=") + enc(c.IdAplicativo)
           + QStringLiteral("&response_type=token") + QStringLiteral("&scope=") + enc(kEscopo)
           + QStringLiteral("&redirect_uri=") + enc(paginaSucesso(c).toString(QUrl::FullyEncoded))
           + QStringLiteral("&state=") + enc(state);
}

Retorno verificarRetorno(const QString &url, const QUrl &sucesso, const QString &state)
{
    Retorno r;
    const QUrl u(url);
    // Any other page gives a Retorno that is not concluded and carries no token.
    if (!u.isValid() || !mesmaPagina(u, sucesso))
        return r;   // Facebook's own pages, or somewhere else entirely

    if (url.contains(QLatin1String("access_token="))) {
        const QString token = parametroDaUrl(u, QStringLiteral("access_token"));
        const QString devolvido = parametroDaUrl(u, QStringLiteral("state"));
        // The state is decoded before it is compared, while the token is kept exactly as it stands
        // in the address. An empty expected state or a missing returned state rejects the token.
        if (token.isEmpty() || state.isEmpty() || devolvido.isNull()
            || QUrl::fromPercentEncoding(devolvido.toLatin1()) != state)
            return r;
        r.token = token;
        r.concluido = true;
        return r;
    }
    // An access_denied answer ends the flow with no token. An address that also contains api_key=
    // is not taken as a refusal.
    if (!url.contains(QLatin1String("api_key=")) && url.contains(QLatin1String("access_denied")))
        r.concluido = true;   // the user refused
    return r;
}

QNetworkRequest pedidoPerfil(const ConfigFacebook &c, const QString &token)
{
    validar(c);
    QNetworkRequest req(QUrl(semBarraFinal(c.EnderecoGraphApi) + QLatin1Char('/') + kRecursoPerfil));
    // The token travels in a header, not in the address. Redirects are not followed, so the header
    // cannot be carried to another host, and the cache is neither read nor written.
    req.setRawHeader("Authorization", "Bearer " + token.toLatin1());
    req.setRawHeader("Accept", "application/json");
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    req.setTransferTimeout(20000);
    return req;
}

Perfil lerPerfil(const QByteArray &json)
{
    Perfil p;
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    // temEmail is set only for a non-empty string. Joining and trimming the name means a missing
    // part leaves no stray space, so only "Ana" gives "Ana".
    p.temEmail = texto(o.value(QLatin1String("email")), &p.email) && !p.email.isEmpty();
    QString primeiro, ultimo;
    texto(o.value(QLatin1String("first_name")), &primeiro);
    texto(o.value(QLatin1String("last_name")), &ultimo);
    p.nome = (primeiro + QLatin1Char(' ') + ultimo).trimmed();
    texto(o.value(QLatin1String("picture")).toObject().value(QLatin1String("data")).toObject().value(QLatin1String("url")),
          &p.urlFoto);
    // Turns JSON-style escaped slashes "\/" into plain "/" in the picture address.
    p.urlFoto.replace(QLatin1String("\\/"), QLatin1String("/"));
    return p;
}

Download baixar(QNetworkAccessManager &rede, const QUrl &url, int limiteMs)
{
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (esquema != QLatin1String("https") && esquema != QLatin1String("http")))
        throw AppError(QStringLiteral("Endereço de foto inválido."));

    QNetworkRequest req(url);
    // Follows at most 3 redirects, and never one from https down to http.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setMaximumRedirectsAllowed(3);
    req.setTransferTimeout(limiteMs);

    Download d;
    QPointer<QNetworkReply> reply = rede.get(req);
    bool grandeDemais = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Aborts as soon as the received count or the announced total passes kMaxBytesFoto. An unknown
    // total is reported as -1, so it never triggers the abort by itself.
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 recebidos, qint64 total) {
        if ((recebidos > kMaxBytesFoto || total > kMaxBytesFoto) && reply) {
            grandeDemais = true;
            reply->abort();
        }
    });
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, &loop, [&] {
        if (reply)
            reply->abort();
    });
    // The transfer timeout restarts whenever data arrives, so this timer, 1000 ms later, caps the
    // whole download even when data keeps trickling in.
    limite.start(limiteMs + 1000);
    // A reply that is already finished would never emit finished again, so entering the loop then
    // would hang until the timer fires.
    if (!reply->isFinished())
        loop.exec();

    d.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString tipo = reply->header(QNetworkRequest::ContentTypeHeader).toString().trimmed().toLower();
    // A status of 0 means no HTTP answer was received, as after a network failure or an abort
    // before the headers arrived.
    if (d.status == 0) {
        d.erro = reply->errorString();
    } else if (!grandeDemais && d.status >= 200 && d.status < 300 && tipo.startsWith(QLatin1String("image/"))) {
        const QByteArray corpo = reply->readAll();
        if (corpo.size() <= kMaxBytesFoto)
            d.bytes = corpo;
    }
    reply->deleteLater();
    return d;
}

} // namespace Facebook
