#pragma once
// The customer list: a model over the rows of a customer search (one row per
// customer and telephone/e-mail combination, as the search returns them) and
// the delegate that draws each row, 95 high: the picture at the left, the
// legal name above the trade name, the city at the lower left and the
// telephone at the lower right.
//
// The model copies only the shown columns out of the record set, and
// pictures are decoded, scaled down, when a row is first drawn and kept in a
// small cache, so a list of thousands of customers scrolls smoothly.

#include <QAbstractListModel>
#include <QByteArray>
#include <QCache>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QVector>

class DataSet;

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
    };
    static constexpr int AlturaLinha = 95;
    static constexpr int LadoFoto = 70;

    explicit TModeloClientes(QObject *parent = nullptr);

    // Copies the rows of the customer search; the record set's current row
    // is the first one afterwards, as after the search itself. An inactive
    // record set gives an empty list.
    void carregar(DataSet &lista);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Decodes a stored picture scaled to fit a square of `lado` pixels.
    static QPixmap miniatura(const QByteArray &foto, int lado);

private:
    struct Linha {
        QString guid, razao, fantasia, fone, cidade;
        QByteArray foto;
    };
    QVector<Linha> m_linhas;
    mutable QCache<QString, QPixmap> m_miniaturas{400};
};

class TDelegateCliente : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
