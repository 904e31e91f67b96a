/*
 * Shows the principal data module's last customer search as a flat list and draws each row. The
 * model keeps only the row count and a cache of scaled pictures; each text is asked of the module
 * by row when a role is requested. The delegate reads those roles back through the index to draw
 * the picture (or a drawn silhouette), the legal name, the trade name, the city and the telephone.
 * Call carregar before any rows appear; after that, each clientesListados signal from the module
 * resets the model.
 */
#include "ListaClientes.h"

#include "DmPrincipal.h"

#include <QPainter>
#include <QPainterPath>

TModeloClientes::TModeloClientes(QObject *parent) : QAbstractListModel(parent) {}

void TModeloClientes::carregar(TdmPrincipal *dm)
{
    // Connecting only when the module changes keeps a single connection, so one new search causes
    // one reset and not one for each call to carregar.
    if (m_dm != dm) {
        if (m_dm)
            disconnect(m_dm, nullptr, this, nullptr);
        m_dm = dm;
        // The search is shared by several screens: when one of them runs it
        // again, the rows here are those of the new search.
        if (dm)
            connect(dm, &TdmPrincipal::clientesListados, this, &TModeloClientes::recarregar);
    }
    // Reloads even when the module is unchanged, so a search run before this call is shown.
    recarregar();
}

void TModeloClientes::recarregar()
{
    beginResetModel();
    // The count is read only inside the reset, so rowCount and data agree with the views between
    // resets.
    m_total = m_dm ? m_dm->totalClientesListados() : 0;
    // The pictures are dropped together with the rows, so no picture outlives the search that
    // showed it.
    m_fotos.limpar();
    endResetModel();
}

int TModeloClientes::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_total;
}

QVariant TModeloClientes::data(const QModelIndex &index, int role) const
{
    // An index from before a reset, or a module that has since been destroyed (m_dm is a
    // QPointer), gives an empty value and no read.
    if (!index.isValid() || index.row() >= m_total || !m_dm)
        return {};
    const int linha = index.row();
    switch (role) {
    case Qt::DisplayRole:
    // The display role is the trade name, and the tooltip is the legal name.
    case PapelFantasia: return m_dm->resumoCliente(linha).fantasia;
    case PapelGuid: return m_dm->resumoCliente(linha).guid;
    case PapelRazao:
    case Qt::ToolTipRole: return m_dm->resumoCliente(linha).razao;
    case PapelFone: return m_dm->resumoCliente(linha).fone;
    case PapelCidade: return m_dm->resumoCliente(linha).cidade;
    case PapelChaveCliente: return m_dm->chaveCliente(linha);
    case PapelFoto:
        // Read and decoded when first drawn, at twice the drawn size (sharp
        // on dense screens), and kept within the cache's bound.
        return m_fotos.obter(m_dm->chaveCliente(linha), LadoFoto * 2,
                             [&] { return m_dm->fotoCliente(linha); });
    default: return {};
    }
}

QSize TDelegateCliente::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The width follows the list's viewport: rows never scroll sideways.
    return {1, TModeloClientes::AlturaLinha};
}

void TDelegateCliente::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The painter belongs to the view; the closing restore undoes the hints, pen, brush and font
    // set here.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect r = option.rect;
    QColor fundo = Qt::white;
    if (option.state & QStyle::State_Selected)
        fundo = QColor(0xE3, 0xEC, 0xFB);
    else if (option.state & QStyle::State_MouseOver)
        fundo = QColor(0xF3, 0xF6, 0xFC);
    p->fillRect(r, fundo);
    p->setPen(QColor(0xE1, 0xE4, 0xEA));
    p->drawLine(r.left() + 12, r.bottom(), r.right() - 12, r.bottom());

    // Picture, clipped to a circle.
    const int lado = TModeloClientes::LadoFoto;
    // Centred vertically: with a row 95 high and a side of 70, the top is r.top() + 12.
    const QRect foto(r.left() + 12, r.top() + (r.height() - lado) / 2, lado, lado);
    const QPixmap pm = index.data(TModeloClientes::PapelFoto).value<QPixmap>();
    QPainterPath circulo;
    circulo.addEllipse(QRectF(foto));
    if (!pm.isNull()) {
        p->save();
        p->setClipPath(circulo);
        // Expanding covers the whole square, and the circle clips the overflow: a 140x100 picture
        // becomes 98x70, and 14 pixels are cut on each side.
        const QSize alvo = pm.size().scaled(foto.size(), Qt::KeepAspectRatioByExpanding);
        // QRect::center of a 70-pixel side is left + 34, so the +1 centres it exactly: left + 34 -
        // 49 + 1 = left - 14 = left + (70 - 98) / 2.
        const QRect destino(foto.center().x() - alvo.width() / 2 + 1, foto.center().y() - alvo.height() / 2 + 1,
                            alvo.width(), alvo.height());
        p->drawPixmap(destino, pm);
        p->restore();
    } else {
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(0xC9, 0xCE, 0xD9));
        p->drawPath(circulo);
        p->setBrush(Qt::white);
        const QPointF c = QRectF(foto).center();
        p->drawEllipse(QPointF(c.x(), c.y() - lado * 0.12), lado * 0.17, lado * 0.17);
        QPainterPath corpo;
        // The body ellipse reaches past the circle and is intersected with it, so the shoulders
        // end at the picture's edge.
        corpo.addEllipse(QRectF(c.x() - lado * 0.3, c.y() + lado * 0.12, lado * 0.6, lado * 0.5));
        p->drawPath(corpo.intersected(circulo));
    }

    // Texts.
    const int x = foto.right() + 14;
    const int largura = r.right() - 12 - x;
    QFont fonte = option.font;
    // The lambda changes the one shared font, so each call sets both size and weight before
    // eliding to the box width.
    auto escrever = [&](const QRect &caixa, const QString &texto, int pixels, bool negrito, QColor cor,
                        Qt::Alignment alinhamento) {
        fonte.setPixelSize(pixels);
        fonte.setBold(negrito);
        p->setFont(fonte);
        p->setPen(cor);
        const QString cortado = QFontMetrics(fonte).elidedText(texto, Qt::ElideRight, caixa.width());
        p->drawText(caixa, alinhamento | Qt::AlignVCenter, cortado);
    };
    // The three lines start 0, 18 and 48 below this top; the last ends at r.top() + 78, inside the
    // 95-pixel row.
    const int topo = r.top() + 10;
    escrever(QRect(x, topo, largura, 18), index.data(TModeloClientes::PapelRazao).toString(), 12, false,
             QColor(0x7A, 0x7F, 0x8C), Qt::AlignLeft);
    escrever(QRect(x, topo + 18, largura, 26), index.data(TModeloClientes::PapelFantasia).toString(), 16, true,
             QColor(0x22, 0x28, 0x3E), Qt::AlignLeft);
    const QString fone = index.data(TModeloClientes::PapelFone).toString();
    // The font is set as escrever will set it, so the measured width matches the drawn text.
    fonte.setPixelSize(13);
    fonte.setBold(false);
    // The telephone takes its width plus 4, at most half the column; the city takes the rest less
    // an 8-pixel gap (the whole column less 8 when there is no telephone).
    const int larguraFone = fone.isEmpty() ? 0 : qMin(largura / 2, QFontMetrics(fonte).horizontalAdvance(fone) + 4);
    escrever(QRect(x, topo + 48, largura - larguraFone - 8, 20), index.data(TModeloClientes::PapelCidade).toString(),
             13, false, QColor(0x4A, 0x4F, 0x63), Qt::AlignLeft);
    if (!fone.isEmpty())
        escrever(QRect(r.right() - 12 - larguraFone, topo + 48, larguraFone, 20), fone, 13, false,
                 QColor(0x02, 0x2C, 0xC2), Qt::AlignRight);
    p->restore();
}
