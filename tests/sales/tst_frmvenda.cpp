// The order-entry screen driven as a salesperson drives it, offscreen: the
// customer search, the price-table picker, the product search priced by the
// table, the quantity buttons, adding items, the summary and finishing; the
// refusals; an order reopened for editing; and registering a customer from
// the order screen. Every test starts from a fresh copy of the prepared
// device database with a permission row allowing everything.

#include "Application.h"
#include "Combobox.h"
#include "Controls.h"
#include "DmPrincipal.h"
#include "DmVenda.h"
#include "FrmListaVenda.h"
#include "FrmVenda.h"
#include "LinhasVenda.h"
#include "Messages.h"
#include "Registry.h"
#include "TabControl.h"
#include "TestSupport.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Exact TIPO texts stored in PRODUTOS_TABELA_PRECO. The tests expect a table of the first kind to
// lower the sale price by its percentage and one of the second kind to raise it; for example,
// Atacado at 10 turns a price of 100 into 90.
const QString kDesconto = u"Desconto sobre o preço de venda"_s;
const QString kAcrescimo = u"Acréscimo sobre o preço de venda"_s;
// Customer GUIDs. The tests expect the chosen one in the TagString property of lblNomeCliente and
// in the GUID_CLIENTE column of the order.
const QString kGuidPadaria = u"{AAAAAAAA-0000-0000-0000-000000000001}"_s;
const QString kGuidMercado = u"{BBBBBBBB-0000-0000-0000-000000000002}"_s;
// Documents the registration page accepts as valid. cadastroDocumentoDuplicado stores them
// formatted and types them as bare digits.
const QString kCpfValido = u"123.456.789-09"_s;
const QString kCnpjValido = u"11.222.333/0001-81"_s;

// Registered under the name frmMenu; its atualizaCards slot only counts calls, so a test can check
// with chamadas >= 1 that saving an order or a customer reached the menu.
class MenuFalso : public QObject {
    Q_OBJECT
public:
    int chamadas = 0;
public slots:
    void atualizaCards() { ++chamadas; }
};
} // namespace

// Each test slot runs between init and cleanup, so every case gets a new form, new data modules
// and a new database copy. The private helpers drive the form through its visible widgets, found
// by object name, the way a user would.
class TstFrmVenda : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pedidoDePontaAPonta();
    void recusas_data();
    void recusas();
    void quantidadeZero();
    void dinheiroNaTela_data();
    void dinheiroNaTela();
    void adicionarItensDuasVezesUmPedido();
    void idProvisorioComTresPendentes();
    void sairComSimGuardaPedido();
    void pedidoReaberto();
    void cadastroDeCliente();
    void cadastroDocumentoDuplicado_data();
    void cadastroDocumentoDuplicado();
    void capturasDeTela();

private:
    // Runs SQL with positional ? values on the principal data module's local connection, the same
    // one the form writes through, so the tests read exactly what was saved.
    void exec(const QString &sql, const QVariantList &valores = {});
    QList<QVariantMap> linhas(const QString &sql, const QVariantList &valores = {});
    // Seeding helpers, each inserting one row; cliente always writes ID 7, so the tests tell
    // customers apart by GUID and name only.
    void cliente(const QString &guid, const QString &razao, const QString &fantasia, const QString &cnpj);
    void produto(int id, const QString &codigo, const QString &descricao, double preco);
    void tabela(int id, const QString &descricao, const QString &tipo, double percentual, const QString &ativo = u"S"_s);
    // Changes one USUARIOS_MODULOS flag for the single permission row, then reloads the cached
    // permissions so the form sees the new value.
    void permissao(const QString &flag, const QString &valor);

    // Finds a widget anywhere under the form by type and object name; a miss calls qFatal, which
    // ends the whole run instead of failing only the current test.
    template <typename T> T *achar(const QString &nome)
    {
        T *w = m_form->findChild<T *>(nome);
        if (!w)
            qFatal("control %s not found", qPrintable(nome));
        return w;
    }
    QLabel *rotulo(const QString &nome) { return achar<QLabel>(nome); }
    // The page the tab control shows now; tests compare it by pointer with pagina(nome) to learn
    // where a tap led.
    QWidget *pagina() const { return m_form->tabControl()->activeTab(); }
    QWidget *pagina(const QString &nome) const { return m_form->pagina(nome); }
    bool ativar();
    void clicar(const QString &nome);
    void clicar(QWidget *w);
    void digitar(const QString &edit, const QString &texto);
    void clicarLinha(const QString &lista, int linha);
    void escolherCliente(const QString &pesquisa, int linha = 0);
    void escolherTabela(const QString &descricao);
    void pesquisarProdutos(const QString &texto);
    void escolherProduto(const QString &codigo);
    void pressionarDialogo(int botao);
    QString textoLinhaProduto(const QString &codigo, const QString &objeto);

    // Owns the database copy; it is reset only at the end of cleanup, after the data modules that
    // hold its connection are deleted.
    std::unique_ptr<LocalDbFixture> m_db;
    // Created in init, registered by name in Registry and deleted in cleanup; each is null between
    // tests.
    TdmPrincipal *m_dm = nullptr;
    TdmVenda *m_venda = nullptr;
    TfrmVenda *m_form = nullptr;
    MenuFalso *m_menu = nullptr;
};

// ---------------------------------------------------------------- fixture

void TstFrmVenda::init()
{
    // Money and number assertions below expect Brazilian formats, such as "R$ 10,00" and
    // "1.234,500", so the default locale is set before any data module or form is created.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // A failed fixture aborts init with the fixture's own error text, so the test body never runs
    // against a missing database.
    m_db = std::make_unique<LocalDbFixture>();
    QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
    // The principal data module is registered before DataModuleCreate runs, and the sales module
    // is built on top of it afterwards.
    m_dm = new TdmPrincipal;
    Registry::add(u"dmPrincipal"_s, m_dm);
    m_dm->DataModuleCreate();
    m_menu = new MenuFalso;
    Registry::add(u"frmMenu"_s, m_menu);
    m_venda = new TdmVenda(m_dm);
    Registry::add(u"dmVenda"_s, m_venda);
    // One permission row with every flag set to 'S'; the refusal cases switch single flags off
    // through permissao.
    exec(u"INSERT INTO USUARIOS_MODULOS (VENDAS, VENDAS_ADICIONAR, VENDAS_EDITAR, VENDAS_EXCLUIR, PESSOAS, "
         "PESSOAS_ADICIONAR, PESSOAS_EDITAR, ESTOQUE, ESTOQUE_ADICIONAR, TABELA_PRECO, CONTAS, CONTAS_EDITAR) "
         "VALUES ('S','S','S','S','S','S','S','S','S','S','S','S')"_s);
    exec(u"INSERT INTO CONFIGURACAO (EMAIL, COD_VENDEDOR, NOME_VENDEDOR, EMITENTE_CNPJ, CREDENCIADO) "
         "VALUES ('v@x.com', 42, 'Vendedor', '99.888.777/0001-66', 'Sim')"_s);
    // The permissions are reloaded after the insert so the row just written takes effect.
    m_dm->permissoes.reabrir();
    cliente(kGuidPadaria, u"Padaria Pão Quente Ltda"_s, u"Padaria Pão Quente"_s, kCpfValido);
    cliente(kGuidMercado, u"Mercado Boa Vista Ltda"_s, u"Mercado Boa Vista"_s, u"222.333.444-05"_s);
    // Table 2 is inactive on purpose: the picker is still expected to list it, between Varejo and
    // Atacado in ID order.
    tabela(1, u"Varejo"_s, kAcrescimo, 0);
    tabela(2, u"Antiga (inativa)"_s, kDesconto, 10, u"N"_s);
    tabela(3, u"Atacado"_s, kDesconto, 10);
    // Prices chosen for easy sums: P10 at 10, P11 at 5,50 and P12 at 100, all with a stock of
    // 1234,5 and unit 4.
    produto(10, u"P10"_s, u"Arroz 5 kg"_s, 10);
    produto(11, u"P11"_s, u"Feijão 1 kg"_s, 5.5);
    produto(12, u"P12"_s, u"Café 500 g"_s, 100);
    // The message log is emptied after seeding so that a test reading messages().value(0) sees
    // only what the form itself reported.
    MessageLog::clear();
    m_form = new TfrmVenda;
    Registry::add(u"frmVenda"_s, m_form);
    m_form->FormCreate();
    m_form->resize(360, 640);
    m_form->show();
    // Clicks and key presses from QTest reach the form only once its window is active.
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void TstFrmVenda::cleanup()
{
    // Message boxes are closed first, so none survive into the next test while the forms
    // registered by name are deleted.
    MessageLog::closeAll();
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
    // Lets queued events run while the database copy still exists, before it is dropped.
    QCoreApplication::processEvents();
    m_db.reset();
    // Restores the Brazilian locale, because dinheiroNaTela switches the default to the locale of
    // each data row.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void TstFrmVenda::exec(const QString &sql, const QVariantList &valores)
{
    // execBd and linhasBd take the database from the principal module's connection on every call.
    execBd(m_dm->connLocal.database(), sql, valores);
}

QList<QVariantMap> TstFrmVenda::linhas(const QString &sql, const QVariantList &valores)
{
    return linhasBd(m_dm->connLocal.database(), sql, valores);
}

void TstFrmVenda::cliente(const QString &guid, const QString &razao, const QString &fantasia, const QString &cnpj)
{
    // SINCRONIZAR_REGISTRO 2 and TIPO 'F' mark these rows as already present; rows the form
    // creates are expected to carry -2 instead.
    exec(u"INSERT INTO PESSOAS (ID, GUID, SINCRONIZAR_REGISTRO, TIPO, RAZAO, FANTASIA, CNPJ, ATIVO) "
         "VALUES (7, ?, 2, 'F', ?, ?, ?, 'S')"_s,
         {guid, razao, fantasia, cnpj});
}

void TstFrmVenda::produto(int id, const QString &codigo, const QString &descricao, double preco)
{
    // Reference is "R-" plus the code and GUID is "GP-" plus the ID; for example, produto(11,
    // "P11", ...) gives R-P11 and GP-11, and the list shows "Referencia: R-P11".
    exec(u"INSERT INTO PRODUTOS (ID, CODIGO, REFERENCIA, DESCRICAO, PRECO_VENDA, ESTOQUE, ID_UND_MEDIDA, ATIVO, GUID, "
         "SINCRONIZAR_REGISTRO) VALUES (?, ?, ?, ?, ?, 1234.5, 4, 'S', ?, 2)"_s,
         {id, codigo, u"R-"_s + codigo, descricao, preco, u"GP-%1"_s.arg(id)});
}

void TstFrmVenda::tabela(int id, const QString &descricao, const QString &tipo, double percentual, const QString &ativo)
{
    // The percentage is stored as given. With kAcrescimo and 3.333, a price of 10 is expected to
    // appear as 10,33.
    exec(u"INSERT INTO PRODUTOS_TABELA_PRECO (ID, DESCRICAO, TIPO, PERCENTUAL, ATIVO, GUID) VALUES (?, ?, ?, ?, ?, ?)"_s,
         {id, descricao, tipo, percentual, ativo, u"GT-%1"_s.arg(id)});
}

void TstFrmVenda::permissao(const QString &flag, const QString &valor)
{
    // The flag name is spliced into the SQL text, while the value goes in as a bound parameter.
    exec(u"UPDATE USUARIOS_MODULOS SET %1 = ?"_s.arg(flag), {valor});
    m_dm->permissoes.reabrir();
}

// Every simulated input goes through here. Closing open message boxes first matters, because a
// visible message keeps the keyboard until it is answered.
bool TstFrmVenda::ativar()
{
    MessageLog::closeAll();
    QCoreApplication::processEvents();
    m_form->activateWindow();
    return QTest::qWaitForWindowActive(m_form);
}

void TstFrmVenda::clicar(QWidget *w)
{
    // Fails if the widget is hidden, naming it, because QTest would otherwise click a point that
    // does nothing.
    QVERIFY(ativar());
    QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
    // Clicks the widget's centre with no modifiers; processEvents then lets the handlers it
    // triggers finish before the test checks anything.
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    QCoreApplication::processEvents();
}

void TstFrmVenda::clicar(const QString &nome)
{
    clicar(achar<QWidget>(nome));
}

// Clears the field by selecting all and deleting, then types key by key, so the field's edit
// handlers run as they would for a user. An empty text leaves the field blank.
void TstFrmVenda::digitar(const QString &edit, const QString &texto)
{
    auto *edt = achar<QLineEdit>(edit);
    QVERIFY(ativar());
    edt->setFocus(Qt::MouseFocusReason);
    edt->selectAll();
    edt->del();
    if (!texto.isEmpty())
        QTest::keyClicks(edt, texto);
    QCoreApplication::processEvents();
}

void TstFrmVenda::clicarLinha(const QString &lista, int linha)
{
    auto *lv = achar<QListView>(lista);
    const QModelIndex idx = lv->model()->index(linha, 0);
    QVERIFY(idx.isValid());
    // Scrolls the row into view first, because visualRect is only useful for clicking when the row
    // lies inside the viewport.
    lv->scrollTo(idx);
    QVERIFY(ativar());
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualRect(idx).center());
    QCoreApplication::processEvents();
}

// Goes from the main page to the customer page, searches, taps the given row and expects to be
// back on tbPrincipal. The search text must reach the three-character minimum that recusas checks.
void TstFrmVenda::escolherCliente(const QString &pesquisa, int linha)
{
    clicar(u"recCliente"_s);
    QCOMPARE(pagina(), pagina(u"tbClientes"_s));
    digitar(u"edtPesquisa"_s, pesquisa);
    clicar(u"btnPesquisar"_s);
    clicarLinha(u"lvClientes"_s, linha);
    QCOMPARE(pagina(), pagina(u"tbPrincipal"_s));
}

// Opens the price-table menu and waits for its animation to stop, so the item labels have their
// final positions before one is clicked.
void TstFrmVenda::escolherTabela(const QString &descricao)
{
    clicar(u"recTipoVenda"_s);
    QVERIFY(m_form->MenutabelaPreco);
    QTRY_COMPARE(m_form->MenutabelaPreco->ani()->state(), QAbstractAnimation::Stopped);
    // Matches on the label text. The menu is expected to close after the tap; a description not
    // listed fails the test with its name.
    for (QLabel *l : m_form->MenutabelaPreco->rectFundo()->findChildren<QLabel *>(u"lblItem"_s)) {
        if (l->text() == descricao) {
            clicar(l);
            QTRY_VERIFY(!m_form->MenutabelaPreco->rectFundo()->isVisible());
            return;
        }
    }
    QFAIL(qPrintable(u"tabela não listada: "_s + descricao));
}

// Only valid on the product search page; Rectangle11 is the tap that runs the search. An empty
// text is expected to list every product.
void TstFrmVenda::pesquisarProdutos(const QString &texto)
{
    QCOMPARE(pagina(), pagina(u"tbPesquisaItem"_s));
    digitar(u"edtPesquisaProduto"_s, texto);
    clicar(u"Rectangle11"_s);
}

// Finds the model row whose tag is the product code and returns one text of it. The marker
// "<ausente>" makes a QCOMPARE failure show that the code was not listed at all.
QString TstFrmVenda::textoLinhaProduto(const QString &codigo, const QString &objeto)
{
    const auto *m = m_form->modeloProdutos();
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->linha(i).tag == codigo)
            return m->texto(i, objeto);
    return u"<ausente>"_s;
}

// Taps the model row of the given code, which is expected to open the add-item panel tbAddItem.
void TstFrmVenda::escolherProduto(const QString &codigo)
{
    const auto *m = m_form->modeloProdutos();
    for (int i = 0; i < m->rowCount(); ++i) {
        if (m->linha(i).tag == codigo) {
            clicarLinha(u"lvProdutos"_s, i);
            QCOMPARE(pagina(), pagina(u"tbAddItem"_s));
            return;
        }
    }
    QFAIL(qPrintable(u"produto não listado: "_s + codigo));
}

// Requires an open dialog. Buttons count from 0 in the order shown: on the exit question, 0 is Sim
// and 1 is Não.
void TstFrmVenda::pressionarDialogo(int botao)
{
    QVERIFY(m_form->dialog()->isShowing());
    m_form->dialog()->press(botao);
    QCoreApplication::processEvents();
}

// ---------------------------------------------------------------- the whole road

void TstFrmVenda::pedidoDePontaAPonta()
{
    // The label shows RAZAO while the list row's txtRazaoSocial shows FANTASIA, so both columns
    // are checked.
    escolherCliente(u"Padaria"_s);
    QCOMPARE(rotulo(u"lblNomeCliente"_s)->text(), u"Padaria Pão Quente Ltda"_s);
    QCOMPARE(rotulo(u"lblNomeCliente"_s)->property("TagString").toString(), kGuidPadaria);
    QCOMPARE(m_form->modeloClientes()->texto(0, u"txtRazaoSocial"_s), u"Padaria Pão Quente"_s);

    // The picker lists every table, inactive ones too, in the table's order.
    clicar(u"recTipoVenda"_s);
    // Lists the menu's labels without choosing any, then leaves with btnBack; the label must keep
    // its placeholder text "Tabela de preço".
    QTRY_COMPARE(m_form->MenutabelaPreco->ani()->state(), QAbstractAnimation::Stopped);
    QStringList listadas;
    for (QLabel *l : m_form->MenutabelaPreco->rectFundo()->findChildren<QLabel *>(u"lblItem"_s))
        listadas << l->text();
    QCOMPARE(listadas, (QStringList{u"Varejo"_s, u"Antiga (inativa)"_s, u"Atacado"_s}));
    QCOMPARE(m_form->MenutabelaPreco->TitleMenuText(), u"Escolha a tabela de preço"_s);
    QCOMPARE(m_form->MenutabelaPreco->BackgroundColor(), 0xFFF2F2F8u);
    clicar(m_form->MenutabelaPreco->btnBack());
    QTRY_VERIFY(!m_form->MenutabelaPreco->rectFundo()->isVisible());
    QCOMPARE(rotulo(u"lblTabelaPreco"_s)->text(), u"Tabela de preço"_s);
    escolherTabela(u"Varejo"_s);
    QCOMPARE(rotulo(u"lblTabelaPreco"_s)->text(), u"Varejo"_s);
    // The chosen table's ID is kept as text in TagString: Varejo is table 1, so "1".
    QCOMPARE(rotulo(u"lblTabelaPreco"_s)->property("TagString").toString(), u"1"_s);

    QVERIFY(ativar());
    // The remark is set on the main page before any item exists; the summary later shows it and
    // saves what it holds there.
    achar<QPlainTextEdit>(u"memoObs"_s)->setPlainText(u"Entregar pela manhã"_s);
    clicar(u"recAddItens"_s);
    QCOMPARE(pagina(), pagina(u"tbPesquisaItem"_s));
    // Tapping recAddItens is what creates the VENDAS row, before any item is chosen.
    QCOMPARE(linhas(u"select * from VENDAS"_s).size(), 1);

    // An empty search lists every product with its price under the table.
    pesquisarProdutos(QString());
    QCOMPARE(m_form->modeloProdutos()->rowCount(), 3);
    // Varejo is a 0% surcharge, so P11 keeps 5,50. The list shows the price without a space after
    // R$, and stock with three decimals: 1234,5 gives 1.234,500.
    QCOMPARE(textoLinhaProduto(u"P11"_s, u"txtSaldo"_s), u"Preço de venda: R$5,50"_s);
    QCOMPARE(textoLinhaProduto(u"P11"_s, u"txtCodigo"_s), u"Codigo: P11"_s);
    QCOMPARE(textoLinhaProduto(u"P11"_s, u"txtEstoque"_s), u"Estoque: 1.234,500"_s);
    QCOMPARE(textoLinhaProduto(u"P11"_s, u"txtReferencia"_s), u"Referencia: R-P11"_s);
    QVERIFY(!achar<QLabel>(u"img_sem_produtos"_s)->isVisible());

    escolherProduto(u"P10"_s);
    QCOMPARE(rotulo(u"lblNomeProduto"_s)->text(), u"Arroz 5 kg"_s);
    QCOMPARE(rotulo(u"lblQuantidade"_s)->text(), u"1"_s);
    QCOMPARE(rotulo(u"lblValorProduto"_s)->text(), u"R$ 10,00"_s);
    // Rectangle7 is the "+" button. From quantity 1 at 10,00 it goes to 2, so the line total is 2
    // × 10 = 20,00.
    clicar(u"Rectangle7"_s);
    QCOMPARE(rotulo(u"lblQuantidade"_s)->text(), u"2"_s);
    QCOMPARE(rotulo(u"lblValorTotal"_s)->text(), u"R$ 20,00"_s);
    clicar(u"recAdditem"_s);
    // After an item is added, the panel resets to no product, quantity 0 and a total of 0.
    QCOMPARE(rotulo(u"lblNomeProduto"_s)->text(), TfrmVenda::SemProduto);
    QCOMPARE(rotulo(u"lblQuantidade"_s)->text(), u"0"_s);
    QCOMPARE(rotulo(u"lblValorTotal"_s)->text(), u"R$ 0,00"_s);

    // Rectangle12 goes back from the panel to the product search for a second item.
    clicar(u"Rectangle12"_s);
    pesquisarProdutos(u"Feij"_s);
    QCOMPARE(m_form->modeloProdutos()->rowCount(), 1);
    escolherProduto(u"P11"_s);
    clicar(u"recAdditem"_s);
    // Order total: 2 × 10 for P10 plus 1 × 5,50 for P11 = 25,50. It is kept in totalVendaCheck and
    // in both total columns of VENDAS.
    QCOMPARE(m_form->totalVendaCheck, 25.5);
    auto pedido = linhas(u"select * from VENDAS"_s).first();
    QCOMPARE(pedido.value(u"TOTAL_VENDA"_s).toDouble(), 25.5);
    QCOMPARE(pedido.value(u"TOTAL_PRODUTOS"_s).toDouble(), 25.5);
    QCOMPARE(pedido.value(u"ID_TABELA_PRECO"_s).toInt(), 1);
    QCOMPARE(pedido.value(u"GUID_CLIENTE"_s).toString(), kGuidPadaria);
    // Sorted by unit price, so row 0 is the rice at 10 and row 1 the beans at 5,50.
    const auto itens = linhas(u"select * from VENDAS_ITENS order by VALOR_UNITARIO desc"_s);
    QCOMPARE(itens.size(), 2);
    QCOMPARE(itens[0].value(u"QUANTIDADE"_s).toDouble(), 2.0);
    QCOMPARE(itens[0].value(u"VALOR_TOTAL"_s).toDouble(), 20.0);
    QCOMPARE(itens[0].value(u"ID_UND_MEDIDA"_s).toInt(), 4);
    QCOMPARE(itens[1].value(u"VALOR_UNITARIO"_s).toDouble(), 5.5);
    QCOMPARE(itens[1].value(u"GUID_VENDA"_s).toString(), m_form->guidVenda);

    // Summary: the remarks come from the main page; what it holds is stored.
    clicar(u"Rectangle6"_s);
    QCOMPARE(pagina(), pagina(u"tabalteraobs"_s));
    QCOMPARE(achar<QPlainTextEdit>(u"memoEditaObs"_s)->toPlainText(), u"Entregar pela manhã"_s);
    QCOMPARE(rotulo(u"lblValorTotalVendaDinheiro"_s)->text(), u"TOTAL DA VENDA: R$ 25,50"_s);
    achar<QPlainTextEdit>(u"memoEditaObs"_s)->setPlainText(u"Entregar à tarde"_s);
    const QString guid = m_form->guidVenda;
    // Rectangle15 finishes the order. The row keeps its GUID and is marked -2. The form is
    // expected to hide, clear guidVenda and totalVendaCheck, update the menu, and leave the order
    // list visible.
    clicar(u"Rectangle15"_s);
    pedido = linhas(u"select * from VENDAS"_s).first();
    QCOMPARE(pedido.value(u"ADICIONAIS"_s).toString(), u"Entregar à tarde"_s);
    QCOMPARE(pedido.value(u"TOTAL_VENDA"_s).toDouble(), 25.5);
    QCOMPARE(pedido.value(u"SINCRONIZAR_REGISTRO"_s).toInt(), -2);
    QCOMPARE(pedido.value(u"GUID"_s).toString(), guid);
    QVERIFY(!m_form->isVisible());
    QVERIFY(m_form->guidVenda.isEmpty());
    QCOMPARE(m_form->totalVendaCheck, 0.0);
    QVERIFY(m_menu->chamadas >= 1);
    QVERIFY(frmListaVenda() && frmListaVenda()->isVisible());
}

// ---------------------------------------------------------------- refusals

void TstFrmVenda::recusas_data()
{
    // caso picks the branch in recusas. When titulo is empty, the text is looked for in the
    // message log instead of the dialog.
    QTest::addColumn<int>("caso");
    QTest::addColumn<QString>("titulo");     // dialog title, or empty for a message box
    QTest::addColumn<QString>("texto");
    QTest::newRow("tabela sem cliente") << 0 << u"Erro"_s << u"Voce tem de escolher o cliente primeiro!"_s;
    QTest::newRow("adicionar itens sem cliente") << 1 << u"Erro"_s << u"Voce tem de escolher o cliente primeiro!"_s;
    QTest::newRow("sem TABELA_PRECO") << 2 << u"Ops"_s << u"Você não tem acesso à tabelas de preço"_s;
    // "Pa" has only two characters, one short of the minimum, so no search runs.
    QTest::newRow("pesquisa curta") << 3 << QString() << u"Sua pesquisa precisa de ao menos 3 caracteres"_s;
    QTest::newRow("adicionar sem produto") << 4 << u"Atenção"_s << u"Selecione o produto na lista de produtos."_s;
    QTest::newRow("+ sem produto") << 5 << u"Atenção"_s << u"Voce deve escolher um produto primeiro!"_s;
    QTest::newRow("- sem produto") << 6 << u"Atenção"_s << u"Voce deve escolher um produto primeiro!"_s;
    // The panel still holds a product that was never added when the summary is asked for.
    QTest::newRow("finalizar com item nao adicionado") << 7 << QString()
                                                       << u"Você ainda tem itens não adicionados ao carrinho"_s;
    QTest::newRow("cadastro sem PESSOAS_ADICIONAR") << 8 << u"Ops"_s << u"Você não tem acesso ao cadastro de clientes"_s;
}

void TstFrmVenda::recusas()
{
    QFETCH(int, caso);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    // Reaches the add-item panel with no product chosen; Image5 is the tap on the search page that
    // opens the panel directly.
    auto irAoPainel = [&] {
        escolherCliente(u"Padaria"_s);
        clicar(u"recAddItens"_s);
        clicar(u"Image5"_s);
        QCOMPARE(pagina(), pagina(u"tbAddItem"_s));
    };
    QWidget *esperada = nullptr;
    switch (caso) {
    case 0: clicar(u"recTipoVenda"_s); esperada = pagina(u"tbPrincipal"_s); break;
    case 1: clicar(u"recAddItens"_s); esperada = pagina(u"tbPrincipal"_s); break;
    case 2:
        permissao(u"TABELA_PRECO"_s, u"N"_s);
        escolherCliente(u"Padaria"_s);
        clicar(u"recTipoVenda"_s);
        QVERIFY(!m_form->MenutabelaPreco->Visible());
        esperada = pagina(u"tbPrincipal"_s);
        break;
    case 3:
        clicar(u"recCliente"_s);
        digitar(u"edtPesquisa"_s, u"Pa"_s);
        clicar(u"btnPesquisar"_s);
        QCOMPARE(m_form->modeloClientes()->rowCount(), 0);
        esperada = pagina(u"tbClientes"_s);
        break;
    case 4: irAoPainel(); clicar(u"recAdditem"_s); esperada = pagina(u"tbAddItem"_s); break;
    case 5: irAoPainel(); clicar(u"Rectangle7"_s); esperada = pagina(u"tbAddItem"_s); break;
    case 6: irAoPainel(); clicar(u"Label7"_s); esperada = pagina(u"tbAddItem"_s); break;
    case 7:
        escolherCliente(u"Padaria"_s);
        clicar(u"recAddItens"_s);
        pesquisarProdutos(u"P10"_s);
        escolherProduto(u"P10"_s);
        clicar(u"Rectangle6"_s);
        esperada = pagina(u"tbAddItem"_s);
        break;
    case 8:
        permissao(u"PESSOAS_ADICIONAR"_s, u"N"_s);
        clicar(u"recCliente"_s);
        clicar(u"img_add"_s);
        esperada = pagina(u"tbClientes"_s);
        break;
    }
    // Dialog refusals must offer only OK; pressing it must leave the page given by esperada.
    if (titulo.isEmpty()) {
        QCOMPARE(MessageLog::messages().value(0), texto);
    } else {
        QVERIFY(m_form->dialog()->isShowing());
        QCOMPARE(m_form->dialog()->title(), titulo);
        QCOMPARE(m_form->dialog()->message(), texto);
        QCOMPARE(m_form->dialog()->buttonTexts(), QStringList{u"OK"_s});
        pressionarDialogo(0);
    }
    QCOMPARE(pagina(), esperada);
    QCOMPARE(linhas(u"select * from VENDAS_ITENS"_s).size(), 0);
    // Cases 0 to 3 stop before recAddItens runs, so no order row may exist; the later cases pass
    // through it and do create one.
    if (caso <= 3)
        QCOMPARE(linhas(u"select * from VENDAS"_s).size(), 0);
}

void TstFrmVenda::quantidadeZero()
{
    escolherCliente(u"Mercado"_s);
    clicar(u"recAddItens"_s);
    pesquisarProdutos(u"P10"_s);
    escolherProduto(u"P10"_s);
    // Label7 is the "-" button: from 1 it goes to 0, and the line total becomes 0 × 10 = 0,00.
    clicar(u"Label7"_s);
    QCOMPARE(rotulo(u"lblQuantidade"_s)->text(), u"0"_s);
    QCOMPARE(rotulo(u"lblValorTotal"_s)->text(), u"R$ 0,00"_s);
    // "-" at 0 does nothing, not even the refusal.
    clicar(u"Label7"_s);
    QCOMPARE(rotulo(u"lblQuantidade"_s)->text(), u"0"_s);
    QVERIFY(!m_form->dialog()->isShowing());
    // With quantity 0 the panel may be left for the summary...
    clicar(u"recAdditem"_s);
    const auto item = linhas(u"select * from VENDAS_ITENS"_s).first();
    QCOMPARE(item.value(u"QUANTIDADE"_s).toDouble(), 0.0);
    QCOMPARE(item.value(u"VALOR_TOTAL"_s).toDouble(), 0.0);
    QCOMPARE(linhas(u"select TOTAL_VENDA from VENDAS"_s).first().value(u"TOTAL_VENDA"_s).toDouble(), 0.0);
    // ...and once the item is added, "+" has no product to count.
    clicar(u"Rectangle7"_s);
    QCOMPARE(m_form->dialog()->message(), u"Voce deve escolher um produto primeiro!"_s);
}

// ---------------------------------------------------------------- money under two locales

void TstFrmVenda::dinheiroNaTela_data()
{
    QTest::addColumn<QString>("localidade");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<double>("venda");
    QTest::addColumn<QString>("unitario");
    QTest::addColumn<QString>("linha3");
    QTest::addColumn<double>("unitarioGravado");
    QTest::addColumn<double>("linhaGravada");

    QTest::newRow("pt-BR 1.234,56 x 3") << "pt_BR" << "Varejo" << 1234.56 << "R$ 1.234,56" << "R$ 3.703,68" << 1234.56 << 3703.68;
    QTest::newRow("en-US 1,234.56 x 3") << "en_US" << "Varejo" << 1234.56 << "R$ 1,234.56" << "R$ 3,703.68" << 1234.56 << 3703.68;
    QTest::newRow("pt-BR 3,333% sobre 10 x 3") << "pt_BR" << "Acrescimo" << 10.0 << "R$ 10,33" << "R$ 30,99" << 10.33 << 30.99;
    QTest::newRow("en-US 3,333% sobre 10 x 3") << "en_US" << "Acrescimo" << 10.0 << "R$ 10.33" << "R$ 30.99" << 10.33 << 30.99;
    QTest::newRow("pt-BR desconto 10% sobre 100") << "pt_BR" << "Atacado" << 100.0 << "R$ 90,00" << "R$ 270,00" << 90.0 << 270.0;
}

void TstFrmVenda::dinheiroNaTela()
{
    QFETCH(QString, localidade);
    QFETCH(QString, tabela);
    QFETCH(double, venda);
    QFETCH(QString, unitario);
    QFETCH(QString, linha3);
    QFETCH(double, unitarioGravado);
    QFETCH(double, linhaGravada);
    // Only the display locale changes; the expected texts swap the separators, and the saved
    // values stay the same in both locales.
    QLocale::setDefault(QLocale(localidade));
    // Table 4, a surcharge of 3,333%: 10 × 1,03333 = 10,3333, shown and saved as 10,33; three
    // units then give 3 × 10,33 = 30,99, computed from the rounded unit price.
    this->tabela(4, u"Acrescimo"_s, kAcrescimo, 3.333);
    produto(20, u"P20"_s, u"Produto caro"_s, venda);
    escolherCliente(u"Mercado"_s);
    escolherTabela(tabela);
    clicar(u"recAddItens"_s);
    pesquisarProdutos(u"P20"_s);
    // left(2) and mid(3) drop the space after "R$", because the list row shows the price without
    // it; "R$ 1.234,56" becomes "R$1.234,56".
    QCOMPARE(textoLinhaProduto(u"P20"_s, u"txtSaldo"_s), u"Preço de venda: "_s + unitario.left(2) + unitario.mid(3));
    escolherProduto(u"P20"_s);
    QCOMPARE(rotulo(u"lblValorProduto"_s)->text(), unitario);
    // Two taps on "+" take the quantity from 1 to 3; for example, 3 × 1234,56 = 3703,68.
    clicar(u"Rectangle7"_s);
    clicar(u"Rectangle7"_s);
    QCOMPARE(rotulo(u"lblValorTotal"_s)->text(), linha3);
    clicar(u"recAdditem"_s);
    const auto item = linhas(u"select * from VENDAS_ITENS"_s).first();
    QCOMPARE(item.value(u"VALOR_UNITARIO"_s).toDouble(), unitarioGravado);
    QCOMPARE(item.value(u"VALOR_TOTAL"_s).toDouble(), linhaGravada);
    QCOMPARE(m_form->totalVendaCheck, linhaGravada);
}

// ---------------------------------------------------------------- the order row

void TstFrmVenda::adicionarItensDuasVezesUmPedido()
{
    // Opens the order and leaves the panel without adding anything; the customer chosen next must
    // not replace the one the order already has.
    escolherCliente(u"Padaria"_s);
    clicar(u"recAddItens"_s);
    clicar(u"Image5"_s);
    clicar(u"Rec_voltar_produto"_s);
    QCOMPARE(pagina(), pagina(u"tbPrincipal"_s));
    // A customer chosen after the order exists does not reach it.
    escolherCliente(u"Mercado"_s);
    clicar(u"recAddItens"_s);
    const auto vendas = linhas(u"select * from VENDAS"_s);
    QCOMPARE(vendas.size(), 1);
    QCOMPARE(vendas.first().value(u"CLIENTE_NOME"_s).toString(), u"Padaria Pão Quente Ltda"_s);
    // No table was chosen before the order was created, so ID_TABELA_PRECO stays null.
    QVERIFY(vendas.first().value(u"ID_TABELA_PRECO"_s).isNull());
    // With no pending orders, the first order gets the provisional ID -1.
    QCOMPARE(m_form->idVendaAtual, -1);
    QCOMPARE(m_form->codigoVendaGUID, m_form->guidVenda);
}

void TstFrmVenda::idProvisorioComTresPendentes()
{
    // Three pending orders hold -1, -2 and -3, so the new order is expected to get -4.
    for (int i = 1; i <= 3; ++i)
        exec(u"INSERT INTO VENDAS (ID, GUID, SINCRONIZAR_REGISTRO) VALUES (?, ?, -2)"_s, {-i, u"P%1"_s.arg(i)});
    escolherCliente(u"Padaria"_s);
    clicar(u"recAddItens"_s);
    QCOMPARE(m_form->idVendaAtual, -4);
    QCOMPARE(linhas(u"select ID from VENDAS where GUID = ?"_s, {m_form->guidVenda}).first().value(u"ID"_s).toInt(), -4);
}

void TstFrmVenda::sairComSimGuardaPedido()
{
    escolherCliente(u"Padaria"_s);
    clicar(u"recAddItens"_s);
    pesquisarProdutos(u"P12"_s);
    escolherProduto(u"P12"_s);
    // P12 with no table costs 100, so the saved total is 100.
    clicar(u"recAdditem"_s);
    clicar(u"Rec_voltar_produto"_s);
    clicar(u"img_fechar"_s);
    QCOMPARE(m_form->dialog()->title(), u"Pergunta"_s);
    QCOMPARE(m_form->dialog()->message(), u"Quer mesmo sair e finalizar essa venda?"_s);
    QCOMPARE(m_form->dialog()->buttonTexts(), (QStringList{u"Sim"_s, u"Não"_s}));
    // "Não" (button 1) keeps the form open with the order untouched; the second try answers "Sim"
    // and closes it.
    pressionarDialogo(1);
    QVERIFY(m_form->isVisible());
    clicar(u"img_fechar"_s);
    pressionarDialogo(0);
    QVERIFY(!m_form->isVisible());
    QVERIFY(m_form->guidVenda.isEmpty());
    QVERIFY(frmListaVenda() && frmListaVenda()->isVisible());
    const auto pedido = linhas(u"select * from VENDAS where SINCRONIZAR_REGISTRO = -2"_s);
    QCOMPARE(pedido.size(), 1);
    QCOMPARE(pedido.first().value(u"TOTAL_VENDA"_s).toDouble(), 100.0);
    QCOMPARE(linhas(u"select * from VENDAS_ITENS"_s).size(), 1);
}

// A saved order on table 3 (Atacado), pending with -2 and a total of 99,99, is reopened the way
// the order list reopens one.
void TstFrmVenda::pedidoReaberto()
{
    exec(u"INSERT INTO VENDAS (ID, GUID, GUID_CLIENTE, CLIENTE_NOME, ID_TABELA_PRECO, TOTAL_VENDA, TOTAL_PRODUTOS, "
         "ADICIONAIS, SINCRONIZAR_REGISTRO) VALUES (-3, 'PEDIDO-3', ?, 'Mercado Boa Vista Ltda', 3, 99.99, 99.99, "
         "'Portão azul', -2)"_s,
         {kGuidMercado});
    // What the order list does before showing the screen.
    const auto dados = m_venda->lerPedido(u"PEDIDO-3"_s);
    delete m_form;
    m_form = TfrmVenda::abrirNova([&](TfrmVenda *f) {
        f->editaVenda = true;
        f->guidVenda = u"PEDIDO-3"_s;
        f->totalVendaCheck = dados.total;
        f->adicionaisTextDB = dados.adicionais;
        f->guidClienteAux = dados.guidCliente;
        f->nomeClienteAux = dados.nomeCliente;
        f->idTabelaAux = dados.idTabela;
        f->nomeTabelaAux = dados.nomeTabela;
    });
    m_form->showNormal();
    m_form->resize(360, 640);
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    // editaVenda is set to true in the callback but is expected to be false once the form is
    // showing.
    QVERIFY(!m_form->editaVenda);
    QCOMPARE(rotulo(u"lblNomeCliente"_s)->text(), u"Mercado Boa Vista Ltda"_s);
    QCOMPARE(rotulo(u"lblNomeCliente"_s)->property("TagString").toString(), kGuidMercado);
    QCOMPARE(rotulo(u"lblTabelaPreco"_s)->text(), u"Atacado"_s);
    QCOMPARE(rotulo(u"lblTabelaPreco"_s)->property("TagString").toString(), u"3"_s);
    QCOMPARE(achar<QPlainTextEdit>(u"memoObs"_s)->toPlainText(), u"Portão azul"_s);
    // The price table cannot change.
    clicar(u"recTipoVenda"_s);
    QVERIFY(!m_form->dialog()->isShowing());
    QVERIFY(!m_form->MenutabelaPreco || !m_form->MenutabelaPreco->Visible());

    // recAddItens must reuse the existing row, ID -3 and GUID PEDIDO-3, and not insert a second
    // one.
    clicar(u"recAddItens"_s);
    QCOMPARE(linhas(u"select * from VENDAS"_s).size(), 1);
    QCOMPARE(m_form->idVendaAtual, -3);
    pesquisarProdutos(u"P12"_s);
    // Atacado takes 10% off P12's price of 100, giving 90. The new total is 99,99 + 90 = 189,99.
    QCOMPARE(textoLinhaProduto(u"P12"_s, u"txtSaldo"_s), u"Preço de venda: R$90,00"_s);
    escolherProduto(u"P12"_s);
    clicar(u"recAdditem"_s);
    const auto item = linhas(u"select * from VENDAS_ITENS"_s).first();
    QCOMPARE(item.value(u"ID_VENDA"_s).toInt(), -3);
    QCOMPARE(item.value(u"GUID_VENDA"_s).toString(), u"PEDIDO-3"_s);
    QCOMPARE(m_form->totalVendaCheck, 189.99);
    QCOMPARE(linhas(u"select TOTAL_VENDA from VENDAS"_s).first().value(u"TOTAL_VENDA"_s).toDouble(), 189.99);
    clicar(u"Rectangle6"_s);
    QCOMPARE(rotulo(u"lblValorTotalVendaDinheiro"_s)->text(), u"TOTAL DA VENDA: R$ 189,99"_s);
}

// ---------------------------------------------------------------- registration

void TstFrmVenda::cadastroDeCliente()
{
    clicar(u"recCliente"_s);
    clicar(u"img_add"_s);
    QCOMPARE(pagina(), pagina(u"tbCriaCliente"_s));
    // A tap on the city box does not open the city page.
    clicar(achar<QWidget>(u"RoundRect8"_s));
    QCOMPARE(pagina(), pagina(u"tbCriaCliente"_s));
    digitar(u"edtRazaoSocial"_s, u"OFICINA DO ZÉ"_s);
    digitar(u"edtFantasia"_s, u"oficina"_s);
    // Eight digits go into the number field and must stay exactly as typed, without postcode
    // formatting.
    digitar(u"edtNumero"_s, u"12345678"_s);
    digitar(u"EdtCEP"_s, u"80010000"_s);
    digitar(u"edtFone"_s, u"41999990000"_s);
    // An unknown city: its own red.
    digitar(u"edtCidade"_s, u"Cidade Inexistente"_s);
    // Leaving the city box shows its message, which keeps the keyboard
    // until it is answered.
    achar<QLineEdit>(u"EdtEmail"_s)->setFocus(Qt::MouseFocusReason);
    MessageLog::closeAll();
    digitar(u"EdtEmail"_s, u"ZE@OFICINA.COM"_s);
    auto *cidade = qobject_cast<TFieldBox *>(achar<QLineEdit>(u"edtCidade"_s)->parentWidget());
    // The city field's frame turns the error colour for an unknown city; after saving it is back
    // to BorderColor::Neutral.
    QCOMPARE(cidade->borderColor(), QRgb(0xFFE90A0A));
    QVERIFY(MessageLog::messages().contains(u"Cidade não encontrada"_s));
    // The number box does not re-format the postcode.
    QCOMPARE(achar<QLineEdit>(u"edtNumero"_s)->text(), u"12345678"_s);
    // City and document are cleared so that the save succeeds without them.
    digitar(u"edtCidade"_s, QString());
    digitar(u"edtDocumento"_s, QString());
    clicar(u"img_salvar"_s);
    QCOMPARE(pagina(), pagina(u"tbClientes"_s));
    QCOMPARE(cidade->borderColor(), QRgb(BorderColor::Neutral));
    QCOMPARE(m_form->modeloClientes()->rowCount(), 0);   // no search is run
    QVERIFY(m_menu->chamadas >= 1);
    // The name typed in capitals is expected to be stored as "Oficina do Zé". The e-mail is
    // lowercased, the CEP is formatted as 80.010-000, and the new person gets the provisional ID
    // -1 with SINCRONIZAR_REGISTRO -2.
    const auto pessoa = linhas(u"select * from PESSOAS where RAZAO = 'Oficina do Zé'"_s);
    QCOMPARE(pessoa.size(), 1);
    QVERIFY(pessoa.first().value(u"ID_IBGE"_s).isNull());   // no city: none stored
    QCOMPARE(pessoa.first().value(u"ID"_s).toInt(), -1);
    QCOMPARE(pessoa.first().value(u"SINCRONIZAR_REGISTRO"_s).toInt(), -2);
    QCOMPARE(pessoa.first().value(u"CEP"_s).toString(), u"80.010-000"_s);
    const QString guid = pessoa.first().value(u"GUID"_s).toString();
    // 38 characters: a 36-character GUID in braces, like the fixed ones above.
    QCOMPARE(guid.size(), 38);
    QCOMPARE(linhas(u"select * from PESSOAS_FONE where GUID_PESSOA = ?"_s, {guid}).size(), 1);
    QCOMPARE(linhas(u"select EMAIL from PESSOAS_EMAIL where GUID_PESSOA = ?"_s, {guid}).first().value(u"EMAIL"_s).toString(),
             u"ze@oficina.com"_s);
    // The new customer is found by searching for it.
    digitar(u"edtPesquisa"_s, u"Oficina"_s);
    clicar(u"btnPesquisar"_s);
    QCOMPARE(m_form->modeloClientes()->rowCount(), 1);
    clicarLinha(u"lvClientes"_s, 0);
    QCOMPARE(rotulo(u"lblNomeCliente"_s)->text(), u"Oficina do Zé"_s);

    // Back from the registration page: straight to the search, nothing saved.
    clicar(u"recCliente"_s);
    clicar(u"img_add"_s);
    digitar(u"edtRazaoSocial"_s, u"Nao Salvar"_s);
    // img_voltar goes straight back to tbClientes with no question, and the typed name is never
    // written.
    clicar(u"img_voltar"_s);
    QCOMPARE(pagina(), pagina(u"tbClientes"_s));
    QVERIFY(!m_form->dialog()->isShowing());
    clicar(u"img_add"_s);
    // A customer without a name is refused, nothing written.
    const int antes = int(linhas(u"select * from PESSOAS"_s).size());
    clicar(u"img_salvar"_s);
    QVERIFY(m_form->dialog()->isShowing());
    QCOMPARE(m_form->dialog()->message(), u"Informe a razão social ou a fantasia do cliente."_s);
    m_form->dialog()->press(0);
    QCOMPARE(pagina(), pagina(u"tbCriaCliente"_s));
    QCOMPARE(int(linhas(u"select * from PESSOAS"_s).size()), antes);
    clicar(u"img_voltar"_s);
    clicar(u"img_add"_s);
    // The city search page is reachable through ImgBuscaCidade. Its back button leads to the
    // customer page, not to the registration page.
    clicar(u"ImgBuscaCidade"_s);
    QCOMPARE(pagina(), pagina(u"tbCidade"_s));
    clicar(u"imgVoltaCidade"_s);
    QCOMPARE(pagina(), pagina(u"tbClientes"_s));
    QCOMPARE(linhas(u"select * from PESSOAS where RAZAO = 'Nao Salvar'"_s).size(), 0);
}

void TstFrmVenda::cadastroDocumentoDuplicado_data()
{
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<QString>("digitado");
    // Each row stores the document formatted and types it as bare digits; both are expected to
    // match the stored customer.
    QTest::newRow("CPF valido ja cadastrado") << kCpfValido << u"12345678909"_s;
    // A valid CNPJ is looked up too: the customer is new, nothing to exclude.
    QTest::newRow("CNPJ valido ja cadastrado") << kCnpjValido << u"11222333000181"_s;
}

void TstFrmVenda::cadastroDocumentoDuplicado()
{
    QFETCH(QString, guardado);
    QFETCH(QString, digitado);
    cliente(u"{DDDDDDDD-0000-0000-0000-000000000004}"_s, u"Já Existe"_s, u"Existe"_s, guardado);
    clicar(u"recCliente"_s);
    clicar(u"img_add"_s);
    digitar(u"edtDocumento"_s, digitado);
    digitar(u"edtRazaoSocial"_s, u"Outro"_s);
    // The same message text is expected for a CPF as for a CNPJ. The form then goes back to the
    // customer page with the stored document in the search field.
    QVERIFY(MessageLog::messages().contains(u"Atenção, Já existe um cadastro com esse CNPJ!"_s));
    QCOMPARE(pagina(), pagina(u"tbClientes"_s));
    QCOMPARE(achar<QLineEdit>(u"edtPesquisa"_s)->text(), guardado);
}

// ---------------------------------------------------------------- screenshots

void TstFrmVenda::capturasDeTela()
{
    // The screenshots need the MIRTO_ARTIFACTS variable, which names a folder that is created if
    // missing; without it the test fails at once.
    const QString pasta = qEnvironmentVariable("MIRTO_ARTIFACTS");
    QVERIFY(!pasta.isEmpty());
    QVERIFY(QDir().mkpath(pasta));
    // Events are processed before each grab so the picture shows the latest state; a failed PNG
    // write fails the test.
    auto salvar = [&](const QString &nome) {
        QCoreApplication::processEvents();
        QVERIFY(m_form->grab().save(pasta + u"/venda_"_s + nome + u".png"_s));
    };
    salvar(u"principal"_s);
    clicar(u"recCliente"_s);
    digitar(u"edtPesquisa"_s, u"Ltda"_s);
    clicar(u"btnPesquisar"_s);
    salvar(u"clientes"_s);
    clicar(u"img_add"_s);
    salvar(u"cadastro"_s);
    clicar(u"img_voltar"_s);
    clicarLinha(u"lvClientes"_s, 0);
    clicar(u"recTipoVenda"_s);
    // The picture is taken after the menu's animation stops, so the menu appears fully open.
    QTRY_COMPARE(m_form->MenutabelaPreco->ani()->state(), QAbstractAnimation::Stopped);
    salvar(u"tabela_preco"_s);
    escolherTabela(u"Atacado"_s);
    achar<QPlainTextEdit>(u"memoObs"_s)->setPlainText(u"Entregar na porta dos fundos."_s);
    salvar(u"principal_preenchido"_s);
    clicar(u"recAddItens"_s);
    pesquisarProdutos(QString());
    salvar(u"produtos"_s);
    escolherProduto(u"P12"_s);
    clicar(u"Rectangle7"_s);
    salvar(u"painel"_s);
    clicar(u"recAdditem"_s);
    clicar(u"Rectangle6"_s);
    salvar(u"resumo"_s);
}

int main(int argc, char **argv)
{
    // The application object must exist before qExec runs the slots, because init creates and
    // shows widgets.
    TApplication app(argc, argv);
    TstFrmVenda t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_frmvenda.moc"
