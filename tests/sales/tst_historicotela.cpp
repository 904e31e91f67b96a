// The customer's past on the order screens, driven by taps offscreen: the
// last price beside each product of the product search, the history page
// opened from the customer row, and "Compartilhar pedido" from the order
// summary and from the order list's menu (the PDF lands in a temporary
// documents folder; the viewer is replaced by a recorder). Every test starts
// from a fresh copy of the prepared device database.

#include "Application.h"
#include "CompartilharPedido.h"
#include "Controls.h"
#include "DmPrincipal.h"
#include "DmVenda.h"
#include "FrameListaVendas.h"
#include "FrmListaVenda.h"
#include "FrmVenda.h"
#include "HistoricoCliente.h"
#include "LinhasVenda.h"
#include "MenuAcoes.h"
#include "Messages.h"
#include "PedidosTeste.h"
#include "Registry.h"
#include "TabControl.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using PedidosTeste::Item;

namespace {
// Drives a TfrmVenda shown at phone size by mouse clicks, plus a TfrmListaVenda opened on demand,
// and checks what the screens show of a customer's past. init writes permissions, configuration,
// three customers, three products and three orders, registers each module under the name the
// screens look up in Registry, and only then creates and shows the form. Helpers find controls by
// object name and abort the whole run when one is missing. Every click first activates the target
// window. Shared PDFs are read back with pdftotext, and the opener registered in init keeps every
// URL it receives in m_abertos.
const QString kPadaria = u"{AAAAAAAA-0000-0000-0000-000000000001}"_s;
const QString kMercado = u"{BBBBBBBB-0000-0000-0000-000000000002}"_s;
const QString kOficina = u"{CCCCCCCC-0000-0000-0000-000000000003}"_s;

// Registered as frmMenu in init. Its atualizaCards slot does nothing, so any call to it has no
// effect in these tests.
class MenuFalso : public QObject {
    Q_OBJECT
public slots:
    void atualizaCards() {}
};

// Returns the PDF's text as pdftotext prints it to standard output ("-"), in UTF-8 so accented
// words match the QString literals. A missing tool, a run longer than 60 seconds or a nonzero exit
// aborts the whole process with qFatal.
QString textoPdf(const QString &caminho)
{
    const QString programa = QStandardPaths::findExecutable(u"pdftotext"_s);
    if (programa.isEmpty())
        qFatal("pdftotext not found: install poppler-utils (scripts/instalar-dependencias.sh)");
    QProcess p;
    p.start(programa, {u"-enc"_s, u"UTF-8"_s, caminho, u"-"_s});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qFatal("pdftotext failed on %s", qPrintable(caminho));
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

class TstHistoricoTela : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ultimoPrecoNaPesquisa_data();
    void ultimoPrecoNaPesquisa();
    void pedidoEmAndamentoNaoViraUltimoPreco();
    void historicoDoCliente();
    void compartilharDoResumo();
    void compartilharDaLista();
    void compartilharSemPasta();
    void capturasDeTela();

private:
    // Returns whether w's window became active within QTest's wait.
    bool ativar(QWidget *w);
    void clicar(QWidget *w);
    void clicar(const QString &nome) { clicar(achar<QWidget>(nome)); }
    // Aborts with qFatal instead of returning null, so callers dereference the result without
    // checking.
    template <typename T> T *achar(const QString &nome)
    {
        T *w = m_form->findChild<T *>(nome);
        if (!w)
            qFatal("control %s not found", qPrintable(nome));
        return w;
    }
    // The active tab. Tests compare it by pointer with pagina(nome) to know which page a tap led
    // to.
    QWidget *pagina() const { return m_form->tabControl()->activeTab(); }
    QWidget *pagina(const QString &nome) const { return m_form->pagina(nome); }
    void clicarLinha(const QString &lista, int linha);
    void escolherCliente(const QString &pesquisa);
    void pesquisarProdutos();
    QString textoProduto(const QString &codigo, const QString &objeto);
    TfrmListaVenda *abrirLista();
    // Cards sorted top to bottom as they appear on screen.
    QList<TframeListaVendas *> cartoes(TfrmListaVenda *l);

    std::unique_ptr<LocalDbFixture> m_db;
    // Holds the folder that MIRTO_DOCUMENTOS points into; the Documentos subfolder itself is not
    // created by init.
    std::unique_ptr<QTemporaryDir> m_documentos;
    TdmPrincipal *m_dm = nullptr;
    TdmVenda *m_venda = nullptr;
    MenuFalso *m_menu = nullptr;
    TfrmVenda *m_form = nullptr;
    // URLs handed to the opener, in call order.
    QList<QUrl> m_abertos;
};

void TstHistoricoTela::init()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    m_db = std::make_unique<LocalDbFixture>();
    QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
    m_documentos = std::make_unique<QTemporaryDir>();
    QVERIFY(m_documentos->isValid());
    // Points at a Documentos subfolder that does not exist yet, so sharing must create it;
    // compartilharSemPasta blocks this by putting a file there.
    qputenv("MIRTO_DOCUMENTOS", m_documentos->filePath(u"Documentos"_s).toUtf8());
    m_abertos.clear();
    // Returning true reports the open as successful without launching anything. The lambda
    // captures this, so cleanup clears it before the test object's state goes away.
    CompartilharPedido::definirAbridor([this](const QUrl &u) {
        m_abertos << u;
        return true;
    });

    m_dm = new TdmPrincipal;
    Registry::add(u"dmPrincipal"_s, m_dm);
    m_dm->DataModuleCreate();
    m_menu = new MenuFalso;
    Registry::add(u"frmMenu"_s, m_menu);
    m_venda = new TdmVenda(m_dm);
    Registry::add(u"dmVenda"_s, m_venda);
    using PedidosTeste::exec;
    exec(m_dm, u"INSERT INTO USUARIOS_MODULOS (VENDAS, VENDAS_ADICIONAR, VENDAS_EDITAR, VENDAS_EXCLUIR, PESSOAS, "
               "PESSOAS_ADICIONAR, PESSOAS_EDITAR, ESTOQUE, ESTOQUE_ADICIONAR, TABELA_PRECO, CONTAS, CONTAS_EDITAR) "
               "VALUES ('S','S','S','S','S','S','S','S','S','S','S','S')"_s);
    exec(m_dm, u"INSERT INTO CONFIGURACAO (EMAIL, COD_VENDEDOR, NOME_VENDEDOR, EMITENTE_CNPJ, CREDENCIADO) "
               "VALUES ('v@x.com', 42, 'Vera Vendedora', '99.888.777/0001-66', 'Sim')"_s);
    // Reloads permissions after the USUARIOS_MODULOS row is in, so the screens see every module
    // allowed.
    m_dm->permissoes.reabrir();
    // FANTASIA is the razão minus its last five characters, so a razão ending in " Ltda" loses
    // that suffix.
    for (const auto &[guid, razao] : {std::pair{kPadaria, u"Padaria Pão Quente Ltda"_s},
                                      std::pair{kMercado, u"Mercado Boa Vista Ltda"_s},
                                      std::pair{kOficina, u"Oficina Nova Ltda"_s}})
        exec(m_dm, u"INSERT INTO PESSOAS (ID, GUID, SINCRONIZAR_REGISTRO, TIPO, RAZAO, FANTASIA, CNPJ, ATIVO) "
                   "VALUES (7, ?, 2, 'J', ?, ?, '11.222.333/0001-81', 'S')"_s,
             {guid, razao, razao.chopped(5)});
    // The loop gives ids 10–12, codes P10–P12, prices 10, 11 and 12, and GUIDs GP-10 to GP-12, in
    // the order arroz, feijão, café.
    int id = 10;
    for (const QString &d : {u"Arroz 5 kg"_s, u"Feijão 1 kg"_s, u"Café 500 g"_s}) {
        exec(m_dm, u"INSERT INTO PRODUTOS (ID, CODIGO, REFERENCIA, DESCRICAO, PRECO_VENDA, ESTOQUE, ATIVO, GUID, "
                   "SINCRONIZAR_REGISTRO) VALUES (?, ?, 'R', ?, ?, 50, 'S', ?, 2)"_s,
             {id, u"P%1"_s.arg(id), d, 10.0 + (id - 10), u"GP-%1"_s.arg(id)});
        ++id;
    }
    // Padaria: arroz at 10,00 (sent, November), then at 9,90 (pending,
    // December); Mercado: arroz at 7,00. Nobody bought feijão.
    PedidosTeste::pedido(m_dm, u"V-PAD-1"_s, kPadaria, u"Padaria Pão Quente Ltda"_s, u"2026-11-20 09:00:00"_s, 2,
                         {{u"GP-10"_s, u"Arroz 5 kg"_s, 2, 10.0}, {u"GP-12"_s, u"Café 500 g"_s, 1, 12.0}});
    PedidosTeste::pedido(m_dm, u"V-PAD-2"_s, kPadaria, u"Padaria Pão Quente Ltda"_s, u"2026-12-03 15:30:00"_s, -2,
                         {{u"GP-10"_s, u"Arroz 5 kg"_s, 1, 9.9}}, u"Entregar cedo"_s);
    // 3 × 7,00 = 21,00, the total compartilharDaLista looks for in the Mercado PDF.
    PedidosTeste::pedido(m_dm, u"V-MER-1"_s, kMercado, u"Mercado Boa Vista Ltda"_s, u"2026-12-10 10:00:00"_s, -2,
                         {{u"GP-10"_s, u"Arroz 5 kg"_s, 3, 7.0}});

    MessageLog::clear();
    m_form = new TfrmVenda;
    Registry::add(u"frmVenda"_s, m_form);
    // FormCreate runs only after dmPrincipal, frmMenu and dmVenda are registered and the data is
    // written.
    m_form->FormCreate();
    // Row heights checked in ultimoPrecoNaPesquisa are measured at this size.
    m_form->resize(360, 640);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void TstHistoricoTela::cleanup()
{
    // Dialogs are closed before the forms that own them are deleted.
    MessageLog::closeAll();
    // Forms are looked up by name so that a list a test opened through abrirLista is also deleted.
    for (const QString &nome : {u"frmVenda"_s, u"frmListaVenda"_s, u"frmListaItensPedido"_s})
        delete Registry::get(nome);
    m_form = nullptr;
    Registry::clear();
    delete m_venda;
    delete m_menu;
    delete m_dm;
    m_venda = nullptr;
    m_menu = nullptr;
    m_dm = nullptr;
    // Runs pending events before the opener, which captures this, is cleared.
    QCoreApplication::processEvents();
    CompartilharPedido::definirAbridor({});
    qunsetenv("MIRTO_DOCUMENTOS");
    m_documentos.reset();
    m_db.reset();
}

bool TstHistoricoTela::ativar(QWidget *w)
{
    // Closes any open message dialog first so the target window can take activation and the click
    // lands on it.
    MessageLog::closeAll();
    QCoreApplication::processEvents();
    w->window()->activateWindow();
    return QTest::qWaitForWindowActive(w->window());
}

void TstHistoricoTela::clicar(QWidget *w)
{
    QVERIFY(ativar(w));
    QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    QCoreApplication::processEvents();
}

void TstHistoricoTela::clicarLinha(const QString &lista, int linha)
{
    auto *lv = achar<QListView>(lista);
    const QModelIndex idx = lv->model()->index(linha, 0);
    QVERIFY(idx.isValid());
    // Scrolling first puts the row's visualRect inside the viewport. That rectangle is in viewport
    // coordinates, so the click goes to the viewport, not the list.
    lv->scrollTo(idx);
    QVERIFY(ativar(lv));
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualRect(idx).center());
    QCoreApplication::processEvents();
}

void TstHistoricoTela::escolherCliente(const QString &pesquisa)
{
    // recCliente opens tbClientes; the first row of the search result is picked, which returns to
    // tbPrincipal.
    clicar(u"recCliente"_s);
    QCOMPARE(pagina(), pagina(u"tbClientes"_s));
    auto *edt = achar<QLineEdit>(u"edtPesquisa"_s);
    edt->setText(pesquisa);
    clicar(u"btnPesquisar"_s);
    clicarLinha(u"lvClientes"_s, 0);
    QCOMPARE(pagina(), pagina(u"tbPrincipal"_s));
}

void TstHistoricoTela::pesquisarProdutos()
{
    QCOMPARE(pagina(), pagina(u"tbPesquisaItem"_s));
    // An empty search lists all three products, as the row count of 3 in ultimoPrecoNaPesquisa
    // confirms. Rectangle11 runs the search.
    achar<QLineEdit>(u"edtPesquisaProduto"_s)->clear();
    clicar(u"Rectangle11"_s);
}

QString TstHistoricoTela::textoProduto(const QString &codigo, const QString &objeto)
{
    const auto *m = m_form->modeloProdutos();
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->linha(i).tag == codigo)
            return m->texto(i, objeto);
    // Differs from an empty string, so a missing row fails a comparison with QString().
    return u"<ausente>"_s;
}

TfrmListaVenda *TstHistoricoTela::abrirLista()
{
    TfrmListaVenda *l = TfrmListaVenda::abrirNova();
    l->showNormal();
    l->resize(360, 640);
    if (!QTest::qWaitForWindowActive(l))
        qFatal("list not shown");
    return l;
}

QList<TframeListaVendas *> TstHistoricoTela::cartoes(TfrmListaVenda *l)
{
    // findChildren does not return cards in screen order, so they are sorted by their y position
    // within the window.
    auto lista = l->findChildren<TframeListaVendas *>();
    std::sort(lista.begin(), lista.end(), [](auto *a, auto *b) {
        return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
    });
    return lista;
}

// ---------------------------------------------------------------- last price

void TstHistoricoTela::ultimoPrecoNaPesquisa_data()
{
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("arroz");
    QTest::addColumn<QString>("cafe");
    // For the Padaria customer, arroz shows 9,90 from the newer V-PAD-2 even though that order is
    // pending. Café shows 12,00 from V-PAD-1.
    QTest::newRow("o mais novo da Padaria") << u"Padaria"_s << u"Último: R$ 9,90 em 03/12/2026"_s
                                            << u"Último: R$ 12,00 em 20/11/2026"_s;
    // Mercado bought only arroz, so café must show nothing, and its price never shows Padaria's.
    QTest::newRow("o do Mercado, nunca o da Padaria") << u"Mercado"_s << u"Último: R$ 7,00 em 10/12/2026"_s << QString();
    QTest::newRow("cliente sem pedidos: nada") << u"Oficina"_s << QString() << QString();
}

void TstHistoricoTela::ultimoPrecoNaPesquisa()
{
    QFETCH(QString, cliente);
    QFETCH(QString, arroz);
    QFETCH(QString, cafe);
    escolherCliente(cliente);
    clicar(u"recAddItens"_s);
    pesquisarProdutos();
    QCOMPARE(m_form->modeloProdutos()->rowCount(), 3);
    QCOMPARE(textoProduto(u"P10"_s, u"txtUltimoPreco"_s), arroz);
    QCOMPARE(textoProduto(u"P12"_s, u"txtUltimoPreco"_s), cafe);
    // P11, feijão, was never sold, so its text is empty in every row.
    QCOMPARE(textoProduto(u"P11"_s, u"txtUltimoPreco"_s), QString());
    // Rows grow by one line only when some product shows a last price.
    auto *lv = achar<QListView>(u"lvProdutos"_s);
    const int altura = lv->visualRect(lv->model()->index(0, 0)).height();
    // Row 0 is measured whatever product it holds: 90 px when no row shows a last price, and 112
    // px when any does.
    QCOMPARE(altura, arroz.isEmpty() && cafe.isEmpty() ? 90 : 112);
}

void TstHistoricoTela::pedidoEmAndamentoNaoViraUltimoPreco()
{
    // Arroz added to the new order at its sale price (10,00): the search
    // still shows what the customer paid before, 9,90.
    escolherCliente(u"Padaria"_s);
    // Tapping P10 opens tbAddItem, and recAdditem puts arroz into the new order at its sale price.
    // Rectangle12 leads back to the search page that pesquisarProdutos requires.
    clicar(u"recAddItens"_s);
    pesquisarProdutos();
    for (int i = 0; i < m_form->modeloProdutos()->rowCount(); ++i)
        if (m_form->modeloProdutos()->linha(i).tag == u"P10"_s)
            clicarLinha(u"lvProdutos"_s, i);
    QCOMPARE(pagina(), pagina(u"tbAddItem"_s));
    clicar(u"recAdditem"_s);
    clicar(u"Rectangle12"_s);
    pesquisarProdutos();
    QCOMPARE(textoProduto(u"P10"_s, u"txtUltimoPreco"_s), u"Último: R$ 9,90 em 03/12/2026"_s);
}

// ---------------------------------------------------------------- history

void TstHistoricoTela::historicoDoCliente()
{
    auto *botao = achar<QWidget>(u"imgHistorico"_s);
    // The button stays hidden until a customer is chosen.
    QVERIFY(!botao->isVisible());   // no customer yet
    escolherCliente(u"Padaria"_s);
    QVERIFY(botao->isVisible());
    clicar(botao);
    // The button takes the tap: the customer search does not open.
    QCOMPARE(pagina(), pagina(u"tbHistorico"_s));
    auto *h = m_form->historicoCliente();
    QCOMPARE(h->findChild<QLabel *>(u"lblClienteHistorico"_s)->text(), u"Padaria Pão Quente Ltda"_s);
    // Only Padaria's two orders, V-PAD-1 and V-PAD-2.
    QCOMPARE(h->quantidadeCartoes(), 2);
    QVERIFY(!h->findChild<QLabel *>(u"img_sem_historico"_s)->isVisible());

    auto cartoesHist = h->findChildren<QWidget *>(u"cartaoHistorico"_s);
    // Sorted by the posicao property, since child order need not match card order.
    std::sort(cartoesHist.begin(), cartoesHist.end(),
              [](QWidget *a, QWidget *b) { return a->property("posicao").toInt() < b->property("posicao").toInt(); });
    auto texto = [](QWidget *c, const char *nome) { return c->findChild<QLabel *>(QString::fromLatin1(nome))->text(); };
    QCOMPARE(cartoesHist[0]->property("guid").toString(), u"V-PAD-2"_s);
    // History shows date and time, while the last-price text shows the date only.
    QCOMPARE(texto(cartoesHist[0], "lblDataPedido"), u"03/12/2026 15:30"_s);
    QCOMPARE(texto(cartoesHist[0], "lblTotalPedido"), u"R$ 9,90"_s);
    QCOMPARE(texto(cartoesHist[0], "lblSituacao"), u"Pendente"_s);
    QCOMPARE(texto(cartoesHist[0], "lblObsPedido"), u"Obs.: Entregar cedo"_s);
    QCOMPARE(cartoesHist[1]->property("guid").toString(), u"V-PAD-1"_s);
    QCOMPARE(texto(cartoesHist[1], "lblSituacao"), u"Enviado"_s);
    // 2 × 10,00 + 1 × 12,00 = 32,00.
    QCOMPARE(texto(cartoesHist[1], "lblTotalPedido"), u"R$ 32,00"_s);
    QStringList itens;
    for (QLabel *l : cartoesHist[1]->findChildren<QLabel *>(u"lblItemPedido"_s))
        itens << l->text();
    // Each item line is quantity × description, two spaces, then "a" and the unit price, in the
    // order's item order.
    QCOMPARE(itens, (QStringList{u"2 × Arroz 5 kg  a R$ 10,00"_s, u"1 × Café 500 g  a R$ 12,00"_s}));

    clicar(u"imgVoltarHistorico"_s);
    QCOMPARE(pagina(), pagina(u"tbPrincipal"_s));

    // Another customer: only its own orders; none: the empty page.
    escolherCliente(u"Oficina"_s);
    clicar(u"imgHistorico"_s);
    // The same HistoricoCliente widget is refilled for the new customer, so h is still valid.
    QCOMPARE(h->quantidadeCartoes(), 0);
    QVERIFY(h->findChild<QLabel *>(u"img_sem_historico"_s)->isVisible());
    QVERIFY(h->findChild<QLabel *>(u"lblSemHistorico"_s)->isVisible());
}

// ---------------------------------------------------------------- sharing

void TstHistoricoTela::compartilharDoResumo()
{
    escolherCliente(u"Padaria"_s);
    clicar(u"recAddItens"_s);
    pesquisarProdutos();
    for (int i = 0; i < m_form->modeloProdutos()->rowCount(); ++i)
        if (m_form->modeloProdutos()->linha(i).tag == u"P11"_s)
            clicarLinha(u"lvProdutos"_s, i);
    clicar(u"Rectangle7"_s);   // 2 units
    clicar(u"recAdditem"_s);
    clicar(u"Rectangle6"_s);
    // Rectangle6 moves from the item page to the summary page, tabalteraobs.
    QCOMPARE(pagina(), pagina(u"tabalteraobs"_s));
    // Remarks typed on the summary go into the PDF even before they are stored.
    achar<QPlainTextEdit>(u"memoEditaObs"_s)->setPlainText(u"Entregar à tarde, portão azul"_s);
    clicar(u"recCompartilhar"_s);

    QVERIFY(m_form->dialog()->isShowing());
    QCOMPARE(m_form->dialog()->title(), u"Pedido salvo"_s);
    const QDir pasta(m_documentos->filePath(u"Documentos"_s));
    const QStringList arquivos = pasta.entryList({u"*.pdf"_s}, QDir::Files);
    // Exactly one PDF must land in the folder that sharing created.
    QCOMPARE(arquivos.size(), 1);
    const QString caminho = pasta.filePath(arquivos.first());
    // The name comes from the customer's razão with the accent dropped and spaces turned into
    // hyphens, followed by a date.
    QVERIFY2(arquivos.first().startsWith(u"Pedido-Padaria-Pao-Quente-Ltda-"_s), qPrintable(arquivos.first()));
    QVERIFY(m_form->dialog()->message().contains(QDir::toNativeSeparators(caminho)));
    // The opener was called once, with the file's local URL.
    QCOMPARE(m_abertos, QList<QUrl>{QUrl::fromLocalFile(caminho)});
    const QString texto = textoPdf(caminho);
    // The new order is dated today, so today's date must be printed in the PDF.
    for (const QString &esperado : {u"Padaria Pão Quente Ltda"_s, u"Feijão 1 kg"_s, u"R$ 11,00"_s, u"R$ 22,00"_s,
                                    u"Entregar à tarde, portão azul"_s, QDate::currentDate().toString(u"dd/MM/yyyy"_s)})
        QVERIFY2(texto.contains(esperado), qPrintable(u"ausente: "_s + esperado));
    // press(0) closes the dialog, and the summary stays open.
    m_form->dialog()->press(0);
    QCOMPARE(pagina(), pagina(u"tabalteraobs"_s));   // still on the summary, nothing finished
}

void TstHistoricoTela::compartilharDaLista()
{
    TfrmListaVenda *l = abrirLista();
    const auto c = cartoes(l);
    QCOMPARE(c.size(), 2);   // the pending ones: V-PAD-2 and V-MER-1
    auto *botao = l->findChild<QWidget *>(u"BtnCompartilharVenda"_s);
    QVERIFY(botao);
    QCOMPARE(l->findChild<QLabel *>(u"edtCompartilhar"_s)->text(), u"Compartilhar pedido"_s);

    QStringList nomes;
    for (TframeListaVendas *cartao : c) {
        clicar(cartao);
        // Waits out the menu's DuracaoMs animation plus a 100 ms margin before checking that the
        // menu is open.
        QTest::qWait(TMenuAcoes::DuracaoMs + 100);
        QVERIFY(l->menu()->aberto());
        clicar(botao);
        QVERIFY(l->dialog()->isShowing());
        QCOMPARE(l->dialog()->title(), u"Pedido salvo"_s);
        // Sharing closes the action menu before the dialog shows.
        QVERIFY(!l->menu()->aberto());
        nomes << QFileInfo(m_abertos.last().toLocalFile()).fileName();
        l->dialog()->press(0);
    }
    // The date in each name is the order's emission date as dd-MM-yyyy. The names follow the cards
    // from top to bottom.
    QCOMPARE(nomes, (QStringList{u"Pedido-Padaria-Pao-Quente-Ltda-03-12-2026.pdf"_s,
                                 u"Pedido-Mercado-Boa-Vista-Ltda-10-12-2026.pdf"_s}));
    // The first PDF is V-PAD-2's and carries its stored remark; the last is V-MER-1's, with 3 ×
    // 7,00 = 21,00.
    QVERIFY(textoPdf(m_abertos.first().toLocalFile()).contains(u"Entregar cedo"_s));
    QVERIFY(textoPdf(m_abertos.last().toLocalFile()).contains(u"R$ 21,00"_s));
}

void TstHistoricoTela::compartilharSemPasta()
{
    // The documents folder cannot be made (a file stands in its way): the
    // error is said, nothing is opened.
    QFile ocupado(m_documentos->filePath(u"Documentos"_s));
    // An empty regular file now occupies the Documentos path.
    QVERIFY(ocupado.open(QIODevice::WriteOnly));
    ocupado.close();
    TfrmListaVenda *l = abrirLista();
    clicar(cartoes(l).first());
    QTest::qWait(TMenuAcoes::DuracaoMs + 100);
    clicar(l->findChild<QWidget *>(u"BtnCompartilharVenda"_s));
    QVERIFY(l->dialog()->isShowing());
    QCOMPARE(l->dialog()->title(), u"Erro"_s);
    QVERIFY2(l->dialog()->message().startsWith(u"Não foi possível gerar o PDF do pedido: "_s),
             qPrintable(l->dialog()->message()));
    // The opener was never called.
    QVERIFY(m_abertos.isEmpty());
}

void TstHistoricoTela::capturasDeTela()
{
    // MIRTO_ARTIFACTS must be set, and the test fails otherwise.
    const QString pasta = qEnvironmentVariable("MIRTO_ARTIFACTS");
    QVERIFY(!pasta.isEmpty());
    QVERIFY(QDir().mkpath(pasta));
    // Processes events first so pending repaints land before the grab.
    auto salvar = [&](QWidget *w, const QString &nome) {
        QCoreApplication::processEvents();
        QVERIFY(w->grab().save(pasta + u"/"_s + nome + u".png"_s));
    };
    escolherCliente(u"Padaria"_s);
    salvar(m_form, u"venda_principal_historico"_s);
    clicar(u"imgHistorico"_s);
    salvar(m_form, u"venda_historico"_s);
    clicar(u"imgVoltarHistorico"_s);
    clicar(u"recAddItens"_s);
    pesquisarProdutos();
    salvar(m_form, u"venda_produtos_ultimo_preco"_s);
    // Opens the second product row so the summary screen has an item to show.
    clicarLinha(u"lvProdutos"_s, 1);
    clicar(u"recAdditem"_s);
    clicar(u"Rectangle6"_s);
    salvar(m_form, u"venda_resumo_compartilhar"_s);

    TfrmListaVenda *l = abrirLista();
    // The first card is tapped and the screen is captured once the menu has finished opening.
    clicar(cartoes(l).first());
    QTest::qWait(TMenuAcoes::DuracaoMs + 100);
    salvar(l, u"pedidos_menu_compartilhar"_s);
}

int main(int argc, char **argv)
{
    // Constructed before TstHistoricoTela so the widgets the tests create have an application
    // object.
    TApplication app(argc, argv);
    TstHistoricoTela t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_historicotela.moc"
