/*
 * A two-page receivables screen on a tab control. The customer page runs the shared customer
 * search on the main data module and shows it through a proxy that removes repeated customers.
 * Picking a customer moves the main module to that row and lists the customer's receivables in the
 * receivables module. It then fills the receivables model and switches pages. Picking a receivable
 * checks the edit permission, moves the receivables module to that row, and opens a fresh editor
 * if the receivable is not yet received. Data module calls go through dm(), which falls back to
 * the application-wide module.
 */
#include "FrmContasReceber.h"

#include "LimiteColuna.h"
#include "SincronizacaoTela.h"
#include "Cabecalho.h"
#include "Controls.h"
#include "CoresContas.h"
#include "DmContasReceber.h"
#include "DmPrincipal.h"
#include "FrmEditaContasReceber.h"
#include "Funcoes.h"
#include "ListaClientes.h"
#include "ListaContas.h"
#include "Messages.h"
#include "Permissoes.h"
#include "Registry.h"
#include "TabControl.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QMetaObject>
#include <QVBoxLayout>

namespace {

// Turns the ARGB constants of CoresContas into QColors.
QColor cor(unsigned argb) { return QColor::fromRgba(QRgb(argb)); }

} // namespace

// Delegates with a null module, so dm() always resolves to the application-wide one.
TfrmContasReceber::TfrmContasReceber(QWidget *parent) : TfrmContasReceber(nullptr, parent) {}

TfrmContasReceber::TfrmContasReceber(TdmContasReceber *dm, QWidget *parent)
    : TForm(QStringLiteral("frmContasReceber"), QStringLiteral("Contas a receber"), parent), m_dm(dm)
{
    setOpensMaximized(true);
    // The class selector keeps the background off the child widgets.
    setStyleSheet(QStringLiteral("TfrmContasReceber { background: %1; }").arg(cor(CoresContas::Fundo).name()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new TTabControl(this);
    m_tabs->setObjectName(QStringLiteral("TabControl1"));
    layout->addWidget(m_tabs);
    // Page order matters: the customer page is added first and shown first.
    m_tbListaClientes = m_tabs->addTab(QStringLiteral("tbListaClientes"));
    m_tbListaContas = m_tabs->addTab(QStringLiteral("tbListaContas"));
    montarClientes();
    montarContas();
    m_tabs->actMudarAba(m_tbListaClientes);
}

TdmContasReceber *TfrmContasReceber::dm() const
{
    // Looked up again on every call while no module was given.
    return m_dm ? m_dm : dmContasReceber();
}

TFrmEditaContasReceber *TfrmContasReceber::editor() const
{
    return m_editor;
}

QAbstractItemModel *TfrmContasReceber::modeloClientes() const
{
    return m_clientesUnicos;
}

void TfrmContasReceber::montarClientes()
{
    auto *layout = new QVBoxLayout(m_tbListaClientes);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_image1 = imagemBotao(QStringLiteral("Image1"), QStringLiteral("back"), m_tbListaClientes);
    layout->addWidget(montarCabecalho(m_tbListaClientes, QStringLiteral("Buscar Cliente"), cor(CoresContas::Cabecalho),
                                      m_image1));

    const LinhaPesquisa pesquisa = montarLinhaPesquisa(m_tbListaClientes, layout, QStringLiteral("recPesquisa"),
                                                       QStringLiteral("edtPesquisa"), QStringLiteral("btnPesquisar"));
    m_pesquisa = pesquisa.caixa;
    // The search box is bound to the RAZAO column of PESSOAS through LimiteColuna.
    LimiteColuna::aplicar(m_pesquisa->edit(), QStringLiteral("PESSOAS"), QStringLiteral("RAZAO"));
    m_btnPesquisar = pesquisa.botao;
    m_btnPesquisar->setFill(cor(CoresContas::Botao));

    m_clientes = new TModeloClientes(this);
    m_clientesUnicos = new TClientesDaConta(this);
    // The view shows the proxy, so any index from the view has to be mapped back to m_clientes
    // before its row means anything to the main module.
    m_clientesUnicos->setSourceModel(m_clientes);
    m_lvClientes = new QListView(m_tbListaClientes);
    configurarLista(m_lvClientes, QStringLiteral("lvClientes"));
    m_lvClientes->setModel(m_clientesUnicos);
    m_lvClientes->setItemDelegate(new TDelegateCliente(m_lvClientes));
    m_lvClientes->setMouseTracking(true);
    layout->addWidget(m_lvClientes, 1);

    m_z = montarBotaoSincronizar(m_tbListaClientes, layout, QStringLiteral("Sincronizar contas a receber"),
                                 cor(CoresContas::Botao));

    connect(m_image1, &TClickLabel::clicked, this, &TfrmContasReceber::Image1Click);
    connect(m_btnPesquisar, &TRoundRect::clicked, this, &TfrmContasReceber::btnPesquisarClick);
    // Enter in the search box runs the same search as the button.
    connect(m_pesquisa->edit(), &QLineEdit::returnPressed, this, &TfrmContasReceber::btnPesquisarClick);
    connect(m_lvClientes, &QListView::clicked, this, &TfrmContasReceber::lvClientesItemClick);
    connect(m_z, &TRoundRect::clicked, this, &TfrmContasReceber::ZClick);
}

void TfrmContasReceber::montarContas()
{
    auto *layout = new QVBoxLayout(m_tbListaContas);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_imgFechar = imagemBotao(QStringLiteral("img_fechar"), QStringLiteral("back"), m_tbListaContas);
    m_imgPesquisarFiltro = imagemBotao(QStringLiteral("img_pesquisar_filtro"), QStringLiteral("search"), m_tbListaContas);
    layout->addWidget(montarCabecalho(m_tbListaContas, QStringLiteral("Contas a receber"), cor(CoresContas::Cabecalho),
                                      m_imgFechar, m_imgPesquisarFiltro));

    auto *linha = new QHBoxLayout;
    linha->setContentsMargins(12, 12, 12, 10);
    auto *caixa = new TRoundRect(QStringLiteral("recNomePessoaDevedor"), QString(), Qt::white, 12, m_tbListaContas);
    // The name box only shows text, so it keeps a plain arrow cursor.
    caixa->setCursor(Qt::ArrowCursor);
    caixa->setMinimumHeight(48);
    m_lblNomePessoaDevedor = caixa->label();
    m_lblNomePessoaDevedor->setObjectName(QStringLiteral("lblNomePessoaDevedor"));
    m_lblNomePessoaDevedor->setWordWrap(true);
    m_lblNomePessoaDevedor->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; font-weight: bold; background: transparent;")
                                              .arg(cor(CoresContas::Texto).name()));
    linha->addWidget(caixa);
    layout->addLayout(linha);

    m_contas = new TModeloContas(this);
    m_lvListaContas = new QListView(m_tbListaContas);
    configurarLista(m_lvListaContas, QStringLiteral("lvListaContas"));
    m_lvListaContas->setModel(m_contas);
    m_lvListaContas->setItemDelegate(new TDelegateConta(m_lvListaContas));
    m_lvListaContas->setMouseTracking(true);
    layout->addWidget(m_lvListaContas, 1);

    connect(m_imgFechar, &TClickLabel::clicked, this, &TfrmContasReceber::img_fecharClick);
    connect(m_imgPesquisarFiltro, &TClickLabel::clicked, this, &TfrmContasReceber::img_pesquisar_filtroClick);
    connect(m_lvListaContas, &QListView::clicked, this, &TfrmContasReceber::lvListaContasItemClick);
}

void TfrmContasReceber::FormCreate()
{
    // Both FormCreate and FormShow return to the customer page, so the screen always opens on the
    // customer search.
    m_tabs->actMudarAba(m_tbListaClientes);
}

void TfrmContasReceber::FormShow()
{
    m_tabs->actMudarAba(m_tbListaClientes);
    // The list shows the last result of the shared customer search.
    m_clientes->carregar(dmPrincipal());
}

void TfrmContasReceber::FormKeyUp(int &key)
{
    // Adds nothing to the base handling.
    TForm::FormKeyUp(key);
}

// ---------------------------------------------------------------- customer page

void TfrmContasReceber::btnPesquisarClick()
{
    const QString texto = m_pesquisa->edit()->text();
    // The message states the rule ValidaTamanhoPesquisa enforces: at least 3 characters.
    if (!ValidaTamanhoPesquisa(texto)) {
        ShowMessage(QStringLiteral("Sua pesquisa precisa de ao menos 3 caracteres"), this);
        return;
    }
    // The search runs on the main module first; the model only reads its result afterwards.
    dmPrincipal()->ListarClientes(texto);
    m_clientes->carregar(dmPrincipal());
    AvisoListaVazia::pesquisou(m_lvClientes);
}

bool TfrmContasReceber::posicionarCliente(int linha, const QString &guid)
{
    return dmPrincipal()->posicionarCliente(linha, guid);
}

void TfrmContasReceber::lvClientesItemClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // Proxy row to source row. The customer's guid goes along with it so the main module can check
    // that the row still holds the same customer; if not, nothing happens.
    const QModelIndex origem = m_clientesUnicos->mapToSource(index);
    if (!posicionarCliente(origem.row(), origem.data(TModeloClientes::PapelGuid).toString()))
        return;
    const DataSet &cliente = dmPrincipal()->qryClienteLista;
    // When the customer has no receivables, the list is still reloaded from the now empty query,
    // so no other customer's receivables stay in it. The screen stays on the customer page.
    if (!dm()->ListarContasDoCliente(cliente.value(QStringLiteral("ID")))) {
        m_contas->carregar(dm()->qryBuscaContasPorCliente);
        dialog()->Show(TIconDialog::Error, QStringLiteral("Aviso!"), QStringLiteral("Esse cliente não tem contas a receber!"),
                       QStringLiteral("OK"));
        return;
    }
    m_lblNomePessoaDevedor->setText(cliente.asString(QStringLiteral("RAZAO")));
    m_contas->carregar(dm()->qryBuscaContasPorCliente);
    // Back to the top, since the view may still be scrolled to where the previous customer's list
    // was left.
    m_lvListaContas->scrollToTop();
    m_tabs->actMudarAba(m_tbListaContas);
}

void TfrmContasReceber::Image1Click()
{
    // The dashboard counts may have changed; the menu refreshes them. The
    // menu lives in the application layer, reached by name.
    if (QObject *menu = Registry::get(QStringLiteral("frmMenu")))
        QMetaObject::invokeMethod(menu, "atualizaCards");
    // Closes right after the asynchronous-free invokeMethod call returns, so the menu has already
    // refreshed.
    close();
}

void TfrmContasReceber::ZClick()
{
    // Runs the receivables synchronisation with this form as its screen.
    SincronizacaoTela::executar(this, TdmSinc::Execucao::ContasReceber);
}

// ---------------------------------------------------------------- receivables page

void TfrmContasReceber::lvListaContasItemClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // Permission is checked before the module is moved, so a refused click leaves the current
    // receivable unchanged.
    if (!permite(QStringLiteral("CONTAS_EDITAR"))) {
        dialog()->Show(TIconDialog::Error, QStringLiteral("Ops"), QStringLiteral("Você não tem acesso à edição de contas"),
                       QStringLiteral("OK"));
        return;
    }
    // Row and guid together: if the receivables query no longer holds that receivable at that row,
    // the click is ignored.
    if (!dm()->posicionarConta(index.row(), index.data(TModeloContas::PapelGuid).toString()))
        return;
    // Only an unreceived receivable opens the editor; a received one only gets the message.
    if (!dm()->contaAtualRecebida())
        abrirEditor();
    else
        dialog()->Show(TIconDialog::Error, QStringLiteral(" :) "), QStringLiteral("Essa conta já foi recebida!"),
                       QStringLiteral("OK"));
    // Choosing the customer again re-runs the list, which then no longer
    // holds a receivable just received.
    m_tabs->actMudarAba(m_tbListaClientes);
}

void TfrmContasReceber::abrirEditor()
{
    // A new editor for every receivable; it deletes itself when closed and
    // replaces the application-wide instance meanwhile.
    auto *editor = new TFrmEditaContasReceber(m_dm);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    QObject *antigo = Registry::replace(QStringLiteral("FrmEditaContasReceber"), editor);
    // The previous instance is deleted only if it is another, hidden widget. A visible one is left
    // alone and deletes itself when closed.
    if (auto *w = qobject_cast<QWidget *>(antigo); w && w != editor && !w->isVisible())
        w->deleteLater();
    // m_editor is a QPointer, so it turns null once the editor deletes itself on close.
    m_editor = editor;
    // The editor opens at this form's size.
    editor->resize(size());
    editor->Show();
}

void TfrmContasReceber::img_fecharClick()
{
    // Both header icons of the receivables page lead back to the customer page.
    m_tabs->actMudarAba(m_tbListaClientes);
}

void TfrmContasReceber::img_pesquisar_filtroClick()
{
    m_tabs->actMudarAba(m_tbListaClientes);
}

TfrmContasReceber *frmContasReceber()
{
    // Found by the object name set in the constructor.
    return Registry::get<TfrmContasReceber>(QStringLiteral("frmContasReceber"));
}
