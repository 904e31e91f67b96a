#pragma once
// Customers: search the customers held on the device, register a new one
// and edit an existing one (document, names, address, city, e-mail,
// telephone and a photo). Three pages on a tab control with hidden tabs: the
// list, the editor and the city page.

#include "Form.h"

class EditorCliente;
class QListView;
class TClickLabel;
class TFieldBox;
class TframeBuscaCidade;
class TframeCadastroCliente;
class TModeloClientes;
class TRoundRect;
class TTabControl;

class TfrmClientes : public TForm {
    Q_OBJECT
public:
    explicit TfrmClientes(QWidget *parent = nullptr);
    void FormCreate() override;

    // Pages and parts, for the screens and tests that drive this one.
    TTabControl *tabControl() const { return m_tabs; }
    QWidget *tbListaItem() const { return m_tbListaItem; }
    QWidget *tbEditaItem() const { return m_tbEditaItem; }
    QWidget *tbCidade() const { return m_tbCidade; }
    EditorCliente *editor() const { return m_editor; }
    TModeloClientes *modeloClientes() const { return m_modelo; }
    TframeBuscaCidade *buscaCidade() const { return m_cidade; }

    // Handlers.
    void btnPesquisarClick();
    void img_fecharClick();
    void img_add_clienteClick();
    void lvClientesItemClick(const QModelIndex &index);
    void img_salvarClick();
    void img_voltarClick();
    void RoundRect8Click();
    void ImgBuscaCidadeClick();
    void lvcidadeItemClick(const QString &nome, const QString &codigo);
    void imgVoltaCidadeClick();
    void ZClick();

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void montarLista();
    void montarEditor();
    void montarCidade();
    void abrirPaginaCidade();
    void documentoDuplicado(const QString &documento);
    // Makes the customer search's current row the one shown at `linha`.
    bool posicionarLista(int linha, const QString &guid);

    TTabControl *m_tabs = nullptr;
    QWidget *m_tbListaItem = nullptr;
    QWidget *m_tbEditaItem = nullptr;
    QWidget *m_tbCidade = nullptr;

    TClickLabel *m_imgFechar = nullptr;
    TClickLabel *m_imgAddCliente = nullptr;
    TFieldBox *m_pesquisa = nullptr;
    TRoundRect *m_btnPesquisar = nullptr;
    QListView *m_lvClientes = nullptr;
    TModeloClientes *m_modelo = nullptr;
    TRoundRect *m_z = nullptr;

    TClickLabel *m_imgVoltar = nullptr;
    TClickLabel *m_imgSalvar = nullptr;
    TframeCadastroCliente *m_cadastro = nullptr;
    EditorCliente *m_editor = nullptr;

    TframeBuscaCidade *m_cidade = nullptr;
};

TfrmClientes *frmClientes();
