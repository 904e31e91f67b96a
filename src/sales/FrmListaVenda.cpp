/*
 * Shows each order returned by dmVenda's pending-order query as a card, and sends the chosen
 * card's order to the menu's actions: edit header, edit items, delete, share. FormShow rebuilds
 * every card each time the screen is shown. A card tap stores that order's guid in guidVendaAux
 * and toggles the round menu. The edit, item, delete and share actions all read guidVendaAux, so
 * they act on the last card tapped. auxBotao mirrors the menu's state (1 open, 0 closed) and
 * decides whether AnimaBotoes opens or closes it. Actions that leave the screen close it, and some
 * also ask the registered "frmMenu" object to refresh its cards.
 */
#include "FrmListaVenda.h"

#include "SincronizacaoTela.h"
#include "Cabecalho.h"
#include "CompartilharPedido.h"
#include "Controls.h"
#include "DmVenda.h"
#include "FrameListaVendas.h"
#include "FrmListaItensPedido.h"
#include "FrmVenda.h"
#include "LinhasVenda.h"
#include "MenuAcoes.h"
#include "Permissoes.h"
#include "Precos.h"
#include "Registry.h"

#include <QLabel>
#include <QLocale>
#include <QMetaObject>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr QRgb kCabecalho = 0xFF8203DC;
constexpr QRgb kFundo = 0xFFE8EBF2;
QColor cor(QRgb v) { return QColor::fromRgba(v); }

// The share sign: three dots joined by two lines, in white.
QPixmap iconeCompartilhar(int lado)
{
    // The pixmap is twice the requested side with a device pixel ratio of 2, so it takes up `lado`
    // logical pixels at double resolution; for lado 22 the pixmap is 44x44 and shows as 22x22.
    QPixmap pm(lado * 2, lado * 2);
    pm.setDevicePixelRatio(2.0);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = lado;
    // Points are fractions of the side: a is top right, b is middle left, c is bottom right. For
    // lado 22, a is (15.84, 4.84) and b is (5.72, 11).
    const QPointF a(s * 0.72, s * 0.22), b(s * 0.26, s * 0.5), c(s * 0.72, s * 0.78);
    p.setPen(QPen(Qt::white, s * 0.08));
    p.drawLine(a, b);
    p.drawLine(b, c);
    // The lines are drawn before the dots, so each dot covers the line ends meeting at it.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (const QPointF &centro : {a, b, c})
        p.drawEllipse(centro, s * 0.13, s * 0.13);
    return pm;
}
} // namespace

TfrmListaVenda::TfrmListaVenda(QWidget *parent) : TForm(QStringLiteral("frmListaVenda"), QStringLiteral("Lista de pedidos"), parent)
{
    setOpensMaximized(true);
    setStyleSheet(QStringLiteral("TfrmListaVenda { background: %1; }").arg(cor(kFundo).name()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *fechar = imagemBotao(QStringLiteral("img_fechar"), QStringLiteral("back"), this);
    auto *add = imagemBotao(QStringLiteral("img_add_cliente"), QStringLiteral("add"), this);
    layout->addWidget(montarCabecalho(this, QStringLiteral("Vendas"), cor(kCabecalho), fechar, add));

    m_lista = new QScrollArea(this);
    m_lista->setObjectName(QStringLiteral("ListBox1"));
    m_lista->setWidgetResizable(true);
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lista->setStyleSheet(barraRolagemFina() + QStringLiteral(" QScrollArea { background: transparent; }"));
    m_cartoes = new QWidget;
    m_cartoes->setObjectName(QStringLiteral("cartoes"));
    m_cartoes->setStyleSheet(QStringLiteral("QWidget#cartoes { background: %1; }").arg(cor(kFundo).name()));
    m_layoutCartoes = new QVBoxLayout(m_cartoes);
    m_layoutCartoes->setContentsMargins(0, 14, 0, 0);
    m_layoutCartoes->setSpacing(0);
    // The trailing stretch keeps the cards packed at the top. CriaFrame inserts every card just
    // before it.
    m_layoutCartoes->addStretch(1);
    m_lista->setWidget(m_cartoes);
    layout->addWidget(m_lista, 1);
    // The empty-list picture is a child of the scroll area itself, centred by a layout on that
    // area. It ignores the mouse, so it never takes clicks meant for the list.
    m_imgSemPedido = new QLabel(m_lista);
    m_imgSemPedido->setObjectName(QStringLiteral("img_sem_pedido"));
    m_imgSemPedido->setPixmap(ImagensVenda::listaVazia(QStringLiteral("cart"), 110));
    m_imgSemPedido->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *centro = new QVBoxLayout(m_lista);
    centro->addWidget(m_imgSemPedido, 0, Qt::AlignCenter);

    // "Sincronizar vendas" at the foot of the list.
    auto *z = montarBotaoSincronizar(this, layout, QStringLiteral("Sincronizar vendas"), cor(0xFF2491EA), 96);
    auto *refresh = new QLabel(z);
    refresh->setObjectName(QStringLiteral("imgSincronizar"));
    refresh->setToolTip(QStringLiteral("Atualizar"));
    refresh->setPixmap(lineIcon(QStringLiteral("sync"), Qt::white, 18));
    refresh->setStyleSheet(QStringLiteral("background: transparent;"));
    refresh->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Inserted at index 0 of the button's horizontal layout, so the sync icon sits before the
    // caption.
    static_cast<QHBoxLayout *>(z->layout())->insertWidget(0, refresh);

    m_menu = new TMenuAcoes(this, QStringLiteral("btnMenu"));
    auto *editar = m_menu->adicionar(QStringLiteral("BtnEditaVenda"), QColor(0x00, 0x00, 0xCD), QStringLiteral("save"),
                                     QStringLiteral("edtVenda"), QStringLiteral("Editar Venda"), 180);
    auto *itens = m_menu->adicionar(QStringLiteral("BtnEditaItensVenda"), QColor(0x2E, 0xB8, 0x5C), QStringLiteral("cart"),
                                    QStringLiteral("edtItens"), QStringLiteral("Editar Itens"), 119);
    auto *excluir = m_menu->adicionar(QStringLiteral("BtnExcluirVenda"), QColor(0xE5, 0x39, 0x35), QStringLiteral("close"),
                                      QStringLiteral("edtExcluir"), QStringLiteral("Excluir"), 60);
    auto *compartilhar = m_menu->adicionar(QStringLiteral("BtnCompartilharVenda"), QColor(0x82, 0x03, 0xDC),
                                           QStringLiteral("share"), QStringLiteral("edtCompartilhar"),
                                           QStringLiteral("Compartilhar pedido"), 241);
    // The share caption is looked up by its object name and gets a 10px font added to its current
    // style.
    if (auto *rotulo = findChild<QLabel *>(QStringLiteral("edtCompartilhar")))
        rotulo->setStyleSheet(rotulo->styleSheet() + QStringLiteral(" font-size: 10px;"));
    // The generic "share" icon passed above is replaced with the share sign drawn in this file.
    compartilhar->label()->setPixmap(iconeCompartilhar(22));

    connect(fechar, &TClickLabel::clicked, this, &TfrmListaVenda::img_fecharClick);
    connect(add, &TClickLabel::clicked, this, &TfrmListaVenda::img_add_clienteClick);
    connect(z, &TRoundRect::clicked, this, &TfrmListaVenda::ZClick);
    connect(m_menu->btnMenu(), &TRoundRect::clicked, this, &TfrmListaVenda::BtnMenuClick);
    connect(editar, &TRoundRect::clicked, this, &TfrmListaVenda::BtnEditaVendaClick);
    connect(itens, &TRoundRect::clicked, this, &TfrmListaVenda::BtnEditaItensVendaClick);
    connect(excluir, &TRoundRect::clicked, this, &TfrmListaVenda::BtnExcluirVendaClick);
    connect(compartilhar, &TRoundRect::clicked, this, &TfrmListaVenda::BtnCompartilharVendaClick);
}

int TfrmListaVenda::quantidadeCartoes() const
{
    // findChildren searches recursively, so it finds frames nested inside the "ListBoxItem"
    // wrappers made by CriaFrame. The count is used to decide whether the empty picture shows.
    return int(m_cartoes->findChildren<TframeListaVendas *>().size());
}

void TfrmListaVenda::FormShow()
{
    // Every showing reloads the cards.
    for (TframeListaVendas *f : m_cartoes->findChildren<TframeListaVendas *>())
        delete f->parentWidget();
    // Shown first and hidden at the end of the reload if at least one card was built.
    m_imgSemPedido->show();
    TdmVenda *dm = dmVenda();
    dm->listarPedidosPendentes();
    DataSet &q = dm->qryListaVendas;
    int i = 0;
    const QLocale local;
    for (; !q.eof(); q.next(), ++i) {
        TVenda v;
        // The displayed code is the row's position in the query, starting at 0, not a stored
        // number: the first row reads "Pedido #0", the third "Pedido #2".
        v.codigoPedido = QStringLiteral("Pedido #") + QString::number(i);
        v.nomeCliente = q.asString(QStringLiteral("CLIENTE_NOME"));
        v.ValorVenda = QStringLiteral("R$ ") + Precos::curto(q.asFloat(QStringLiteral("TOTAL_VENDA")));
        v.DataEmissao = local.toString(q.asDateTime(QStringLiteral("DATA_EMISSAO")).date(), QLocale::ShortFormat);
        v.Obs = q.asString(QStringLiteral("ADICIONAIS"));
        v.statusPedido = q.asString(QStringLiteral("STATUS"));
        v.guid = q.asString(QStringLiteral("GUID"));
        CriaFrame(v);
    }
    q.close();
    m_imgSemPedido->setVisible(quantidadeCartoes() == 0);
    // The menu is left visible and closed, and auxBotao is reset to 0 to match, so the first
    // AnimaBotoes after a reload opens it.
    m_menu->setVisivel(true);
    m_menu->posicionarFechado();
    auxBotao = 0;
}

void TfrmListaVenda::CriaFrame(const TVenda &dado)
{
    auto *item = new QWidget(m_cartoes);
    item->setObjectName(QStringLiteral("ListBoxItem"));
    // The row height of 204 is the 195 card plus the 9 bottom margin below it.
    item->setFixedHeight(195 + 9);
    auto *l = new QVBoxLayout(item);
    l->setContentsMargins(25, 0, 25, 9);
    auto *frame = new TframeListaVendas(item);
    l->addWidget(frame);
    frame->setTVenda(dado);
    connect(frame, &TframeListaVendas::tocado, this, &TfrmListaVenda::cartaoTocado);
    // count() - 1 is the index of the trailing stretch, so cards keep query order and the stretch
    // stays last.
    m_layoutCartoes->insertWidget(m_layoutCartoes->count() - 1, item);
}

void TfrmListaVenda::cartaoTocado(const QString &guid)
{
    // Tapping a card is what unlocks AnimaBotoes. Before any tap, the menu button does nothing. A
    // tap while the menu is open closes it, but still makes this card's order the selected one.
    permissaoBotao = true;
    AnimaBotoes();
    guidVendaAux = guid;
}

void TfrmListaVenda::AnimaBotoes()
{
    if (!permissaoBotao)
        return;
    // auxBotao 1 means the menu is open. BtnInvisivel sets 1 while hiding the menu, so the next
    // toggle calls fechar.
    if (auxBotao == 1) {
        auxBotao = 0;
        m_menu->fechar();
    } else {
        auxBotao = 1;
        m_menu->abrir();
    }
}

void TfrmListaVenda::BtnMenuClick()
{
    AnimaBotoes();
}

void TfrmListaVenda::BtnInvisivel()
{
    m_menu->setVisivel(false);
    auxBotao = 1;
}

void TfrmListaVenda::BtnVisivel()
{
    m_menu->setVisivel(true);
    auxBotao = 0;
}

void TfrmListaVenda::recusa(const QString &texto)
{
    dialog()->Show(TIconDialog::Error, QStringLiteral("Ops"), texto, QStringLiteral("OK"));
}

void TfrmListaVenda::atualizarMenu()
{
    // Called by name through Qt's meta-object system, so this screen needs no declaration of the
    // menu's type. If nothing is registered as "frmMenu", no call is made.
    if (QObject *menu = Registry::get(QStringLiteral("frmMenu")))
        QMetaObject::invokeMethod(menu, "atualizaCards");
}

void TfrmListaVenda::img_fecharClick()
{
    close();
    atualizarMenu();
}

void TfrmListaVenda::img_add_clienteClick()
{
    if (!permite(QStringLiteral("VENDAS_ADICIONAR"))) {
        recusa(QStringLiteral("Você não tem acesso à adicionar vendas"));
        return;
    }
    // The new order screen is opened before this list closes.
    TfrmVenda::abrirNova();
    close();
}

void TfrmListaVenda::BtnEditaVendaClick()
{
    if (!permite(QStringLiteral("VENDAS_EDITAR"))) {
        recusa(QStringLiteral("Você não tem acesso à edição de vendas"));
        return;
    }
    BtnInvisivel();
    // The header fields are kept on this list and are also handed to the new order screen, which
    // shows them in its FormShow while editaVenda is set.
    const TdmVenda::DadosPedido d = dmVenda()->lerPedido(guidVendaAux);
    guidClienteAux = d.guidCliente;
    nomeClienteAux = d.nomeCliente;
    idTabelaAux = d.idTabela;
    nomeTabelaAux = d.nomeTabela;
    const QString guid = guidVendaAux;
    // The preparer captures the locals d and guid by reference, so it must be run before this
    // method returns.
    TfrmVenda::abrirNova([&](TfrmVenda *f) {
        f->editaVenda = true;
        f->guidVenda = guid;
        f->totalVendaCheck = d.total;
        f->adicionaisTextDB = d.adicionais;
        f->guidClienteAux = d.guidCliente;
        f->nomeClienteAux = d.nomeCliente;
        f->idTabelaAux = d.idTabela;
        f->nomeTabelaAux = d.nomeTabela;
    });
    close();
}

void TfrmListaVenda::BtnEditaItensVendaClick()
{
    if (!permite(QStringLiteral("VENDAS_ADICIONAR"))) {
        recusa(QStringLiteral("Você não tem acesso à edição de vendas"));
        return;
    }
    TfrmListaItensPedido::abrirNovo(guidVendaAux);
    close();
}

void TfrmListaVenda::BtnExcluirVendaClick()
{
    if (!permite(QStringLiteral("VENDAS_EXCLUIR"))) {
        recusa(QStringLiteral("Você não tem acesso à exclusão de vendas"));
        return;
    }
    // Only "Sim" deletes. "Não" runs an empty action.
    dialog()->Show(TIconDialog::Question, QStringLiteral("Pergunta"), QStringLiteral("Quer realmente excluir o registro dessa venda?"),
                   QStringLiteral("Sim"), [this] { clickExcluir(); }, QStringLiteral("Não"), [] {});
}

void TfrmListaVenda::clickExcluir()
{
    // The order and its items go together, or neither does.
    dmVenda()->excluirPedido(guidVendaAux);
    // hide and then Show re-run FormShow, so the deleted order's card disappears and the menu
    // returns to closed.
    hide();
    Show();
    atualizarMenu();
}

void TfrmListaVenda::BtnCompartilharVendaClick()
{
    // Nothing happens if no card has been tapped since this list was created.
    if (guidVendaAux.isEmpty())
        return;
    AnimaBotoes();   // the menu closes
    CompartilharPedido::executar(this, guidVendaAux);
}

void TfrmListaVenda::ZClick()
{
    SincronizacaoTela::executar(this, TdmSinc::Execucao::Vendas);
}

TfrmListaVenda *TfrmListaVenda::abrirNova()
{
    // A new list is created every time rather than reused. Registry::replace returns the object
    // registered before it, which is hidden and then deleted only once control returns to the
    // event loop.
    auto *tela = new TfrmListaVenda;
    QObject *antiga = Registry::replace(QStringLiteral("frmListaVenda"), tela);
    if (antiga && antiga != tela) {
        if (auto *w = qobject_cast<QWidget *>(antiga))
            w->hide();
        antiga->deleteLater();
    }
    // FormCreate runs before Show, so the screen is set up before its first FormShow reload.
    tela->FormCreate();
    tela->Show();
    return tela;
}

TfrmListaVenda *frmListaVenda()
{
    return Registry::get<TfrmListaVenda>(QStringLiteral("frmListaVenda"));
}
