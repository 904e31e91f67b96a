/*
 * Runs order entry on one tab control with eight pages: main, customer search, item panel, product
 * search, summary, customer registration, city search and purchase history. The customer and price
 * table are picked first; their ids live in the "TagString" property of the labels that show their
 * names. "Adicionar itens" opens or creates the order record, keeping its guid in guidVenda and
 * its id in idVendaAtual. Product search prices rows by the chosen table and shows the customer's
 * last prices. The item panel steps the quantity, and each stored item adds its line value to
 * totalVendaCheck. The summary page finishes the order and returns to the order list; an order
 * from the list arrives with editaVenda set.
 */
#include "FrmVenda.h"

#include "LimiteColuna.h"
#include "BuscaCidade.h"
#include "Cabecalho.h"
#include "CadastroCliente.h"
#include "Combobox.h"
#include "CompartilharPedido.h"
#include "Controls.h"
#include "DmHistorico.h"
#include "DmPrincipal.h"
#include "DmVenda.h"
#include "EditorCliente.h"
#include "FrmListaItensPedido.h"
#include "FrmListaVenda.h"
#include "HistoricoCliente.h"
#include "Funcoes.h"
#include "LinhasVenda.h"
#include "Messages.h"
#include "Permissoes.h"
#include "Precos.h"
#include "TabControl.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMetaObject>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// The panel shows this text when no product is chosen. recAdditemClick and Rectangle6Click compare
// the label's text with it to tell whether a product is loaded.
const QString TfrmVenda::SemProduto = QStringLiteral("NENHUM PRODUTO ESCOLHIDO AINDA");

namespace {

constexpr QRgb kCabecalho = 0xFF8203DC;
constexpr QRgb kFundo = 0xFFDDE2EC;
constexpr QRgb kLinha = 0xFFF5F4F4;
constexpr QRgb kPlaceholder = 0xFFC0BDBD;
constexpr QRgb kAzul = 0xFF112F77;
constexpr QRgb kPainel = 0xFFEDEDED;
// Name of the dynamic property where tag/setTag keep the id behind a label's visible text, such as
// the customer guid or the price table id.
const char *kTag = "TagString";
const QString kNomeCliente = QStringLiteral("Nome do Cliente");
const QString kTabelaPreco = QStringLiteral("Tabela de preço");
const QString kSemCliente = QStringLiteral("Voce tem de escolher o cliente primeiro!");

QColor cor(QRgb v) { return QColor::fromRgba(v); }

QString tag(const QObject *o) { return o->property(kTag).toString(); }
void setTag(QObject *o, const QString &v) { o->setProperty(kTag, v); }

QString estilo(int px, QRgb c, bool negrito = false)
{
    // For example, estilo(14, 0xFFFFFFFF, true) gives "background: transparent; font-size: 14px;
    // color: #ffffff; font-weight: bold;".
    return QStringLiteral("background: transparent; font-size: %1px; color: %2;%3")
        .arg(px)
        .arg(cor(c).name())
        .arg(negrito ? QStringLiteral(" font-weight: bold;") : QString());
}

QLabel *rotulo(const QString &nome, const QString &texto, QWidget *parent, int px, QRgb c, bool negrito = false)
{
    auto *l = new QLabel(texto, parent);
    l->setObjectName(nome);
    l->setStyleSheet(estilo(px, c, negrito));
    return l;
}

TRoundRect *botao(const QString &nome, const QString &texto, QRgb fill, qreal raio, int px, QWidget *parent)
{
    auto *b = new TRoundRect(nome, texto, cor(fill), raio, parent);
    // The caption is always white and bold, whatever the fill.
    b->label()->setStyleSheet(estilo(px, 0xFFFFFFFF, true));
    return b;
}

// A white rounded box holding a caption over a memo.
QWidget *caixaObservacoes(QWidget *parent, const QString &nomeMemo, QPlainTextEdit **memo)
{
    auto *caixa = new QFrame(parent);
    caixa->setObjectName(nomeMemo + QStringLiteral("_caixa"));
    // The selector is bound to the box's own object name, and QPlainTextEdit is itself a QFrame.
    // Without the name, the white box and radius would also style the memo inside.
    caixa->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border-radius: 14px; }").arg(caixa->objectName()));
    auto *l = new QVBoxLayout(caixa);
    l->setContentsMargins(14, 10, 14, 10);
    l->addWidget(rotulo(QStringLiteral("lblObs"), QStringLiteral("Observações:"), caixa, 14, 0xFF22283E, true));
    *memo = new QPlainTextEdit(caixa);
    (*memo)->setObjectName(nomeMemo);
    (*memo)->setFrameShape(QFrame::NoFrame);
    (*memo)->setStyleSheet(QStringLiteral("background: #F7F7FA; border-radius: 8px; font-size: 14px; color: #22283E;"));
    l->addWidget(*memo, 1);
    return caixa;
}

// The text of "LISTA DE PRODUTOS", turned by 270 degrees.
class TTextoVertical : public QWidget {
public:
    TTextoVertical(const QString &texto, QWidget *parent) : QWidget(parent), m_texto(texto)
    {
        // Clicks pass through to the blue rectangle behind it, which opens the item list.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QFont f = font();
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        // Moving the origin to the bottom-left corner and turning by 270 degrees makes the text
        // run from bottom to top. The drawing box therefore swaps width and height: a 44x300 strip
        // lays the text out in a 300x44 box.
        p.translate(0, height());
        p.rotate(270);
        p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, m_texto);
    }

private:
    QString m_texto;
};

QLabel *imagemListaVazia(const QString &nome, const QString &icone, const QString &texto, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(nome);
    l->setAlignment(Qt::AlignCenter);
    // Picture and caption in one pixmap, centred over the list.
    QPixmap pm(220, 160);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // An 80 px icon at x 70 is centred in the 220 wide pixmap, since (220 - 80) / 2 = 70. The
    // caption box starts at y 96, just below the icon.
    p.drawPixmap(70, 0, ImagensVenda::listaVazia(icone, 80));
    QFont f = l->font();
    f.setPixelSize(14);
    p.setFont(f);
    p.setPen(QColor(0x7A, 0x7F, 0x8C));
    p.drawText(QRect(0, 96, 220, 40), Qt::AlignCenter | Qt::TextWordWrap, texto);
    // Painting has to end before the pixmap is handed to the label.
    p.end();
    l->setPixmap(pm);
    l->setStyleSheet(QStringLiteral("background: transparent;"));
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

} // namespace

TfrmVenda::TfrmVenda(QWidget *parent) : TForm(QStringLiteral("frmVenda"), QStringLiteral("Vendas"), parent)
{
    setOpensMaximized(true);
    setStyleSheet(QStringLiteral("TfrmVenda { background: %1; }").arg(cor(kFundo).name()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new TTabControl(this);
    m_tabs->setObjectName(QStringLiteral("TabControl1"));
    layout->addWidget(m_tabs);
    // The pages are named, and pagina() finds them by those names.
    m_tbPrincipal = m_tabs->addTab(QStringLiteral("tbPrincipal"));
    m_tbClientes = m_tabs->addTab(QStringLiteral("tbClientes"));
    m_tbAddItem = m_tabs->addTab(QStringLiteral("tbAddItem"));
    m_tbPesquisaItem = m_tabs->addTab(QStringLiteral("tbPesquisaItem"));
    m_tabalteraobs = m_tabs->addTab(QStringLiteral("tabalteraobs"));
    m_tbCriaCliente = m_tabs->addTab(QStringLiteral("tbCriaCliente"));
    m_tbCidade = m_tabs->addTab(QStringLiteral("tbCidade"));
    m_tbHistorico = m_tabs->addTab(QStringLiteral("tbHistorico"));
    montarPrincipal();
    montarClientes();
    montarProduto();
    montarPesquisaProduto();
    montarResumo();
    montarCadastro();
    montarCidade();
    montarHistorico();
    // The screen always starts on the main page.
    m_tabs->actMudarAba(m_tbPrincipal);
}

QWidget *TfrmVenda::pagina(const QString &nome) const
{
    return m_tabs->findChild<QWidget *>(nome);
}

TdmVenda *TfrmVenda::venda() const
{
    return dmVenda();
}

// ---------------------------------------------------------------- building

void TfrmVenda::montarPrincipal()
{
    auto *layout = new QVBoxLayout(m_tbPrincipal);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *fechar = imagemBotao(QStringLiteral("img_fechar"), QStringLiteral("close"), m_tbPrincipal);
    layout->addWidget(montarCabecalho(m_tbPrincipal, QStringLiteral("Vendas"), cor(kCabecalho), fechar));

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(16, 18, 16, 16);
    corpo->setSpacing(14);
    layout->addLayout(corpo, 1);

    auto linha = [&](const QString &nomeRec, TClickLabel **rot, const QString &nomeRot, const QString &texto,
                     const QString &nomeImg, const QString &icone) {
        // Each row is a clickable rounded rectangle with its own caption hidden. The text and icon
        // inside ignore the mouse, so any tap on the row reaches the rectangle's clicked signal.
        auto *rec = new TRoundRect(nomeRec, QString(), cor(kLinha), 25, m_tbPrincipal);
        rec->label()->hide();
        rec->setFixedHeight(54);
        auto *l = static_cast<QHBoxLayout *>(rec->layout());
        l->setContentsMargins(20, 0, 12, 0);
        *rot = new TClickLabel(nomeRot, texto, rec);
        (*rot)->setStyleSheet(estilo(16, kPlaceholder));
        (*rot)->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *img = new TClickLabel(nomeImg, QString(), rec);
        img->setPixmap(lineIcon(icone, cor(0xFF8A8F9C), 22));
        img->setFixedSize(32, 32);
        img->setAlignment(Qt::AlignCenter);
        img->setStyleSheet(QStringLiteral("background: transparent;"));
        img->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(*rot, 1);
        l->addWidget(img);
        corpo->addWidget(rec);
        return std::pair{rec, img};
    };
    auto [recCliente, image1] = linha(QStringLiteral("recCliente"), &m_lblNomeCliente, QStringLiteral("lblNomeCliente"),
                                      kNomeCliente, QStringLiteral("Image1"), QStringLiteral("person"));
    auto [recTipoVenda, btTabela] = linha(QStringLiteral("recTipoVenda"), &m_lblTabelaPreco,
                                          QStringLiteral("lblTabelaPreco"), kTabelaPreco, QStringLiteral("btTabelaPreco"),
                                          QStringLiteral("money"));
    // "Histórico" inside the customer row, once a customer is chosen.
    m_imgHistorico = new TBotaoPilula(QStringLiteral("imgHistorico"), QStringLiteral("Histórico"), recCliente);
    m_imgHistorico->setStyleSheet(QStringLiteral("background: #EEE4FB; color: #8203DC; border-radius: 13px; "
                                                 "font-size: 12px; font-weight: bold; padding: 0 10px;"));
    m_imgHistorico->setFixedHeight(26);
    m_imgHistorico->hide();
    m_lblNomeCliente->setMinimumWidth(1);   // a long name gives way to the button
    auto *linhaCliente = static_cast<QHBoxLayout *>(recCliente->layout());
    // Placed just before the row's icon, so the button sits between the name and the person icon.
    linhaCliente->insertWidget(linhaCliente->indexOf(image1), m_imgHistorico);
    connect(m_imgHistorico, &TBotaoPilula::clicked, this, &TfrmVenda::imgHistoricoClick);
    m_btTabelaPreco = btTabela;
    m_btTabelaPreco->setEnabled(false);   // until a customer is chosen

    QPlainTextEdit *memo = nullptr;
    corpo->addWidget(caixaObservacoes(m_tbPrincipal, QStringLiteral("memoObs"), &memo), 1);
    m_memoObs = memo;
    LimiteColuna::aplicar(m_memoObs, QStringLiteral("VENDAS"), QStringLiteral("ADICIONAIS"));

    auto *recAddItens = botao(QStringLiteral("recAddItens"), QStringLiteral("Adicionar itens"), kAzul, 25, 16,
                              m_tbPrincipal);
    recAddItens->setFixedHeight(54);
    corpo->addWidget(recAddItens);

    connect(fechar, &TClickLabel::clicked, this, &TfrmVenda::img_fecharClick);
    connect(recCliente, &TRoundRect::clicked, this, &TfrmVenda::lblNomeClienteClick);
    // Once m_tabelaTravada is set, which FormShow does for an order from the list, taps on the
    // price table row are ignored.
    connect(recTipoVenda, &TRoundRect::clicked, this, [this] {
        if (!m_tabelaTravada)
            btTabelaPrecoClick();
    });
    connect(recAddItens, &TRoundRect::clicked, this, &TfrmVenda::recAddItensClick);
}

void TfrmVenda::montarClientes()
{
    auto *layout = new QVBoxLayout(m_tbClientes);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *voltar = imagemBotao(QStringLiteral("Image4"), QStringLiteral("back"), m_tbClientes);
    auto *add = imagemBotao(QStringLiteral("img_add"), QStringLiteral("add"), m_tbClientes);
    layout->addWidget(montarCabecalho(m_tbClientes, QStringLiteral("Buscar Cliente"), cor(kCabecalho), voltar, add));
    const LinhaPesquisa pesquisa = montarLinhaPesquisa(m_tbClientes, layout, QStringLiteral("recPesquisa"),
                                                       QStringLiteral("edtPesquisa"), QStringLiteral("btnPesquisar"));
    pesquisa.botao->setFill(cor(kCabecalho));
    m_edtPesquisa = pesquisa.caixa;
    LimiteColuna::aplicar(m_edtPesquisa->edit(), QStringLiteral("PESSOAS"), QStringLiteral("RAZAO"));
    m_modeloClientes = new TModeloLinhasVenda(this);
    m_lvClientes = new QListView(m_tbClientes);
    configurarLista(m_lvClientes, QStringLiteral("lvClientes"));
    m_lvClientes->setModel(m_modeloClientes);
    m_lvClientes->setItemDelegate(new TDelegateLinhaVenda(TDelegateLinhaVenda::Disposicao::Cliente, m_lvClientes));
    layout->addWidget(m_lvClientes, 1);
    m_imgSemClientes = imagemListaVazia(QStringLiteral("img_sem_clientes"), QStringLiteral("person"),
                                        QStringLiteral("Nenhum cliente encontrado"), m_lvClientes);
    // The empty-result picture is centred over the list view by a layout set on the view itself.
    auto *centro = new QVBoxLayout(m_lvClientes);
    centro->addWidget(m_imgSemClientes, 0, Qt::AlignCenter);
    m_imgSemClientes->hide();

    connect(voltar, &TClickLabel::clicked, this, &TfrmVenda::Image4Click);
    connect(add, &TClickLabel::clicked, this, &TfrmVenda::img_addClick);
    connect(pesquisa.botao, &TRoundRect::clicked, this, &TfrmVenda::btnPesquisarClick);
    // Enter in the search box runs the same search as the button.
    connect(m_edtPesquisa->edit(), &QLineEdit::returnPressed, this, &TfrmVenda::btnPesquisarClick);
    connect(m_lvClientes, &QListView::clicked, this, &TfrmVenda::lvClientesItemClick);
}

void TfrmVenda::montarProduto()
{
    // A plain QWidget paints a style sheet background only with this attribute set.
    m_tbAddItem->setAttribute(Qt::WA_StyledBackground);
    m_tbAddItem->setStyleSheet(QStringLiteral("QWidget#tbAddItem { background: %1; }").arg(cor(kPainel).name()));
    auto *layout = new QVBoxLayout(m_tbAddItem);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The bar "PESQUISE UM PRODUTO" with the back image.
    auto *rePesquisa = new QFrame(m_tbAddItem);
    rePesquisa->setObjectName(QStringLiteral("rePesquisa"));
    rePesquisa->setFixedHeight(60);
    rePesquisa->setAttribute(Qt::WA_StyledBackground);
    rePesquisa->setStyleSheet(QStringLiteral("QFrame#rePesquisa { background: %1; }").arg(cor(kCabecalho).name()));
    auto *barra = new QHBoxLayout(rePesquisa);
    barra->setContentsMargins(8, 8, 12, 8);
    auto *voltar = imagemBotao(QStringLiteral("Rec_voltar_produto"), QStringLiteral("back"), rePesquisa);
    barra->addWidget(voltar);
    // The white fill at alpha 50 gives a translucent pill over the purple bar. The whole pill
    // opens product search.
    auto *rect12 = new TRoundRect(QStringLiteral("Rectangle12"), QString(), QColor(255, 255, 255, 50), 20, rePesquisa);
    rect12->label()->hide();
    auto *rl = static_cast<QHBoxLayout *>(rect12->layout());
    rl->setContentsMargins(16, 0, 10, 0);
    auto *label1 = rotulo(QStringLiteral("Label1"), QStringLiteral("PESQUISE UM PRODUTO"), rect12, 14, 0xFFFFFFFF, true);
    label1->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *image3 = new TClickLabel(QStringLiteral("Image3"), QString(), rect12);
    image3->setPixmap(lineIcon(QStringLiteral("search"), Qt::white, 22));
    image3->setStyleSheet(QStringLiteral("background: transparent;"));
    image3->setAttribute(Qt::WA_TransparentForMouseEvents);
    rl->addWidget(label1, 1);
    rl->addWidget(image3);
    barra->addWidget(rect12, 1);
    layout->addWidget(rePesquisa);

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(14, 12, 14, 12);
    corpo->setSpacing(8);
    layout->addLayout(corpo, 1);

    // "LISTA DE PRODUTOS" beside the photo.
    auto *cartao = new QFrame(m_tbAddItem);
    cartao->setObjectName(QStringLiteral("recFoto"));
    cartao->setStyleSheet(QStringLiteral("QFrame#recFoto { background: white; border-radius: 14px; }"));
    auto *cl = new QHBoxLayout(cartao);
    cl->setContentsMargins(0, 0, 10, 0);
    auto *rect4 = new TRoundRect(QStringLiteral("Rectangle4"), QString(), cor(kAzul), 14, cartao);
    rect4->label()->hide();
    rect4->setFixedWidth(44);
    auto *r4l = rect4->layout();
    r4l->setContentsMargins(0, 0, 0, 0);
    r4l->addWidget(new TTextoVertical(QStringLiteral("LISTA DE PRODUTOS"), rect4));
    cl->addWidget(rect4);
    m_imgFotoProduto = new QLabel(cartao);
    m_imgFotoProduto->setObjectName(QStringLiteral("imgFotoProduto"));
    m_imgFotoProduto->setAlignment(Qt::AlignCenter);
    m_imgFotoProduto->setStyleSheet(QStringLiteral("background: transparent;"));
    m_imgFotoProduto->setMinimumHeight(150);
    cl->addWidget(m_imgFotoProduto, 1);
    corpo->addWidget(cartao, 1);

    // Quantity: "+", the quantity, "-".
    auto *qtd = new QHBoxLayout;
    qtd->setSpacing(18);
    qtd->addStretch(1);
    // The "+" is a round button, while the "-" is a label styled as a circle of the same 44 px
    // size.
    auto *mais = botao(QStringLiteral("Rectangle7"), QStringLiteral("+"), kCabecalho, 22, 24, m_tbAddItem);
    mais->setFixedSize(44, 44);
    m_lblQuantidade = rotulo(QStringLiteral("lblQuantidade"), QStringLiteral("1"), m_tbAddItem, 26, 0xFF22283E, true);
    m_lblQuantidade->setAlignment(Qt::AlignCenter);
    m_lblQuantidade->setMinimumWidth(60);
    auto *menos = new TClickLabel(QStringLiteral("Label7"), QStringLiteral("-"), m_tbAddItem);
    menos->setFixedSize(44, 44);
    menos->setAlignment(Qt::AlignCenter);
    menos->setStyleSheet(QStringLiteral("background: #C9CED9; border-radius: 22px; color: #22283E; font-size: 26px; "
                                        "font-weight: bold;"));
    qtd->addWidget(mais);
    qtd->addWidget(m_lblQuantidade);
    qtd->addWidget(menos);
    qtd->addStretch(1);
    corpo->addLayout(qtd);

    m_lblNomeProduto = rotulo(QStringLiteral("lblNomeProduto"), SemProduto, m_tbAddItem, 15, 0xFF22283E, true);
    m_lblNomeProduto->setAlignment(Qt::AlignCenter);
    m_lblNomeProduto->setWordWrap(true);
    corpo->addWidget(m_lblNomeProduto);

    auto *valores = new QGridLayout;
    valores->addWidget(rotulo(QStringLiteral("lblUnitario"), QStringLiteral("Unitario"), m_tbAddItem, 13, 0xFF7A7F8C), 0, 0,
                       Qt::AlignCenter);
    valores->addWidget(rotulo(QStringLiteral("lblTotal"), QStringLiteral("Total"), m_tbAddItem, 13, 0xFF7A7F8C), 0, 1,
                       Qt::AlignCenter);
    m_lblValorProduto = rotulo(QStringLiteral("lblValorProduto"), QStringLiteral("R$ 0,00"), m_tbAddItem, 22, 0xFF22283E, true);
    m_lblValorTotal = rotulo(QStringLiteral("lblValorTotal"), QStringLiteral("R$ 0,00"), m_tbAddItem, 22, 0xFF8203DC, true);
    valores->addWidget(m_lblValorProduto, 1, 0, Qt::AlignCenter);
    valores->addWidget(m_lblValorTotal, 1, 1, Qt::AlignCenter);
    corpo->addLayout(valores);

    auto *recAdditem = botao(QStringLiteral("recAdditem"), QStringLiteral("ADICIONAR ITEM NA LISTA"), kCabecalho, 22, 15,
                             m_tbAddItem);
    recAdditem->setFixedHeight(46);
    corpo->addWidget(recAdditem);
    auto *finalizar = botao(QStringLiteral("Rectangle6"), QStringLiteral("Finalizar venda"), kAzul, 22, 15, m_tbAddItem);
    finalizar->setFixedHeight(46);
    corpo->addWidget(finalizar);
    // limparPainel leaves the quantity at "0". The next line shows "1" for the first opening,
    // while m_temPreco stays false until a product is picked.
    limparPainel();
    m_lblQuantidade->setText(QStringLiteral("1"));   // first opening

    connect(voltar, &TClickLabel::clicked, this, &TfrmVenda::Rec_voltar_produtoClick);
    connect(rect12, &TRoundRect::clicked, this, &TfrmVenda::Image3Click);
    connect(rect4, &TRoundRect::clicked, this, &TfrmVenda::Rectangle4Click);
    connect(mais, &TRoundRect::clicked, this, &TfrmVenda::Rectangle7Click);
    connect(menos, &TClickLabel::clicked, this, &TfrmVenda::Label7Click);
    connect(recAdditem, &TRoundRect::clicked, this, &TfrmVenda::recAdditemClick);
    connect(finalizar, &TRoundRect::clicked, this, &TfrmVenda::Rectangle6Click);
}

void TfrmVenda::montarPesquisaProduto()
{
    auto *layout = new QVBoxLayout(m_tbPesquisaItem);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *voltar = imagemBotao(QStringLiteral("Image5"), QStringLiteral("back"), m_tbPesquisaItem);
    layout->addWidget(montarCabecalho(m_tbPesquisaItem, QStringLiteral("Buscar Produto"), cor(kCabecalho), voltar));
    const LinhaPesquisa pesquisa = montarLinhaPesquisa(m_tbPesquisaItem, layout, QStringLiteral("recPesquisaProduto"),
                                                       QStringLiteral("edtPesquisaProduto"), QStringLiteral("Rectangle11"));
    pesquisa.botao->setFill(cor(kCabecalho));
    m_edtPesquisaProduto = pesquisa.caixa;
    LimiteColuna::aplicar(m_edtPesquisaProduto->edit(), QStringLiteral("PRODUTOS"), QStringLiteral("DESCRICAO"));
    m_modeloProdutos = new TModeloLinhasVenda(this);
    m_lvProdutos = new QListView(m_tbPesquisaItem);
    configurarLista(m_lvProdutos, QStringLiteral("lvProdutos"));
    m_lvProdutos->setModel(m_modeloProdutos);
    m_lvProdutos->setItemDelegate(new TDelegateLinhaVenda(TDelegateLinhaVenda::Disposicao::Produto, m_lvProdutos));
    layout->addWidget(m_lvProdutos, 1);
    m_imgSemProdutos = imagemListaVazia(QStringLiteral("img_sem_produtos"), QStringLiteral("box"),
                                        QStringLiteral("Nenhum produto encontrado"), m_lvProdutos);
    auto *centro = new QVBoxLayout(m_lvProdutos);
    centro->addWidget(m_imgSemProdutos, 0, Qt::AlignCenter);
    m_imgSemProdutos->hide();

    connect(voltar, &TClickLabel::clicked, this, &TfrmVenda::Image5Click);
    connect(pesquisa.botao, &TRoundRect::clicked, this, &TfrmVenda::Rectangle11Click);
    connect(m_edtPesquisaProduto->edit(), &QLineEdit::returnPressed, this, &TfrmVenda::Rectangle11Click);
    connect(m_lvProdutos, &QListView::clicked, this, &TfrmVenda::lvProdutosItemClick);
}

void TfrmVenda::montarResumo()
{
    auto *layout = new QVBoxLayout(m_tabalteraobs);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *voltar = imagemBotao(QStringLiteral("Image7"), QStringLiteral("back"), m_tabalteraobs);
    layout->addWidget(montarCabecalho(m_tabalteraobs, QStringLiteral("Vendas"), cor(kCabecalho), voltar));
    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(16, 18, 16, 16);
    corpo->setSpacing(14);
    layout->addLayout(corpo, 1);
    QPlainTextEdit *memo = nullptr;
    corpo->addWidget(caixaObservacoes(m_tabalteraobs, QStringLiteral("memoEditaObs"), &memo), 1);
    m_memoEditaObs = memo;
    LimiteColuna::aplicar(m_memoEditaObs, QStringLiteral("VENDAS"), QStringLiteral("ADICIONAIS"));
    m_lblValorTotalVendaDinheiro = rotulo(QStringLiteral("lblValorTotalVendaDinheiro"), QStringLiteral("TOTAL DA VENDA: R$ 0,00"),
                                          m_tabalteraobs, 20, 0xFF112F77, true);
    m_lblValorTotalVendaDinheiro->setAlignment(Qt::AlignCenter);
    corpo->addWidget(m_lblValorTotalVendaDinheiro);
    auto *compartilhar = botao(QStringLiteral("recCompartilhar"), QStringLiteral("Compartilhar pedido"), kAzul, 25, 16,
                               m_tabalteraobs);
    compartilhar->setFixedHeight(48);
    corpo->addWidget(compartilhar);
    connect(compartilhar, &TRoundRect::clicked, this, &TfrmVenda::recCompartilharClick);
    auto *finalizar = botao(QStringLiteral("Rectangle15"), QStringLiteral("Finalizar Pedido"), kCabecalho, 25, 16,
                            m_tabalteraobs);
    finalizar->setFixedHeight(54);
    corpo->addWidget(finalizar);
    connect(voltar, &TClickLabel::clicked, this, &TfrmVenda::Image7Click);
    connect(finalizar, &TRoundRect::clicked, this, &TfrmVenda::Rectangle15Click);
}

void TfrmVenda::montarCadastro()
{
    auto *layout = new QVBoxLayout(m_tbCriaCliente);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *voltar = imagemBotao(QStringLiteral("img_voltar"), QStringLiteral("back"), m_tbCriaCliente);
    auto *salvar = imagemBotao(QStringLiteral("img_salvar"), QStringLiteral("save"), m_tbCriaCliente);
    layout->addWidget(montarCabecalho(m_tbCriaCliente, QStringLiteral("Cadastro"), cor(kCabecalho), voltar, salvar));
    m_cadastro = new TframeCadastroCliente(m_tbCriaCliente);
    layout->addWidget(m_cadastro, 1);
    EditorCliente::Opcoes opcoes;
    opcoes.numeroFormataCep = false;            // the number box only ends the keyboard avoidance
    opcoes.corCidadeNaoEncontrada = 0xFFE90A0A;
    m_editor = new EditorCliente(this, dmPrincipal(), m_cadastro->campos(), opcoes);
    connect(voltar, &TClickLabel::clicked, this, &TfrmVenda::img_voltarClick);
    connect(salvar, &TClickLabel::clicked, this, &TfrmVenda::img_salvarClick);
    // Only the search image opens the city page, not the city box itself.
    connect(m_cadastro->campos().buscaCidade, &TClickLabel::clicked, this, &TfrmVenda::ImgBuscaCidadeClick);
    // A duplicated document sends the user to customer search with that document typed in the box.
    // The search itself is not run.
    connect(m_editor, &EditorCliente::documentoDuplicado, this, [this](const QString &documento) {
        m_tabs->actMudarAba(m_tbClientes);
        m_edtPesquisa->edit()->setText(documento);
    });
}

void TfrmVenda::montarCidade()
{
    auto *layout = new QVBoxLayout(m_tbCidade);
    layout->setContentsMargins(0, 0, 0, 0);
    m_cidade = new TframeBuscaCidade(dmPrincipal(), cor(kCabecalho), m_tbCidade);
    layout->addWidget(m_cidade);
    connect(m_cidade, &TframeBuscaCidade::cidadeEscolhida, this, &TfrmVenda::lvcidadeItemClick);
    connect(m_cidade, &TframeBuscaCidade::voltar, this, &TfrmVenda::imgVoltaCidadeClick);
}

void TfrmVenda::montarHistorico()
{
    auto *layout = new QVBoxLayout(m_tbHistorico);
    layout->setContentsMargins(0, 0, 0, 0);
    m_historico = new TframeHistoricoCliente(cor(kCabecalho), m_tbHistorico);
    layout->addWidget(m_historico);
    connect(m_historico, &TframeHistoricoCliente::voltar, this, &TfrmVenda::imgVoltarHistoricoClick);
}

TdmHistorico *TfrmVenda::dmHistorico()
{
    // Built on first use only and parented to the form, so it is freed with the form.
    if (!m_dmHistorico)
        m_dmHistorico = new TdmHistorico(dmPrincipal(), this);
    return m_dmHistorico;
}

// ---------------------------------------------------------------- opening

void TfrmVenda::FormCreate()
{
    m_tabs->actMudarAba(m_tbPrincipal);
}

void TfrmVenda::FormShow()
{
    // Does nothing unless the order list prepared this screen for an existing order.
    if (!editaVenda)
        return;
    // An existing order, prepared by the order list.
    mostrarCliente(guidClienteAux, nomeClienteAux);
    // The table id arrives as an int and is stored in the tag as text, like ids chosen from the
    // combobox.
    mostrarTabela(QString::number(idTabelaAux), nomeTabelaAux);
    LimiteColuna::mostrar(m_memoObs, adicionaisTextDB);
    m_tabelaTravada = true;
    // editaVenda is reset, so later showings of this instance do not refill the main page over the
    // user's changes.
    editaVenda = false;
}

TfrmVenda *TfrmVenda::abrirNova()
{
    // Opens with a preparer that does nothing.
    return abrirNova([](TfrmVenda *) {});
}

void TfrmVenda::mostrarCliente(const QString &guid, const QString &nome)
{
    setTag(m_lblNomeCliente, guid);
    m_lblNomeCliente->setText(nome);
    // An empty guid shows the placeholder colour in normal weight; any guid shows dark bold text.
    // The history button follows the same rule.
    m_lblNomeCliente->setStyleSheet(estilo(16, guid.isEmpty() ? kPlaceholder : 0xFF22283E, !guid.isEmpty()));
    m_imgHistorico->setVisible(!guid.isEmpty());
}

void TfrmVenda::mostrarTabela(const QString &id, const QString &nome)
{
    setTag(m_lblTabelaPreco, id);
    m_lblTabelaPreco->setText(nome);
    m_lblTabelaPreco->setStyleSheet(estilo(16, id.isEmpty() ? kPlaceholder : 0xFF22283E, !id.isEmpty()));
}

void TfrmVenda::atualizarMenu()
{
    if (QObject *menu = Registry::get(QStringLiteral("frmMenu")))
        QMetaObject::invokeMethod(menu, "atualizaCards");
}

void TfrmVenda::sairParaLista()
{
    close();
    TfrmListaVenda::abrirNova();
    // Clearing guidVenda makes the next "Adicionar itens" on this instance create a new order
    // record instead of reopening the last one.
    guidVenda.clear();
}

// ---------------------------------------------------------------- main page

void TfrmVenda::img_fecharClick()
{
    dialog()->Show(TIconDialog::Question, QStringLiteral("Pergunta"), QStringLiteral("Quer mesmo sair e finalizar essa venda?"),
                   QStringLiteral("Sim"), [this] { ClickOK(); }, QStringLiteral("Não"), [this] { clickcancel(); });
}

void TfrmVenda::ClickOK()
{
    // The order and its items stay, pending upload.
    sairParaLista();
}

void TfrmVenda::clickcancel() {}

void TfrmVenda::Image1Click()
{
    lblNomeClienteClick();
}

void TfrmVenda::lblNomeClienteClick()
{
    m_tabs->actMudarAba(m_tbClientes);
    // The price table combobox is rebuilt every time customer search is opened, so it reflects the
    // current tables.
    alimentaTabelaPreco();
}

void TfrmVenda::alimentaTabelaPreco()
{
    TdmVenda *dm = venda();
    dm->abrirTabelasPreco();
    // Any earlier combobox is deleted before a new one is built; delete on a null pointer does
    // nothing.
    delete MenutabelaPreco;
    MenutabelaPreco = new TCustomCombobox(this);
    MenutabelaPreco->setObjectName(QStringLiteral("MenutabelaPreco"));
    MenutabelaPreco->setItemBackgroundColor(0xFFFFFFFF);
    MenutabelaPreco->setItemFontSize(15);
    MenutabelaPreco->setItemFontColor(0xFF1F2035);
    MenutabelaPreco->setTitleMenuText(QStringLiteral("Escolha a tabela de preço"));
    MenutabelaPreco->setTitleFontSize(17);
    MenutabelaPreco->setTitleFontColor(0xFF1F2035);
    MenutabelaPreco->setBackgroundColor(0xFFF2F2F8);
    MenutabelaPreco->setOnClick([this](QObject *s) { MostraMenuTabelaPreco(s); });
    DataSet &q = dm->qryTabelaPreco;
    // Rewound to the first row, then each ID and DESCRICAO pair becomes one entry, in query order.
    for (q.first(); !q.eof(); q.next())
        MenutabelaPreco->AddItem(q.asString(QStringLiteral("ID")), q.asString(QStringLiteral("DESCRICAO")));
    q.close();
}

void TfrmVenda::btTabelaPrecoClick()
{
    // A customer is required first, then the TABELA_PRECO permission. The combobox is built here
    // only if customer search never built it.
    if (tag(m_lblNomeCliente).isEmpty()) {
        dialog()->Show(TIconDialog::Error, QStringLiteral("Erro"), kSemCliente, QStringLiteral("OK"));
        return;
    }
    if (!permite(QStringLiteral("TABELA_PRECO"))) {
        dialog()->Show(TIconDialog::Error, QStringLiteral("Ops"), QStringLiteral("Você não tem acesso à tabelas de preço"),
                       QStringLiteral("OK"));
        return;
    }
    if (!MenutabelaPreco)
        alimentaTabelaPreco();
    MenutabelaPreco->ShowMenu();
}

void TfrmVenda::MostraMenuTabelaPreco(QObject *)
{
    MenutabelaPreco->HideMenu();
    // The combobox's CodItem becomes the table tag and DescrItem its visible text.
    mostrarTabela(MenutabelaPreco->CodItem(), MenutabelaPreco->DescrItem());
}

void TfrmVenda::recAddItensClick()
{
    if (tag(m_lblNomeCliente).isEmpty()) {
        dialog()->Show(TIconDialog::Error, QStringLiteral("Erro"), kSemCliente, QStringLiteral("OK"));
        return;
    }
    TdmVenda::NovoPedido p;
    // The first tap uses a new id and, once the record is created, keeps it in guidVenda. Later
    // taps pass that same guid, so the same order is reopened. For example, an empty guidVenda
    // gets id G, r.criado is true, and guidVenda becomes G.
    p.guid = guidVenda.isEmpty() ? TdmPrincipal::GetGerarId() : guidVenda;
    p.guidCliente = guidDoCliente;
    p.clienteNome = m_lblNomeCliente->text();
    p.idTabela = tag(m_lblTabelaPreco);
    p.adicionais = m_memoObs->toPlainText();
    const TdmVenda::PedidoAberto r = venda()->abrirOuCriarPedido(p);
    idVendaAtual = r.id;
    if (r.criado) {
        codigoVendaGUID = p.guid;
        guidVenda = p.guid;
    }
    m_tabs->actMudarAba(m_tbPesquisaItem);
}

// ---------------------------------------------------------------- customer search

void TfrmVenda::Image4Click()
{
    m_tabs->actMudarAba(m_tbPrincipal);
}

void TfrmVenda::btnPesquisarClick()
{
    const QString texto = m_edtPesquisa->edit()->text();
    if (!ValidaTamanhoPesquisa(texto)) {
        ShowMessage(QStringLiteral("Sua pesquisa precisa de ao menos 3 caracteres"), this);
        return;
    }
    // Repaints are off while the model is emptied and refilled, then turned back on once it is
    // full.
    m_lvClientes->setUpdatesEnabled(false);
    m_modeloClientes->limpar();
    m_imgSemClientes->hide();
    DataSet &q = venda()->qryClientes;
    venda()->pesquisarClientes(texto);
    // The empty picture shows when the query has no rows or its first row has an empty GUID.
    m_imgSemClientes->setVisible(q.isEmpty() || q.asString(QStringLiteral("GUID")).isEmpty());
    for (; !q.eof(); q.next()) {
        TModeloLinhasVenda::Linha l;
        l.textos.insert(QStringLiteral("txtNome"), q.asString(QStringLiteral("RAZAO")));
        l.textos.insert(QStringLiteral("txtRazaoSocial"), q.asString(QStringLiteral("FANTASIA")));
        // The tag packs "guid|name", which lvClientesItemClick splits at the first bar: "A1|Loja
        // X" gives guid "A1" and name "Loja X".
        l.tag = q.asString(QStringLiteral("GUID")) + QLatin1Char('|') + q.asString(QStringLiteral("RAZAO"));
        m_modeloClientes->adicionar(l);
    }
    q.close();
    m_lvClientes->setUpdatesEnabled(true);
    AvisoListaVazia::pesquisou(m_lvClientes);
}

void TfrmVenda::lvClientesItemClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const QString t = index.data(TModeloLinhasVenda::PapelTag).toString();
    const int barra = int(t.indexOf(QLatin1Char('|')));
    // Without a bar, the whole tag is taken as the guid and the name is left empty.
    const QString guid = barra < 0 ? t : t.left(barra);
    const QString razao = barra < 0 ? QString() : t.mid(barra + 1);
    guidDoCliente = guid;
    mostrarCliente(guid, razao);
    // Choosing a customer is what enables the price table control.
    m_btTabelaPreco->setEnabled(true);
    m_tabs->actMudarAba(m_tbPrincipal);
}

// ---------------------------------------------------------------- registration

void TfrmVenda::img_addClick()
{
    if (!permite(QStringLiteral("PESSOAS_ADICIONAR"))) {
        dialog()->Show(TIconDialog::Error, QStringLiteral("Ops"), QStringLiteral("Você não tem acesso ao cadastro de clientes"),
                       QStringLiteral("OK"));
        return;
    }
    m_editor->novoCliente();
    m_tabs->actMudarAba(m_tbCriaCliente);
}

void TfrmVenda::img_salvarClick()
{
    // Stays on the registration page unless the editor reports Salvo.
    if (m_editor->salvar() != EditorCliente::Resultado::Salvo)
        return;
    m_tabs->actMudarAba(m_tbClientes);
    m_editor->bordasNeutras();
    atualizarMenu();
}

void TfrmVenda::voltarParaClientes()
{
    // The record being typed is dropped.
    dmPrincipal()->qryClienteDetalhe.cancel();
    m_tabs->actMudarAba(m_tbClientes);
    m_editor->bordasNeutras();
}

void TfrmVenda::img_voltarClick()
{
    voltarParaClientes();
}

void TfrmVenda::ImgBuscaCidadeClick()
{
    m_tabs->actMudarAba(m_tbCidade);
}

void TfrmVenda::lvcidadeItemClick(const QString &nome, const QString &codigo)
{
    m_tabs->actMudarAba(m_tbCriaCliente);
    // The page switches back first, then the chosen city's name and code go to the editor.
    m_editor->definirCidade(nome, codigo);
}

void TfrmVenda::imgVoltaCidadeClick()
{
    voltarParaClientes();
}

// ---------------------------------------------------------------- product pages

void TfrmVenda::Image3Click()
{
    m_tabs->actMudarAba(m_tbPesquisaItem);
}

void TfrmVenda::Image5Click()
{
    m_tabs->actMudarAba(m_tbAddItem);
}

void TfrmVenda::Rec_voltar_produtoClick()
{
    m_tabs->actMudarAba(m_tbPrincipal);
}

void TfrmVenda::Rectangle11Click()
{
    TdmVenda *dm = venda();
    // An empty tag means no table was chosen; it is passed to precoUnitario as is.
    const QString tabela = tag(m_lblTabelaPreco);
    m_lvProdutos->setUpdatesEnabled(false);
    m_modeloProdutos->limpar();
    m_imgSemProdutos->hide();
    dm->pesquisarProdutos(m_edtPesquisaProduto->edit()->text());
    DataSet &q = dm->qryProdutos;
    m_imgSemProdutos->setVisible(q.isEmpty() || q.asString(QStringLiteral("CODIGO")).isEmpty());
    const QLocale local;
    QVector<TModeloLinhasVenda::Linha> linhas;
    QStringList guids;
    for (; !q.eof(); q.next()) {
        // Each row's price comes from dmVenda using the product ID, its base PRECO_VENDA and the
        // chosen table. lvProdutosItemClick prices the same way, so the list and the panel agree.
        const double u = dm->precoUnitario(q.value(QStringLiteral("ID")), q.asFloat(QStringLiteral("PRECO_VENDA")), tabela);
        TModeloLinhasVenda::Linha l;
        l.textos.insert(QStringLiteral("txtNome"), q.asString(QStringLiteral("DESCRICAO")));
        l.textos.insert(QStringLiteral("txtCodigo"), QStringLiteral("Codigo: ") + q.asString(QStringLiteral("CODIGO")));
        l.textos.insert(QStringLiteral("txtEstoque"),
                        QStringLiteral("Estoque: ") + local.toString(q.asFloat(QStringLiteral("ESTOQUE")), 'f', 3));
        l.textos.insert(QStringLiteral("txtSaldo"), QStringLiteral("Preço de venda: R$") + Precos::formatar(u));
        l.textos.insert(QStringLiteral("txtReferencia"), QStringLiteral("Referencia: ") + q.asString(QStringLiteral("REFERENCIA")));
        l.foto = q.asBytes(QStringLiteral("FOTO"));
        // The product CODIGO is what lvProdutosItemClick passes to abrirProduto.
        l.tag = q.asString(QStringLiteral("CODIGO"));
        // guids runs in step with linhas, so index i of one matches index i of the other in the
        // loop below.
        guids << q.asString(QStringLiteral("GUID"));
        linhas << l;
    }
    q.close();
    // The last price this customer paid for each listed product, all in one
    // query; the order being filled does not count.
    const auto ultimos = dmHistorico()->ultimosPrecos(tag(m_lblNomeCliente), guids, guidVenda);
    for (int i = 0; i < linhas.size(); ++i) {
        // A product the customer never bought has no entry and shows no last-price line.
        const auto u = ultimos.constFind(guids.at(i));
        if (u != ultimos.constEnd())
            linhas[i].textos.insert(QStringLiteral("txtUltimoPreco"), TdmHistorico::textoUltimoPreco(*u));
        m_modeloProdutos->adicionar(linhas.at(i));
    }
    m_lvProdutos->setUpdatesEnabled(true);
    AvisoListaVazia::pesquisou(m_lvProdutos);
}

void TfrmVenda::lvProdutosItemClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    TdmVenda *dm = venda();
    // If abrirProduto returns false, the panel and page stay as they were.
    if (!dm->abrirProduto(index.data(TModeloLinhasVenda::PapelTag).toString()))
        return;
    DataSet &p = dm->qryEditaProduto;
    guidProdutoEscolhido = p.asString(QStringLiteral("GUID"));
    m_precoUnitario = dm->precoUnitario(p.value(QStringLiteral("ID")), p.asFloat(QStringLiteral("PRECO_VENDA")),
                                        tag(m_lblTabelaPreco));
    m_temPreco = true;
    m_lblValorProduto->setText(Precos::dinheiro(m_precoUnitario));
    // The tag keeps the unit price as formatted text alongside the money label.
    setTag(m_lblValorProduto, Precos::formatar(m_precoUnitario));
    m_lblValorTotal->setText(Precos::dinheiro(m_precoUnitario));
    m_lblNomeProduto->setText(p.asString(QStringLiteral("DESCRICAO")));
    // The product ID kept here becomes the item's idProduto in recAdditemClick.
    setTag(m_lblNomeProduto, p.asString(QStringLiteral("ID")));
    // Quantity returns to 1, so the total shown above equals one unit price.
    m_lblQuantidade->setText(QStringLiteral("1"));
    const QByteArray foto = p.asBytes(QStringLiteral("FOTO"));
    QImage imagem;
    if (!foto.isEmpty())
        imagem.loadFromData(foto);
    const QSize lado(180, 180);
    // With no photo bytes, or bytes that do not decode, the image is null and the placeholder is
    // shown. Otherwise the photo is scaled to fit 180x180 with its aspect ratio kept.
    m_imgFotoProduto->setPixmap(imagem.isNull() ? ImagensVenda::semFoto(160)
                                                : QPixmap::fromImage(imagem.scaled(lado, Qt::KeepAspectRatio,
                                                                                   Qt::SmoothTransformation)));
    // Closed only after every field has been read from it.
    p.close();
    m_tabs->actMudarAba(m_tbAddItem);
}

void TfrmVenda::mudarQuantidade(int passo)
{
    // A "-" at 0 is ignored before the product check, so it never shows the dialog.
    if (passo < 0 && m_lblQuantidade->text() == QLatin1String("0"))
        return;
    if (!m_temPreco) {
        dialog()->Show(TIconDialog::Information, QStringLiteral("Atenção"),
                       QStringLiteral("Voce deve escolher um produto primeiro!"), QStringLiteral("OK"));
        return;
    }
    // Clamped at 0. For a unit price of 12.50, going from 2 to 3 shows a total of 37.50.
    const int quantidade = qMax(0, m_lblQuantidade->text().toInt() + passo);
    m_lblQuantidade->setText(QString::number(quantidade));
    m_lblValorTotal->setText(Precos::dinheiro(m_precoUnitario * quantidade));
}

void TfrmVenda::Rectangle7Click()
{
    mudarQuantidade(+1);
}

void TfrmVenda::Label7Click()
{
    mudarQuantidade(-1);
}

void TfrmVenda::limparPainel()
{
    m_lblValorTotal->setText(QStringLiteral("R$ 0,00"));
    m_lblQuantidade->setText(QStringLiteral("0"));
    m_lblValorProduto->setText(QStringLiteral("R$ 0,00"));
    setTag(m_lblValorProduto, QString());
    m_lblNomeProduto->setText(SemProduto);
    setTag(m_lblNomeProduto, QString());
    m_imgFotoProduto->setPixmap(ImagensVenda::semProduto(160));
    m_temPreco = false;
    m_precoUnitario = 0;
}

void TfrmVenda::recAdditemClick()
{
    // The guard is the label text only. A loaded product with quantity 0 gets past it.
    if (m_lblNomeProduto->text() == SemProduto) {
        dialog()->Show(TIconDialog::Error, QStringLiteral("Atenção"), QStringLiteral("Selecione o produto na lista de produtos."),
                       QStringLiteral("OK"));
        return;
    }
    TdmVenda::NovoItem item;
    item.guidVenda = guidVenda;
    item.idVenda = idVendaAtual;
    item.guidProduto = guidProdutoEscolhido;
    item.idProduto = tag(m_lblNomeProduto);
    item.descricao = m_lblNomeProduto->text();
    item.quantidade = m_lblQuantidade->text().toInt();
    item.precoUnitario = m_precoUnitario;
    const double linha = venda()->adicionarItem(item);
    // The line value returned by dmVenda is added and rounded to cents: 10.00 plus a line of 37.50
    // gives 47.50.
    totalVendaCheck = Precos::centavos(totalVendaCheck + linha);
    // Clearing the panel sets quantity 0 and the no-product text, which lets Rectangle6Click go on
    // to the summary.
    limparPainel();
}

void TfrmVenda::Rectangle4Click()
{
    TfrmListaItensPedido::abrirNovo(guidVenda);
}

void TfrmVenda::Rectangle6Click()
{
    // Blocks the summary while the panel still holds a chosen product with a non-zero quantity,
    // meaning an item not yet stored.
    if (m_lblQuantidade->text() != QLatin1String("0") && m_lblNomeProduto->text() != SemProduto) {
        ShowMessage(QStringLiteral("Você ainda tem itens não adicionados ao carrinho"), this);
        return;
    }
    m_tabs->actMudarAba(m_tabalteraobs);
    // The summary's memo starts from the main page's remarks. From here on, the summary memo is
    // what gets stored.
    LimiteColuna::mostrar(m_memoEditaObs, m_memoObs->toPlainText());
    m_lblValorTotalVendaDinheiro->setText(QStringLiteral("TOTAL DA VENDA: R$ ") + Precos::formatar(totalVendaCheck));
}

// ---------------------------------------------------------------- summary

void TfrmVenda::Image7Click()
{
    m_tabs->actMudarAba(m_tbAddItem);
}

void TfrmVenda::Rectangle15Click()
{
    // The order is stored with the running total and the summary page's remarks.
    venda()->finalizarPedido(guidVenda, totalVendaCheck, m_memoEditaObs->toPlainText());
    // The total and stored remarks are reset before leaving, so the next order on this instance
    // starts from zero.
    totalVendaCheck = 0;
    adicionaisTextDB.clear();
    atualizarMenu();
    sairParaLista();
}

// ---------------------------------------------------------------- history and sharing

void TfrmVenda::imgHistoricoClick()
{
    const QString guid = tag(m_lblNomeCliente);
    // Does nothing until a customer is chosen; the history button is also hidden until then.
    if (guid.isEmpty())
        return;
    // The history is loaded fresh from the customer guid on each opening, with the name shown as
    // the title.
    m_historico->carregar(m_lblNomeCliente->text(), dmHistorico()->historico(guid));
    m_tabs->actMudarAba(m_tbHistorico);
}

void TfrmVenda::imgVoltarHistoricoClick()
{
    m_tabs->actMudarAba(m_tbPrincipal);
}

void TfrmVenda::recCompartilharClick()
{
    // The remarks as they stand on the summary page, stored or not.
    CompartilharPedido::executar(this, guidVenda, m_memoEditaObs->toPlainText());
}

TfrmVenda *frmVenda()
{
    // Returns the instance registered as "frmVenda".
    return Registry::get<TfrmVenda>(QStringLiteral("frmVenda"));
}
