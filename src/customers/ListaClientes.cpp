#include "ListaClientes.h"

#include "DataSet.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

TModeloClientes::TModeloClientes(QObject *parent) : QAbstractListModel(parent) {}

void TModeloClientes::carregar(DataSet &lista)
{
    beginResetModel();
    m_linhas.clear();
    m_miniaturas.clear();
    if (lista.active()) {
        m_linhas.reserve(lista.recordCount());
        for (lista.first(); !lista.eof(); lista.next()) {
            m_linhas.append({lista.asString(QStringLiteral("GUID")), lista.asString(QStringLiteral("RAZAO")),
                             lista.asString(QStringLiteral("FANTASIA")), lista.asString(QStringLiteral("FONE")),
                             lista.asString(QStringLiteral("NOME_CIDADE")), lista.asBytes(QStringLiteral("FOTO"))});
        }
        lista.first();
    }
    endResetModel();
}

int TModeloClientes::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_linhas.size());
}

QPixmap TModeloClientes::miniatura(const QByteArray &foto, int lado)
{
    if (foto.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(foto);
    buffer.open(QIODevice::ReadOnly);
    QImageReader leitor(&buffer);
    leitor.setAutoTransform(true);
    const QSize original = leitor.size();
    if (original.isValid() && (original.width() > lado || original.height() > lado))
        leitor.setScaledSize(original.scaled(lado, lado, Qt::KeepAspectRatioByExpanding));
    const QImage imagem = leitor.read();
    if (imagem.isNull())
        return {};
    return QPixmap::fromImage(imagem);
}

QVariant TModeloClientes::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_linhas.size())
        return {};
    const Linha &l = m_linhas[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case PapelFantasia: return l.fantasia;
    case PapelGuid: return l.guid;
    case PapelRazao: return l.razao;
    case PapelFone: return l.fone;
    case PapelCidade: return l.cidade;
    case Qt::ToolTipRole: return l.razao;
    case PapelFoto: {
        if (l.foto.isEmpty())
            return QPixmap();
        // Rows of one customer share the picture: keyed by the customer.
        const QString chave = l.guid + QLatin1Char('/') + QString::number(l.foto.size());
        if (QPixmap *pm = m_miniaturas.object(chave))
            return *pm;
        auto *pm = new QPixmap(miniatura(l.foto, LadoFoto * 2));
        const QPixmap copia = *pm;
        m_miniaturas.insert(chave, pm);
        return copia;
    }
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
    const QRect foto(r.left() + 12, r.top() + (r.height() - lado) / 2, lado, lado);
    const QPixmap pm = index.data(TModeloClientes::PapelFoto).value<QPixmap>();
    QPainterPath circulo;
    circulo.addEllipse(QRectF(foto));
    if (!pm.isNull()) {
        p->save();
        p->setClipPath(circulo);
        const QSize alvo = pm.size().scaled(foto.size(), Qt::KeepAspectRatioByExpanding);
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
        corpo.addEllipse(QRectF(c.x() - lado * 0.3, c.y() + lado * 0.12, lado * 0.6, lado * 0.5));
        p->drawPath(corpo.intersected(circulo));
    }

    // Texts.
    const int x = foto.right() + 14;
    const int largura = r.right() - 12 - x;
    QFont fonte = option.font;
    auto escrever = [&](const QRect &caixa, const QString &texto, int pixels, bool negrito, QColor cor,
                        Qt::Alignment alinhamento) {
        fonte.setPixelSize(pixels);
        fonte.setBold(negrito);
        p->setFont(fonte);
        p->setPen(cor);
        const QString cortado = QFontMetrics(fonte).elidedText(texto, Qt::ElideRight, caixa.width());
        p->drawText(caixa, alinhamento | Qt::AlignVCenter, cortado);
    };
    const int topo = r.top() + 10;
    escrever(QRect(x, topo, largura, 18), index.data(TModeloClientes::PapelRazao).toString(), 12, false,
             QColor(0x7A, 0x7F, 0x8C), Qt::AlignLeft);
    escrever(QRect(x, topo + 18, largura, 26), index.data(TModeloClientes::PapelFantasia).toString(), 16, true,
             QColor(0x22, 0x28, 0x3E), Qt::AlignLeft);
    const QString fone = index.data(TModeloClientes::PapelFone).toString();
    fonte.setPixelSize(13);
    fonte.setBold(false);
    const int larguraFone = fone.isEmpty() ? 0 : qMin(largura / 2, QFontMetrics(fonte).horizontalAdvance(fone) + 4);
    escrever(QRect(x, topo + 48, largura - larguraFone - 8, 20), index.data(TModeloClientes::PapelCidade).toString(),
             13, false, QColor(0x4A, 0x4F, 0x63), Qt::AlignLeft);
    if (!fone.isEmpty())
        escrever(QRect(r.right() - 12 - larguraFone, topo + 48, larguraFone, 20), fone, 13, false,
                 QColor(0x02, 0x2C, 0xC2), Qt::AlignRight);
    p->restore();
}
