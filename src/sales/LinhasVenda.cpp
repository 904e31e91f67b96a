/*
 * Implements the list model and the row delegate shared by the order screens' lists, and the
 * placeholder pictures they draw. The model keeps rows in the order they were added. It also
 * records every object name that has non-empty text in some row, and builds a thumbnail for a row
 * the first time its photo is asked for, then caches it. The delegate reads texts from the model
 * by row and object name and lays them out as a customer, product or item row, drawing a
 * placeholder when a row has no photo. limpar resets the rows and both caches together.
 */
#include "LinhasVenda.h"

#include "Controls.h"
#include "ListaClientes.h"

#include <QPainter>
#include <QPainterPath>

TModeloLinhasVenda::TModeloLinhasVenda(QObject *parent) : QAbstractListModel(parent) {}

void TModeloLinhasVenda::limpar()
{
    beginResetModel();
    m_linhas.clear();
    // The name set and the thumbnails are cleared with the rows because both describe those rows;
    // stale entries would give wrong heights or pictures.
    m_objetos.clear();
    m_miniaturas.clear();
    endResetModel();
}

void TModeloLinhasVenda::adicionar(const Linha &linha)
{
    // Rows are only appended. The new row gets index n, the current count, and is announced as a
    // one-row insertion, so views update without a full reset.
    const int n = int(m_linhas.size());
    beginInsertRows({}, n, n);
    m_linhas.append(linha);
    // Only non-empty texts mark an object name as present, so a product whose txtUltimoPreco is ""
    // does not make the rows taller. Names are removed again only by limpar.
    for (auto it = linha.textos.cbegin(); it != linha.textos.cend(); ++it)
        if (!it.value().isEmpty())
            m_objetos.insert(it.key());
    endInsertRows();
}

QString TModeloLinhasVenda::texto(int row, const QString &objeto) const
{
    // An out-of-range row, or an object the row lacks, gives an empty string, which the delegate
    // draws as nothing.
    if (row < 0 || row >= m_linhas.size())
        return {};
    return m_linhas[row].textos.value(objeto);
}

int TModeloLinhasVenda::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_linhas.size());
}

QVariant TModeloLinhasVenda::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_linhas.size())
        return {};
    const Linha &l = m_linhas[index.row()];
    switch (role) {
    // The display role gives only txtNome; the delegate reaches the other texts through texto.
    case Qt::DisplayRole: return l.textos.value(QStringLiteral("txtNome"));
    case PapelTag: return l.tag;
    case PapelFoto: {
        // A row without a stored picture gives a null pixmap, which the delegate replaces with
        // semFoto.
        if (l.foto.isEmpty())
            return QPixmap();
        // The 140-pixel thumbnail is made once per row and reused; the cache is mutable because
        // data is const. It is keyed by row index, which holds only because rows are appended or
        // all cleared, never removed one by one.
        auto it = m_miniaturas.find(index.row());
        if (it == m_miniaturas.end())
            it = m_miniaturas.insert(index.row(), TModeloClientes::miniatura(l.foto, 140));
        return *it;
    }
    default: return {};
    }
}

TDelegateLinhaVenda::TDelegateLinhaVenda(Disposicao disposicao, QObject *parent)
    : QStyledItemDelegate(parent), m_disposicao(disposicao)
{
}

QSize TDelegateLinhaVenda::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // Every row gets the same height: 70 for items, 90 for customers, and 90 for products, or 112
    // when any product row carries txtUltimoPreco.
    if (m_disposicao == Disposicao::Produto) {
        // One line more for the customer's last price, on every row alike.
        const auto *modelo = qobject_cast<const TModeloLinhasVenda *>(index.model());
        if (modelo && modelo->algumaLinhaCom(QStringLiteral("txtUltimoPreco")))
            return {1, 112};
    }
    return {1, m_disposicao == Disposicao::Item ? 70 : 90};
}

void TDelegateLinhaVenda::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *modelo = qobject_cast<const TModeloLinhasVenda *>(index.model());
    // A model of another type draws nothing.
    if (!modelo)
        return;
    auto txt = [&](const char *objeto) { return modelo->texto(index.row(), QString::fromLatin1(objeto)); };
    // The outer save and restore keep this row's pen, brush and font changes from reaching the
    // next row painted.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect r = option.rect;
    p->fillRect(r, (option.state & QStyle::State_Selected) ? QColor(0xEE, 0xE4, 0xFB) : QColor(Qt::white));
    p->setPen(QColor(0xE1, 0xE4, 0xEA));
    p->drawLine(r.left() + 12, r.bottom(), r.right() - 12, r.bottom());

    QFont fonte = option.font;
    // All calls share one font copy and set its size and weight each time. Text is vertically
    // centred in its box and cut with an ellipsis at the box width.
    auto escrever = [&](const QRect &caixa, const QString &texto, int pixels, bool negrito, QColor cor,
                        Qt::Alignment alinhamento = Qt::AlignLeft) {
        fonte.setPixelSize(pixels);
        fonte.setBold(negrito);
        p->setFont(fonte);
        p->setPen(cor);
        p->drawText(caixa, alinhamento | Qt::AlignVCenter,
                    QFontMetrics(fonte).elidedText(texto, Qt::ElideRight, caixa.width()));
    };
    const QColor escuro(0x22, 0x28, 0x3E);
    const QColor cinza(0x7A, 0x7F, 0x8C);

    int x = r.left() + 14;
    // Customer rows have no picture. An item picture is 50 px square, a product picture 66; in a
    // 90-px product row it starts 12 px from the top, and text begins 12 px right of it.
    if (m_disposicao != Disposicao::Cliente) {
        const int lado = m_disposicao == Disposicao::Item ? 50 : 66;
        const QRect foto(x, r.top() + (r.height() - lado) / 2, lado, lado);
        QPixmap pm = index.data(TModeloLinhasVenda::PapelFoto).value<QPixmap>();
        // The placeholder is drawn at twice the side and then scaled into the square like any
        // photo.
        if (pm.isNull())
            pm = ImagensVenda::semFoto(lado * 2);
        QPainterPath moldura;
        moldura.addRoundedRect(QRectF(foto), 8, 8);
        p->save();
        p->setClipPath(moldura);
        // The picture is scaled to cover the whole square and clipped to its rounded corners. A
        // 200×100 photo in a 66-px square becomes 132×66, with 33 px cropped on each side.
        const QSize alvo = pm.size().scaled(foto.size(), Qt::KeepAspectRatioByExpanding);
        p->drawPixmap(QRect(foto.center().x() - alvo.width() / 2, foto.center().y() - alvo.height() / 2, alvo.width(),
                            alvo.height()),
                      pm);
        p->restore();
        x = foto.right() + 12;
    }
    // The width left for text, keeping a 12-px right margin.
    const int largura = r.right() - 12 - x;
    const int topo = r.top() + 8;
    switch (m_disposicao) {
    case Disposicao::Cliente:
        escrever(QRect(x, topo, largura, 26), txt("txtNome"), 16, true, escuro);
        escrever(QRect(x, topo + 26, largura, 20), txt("txtRazaoSocial"), 13, false, cinza);
        escrever(QRect(x, topo + 50, largura / 2, 20), txt("txtCidade"), 13, false, cinza);
        escrever(QRect(x + largura / 2, topo + 50, largura / 2, 20), txt("txtFone"), 13, false, cinza, Qt::AlignRight);
        break;
    case Disposicao::Produto:
        escrever(QRect(x, topo, largura, 22), txt("txtNome"), 15, true, escuro);
        escrever(QRect(x, topo + 22, largura / 2, 18), txt("txtCodigo"), 12, false, cinza);
        escrever(QRect(x + largura / 2, topo + 22, largura / 2, 18), txt("txtReferencia"), 12, false, cinza, Qt::AlignRight);
        escrever(QRect(x, topo + 44, largura, 18), txt("txtEstoque"), 12, false, cinza);
        escrever(QRect(x, topo + 58, largura, 20), txt("txtSaldo"), 13, true, QColor(0x82, 0x03, 0xDC));
        // The last-price tag sits at topo + 80 and is 20 tall, ending 108 px into the row, so it
        // needs the 112-px height that sizeHint gives.
        if (const QString ultimo = txt("txtUltimoPreco"); !ultimo.isEmpty()) {
            // The customer's last price, on a soft green tag.
            fonte.setPixelSize(12);
            fonte.setBold(true);
            // The font is set on the painter before measuring, so the metrics match what this
            // painter will draw.
            p->setFont(fonte);   // measured as this painter draws it
            // The tag is the text's width plus 20 px, which covers the 8-px inset on each side,
            // and never wider than the text area.
            const int w = qMin(largura, p->fontMetrics().horizontalAdvance(ultimo) + 20);
            const QRect tag(x, topo + 80, w, 20);
            p->setPen(Qt::NoPen);
            p->setBrush(QColor(0xDD, 0xF3, 0xE4));
            p->drawRoundedRect(tag, 10, 10);
            escrever(tag.adjusted(8, 0, -8, 0), ultimo, 12, true, QColor(0x1E, 0x7D, 0x3A));
        }
        break;
    case Disposicao::Item:
        escrever(QRect(x, topo, largura, 20), txt("txtNome"), 14, true, QColor(0x3B, 0x37, 0x37));
        // The reference takes the left 2/5 of the width and the balance is right-aligned in the
        // other 3/5.
        escrever(QRect(x, topo + 20, largura * 2 / 5, 18), txt("txtReferencia"), 12, false, cinza);
        escrever(QRect(x, topo + 37, largura, 18), txt("txtCodigo"), 12, false, cinza);
        escrever(QRect(x + largura * 2 / 5, topo + 18, largura * 3 / 5, 22), txt("txtSaldo"), 13, true,
                 QColor(0x0A, 0x3F, 0x89), Qt::AlignRight);
        break;
    }
    p->restore();
}

namespace ImagensVenda {

namespace {
// A rounded square with corners at 8% of the side and a centred icon half the side; at 132 px the
// icon is 66 px, placed 33 px in from each edge.
QPixmap desenhar(int lado, QColor fundo, const QString &icone, QColor cor)
{
    QPixmap pm(lado, lado);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fundo);
    p.drawRoundedRect(QRectF(0, 0, lado, lado), lado * 0.08, lado * 0.08);
    const int tam = lado / 2;
    p.drawPixmap((lado - tam) / 2, (lado - tam) / 2, tam, tam, lineIcon(icone, cor, tam));
    return pm;
}
} // namespace

QPixmap semFoto(int lado)
{
    return desenhar(lado, QColor(0xEE, 0xF1, 0xF6), QStringLiteral("box"), QColor(0xB8, 0xC0, 0xD0));
}

QPixmap semProduto(int lado)
{
    return desenhar(lado, QColor(0xF4, 0xEE, 0xFB), QStringLiteral("cart"), QColor(0xB9, 0x8B, 0xE0));
}

// Same layout as desenhar, but on a grey circle instead of a rounded square.
QPixmap listaVazia(const QString &icone, int lado)
{
    QPixmap pm(lado, lado);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE3, 0xE6, 0xEE));
    p.drawEllipse(QRectF(0, 0, lado, lado));
    const int tam = lado / 2;
    p.drawPixmap((lado - tam) / 2, (lado - tam) / 2, tam, tam, lineIcon(icone, QColor(0x9A, 0xA1, 0xB3), tam));
    return pm;
}

} // namespace ImagensVenda
