/*
 * Runs one Facebook sign-in attempt at a time and writes its result into the menu. btn_loginClick,
 * which FormShow also runs, makes a new state and authorization address, registers a new
 * TFrm_LoginFacebook in place of the old one and shows it modally. That browser passes each loaded
 * address to VerificarRetornoFacebook, which keeps the token once the attempt ends. When the
 * browser closes, navegadorTerminou has buscarPerfil fetch the profile through m_rede.
 * RESTRequestAfterExecute then applies the body, loads the picture into TCirculoFoto and closes
 * the form.
 */
#include "FrmLogin.h"

#include "LimiteColuna.h"
#include "AppError.h"
#include "Controls.h"
#include "FrmLoginFacebook.h"
#include "FrmMenu.h"
#include "Messages.h"
#include "Registry.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr QRgb kFacebook = 0xFF3B5998;
// Largest picture side accepted (the profile asks for 150).
constexpr int kMaxLadoFoto = 4096;

QString estiloCaixa()
{
    return QStringLiteral("QLineEdit { border: 1px solid #C8CDD8; border-radius: 6px; padding: 0 10px;"
                          " font-size: 14px; color: #22283E; background: white; }");
}

// The menu's message boxes: Frm_Login closes right after the profile is
// read, so its notices stand over the menu.
QWidget *donoDasMensagens()
{
    return frmMenu();
}

} // namespace

// ------------------------------------------------------------ TCirculoFoto

TCirculoFoto::TCirculoFoto(const QString &name, int lado, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    setFixedSize(lado, lado);
    // The default silhouette is 60% of the side: for the 150-pixel circle made below, 150 * 6 / 10
    // gives a 90-pixel icon.
    m_padrao = lineIcon(QStringLiteral("person"), QColor(0xFF, 0xFF, 0xFF), lado * 6 / 10);
}

void TCirculoFoto::setFoto(const QPixmap &foto)
{
    m_foto = foto;
    update();
}

void TCirculoFoto::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Inset one pixel on each side so the antialiased edge of the circle stays inside the widget.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath circulo;
    circulo.addEllipse(r);
    if (m_foto.isNull()) {
        // The default picture: a silhouette on the Facebook blue.
        p.fillPath(circulo, QColor::fromRgba(kFacebook));
        const QSizeF t = m_padrao.deviceIndependentSize();
        // Centred by logical size, so a high-density icon lands right: a 90 icon in a 150 widget
        // starts at 30, 30.
        p.drawPixmap(QPointF((width() - t.width()) / 2.0, (height() - t.height()) / 2.0), m_padrao);
        return;
    }
    // Fill the circle, cropping the picture's longer side.
    p.setClipPath(circulo);
    QSizeF t = m_foto.deviceIndependentSize();
    // Scaled to cover the 148 x 148 circle: a 300 x 200 photo becomes 222 x 148 and, once centred,
    // loses 37 pixels at each side.
    t.scale(r.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF alvo(r.center().x() - t.width() / 2.0, r.center().y() - t.height() / 2.0, t.width(), t.height());
    p.drawPixmap(alvo, m_foto, QRectF(m_foto.rect()));
}

// -------------------------------------------------------------- TFrm_Login

TFrm_Login *Frm_Login()
{
    return Registry::get<TFrm_Login>(QStringLiteral("Frm_Login"));
}

TFrm_Login::TFrm_Login(QWidget *parent) : TForm(QStringLiteral("Frm_Login"), QStringLiteral("Login"), parent)
{
    setOpensMaximized(false);
    setStyleSheet(QStringLiteral("#Frm_Login { background: white; }"));

    m_rede = new QNetworkAccessManager(this);
    m_rede->setObjectName(QStringLiteral("RESTClient"));

    m_circleFoto = new TCirculoFoto(QStringLiteral("circle_foto"), 150, this);

    m_edtNome = new QLineEdit(this);
    m_edtNome->setObjectName(QStringLiteral("edt_nome"));
    m_edtNome->setPlaceholderText(QStringLiteral("Nome"));
    m_edtNome->setFixedHeight(40);
    m_edtNome->setStyleSheet(estiloCaixa());

    m_edtEmail = new QLineEdit(this);
    m_edtEmail->setObjectName(QStringLiteral("edt_email"));
    m_edtEmail->setPlaceholderText(QStringLiteral("Email"));
    m_edtEmail->setFixedHeight(40);
    m_edtEmail->setStyleSheet(estiloCaixa());
    LimiteColuna::aplicar(m_edtNome, QStringLiteral("CONFIGURACAO"), QStringLiteral("NOME_VENDEDOR"));
    LimiteColuna::aplicar(m_edtEmail, QStringLiteral("CONFIGURACAO"), QStringLiteral("EMAIL"));

    m_btnLogin = new TClickLabel(QStringLiteral("btn_login"), QStringLiteral("LOGIN COM FACEBOOK"), this);
    m_btnLogin->setAlignment(Qt::AlignCenter);
    m_btnLogin->setFixedHeight(46);
    m_btnLogin->setCursor(Qt::PointingHandCursor);
    // A radius of 23 on a 46-pixel height gives the button fully rounded ends.
    m_btnLogin->setStyleSheet(QStringLiteral("color: white; font-size: 14px; font-weight: bold;"
                                             " background: %1; border-radius: 23px;")
                                  .arg(QColor::fromRgba(kFacebook).name()));

    // The spare height splits 2 : 3 between the stretches above and below, so the group sits a
    // little above the middle.
    auto *coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(24, 16, 24, 16);
    coluna->setSpacing(0);
    coluna->addStretch(2);
    coluna->addWidget(m_circleFoto, 0, Qt::AlignHCenter);
    coluna->addSpacing(32);
    coluna->addWidget(m_edtNome);
    coluna->addSpacing(12);
    coluna->addWidget(m_edtEmail);
    coluna->addSpacing(26);
    coluna->addWidget(m_btnLogin);
    coluna->addStretch(3);

    connect(m_btnLogin, &TClickLabel::clicked, this, &TFrm_Login::btn_loginClick);
}

void TFrm_Login::FormShow()
{
    // Each showing starts an attempt straight away, so the button is only needed after a refusal
    // or a cancel.
    btn_loginClick();
}

void TFrm_Login::btn_loginClick()
{
    // The profile of the attempt that just ended is still being read (its
    // picture download keeps events flowing): that attempt finishes first.
    if (m_pedido || m_aplicandoPerfil)
        return;
    try {
        // Emptied first: navegadorTerminou reads only this token, so a cancelled or refused
        // attempt must not find one left over.
        FAccessToken.clear();
        m_config = Facebook::carregarConfiguracao();
        m_state = Facebook::novoState();
        const QString endereco = Facebook::enderecoAutorizacao(m_config, m_state);

        auto *navegador = new TFrm_LoginFacebook;
        if (QObject *antigo = Registry::replace(QStringLiteral("Frm_LoginFacebook"), navegador);
            antigo && antigo != navegador) {
            // Hidden, not closed: an older attempt's ending must not run.
            if (auto *w = qobject_cast<QWidget *>(antigo))
                w->hide();
            antigo->deleteLater();
        }
        // The address is taken as already encoded; in strict mode a malformed one yields an
        // invalid QUrl instead of being repaired.
        navegador->Navigate(QUrl::fromEncoded(endereco.toLatin1(), QUrl::StrictMode));
        navegador->ShowModal([this](int) { navegadorTerminou(); });
    } catch (const std::exception &e) {
        ShowMessage(errorMessage(e), this);
    }
}

bool TFrm_Login::VerificarRetornoFacebook(const QString &url)
{
    try {
        const Facebook::Retorno r =
            Facebook::verificarRetorno(url, Facebook::paginaSucesso(m_config), m_state);
        // The attempt can end without a token, as on a refusal, which leaves FAccessToken empty.
        if (r.concluido)
            FAccessToken = r.token;
        return r.concluido;
    } catch (const std::exception &e) {
        ShowMessage(errorMessage(e), this);
        return false;
    }
}

void TFrm_Login::navegadorTerminou()
{
    m_state.clear();   // one redirect per attempt
    if (FAccessToken.isEmpty())
        return;   // refused or cancelled: this form stays for another try
    buscarPerfil();
}

void TFrm_Login::buscarPerfil()
{
    QNetworkRequest pedido;
    try {
        pedido = Facebook::pedidoPerfil(m_config, FAccessToken);
    } catch (const std::exception &e) {
        // The token is dropped when no request can be built from it, so no later step uses it.
        FAccessToken.clear();
        ShowMessage(errorMessage(e), this);
        return;
    }
    QNetworkReply *reply = m_rede->get(pedido);
    m_pedido = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        m_pedido = nullptr;
        reply->deleteLater();
        // The token has done its one request.
        FAccessToken.clear();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 200 && status < 300) {
            // readAll still works here because deleteLater only deletes the reply once control
            // returns to the event loop.
            RESTRequestAfterExecute(reply->readAll());
            return;
        }
        // Zero when no HTTP answer came: a 404 reads "HTTP 404", while a network failure uses the
        // reply's own error text.
        const QString motivo = status ? QStringLiteral("HTTP %1").arg(status) : reply->errorString();
        ErrorDisplay::show(QStringLiteral("Não foi possível ler o perfil do Facebook (%1).").arg(motivo));
    });
}

void TFrm_Login::RESTRequestAfterExecute(const QByteArray &resposta)
{
    FAccessToken.clear();
    // Blocks btn_loginClick for the whole application of the profile, picture download included.
    m_aplicandoPerfil = true;
    try {
        const Facebook::Perfil perfil = Facebook::lerPerfil(resposta);
        // Only a profile with an e-mail marks the menu as signed in; the Tag of 1 is the marker.
        if (perfil.temEmail) {
            if (TfrmMenu *menu = frmMenu()) {
                menu->edtCodigoVendedor()->setText(perfil.email);
                menu->lblFacebook()->setProperty("Tag", 1);
                menu->lblFacebook()->setText(QStringLiteral("LOGADO"));
            }
        }
        if (!perfil.urlFoto.isEmpty()) {
            try {
                const QByteArray bytes = BaixarFoto(perfil.urlFoto);
                QBuffer buffer;
                buffer.setData(bytes);
                buffer.open(QIODevice::ReadOnly);
                QImageReader leitor(&buffer);
                // Read from the header only, so an oversized picture is turned away before any
                // pixel is decoded.
                const QSize lado = leitor.size();
                if (!lado.isValid() || lado.width() > kMaxLadoFoto || lado.height() > kMaxLadoFoto)
                    throw AppError(QStringLiteral("foto inválida"));
                const QImage imagem = leitor.read();
                if (imagem.isNull())
                    throw AppError(QStringLiteral("foto inválida"));
                m_circleFoto->setFoto(QPixmap::fromImage(imagem));
            } catch (...) {
                // Any picture failure, BaixarFoto's own throw included, ends here; the name and
                // e-mail below are still filled in.
                ShowMessage(QStringLiteral("Erro a criar a foto"), donoDasMensagens());
            }
        }
        m_edtNome->setText(perfil.nome);
        m_edtEmail->setText(perfil.email);
    } catch (...) {
        // A profile that cannot be applied leaves the menu as it was.
    }
    m_aplicandoPerfil = false;
    // Reached whether or not the profile could be read, so the form always closes once a profile
    // reply is handled.
    close();
}

QByteArray TFrm_Login::BaixarFoto(const QString &url)
{
    const Facebook::Download d = Facebook::baixar(*m_rede, QUrl(url));
    if (d.status == 0)
        throw AppError(d.erro);   // no answer: the caller's picture step fails
    // For 404 and any other non-2xx status the bytes are still returned, with a notice, and the
    // caller's image checks decide.
    if (d.status == 404)
        ShowMessage(QStringLiteral("Foto não encontrada"), donoDasMensagens());
    else if (d.status < 200 || d.status >= 300)
        ShowMessage(QStringLiteral("Ocorreu um erro ao buscar a foto"), donoDasMensagens());
    return d.bytes;
}
