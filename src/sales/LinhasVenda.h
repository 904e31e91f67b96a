#pragma once
// The lists of the order screens: customers found for an order, products
// found with their price, and the items of an order. Each row carries the
// texts of its named objects (txtNome, txtCodigo, ...), an optional picture
// and a tag string; the delegate draws them in the arrangement of its list.

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QStyledItemDelegate>
#include <QVector>

class TModeloLinhasVenda : public QAbstractListModel {
    Q_OBJECT
public:
    enum Papel { PapelTag = Qt::UserRole + 1, PapelFoto };

    struct Linha {
        QHash<QString, QString> textos;   // object name -> text
        QByteArray foto;                  // stored picture; empty: none
        QString tag;
    };

    explicit TModeloLinhasVenda(QObject *parent = nullptr);

    void limpar();
    void adicionar(const Linha &linha);
    const Linha &linha(int row) const { return m_linhas.at(row); }
    // The text of the object `objeto` of row `row`.
    QString texto(int row, const QString &objeto) const;
    // True when some row carries a text for `objeto` (the product list
    // grows its rows when any product shows the customer's last price).
    bool algumaLinhaCom(const QString &objeto) const { return m_objetos.contains(objeto); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QVector<Linha> m_linhas;
    QSet<QString> m_objetos;
    mutable QHash<int, QPixmap> m_miniaturas;
};

class TDelegateLinhaVenda : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Disposicao { Cliente, Produto, Item };
    TDelegateLinhaVenda(Disposicao disposicao, QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    Disposicao m_disposicao;
};

// Placeholder pictures of the order screens, drawn here.
namespace ImagensVenda {
QPixmap semFoto(int lado);        // a product without a photo
QPixmap semProduto(int lado);     // no product chosen yet
QPixmap listaVazia(const QString &icone, int lado);   // nothing found
} // namespace ImagensVenda
