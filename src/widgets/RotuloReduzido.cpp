/*
 * Paints the label's text cut to its contents width with a trailing "…" (text() keeps it whole),
 * and lowers the minimum width so a layout can squeeze the label.
 */
#include "RotuloReduzido.h"

#include <QPainter>

TRotuloReduzido::TRotuloReduzido(const QString &name, QWidget *parent) : QLabel(parent)
{
    setObjectName(name);
}

QSize TRotuloReduzido::minimumSizeHint() const
{
    // May shrink to a few characters: the rest is elided.
    const QSize hint = QLabel::minimumSizeHint();
    // The minimum width is the smaller of QLabel's own hint and twice the width of "M…"; the
    // height hint is kept.
    return {qMin(hint.width(), fontMetrics().horizontalAdvance(QStringLiteral("M…")) * 2), hint.height()};
}

void TRotuloReduzido::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect area = contentsRect();
    // A text that fits is drawn as it is.
    const QString visivel = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    p.setPen(palette().color(foregroundRole()));
    p.setFont(font());
    p.drawText(area, int(alignment()), visivel);
}
