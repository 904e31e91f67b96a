/*
 * A screen that lists the items of one order (codigoVenda) with the order total, a slide-out menu
 * with Edit and Delete, and a floating edit panel. abrirNovo registers a new instance in Registry
 * in place of any older one, sets the order, hides the panel through FormCreate and shows the
 * screen. FormShow starts a one-second timer, and its single tick runs Button1Click. Button1Click
 * loads the items from dmVenda, stores the total and shows it. The item currently chosen is kept
 * in m_guidItem, which edit, delete and save all use. Each change in the panel recomputes the
 * subtotal through TdmVenda::subtotal, and Gravar writes the item and reloads the list.
 */
#include "FrmListaItensPedido.h"

#include "LimiteColuna.h"
#include "AppError.h"
#include "Cabecalho.h"
#include "Controls.h"
#include "DmVenda.h"
#include "FrmListaVenda.h"
#include "FrmVenda.h"
#include "LinhasVenda.h"
#include "MenuAcoes.h"
#include "Messages.h"
#include "Precos.h"
#include "Registry.h"

#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {
// ARGB values with full alpha; cor turns them into QColor.
constexpr QRgb kCabecalho = 0xFF8203DC;
constexpr QRgb kAzulEscuro = 0xFF0A3F89;
QColor cor(QRgb v) { return QColor::fromRgba(v); }

// "#########,0.00": two decimals, no thousands separator.
QString totalTexto(double v)
{
    // With a comma-decimal default locale, 1234.5 gives "1234,50": always two decimals and no
    // thousands grouping.
    QLocale local;
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    return local.toString(Precos::centavos(v), 'f', 2);
}
} // namespace

TfrmListaItensPedido::TfrmListaItensPedido(QWidget *parent)
    : TForm(QStringLiteral("frmListaItensPedido"), QStringLiteral("Lista de pedidos do item"), parent)
{
    setOpensMaximized(true);
    setStyleSheet(QStringLiteral("TfrmListaItensPedido { background: #E8EBF2; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *fechar = imagemBotao(QStringLiteral("img_fechar"), QStringLiteral("back"), this);
    layout->addWidget(montarCabecalho(this, QStringLiteral("Vendas"), cor(kCabecalho), fechar));

    m_modelo = new TModeloLinhasVenda(this);
    m_lvProdutos = new QListView(this);
    configurarLista(m_lvProdutos, QStringLiteral("lvProdutos"));
    m_lvProdutos->setModel(m_modelo);
    // The Item layout of the shared line delegate draws the four texts and the photo of each row.
    m_lvProdutos->setItemDelegate(new TDelegateLinhaVenda(TDelegateLinhaVenda::Disposicao::Item, m_lvProdutos));
    layout->addWidget(m_lvProdutos, 1);

    auto *totais = new QFrame(this);
    totais->setObjectName(QStringLiteral("recTotal"));
    totais->setStyleSheet(QStringLiteral("QFrame#recTotal { background: %1; border-radius: 8px; }").arg(cor(kAzulEscuro).name()));
    totais->setFixedHeight(76);
    auto *tl = new QVBoxLayout(totais);
    tl->setContentsMargins(10, 6, 10, 6);
    tl->setSpacing(0);
    auto *legenda = new QLabel(QStringLiteral("Total"), totais);
    legenda->setAlignment(Qt::AlignCenter);
    legenda->setStyleSheet(QStringLiteral("background: transparent; color: #C9D6EE; font-size: 13px;"));
    m_lblTotal = new QLabel(QStringLiteral("R$ 0,00"), totais);
    m_lblTotal->setObjectName(QStringLiteral("lblTotal"));
    m_lblTotal->setAlignment(Qt::AlignCenter);
    m_lblTotal->setStyleSheet(QStringLiteral("background: transparent; color: white; font-size: 22px; font-weight: bold;"));
    tl->addWidget(legenda);
    tl->addWidget(m_lblTotal);
    auto *rodape = new QHBoxLayout;
    rodape->setContentsMargins(12, 8, 92, 12);
    rodape->addWidget(totais);
    layout->addLayout(rodape);

    m_menu = new TMenuAcoes(this, QStringLiteral("btnMenu"));
    auto *editar = m_menu->adicionar(QStringLiteral("imgNovoPedido"), QColor(0x2E, 0xB8, 0x5C), QStringLiteral("save"),
                                     QStringLiteral("rctNPedido"), QStringLiteral("Editar"), 119);
    auto *excluir = m_menu->adicionar(QStringLiteral("imgCobrancas"), QColor(0xE5, 0x39, 0x35), QStringLiteral("close"),
                                      QStringLiteral("rctCobrancas"), QStringLiteral("Excluir"), 60);
    // The menu stays disabled until an item is chosen or loaded.
    m_menu->setHabilitado(false);

    // The edit panel, centred over the list.
    auto *painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("rctFiltro"));
    painel->setStyleSheet(QStringLiteral("QFrame#rctFiltro { background: white; border-radius: 6px; }"));
    auto *sombra = new QGraphicsDropShadowEffect(painel);
    sombra->setBlurRadius(18);
    sombra->setOffset(0, 3);
    sombra->setColor(QColor(0, 0, 0, 110));
    painel->setGraphicsEffect(sombra);
    m_rctFiltro = painel;
    auto *pl = new QVBoxLayout(painel);
    pl->setContentsMargins(0, 0, 0, 14);
    pl->setSpacing(8);
    auto *barra = new QFrame(painel);
    barra->setObjectName(QStringLiteral("barraTitulo"));
    barra->setStyleSheet(QStringLiteral("QFrame#barraTitulo { background: %1; border-top-left-radius: 6px; "
                                        "border-top-right-radius: 6px; }").arg(cor(kAzulEscuro).name()));
    barra->setFixedHeight(44);
    auto *bl = new QHBoxLayout(barra);
    auto *lapis = new QLabel(barra);
    lapis->setPixmap(lineIcon(QStringLiteral("save"), Qt::white, 20));
    lapis->setStyleSheet(QStringLiteral("background: transparent;"));
    m_titulo = new QLabel(QStringLiteral("Edição de item"), barra);
    m_titulo->setObjectName(QStringLiteral("lblNomeProdutoTITULO"));
    m_titulo->setStyleSheet(QStringLiteral("background: transparent; color: white; font-size: 15px; font-weight: bold;"));
    bl->addWidget(lapis);
    bl->addWidget(m_titulo, 1);
    pl->addWidget(barra);

    auto *grade = new QGridLayout;
    grade->setContentsMargins(16, 4, 16, 4);
    grade->setVerticalSpacing(4);
    // Every box is right-aligned, shows "0" while empty and is limited by
    // LimiteColuna::CaixaNumerica. Only quantity and discount get the numeric-keyboard hint.
    auto caixa = [this](const QString &nome, bool numerico) {
        auto *e = new QLineEdit(m_rctFiltro);
        e->setObjectName(nome);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setPlaceholderText(QStringLiteral("0"));
        e->setFixedHeight(36);
        e->setStyleSheet(QStringLiteral("border: 1px solid #C9CED9; border-radius: 6px; padding: 0 8px; font-size: 15px;"));
        if (numerico)
            e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        LimiteColuna::limitar(e, LimiteColuna::CaixaNumerica);
        // The return key only drops the focus.
        connect(e, &QLineEdit::returnPressed, e, [e] { e->clearFocus(); });
        return e;
    };
    auto legendaPainel = [this](const QString &t) {
        auto *l = new QLabel(t, m_rctFiltro);
        l->setStyleSheet(QStringLiteral("background: transparent; color: #4A4F63; font-size: 13px;"));
        return l;
    };
    m_edtQtd = caixa(QStringLiteral("edtQtd"), true);
    m_edtValor = caixa(QStringLiteral("edtValor"), false);
    m_edtDesconto = caixa(QStringLiteral("edtDesconto"), true);
    // The discount starts at "0" so that a blank value never reaches the subtotal.
    m_edtDesconto->setText(QStringLiteral("0"));
    auto circulo = [this](const QString &nome, const QString &texto, QRgb fill) {
        auto *c = new TRoundRect(nome, texto, cor(fill), 18, m_rctFiltro);
        c->setFixedSize(36, 36);
        c->label()->setStyleSheet(QStringLiteral("background: transparent; color: white; font-size: 20px; font-weight: bold;"));
        return c;
    };
    auto *menos = circulo(QStringLiteral("Circle1"), QStringLiteral("-"), 0xFFE27B7B);
    auto *mais = circulo(QStringLiteral("Circle2"), QStringLiteral("+"), 0xFF56D751);
    grade->addWidget(legendaPainel(QStringLiteral("Quantidade")), 0, 0, 1, 3);
    grade->addWidget(menos, 1, 0);
    grade->addWidget(m_edtQtd, 1, 1);
    grade->addWidget(mais, 1, 2);
    grade->addWidget(legendaPainel(QStringLiteral("Valor Unitário")), 2, 0, 1, 3);
    grade->addWidget(m_edtValor, 3, 0, 1, 3);
    grade->addWidget(legendaPainel(QStringLiteral("Desconto em Reais")), 4, 0, 1, 3);
    grade->addWidget(m_edtDesconto, 5, 0, 1, 3);
    grade->addWidget(legendaPainel(QStringLiteral("Sub Total")), 6, 0, 1, 3);
    m_lblSub = new QLabel(QStringLiteral("0,00"), m_rctFiltro);
    m_lblSub->setObjectName(QStringLiteral("lblSub"));
    m_lblSub->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblSub->setStyleSheet(QStringLiteral("background: transparent; color: #0A3F89; font-size: 20px; font-weight: bold;"));
    grade->addWidget(m_lblSub, 7, 0, 1, 3);
    pl->addLayout(grade);
    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(16, 4, 16, 0);
    auto botaoPainel = [this](const QString &nome, const QString &texto) {
        auto *b = new TRoundRect(nome, texto, cor(kAzulEscuro), 8, m_rctFiltro);
        b->setFixedHeight(40);
        b->setStyleSheet(QStringLiteral("TRoundRect { border: 2px solid #EAA16D; border-radius: 8px; }"));
        return b;
    };
    auto *cancelar = botaoPainel(QStringLiteral("Rectangle11"), QStringLiteral("Cancelar"));
    auto *gravar = botaoPainel(QStringLiteral("Rectangle12"), QStringLiteral("Gravar"));
    botoes->addWidget(cancelar);
    botoes->addWidget(gravar);
    pl->addLayout(botoes);
    // The width is fixed at 300 px; the height follows the contents, and is measured again before
    // each opening.
    painel->setFixedWidth(300);
    painel->adjustSize();

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    // One second; Timer1Timer stops the timer on its first tick, so it fires only once per start.
    m_timer->setInterval(1000);

    connect(fechar, &TClickLabel::clicked, this, &TfrmListaItensPedido::img_fecharClick);
    connect(m_lvProdutos, &QListView::clicked, this, &TfrmListaItensPedido::lvProdutosItemClick);
    connect(m_menu->btnMenu(), &TRoundRect::clicked, this, &TfrmListaItensPedido::btnMenuClick);
    connect(editar, &TRoundRect::clicked, this, &TfrmListaItensPedido::imgNovoPedidoClick);
    connect(excluir, &TRoundRect::clicked, this, &TfrmListaItensPedido::imgCobrancasClick);
    connect(menos, &TRoundRect::clicked, this, &TfrmListaItensPedido::Circle1Click);
    connect(mais, &TRoundRect::clicked, this, &TfrmListaItensPedido::Circle2Click);
    // Every text change in the three boxes, typed or set by code, recomputes the subtotal.
    connect(m_edtQtd, &QLineEdit::textChanged, this, &TfrmListaItensPedido::edtQtd2ChangeTracking);
    connect(m_edtValor, &QLineEdit::textChanged, this, &TfrmListaItensPedido::edtValorChangeTracking);
    connect(m_edtDesconto, &QLineEdit::textChanged, this, &TfrmListaItensPedido::edtDescontoChangeTracking);
    connect(cancelar, &TRoundRect::clicked, this, &TfrmListaItensPedido::Rectangle11Click);
    connect(gravar, &TRoundRect::clicked, this, &TfrmListaItensPedido::Rectangle12Click);
    connect(m_timer, &QTimer::timeout, this, &TfrmListaItensPedido::Timer1Timer);
}

void TfrmListaItensPedido::FormCreate()
{
    // abrirNovo calls this before Show, so the panel is hidden when the screen first appears.
    m_rctFiltro->hide();
}

void TfrmListaItensPedido::FormShow()
{
    m_menu->posicionarFechado();
    // The list is loaded a moment after the screen appears.
    m_timer->start();
}

void TfrmListaItensPedido::Timer1Timer()
{
    // The timer is stopped before loading, so a show loads the list only once.
    m_timer->stop();
    Button1Click();
}

void TfrmListaItensPedido::Button1Click()
{
    // Repaints are held off while the rows are rebuilt, then turned back on.
    m_lvProdutos->setUpdatesEnabled(false);
    m_modelo->limpar();
    double total = 0;
    // The text keys are the names the line delegate looks up; the tag holds the item's GUID.
    for (const TdmVenda::ItemLista &i : dmVenda()->itensDoPedido(codigoVenda)) {
        TModeloLinhasVenda::Linha l;
        l.textos.insert(QStringLiteral("txtNome"), i.descricao);
        l.textos.insert(QStringLiteral("txtCodigo"), QStringLiteral("Valor Unitario: R$ ") + Precos::curto(i.valorUnitario));
        l.textos.insert(QStringLiteral("txtSaldo"), QStringLiteral("Valor Total: R$ ") + Precos::curto(i.linha));
        l.textos.insert(QStringLiteral("txtReferencia"), QStringLiteral("Quantidade: ") + Precos::curto(i.quantidade));
        l.foto = i.foto;
        l.tag = i.guid;
        m_modelo->adicionar(l);
        total += i.linha;
    }
    m_lvProdutos->setUpdatesEnabled(true);
    // After a load the first row is chosen and its GUID becomes m_guidItem. An empty order clears
    // it and disables the menu, so edit and delete cannot run without an item.
    if (m_modelo->rowCount() > 0) {
        m_lvProdutos->setCurrentIndex(m_modelo->index(0, 0));
        m_guidItem = m_modelo->linha(0).tag;
        m_menu->setHabilitado(true);
    } else {
        m_guidItem.clear();
        m_menu->setHabilitado(false);
    }
    // The total stored is the one shown.
    total = dmVenda()->gravarTotalPedido(codigoVenda);
    m_lblTotal->setText(QStringLiteral("R$ ") + totalTexto(total));
    // The sale screen may not exist; when it does, its totalVendaCheck gets the same stored total.
    if (TfrmVenda *venda = frmVenda())
        venda->totalVendaCheck = total;
}

void TfrmListaItensPedido::lvProdutosItemClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The tag role holds the item GUID that edit, delete and save act on.
    m_guidItem = index.data(TModeloLinhasVenda::PapelTag).toString();
    m_menu->setHabilitado(true);
    // Choosing an item also closes an open menu.
    m_menu->fechar();
}

void TfrmListaItensPedido::btnMenuClick()
{
    m_menu->alternar();
}

void TfrmListaItensPedido::imgNovoPedidoClick()
{
    // Toggles the menu first, as delete does, and only then reads the item.
    m_menu->alternar();
    const TdmVenda::ItemEdicao e = dmVenda()->lerItem(m_guidItem);
    // An item that no longer exists leaves the panel closed.
    if (!e.existe)
        return;
    m_edtQtd->setText(Precos::curto(e.quantidade));
    m_edtValor->setText(Precos::curto(e.valorUnitario));
    m_edtValor->setProperty("TagString", m_edtValor->text());
    m_edtDesconto->setText(Precos::curto(e.desconto));
    m_titulo->setText(e.descricao);
    recalcularSubtotal();
    m_rctFiltro->adjustSize();
    // Centred across the screen, and centred down it but never above 60 px: on a 500 px screen a
    // 450 px panel gives (500-450)/2 = 25, raised to 60.
    m_rctFiltro->move((width() - m_rctFiltro->width()) / 2, qMax(60, (height() - m_rctFiltro->height()) / 2));
    m_rctFiltro->show();
    // Raised above the list and the menu, which were created before it.
    m_rctFiltro->raise();
}

void TfrmListaItensPedido::imgCobrancasClick()
{
    m_menu->alternar();
    // The item is deleted only on "Sim"; the list and the stored total are then reloaded.
    dialog()->Show(
        TIconDialog::Question, QStringLiteral("Pergunta"), QStringLiteral("Confirma a exclusão do item?"), QStringLiteral("Sim"),
        [this] {
            dmVenda()->excluirItem(m_guidItem);
            Button1Click();
        },
        QStringLiteral("Não"), [] {});
}

double TfrmListaItensPedido::numero(const QLineEdit *edit) const
{
    bool ok = false;
    // Parsed in the default locale, so with a comma locale "2,5" gives 2.5. Empty or unreadable
    // text, such as "abc", gives 0.
    const double v = QLocale().toDouble(edit->text().trimmed(), &ok);
    return ok ? v : 0.0;
}

void TfrmListaItensPedido::recalcularSubtotal()
{
    // While the value box is empty, the subtotal keeps its last text.
    if (m_edtValor->text().isEmpty())
        return;
    const double sub = TdmVenda::subtotal(numero(m_edtQtd), numero(m_edtValor), numero(m_edtDesconto));
    m_lblSub->setText(totalTexto(sub));
}

void TfrmListaItensPedido::passoQuantidade(int passo)
{
    // Four-decimal fixed point; the quantity never goes below 0.
    const double q = (std::round(numero(m_edtQtd) * 10000.0) + passo * 10000.0) / 10000.0;
    m_edtQtd->setText(Precos::curto(qMax(0.0, q)));
    recalcularSubtotal();
}

void TfrmListaItensPedido::Circle1Click()
{
    passoQuantidade(-1);
}

void TfrmListaItensPedido::Circle2Click()
{
    passoQuantidade(+1);
}

void TfrmListaItensPedido::edtQtd2ChangeTracking() { recalcularSubtotal(); }
void TfrmListaItensPedido::edtValorChangeTracking() { recalcularSubtotal(); }
void TfrmListaItensPedido::edtDescontoChangeTracking() { recalcularSubtotal(); }

void TfrmListaItensPedido::Rectangle11Click()
{
    m_rctFiltro->hide();
}

void TfrmListaItensPedido::Rectangle12Click()
{
    // A blank discount is written back as "0", so the box shows what is saved.
    if (m_edtDesconto->text().trimmed().isEmpty())
        m_edtDesconto->setText(QStringLiteral("0"));
    const double q = numero(m_edtQtd), v = numero(m_edtValor), d = numero(m_edtDesconto);
    // A discount larger than quantity times price is refused; the panel stays open with the values
    // as typed.
    if (TdmVenda::subtotal(q, v, d) < 0) {
        dialog()->Show(TIconDialog::Error, QStringLiteral("Atenção"),
                       QStringLiteral("O desconto não pode ser maior que o valor do item."), QStringLiteral("OK"));
        return;
    }
    // Writes the item, closes the panel and reloads, so the list and the stored total show the
    // change.
    dmVenda()->gravarItem(m_guidItem, q, v, d);
    m_rctFiltro->hide();
    Button1Click();
}

void TfrmListaItensPedido::img_fecharClick()
{
    // With no sale screen, or one without an order GUID, a new order list screen is opened before
    // this one closes.
    TfrmVenda *venda = frmVenda();
    if (!venda || venda->guidVenda.isEmpty())
        TfrmListaVenda::abrirNova();
    close();
}

TfrmListaItensPedido *TfrmListaItensPedido::abrirNovo(const QString &codigoVenda)
{
    // A fresh screen is built each time. Registry::replace hands back whatever was registered
    // under the name before.
    auto *tela = new TfrmListaItensPedido;
    QObject *antiga = Registry::replace(QStringLiteral("frmListaItensPedido"), tela);
    // The old screen is hidden at once, and deleteLater leaves its deletion to the event loop,
    // after the current handler returns.
    if (antiga && antiga != tela) {
        if (auto *w = qobject_cast<QWidget *>(antiga))
            w->hide();
        antiga->deleteLater();
    }
    tela->codigoVenda = codigoVenda;
    // FormCreate runs before Show, so the edit panel is already hidden when the screen appears.
    tela->FormCreate();
    tela->Show();
    return tela;
}

TfrmListaItensPedido *frmListaItensPedido()
{
    // Looks up the screen registered under "frmListaItensPedido" by abrirNovo.
    return Registry::get<TfrmListaItensPedido>(QStringLiteral("frmListaItensPedido"));
}
