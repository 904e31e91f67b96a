/*
 * Serves the sign-in's HTTP requests from a loopback server and records each one. novaConexao
 * hooks every new socket; ler buffers bytes until the blank line that ends the headers, parses the
 * request target and headers into a Pedido, records it and hands it to responder, which picks the
 * answer by path. Every answer closes its connection. The public fields choose the answers and can
 * change between requests. The OAuth dialog's query is kept, so the confirm and refuse redirects
 * reuse its redirect_uri and state, and the dialog has to be requested before them.
 */
#include "FacebookFalso.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTcpSocket>
#include <QUrl>

const QByteArray FacebookFalso::kToken = QByteArrayLiteral("EAAFalsoTok3n0123456789");

namespace {

// Draws a 150×150 picture and encodes it as JPEG at quality 90 in memory, again on each request.
QByteArray fotoJpeg()
{
    QImage img(150, 150, QImage::Format_RGB32);
    img.fill(QColor(0xF2, 0xC1, 0x8D));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x6B, 0x3E, 0x26));
    p.drawEllipse(QRectF(35, 20, 80, 85));      // hair
    p.setBrush(QColor(0xF8, 0xD5, 0xB0));
    p.drawEllipse(QRectF(45, 35, 60, 70));      // face
    p.setBrush(QColor(0x2E, 0x7D, 0x32));
    p.drawEllipse(QRectF(15, 110, 120, 90));    // shirt
    p.end();
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 90);
    return bytes;
}

// Wraps `corpo` in a page with a phone viewport and inline styles; `corpo` is inserted as given,
// with no escaping.
QByteArray html(const QByteArray &corpo)
{
    return "<!DOCTYPE html><html><head><meta charset='utf-8'>"
           "<meta name='viewport' content='width=device-width, initial-scale=1'>"
           "<style>body{margin:0;font-family:sans-serif;background:#f0f2f5;color:#1c1e21}"
           ".topo{background:#1877f2;color:#fff;font-weight:bold;font-size:26px;padding:14px 16px}"
           ".cartao{background:#fff;margin:16px;border-radius:8px;padding:20px;text-align:center;"
           "box-shadow:0 1px 3px rgba(0,0,0,.2)}"
           ".botao{display:block;background:#1877f2;color:#fff;text-decoration:none;font-weight:bold;"
           "padding:12px;border-radius:6px;margin-top:18px}"
           ".link{display:block;color:#1877f2;margin-top:14px;text-decoration:none}</style></head><body>"
           + corpo + "</body></html>";
}

} // namespace

FacebookFalso::FacebookFalso(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FacebookFalso::novaConexao);
}

bool FacebookFalso::iniciar()
{
    // Port 0 lets the system choose; base() is meaningful only after this returns true.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString FacebookFalso::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

// Matches the exact target or the target followed by a query: "/v19.0/me" matches
// "/v19.0/me?fields=x" but not "/v19.0/meu".
QList<FacebookFalso::Pedido> FacebookFalso::pedidosEm(const QByteArray &caminho) const
{
    QList<Pedido> out;
    for (const Pedido &p : m_pedidos) {
        if (p.alvo == caminho || p.alvo.startsWith(caminho + '?'))
            out << p;
    }
    return out;
}

// Clears the flag first so later profile requests are answered directly; the held socket, if still
// connected (the QPointer is null once it is deleted), gets the perfil and statusPerfil current at
// release time.
void FacebookFalso::liberarPerfil()
{
    segurarPerfil = false;
    if (m_perfilSeguro)
        enviar(m_perfilSeguro, statusPerfil, "application/json; charset=UTF-8", perfil);
}

void FacebookFalso::novaConexao()
{
    // Drains every pending connection, since one signal can stand for several.
    while (QTcpSocket *s = m_server.nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, this, [this, s] { ler(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            m_buffers.remove(s);
            s->deleteLater();
        });
    }
}

void FacebookFalso::ler(QTcpSocket *s)
{
    // operator[] creates an empty buffer on a socket's first chunk.
    QByteArray &buf = m_buffers[s];
    buf += s->readAll();
    // Only the headers are read; the buffer is cleared after them, so any request body bytes are
    // dropped.
    const int fim = buf.indexOf("\r\n\r\n");
    if (fim < 0)
        return;
    // Lines split on '\n'; trimmed() later strips the '\r' left on each.
    const QList<QByteArray> linhas = buf.left(fim).split('\n');
    buf.clear();
    // For "GET /dialog/oauth?state=abc HTTP/1.1" the second field, "/dialog/oauth?state=abc",
    // becomes alvo.
    const QList<QByteArray> primeira = linhas.value(0).trimmed().split(' ');
    Pedido p;
    p.alvo = primeira.value(1);
    for (int i = 1; i < linhas.size(); ++i) {
        const QByteArray l = linhas[i].trimmed();
        const int dois = l.indexOf(':');
        // dois > 0 skips lines with no name before the colon; names are lowered so lookups such as
        // "authorization" ignore the case the client sent.
        if (dois > 0)
            p.cabecalhos.insert(l.left(dois).trimmed().toLower(), l.mid(dois + 1).trimmed());
    }
    m_pedidos << p;
    responder(s, p);
}

void FacebookFalso::enviar(QTcpSocket *s, int status, const QByteArray &tipo, const QByteArray &corpo,
                           const QByteArray &extra)
{
    // The reason phrase is always "X"; only the status code carries meaning.
    QByteArray r = "HTTP/1.1 " + QByteArray::number(status) + " X\r\n";
    if (!tipo.isEmpty())
        r += "Content-Type: " + tipo + "\r\n";
    r += "Content-Length: " + QByteArray::number(corpo.size()) + "\r\n";
    // `extra` must end with its own CRLF, and the final CRLF ends the header block.
    r += "Cache-Control: no-store\r\nConnection: close\r\n" + extra + "\r\n";
    s->write(r);
    s->write(corpo);
    // disconnectFromHost closes only after the pending writes are sent.
    s->disconnectFromHost();
}

void FacebookFalso::responder(QTcpSocket *s, const Pedido &p)
{
    const QUrl url(QString::fromLatin1(p.alvo));
    const QString caminho = url.path();
    const QUrlQuery query(url);

    if (caminho == QLatin1String("/dialog/oauth")) {
        m_dialogo = query;
        enviar(s, 200, "text/html; charset=utf-8",
               html("<div class='topo'>facebook</div><div class='cartao'>"
                    "<p style='font-size:18px;font-weight:bold'>App de vendas</p>"
                    "<p>App de vendas receberá: seu nome e foto do perfil e endereço de email.</p>"
                    "<a id='continuar' class='botao' href='/dialog/oauth/confirmar'>Continuar como Maria</a>"
                    "<a id='agora-nao' class='link' href='/dialog/oauth/recusar'>Agora não</a></div>"));
        return;
    }
    // The redirect target is decoded to build the Location, while state stays encoded so it goes
    // back exactly as the dialog received it.
    const QString redirect = m_dialogo.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
    const QByteArray state = m_dialogo.queryItemValue(QStringLiteral("state"), QUrl::FullyEncoded).toLatin1();
    if (caminho == QLatin1String("/dialog/oauth/confirmar")) {
        QByteArray destino;
        switch (redirecionamento) {
        case Redirecionamento::Token:
            destino = redirect.toLatin1() + "#access_token=" + kToken
                      + "&data_access_expiration_time=1790000000&expires_in=5183999&state=" + state;
            break;
        case Redirecionamento::TokenOutraPagina:
            destino = base().toLatin1() + "/outra.html#access_token=" + kToken + "&expires_in=5183999&state=" + state;
            break;
        case Redirecionamento::StateErrado:
            // The state is replaced by "outro", so it no longer matches the one the dialog
            // received.
            destino = redirect.toLatin1() + "#access_token=" + kToken + "&expires_in=5183999&state=outro";
            break;
        }
        enviar(s, 302, {}, {}, "Location: " + destino + "\r\n");
        return;
    }
    if (caminho == QLatin1String("/dialog/oauth/recusar")) {
        // The refusal puts the error fields and the dialog's state in the redirect's query and
        // ends with a "#_=_" fragment.
        enviar(s, 302, {}, {},
               "Location: " + redirect.toLatin1()
                   + "?error=access_denied&error_code=200&error_description=Permissions+error"
                     "&error_reason=user_denied&state="
                   + state + "#_=_\r\n");
        return;
    }
    if (caminho == QLatin1String("/connect/login_success.html") || caminho == QLatin1String("/outra.html")) {
        enviar(s, 200, "text/html; charset=utf-8", html("<div class='cartao'>Success</div>"));
        return;
    }
    if (caminho == QLatin1String("/v19.0/me")) {
        // Anything but exactly "Bearer " plus kToken gets a 400 JSON error with code 190.
        if (p.cabecalhos.value("authorization") != "Bearer " + kToken) {
            enviar(s, 400, "application/json",
                   R"({"error":{"message":"Invalid OAuth access token.","type":"OAuthException","code":190}})");
            return;
        }
        if (segurarPerfil) {
            // Only one socket is held; a second held request replaces the first.
            m_perfilSeguro = s;
            return;
        }
        enviar(s, statusPerfil, "application/json; charset=UTF-8", perfil);
        return;
    }
    if (caminho == QLatin1String("/foto/150.jpg")) {
        switch (foto) {
        case Foto::Imagem:
            enviar(s, 200, "image/jpeg", fotoJpeg());
            return;
        case Foto::NaoEncontrada:
            enviar(s, 404, "text/html", "not found");
            return;
        case Foto::ErroServidor:
            enviar(s, 500, "text/html", "erro");
            return;
        case Foto::NaoImagem:
            // Real JPEG bytes sent under a text/html type.
            enviar(s, 200, "text/html", fotoJpeg());
            return;
        case Foto::GrandeDemais:
            // A real picture followed by padding that decoders ignore.
            enviar(s, 200, "image/jpeg", fotoJpeg() + QByteArray(6 * 1024 * 1024, '\0'));
            return;
        }
    }
    // Any other path gets a 404.
    enviar(s, 404, "text/html", "not found");
}
