/*
 * Builds one order card and the four small pictures it uses. The constructor lays out the labels,
 * the pictures and the detail strip inside a rounded frame that casts a shadow. setTVenda fills
 * the labels and picks the pictures according to whether the status equals
 * TdmVenda::StatusPendente. It also stores the order's GUID as a dynamic property on both the
 * frame and the strip. A tap anywhere on the card, handled in mouseReleaseEvent, or a tap on the
 * strip, through its own signal, reads that property back and emits it with tocado.
 */
#include "FrameListaVendas.h"

#include "Controls.h"
#include "RotuloReduzido.h"
#include "DmVenda.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

namespace {

// Name of the dynamic property that carries the GUID on the frame and on the detail strip.
const char *kTag = "TagString";

// Every picture is a transparent, antialiased 64×64 pixmap. The labels that show it scale it down
// to 34 or 22 px.
QPixmap desenhar(const std::function<void(QPainter &)> &f)
{
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    f(p);
    return pm;
}

QPixmap cadeado(bool aberto)
{
    return desenhar([aberto](QPainter &p) {
        const QColor cor = aberto ? QColor(0x2E, 0xB8, 0x5C) : QColor(0x8A, 0x8F, 0x9C);
        p.setPen(QPen(cor, 6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath arco;
        // The open padlock moves its shackle 14 px to the right. Its right leg stops at y 22
        // instead of 30, which leaves a gap above the body, whose top is at y 28.
        const qreal deslocado = aberto ? 14 : 0;
        arco.moveTo(20 + deslocado, 30);
        arco.lineTo(20 + deslocado, 20);
        // From 180° sweeping -180°: the upper half of a 24 px circle, joining the two legs.
        arco.arcTo(QRectF(20 + deslocado, 6, 24, 24), 180, -180);
        arco.lineTo(44 + deslocado, aberto ? 22 : 30);
        p.drawPath(arco);
        p.setPen(Qt::NoPen);
        p.setBrush(cor);
        p.drawRoundedRect(QRectF(12, 28, 40, 30), 6, 6);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(32, 41), 4, 4);
    });
}

} // namespace

QPixmap TframeListaVendas::cadeadoAberto() { return cadeado(true); }
QPixmap TframeListaVendas::cadeadoFechado() { return cadeado(false); }

QPixmap TframeListaVendas::marcaEnviado()
{
    return desenhar([](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x24, 0x91, 0xEA));
        p.drawEllipse(QRectF(4, 4, 56, 56));
        p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // A white check mark on the blue disc.
        p.drawPolyline(QPolygonF({QPointF(18, 33), QPointF(28, 43), QPointF(46, 22)}));
    });
}

QPixmap TframeListaVendas::marcaPendente()
{
    return desenhar([](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF5, 0xA6, 0x23));
        p.drawEllipse(QRectF(4, 4, 56, 56));
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
        // Two clock hands from the centre (32, 32): one pointing up and one pointing down and to
        // the right.
        p.drawLine(QPointF(32, 32), QPointF(32, 16));
        p.drawLine(QPointF(32, 32), QPointF(43, 38));
    });
}

TframeListaVendas::TframeListaVendas(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("frameListaVendas"));
    resize(368, 195);
    auto *fora = new QVBoxLayout(this);
    // The 4 px right and bottom margins hold the shadow, which is cast about 2.1 px (3·cos 45°)
    // right and down.
    fora->setContentsMargins(0, 0, 4, 4);
    m_rect = new QFrame(this);
    m_rect->setObjectName(QStringLiteral("Rectangle1"));
    m_rect->setStyleSheet(QStringLiteral("QFrame#Rectangle1 { background: white; border-radius: 25px; }"));
    auto *sombra = new QGraphicsDropShadowEffect(m_rect);
    // Distance 3 towards 45 degrees, soft, black at 60 %.
    sombra->setOffset(3 * std::cos(M_PI / 4), 3 * std::sin(M_PI / 4));
    sombra->setBlurRadius(12);
    sombra->setColor(QColor(0, 0, 0, 153));
    m_rect->setGraphicsEffect(sombra);
    fora->addWidget(m_rect);

    auto rotulo = [this](const QString &nome, int px, bool negrito, const QString &cor, bool reduzido = false) {
        // A name that does not fit the card ends in "…".
        QLabel *l = reduzido ? new TRotuloReduzido(nome, m_rect) : new QLabel(m_rect);
        l->setObjectName(nome);
        // %1 is the pixel size, %2 the colour and %3 the bold rule, or nothing.
        l->setStyleSheet(QStringLiteral("background: transparent; font-size: %1px; color: %2;%3")
                             .arg(px)
                             .arg(cor, negrito ? QStringLiteral(" font-weight: bold;") : QString()));
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        return l;
    };
    auto imagem = [this](const QString &nome, int lado) {
        auto *l = new QLabel(m_rect);
        l->setObjectName(nome);
        l->setFixedSize(lado, lado);
        // Scaled contents shrink the 64 px pictures to the label's fixed side.
        l->setScaledContents(true);
        l->setStyleSheet(QStringLiteral("background: transparent;"));
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        return l;
    };

    auto *linha = new QHBoxLayout(m_rect);
    linha->setContentsMargins(16, 12, 0, 10);
    linha->setSpacing(10);
    m_imgStatus = imagem(QStringLiteral("img_status_sinc"), 34);
    linha->addWidget(m_imgStatus, 0, Qt::AlignTop);

    auto *meio = new QVBoxLayout;
    meio->setSpacing(4);
    auto *topo = new QHBoxLayout;
    m_lblNumeroPedido = rotulo(QStringLiteral("lblNumeroPedido"), 13, true, QStringLiteral("#22283E"));
    m_lblNumeroPedido->setAlignment(Qt::AlignCenter);
    m_lblDataEmissao = rotulo(QStringLiteral("lblDataEmissao"), 12, false, QStringLiteral("#B9B5B5"));
    topo->addWidget(m_lblNumeroPedido);
    topo->addStretch(1);
    topo->addWidget(m_lblDataEmissao);
    meio->addLayout(topo);
    m_lblNomeCliente = rotulo(QStringLiteral("lblNomeCliente"), 15, true, QStringLiteral("#22283E"), true);
    meio->addWidget(m_lblNomeCliente);
    m_lblObs = rotulo(QStringLiteral("lblObs"), 12, false, QStringLiteral("#4A4F63"));
    m_lblObs->setWordWrap(true);
    m_lblObs->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The remarks wrap and get the stretch, so they take whatever height the card has left.
    meio->addWidget(m_lblObs, 1);
    auto *separador = new QFrame(m_rect);
    separador->setObjectName(QStringLiteral("Line1"));
    separador->setFixedHeight(1);
    separador->setStyleSheet(QStringLiteral("background: #E1E4EA;"));
    meio->addWidget(separador);
    auto *base = new QHBoxLayout;
    m_imgBloqueio = imagem(QStringLiteral("img_bloqueio"), 22);
    m_lblValor = rotulo(QStringLiteral("lblValor"), 17, true, QStringLiteral("#112F77"));
    m_lblValor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    base->addWidget(m_imgBloqueio);
    base->addWidget(m_lblValor, 1);
    meio->addLayout(base);
    linha->addLayout(meio, 1);

    // The strip is the one child that is not transparent to the mouse, and it reports its own
    // clicks through imgDetalheClick.
    m_imgDetalhe = new TClickLabel(QStringLiteral("imgDetalhe"), QString(), m_rect);
    m_imgDetalhe->setFixedWidth(42);
    m_imgDetalhe->setAlignment(Qt::AlignCenter);
    m_imgDetalhe->setPixmap(lineIcon(QStringLiteral("add"), QColor(0x82, 0x03, 0xDC), 22));
    m_imgDetalhe->setStyleSheet(QStringLiteral("background: #F3ECFB; border-top-right-radius: 25px; "
                                               "border-bottom-right-radius: 25px;"));
    linha->addWidget(m_imgDetalhe);
    connect(m_imgDetalhe, &TClickLabel::clicked, this, &TframeListaVendas::imgDetalheClick);

    // The four source pictures, hidden.
    const std::pair<const char *, QPixmap> fontes[] = {{"imgCadeadoAberto", cadeadoAberto()},
                                                       {"imgCadeadoFechado", cadeadoFechado()},
                                                       {"imgEnviado", marcaEnviado()},
                                                       {"imgPendente", marcaPendente()}};
    // These labels are children of the card widget, not of m_rect, and are kept hidden; each
    // carries one picture under its own object name.
    for (const auto &[nome, pm] : fontes) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(nome));
        l->setPixmap(pm);
        l->hide();
    }
}

void TframeListaVendas::setTVenda(const ::TVenda &venda)
{
    // The copy is kept for the TVenda() getter.
    PVenda = venda;
    m_lblNumeroPedido->setText(venda.codigoPedido);
    m_lblValor->setText(venda.ValorVenda);
    m_lblNomeCliente->setText(venda.nomeCliente);
    m_lblObs->setText(venda.Obs);
    m_lblDataEmissao->setText(venda.DataEmissao);
    // Both the frame and the strip carry the GUID, so either tap reports the same order.
    m_rect->setProperty(kTag, venda.guid);
    m_imgDetalhe->setProperty(kTag, venda.guid);
    // Any status other than StatusPendente is drawn as sent: a closed padlock and the check mark.
    const bool pendente = venda.statusPedido == TdmVenda::StatusPendente;
    m_imgBloqueio->setPixmap(pendente ? cadeadoAberto() : cadeadoFechado());
    // The "figura" property names the picture chosen, next to each pixmap.
    m_imgBloqueio->setProperty("figura", pendente ? QStringLiteral("cadeadoAberto") : QStringLiteral("cadeadoFechado"));
    m_imgStatus->setPixmap(pendente ? marcaPendente() : marcaEnviado());
    m_imgStatus->setProperty("figura", pendente ? QStringLiteral("pendente") : QStringLiteral("enviado"));
}

void TframeListaVendas::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // The detail strip reports its own taps.
    const QPoint p = event->position().toPoint();
    // A release dragged off the card does not count. childAt skips the mouse-transparent labels,
    // so only the strip is excluded here.
    if (event->button() == Qt::LeftButton && rect().contains(p) && childAt(p) != m_imgDetalhe)
        Rectangle1Click();
}

void TframeListaVendas::Rectangle1Click()
{
    // Before setTVenda has run, the property is unset and the emitted GUID is empty.
    emit tocado(m_rect->property(kTag).toString());
}

void TframeListaVendas::imgDetalheClick()
{
    emit tocado(m_imgDetalhe->property(kTag).toString());
}
