/*
 * Shows one picture in a centred label, scaled to fit while keeping its proportions, over a
 * background chosen by the fill mode. The widget keeps the unscaled image in m_imagem. Every show
 * or resize scales again from that original, so shrinking and growing never blur the picture.
 * Changing the fill only repaints the background and leaves the label's pixmap as it is.
 */
#include "FundoFoto.h"

#include <QPainter>
#include <QVBoxLayout>

TFundoFoto::TFundoFoto(const QString &nome, const QString &nomeFoto, QWidget *parent) : QWidget(parent)
{
    setObjectName(nome);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    m_foto = new QLabel(this);
    m_foto->setObjectName(nomeFoto);
    m_foto->setAlignment(Qt::AlignCenter);
    // The label is transparent so the fill drawn in paintEvent shows around the fitted picture.
    m_foto->setStyleSheet(QStringLiteral("background: transparent;"));
    m_foto->setMinimumSize(1, 1);
    // With an Ignored policy and a 1x1 minimum, the pixmap's size never pushes the widget larger,
    // so a big picture cannot grow the layout.
    m_foto->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(m_foto);
}

void TFundoFoto::setPreenchimento(Preenchimento p)
{
    m_preenchimento = p;
    // Only a repaint: the picture does not need scaling again for a new background.
    update();
}

void TFundoFoto::mostrar(const QImage &imagem)
{
    m_imagem = imagem;
    ajustar();
}

bool TFundoFoto::mostrarBytes(const QByteArray &bytes)
{
    QImage imagem;
    // Empty bytes leave the image null, so the box is emptied and false is returned.
    if (!bytes.isEmpty())
        imagem.loadFromData(bytes);
    mostrar(imagem);
    return !imagem.isNull();
}

void TFundoFoto::ajustar()
{
    if (m_imagem.isNull()) {
        m_foto->clear();
        return;
    }
    // Before its first layout the label may have an empty size, so 300x200 is used; e.g. a
    // 1200x600 picture in a 400x400 label becomes 400x200.
    const QSize alvo = m_foto->size().isEmpty() ? QSize(300, 200) : m_foto->size();
    m_foto->setPixmap(QPixmap::fromImage(m_imagem.scaled(alvo, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TFundoFoto::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Scales again from the kept original, never from the previous pixmap.
    ajustar();
}

void TFundoFoto::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    switch (m_preenchimento) {
    case Preenchimento::Nenhum:
        // No fill at all: whatever is behind the widget shows through.
        return;
    case Preenchimento::Solido:
        p.fillRect(rect(), QColor(0xF2, 0xF3, 0xF6));
        return;
    case Preenchimento::Bitmap: {
        // The tiled placeholder: a soft checker with a small picture sign
        // in each tile.
        constexpr int lado = 48;
        QPixmap ladrilho(lado, lado);
        ladrilho.fill(QColor(0xEC, 0xEE, 0xF2));
        {
            QPainter t(&ladrilho);
            t.setRenderHint(QPainter::Antialiasing);
            // Darkening two opposite quarters of each 48-pixel tile makes the checker pattern when
            // tiles repeat.
            t.fillRect(0, 0, lado / 2, lado / 2, QColor(0xE4, 0xE7, 0xEC));
            t.fillRect(lado / 2, lado / 2, lado / 2, lado / 2, QColor(0xE4, 0xE7, 0xEC));
            t.setPen(QPen(QColor(0xCF, 0xD3, 0xDB), 1.5));
            t.drawRoundedRect(QRectF(lado * 0.3, lado * 0.33, lado * 0.4, lado * 0.3), 2, 2);
            t.drawEllipse(QPointF(lado * 0.42, lado * 0.44), 2.5, 2.5);
        }
        // The tile is rebuilt on every paint and repeated over the whole widget.
        p.drawTiledPixmap(rect(), ladrilho);
        return;
    }
    }
}
