#pragma once
// The order list: one card per order not yet uploaded, and the entry to
// everything else about orders: a new order, editing an order's header or
// its items, deleting an order, and uploading the orders. A tap on a card
// selects its order and opens (or closes) the round action menu.

#include "DadosListaVendas.h"
#include "Form.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;
class TClickLabel;
class TMenuAcoes;
class TRoundRect;

class TfrmListaVenda : public TForm {
    Q_OBJECT
public:
    explicit TfrmListaVenda(QWidget *parent = nullptr);

    // --- list state
    QString guidVendaAux;
    QString guidClienteAux;
    QString nomeClienteAux;
    int idTabelaAux = 0;
    QString nomeTabelaAux;
    bool permissaoBotao = false;
    int auxBotao = 0;

    TMenuAcoes *menu() const { return m_menu; }
    int quantidadeCartoes() const;

    // --- handlers and operations
    void img_fecharClick();
    void img_add_clienteClick();
    void BtnMenuClick();
    void BtnEditaVendaClick();
    void BtnEditaItensVendaClick();
    void BtnExcluirVendaClick();
    void clickExcluir();
    // The selected order as a PDF ("Compartilhar pedido").
    void BtnCompartilharVendaClick();
    void ZClick();
    void CriaFrame(const TVenda &dado);
    void AnimaBotoes();
    void BtnInvisivel();
    void BtnVisivel();

    // A fresh order list in place of the application-wide one, shown.
    static TfrmListaVenda *abrirNova();

protected:
    void FormShow() override;

private:
    void cartaoTocado(const QString &guid);
    void recusa(const QString &texto);
    void atualizarMenu();

    QScrollArea *m_lista = nullptr;
    QWidget *m_cartoes = nullptr;
    QVBoxLayout *m_layoutCartoes = nullptr;
    QLabel *m_imgSemPedido = nullptr;
    TMenuAcoes *m_menu = nullptr;
};

TfrmListaVenda *frmListaVenda();
