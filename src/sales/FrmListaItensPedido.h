#pragma once
// The item editor of an order: each item with its line total and the order
// total; an item's quantity, unit value and discount changed in an edit
// panel with a live subtotal; an item deleted. Every change rewrites the
// order's total (and the order screen's running total). Items whose product
// has left the catalogue are listed by their own description.

#include "Form.h"

class QLabel;
class QLineEdit;
class QListView;
class QTimer;
class TClickLabel;
class TMenuAcoes;
class TModeloLinhasVenda;
class TRoundRect;

class TfrmListaItensPedido : public TForm {
    Q_OBJECT
public:
    explicit TfrmListaItensPedido(QWidget *parent = nullptr);
    void FormCreate() override;

    QString codigoVenda;
    const QString &itemSelecionado() const { return m_guidItem; }
    TModeloLinhasVenda *modelo() const { return m_modelo; }
    TMenuAcoes *menu() const { return m_menu; }
    QTimer *Timer1() const { return m_timer; }

    // --- handlers
    void Timer1Timer();
    void Button1Click();
    void lvProdutosItemClick(const QModelIndex &index);
    void btnMenuClick();
    void imgNovoPedidoClick();
    void imgCobrancasClick();
    void Circle1Click();
    void Circle2Click();
    void edtQtd2ChangeTracking();
    void edtValorChangeTracking();
    void edtDescontoChangeTracking();
    void Rectangle11Click();
    void Rectangle12Click();
    void img_fecharClick();

    // A fresh item editor for the order `codigoVenda`, in place of the
    // application-wide one, shown.
    static TfrmListaItensPedido *abrirNovo(const QString &codigoVenda);

protected:
    void FormShow() override;

private:
    void recalcularSubtotal();
    double numero(const QLineEdit *edit) const;
    void passoQuantidade(int passo);

    TModeloLinhasVenda *m_modelo = nullptr;
    QListView *m_lvProdutos = nullptr;
    QLabel *m_lblTotal = nullptr;
    TMenuAcoes *m_menu = nullptr;
    QTimer *m_timer = nullptr;
    QWidget *m_rctFiltro = nullptr;
    QLabel *m_titulo = nullptr;
    QLineEdit *m_edtQtd = nullptr;
    QLineEdit *m_edtValor = nullptr;
    QLineEdit *m_edtDesconto = nullptr;
    QLabel *m_lblSub = nullptr;
    QString m_guidItem;
};

TfrmListaItensPedido *frmListaItensPedido();
