/*
 * Turns a customer's open receivables into rows for a list and draws them, and thins the shared
 * customer search down to one row per customer. carregar rebuilds the model from a DataSet: it
 * copies each record's GUID, kind, due date, document and value into plain strings, then moves the
 * record set back to its first row. TDelegateConta reads those strings through the model's roles
 * and paints them into a row of fixed height. TClientesDaConta works out one mark per source row,
 * saying whether that row is its customer's first, whenever a source model is set or reset, and
 * its filter shows only the marked rows.
 */
#include "ListaContas.h"

#include "DataSet.h"
#include "ListaClientes.h"
#include "Precos.h"

#include <QLocale>
#include <QPainter>
#include <QSet>

// ---------------------------------------------------------------- receivables

TModeloContas::TModeloContas(QObject *parent) : QAbstractListModel(parent) {}

void TModeloContas::carregar(DataSet &contas)
{
    // The reset brackets the whole rebuild, so views never see half a list. An inactive record set
    // leaves the model empty.
    beginResetModel();
    m_linhas.clear();
    if (contas.active()) {
        m_linhas.reserve(contas.recordCount());
        const QLocale local = QLocale::system();
        for (contas.first(); !contas.eof(); contas.next()) {
            // A due date that does not read as a date-time is shown as the text stored in the
            // field.
            const QDateTime vencimento = contas.asDateTime(QStringLiteral("DATA_VENCIMENTO"));
            m_linhas.append({contas.asString(QStringLiteral("GUID")), contas.asString(QStringLiteral("ESPECIE")),
                             vencimento.isValid() ? local.toString(vencimento.date(), QLocale::ShortFormat)
                                                  : contas.asString(QStringLiteral("DATA_VENCIMENTO")),
                             contas.asString(QStringLiteral("DOCUMENTO")),
                             Precos::dinheiro(contas.asFloat(QStringLiteral("VALOR")))});
        }
        // Only an active set is rewound; the loop leaves it past its last row.
        contas.first();
    }
    endResetModel();
}

int TModeloContas::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_linhas.size());
}

QVariant TModeloContas::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_linhas.size())
        return {};
    const Linha &l = m_linhas[index.row()];
    switch (role) {
    // DisplayRole falls through to the document, so a plain view shows the document number.
    case Qt::DisplayRole:
    case PapelDocumento: return l.documento;
    case PapelGuid: return l.guid;
    case PapelEspecie: return l.especie;
    case PapelVencimento: return l.vencimento;
    case PapelValor: return l.valor;
    default: return {};
    }
}

QSize TDelegateConta::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Only the height matters here: every row is AlturaLinha (95) high, and the width of 1 asks
    // for no width of its own.
    return {1, TModeloContas::AlturaLinha};
}

void TDelegateConta::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    QColor fundo = Qt::white;
    // Selection wins over hover when both states are set.
    if (option.state & QStyle::State_Selected)
        fundo = QColor(0xE6, 0xF4, 0xE4);
    else if (option.state & QStyle::State_MouseOver)
        fundo = QColor(0xF3, 0xF8, 0xF2);
    p->fillRect(r, fundo);
    p->setPen(QColor(0xE1, 0xE4, 0xEA));
    // The separator runs along the row's bottom edge, 12 px in from each side.
    p->drawLine(r.left() + 12, r.bottom(), r.right() - 12, r.bottom());
    // A green mark at the left edge, as on a ledger card.
    p->fillRect(QRect(r.left(), r.top() + 10, 4, r.height() - 20), QColor(0x0B, 0x86, 0x01));

    QFont fonte = option.font;
    // One font object is reused for every text. Each call sets its size and weight, then cuts the
    // text with "…" to fit the box width.
    auto escrever = [&](const QRect &caixa, const QString &texto, int pixels, bool negrito, QColor cor,
                        Qt::Alignment alinhamento) {
        fonte.setPixelSize(pixels);
        fonte.setBold(negrito);
        p->setFont(fonte);
        p->setPen(cor);
        p->drawText(caixa, alinhamento | Qt::AlignVCenter,
                    QFontMetrics(fonte).elidedText(texto, Qt::ElideRight, caixa.width()));
    };
    // Example: a row from x 0 to 399 gives x = 18 and largura = 399 - 14 - 18 = 367. The date box
    // then takes at most 183 px at the right, and the kind gets 367 minus the date width minus 8.
    const int x = r.left() + 18;
    const int largura = r.right() - 14 - x;
    const int topo = r.top() + 8;
    const QString vencimento = index.data(TModeloContas::PapelVencimento).toString();
    // The font is set to the date's drawing size (13 px) before the date is measured, so the
    // measured width fits the drawn text.
    fonte.setPixelSize(13);
    const int larguraData = qMin(largura / 2, QFontMetrics(fonte).horizontalAdvance(vencimento) + 6);
    escrever(QRect(x, topo, largura - larguraData - 8, 22), index.data(TModeloContas::PapelEspecie).toString(), 15,
             true, QColor(0x22, 0x28, 0x3E), Qt::AlignLeft);
    escrever(QRect(r.right() - 14 - larguraData, topo, larguraData, 22), vencimento, 13, false,
             QColor(0x7A, 0x7F, 0x8C), Qt::AlignRight);
    // The three lines sit at topo, topo+26 and topo+50; the lowest ends 82 px below the row's top,
    // inside the 95 px row.
    escrever(QRect(x, topo + 26, largura, 20), index.data(TModeloContas::PapelDocumento).toString(), 13, false,
             QColor(0x4A, 0x4F, 0x63), Qt::AlignLeft);
    escrever(QRect(x, topo + 50, largura, 24), index.data(TModeloContas::PapelValor).toString(), 17, true,
             QColor(0x0B, 0x86, 0x01), Qt::AlignLeft);
    p->restore();
}

// ---------------------------------------------------------------- customers

TClientesDaConta::TClientesDaConta(QObject *parent) : QSortFilterProxyModel(parent)
{
    // With dynamic filtering off, source data changes do not re-filter the rows; the marks are
    // rebuilt only on a reset or a new source.
    setDynamicSortFilter(false);
}

QVariant TClientesDaConta::data(const QModelIndex &index, int role) const
{
    // Telephone and city come back as empty strings, whatever the source row holds.
    if (role == TModeloClientes::PapelFone || role == TModeloClientes::PapelCidade)
        return QString();
    return QSortFilterProxyModel::data(index, role);
}

void TClientesDaConta::setSourceModel(QAbstractItemModel *modelo)
{
    // Cuts every connection from the old source to this proxy, so a later reset of that model no
    // longer rebuilds the marks.
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    // Connected before the proxy's own handling, so that the marks are
    // ready when the proxy filters the new rows.
    if (modelo)
        connect(modelo, &QAbstractItemModel::modelReset, this, &TClientesDaConta::marcarPrimeiros);
    QSortFilterProxyModel::setSourceModel(modelo);
    // The base call has already filtered with the old marks (rows beyond them count as first). So
    // the marks are rebuilt here, and the filter is then run again with them.
    marcarPrimeiros();
    invalidateRowsFilter();
}

void TClientesDaConta::marcarPrimeiros()
{
    // With no source, the marks stay empty and every row would be accepted.
    m_primeiro.clear();
    const QAbstractItemModel *m = sourceModel();
    if (!m)
        return;
    // By the customer's row key, which the search holds for every row: no
    // row is read to tell a customer's first row.
    QSet<qint64> vistos;
    const int n = m->rowCount();
    m_primeiro.reserve(n);
    // Example: customer keys 7, 7, 9, 7 give marks true, false, true, false. Repeats are dropped
    // even when they are not next to each other.
    for (int i = 0; i < n; ++i) {
        // A row with no key reads as 0, so all such rows count as one customer.
        const qint64 chave = m->index(i, 0).data(TModeloClientes::PapelChaveCliente).toLongLong();
        m_primeiro.append(!vistos.contains(chave));
        vistos.insert(chave);
    }
}

bool TClientesDaConta::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    // A row past the end of the marks is treated as a first row.
    return m_primeiro.value(sourceRow, true);
}
