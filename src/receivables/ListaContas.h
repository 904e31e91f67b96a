#pragma once
// The two lists of the receivables screen.
//
// TModeloContas copies a customer's open receivables out of their record set
// (kind, due date, document, value) and TDelegateConta draws each one in a
// row 95 high: the kind on the top line with the due date at the top right,
// the document in the middle and the value at the bottom left.
//
// TClientesDaConta shows the shared customer search for choosing whose
// receivables to see: one row per customer (the search returns a customer
// once per telephone and e-mail row, which here would only repeat the same
// name) with its names and picture, without telephone or city.

#include <QAbstractListModel>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QVector>

class DataSet;

class TModeloContas : public QAbstractListModel {
    Q_OBJECT
public:
    enum Papel {
        PapelGuid = Qt::UserRole + 1,
        PapelEspecie,
        PapelVencimento,   // the due date as shown (short date)
        PapelDocumento,
        PapelValor,        // "R$ 1.234,56"
    };
    static constexpr int AlturaLinha = 95;

    explicit TModeloContas(QObject *parent = nullptr);

    // Copies the rows; the record set's current row is the first one
    // afterwards. An inactive record set gives an empty list.
    void carregar(DataSet &contas);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    struct Linha {
        QString guid, especie, vencimento, documento, valor;
    };
    QVector<Linha> m_linhas;
};

class TDelegateConta : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// Over a TModeloClientes: the first row of each customer, telephone and
// city left out.
class TClientesDaConta : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TClientesDaConta(QObject *parent = nullptr);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    void setSourceModel(QAbstractItemModel *modelo) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    void marcarPrimeiros();
    QVector<bool> m_primeiro;   // per source row: the customer's first row
};
