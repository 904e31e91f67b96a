// The order list and the item editor driven by taps, offscreen: the cards
// of the pending orders, the action menu and its permission gates, editing
// and deleting an order, and the item editor's list, totals, edit panel,
// save, cancel and delete. Every test starts from a fresh copy of the
// prepared device database with a permission row allowing everything.

#include "Application.h"
#include "Controls.h"
#include "DmPrincipal.h"
#include "DmVenda.h"
#include "FrameListaVendas.h"
#include "FrmListaItensPedido.h"
#include "FrmListaVenda.h"
#include "FrmVenda.h"
#include "LinhasVenda.h"
#include "MenuAcoes.h"
#include "Messages.h"
#include "Registry.h"
#include "TabControl.h"
#include "TestSupport.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPainter>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
const QString kPendente = u"Pendente, aguardando faturamento"_s;

class MenuFalso : public QObject {
    Q_OBJECT
public:
    int chamadas = 0;
public slots:
    void atualizaCards() { ++chamadas; }
};
} // namespace

class TstListaPedidos : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cartoes();
    void nomeLongoReduzido();
    void menuInerteAntesDoToque();
    void permissoes_data();
    void permissoes();
    void editarPedidoComecaNoTotal();
    void excluirPedido();
    void excluirPedidoAtomico();

    void editorSemItens();
    void editorListaETotal();
    void painelSubtotal();
    void gravarRecusaSubtotalNegativo();
    void descontoVazioGravaZero();
    void excluirUnicoItem();
    void itemSemProdutoListado();
    void abertoDaTelaDeVenda();
    void capturasDeTela();

private:
    void exec(const QString &sql, const QVariantList &valores = {});
    QList<QVariantMap> linhas(const QString &sql, const QVariantList &valores = {});
    void pedido(const QString &guid, int sinc, double total, const QString &status = kPendente,
                const QString &cliente = u"Padaria Pão Quente"_s);
    void item(const QString &guid, const QString &guidVenda, const QString &guidProduto, double q, double v,
              const QVariant &d = {});
    void permissao(const QString &flag, const QString &valor);
    TfrmListaVenda *abrirLista();
    TfrmListaItensPedido *abrirEditor(const QString &guidVenda);
    QList<TframeListaVendas *> cartoesDe(TfrmListaVenda *l);
    bool ativar(QWidget *w);
    void clicar(QWidget *w);

    std::unique_ptr<LocalDbFixture> m_db;
    TdmPrincipal *m_dm = nullptr;
    TdmVenda *m_venda = nullptr;
    MenuFalso *m_menu = nullptr;
};

// Sets the pt-BR locale before anything is built, so the comma decimals and day-first dates these
// tests expect ("R$ 27,50", "05/03/2024") are the formats in use. The database fixture comes
// first, then dmPrincipal is registered before DataModuleCreate, and the fake menu and dmVenda are
// registered by name after it.
void TstListaPedidos::init()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    m_db = std::make_unique<LocalDbFixture>();
    QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
    m_dm = new TdmPrincipal;
    Registry::add(u"dmPrincipal"_s, m_dm);
    m_dm->DataModuleCreate();
    m_menu = new MenuFalso;
    Registry::add(u"frmMenu"_s, m_menu);
    m_venda = new TdmVenda(m_dm);
    Registry::add(u"dmVenda"_s, m_venda);
    // Inserts a single permission row with every flag set to 'S'. permissao() later changes one
    // column of it with an UPDATE that has no WHERE clause, which relies on there being exactly
    // this one row.
    exec(u"INSERT INTO USUARIOS_MODULOS (VENDAS, VENDAS_ADICIONAR, VENDAS_EDITAR, VENDAS_EXCLUIR, PESSOAS, "
         "PESSOAS_ADICIONAR, PESSOAS_EDITAR, ESTOQUE, ESTOQUE_ADICIONAR, TABELA_PRECO, CONTAS, CONTAS_EDITAR) "
         "VALUES ('S','S','S','S','S','S','S','S','S','S','S','S')"_s);
    // Reloads the permissions after the row is written. permissao() does the same after each
    // change.
    m_dm->permissoes.reabrir();
    // Adds two catalog products that items point to by GUID (GP-1, GP-2). itemSemProdutoListado
    // uses a GUID with no row here.
    exec(u"INSERT INTO PRODUTOS (ID, CODIGO, DESCRICAO, PRECO_VENDA, GUID) VALUES (1, 'P1', 'Arroz 5 kg', 10, 'GP-1'), "
         "(2, 'P2', 'Feijão 1 kg', 5.5, 'GP-2')"_s);
    // Empties the message log, so the error check in excluirPedidoAtomico sees only what the
    // current test produced.
    MessageLog::clear();
}

// Closes open dialogs first. It then deletes any screens registered under these names, clears the
// registry and deletes the data modules. Pending events run before the database fixture is
// released, which happens last.
void TstListaPedidos::cleanup()
{
    MessageLog::closeAll();
    for (const QString &nome : {u"frmVenda"_s, u"frmListaVenda"_s, u"frmListaItensPedido"_s})
        delete Registry::get(nome);
    Registry::clear();
    delete m_venda;
    delete m_menu;
    delete m_dm;
    m_venda = nullptr;
    m_menu = nullptr;
    m_dm = nullptr;
    QCoreApplication::processEvents();
    m_db.reset();
}

void TstListaPedidos::exec(const QString &sql, const QVariantList &valores)
{
    execBd(m_dm->connLocal.database(), sql, valores);
}

QList<QVariantMap> TstListaPedidos::linhas(const QString &sql, const QVariantList &valores)
{
    return linhasBd(m_dm->connLocal.database(), sql, valores);
}

// Every order gets ID -1, customer GUID C1, the same emission timestamp and the remark 'Entregar
// cedo'. Tests tell orders apart only by GUID. TOTAL_VENDA and TOTAL_PRODUTOS both take the given
// total, and sinc goes into SINCRONIZAR_REGISTRO.
void TstListaPedidos::pedido(const QString &guid, int sinc, double total, const QString &status, const QString &cliente)
{
    exec(u"INSERT INTO VENDAS (ID, GUID, GUID_CLIENTE, CLIENTE_NOME, STATUS, DATA_EMISSAO, ADICIONAIS, TOTAL_VENDA, "
         "TOTAL_PRODUTOS, ID_TABELA_PRECO, SINCRONIZAR_REGISTRO) VALUES (-1, ?, 'C1', ?, ?, '2024-03-05 14:30:00', "
         "'Entregar cedo', ?, ?, NULL, ?)"_s,
         {guid, cliente, status, total, total, sinc});
}

// Every item gets ID 1, its own description 'Descrição própria' and SINCRONIZAR_REGISTRO -2.
// DESCONTO_VALOR is NULL when d is omitted. VALOR_TOTAL is q*v without the discount, so the
// editor's totals show whether it recomputes them: 3 x 10 less 2.5 must read 27.5, not 30.
void TstListaPedidos::item(const QString &guid, const QString &guidVenda, const QString &guidProduto, double q, double v,
                           const QVariant &d)
{
    exec(u"INSERT INTO VENDAS_ITENS (ID, GUID, GUID_VENDA, GUID_PRODUTO, PRODUTO_DESCRICAO, QUANTIDADE, VALOR_UNITARIO, "
         "DESCONTO_VALOR, VALOR_TOTAL, SINCRONIZAR_REGISTRO) VALUES (1, ?, ?, ?, 'Descrição própria', ?, ?, ?, ?, -2)"_s,
         {guid, guidVenda, guidProduto, q, v, d, q * v});
}

// The column name is put into the SQL text with arg(), and the value is bound. Permissions are
// reloaded so the screens see the change.
void TstListaPedidos::permissao(const QString &flag, const QString &valor)
{
    exec(u"UPDATE USUARIOS_MODULOS SET %1 = ?"_s.arg(flag), {valor});
    m_dm->permissoes.reabrir();
}

// Closes any message box left open and activates the widget's top-level window. It returns whether
// that window really became active, which the offscreen tap needs.
bool TstListaPedidos::ativar(QWidget *w)
{
    MessageLog::closeAll();
    QCoreApplication::processEvents();
    w->window()->activateWindow();
    return QTest::qWaitForWindowActive(w->window());
}

// A failed QVERIFY here only returns from this helper: the failure is recorded, and the calling
// test keeps running until its next check. The tap lands at the widget's center.
void TstListaPedidos::clicar(QWidget *w)
{
    QVERIFY(ativar(w));
    QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    QCoreApplication::processEvents();
}

// Opens the list at a phone-like 360x640 size. The helper returns a pointer, so it cannot use
// QVERIFY, and qFatal stops the whole run if the window never becomes active.
TfrmListaVenda *TstListaPedidos::abrirLista()
{
    TfrmListaVenda *l = TfrmListaVenda::abrirNova();
    l->showNormal();
    l->resize(360, 640);
    if (!QTest::qWaitForWindowActive(l))
        qFatal("list not shown");
    return l;
}

// Same as abrirLista, but for the item editor of the order with the given GUID.
TfrmListaItensPedido *TstListaPedidos::abrirEditor(const QString &guidVenda)
{
    TfrmListaItensPedido *e = TfrmListaItensPedido::abrirNovo(guidVenda);
    e->showNormal();
    e->resize(360, 640);
    if (!QTest::qWaitForWindowActive(e))
        qFatal("editor not shown");
    return e;
}

// findChildren does not return cards in the order they appear on screen. Sorting by each card's y
// in window coordinates makes index 0 the top card: cards at y 80 and y 200 come back as [top,
// lower].
QList<TframeListaVendas *> TstListaPedidos::cartoesDe(TfrmListaVenda *l)
{
    auto lista = l->findChildren<TframeListaVendas *>();
    std::sort(lista.begin(), lista.end(), [](auto *a, auto *b) {
        return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
    });
    return lista;
}

// ---------------------------------------------------------------- order list

void TstListaPedidos::cartoes()
{
    // Three orders are inserted: a pending one, one marked with SINCRONIZAR_REGISTRO 2, and one
    // with status Faturado.
    pedido(u"A"_s, -2, 1234.5);
    pedido(u"ENVIADO"_s, 2, 10);
    pedido(u"B"_s, -2, 25.5, u"Faturado"_s, u"Mercado Boa Vista"_s);
    TfrmListaVenda *l = abrirLista();
    const auto c = cartoesDe(l);
    // Only two cards appear. The values checked below (1234,5 and 25,5) show that the order with
    // sync flag 2 is the one left out.
    QCOMPARE(c.size(), 2);
    QVERIFY(!l->findChild<QLabel *>(u"img_sem_pedido"_s)->isVisible());
    auto texto = [](QWidget *f, const char *nome) { return f->findChild<QLabel *>(QString::fromLatin1(nome))->text(); };
    // The card numbers count screen positions from 0, not order IDs.
    QCOMPARE(texto(c[0], "lblNumeroPedido"), u"Pedido #0"_s);
    QCOMPARE(texto(c[1], "lblNumeroPedido"), u"Pedido #1"_s);
    // The card value uses a decimal comma, with no thousands separator and no padding to two
    // decimals. Compare "R$ 27,50" in the editor header.
    QCOMPARE(texto(c[0], "lblValor"), u"R$ 1234,5"_s);
    QCOMPARE(texto(c[1], "lblValor"), u"R$ 25,5"_s);
    QCOMPARE(texto(c[0], "lblNomeCliente"), u"Padaria Pão Quente"_s);
    QCOMPARE(texto(c[0], "lblObs"), u"Entregar cedo"_s);
    QCOMPARE(texto(c[0], "lblDataEmissao"), u"05/03/2024"_s);
    auto figura = [](QWidget *f, const char *nome) {
        return f->findChild<QLabel *>(QString::fromLatin1(nome))->property("figura").toString();
    };
    // The pending order shows the open padlock and the pending-sync figure.
    QCOMPARE(figura(c[0], "img_bloqueio"), u"cadeadoAberto"_s);
    QCOMPARE(figura(c[0], "img_status_sinc"), u"pendente"_s);
    // The Faturado card shows the closed padlock and the "enviado" figure, even though its
    // SINCRONIZAR_REGISTRO is -2.
    QCOMPARE(figura(c[1], "img_bloqueio"), u"cadeadoFechado"_s);
    QCOMPARE(figura(c[1], "img_status_sinc"), u"enviado"_s);
    QCOMPARE(c[0]->TVenda().guid, u"A"_s);
}

// A customer name wider than the card ends in "…" inside the card's middle
// column instead of running under the detail strip; the whole name stays.
void TstListaPedidos::nomeLongoReduzido()
{
    const QString nome = u"Distribuidora de Alimentos e Bebidas Irmãos Oliveira Comércio Ltda"_s;
    pedido(u"A"_s, -2, 10, kPendente, nome);
    TfrmListaVenda *l = abrirLista();
    const auto c = cartoesDe(l);
    QCOMPARE(c.size(), 1);
    auto *rotulo = c[0]->findChild<QLabel *>(u"lblNomeCliente"_s);
    auto *detalhe = c[0]->findChild<QWidget *>(u"imgDetalhe"_s);
    // The label keeps the full name as its text. Only the drawing is shortened.
    QCOMPARE(rotulo->text(), nome);
    QVERIFY(c[0]->width() <= l->width());
    const QRect r(rotulo->mapTo(c[0], QPoint()), rotulo->size());
    // Compares the label's right edge with the detail icon's left edge, both in card coordinates.
    QVERIFY2(r.right() < detalhe->mapTo(c[0], QPoint()).x(), qPrintable(u"%1 %2"_s.arg(r.right()).arg(detalhe->x())));
    // The full name is wider than the label's contents rect, so eliding must happen.
    QVERIFY(rotulo->fontMetrics().horizontalAdvance(nome) > rotulo->contentsRect().width());
    // What shows is the name shortened to the label's width.
    QImage visto(rotulo->size(), QImage::Format_ARGB32_Premultiplied);
    visto.fill(Qt::transparent);
    rotulo->render(&visto, QPoint(), QRegion(), QWidget::DrawChildren);
    QImage esperado(visto.size(), visto.format());
    esperado.fill(Qt::transparent);
    {
        QPainter p(&esperado);
        p.setFont(rotulo->font());
        p.setPen(rotulo->palette().color(rotulo->foregroundRole()));
        p.drawText(rotulo->contentsRect(), int(rotulo->alignment()),
                   rotulo->fontMetrics().elidedText(nome, Qt::ElideRight, rotulo->contentsRect().width()));
    }
    QVERIFY(rotulo->fontMetrics().elidedText(nome, Qt::ElideRight, rotulo->contentsRect().width()).endsWith(u'…'));
    QCOMPARE(visto, esperado);
    // The screenshot is saved only when MIRTO_ARTIFACTS is set. Without it this test still passes.
    const QString pasta = qEnvironmentVariable("MIRTO_ARTIFACTS");
    if (!pasta.isEmpty() && QDir().mkpath(pasta))
        l->grab().save(pasta + u"/pedidos_nome_longo.png"_s);
}

void TstListaPedidos::menuInerteAntesDoToque()
{
    pedido(u"A"_s, -2, 10);
    pedido(u"B"_s, -2, 20);
    TfrmListaVenda *l = abrirLista();
    auto *btnMenu = l->findChild<QWidget *>(u"btnMenu"_s);
    auto *editar = l->findChild<QWidget *>(u"BtnEditaVenda"_s);
    auto *rotulo = l->findChild<QLabel *>(u"edtVenda"_s);
    // When closed, the menu buttons sit 4 px below btnMenu's top, and the label has height 0.
    const int fechado = btnMenu->y() + 4;
    QCOMPARE(editar->y(), fechado);
    QCOMPARE(rotulo->height(), 0);
    // Tapping the menu button before any card is selected does nothing: permissaoBotao stays
    // false, auxBotao stays 0 and the buttons don't move.
    clicar(btnMenu);
    QVERIFY(!l->permissaoBotao);
    QCOMPARE(l->auxBotao, 0);
    QCOMPARE(editar->y(), fechado);

    // A tap on a card opens the menu; a second tap closes it.
    const auto c = cartoesDe(l);
    // Tapping the second card (order B) opens the menu for it.
    clicar(c[1]);
    QVERIFY(l->permissaoBotao);
    QCOMPARE(l->auxBotao, 1);
    QCOMPARE(l->guidVendaAux, u"B"_s);
    // QTRY is needed because the buttons slide into place. Their open positions are 180, 119 and
    // 60 px above btnMenu.
    QTRY_COMPARE(editar->y(), btnMenu->y() - 180);
    QCOMPARE(l->findChild<QWidget *>(u"BtnEditaItensVenda"_s)->y(), btnMenu->y() - 119);
    QCOMPARE(l->findChild<QWidget *>(u"BtnExcluirVenda"_s)->y(), btnMenu->y() - 60);
    QCOMPARE(rotulo->height(), 26);
    // A tap on another card's detail icon closes the menu but still selects that card's order (A).
    clicar(c[0]->findChild<QWidget *>(u"imgDetalhe"_s));
    QCOMPARE(l->auxBotao, 0);
    QCOMPARE(l->guidVendaAux, u"A"_s);
    QCOMPARE(rotulo->height(), 0);
    QTRY_COMPARE(editar->y(), fechado);
    // Once a card has been selected, btnMenu opens the menu.
    clicar(btnMenu);
    QCOMPARE(l->auxBotao, 1);
}

// One row for each mix of the add, edit and delete flags. The third row leaves edit off to show
// that the items button stays allowed.
void TstListaPedidos::permissoes_data()
{
    QTest::addColumn<QString>("adicionar");
    QTest::addColumn<QString>("editar");
    QTest::addColumn<QString>("excluir");
    QTest::newRow("tudo") << "S" << "S" << "S";
    QTest::newRow("sem adicionar") << "N" << "S" << "S";
    QTest::newRow("sem editar, itens ainda") << "S" << "N" << "S";
    QTest::newRow("sem excluir") << "S" << "S" << "N";
    QTest::newRow("nada") << "N" << "N" << "N";
}

void TstListaPedidos::permissoes()
{
    QFETCH(QString, adicionar);
    QFETCH(QString, editar);
    QFETCH(QString, excluir);
    permissao(u"VENDAS_ADICIONAR"_s, adicionar);
    permissao(u"VENDAS_EDITAR"_s, editar);
    permissao(u"VENDAS_EXCLUIR"_s, excluir);
    pedido(u"A"_s, -2, 10);

    // botao is the widget to tap and permitido the expected outcome. recusa is the expected
    // refusal text, and abre is the registry name of the screen a permitted tap must show (nullptr
    // for delete).
    struct Caso {
        const char *botao;
        bool permitido;
        QString recusa;
        const char *abre;
    };
    // The items button is gated by VENDAS_ADICIONAR, not VENDAS_EDITAR, yet it is refused with the
    // edit message. Delete has no text here; it is checked at the else branch below.
    const Caso casos[] = {
        {"img_add_cliente", adicionar == u"S"_s, u"Você não tem acesso à adicionar vendas"_s, "frmVenda"},
        {"BtnEditaVenda", editar == u"S"_s, u"Você não tem acesso à edição de vendas"_s, "frmVenda"},
        {"BtnEditaItensVenda", adicionar == u"S"_s, u"Você não tem acesso à edição de vendas"_s, "frmListaItensPedido"},
        {"BtnExcluirVenda", excluir == u"S"_s, QString(), nullptr},
    };
    for (const Caso &c : casos) {
        // Removes screens opened by the previous case and blanks their registry entries, so the
        // lookup below finds only a screen this tap opened.
        for (const QString &n : {u"frmVenda"_s, u"frmListaItensPedido"_s})
            delete Registry::get(n);
        Registry::replace(u"frmVenda"_s, nullptr);
        Registry::replace(u"frmListaItensPedido"_s, nullptr);
        TfrmListaVenda *l = abrirLista();
        // The add button is tapped directly. The menu buttons first need a selected card and must
        // finish sliding to their open offsets.
        if (QString::fromLatin1(c.botao) != u"img_add_cliente"_s) {
            clicar(cartoesDe(l).first());
            QTRY_COMPARE(l->findChild<QWidget *>(QString::fromLatin1(c.botao))->y(),
                         l->findChild<QWidget *>(u"btnMenu"_s)->y() - (QString::fromLatin1(c.botao) == u"BtnEditaVenda"_s ? 180
                                                                         : QString::fromLatin1(c.botao) == u"BtnEditaItensVenda"_s ? 119 : 60));
        }
        clicar(l->findChild<QWidget *>(QString::fromLatin1(c.botao)));
        // A refusal shows an "Ops" dialog while the list stays on screen, and press(0) dismisses
        // it.
        if (!c.permitido) {
            QVERIFY(l->dialog()->isShowing());
            QCOMPARE(l->dialog()->title(), u"Ops"_s);
            if (!c.recusa.isEmpty())
                QCOMPARE(l->dialog()->message(), c.recusa);
            else
                QCOMPARE(l->dialog()->message(), u"Você não tem acesso à exclusão de vendas"_s);
            QVERIFY(l->isVisible());
            l->dialog()->press(0);
        } else if (c.abre) {
            QObject *tela = Registry::get(QString::fromLatin1(c.abre));
            QVERIFY2(tela && static_cast<QWidget *>(tela)->isVisible(), c.botao);
            QVERIFY(!l->isVisible());
        } else {
            QCOMPARE(l->dialog()->message(), u"Quer realmente excluir o registro dessa venda?"_s);
            l->dialog()->press(1);   // "Não"
            QCOMPARE(linhas(u"select * from VENDAS"_s).size(), 1);
        }
        QCoreApplication::processEvents();
    }
}

void TstListaPedidos::editarPedidoComecaNoTotal()
{
    // A price table with ID 3 is linked to the order below. The list looks up its description when
    // the order is opened for editing.
    exec(u"INSERT INTO PRODUTOS_TABELA_PRECO (ID, DESCRICAO, TIPO, PERCENTUAL, GUID) VALUES (3, 'Atacado', 'x', 0, 'T3')"_s);
    pedido(u"A"_s, -2, 99.99);
    exec(u"UPDATE VENDAS SET ID_TABELA_PRECO = 3"_s);
    TfrmListaVenda *l = abrirLista();
    clicar(cartoesDe(l).first());
    // Waits until the edit button has slid more than 100 px above btnMenu. Its open position is
    // 180 px above.
    QTRY_VERIFY(l->findChild<QWidget *>(u"BtnEditaVenda"_s)->y() < l->findChild<QWidget *>(u"btnMenu"_s)->y() - 100);
    clicar(l->findChild<QWidget *>(u"BtnEditaVenda"_s));
    TfrmVenda *v = frmVenda();
    QVERIFY(v && v->isVisible());
    QVERIFY(!l->isVisible());
    // The sale screen receives the order's stored total and GUID. The price table name comes both
    // in the list's nomeTabelaAux and on the sale screen's label.
    QCOMPARE(v->totalVendaCheck, 99.99);
    QCOMPARE(v->guidVenda, u"A"_s);
    QCOMPARE(l->nomeTabelaAux, u"Atacado"_s);
    QCOMPARE(v->findChild<QLabel *>(u"lblNomeCliente"_s)->text(), u"Padaria Pão Quente"_s);
    QCOMPARE(v->findChild<QLabel *>(u"lblTabelaPreco"_s)->text(), u"Atacado"_s);
}

void TstListaPedidos::excluirPedido()
{
    pedido(u"A"_s, -2, 10);
    pedido(u"B"_s, -2, 20);
    // One item per order, so the check after deletion can show that only the deleted order's item
    // went away.
    item(u"I1"_s, u"A"_s, u"GP-1"_s, 1, 10);
    item(u"I2"_s, u"B"_s, u"GP-1"_s, 2, 10);
    TfrmListaVenda *l = abrirLista();
    clicar(cartoesDe(l).first());
    QTRY_VERIFY(l->findChild<QWidget *>(u"BtnExcluirVenda"_s)->y() < l->findChild<QWidget *>(u"btnMenu"_s)->y() - 40);
    clicar(l->findChild<QWidget *>(u"BtnExcluirVenda"_s));
    // The confirmation is titled "Pergunta", and press(0) confirms. In permissoes, press(1) is
    // "Não".
    QCOMPARE(l->dialog()->title(), u"Pergunta"_s);
    l->dialog()->press(0);
    QCoreApplication::processEvents();
    // Order A and its item I1 are gone, while B and I2 remain.
    QCOMPARE(linhas(u"select GUID from VENDAS"_s).size(), 1);
    QCOMPARE(linhas(u"select GUID from VENDAS_ITENS"_s).first().value(u"GUID"_s).toString(), u"I2"_s);
    // The cards are rebuilt after deletion, and the menu's atualizaCards slot is called at least
    // once.
    QCOMPARE(cartoesDe(l).size(), 1);
    QCOMPARE(cartoesDe(l).first()->TVenda().guid, u"B"_s);
    QVERIFY(m_menu->chamadas >= 1);
}

void TstListaPedidos::excluirPedidoAtomico()
{
    pedido(u"A"_s, -2, 10);
    item(u"I1"_s, u"A"_s, u"GP-1"_s, 1, 10);
    // The trigger makes every delete on VENDAS fail.
    exec(u"CREATE TRIGGER falha BEFORE DELETE ON VENDAS BEGIN SELECT RAISE(ABORT, 'falha simulada'); END"_s);
    TfrmListaVenda *l = abrirLista();
    clicar(cartoesDe(l).first());
    QTRY_VERIFY(l->findChild<QWidget *>(u"BtnExcluirVenda"_s)->y() < l->findChild<QWidget *>(u"btnMenu"_s)->y() - 40);
    clicar(l->findChild<QWidget *>(u"BtnExcluirVenda"_s));
    // The confirmation runs inside runGuarded. The failure is expected to land in MessageLog, as
    // the next check shows.
    TApplication::runGuarded([&] { l->dialog()->press(0); });
    QCoreApplication::processEvents();
    QVERIFY(!MessageLog::errors().isEmpty());
    // Both the order and its item are still present, so the item delete is not kept when the order
    // delete fails.
    QCOMPARE(linhas(u"select * from VENDAS"_s).size(), 1);
    QCOMPARE(linhas(u"select * from VENDAS_ITENS"_s).size(), 1);
}

// ---------------------------------------------------------------- item editor

void TstListaPedidos::editorSemItens()
{
    pedido(u"A"_s, -2, 55);
    TfrmListaItensPedido *e = abrirEditor(u"A"_s);
    // The edit panel starts hidden, and the menu button starts disabled.
    QVERIFY(!e->findChild<QWidget *>(u"rctFiltro"_s)->isVisible());
    QVERIFY(!e->findChild<QWidget *>(u"btnMenu"_s)->isEnabled());
    // Waits for Timer1 to stop before checking the loaded state. An order with no items still
    // leaves the menu and the edit button disabled.
    QTRY_VERIFY(!e->Timer1()->isActive());
    QCOMPARE(e->modelo()->rowCount(), 0);
    QVERIFY(!e->findChild<QWidget *>(u"btnMenu"_s)->isEnabled());
    QVERIFY(!e->findChild<QWidget *>(u"imgNovoPedido"_s)->isEnabled());
    // The header total uses two decimals even when it is zero.
    QCOMPARE(e->findChild<QLabel *>(u"lblTotal"_s)->text(), u"R$ 0,00"_s);
    // The order was inserted with total 55. Opening the editor rewrites TOTAL_VENDA from the
    // items, which here sum to 0.
    QCOMPARE(linhas(u"select TOTAL_VENDA from VENDAS"_s).first().value(u"TOTAL_VENDA"_s).toDouble(), 0.0);
}

void TstListaPedidos::editorListaETotal()
{
    pedido(u"A"_s, -2, 0);
    // Quantity 3 at 10 with a discount of 2.5.
    item(u"I1"_s, u"A"_s, u"GP-1"_s, 3, 10, 2.5);
    TfrmListaItensPedido *e = abrirEditor(u"A"_s);
    QTRY_COMPARE(e->modelo()->rowCount(), 1);
    // The row name comes from the product catalog ("Arroz 5 kg"), not from the item's own
    // description.
    QCOMPARE(e->modelo()->texto(0, u"txtNome"_s), u"Arroz 5 kg"_s);
    // The row total is 3 x 10 - 2.5 = 27.5, shown without padding. The header shows it as 27,50.
    QCOMPARE(e->modelo()->texto(0, u"txtSaldo"_s), u"Valor Total: R$ 27,5"_s);
    QCOMPARE(e->modelo()->texto(0, u"txtCodigo"_s), u"Valor Unitario: R$ 10"_s);
    QCOMPARE(e->modelo()->texto(0, u"txtReferencia"_s), u"Quantidade: 3"_s);
    QCOMPARE(e->findChild<QLabel *>(u"lblTotal"_s)->text(), u"R$ 27,50"_s);
    // The first row is selected without a tap, and that enables the menu.
    QCOMPARE(e->itemSelecionado(), u"I1"_s);
    QVERIFY(e->findChild<QWidget *>(u"btnMenu"_s)->isEnabled());
    // The order was inserted with total 0 and now holds 27.5.
    QCOMPARE(linhas(u"select TOTAL_VENDA from VENDAS"_s).first().value(u"TOTAL_VENDA"_s).toDouble(), 27.5);
}

void TstListaPedidos::painelSubtotal()
{
    pedido(u"A"_s, -2, 0);
    // Quantity 2 at 10 with a discount of 1.
    item(u"I1"_s, u"A"_s, u"GP-1"_s, 2, 10, 1);
    TfrmListaItensPedido *e = abrirEditor(u"A"_s);
    QTRY_COMPARE(e->modelo()->rowCount(), 1);
    clicar(e->findChild<QWidget *>(u"btnMenu"_s));
    // Waits for the edit button to slide open before tapping it.
    QTRY_VERIFY(e->findChild<QWidget *>(u"imgNovoPedido"_s)->y() < e->findChild<QWidget *>(u"btnMenu"_s)->y() - 100);
    clicar(e->findChild<QWidget *>(u"imgNovoPedido"_s));
    QVERIFY(e->findChild<QWidget *>(u"rctFiltro"_s)->isVisible());
    QCOMPARE(e->findChild<QLineEdit *>(u"edtQtd"_s)->text(), u"2"_s);
    QCOMPARE(e->findChild<QLineEdit *>(u"edtValor"_s)->text(), u"10"_s);
    QCOMPARE(e->findChild<QLineEdit *>(u"edtDesconto"_s)->text(), u"1"_s);
    // The panel title shows the item's own description, unlike the list row, which shows the
    // catalog name.
    QCOMPARE(e->findChild<QLabel *>(u"lblNomeProdutoTITULO"_s)->text(), u"Descrição própria"_s);
    auto *sub = e->findChild<QLabel *>(u"lblSub"_s);
    // 2 x 10 - 1 = 19,00.
    QCOMPARE(sub->text(), u"19,00"_s);
    // Circle2 adds one: 3 x 10 - 1 = 29,00.
    clicar(e->findChild<QWidget *>(u"Circle2"_s));
    QCOMPARE(e->findChild<QLineEdit *>(u"edtQtd"_s)->text(), u"3"_s);
    QCOMPARE(sub->text(), u"29,00"_s);
    // "-" stops at 0.
    e->findChild<QLineEdit *>(u"edtQtd"_s)->setText(u"1"_s);
    clicar(e->findChild<QWidget *>(u"Circle1"_s));
    QCOMPARE(e->findChild<QLineEdit *>(u"edtQtd"_s)->text(), u"0"_s);
    clicar(e->findChild<QWidget *>(u"Circle1"_s));
    QCOMPARE(e->findChild<QLineEdit *>(u"edtQtd"_s)->text(), u"0"_s);
    // Typing a value with a decimal comma updates the subtotal live.
    e->findChild<QLineEdit *>(u"edtQtd"_s)->setText(u"2"_s);
    e->findChild<QLineEdit *>(u"edtValor"_s)->setText(u"12,5"_s);
    // 2 x 12,5 - 1 = 24,00, which shows that the decimal comma is parsed.
    QCOMPARE(sub->text(), u"24,00"_s);
    clicar(e->findChild<QWidget *>(u"Rectangle11"_s));   // cancel: nothing written
    QVERIFY(!e->findChild<QWidget *>(u"rctFiltro"_s)->isVisible());
    // The stored unit price is still 10 after cancel.
    QCOMPARE(linhas(u"select VALOR_UNITARIO from VENDAS_ITENS"_s).first().value(u"VALOR_UNITARIO"_s).toDouble(), 10.0);
}

void TstListaPedidos::gravarRecusaSubtotalNegativo()
{
    pedido(u"A"_s, -2, 0);
    item(u"I1"_s, u"A"_s, u"GP-1"_s, 1, 10);
    TfrmListaItensPedido *e = abrirEditor(u"A"_s);
    QTRY_COMPARE(e->modelo()->rowCount(), 1);
    // Opens the edit panel by calling its slot directly, which skips the menu animation.
    e->imgNovoPedidoClick();
    // A discount of 12 on 1 x 10 would give a subtotal of -2.
    e->findChild<QLineEdit *>(u"edtDesconto"_s)->setText(u"12"_s);
    // Rectangle12 is the save button.
    clicar(e->findChild<QWidget *>(u"Rectangle12"_s));
    QVERIFY(e->dialog()->isShowing());
    QCOMPARE(e->dialog()->message(), u"O desconto não pode ser maior que o valor do item."_s);
    e->dialog()->press(0);
    // The panel stays open, and the stored discount is still NULL, so nothing was written.
    QVERIFY(e->findChild<QWidget *>(u"rctFiltro"_s)->isVisible());
    QVERIFY(linhas(u"select DESCONTO_VALOR from VENDAS_ITENS"_s).first().value(u"DESCONTO_VALOR"_s).isNull());
    // A valid discount saves, and the order total follows.
    e->findChild<QLineEdit *>(u"edtDesconto"_s)->setText(u"2,5"_s);
    e->findChild<QLineEdit *>(u"edtQtd"_s)->setText(u"3"_s);
    // Saves 3 x 10 - 2.5 = 27.5 as VALOR_TOTAL, and the header follows.
    clicar(e->findChild<QWidget *>(u"Rectangle12"_s));
    QVERIFY(!e->findChild<QWidget *>(u"rctFiltro"_s)->isVisible());
    const auto i = linhas(u"select * from VENDAS_ITENS"_s).first();
    QCOMPARE(i.value(u"VALOR_TOTAL"_s).toDouble(), 27.5);
    QCOMPARE(i.value(u"QUANTIDADE"_s).toDouble(), 3.0);
    QCOMPARE(e->findChild<QLabel *>(u"lblTotal"_s)->text(), u"R$ 27,50"_s);
}

void TstListaPedidos::descontoVazioGravaZero()
{
    pedido(u"A"_s, -2, 0);
    item(u"I1"_s, u"A"_s, u"GP-1"_s, 1, 10, 1);
    TfrmListaItensPedido *e = abrirEditor(u"A"_s);
    QTRY_COMPARE(e->modelo()->rowCount(), 1);
    e->imgNovoPedidoClick();
    // An empty discount field.
    e->findChild<QLineEdit *>(u"edtDesconto"_s)->clear();
    clicar(e->findChild<QWidget *>(u"Rectangle12"_s));
    // Saving writes 0 back into the field. The stored discount is 0, not NULL, and the total is 1
    // x 10 - 0 = 10.
    QCOMPARE(e->findChild<QLineEdit *>(u"edtDesconto"_s)->text(), u"0"_s);
    const auto i = linhas(u"select * from VENDAS_ITENS"_s).first();
    QCOMPARE(i.value(u"DESCONTO_VALOR"_s).toDouble(), 0.0);
    QVERIFY(!i.value(u"DESCONTO_VALOR"_s).isNull());
    QCOMPARE(i.value(u"VALOR_TOTAL"_s).toDouble(), 10.0);
}

void TstListaPedidos::excluirUnicoItem()
{
    pedido(u"A"_s, -2, 10);
    item(u"I1"_s, u"A"_s, u"GP-1"_s, 1, 10);
    TfrmListaItensPedido *e = abrirEditor(u"A"_s);
    QTRY_COMPARE(e->modelo()->rowCount(), 1);
    clicar(e->findChild<QWidget *>(u"btnMenu"_s));
    // imgCobrancas is this editor's delete-item button. It opens about 60 px above btnMenu.
    QTRY_VERIFY(e->findChild<QWidget *>(u"imgCobrancas"_s)->y() < e->findChild<QWidget *>(u"btnMenu"_s)->y() - 40);
    clicar(e->findChild<QWidget *>(u"imgCobrancas"_s));
    QCOMPARE(e->dialog()->message(), u"Confirma a exclusão do item?"_s);
    e->dialog()->press(0);
    // Deleting the only item empties the list and sets both totals to zero. It also disables the
    // menu again, as in editorSemItens.
    QCOMPARE(e->modelo()->rowCount(), 0);
    QCOMPARE(e->findChild<QLabel *>(u"lblTotal"_s)->text(), u"R$ 0,00"_s);
    QCOMPARE(linhas(u"select TOTAL_VENDA from VENDAS"_s).first().value(u"TOTAL_VENDA"_s).toDouble(), 0.0);
    QVERIFY(!e->findChild<QWidget *>(u"btnMenu"_s)->isEnabled());
}

void TstListaPedidos::itemSemProdutoListado()
{
    pedido(u"A"_s, -2, 0);
    item(u"I1"_s, u"A"_s, u"GP-1"_s, 1, 10);
    // This product GUID has no catalog row.
    item(u"I2"_s, u"A"_s, u"GP-FORA-DO-CATALOGO"_s, 2, 7.5);
    TfrmListaItensPedido *e = abrirEditor(u"A"_s);
    QTRY_COMPARE(e->modelo()->rowCount(), 2);
    // With no catalog product, the row falls back to the item's own description. It still counts
    // in the total: 1 x 10 + 2 x 7.5 = 25.
    QCOMPARE(e->modelo()->texto(1, u"txtNome"_s), u"Descrição própria"_s);
    QCOMPARE(e->findChild<QLabel *>(u"lblTotal"_s)->text(), u"R$ 25,00"_s);
    QCOMPARE(linhas(u"select TOTAL_VENDA from VENDAS"_s).first().value(u"TOTAL_VENDA"_s).toDouble(), 25.0);
}

void TstListaPedidos::abertoDaTelaDeVenda()
{
    pedido(u"A"_s, -2, 10);
    item(u"I1"_s, u"A"_s, u"GP-1"_s, 4, 10);
    // A sale screen is registered as frmVenda with order A in progress and a stale total of 10.
    auto *venda = new TfrmVenda;
    Registry::replace(u"frmVenda"_s, venda);
    venda->guidVenda = u"A"_s;
    venda->totalVendaCheck = 10;
    TfrmListaItensPedido *e = abrirEditor(u"A"_s);
    QTRY_COMPARE(e->modelo()->rowCount(), 1);
    // The editor pushes the items' total, 4 x 10 = 40, into the sale screen.
    QCOMPARE(venda->totalVendaCheck, 40.0);
    venda->Rectangle6Click();
    QCOMPARE(venda->findChild<QLabel *>(u"lblValorTotalVendaDinheiro"_s)->text(), u"TOTAL DA VENDA: R$ 40,00"_s);
    // Leaving goes back to the order screen, not to the list.
    clicar(e->findChild<QWidget *>(u"img_fechar"_s));
    QVERIFY(!e->isVisible());
    // No list screen is created when leaving toward the sale screen.
    QVERIFY(!frmListaVenda());
    // Opened from the list (no order in progress), leaving shows the list.
    venda->guidVenda.clear();
    e = abrirEditor(u"A"_s);
    clicar(e->findChild<QWidget *>(u"img_fechar"_s));
    QVERIFY(frmListaVenda() && frmListaVenda()->isVisible());
}

void TstListaPedidos::capturasDeTela()
{
    // Unlike nomeLongoReduzido, this test fails when MIRTO_ARTIFACTS is unset.
    const QString pasta = qEnvironmentVariable("MIRTO_ARTIFACTS");
    QVERIFY(!pasta.isEmpty());
    QVERIFY(QDir().mkpath(pasta));
    pedido(u"A"_s, -2, 1234.5);
    pedido(u"B"_s, -2, 25.5, u"Faturado"_s, u"Mercado Boa Vista"_s);
    pedido(u"C"_s, -2, 99.99, kPendente, u"Oficina do Zé"_s);
    item(u"I1"_s, u"A"_s, u"GP-1"_s, 3, 10, 2.5);
    item(u"I2"_s, u"A"_s, u"GP-2"_s, 2, 5.5);
    TfrmListaVenda *l = abrirLista();
    QCoreApplication::processEvents();
    QVERIFY(l->grab().save(pasta + u"/pedidos_lista.png"_s));
    clicar(cartoesDe(l).first());
    // Waits for the menu animation's full length plus a margin, because grab() captures whatever
    // frame is current.
    QTest::qWait(TMenuAcoes::DuracaoMs + 100);
    QVERIFY(l->grab().save(pasta + u"/pedidos_menu.png"_s));
    TfrmListaItensPedido *e = abrirEditor(u"A"_s);
    QTRY_COMPARE(e->modelo()->rowCount(), 2);
    QVERIFY(e->grab().save(pasta + u"/itens_lista.png"_s));
    // Drives the editor through its slots directly, with the same wait after each animation.
    e->btnMenuClick();
    QTest::qWait(TMenuAcoes::DuracaoMs + 100);
    e->imgNovoPedidoClick();
    QTest::qWait(TMenuAcoes::DuracaoMs + 100);
    QVERIFY(e->grab().save(pasta + u"/itens_edicao.png"_s));
}

int main(int argc, char **argv)
{
    // The application object is built before the tests, and qExec runs each slot between init and
    // cleanup.
    TApplication app(argc, argv);
    TstListaPedidos t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_listapedidos.moc"
