#pragma once
// Receivables by customer: search a customer (the shared customer search),
// see that customer's open receivables ordered by due date, and open one in
// the receivable editor to record its receipt. Two pages on a tab control
// with hidden tabs: the customer page and the receivables page.

#include "Form.h"

#include <QPointer>

class QAbstractItemModel;
class QLabel;
class QListView;
class TClickLabel;
class TClientesDaConta;
class TdmContasReceber;
class TFieldBox;
class TFrmEditaContasReceber;
class TModeloClientes;
class TModeloContas;
class TRoundRect;
class TTabControl;

class TfrmContasReceber : public TForm {
    Q_OBJECT
public:
    // `dm` null: the application-wide receivables data module.
    explicit TfrmContasReceber(QWidget *parent = nullptr);
    explicit TfrmContasReceber(TdmContasReceber *dm, QWidget *parent = nullptr);
    void FormCreate() override;

    // Pages and parts, for the tests that drive the screen.
    TTabControl *tabControl() const { return m_tabs; }
    QWidget *tbListaClientes() const { return m_tbListaClientes; }
    QWidget *tbListaContas() const { return m_tbListaContas; }
    QAbstractItemModel *modeloClientes() const;
    TModeloContas *modeloContas() const { return m_contas; }
    // The editor opened last, while it is open.
    TFrmEditaContasReceber *editor() const;

    // Handlers.
    void btnPesquisarClick();
    void lvClientesItemClick(const QModelIndex &index);
    void lvListaContasItemClick(const QModelIndex &index);
    void Image1Click();
    void img_fecharClick();
    void img_pesquisar_filtroClick();
    void ZClick();

protected:
    void FormShow() override;
    void FormKeyUp(int &key) override;

private:
    void montarClientes();
    void montarContas();
    // Makes the customer search's current row the customer of source row
    // `linha`; false when the search no longer holds it.
    bool posicionarCliente(int linha, const QString &guid);
    void abrirEditor();
    TdmContasReceber *dm() const;

    TdmContasReceber *m_dm = nullptr;
    TTabControl *m_tabs = nullptr;
    QWidget *m_tbListaClientes = nullptr;
    QWidget *m_tbListaContas = nullptr;

    TClickLabel *m_image1 = nullptr;
    TFieldBox *m_pesquisa = nullptr;
    TRoundRect *m_btnPesquisar = nullptr;
    QListView *m_lvClientes = nullptr;
    TModeloClientes *m_clientes = nullptr;
    TClientesDaConta *m_clientesUnicos = nullptr;
    TRoundRect *m_z = nullptr;

    TClickLabel *m_imgFechar = nullptr;
    TClickLabel *m_imgPesquisarFiltro = nullptr;
    QLabel *m_lblNomePessoaDevedor = nullptr;
    QListView *m_lvListaContas = nullptr;
    TModeloContas *m_contas = nullptr;

    QPointer<TFrmEditaContasReceber> m_editor;
};

TfrmContasReceber *frmContasReceber();
