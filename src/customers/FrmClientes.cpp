/*
 * Builds the customers screen as three pages on one tab control (the list, the editor and the city
 * page) and routes each tap between them. The list page searches through the principal data module
 * and reloads the list model. Tapping a row positions the customer search, has the EditorCliente
 * load that customer, and switches to the editor. Every check and the save are left to the
 * EditorCliente, which is built over the registration frame's boxes. Only a Salvo result searches
 * again and returns to the list, and a city picked on the city page is handed back to the editor.
 */
#include "FrmClientes.h"

#include "LimiteColuna.h"
#include "BuscaCidade.h"
#include "Cabecalho.h"
#include "CadastroCliente.h"
#include "Controls.h"
#include "DmPrincipal.h"
#include "Permissoes.h"
#include "EditorCliente.h"
#include "Funcoes.h"
#include "ListaClientes.h"
#include "Messages.h"
#include "Registry.h"
#include "SincronizacaoTela.h"
#include "TabControl.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QMetaObject>
#include <QVBoxLayout>

namespace {

// Border of the document box while the screen is closed.
constexpr QRgb kBordaDocumentoFechado = 0xFF0A3F89;

// Keeps the alpha byte, so colour constants written as 0xAARRGGBB keep their opacity.
QColor cor(unsigned argb) { return QColor::fromRgba(QRgb(argb)); }

} // namespace

TfrmClientes::TfrmClientes(QWidget *parent) : TForm(QStringLiteral("frmClientes"), QStringLiteral("Clientes"), parent)
{
    setOpensMaximized(true);
    setStyleSheet(QStringLiteral("TfrmClientes { background: %1; }").arg(cor(CoresCliente::Fundo).name()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new TTabControl(this);
    m_tabs->setObjectName(QStringLiteral("TabControl1"));
    layout->addWidget(m_tabs);
    m_tbListaItem = m_tabs->addTab(QStringLiteral("tbListaItem"));
    // The three pages must exist before the montar calls below, since each one lays its widgets
    // into its own page.
    m_tbEditaItem = m_tabs->addTab(QStringLiteral("tbEditaItem"));
    m_tbCidade = m_tabs->addTab(QStringLiteral("tbCidade"));
    montarLista();
    montarEditor();
    montarCidade();
    // The screen opens on the list page.
    m_tabs->actMudarAba(m_tbListaItem);
}

void TfrmClientes::montarLista()
{
    auto *layout = new QVBoxLayout(m_tbListaItem);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_imgFechar = imagemBotao(QStringLiteral("img_fechar"), QStringLiteral("back"), m_tbListaItem);
    m_imgAddCliente = imagemBotao(QStringLiteral("img_add_cliente"), QStringLiteral("add"), m_tbListaItem);
    layout->addWidget(montarCabecalho(m_tbListaItem, QStringLiteral("Buscar Cliente"), cor(CoresCliente::Cabecalho),
                                      m_imgFechar, m_imgAddCliente));

    const LinhaPesquisa pesquisa = montarLinhaPesquisa(m_tbListaItem, layout, QStringLiteral("recPesquisa"),
                                                       QStringLiteral("edtPesquisa"), QStringLiteral("btnPesquisar"));
    m_pesquisa = pesquisa.caixa;
    // The search looks in the names and the document: as wide as the widest.
    LimiteColuna::aplicar(m_pesquisa->edit(), QStringLiteral("PESSOAS"), QStringLiteral("RAZAO"));
    m_btnPesquisar = pesquisa.botao;

    // The model is created before the view so setModel gets a live object; the view's clicked
    // signal carries model indexes that lvClientesItemClick reads.
    m_modelo = new TModeloClientes(this);
    m_lvClientes = new QListView(m_tbListaItem);
    configurarLista(m_lvClientes, QStringLiteral("lvClientes"));
    m_lvClientes->setModel(m_modelo);
    m_lvClientes->setItemDelegate(new TDelegateCliente(m_lvClientes));
    m_lvClientes->setMouseTracking(true);
    layout->addWidget(m_lvClientes, 1);

    m_z = montarBotaoSincronizar(m_tbListaItem, layout, QStringLiteral("Sincronizar clientes"),
                                 cor(CoresCliente::Botao));

    connect(m_imgFechar, &TClickLabel::clicked, this, &TfrmClientes::img_fecharClick);
    connect(m_imgAddCliente, &TClickLabel::clicked, this, &TfrmClientes::img_add_clienteClick);
    connect(m_btnPesquisar, &TRoundRect::clicked, this, &TfrmClientes::btnPesquisarClick);
    connect(m_pesquisa->edit(), &QLineEdit::returnPressed, this, &TfrmClientes::btnPesquisarClick);
    connect(m_lvClientes, &QListView::clicked, this, &TfrmClientes::lvClientesItemClick);
    connect(m_z, &TRoundRect::clicked, this, &TfrmClientes::ZClick);
}

void TfrmClientes::montarEditor()
{
    auto *layout = new QVBoxLayout(m_tbEditaItem);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_imgVoltar = imagemBotao(QStringLiteral("img_voltar"), QStringLiteral("back"), m_tbEditaItem);
    m_imgSalvar = imagemBotao(QStringLiteral("img_salvar"), QStringLiteral("save"), m_tbEditaItem);
    layout->addWidget(montarCabecalho(m_tbEditaItem, QStringLiteral("Cadastro"), cor(CoresCliente::Cabecalho),
                                      m_imgVoltar, m_imgSalvar));
    m_cadastro = new TframeCadastroCliente(m_tbEditaItem);
    layout->addWidget(m_cadastro, 1);
    // The frame must exist first, since the editor takes its boxes from m_cadastro->campos(); the
    // editor then owns their checks, focus handling and the save.
    m_editor = new EditorCliente(this, dmPrincipal(), m_cadastro->campos());

    connect(m_imgVoltar, &TClickLabel::clicked, this, &TfrmClientes::img_voltarClick);
    connect(m_imgSalvar, &TClickLabel::clicked, this, &TfrmClientes::img_salvarClick);
    // Tapping the city box and tapping its search image both open the city page.
    connect(m_cadastro->campos().cidade, &TFieldBox::clicked, this, &TfrmClientes::RoundRect8Click);
    connect(m_cadastro->campos().buscaCidade, &TClickLabel::clicked, this, &TfrmClientes::ImgBuscaCidadeClick);
    // The editor has already shown its message; the screen only moves to the list.
    connect(m_editor, &EditorCliente::documentoDuplicado, this, &TfrmClientes::documentoDuplicado);
}

void TfrmClientes::montarCidade()
{
    auto *layout = new QVBoxLayout(m_tbCidade);
    layout->setContentsMargins(0, 0, 0, 0);
    m_cidade = new TframeBuscaCidade(dmPrincipal(), cor(CoresCliente::Cabecalho), m_tbCidade);
    layout->addWidget(m_cidade);
    connect(m_cidade, &TframeBuscaCidade::cidadeEscolhida, this, &TfrmClientes::lvcidadeItemClick);
    connect(m_cidade, &TframeBuscaCidade::voltar, this, &TfrmClientes::imgVoltaCidadeClick);
}

void TfrmClientes::FormCreate()
{
    m_tabs->actMudarAba(m_tbListaItem);
}

void TfrmClientes::FormShow()
{
    // Each show starts on the list page; nothing here clears the editor, which novoCliente or
    // editarSelecionado refill before it is next shown.
    m_tabs->actMudarAba(m_tbListaItem);
    // The list is not searched again: it shows the last search result.
    m_modelo->carregar(dmPrincipal());
}

void TfrmClientes::FormClose()
{
    // Only the document box's border is changed on close; the other checked borders keep whatever
    // colour they had.
    m_cadastro->campos().documento->setBorderColor(kBordaDocumentoFechado);
}

// ---------------------------------------------------------------- list page

void TfrmClientes::btnPesquisarClick()
{
    const QString texto = m_pesquisa->edit()->text();
    // ValidaTamanhoPesquisa asks for at least three UTF-16 units: "Jo" is refused with the message
    // and the list is left as it was, while "Joa" is searched.
    if (!ValidaTamanhoPesquisa(texto)) {
        ShowMessage(QStringLiteral("Sua pesquisa precisa de ao menos 3 caracteres"), this);
        return;
    }
    dmPrincipal()->ListarClientes(texto);
    m_modelo->carregar(dmPrincipal());
    AvisoListaVazia::pesquisou(m_lvClientes);
}

void TfrmClientes::img_fecharClick()
{
    // The dashboard counts may have changed; the menu refreshes them. The
    // menu lives in the application layer, reached by name.
    if (QObject *menu = Registry::get(QStringLiteral("frmMenu")))
        QMetaObject::invokeMethod(menu, "atualizaCards");
    close();
}

void TfrmClientes::ZClick()
{
    // Customers up, then down; back to the menu when it succeeds.
    SincronizacaoTela::executar(this, TdmSinc::Execucao::Clientes);
}

void TfrmClientes::img_add_clienteClick()
{
    // The permission is checked before the editor is touched, so a refused add leaves the boxes
    // and the detail row unchanged.
    if (!permite(QStringLiteral("PESSOAS_ADICIONAR"))) {
        dialog()->Show(TIconDialog::Error, QStringLiteral("Ops"), QStringLiteral("Você não tem acesso ao cadastro de clientes"),
                       QStringLiteral("OK"));
        return;
    }
    m_editor->novoCliente();
    m_tabs->actMudarAba(m_tbEditaItem);   // ActNovoCliente
    // Opens at the top, the document box in view, whatever took the focus
    // with the change of page.
    m_editor->irAoTopo();
}

bool TfrmClientes::posicionarLista(int linha, const QString &guid)
{
    return dmPrincipal()->posicionarCliente(linha, guid);
}

void TfrmClientes::lvClientesItemClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    if (!permite(QStringLiteral("PESSOAS_EDITAR"))) {
        dialog()->Show(TIconDialog::Error, QStringLiteral("Ops"), QStringLiteral("Você não tem acesso à edição de clientes"),
                       QStringLiteral("OK"));
        return;
    }
    // The row and the model's guid go together to the data module; when positioning fails the
    // editor is not loaded and the page does not change.
    if (!posicionarLista(index.row(), index.data(TModeloClientes::PapelGuid).toString()))
        return;
    m_editor->editarSelecionado();
    m_tabs->actMudarAba(m_tbEditaItem);
}

// ---------------------------------------------------------------- editor page

void TfrmClientes::img_salvarClick()
{
    // NadaAFazer, SemPermissao and SemNome all keep the editor page open; the editor has already
    // shown any message or dialog.
    if (m_editor->salvar() != EditorCliente::Resultado::Salvo)
        return;
    // The list is searched again by the saved razão social; a name shorter than three characters
    // only shows the search message, and the page still changes.
    m_pesquisa->edit()->setText(m_cadastro->campos().razaoSocial->edit()->text());
    btnPesquisarClick();
    m_tabs->actMudarAba(m_tbListaItem);
    // Borders go back to grey after the save so the next customer opened starts without the
    // previous checks' colours.
    m_editor->bordasNeutras();
}

void TfrmClientes::img_voltarClick()
{
    // Only "Sim" leaves the editor; the boxes are not emptied here, since the next novoCliente or
    // editarSelecionado refills them.
    dialog()->Show(
        TIconDialog::Question, QStringLiteral("Pergunta"), QStringLiteral("Quer mesmo cancelar o registro desse cliente?"),
        QStringLiteral("Sim"),
        [this] {
            m_editor->bordasNeutras();
            m_tabs->actMudarAba(m_tbListaItem);
        },
        QStringLiteral("Não"), [] {});
}

void TfrmClientes::documentoDuplicado(const QString &documento)
{
    m_tabs->actMudarAba(m_tbListaItem);
    // The document is only placed in the search box; the list is not searched until the search
    // button is tapped.
    m_pesquisa->edit()->setText(documento);
}

void TfrmClientes::abrirPaginaCidade()
{
    m_tabs->actMudarAba(m_tbCidade);
}

void TfrmClientes::RoundRect8Click()
{
    abrirPaginaCidade();
}

void TfrmClientes::ImgBuscaCidadeClick()
{
    abrirPaginaCidade();
}

// ---------------------------------------------------------------- city page

void TfrmClientes::lvcidadeItemClick(const QString &nome, const QString &codigo)
{
    // The editor page is shown again before the name and code are written; definirCidade leaves
    // the city box's border as it was.
    m_tabs->actMudarAba(m_tbEditaItem);
    m_editor->definirCidade(nome, codigo);
}

void TfrmClientes::imgVoltaCidadeClick()
{
    // Going back from the city page keeps the city box's previous name and code.
    m_tabs->actMudarAba(m_tbEditaItem);
}

TfrmClientes *frmClientes()
{
    // Looks the form up by the same object name the constructor gives it.
    return Registry::get<TfrmClientes>(QStringLiteral("frmClientes"));
}
