/*
 * Feeds a product list view from the product data module without copying any rows. The model fixes
 * its row count at each reload and answers every role by asking the module for that row's summary.
 * Pictures go through a size-bounded cache, which decodes a photo only on its first request. The
 * delegate paints each row by hand: a clipped photo square or a drawn placeholder, then elided
 * texts whose layout is measured from the stock text.
 */
#include "ListaProdutos.h"

#include "DmCadastroProduto.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>

// Shortest digits that still read back as the same value, with the locale's decimal sign and no
// grouping: 2.5 gives "2,5" in a Portuguese locale and 1234 gives "1234", not "1.234".
QString textoQuantidade(double valor)
{
    QLocale local;
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    return local.toString(valor, 'g', QLocale::FloatingPointShortest);
}

TModeloProdutos::TModeloProdutos(QObject *parent) : QAbstractListModel(parent) {}

void TModeloProdutos::recarregar(TdmCadastroProduto *dm)
{
    // The reset tells views to drop every index. The cache is cleared inside it, so no picture of
    // the previous search survives.
    beginResetModel();
    m_dm = dm;
    // The count is read once per reload; a null module gives an empty list.
    m_total = dm ? dm->totalListado() : 0;
    m_fotos.limpar();
    endResetModel();
}

int TModeloProdutos::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : m_total;
}

QVariant TModeloProdutos::data(const QModelIndex &index, int role) const
{
    // m_dm is a QPointer, so once the module is destroyed it reads null and every role returns an
    // empty value.
    if (!index.isValid() || index.row() >= m_total || !m_dm)
        return {};
    const int linha = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    // The display and tooltip roles give the description text too.
    case PapelDescricao: return m_dm->resumo(linha).descricao;
    case PapelCodigo: return m_dm->resumo(linha).codigo;
    case PapelReferencia: return m_dm->resumo(linha).referencia;
    case PapelEstoque: return m_dm->resumo(linha).estoque;
    case PapelFoto:
        // Read and decoded when first drawn, at twice the drawn size (sharp
        // on dense screens), and kept within the cache's bound.
        return m_fotos.obter(m_dm->resumo(linha).chave, LadoFoto * 2, [&] { return m_dm->foto(linha); });
    default: return {};
    }
}

QSize TDelegateProduto::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Every row is AlturaLinha tall whatever its content; the width asked for is minimal.
    return {1, TModeloProdutos::AlturaLinha};
}

void TDelegateProduto::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Saved here and restored at the end, so the view's painter leaves with the state it came in.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect r = option.rect;
    QColor fundo = Qt::white;
    if (option.state & QStyle::State_Selected)
        fundo = QColor(0xFB, 0xE6, 0xE8);
    else if (option.state & QStyle::State_MouseOver)
        fundo = QColor(0xFD, 0xF3, 0xF4);
    p->fillRect(r, fundo);
    p->setPen(QColor(0xE1, 0xE4, 0xEA));
    // The separator runs along the bottom edge, inset 12 pixels on each side.
    p->drawLine(r.left() + 12, r.bottom(), r.right() - 12, r.bottom());

    // Picture in a rounded square; a box drawing without one.
    const int lado = TModeloProdutos::LadoFoto;
    // Centred vertically: in a 90-high row the 66-pixel square starts 12 pixels below the top.
    const QRect foto(r.left() + 12, r.top() + (r.height() - lado) / 2, lado, lado);
    QPainterPath moldura;
    moldura.addRoundedRect(QRectF(foto), 8, 8);
    const QPixmap pm = index.data(TModeloProdutos::PapelFoto).value<QPixmap>();
    if (!pm.isNull()) {
        p->save();
        p->setClipPath(moldura);
        p->fillRect(foto, Qt::white);
        // Expanding covers the whole square and the clip path cuts off the excess: a 132x88 pixmap
        // becomes 99x66, with about 16 pixels hidden on each side.
        const QSize alvo = pm.size().scaled(foto.size(), Qt::KeepAspectRatioByExpanding);
        // QRect::center rounds down for even sizes (left+32 for width 66), so the +1 centres the
        // picture exactly: a 66-wide picture then starts at left.
        p->drawPixmap(QRect(foto.center().x() - alvo.width() / 2 + 1, foto.center().y() - alvo.height() / 2 + 1,
                            alvo.width(), alvo.height()),
                      pm);
        p->restore();
    } else {
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(0xEE, 0xF0, 0xF4));
        p->drawPath(moldura);
        p->setPen(QPen(QColor(0xB4, 0xBA, 0xC6), 2));
        p->setBrush(Qt::NoBrush);
        // Placeholder box inset 28% on each side, 30% at the top and 26% at the bottom; the line
        // drawn across it sits 30% down.
        const QRectF caixa = QRectF(foto).adjusted(lado * 0.28, lado * 0.3, -lado * 0.28, -lado * 0.26);
        p->drawRect(caixa);
        p->drawLine(QPointF(caixa.left(), caixa.top() + caixa.height() * 0.3),
                    QPointF(caixa.right(), caixa.top() + caixa.height() * 0.3));
    }

    const int x = foto.right() + 14;
    // The text column starts 14 pixels right of the photo and ends 12 pixels short of the row's
    // right edge.
    const int largura = r.right() - 12 - x;
    QFont fonte = option.font;
    // Every call sets size and weight on the shared font again and elides the text to the box
    // width, so a long text ends in an ellipsis instead of overflowing.
    auto escrever = [&](const QRect &caixa, const QString &texto, int pixels, bool negrito, QColor cor,
                        Qt::Alignment alinhamento) {
        fonte.setPixelSize(pixels);
        fonte.setBold(negrito);
        p->setFont(fonte);
        p->setPen(cor);
        p->drawText(caixa, alinhamento | Qt::AlignVCenter,
                    QFontMetrics(fonte).elidedText(texto, Qt::ElideRight, caixa.width()));
    };
    // The three text lines sit at offsets 9, 33 and 55 from the row top.
    const int topo = r.top() + 9;
    escrever(QRect(x, topo, largura, 24), index.data(TModeloProdutos::PapelDescricao).toString(), 15, true,
             QColor(0x22, 0x28, 0x3E), Qt::AlignLeft);
    escrever(QRect(x, topo + 24, largura, 18), index.data(TModeloProdutos::PapelReferencia).toString(), 12, false,
             QColor(0x7A, 0x7F, 0x8C), Qt::AlignLeft);
    const QString estoque =
        QStringLiteral("Estoque: ") + textoQuantidade(index.data(TModeloProdutos::PapelEstoque).toDouble());
    // The font is set to the stock line's size before measuring, so the measured width matches
    // what escrever will draw.
    fonte.setPixelSize(13);
    fonte.setBold(false);
    // The stock box takes its text width plus 4, but never more than half the column. The code
    // gets the rest, minus an 8-pixel gap.
    const int larguraEstoque = qMin(largura / 2, QFontMetrics(fonte).horizontalAdvance(estoque) + 4);
    escrever(QRect(x, topo + 46, largura - larguraEstoque - 8, 20),
             QStringLiteral("Cód. ") + index.data(TModeloProdutos::PapelCodigo).toString(), 13, false,
             QColor(0x4A, 0x4F, 0x63), Qt::AlignLeft);
    escrever(QRect(r.right() - 12 - larguraEstoque, topo + 46, larguraEstoque, 20), estoque, 13, false,
             QColor(0xE2, 0x00, 0x1F), Qt::AlignRight);
    p->restore();
}
