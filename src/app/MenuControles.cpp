/*
 * Draws and wires the main menu's own controls. MenuArte renders the SVG resources and paints the
 * animation strip at twice the logical size, and those pixmaps feed TImagem, TAreaLogo and
 * TAnimacao. TCartao paints its rounded fill and turns a tap on itself or on any of its child
 * labels, or a key that Teclado accepts, into clicked(). TSobreposicao stacks a TFundo backdrop, a
 * white box holding a TAnimacao, and two text labels, and places them again on every resize. The
 * animation's timer runs only while the animation is shown.
 */
#include "MenuControles.h"

#include "Controls.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>

// The menu's pictures live in the app library's resources; a static library
// has to register them itself.
static void registrarRecursos()
{
    // A function-local static is initialised once, and thread-safely, so the resource registration
    // runs only on the first call, whichever picture asks first.
    static const bool feito = [] {
        Q_INIT_RESOURCE(menu);
        return true;
    }();
    Q_UNUSED(feito);
}

namespace MenuArte {

QPixmap svg(const QString &nome, QSize size)
{
    registrarRecursos();
    const qreal escala = 2.0;   // sharp on high-density screens and in grabs
    // The backing pixmap holds twice as many device pixels as the requested size, e.g. 80×80 for a
    // 40×40 request; with the device pixel ratio set, it still paints at 40×40 logical pixels.
    QPixmap pm(size * escala);
    pm.setDevicePixelRatio(escala);
    // Cleared to transparent because a new QPixmap holds undefined pixels and the drawing may not
    // cover every corner.
    pm.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/menu/") + nome);
    // A missing or unreadable resource gives a null pixmap; TImagem and TAreaLogo paint nothing
    // for a null picture.
    if (!renderer.isValid())
        return {};
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Keep the drawing's proportions, centred in the requested size.
    QSizeF desenho = renderer.defaultSize();
    desenho.scale(QSizeF(size), Qt::KeepAspectRatio);
    // Example: a 100×50 drawing asked for at 60×60 scales to 60×30 and is placed at (0, 15).
    const QRectF alvo((size.width() - desenho.width()) / 2.0, (size.height() - desenho.height()) / 2.0,
                      desenho.width(), desenho.height());
    renderer.render(&p, alvo);
    return pm;
}

QPixmap logoPadrao(int lado)
{
    return svg(QStringLiteral("logo_padrao.svg"), QSize(lado, lado));
}

QPixmap ilustracao(QSize size)
{
    return svg(QStringLiteral("ilustracao_menu.svg"), size);
}

QPixmap faixaAnimacao(int lado, int quadros)
{
    // A ring of dots whose bright head advances one step per frame, and the
    // sync arrows in the middle.
    const qreal escala = 2.0;
    // All frames sit side by side in one strip `lado × quadros` wide; TAnimacao later cuts frame q
    // out of it by its x offset.
    QPixmap pm(QSize(lado * quadros, lado) * escala);
    pm.setDevicePixelRatio(escala);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor azul(0x24, 0x91, 0xEA);
    const QPixmap seta = lineIcon(QStringLiteral("sync"), azul, lado / 2);
    // One dot per frame, so over a full cycle the head visits each dot once.
    const int pontos = quadros;
    const qreal raioAnel = lado * 0.38;
    const qreal raioPonto = lado * 0.055;
    for (int q = 0; q < quadros; ++q) {
        const QPointF centro(q * lado + lado / 2.0, lado / 2.0);
        for (int i = 0; i < pontos; ++i) {
            // Subtracting π/2 puts dot 0 at the top; with Qt's downward y axis the dots then run
            // clockwise.
            const qreal angulo = 2 * M_PI * i / pontos - M_PI / 2;
            const QPointF c = centro + QPointF(qCos(angulo), qSin(angulo)) * raioAnel;
            // Distance behind the head, 0 = the head itself.
            const int atras = (q - i + pontos) % pontos;
            QColor cor = azul;
            // Each step back fades the dot by 0.18, with a floor of 0.15: 2 behind gives 0.64,
            // while 8 behind would go negative and is held at 0.15.
            cor.setAlphaF(qMax(0.15, 1.0 - atras * 0.18));
            p.setPen(Qt::NoPen);
            p.setBrush(cor);
            const qreal r = raioPonto * (atras == 0 ? 1.35 : 1.0);
            p.drawEllipse(c, r, r);
        }
        // The half-size arrows are offset by a quarter of the side so they sit centred in the
        // frame.
        p.drawPixmap(QPointF(centro.x() - lado / 4.0, centro.y() - lado / 4.0), seta);
    }
    return pm;
}

} // namespace MenuArte

// ---------------------------------------------------------------- TImagem

TImagem::TImagem(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
}

void TImagem::setImagem(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    update();
}

void TImagem::setBytes(const QByteArray &bytes)
{
    QPixmap pm;
    // Empty bytes are never handed to loadFromData; they, or data it cannot decode, leave pm null,
    // which clears the picture.
    if (!bytes.isEmpty())
        pm.loadFromData(bytes);
    setImagem(pm);
}

void TImagem::paintEvent(QPaintEvent *)
{
    if (m_pixmap.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // deviceIndependentSize divides by the device pixel ratio, so the 2× pictures from MenuArte
    // are fitted by their logical size.
    QSizeF tamanho = m_pixmap.deviceIndependentSize();
    tamanho.scale(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF alvo((width() - tamanho.width()) / 2.0, (height() - tamanho.height()) / 2.0, tamanho.width(),
                      tamanho.height());
    // The rounding clips the fitted picture rectangle, not the widget, so the rounded corners
    // follow the visible image.
    if (m_raio > 0) {
        QPainterPath recorte;
        recorte.addRoundedRect(alvo, m_raio, m_raio);
        p.setClipPath(recorte);
    }
    p.drawPixmap(alvo, m_pixmap, QRectF(m_pixmap.rect()));
}

void TImagem::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // Only a left-button release that ends inside the widget counts, so dragging off before
    // releasing cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

// ---------------------------------------------------------------- TAreaLogo

TAreaLogo::TAreaLogo(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
}

void TAreaLogo::setFill(const QPixmap &pixmap)
{
    m_fill = pixmap;
    update();
}

void TAreaLogo::paintEvent(QPaintEvent *)
{
    if (m_fill.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Unlike TImagem, the fill is stretched over the whole area without keeping its proportions.
    p.drawPixmap(QRectF(rect()), m_fill, QRectF(m_fill.rect()));
}

// ---------------------------------------------------------------- TCartao

TCartao::TCartao(const QString &name, const QString &titulo, QColor fill, const QString &icone,
                 const QString &nomeContagem, QWidget *parent)
    : QFrame(parent), m_fill(fill)
{
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
    // The card's height is fixed at 60; its width comes from the layout that holds it.
    setFixedHeight(60);
    Teclado::tornarFocavel(this);   // Tab and the arrows reach it, Enter opens it

    auto *linha = new QHBoxLayout(this);
    linha->setContentsMargins(12, 6, 14, 6);
    linha->setSpacing(12);

    // The icon sits on a lighter disc of the card's own colour.
    auto *disco = new QLabel(this);
    disco->setObjectName(name + QStringLiteral("Icone"));
    disco->setFixedSize(40, 40);
    {
        // 80×80 device pixels at ratio 2 give the 40×40 logical disc the label is sized to; the
        // 24-pixel icon drawn at (8, 8) sits centred in it.
        QPixmap pm(80, 80);
        pm.setDevicePixelRatio(2.0);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Translucent white over the card's fill makes the disc a lighter shade of that same fill.
        p.setBrush(QColor(255, 255, 255, 46));
        p.drawEllipse(QRectF(0, 0, 40, 40));
        p.drawPixmap(QPointF(8, 8), lineIcon(icone, Qt::white, 24));
        p.end();
        disco->setPixmap(pm);
    }
    linha->addWidget(disco);

    auto *textos = new QVBoxLayout;
    textos->setSpacing(0);
    textos->setContentsMargins(0, 0, 0, 0);
    m_titulo = new QLabel(titulo, this);
    m_titulo->setObjectName(name + QStringLiteral("Titulo"));
    m_titulo->setStyleSheet(QStringLiteral("color: white; font-size: 15px; font-weight: bold; background: transparent;"));
    m_contagem = new QLabel(QStringLiteral("0"), this);
    m_contagem->setObjectName(nomeContagem);
    m_contagem->setStyleSheet(QStringLiteral("color: white; font-size: 14px; background: transparent;"));
    textos->addStretch();
    textos->addWidget(m_titulo);
    textos->addWidget(m_contagem);
    textos->addStretch();
    linha->addLayout(textos, 1);

    auto *seta = new QLabel(this);
    seta->setFixedSize(20, 20);
    {
        const QPixmap voltar = lineIcon(QStringLiteral("back"), QColor(255, 255, 255, 200), 20);
        // The back icon, mirrored horizontally, serves as the forward arrow.
        seta->setPixmap(voltar.transformed(QTransform().scale(-1, 1)));
    }
    linha->addWidget(seta);

    // The children are filtered so that a release on any of them reaches eventFilter below.
    for (QLabel *l : {disco, m_titulo, m_contagem, seta})
        l->installEventFilter(this);
}

void TCartao::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_fill);
    // The half-pixel inset keeps the antialiased edge inside the widget instead of cutting it off
    // at the border.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    Teclado::desenharFoco(this, p, QRectF(rect()), 12);
}

void TCartao::keyPressEvent(QKeyEvent *event)
{
    // When Teclado::tratarTecla reports the key as handled, given the click emitter as its action,
    // the base class never sees the key.
    if (!Teclado::tratarTecla(this, event, [this] { emit clicked(); }))
        QFrame::keyPressEvent(event);
}

void TCartao::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

bool TCartao::eventFilter(QObject *watched, QEvent *event)
{
    // The texts and pictures are part of the card.
    if (event->type() == QEvent::MouseButtonRelease && watched != this) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton)
            emit clicked();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

// ---------------------------------------------------------------- TFundo

TFundo::TFundo(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
}

void TFundo::setOpacity(qreal opacity)
{
    // Out-of-range values are clamped: 1.4 becomes 1.0 and −0.2 becomes 0.
    m_opacity = qBound<qreal>(0.0, opacity, 1.0);
    update();
}

void TFundo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor preto(Qt::black);
    preto.setAlphaF(m_opacity);
    p.fillRect(rect(), preto);
}

// The backdrop takes every tap: nothing under the overlay can be used.
void TFundo::mousePressEvent(QMouseEvent *event) { event->accept(); }
void TFundo::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }

// ---------------------------------------------------------------- TAnimacao

TAnimacao::TAnimacao(const QString &name, const QPixmap &faixa, int quadros, int cicloMs, QWidget *parent)
    : QWidget(parent), m_faixa(faixa), m_quadros(qMax(1, quadros)), m_timer(new QTimer(this))
{
    setObjectName(name);
    // The cycle is split evenly across the frames: 3000 ms over 9 frames ticks every 333 ms. qMax
    // keeps the interval at 1 ms or more, and m_quadros was already clamped to at least 1, so the
    // division never meets zero.
    m_timer->setInterval(qMax(1, cicloMs / m_quadros));
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Goes back to frame 0 after the last one, so the strip loops.
        m_quadro = (m_quadro + 1) % m_quadros;
        update();
    });
}

bool TAnimacao::rodando() const
{
    return m_timer->isActive();
}

void TAnimacao::paintEvent(QPaintEvent *)
{
    if (m_faixa.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal dpr = m_faixa.devicePixelRatio();
    // Measured in device pixels, as QPixmap::width() is, which matches the source rectangle that
    // drawPixmap expects.
    const qreal larguraQuadro = m_faixa.width() / qreal(m_quadros);
    const QRectF origem(m_quadro * larguraQuadro, 0, larguraQuadro, m_faixa.height());
    // The frame is drawn square, no larger than the widget's shorter side and no larger than the
    // frame's own logical height, so it is never upscaled. Example: faixaAnimacao(96, 9) is
    // 1728×192 device pixels, each frame is 192 wide, and it is shown at most 96×96.
    const qreal lado = qMin<qreal>(qMin(width(), height()), m_faixa.height() / dpr);
    const QRectF alvo((width() - lado) / 2.0, (height() - lado) / 2.0, lado, lado);
    p.drawPixmap(alvo, m_faixa, origem);
}

void TAnimacao::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Together with hideEvent, this keeps the timer running only while the widget is shown;
    // showing it again resumes from the current frame.
    m_timer->start();
}

void TAnimacao::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}

// ---------------------------------------------------------------- TSobreposicao

TSobreposicao::TSobreposicao(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    // The backdrop is created first, so the box and labels, as later siblings, are stacked above
    // it.
    m_fundo = new TFundo(QStringLiteral("RecFundo"), this);
    m_fundo->setOpacity(0.7);

    m_caixa = new QWidget(this);
    m_caixa->setObjectName(QStringLiteral("RecCaixaSincronizar"));
    m_caixa->setAttribute(Qt::WA_StyledBackground);
    m_caixa->setStyleSheet(QStringLiteral("#RecCaixaSincronizar { background: white; border-radius: 15px; }"));
    m_caixa->setFixedSize(254, 134);
    auto *dentro = new QVBoxLayout(m_caixa);
    dentro->setContentsMargins(10, 10, 10, 10);
    // A strip of 9 frames, 96 pixels each, looping every 3 seconds.
    m_animacao = new TAnimacao(QStringLiteral("imgAnimacaoSincronizar"), MenuArte::faixaAnimacao(96, 9), 9, 3000, m_caixa);
    dentro->addWidget(m_animacao);

    m_rotulo = new QLabel(this);
    m_rotulo->setObjectName(QStringLiteral("lblSincronizando"));
    m_rotulo->setFixedSize(305, 46);
    m_rotulo->setAlignment(Qt::AlignCenter);
    m_rotulo->setWordWrap(true);
    m_rotulo->setStyleSheet(QStringLiteral("color: white; font-size: 14px; font-weight: bold; background: transparent;"));

    m_linhas = new QLabel(this);
    m_linhas->setObjectName(QStringLiteral("lblLinhasSincronizadas"));
    m_linhas->setFixedSize(305, 22);
    m_linhas->setAlignment(Qt::AlignCenter);
    m_linhas->setStyleSheet(QStringLiteral("color: #D8E6F5; font-size: 12px; background: transparent;"));
    // Places the children once with whatever size the widget has now; resizeEvent places them
    // again when its user sizes it.
    posicionar();
}

void TSobreposicao::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    posicionar();
}

void TSobreposicao::posicionar()
{
    m_fundo->setGeometry(rect());
    // The box is centred in the layout less a bottom margin of 25; the
    // label is centred in it less a top margin of 160, which puts it right
    // below the box.
    const int alturaCaixa = height() - 25;
    m_caixa->move((width() - m_caixa->width()) / 2, (alturaCaixa - m_caixa->height()) / 2);
    // Example at 600 pixels high: the box is at y = (575 − 134) / 2 = 220 and ends at 354; the
    // label is at 160 + (440 − 46) / 2 = 357.
    const int alturaRotulo = height() - 160;
    m_rotulo->move((width() - m_rotulo->width()) / 2, 160 + (alturaRotulo - m_rotulo->height()) / 2);
    // geometry().bottom() is the label's last row inside it (357 + 46 − 1 = 402 in the example),
    // so the rows line starts 2 pixels lower, at 404.
    m_linhas->move((width() - m_linhas->width()) / 2, m_rotulo->geometry().bottom() + 2);
}
