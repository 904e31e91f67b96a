/*
 * Builds the product screen as two pages on a tab control: a list page and a product page. The
 * list page has the search, the product list and the sync button. The product page has the photo
 * with gallery and camera, the description, the base price and the price rows. A search runs
 * ListarProdutos in the data module, and the model then reloads from it. A row click reads
 * produto(row) from that same module, so row numbers hold only for the latest search. A new photo
 * is written at once for m_guidProduto, and save only marks that product for upload. The creation
 * screen is opened with a new row already started, and the list runs its search again when that
 * screen is destroyed.
 */
#include "FrmProdutos.h"

#include "LimiteColuna.h"
#include "SincronizacaoTela.h"
#include "AppError.h"
#include "Cabecalho.h"
#include "Controls.h"
#include "DmCadastroProduto.h"
#include "FrmCriarProduto.h"
#include "FundoFoto.h"
#include "ListaProdutos.h"
#include "Permissoes.h"
#include "Permissions.h"
#include "PhotoActions.h"
#include "Precos.h"
#include "Registry.h"
#include "TabControl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QColor cor(unsigned argb) { return QColor::fromRgba(QRgb(argb)); }

// Height in pixels given to each price-table row through its size hint.
constexpr int kAlturaLinhaPreco = 60;

TdmCadastroProduto *dados()
{
    TdmCadastroProduto *dm = dmCadastroProduto();
    if (!dm)
        throw AppError(QStringLiteral("Módulo de dados de produtos não criado"));
    return dm;
}

} // namespace

TfrmProdutos::TfrmProdutos(QWidget *parent) : TForm(QStringLiteral("frmProdutos"), QStringLiteral("Lista de Produtos"), parent)
{
    setOpensMaximized(true);
    setStyleSheet(QStringLiteral("TfrmProdutos { background: %1; }").arg(cor(CoresCliente::Fundo).name()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Both pages must exist before montarLista and montarProduto, which lay their widgets into
    // them.
    m_tabs = new TTabControl(this);
    m_tabs->setObjectName(QStringLiteral("TabControl1"));
    layout->addWidget(m_tabs);
    m_tbListaItem = m_tabs->addTab(QStringLiteral("tbListaItem"));
    m_tbEditaItem = m_tabs->addTab(QStringLiteral("tbEditaItem"));
    montarLista();
    montarProduto();
    m_actCamera = new TTakePhotoFromCameraAction(this);
    m_actGaleria = new TTakePhotoFromLibraryAction(this);
    connect(m_actCamera, &TTakePhotoAction::didFinishTaking, this, &TfrmProdutos::actCameraDidFinishTaking);
    connect(m_actGaleria, &TTakePhotoAction::didFinishTaking, this, &TfrmProdutos::actGaleriaDidFinishTaking);
    // Starts on the list page.
    m_tabs->actMudarAba(m_tbListaItem);
}

void TfrmProdutos::montarLista()
{
    auto *layout = new QVBoxLayout(m_tbListaItem);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_imgFechar = imagemBotao(QStringLiteral("img_fechar"), QStringLiteral("back"), m_tbListaItem);
    // Its click is still connected to img_addClick below.
    m_imgAdd = imagemBotao(QStringLiteral("img_add"), QStringLiteral("add"), m_tbListaItem);
    // Created invisible; this screen never shows it. Its place is kept so
    // that the title stays centred.
    QSizePolicy politica = m_imgAdd->sizePolicy();
    politica.setRetainSizeWhenHidden(true);
    m_imgAdd->setSizePolicy(politica);
    m_imgAdd->setVisible(false);
    layout->addWidget(montarCabecalho(m_tbListaItem, QStringLiteral("Buscar Produto"), cor(kCorProdutos), m_imgFechar,
                                      m_imgAdd));
    // Set once more after the header is built, so the image ends hidden even if placing it in the
    // header changed that.
    m_imgAdd->setVisible(false);

    const LinhaPesquisa pesquisa = montarLinhaPesquisa(m_tbListaItem, layout, QStringLiteral("recPesquisa"),
                                                       QStringLiteral("edtPesquisa"), QStringLiteral("btnPesquisar"));
    m_pesquisa = pesquisa.caixa;
    // The search looks in the code, the reference and the description.
    LimiteColuna::aplicar(m_pesquisa->edit(), QStringLiteral("PRODUTOS"), QStringLiteral("DESCRICAO"));
    m_btnPesquisar = pesquisa.botao;
    m_btnPesquisar->setFill(cor(kCorProdutos));

    // The model stays empty until the first search fills it from the data module through
    // recarregar.
    m_modelo = new TModeloProdutos(this);
    m_lvProdutos = new QListView(m_tbListaItem);
    configurarLista(m_lvProdutos, QStringLiteral("lvProdutos"));
    m_lvProdutos->setModel(m_modelo);
    m_lvProdutos->setItemDelegate(new TDelegateProduto(m_lvProdutos));
    m_lvProdutos->setMouseTracking(true);
    layout->addWidget(m_lvProdutos, 1);

    m_z = montarBotaoSincronizar(m_tbListaItem, layout, QStringLiteral("Sincronizar produtos"), cor(kCorProdutos));

    connect(m_imgFechar, &TClickLabel::clicked, this, &TfrmProdutos::img_fecharClick);
    connect(m_imgAdd, &TClickLabel::clicked, this, &TfrmProdutos::img_addClick);
    connect(m_btnPesquisar, &TRoundRect::clicked, this, &TfrmProdutos::btnPesquisarClick);
    // Enter in the search box runs the same search as the button.
    connect(m_pesquisa->edit(), &QLineEdit::returnPressed, this, &TfrmProdutos::btnPesquisarClick);
    connect(m_lvProdutos, &QListView::clicked, this, &TfrmProdutos::lvProdutosItemClick);
    connect(m_z, &TRoundRect::clicked, this, &TfrmProdutos::ZClick);
}

void TfrmProdutos::montarProduto()
{
    auto *layout = new QVBoxLayout(m_tbEditaItem);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_imgVoltar = imagemBotao(QStringLiteral("img_voltar"), QStringLiteral("back"), m_tbEditaItem);
    m_imgSalvar = imagemBotao(QStringLiteral("ImgSalvar"), QStringLiteral("save"), m_tbEditaItem);
    layout->addWidget(
        montarCabecalho(m_tbEditaItem, QStringLiteral("Produto"), cor(kCorProdutos), m_imgVoltar, m_imgSalvar));

    m_fundoFoto = new TFundoFoto(QStringLiteral("recFoto"), QStringLiteral("ImgFoto"), m_tbEditaItem);
    m_fundoFoto->setFixedHeight(210);
    layout->addWidget(m_fundoFoto);

    // Photo library and camera.
    auto *faixa = new QWidget(m_tbEditaItem);
    faixa->setObjectName(QStringLiteral("lytBotoesFoto"));
    auto *botoes = new QHBoxLayout(faixa);
    botoes->setContentsMargins(12, 8, 12, 4);
    botoes->setSpacing(10);
    auto botaoFoto = [&](const QString &nome, const QString &icone, const QString &texto) {
        // Made with empty text and labelled on the next line. The "%1" format gives the text
        // unchanged.
        auto *b = new TRoundRect(nome, QString(), QColor(0x4A, 0x4F, 0x63), 10, faixa);
        b->setFixedHeight(40);
        b->label()->setText(QStringLiteral("%1").arg(texto));
        b->label()->setStyleSheet(
            QStringLiteral("color: white; font-size: 14px; font-weight: bold; background: transparent;"));
        auto *icon = new QLabel(b);
        icon->setPixmap(lineIcon(icone, Qt::white, 20));
        icon->setStyleSheet(QStringLiteral("background: transparent;"));
        icon->move(12, 10);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        botoes->addWidget(b);
        return b;
    };
    m_btnGaleria = botaoFoto(QStringLiteral("Rectangle3"), QStringLiteral("gallery"), QStringLiteral("Galeria"));
    m_btnCamera = botaoFoto(QStringLiteral("Sincronizar"), QStringLiteral("camera"), QStringLiteral("Câmera"));
    layout->addWidget(faixa);

    // Description and base price.
    auto *linha = new QHBoxLayout;
    linha->setContentsMargins(14, 10, 14, 4);
    linha->setSpacing(10);
    m_lblDescricao = new QLabel(m_tbEditaItem);
    m_lblDescricao->setObjectName(QStringLiteral("lbl_descricao"));
    m_lblDescricao->setWordWrap(true);
    m_lblDescricao->setStyleSheet(QStringLiteral("color: #22283E; font-size: 17px; font-weight: bold;"));
    // Shown until a product is opened.
    m_lblPrecoPadrao = new QLabel(QStringLiteral("R$ 0,00"), m_tbEditaItem);
    m_lblPrecoPadrao->setObjectName(QStringLiteral("lblPrecoPadrao"));
    m_lblPrecoPadrao->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_lblPrecoPadrao->setStyleSheet(QStringLiteral("color: #E2001F; font-size: 17px; font-weight: bold;"));
    linha->addWidget(m_lblDescricao, 1);
    linha->addWidget(m_lblPrecoPadrao, 0, Qt::AlignTop);
    layout->addLayout(linha);

    auto *legenda = new QLabel(QStringLiteral("Tabelas de preço"), m_tbEditaItem);
    legenda->setObjectName(QStringLiteral("lblTabelasPreco"));
    legenda->setContentsMargins(14, 8, 14, 4);
    legenda->setStyleSheet(QStringLiteral("color: #4A4F63; font-size: 13px; font-weight: bold;"));
    layout->addWidget(legenda);

    m_lvListaPrecos = new QListWidget(m_tbEditaItem);
    m_lvListaPrecos->setObjectName(QStringLiteral("lvListaPrecos"));
    m_lvListaPrecos->setFrameShape(QFrame::NoFrame);
    // The rows only display values, so nothing can be selected.
    m_lvListaPrecos->setSelectionMode(QAbstractItemView::NoSelection);
    m_lvListaPrecos->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_lvListaPrecos->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lvListaPrecos->setStyleSheet(barraRolagemFina() + QStringLiteral("QListWidget { background: transparent; }"));
    layout->addWidget(m_lvListaPrecos, 1);

    connect(m_imgVoltar, &TClickLabel::clicked, this, &TfrmProdutos::img_voltarClick);
    connect(m_imgSalvar, &TClickLabel::clicked, this, &TfrmProdutos::ImgSalvarClick);
    connect(m_btnGaleria, &TRoundRect::clicked, this, &TfrmProdutos::Rectangle3Click);
    connect(m_btnCamera, &TRoundRect::clicked, this, &TfrmProdutos::SincronizarClick);
}

// Returns to the list page and makes the permission object ahead of the first photo click.
void TfrmProdutos::FormCreate()
{
    m_tabs->actMudarAba(m_tbListaItem);
    permissao();
}

// Every photo click goes through here, so the permission object exists even if FormCreate was
// skipped.
T99Permissions *TfrmProdutos::permissao()
{
    // Made with the form and freed when it closes; a screen opened again
    // gets a new one.
    if (!m_permissao)
        m_permissao = new T99Permissions(this);
    return m_permissao;
}

void TfrmProdutos::FormClose()
{
    // The QPointer is nulled by the delete, so permissao() makes a new object next time.
    delete m_permissao.data();
}

void TfrmProdutos::FormKeyUp(int &key)
{
    TForm::FormKeyUp(key);
}

// ---------------------------------------------------------------- list page

void TfrmProdutos::btnPesquisarClick()
{
    // Order matters: the module runs the search first, and the model then reloads from its result.
    // The list goes back to the top, and AvisoListaVazia gets the new result.
    TdmCadastroProduto *dm = dados();
    dm->ListarProdutos(m_pesquisa->edit()->text());
    m_modelo->recarregar(dm);
    m_lvProdutos->scrollToTop();
    AvisoListaVazia::pesquisou(m_lvProdutos);
}

// Keeps the scroll position across a fresh search. doItemsLayout builds the new rows so the scroll
// range is current before the old value is set back. If the list was at 600 and the new maximum is
// 400, the bar clamps to 400.
void TfrmProdutos::listarDeNovo()
{
    // The same search again, kept where the user was in the list.
    QScrollBar *barra = m_lvProdutos->verticalScrollBar();
    const int posicao = barra->value();
    btnPesquisarClick();
    m_lvProdutos->doItemsLayout();
    barra->setValue(posicao);
}

void TfrmProdutos::img_fecharClick()
{
    close();
}

void TfrmProdutos::ZClick()
{
    SincronizacaoTela::executar(this, TdmSinc::Execucao::Produtos);
}

// The ESTOQUE_ADICIONAR check comes before anything is created. The creation screen has no parent
// and deletes itself on close. Its FormCreate runs before it is shown so its photo buttons have a
// permission object. IncluirProduto starts the row that screen fills or cancels, and m_criar nulls
// itself once the screen is gone.
void TfrmProdutos::img_addClick()
{
    if (!permite(QStringLiteral("ESTOQUE_ADICIONAR"))) {
        dialog()->Show(TIconDialog::Error, QStringLiteral("Ops"), QStringLiteral("Você não tem acesso à criação de produtos"),
                       QStringLiteral("OK"));
        return;
    }
    auto *criar = new TfrmCriarProduto;
    criar->setAttribute(Qt::WA_DeleteOnClose);
    criar->FormCreate();
    dados()->IncluirProduto();
    m_criar = criar;
    // Whatever the creation screen did, the list shows the search again.
    connect(criar, &QObject::destroyed, this, [this] {
        // Skipped when the data module no longer exists, since listarDeNovo would otherwise throw
        // through dados().
        if (dmCadastroProduto())
            listarDeNovo();
    });
    criar->Show();
}

// The row number indexes the data module's current search result. A product that no longer exists
// leaves the screen on the list page with nothing changed.
void TfrmProdutos::lvProdutosItemClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    TdmCadastroProduto *dm = dados();
    const TdmCadastroProduto::Produto p = dm->produto(index.row());
    if (!p.existe)
        return;   // gone since the search (a sync removed it)
    // Stored first, so photo writes and the save target this product.
    m_guidProduto = p.guid;

    // Price rows are rebuilt only with the TABELA_PRECO permission. Updates are paused so the list
    // repaints once, not once per row.
    if (permite(QStringLiteral("TABELA_PRECO"))) {
        const QVector<TdmCadastroProduto::LinhaPreco> precos = dm->precos(p.id, p.precoVenda);
        m_lvListaPrecos->setUpdatesEnabled(false);
        m_lvListaPrecos->clear();
        for (const auto &l : precos) {
            auto *item = new QListWidgetItem(m_lvListaPrecos);
            // The width of 1 is stretched by the list. Only the 60-pixel height matters.
            item->setSizeHint(QSize(1, kAlturaLinhaPreco));
            auto *linha = new QWidget;
            linha->setObjectName(QStringLiteral("linhaPreco"));
            linha->setAttribute(Qt::WA_StyledBackground);
            linha->setStyleSheet(QStringLiteral("QWidget#linhaPreco { background: white; border-bottom: 1px solid #E1E4EA; }"));
            auto *v = new QVBoxLayout(linha);
            v->setContentsMargins(14, 6, 14, 6);
            v->setSpacing(2);
            // The labels are named txtDescricao and txtValor so that linhasDePreco can find them
            // again.
            auto *descricao = new QLabel(l.descricao, linha);
            descricao->setObjectName(QStringLiteral("txtDescricao"));
            descricao->setStyleSheet(QStringLiteral("color: #4A4F63; font-size: 13px; background: transparent;"));
            auto *valor = new QLabel(Precos::dinheiro(l.valor), linha);
            valor->setObjectName(QStringLiteral("txtValor"));
            valor->setStyleSheet(
                QStringLiteral("color: #22283E; font-size: 16px; font-weight: bold; background: transparent;"));
            v->addWidget(descricao);
            v->addWidget(valor);
            m_lvListaPrecos->setItemWidget(item, linha);
        }
        m_lvListaPrecos->setUpdatesEnabled(true);
    }

    m_lblDescricao->setText(p.descricao);
    m_lblPrecoPadrao->setText(Precos::dinheiro(p.precoVenda));
    m_tabs->actMudarAba(m_tbEditaItem);
    // mostrarBytes reports whether the bytes gave a picture. With none, the photo area falls back
    // to the bitmap fill.
    const bool temFoto = m_fundoFoto->mostrarBytes(p.foto);
    m_fundoFoto->setPreenchimento(temFoto ? TFundoFoto::Preenchimento::Nenhum : TFundoFoto::Preenchimento::Bitmap);
}

// Reads the rows back through the label names. A row without a widget or label yields empty texts,
// so the result always has one pair per list row.
QList<QPair<QString, QString>> TfrmProdutos::linhasDePreco() const
{
    QList<QPair<QString, QString>> out;
    for (int i = 0; i < m_lvListaPrecos->count(); ++i) {
        QWidget *w = m_lvListaPrecos->itemWidget(m_lvListaPrecos->item(i));
        auto *d = w ? w->findChild<QLabel *>(QStringLiteral("txtDescricao")) : nullptr;
        auto *v = w ? w->findChild<QLabel *>(QStringLiteral("txtValor")) : nullptr;
        out.append({d ? d->text() : QString(), v ? v->text() : QString()});
    }
    return out;
}

// ---------------------------------------------------------------- product page

void TfrmProdutos::img_voltarClick()
{
    m_tabs->actMudarAba(m_tbListaItem);
    listarDeNovo();
}

void TfrmProdutos::ImgSalvarClick()
{
    // The photo was already written when it arrived. Saving only queues the opened product for
    // upload.
    dados()->marcarParaEnvio(m_guidProduto);
    m_tabs->actMudarAba(m_tbListaItem);
    listarDeNovo();
}

void TfrmProdutos::Rectangle3Click()
{
    // The gallery action runs only after the permission is granted.
    permissao()->PhotoLibrary([this] { m_actGaleria->execute(); }, [this] { TrataErroPermissao(); });
}

void TfrmProdutos::SincronizarClick()
{
    permissao()->Camera([this] { m_actCamera->execute(); }, [this] { TrataErroPermissao(); });
}

void TfrmProdutos::TrataErroPermissao()
{
    dialog()->Show(TIconDialog::Error, QStringLiteral("Atenção"), QStringLiteral("Sem permissão para acessar a câmera"),
                   QStringLiteral("OK"));
}

void TfrmProdutos::actCameraDidFinishTaking(const QImage &imagem)
{
    fotoEntregue(imagem);
}

void TfrmProdutos::actGaleriaDidFinishTaking(const QImage &imagem)
{
    fotoEntregue(imagem);
}

// The fill becomes solid for any delivered image. A null image writes an empty byte array as the
// product's photo.
void TfrmProdutos::fotoEntregue(const QImage &imagem)
{
    m_fundoFoto->mostrar(imagem);
    m_fundoFoto->setPreenchimento(TFundoFoto::Preenchimento::Solido);
    if (imagem.isNull()) {
        dados()->gravarFoto(m_guidProduto, QByteArray());
        return;
    }
    // Encoded before the row is touched: a picture that cannot be encoded
    // fails with "No" and leaves FOTO as it was.
    const QByteArray jpeg = imagemParaJpeg(imagem);
    dados()->gravarFoto(m_guidProduto, jpeg);
}

// Null when no form is registered under "frmProdutos".
TfrmProdutos *frmProdutos()
{
    return Registry::get<TfrmProdutos>(QStringLiteral("frmProdutos"));
}

// Null once the creation screen has been destroyed, because m_criar is a QPointer.
TfrmCriarProduto *TfrmProdutos::criarProduto() const
{
    return m_criar;
}
