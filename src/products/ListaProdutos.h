#pragma once
// The product list: a model over the last catalogue search of the product
// data module and the delegate that draws each row, 90 high: the picture at
// the left, the description above the reference, the code at the lower left
// and the stock at the lower right.
//
// The model holds no row itself. Texts come from the data module, which
// reads them in blocks as rows are asked for; a picture is read, decoded and
// scaled down only when its row is drawn, and the scaled pictures are kept
// in a cache bounded in memory, so a catalogue of tens of thousands of
// products with photos scrolls in little memory.

#include "Miniaturas.h"

#include <QAbstractListModel>
#include <QPixmap>
#include <QPointer>
#include <QStyledItemDelegate>

class TdmCadastroProduto;

class TModeloProdutos : public QAbstractListModel {
    Q_OBJECT
public:
    enum Papel {
        PapelCodigo = Qt::UserRole + 1,
        PapelReferencia,
        PapelDescricao,
        PapelEstoque,    // double
        PapelFoto,       // QPixmap, the scaled picture (null when the row has none)
    };
    static constexpr int AlturaLinha = 90;
    static constexpr int LadoFoto = 66;
    // Bound of the scaled pictures kept, in kilobytes.
    static constexpr int LimiteCacheKb = 12 * 1024;

    explicit TModeloProdutos(QObject *parent = nullptr);

    // Shows the last search of `dm` (after ListarProdutos).
    void recarregar(TdmCadastroProduto *dm);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Pictures decoded so far (for the benchmark and the tests).
    int fotosDecodificadas() const { return m_fotos.decodificadas(); }
    int fotosEmCache() const { return m_fotos.emCache(); }

private:
    QPointer<TdmCadastroProduto> m_dm;
    int m_total = 0;
    mutable CacheMiniaturas m_fotos{LimiteCacheKb};
};

class TDelegateProduto : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// Text of a quantity as the list shows it ("12", "2,5").
QString textoQuantidade(double valor);
