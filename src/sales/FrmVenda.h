#pragma once
// Order entry: choose the customer (or register one on the spot), the price
// table and the remarks, then search products priced by that table, set the
// quantity and add each item, check the total and finish. The same screen
// reopens a pending order (prepared by the order list) to add items to it.
//
// Pages on a tab control with hidden tabs: main, customer search, product
// panel, product search, summary, customer registration and city page.
// What is written to the database, and the unit price of a product, are
// decided by the sales data module.

#include "Form.h"

#include <QPointer>

class EditorCliente;
class QLabel;
class QListView;
class QPlainTextEdit;
class TBotaoPilula;
class TClickLabel;
class TCustomCombobox;
class TdmHistorico;
class TdmVenda;
class TFieldBox;
class TframeBuscaCidade;
class TframeCadastroCliente;
class TframeHistoricoCliente;
class TModeloLinhasVenda;
class TRoundRect;
class TTabControl;

class TfrmVenda : public TForm {
    Q_OBJECT
public:
    explicit TfrmVenda(QWidget *parent = nullptr);
    void FormCreate() override;

    static const QString SemProduto;   // "NENHUM PRODUTO ESCOLHIDO AINDA"

    // --- screen state
    TCustomCombobox *MenutabelaPreco = nullptr;
    QString codigoVendaGUID;
    bool editaVenda = false;
    double totalVendaCheck = 0;
    QString adicionaisTextDB;
    QString guidDoCliente;
    QString guidVenda;
    int idVendaAtual = 0;
    QString guidProdutoEscolhido;
    // The order opened for editing, as the order list read it.
    QString guidClienteAux;
    QString nomeClienteAux;
    int idTabelaAux = 0;
    QString nomeTabelaAux;

    // The unit price of the product on the panel; none before a product is
    // chosen and after it was added.
    bool temPrecoUnitario() const { return m_temPreco; }
    double precoUnitario() const { return m_precoUnitario; }

    // Pages, for the screens and tests that drive this one.
    TTabControl *tabControl() const { return m_tabs; }
    QWidget *pagina(const QString &nome) const;
    EditorCliente *editor() const { return m_editor; }
    TModeloLinhasVenda *modeloClientes() const { return m_modeloClientes; }
    TModeloLinhasVenda *modeloProdutos() const { return m_modeloProdutos; }
    TframeHistoricoCliente *historicoCliente() const { return m_historico; }

    // --- handlers
    void img_fecharClick();
    void ClickOK();
    void clickcancel();
    void Image1Click();
    void lblNomeClienteClick();
    void btTabelaPrecoClick();
    void MostraMenuTabelaPreco(QObject *Sender);
    void alimentaTabelaPreco();
    void recAddItensClick();
    void Image4Click();
    void img_addClick();
    void btnPesquisarClick();
    void lvClientesItemClick(const QModelIndex &index);
    void Rectangle6Click();
    void Rectangle15Click();
    void Image7Click();
    // registration and city pages
    void img_salvarClick();
    void img_voltarClick();
    void ImgBuscaCidadeClick();
    void lvcidadeItemClick(const QString &nome, const QString &codigo);
    void imgVoltaCidadeClick();
    // product pages
    void Rectangle11Click();
    void lvProdutosItemClick(const QModelIndex &index);
    void Rectangle7Click();
    void Label7Click();
    void recAdditemClick();
    void Rectangle4Click();
    void Image3Click();
    void Image5Click();
    void Rec_voltar_produtoClick();
    // the customer's history (from the customer row) and the order's PDF
    // (from the summary)
    void imgHistoricoClick();
    void imgVoltarHistoricoClick();
    void recCompartilharClick();

    // A fresh order screen in place of the application-wide one, shown.
    // `preparar` runs before it is shown (the order list sets the fields of
    // an order opened for editing there).
    template <typename F> static TfrmVenda *abrirNova(F preparar);
    static TfrmVenda *abrirNova();

protected:
    void FormShow() override;

private:
    void montarPrincipal();
    void montarClientes();
    void montarProduto();
    void montarPesquisaProduto();
    void montarResumo();
    void montarCadastro();
    void montarCidade();
    void montarHistorico();
    TdmHistorico *dmHistorico();
    void mudarQuantidade(int passo);
    void limparPainel();
    void mostrarCliente(const QString &guid, const QString &nome);
    void mostrarTabela(const QString &id, const QString &nome);
    void sairParaLista();
    void voltarParaClientes();
    void atualizarMenu();
    TdmVenda *venda() const;

    TTabControl *m_tabs = nullptr;
    QWidget *m_tbPrincipal = nullptr;
    QWidget *m_tbClientes = nullptr;
    QWidget *m_tbAddItem = nullptr;
    QWidget *m_tbPesquisaItem = nullptr;
    QWidget *m_tabalteraobs = nullptr;
    QWidget *m_tbCriaCliente = nullptr;
    QWidget *m_tbCidade = nullptr;

    // main page
    TClickLabel *m_lblNomeCliente = nullptr;
    TClickLabel *m_lblTabelaPreco = nullptr;
    TClickLabel *m_btTabelaPreco = nullptr;
    QPlainTextEdit *m_memoObs = nullptr;
    bool m_tabelaTravada = false;
    // customer search
    TFieldBox *m_edtPesquisa = nullptr;
    QListView *m_lvClientes = nullptr;
    TModeloLinhasVenda *m_modeloClientes = nullptr;
    QLabel *m_imgSemClientes = nullptr;
    // product panel
    QLabel *m_imgFotoProduto = nullptr;
    QLabel *m_lblQuantidade = nullptr;
    QLabel *m_lblNomeProduto = nullptr;
    QLabel *m_lblValorProduto = nullptr;
    QLabel *m_lblValorTotal = nullptr;
    bool m_temPreco = false;
    double m_precoUnitario = 0;
    // product search
    TFieldBox *m_edtPesquisaProduto = nullptr;
    QListView *m_lvProdutos = nullptr;
    TModeloLinhasVenda *m_modeloProdutos = nullptr;
    QLabel *m_imgSemProdutos = nullptr;
    // summary
    QPlainTextEdit *m_memoEditaObs = nullptr;
    QLabel *m_lblValorTotalVendaDinheiro = nullptr;
    // registration
    TframeCadastroCliente *m_cadastro = nullptr;
    EditorCliente *m_editor = nullptr;
    TframeBuscaCidade *m_cidade = nullptr;
    // customer's history
    QWidget *m_tbHistorico = nullptr;
    TBotaoPilula *m_imgHistorico = nullptr;
    TframeHistoricoCliente *m_historico = nullptr;
    TdmHistorico *m_dmHistorico = nullptr;
};

TfrmVenda *frmVenda();

#include "Registry.h"

template <typename F> TfrmVenda *TfrmVenda::abrirNova(F preparar)
{
    auto *tela = new TfrmVenda;
    QObject *antiga = Registry::replace(QStringLiteral("frmVenda"), tela);
    if (antiga && antiga != tela) {
        if (auto *w = qobject_cast<QWidget *>(antiga))
            w->hide();
        antiga->deleteLater();
    }
    tela->FormCreate();
    preparar(tela);
    tela->Show();
    return tela;
}
