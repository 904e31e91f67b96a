#pragma once
// The customer list: a model over the rows of a customer search (one row per
// customer and telephone/e-mail combination, as the search returns them) and
// the delegate that draws each row, 95 high: the picture at the left, the
// legal name above the trade name, the city at the lower left and the
// telephone at the lower right.
//
// The model holds no row itself: it shows the last customer search of the
// principal data module, which keeps only the rows' keys and reads their
// texts in blocks as rows are asked for. A picture is read, decoded and
// scaled down only when its row is drawn, and the scaled pictures are kept
// in a cache bounded in memory, so "%" over tens of thousands of customers
// with photos scrolls in little memory.

#include "Miniaturas.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QPixmap>
#include <QPointer>
#include <QStyledItemDelegate>

class TdmPrincipal;

class TModeloClientes : public QAbstractListModel {
    Q_OBJECT
public:
    enum Papel {
        PapelGuid = Qt::UserRole + 1,
        PapelRazao,
        PapelFantasia,
        PapelFone,
        PapelCidade,
        PapelFoto,   // QPixmap, the scaled picture (null when the row has none)
        PapelChaveCliente,   // qint64, the customer's row (the same on each of its rows)
    };
    static constexpr int AlturaLinha = 95;
    static constexpr int LadoFoto = 70;
    // Bound of the scaled pictures kept, in kilobytes.
    static constexpr int LimiteCacheKb = 12 * 1024;

    explicit TModeloClientes(QObject *parent = nullptr);

    // Shows the customer search of `dm` (the last one run, and each one run
    // after it). Null: an empty list.
    void carregar(TdmPrincipal *dm);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Decodes a stored picture scaled to fit a square of `lado` pixels.
    static QPixmap miniatura(const QByteArray &foto, int lado) { return ::miniatura(foto, lado); }

    // Pictures decoded so far (for the benchmark and the tests).
    int fotosDecodificadas() const { return m_fotos.decodificadas(); }
    int fotosEmCache() const { return m_fotos.emCache(); }

private:
    void recarregar();

    QPointer<TdmPrincipal> m_dm;
    int m_total = 0;
    // Keyed by the customer: the rows of one customer share its picture.
    mutable CacheMiniaturas m_fotos{LimiteCacheKb};
};

class TDelegateCliente : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
