// The receivables screen and the receivable editor driven as a user drives
// them, offscreen: searching a customer, the customer's open receivables in
// due-date order, the refusals (no receivables, a device-made customer, a
// receivable received centrally, no permission), recording a receipt (or
// not) in the editor, cancelling, the 120 characters of the observations,
// the back key and the screenshots.
//
// Every test starts from a fresh copy of the prepared device database with
// a permission row allowing everything, unless the test changes it.

#include "Application.h"
#include "BackKey.h"
#include "Controls.h"
#include "DmContasReceber.h"
#include "DmPrincipal.h"
#include "FrmContasReceber.h"
#include "FrmEditaContasReceber.h"
#include "ListaClientes.h"
#include "ListaContas.h"
#include "Messages.h"
#include "Registry.h"
#include "TabControl.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Linha = QVariantMap;

// Drives the receivables form and its editor as a user would, with mouse clicks, typed keys and
// focus changes, then checks the widgets, the item models, the state of the shared receivables
// dataset and the rows written to the local database. Each test builds the data modules and the
// form in init, registers them by name in Registry, and tears them down in reverse order in
// cleanup. The helpers chain: pesquisar fills the customer list, clicarLinha picks a row, and
// abrirEditor combines both to reach the editor. Rows are inserted straight into the database
// before the form searches, and conta reads back whole rows, so any unexpected column change fails
// the comparison.
const QString kMsgPesquisa = u"Sua pesquisa precisa de ao menos 3 caracteres"_s;
// Error text expected when the chosen customer has no receivable the list can show.
const QString kSemContas = u"Esse cliente não tem contas a receber!"_s;
// Name of customer 7, which init inserts. It is compared with the debtor label, the editor's name
// field and the note appended on receipt.
const QString kRazao = u"Mercado Boa Vista Ltda"_s;

QString nota(const QString &nome)
{
    // The editor is expected to append this note to the observations on receipt. Its length sets
    // the observation limit: for kRazao it is 12 + 22 + 4 + 10 + 19 = 67 characters, whatever
    // today's date is, because dd/MM/yyyy is always 10 characters.
    return u"Recebido de "_s + nome + u" em "_s + QDate::currentDate().toString(u"dd/MM/yyyy"_s)
         + u" através do Mobile."_s;
}

// Stand-in for the main menu: counts the dashboard refreshes asked for.
class MenuFalso : public QObject {
    Q_OBJECT
public:
    // fecharAtualizaMenu expects exactly one call after the form is closed.
    int chamadas = 0;
public slots:
    void atualizaCards() { ++chamadas; }
};

} // namespace

// QTest runs the private slots in declaration order, calls init and cleanup around each one, and
// runs each test once per row its _data function adds.
class TstFrmContasReceber : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pesquisaCurtaNaoChegaAoBanco_data();
    void pesquisaCurtaNaoChegaAoBanco();
    void clienteUmaVezComSuasContasPorVencimento();
    void clienteSemContasAbertas_data();
    void clienteSemContasAbertas();
    void contaRecebidaNaoAbre_data();
    void contaRecebidaNaoAbre();
    void edicaoSemPermissao();
    void voltarEPesquisarVoltamAosClientes();
    void fecharAtualizaMenu();

    void editorMostraAConta();
    void recebidoMostraGrupo_data();
    void recebidoMostraGrupo();
    void salvar_data();
    void salvar();
    void salvarRespondendoNao();
    void cancelar_data();
    void cancelar();
    void observacoesLimitadasPelaNota();
    void observacaoLongaRecusadaMantemEditor();
    void teclaVoltarEngolida();
    void tecladoAfastaCampo();

    void capturasDeTela();

private:
    void exec(const QString &sql, const QVariantList &valores = {});
    QList<Linha> linhas(const QString &sql, const QVariantList &valores = {});
    // Reads the whole row as a column-to-value map. When no row has that GUID, value(0) returns an
    // empty map.
    Linha conta(const QString &guid) { return linhas(u"SELECT * FROM CONTAS_RECEBER WHERE GUID = ?"_s, {guid}).value(0); }
    void inserirCliente(const QVariant &id, const QString &guid, const QString &razao, const QString &fantasia);
    void inserirConta(const QString &guid, const QVariant &idPessoa, const QString &documento, const QString &especie,
                      double valor, const QString &vencimento, const QString &recebido = u"Não"_s,
                      const QString &recebidoMobile = u"N"_s, const QVariant &observacao = {});
    void permissao(const QString &flag, const QString &valor);

    // findChild searches the whole widget tree under raiz. A missing control aborts the entire
    // test program through qFatal, not just the current test.
    template <typename T> T *achar(QWidget *raiz, const QString &nome)
    {
        T *w = raiz->findChild<T *>(nome);
        if (!w)
            qFatal("control %s not found", qPrintable(nome));
        return w;
    }
    bool ativar(QWidget *janela);
    void clicar(QWidget *w);
    void pesquisar(const QString &texto);
    void clicarLinha(const QString &lista, int linha);
    // Searches "Mercado", opens the customer and its receivable in `linha`.
    TFrmEditaContasReceber *abrirEditor(int linha = 0);
    void escolherRecebido(TFrmEditaContasReceber *ed, const QString &item);
    void digitarRecebido(TFrmEditaContasReceber *ed, const QString &texto);
    void salvarEditor(TFrmEditaContasReceber *ed, int botao = 0);
    // Tests compare this with tbListaClientes or tbListaContas to tell which screen the form is
    // showing.
    QWidget *pagina() const { return m_form->tabControl()->activeTab(); }

    // Owns the database fixture. It is reset last in cleanup, after the modules that use its
    // connection have been deleted.
    std::unique_ptr<LocalDbFixture> m_db;
    TdmPrincipal *m_dm = nullptr;
    TdmContasReceber *m_contas = nullptr;
    TfrmContasReceber *m_form = nullptr;
};

// ---------------------------------------------------------------- fixture

void TstFrmContasReceber::initTestCase()
{
    // Money and dates are checked in Brazilian format, such as "R$ 1.234,50" and "15/01/2024", so
    // the run requires the system locale to be pt_BR.
    QCOMPARE(QLocale::system().name(), u"pt_BR"_s);
}

void TstFrmContasReceber::init()
{
    // A new fixture for each test. If it fails, QVERIFY2 reports the fixture's own error text.
    m_db = std::make_unique<LocalDbFixture>();
    QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
    // Both data modules are registered by name before the form is created and before its
    // FormCreate runs.
    m_dm = new TdmPrincipal;
    Registry::add(u"dmPrincipal"_s, m_dm);
    m_dm->DataModuleCreate();
    m_contas = new TdmContasReceber;
    Registry::add(u"dmContasReceber"_s, m_contas);
    // Every module flag is 'S'. A test that needs a refusal switches one column with permissao.
    exec(u"INSERT INTO USUARIOS_MODULOS (VENDAS, VENDAS_ADICIONAR, VENDAS_EDITAR, VENDAS_EXCLUIR, PESSOAS, "
         "PESSOAS_ADICIONAR, PESSOAS_EDITAR, ESTOQUE, ESTOQUE_ADICIONAR, TABELA_PRECO, CONTAS, CONTAS_EDITAR) "
         "VALUES ('S','S','S','S','S','S','S','S','S','S','S','S')"_s);
    // The permissions dataset is reopened after the row is written, as permissao also does after
    // each change.
    m_dm->permissoes.reabrir();
    // Messages logged during setup are discarded, so tests see only their own.
    MessageLog::clear();
    m_form = new TfrmContasReceber;
    Registry::add(u"frmContasReceber"_s, m_form);
    m_form->FormCreate();
    // Phone-sized window. Waiting until it is active lets the later clicks and keystrokes reach
    // it.
    m_form->resize(360, 640);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form));

    // Customer 7 (GUID {C7}) is the one the "Mercado" search in abrirEditor finds. Tests attach
    // their receivables to ID_PESSOA 7.
    inserirCliente(7, u"{C7}"_s, kRazao, u"Boa Vista"_s);
}

void TstFrmContasReceber::cleanup()
{
    // Open dialogs are closed first, and the keyboard provider set by teclaVoltarEngolida is reset
    // so it cannot affect the next test.
    MessageLog::closeAll();
    BackKey::setKeyboardVisibleProvider({});
    // The editor is reached through the form, so it must be deleted before the form is.
    if (TFrmEditaContasReceber *ed = m_form->editor())
        delete ed;
    delete m_form;
    m_form = nullptr;
    // Registry is cleared before the data modules it points to are deleted.
    Registry::clear();
    delete m_contas;
    m_contas = nullptr;
    delete m_dm;
    m_dm = nullptr;
    // Pending events run while the database fixture still exists. The fixture is released only
    // afterwards.
    QCoreApplication::processEvents();
    m_db.reset();
    MessageLog::clear();
}

void TstFrmContasReceber::exec(const QString &sql, const QVariantList &valores)
{
    // Runs on the connLocal held by the main data module, so rows inserted here are visible
    // through that module's connection.
    execBd(m_dm->connLocal.database(), sql, valores);
}

QList<Linha> TstFrmContasReceber::linhas(const QString &sql, const QVariantList &valores)
{
    return linhasBd(m_dm->connLocal.database(), sql, valores);
}

void TstFrmContasReceber::inserirCliente(const QVariant &id, const QString &guid, const QString &razao,
                                         const QString &fantasia)
{
    // ID is a QVariant so a test can pass -1. Every customer gets the same CNPJ,
    // SINCRONIZAR_REGISTRO 2 and ATIVO 'S'.
    exec(u"INSERT INTO PESSOAS (ID, GUID, RAZAO, FANTASIA, CNPJ, SINCRONIZAR_REGISTRO, ATIVO) "
         "VALUES (?, ?, ?, ?, '11.222.333/0001-81', 2, 'S')"_s,
         {id, guid, razao, fantasia});
}

void TstFrmContasReceber::inserirConta(const QString &guid, const QVariant &idPessoa, const QString &documento,
                                       const QString &especie, double valor, const QString &vencimento,
                                       const QString &recebido, const QString &recebidoMobile,
                                       const QVariant &observacao)
{
    // Every receivable gets ID 50, so tests tell rows apart only by GUID, which is what conta
    // looks up. VALOR_RECEBIDO is 0 and SINCRONIZAR_REGISTRO is 2; salvar expects -2 after a
    // receipt. By default a row is open: RECEBIDO "Não" and RECEBIDO_MOBILE "N".
    exec(u"INSERT INTO CONTAS_RECEBER (ID, GUID, ID_PESSOA, DOCUMENTO, ESPECIE, VALOR, VALOR_RECEBIDO, "
         "DATA_VENCIMENTO, RECEBIDO, RECEBIDO_MOBILE, OBSERVACAO, SINCRONIZAR_REGISTRO, EMITENTE_CNPJ) "
         "VALUES (50, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, 2, '11222333000181')"_s,
         {guid, idPessoa, documento, especie, valor, vencimento, recebido, recebidoMobile, observacao});
}

void TstFrmContasReceber::permissao(const QString &flag, const QString &valor)
{
    // The column name is placed into the SQL text, so flag must be a bare column name. Only the
    // value is bound.
    exec(u"UPDATE USUARIOS_MODULOS SET %1 = ?"_s.arg(flag), {valor});
    m_dm->permissoes.reabrir();
}

bool TstFrmContasReceber::ativar(QWidget *janela)
{
    // Closes any message boxes and lets pending events run before asking for activation. Returns
    // whether the window became active within QTest's default wait.
    MessageLog::closeAll();
    QCoreApplication::processEvents();
    janela->activateWindow();
    return QTest::qWaitForWindowActive(janela);
}

void TstFrmContasReceber::clicar(QWidget *w)
{
    QVERIFY(ativar(w->window()));
    QVERIFY(w->isVisible());
    // Clicks the widget's centre. Processing events afterwards lets queued handlers run before the
    // caller's assertions.
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    QCoreApplication::processEvents();
}

void TstFrmContasReceber::pesquisar(const QString &texto)
{
    auto *edt = achar<QLineEdit>(m_form, u"edtPesquisa"_s);
    QVERIFY(ativar(m_form));
    edt->setFocus();
    // Select all and delete clears the previous search. An empty texto then leaves the field
    // empty.
    edt->selectAll();
    edt->del();
    // Typed one key at a time, as the user would, before the search button is clicked.
    QTest::keyClicks(edt, texto);
    clicar(achar<QWidget>(m_form, u"btnPesquisar"_s));
}

void TstFrmContasReceber::clicarLinha(const QString &lista, int linha)
{
    auto *lv = achar<QListView>(m_form, lista);
    const QModelIndex idx = lv->model()->index(linha, 0);
    // Fails the test when the list has fewer rows than the index asked for.
    QVERIFY(idx.isValid());
    // Scrolling first keeps visualRect inside the viewport, so the click lands on the row.
    lv->scrollTo(idx);
    QVERIFY(ativar(m_form));
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualRect(idx).center());
    QCoreApplication::processEvents();
}

TFrmEditaContasReceber *TstFrmContasReceber::abrirEditor(int linha)
{
    pesquisar(u"Mercado"_s);
    clicarLinha(u"lvClientes"_s, 0);
    // Returns nullptr when choosing the customer did not open the receivables tab.
    if (pagina() != m_form->tbListaContas())
        return nullptr;
    clicarLinha(u"lvListaContas"_s, linha);
    // The editor is null when the form refuses to open it, for example for a receivable already
    // received or without edit permission. When it does open, the helper waits until it is shown.
    TFrmEditaContasReceber *ed = m_form->editor();
    if (ed && !QTest::qWaitForWindowExposed(ed))
        return nullptr;
    return ed;
}

void TstFrmContasReceber::escolherRecebido(TFrmEditaContasReceber *ed, const QString &item)
{
    // The items used by the tests are "Sim" and "Não". findText returns -1 for any other text,
    // which leaves no item selected.
    auto *box = achar<QComboBox>(ed, u"statusBox"_s);
    QVERIFY(ativar(ed));
    box->setFocus();
    // As a tap on the item of the pop-up list does.
    box->setCurrentIndex(box->findText(item));
    QCoreApplication::processEvents();
}

void TstFrmContasReceber::digitarRecebido(TFrmEditaContasReceber *ed, const QString &texto)
{
    auto *box = achar<QComboBox>(ed, u"statusBox"_s);
    QVERIFY(ativar(ed));
    // The box is editable, so text is typed into its line edit. Select all plus Delete clears it
    // first, and an empty texto leaves it blank.
    box->lineEdit()->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(box->lineEdit(), texto);
    // Leaving the box.
    QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
    QCoreApplication::processEvents();
}

void TstFrmContasReceber::salvarEditor(TFrmEditaContasReceber *ed, int botao)
{
    // Every save asks for confirmation. Button 0 is "Sim" and button 1 is "Não"; the default
    // answers yes.
    clicar(achar<QWidget>(ed, u"ImgSalvar"_s));
    QVERIFY(ed->dialog()->isShowing());
    QCOMPARE(ed->dialog()->title(), u"Pergunta"_s);
    QCOMPARE(ed->dialog()->message(), u"Quer mesmo alterar essa conta? As mudanças são irreversíveis"_s);
    QCOMPARE(ed->dialog()->buttonTexts(), (QStringList{u"Sim"_s, u"Não"_s}));
    ed->dialog()->press(botao);
    QCoreApplication::processEvents();
}

// ---------------------------------------------------------------- list screen

void TstFrmContasReceber::pesquisaCurtaNaoChegaAoBanco_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("recusada");
    // The minimum is three characters: empty and two-character searches are refused, and "Mer" is
    // accepted.
    QTest::newRow("vazia") << QString() << true;
    QTest::newRow("dois caracteres") << u"Me"_s << true;
    QTest::newRow("tres caracteres") << u"Mer"_s << false;
}

void TstFrmContasReceber::pesquisaCurtaNaoChegaAoBanco()
{
    QFETCH(QString, texto);
    QFETCH(bool, recusada);
    // The first search puts exactly one customer in the model. After the DELETE, a refused search
    // keeps that row and an accepted one empties the model.
    pesquisar(u"Mercado"_s);
    QCOMPARE(m_form->modeloClientes()->rowCount(), 1);
    // A search that reached the database now would find nobody.
    exec(u"DELETE FROM PESSOAS"_s);
    MessageLog::clear();

    pesquisar(texto);
    if (recusada) {
        QCOMPARE(MessageLog::messages(), QStringList{kMsgPesquisa});
        QCOMPARE(m_form->modeloClientes()->rowCount(), 1);
    } else {
        QVERIFY(MessageLog::messages().isEmpty());
        QCOMPARE(m_form->modeloClientes()->rowCount(), 0);
    }
}

void TstFrmContasReceber::clienteUmaVezComSuasContasPorVencimento()
{
    // Two telephones: the shared search returns the customer twice.
    exec(u"INSERT INTO PESSOAS_FONE (GUID, GUID_PESSOA, FONE) VALUES ('{F1}', '{C7}', '(41) 3333-4444'), "
         "('{F2}', '{C7}', '(41) 9 9999-8888')"_s);
    // Customer 8 also matches "Mercado". Even though customer 7 has two phones, the list must hold
    // exactly two rows: 7 once and 8 once.
    inserirCliente(8, u"{C8}"_s, u"Mercado Central"_s, u"Central"_s);
    // Inserted out of date order (C, A, B) so the list must sort by due date. B is marked "SIM"
    // but is still expected in the list. D, received on the device (RECEBIDO_MOBILE 'S'), must be
    // left out even though its date falls between A and B. E belongs to customer 8.
    inserirConta(u"C"_s, 7, u"NF 300/1"_s, u"Duplicata"_s, 80, u"2024-09-01 00:00:00"_s);
    inserirConta(u"A"_s, 7, u"NF 100/1"_s, u"Boleto"_s, 1234.5, u"2024-01-15 00:00:00"_s);
    inserirConta(u"B"_s, 7, u"NF 200/1"_s, u"Cheque"_s, 99.99, u"2024-03-20 00:00:00"_s, u"SIM"_s);
    inserirConta(u"D"_s, 7, u"NF 400/1"_s, u"Boleto"_s, 10, u"2024-02-01 00:00:00"_s, u"Não"_s, u"S"_s);
    inserirConta(u"E"_s, 8, u"NF 500/1"_s, u"Boleto"_s, 10, u"2024-02-01 00:00:00"_s);

    pesquisar(u"Mercado"_s);
    const QAbstractItemModel *clientes = m_form->modeloClientes();
    QCOMPARE(clientes->rowCount(), 2);
    // The test does not rely on the order of customers, so it locates the row by GUID.
    int linhaBoaVista = -1;
    for (int i = 0; i < 2; ++i) {
        const QModelIndex idx = clientes->index(i, 0);
        if (idx.data(TModeloClientes::PapelGuid).toString() == u"{C7}"_s)
            linhaBoaVista = i;
        // Names and picture only.
        QVERIFY(idx.data(TModeloClientes::PapelFone).toString().isEmpty());
    }
    QVERIFY(linhaBoaVista >= 0);
    clicarLinha(u"lvClientes"_s, linhaBoaVista);

    QCOMPARE(pagina(), m_form->tbListaContas());
    QCOMPARE(achar<QLabel>(m_form, u"lblNomePessoaDevedor"_s)->text(), kRazao);
    const TModeloContas *contas = m_form->modeloContas();
    QCOMPARE(contas->rowCount(), 3);
    // The expected rows follow due-date order A, B, C. Dates are dd/MM/yyyy and values use a
    // thousands dot and two decimals, so 1234.5 becomes "R$ 1.234,50" and 80 becomes "R$ 80,00".
    const QList<QStringList> esperadas{{u"Boleto"_s, u"15/01/2024"_s, u"NF 100/1"_s, u"R$ 1.234,50"_s},
                                       {u"Cheque"_s, u"20/03/2024"_s, u"NF 200/1"_s, u"R$ 99,99"_s},
                                       {u"Duplicata"_s, u"01/09/2024"_s, u"NF 300/1"_s, u"R$ 80,00"_s}};
    for (int i = 0; i < 3; ++i) {
        const QModelIndex idx = contas->index(i, 0);
        const QStringList obtida{idx.data(TModeloContas::PapelEspecie).toString(),
                                 idx.data(TModeloContas::PapelVencimento).toString(),
                                 idx.data(TModeloContas::PapelDocumento).toString(),
                                 idx.data(TModeloContas::PapelValor).toString()};
        QCOMPARE(obtida, esperadas[i]);
    }
}

void TstFrmContasReceber::clienteSemContasAbertas_data()
{
    QTest::addColumn<QVariant>("id");
    QTest::addColumn<QString>("recebidoMobile");
    // Customer 20 has two receivables, both marked received on the device, so none can be listed.
    QTest::newRow("so recebidas no aparelho") << QVariant(20) << u"S"_s;
    // A receivable under -1 belongs to nobody in particular.
    QTest::newRow("cliente feito no aparelho") << QVariant(-1) << u"N"_s;
}

void TstFrmContasReceber::clienteSemContasAbertas()
{
    QFETCH(QVariant, id);
    QFETCH(QString, recebidoMobile);
    inserirCliente(id, u"{NOVO}"_s, u"Oficina do Zé"_s, u"Zé"_s);
    inserirConta(u"R1"_s, id, u"NF 1"_s, u"Boleto"_s, 10, u"2024-01-01 00:00:00"_s, u"Não"_s, recebidoMobile);
    inserirConta(u"R2"_s, id, u"NF 2"_s, u"Boleto"_s, 10, u"2024-02-01 00:00:00"_s, u"Não"_s, recebidoMobile);
    pesquisar(u"Oficina"_s);
    QCOMPARE(m_form->modeloClientes()->rowCount(), 1);
    clicarLinha(u"lvClientes"_s, 0);

    // The refusal shows an error dialog with a single OK button. The form stays on the customers
    // tab with an empty receivables model.
    QVERIFY(m_form->dialog()->isShowing());
    QCOMPARE(m_form->dialog()->icon(), TIconDialog::Error);
    QCOMPARE(m_form->dialog()->title(), u"Aviso!"_s);
    QCOMPARE(m_form->dialog()->message(), kSemContas);
    QCOMPARE(m_form->dialog()->buttonTexts(), QStringList{u"OK"_s});
    QCOMPARE(pagina(), m_form->tbListaClientes());
    QCOMPARE(m_form->modeloContas()->rowCount(), 0);
}

void TstFrmContasReceber::contaRecebidaNaoAbre_data()
{
    QTest::addColumn<QString>("recebido");
    QTest::addColumn<bool>("abre");
    // The received flag is matched regardless of case: "SIM", "Sim" and "sim" all block the
    // editor, while "Não" opens it.
    QTest::newRow("SIM") << u"SIM"_s << false;
    QTest::newRow("Sim") << u"Sim"_s << false;
    QTest::newRow("sim") << u"sim"_s << false;
    QTest::newRow("Não") << u"Não"_s << true;
}

void TstFrmContasReceber::contaRecebidaNaoAbre()
{
    QFETCH(QString, recebido);
    QFETCH(bool, abre);
    inserirConta(u"G1"_s, 7, u"NF 1"_s, u"Boleto"_s, 10, u"2024-01-01 00:00:00"_s, recebido);
    TFrmEditaContasReceber *ed = abrirEditor();
    QCOMPARE(m_form->modeloContas()->rowCount(), 1);   // listed all the same
    QCOMPARE(ed != nullptr, abre);
    if (!abre) {
        QVERIFY(m_form->dialog()->isShowing());
        QCOMPARE(m_form->dialog()->icon(), TIconDialog::Error);
        QCOMPARE(m_form->dialog()->title(), u" :) "_s);
        QCOMPARE(m_form->dialog()->message(), u"Essa conta já foi recebida!"_s);
        // After the refusal the dataset is not left in Edit.
        QCOMPARE(m_contas->qryBuscaContasPorCliente.state(), DataSet::State::Browse);
    } else {
        QVERIFY(ed->isVisible());
    }
    // Either way the screen goes back to the customers.
    QCOMPARE(pagina(), m_form->tbListaClientes());
}

void TstFrmContasReceber::edicaoSemPermissao()
{
    inserirConta(u"G1"_s, 7, u"NF 1"_s, u"Boleto"_s, 10, u"2024-01-01 00:00:00"_s);
    // CONTAS stays 'S', so the list still opens, but the editor is refused. Unlike the
    // already-received case, the form stays on the receivables tab.
    permissao(u"CONTAS_EDITAR"_s, u"N"_s);
    QVERIFY(abrirEditor() == nullptr);
    QVERIFY(m_form->dialog()->isShowing());
    QCOMPARE(m_form->dialog()->icon(), TIconDialog::Error);
    QCOMPARE(m_form->dialog()->title(), u"Ops"_s);
    QCOMPARE(m_form->dialog()->message(), u"Você não tem acesso à edição de contas"_s);
    QCOMPARE(pagina(), m_form->tbListaContas());
    QCOMPARE(m_contas->qryBuscaContasPorCliente.state(), DataSet::State::Browse);
}

void TstFrmContasReceber::voltarEPesquisarVoltamAosClientes()
{
    inserirConta(u"G1"_s, 7, u"NF 1"_s, u"Boleto"_s, 10, u"2024-01-01 00:00:00"_s);
    // Both images must lead back to the customers tab. Each pass searches again because the
    // previous pass ended on that tab.
    for (const QString &imagem : {u"img_fechar"_s, u"img_pesquisar_filtro"_s}) {
        pesquisar(u"Mercado"_s);
        clicarLinha(u"lvClientes"_s, 0);
        QCOMPARE(pagina(), m_form->tbListaContas());
        clicar(achar<QWidget>(m_form, imagem));
        QCOMPARE(pagina(), m_form->tbListaClientes());
        QVERIFY(m_form->isVisible());
    }
}

void TstFrmContasReceber::fecharAtualizaMenu()
{
    // The form is expected to find the menu under "frmMenu" in Registry.
    MenuFalso menu;
    Registry::add(u"frmMenu"_s, &menu);
    // Image1 closes the form and asks for exactly one dashboard refresh.
    clicar(achar<QWidget>(m_form, u"Image1"_s));
    QCOMPARE(menu.chamadas, 1);
    QVERIFY(!m_form->isVisible());
}

// ---------------------------------------------------------------- editor

void TstFrmContasReceber::editorMostraAConta()
{
    // The stored observation must appear in Memo1.
    inserirConta(u"G1"_s, 7, u"NF 100/1"_s, u"Boleto"_s, 150.5, u"2024-01-01 00:00:00"_s, u"Não"_s, u"N"_s,
                 u"ligar antes"_s);
    TFrmEditaContasReceber *ed = abrirEditor();
    QVERIFY(ed);
    QCOMPARE(ed->windowTitle(), u"Cadastro contas a receber"_s);
    QCOMPARE(achar<QLineEdit>(ed, u"EdtNomeCliente"_s)->text(), kRazao);
    QCOMPARE(achar<QLineEdit>(ed, u"EdtDocumento"_s)->text(), u"NF 100/1"_s);
    QCOMPARE(achar<QComboBox>(ed, u"statusBox"_s)->currentText(), u"Não"_s);
    // The receipt group stays hidden while the status is "Não".
    QVERIFY(!achar<QWidget>(ed, u"Layout1"_s)->isVisible());
    // The editor shows the value without padding decimals ("R$ 150,5"), unlike the list's "R$
    // 80,00".
    QCOMPARE(achar<QLabel>(ed, u"lblValorConta"_s)->text(), u"R$ 150,5"_s);
    QCOMPARE(achar<QDateEdit>(ed, u"edtDataRecebimento"_s)->date(), QDate::currentDate());
    QCOMPARE(achar<QDateEdit>(ed, u"edtDataRecebimento"_s)->text(), QDate::currentDate().toString(u"dd/MM/yyyy"_s));
    QVERIFY(achar<QDateEdit>(ed, u"edtDataRecebimento"_s)->calendarPopup());
    QCOMPARE(achar<QPlainTextEdit>(ed, u"Memo1"_s)->toPlainText(), u"ligar antes"_s);
    // Opening the editor puts the shared dataset into Edit; the refusal cases leave it in Browse.
    QCOMPARE(m_contas->qryBuscaContasPorCliente.state(), DataSet::State::Edit);
}

void TstFrmContasReceber::recebidoMostraGrupo_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("visivel");
    // Only an exact "Sim" shows the group. Typed "sim" does not, unlike the list's
    // case-insensitive refusal check.
    QTest::newRow("Sim") << u"Sim"_s << true;
    QTest::newRow("sim") << u"sim"_s << false;
    QTest::newRow("Talvez") << u"Talvez"_s << false;
}

void TstFrmContasReceber::recebidoMostraGrupo()
{
    QFETCH(QString, texto);
    QFETCH(bool, visivel);
    inserirConta(u"G1"_s, 7, u"NF 1"_s, u"Boleto"_s, 10, u"2024-01-01 00:00:00"_s);
    TFrmEditaContasReceber *ed = abrirEditor();
    QVERIFY(ed);
    auto *grupo = achar<QWidget>(ed, u"Layout1"_s);
    // The box is first toggled through its items to show the group follows it both ways, before
    // text is typed.
    escolherRecebido(ed, u"Sim"_s);
    QVERIFY(grupo->isVisible());
    escolherRecebido(ed, u"Não"_s);
    QVERIFY(!grupo->isVisible());
    digitarRecebido(ed, texto);
    QCOMPARE(achar<QComboBox>(ed, u"statusBox"_s)->currentText(), texto);
    QCOMPARE(grupo->isVisible(), visivel);
}

void TstFrmContasReceber::salvar_data()
{
    QTest::addColumn<QString>("recebido");   // an item chosen, or typed text
    QTest::addColumn<bool>("digitado");
    QTest::addColumn<int>("diasAtras");
    QTest::addColumn<QString>("observacoes");
    QTest::addColumn<bool>("recibo");

    // A receipt is recorded only when the status ends as the item "Sim" or typed text exactly
    // "Sim". Any other text, or an empty box, saves without a receipt.
    QTest::newRow("nao") << u"Não"_s << false << 0 << QString() << false;
    QTest::newRow("sim sem observacoes") << u"Sim"_s << false << 0 << QString() << true;
    QTest::newRow("sim com data passada") << u"Sim"_s << false << 9 << u"Pago em dinheiro"_s << true;
    QTest::newRow("digitado Sim") << u"Sim"_s << true << 0 << u"Pix"_s << true;
    QTest::newRow("digitado sim") << u"sim"_s << true << 0 << QString() << false;
    QTest::newRow("digitado Recebido") << u"Recebido"_s << true << 0 << QString() << false;
    QTest::newRow("digitado vazio") << QString() << true << 0 << QString() << false;
}

void TstFrmContasReceber::salvar()
{
    QFETCH(QString, recebido);
    QFETCH(bool, digitado);
    QFETCH(int, diasAtras);
    QFETCH(QString, observacoes);
    QFETCH(bool, recibo);
    // G2 is captured too, to prove the save changes only the receivable being edited.
    inserirConta(u"G1"_s, 7, u"NF 1"_s, u"Boleto"_s, 150.5, u"2024-01-01 00:00:00"_s);
    inserirConta(u"G2"_s, 7, u"NF 2"_s, u"Boleto"_s, 20, u"2024-02-01 00:00:00"_s);
    const Linha antes = conta(u"G1"_s);
    const Linha outra = conta(u"G2"_s);
    TFrmEditaContasReceber *ed = abrirEditor();
    QVERIFY(ed);

    // The group is filled while shown, then "Recebido" is set as the row says.
    escolherRecebido(ed, u"Sim"_s);
    // With diasAtras 9 the date is nine days before today. It is stored as "yyyy-MM-dd 00:00:00".
    const QDate data = QDate::currentDate().addDays(-diasAtras);
    achar<QDateEdit>(ed, u"edtDataRecebimento"_s)->setDate(data);
    auto *memo = achar<QPlainTextEdit>(ed, u"Memo1"_s);
    QVERIFY(ativar(ed));
    memo->setFocus();
    QTest::keyClicks(memo, observacoes);
    // The status is set after the date and observations have been filled in.
    if (digitado)
        digitarRecebido(ed, recebido);
    else
        escolherRecebido(ed, recebido);
    salvarEditor(ed);
    // Polls until the editor is gone, since it closes after the confirmation is answered.
    QTRY_VERIFY(!m_form->editor());

    // The RECEBIDO column is expected unchanged even on a receipt. The observations become the
    // typed text, CR LF, then the note; with none typed they start with CR LF. Without a receipt,
    // typed observations are still saved on their own.
    Linha esperada = antes;
    if (recibo) {
        esperada[u"RECEBIDO_MOBILE"_s] = u"S"_s;
        esperada[u"DATA_RECEBIMENTO"_s] = data.toString(u"yyyy-MM-dd"_s) + u" 00:00:00"_s;
        esperada[u"OBSERVACAO"_s] = observacoes + u"\r\n"_s + nota(kRazao);
        esperada[u"SINCRONIZAR_REGISTRO"_s] = -2;
    } else if (!observacoes.isEmpty()) {
        esperada[u"OBSERVACAO"_s] = observacoes;
    }
    QCOMPARE(conta(u"G1"_s), esperada);
    QCOMPARE(conta(u"G2"_s), outra);

    // Choosing the customer again: a received row is gone from the list.
    clicarLinha(u"lvClientes"_s, 0);
    // A receipt sets RECEBIDO_MOBILE to 'S', which drops G1 from the list and leaves only G2.
    QCOMPARE(m_form->modeloContas()->rowCount(), recibo ? 1 : 2);
}

void TstFrmContasReceber::salvarRespondendoNao()
{
    inserirConta(u"G1"_s, 7, u"NF 1"_s, u"Boleto"_s, 10, u"2024-01-01 00:00:00"_s);
    const Linha antes = conta(u"G1"_s);
    TFrmEditaContasReceber *ed = abrirEditor();
    QVERIFY(ed);
    escolherRecebido(ed, u"Sim"_s);
    // Answering "Não" keeps the editor open, leaves the row untouched and keeps the dataset in
    // Edit.
    salvarEditor(ed, 1);
    QVERIFY(ed->isVisible());
    QCOMPARE(m_form->editor(), ed);
    QCOMPARE(conta(u"G1"_s), antes);
    QCOMPARE(m_contas->qryBuscaContasPorCliente.state(), DataSet::State::Edit);
}

void TstFrmContasReceber::cancelar_data()
{
    QTest::addColumn<int>("botao");
    // Button 0 is "Sim" (discard) and button 1 is "Não" (keep editing).
    QTest::newRow("sim descarta") << 0;
    QTest::newRow("nao continua") << 1;
}

void TstFrmContasReceber::cancelar()
{
    QFETCH(int, botao);
    inserirConta(u"G1"_s, 7, u"NF 1"_s, u"Boleto"_s, 10, u"2024-01-01 00:00:00"_s);
    const Linha antes = conta(u"G1"_s);
    TFrmEditaContasReceber *ed = abrirEditor();
    QVERIFY(ed);
    auto *documento = achar<QLineEdit>(ed, u"EdtDocumento"_s);
    QVERIFY(ativar(ed));
    documento->setFocus();
    documento->selectAll();
    // Select all and then typing replaces "NF 1" with "NF 999".
    QTest::keyClicks(documento, u"NF 999"_s);
    escolherRecebido(ed, u"Sim"_s);

    clicar(achar<QWidget>(ed, u"ImgVoltar"_s));
    QVERIFY(ed->dialog()->isShowing());
    QCOMPARE(ed->dialog()->icon(), TIconDialog::Question);
    QCOMPARE(ed->dialog()->title(), u"Pergunta"_s);
    QCOMPARE(ed->dialog()->message(), u"Quer mesmo cancelar as alterações dessa conta?"_s);
    QCOMPARE(ed->dialog()->buttonTexts(), (QStringList{u"Sim"_s, u"Não"_s}));
    ed->dialog()->press(botao);
    QCoreApplication::processEvents();

    // Whichever answer is given, nothing has been written to the database.
    QCOMPARE(conta(u"G1"_s), antes);
    DataSet &q = m_contas->qryBuscaContasPorCliente;
    // On "Sim" the editor closes and the dataset returns to Browse, holding the original
    // DOCUMENTO.
    if (botao == 0) {
        QTRY_VERIFY(!m_form->editor());
        QCOMPARE(q.state(), DataSet::State::Browse);
        QCOMPARE(q.asString(u"DOCUMENTO"_s), u"NF 1"_s);
        // Nothing of it is written later either.
        q.first();
        QCOMPARE(conta(u"G1"_s), antes);
    } else {
        // On "Não" the editor stays open with the typed document, and the dataset stays in Edit.
        QVERIFY(ed->isVisible());
        QCOMPARE(documento->text(), u"NF 999"_s);
        QCOMPARE(q.state(), DataSet::State::Edit);
    }
}

void TstFrmContasReceber::observacoesLimitadasPelaNota()
{
    inserirConta(u"G1"_s, 7, u"NF 1"_s, u"Boleto"_s, 10, u"2024-01-01 00:00:00"_s);
    TFrmEditaContasReceber *ed = abrirEditor();
    QVERIFY(ed);
    escolherRecebido(ed, u"Sim"_s);
    // 120 minus 2 for CR LF minus the 67-character note gives a limit of 51.
    const int limite = 120 - 2 - int(nota(kRazao).size());
    auto *memo = achar<QPlainTextEdit>(ed, u"Memo1"_s);
    auto *restantes = achar<QLabel>(ed, u"lblCaracteresRestantes"_s);
    QCOMPARE(restantes->text(), u"Restam %1 caracteres"_s.arg(limite));

    // Typing stops at the limit; a paste that does not fit is not taken.
    QVERIFY(ativar(ed));
    memo->setFocus();
    // Fifty characters typed leaves exactly one, which the label reports in the singular.
    QTest::keyClicks(memo, QString(limite - 1, u'a'));
    QCOMPARE(restantes->text(), u"Resta 1 caractere"_s);
    // Three characters do not fit in the one remaining, so the insert is rejected whole rather
    // than cut short.
    memo->insertPlainText(u"xyz"_s);
    QCOMPARE(memo->toPlainText(), QString(limite - 1, u'a'));
    // Only "b" fits. "c" and "d" are dropped.
    QTest::keyClicks(memo, u"bcd"_s);
    QCOMPARE(memo->toPlainText(), QString(limite - 1, u'a') + u"b"_s);
    QCOMPARE(restantes->text(), u"Restam 0 caracteres"_s);

    salvarEditor(ed);
    QTRY_VERIFY(!m_form->editor());
    const QString obs = conta(u"G1"_s).value(u"OBSERVACAO"_s).toString();
    // 51 characters, plus 2 for CR LF, plus the 67-character note makes exactly 120.
    QCOMPARE(obs, QString(limite - 1, u'a') + u"b\r\n"_s + nota(kRazao));
    QCOMPARE(obs.size(), 120);
}

void TstFrmContasReceber::observacaoLongaRecusadaMantemEditor()
{
    // Observations stored earlier leave no room for the note.
    const QString longa = QString(100, u'o');
    inserirConta(u"G1"_s, 7, u"NF 1"_s, u"Boleto"_s, 10, u"2024-01-01 00:00:00"_s, u"Não"_s, u"N"_s, longa);
    const Linha antes = conta(u"G1"_s);
    TFrmEditaContasReceber *ed = abrirEditor();
    QVERIFY(ed);
    escolherRecebido(ed, u"Sim"_s);
    // 100 - 51 = 49 characters over the limit.
    const int excesso = 100 - (120 - 2 - int(nota(kRazao).size()));
    QCOMPARE(achar<QLabel>(ed, u"lblCaracteresRestantes"_s)->text(), u"%1 caracteres além do limite"_s.arg(excesso));

    clicar(achar<QWidget>(ed, u"ImgSalvar"_s));
    QVERIFY(ed->dialog()->isShowing());
    QCOMPARE(ed->dialog()->icon(), TIconDialog::Error);
    QCOMPARE(ed->dialog()->title(), u"Aviso!"_s);
    // A substring check, so it passes whether the message says "caractere" or "caracteres".
    QVERIFY2(ed->dialog()->message().contains(u"Apague %1 caractere"_s.arg(excesso)), qPrintable(ed->dialog()->message()));
    // After OK the editor stays open with the memo, the status and the row unchanged, and the
    // dataset still in Edit.
    ed->dialog()->press(0);
    QCoreApplication::processEvents();
    QVERIFY(ed->isVisible());
    QCOMPARE(achar<QPlainTextEdit>(ed, u"Memo1"_s)->toPlainText(), longa);
    QCOMPARE(achar<QComboBox>(ed, u"statusBox"_s)->currentText(), u"Sim"_s);
    QCOMPARE(conta(u"G1"_s), antes);
    QCOMPARE(m_contas->qryBuscaContasPorCliente.state(), DataSet::State::Edit);

    // Shortened enough, it is saved.
    auto *memo = achar<QPlainTextEdit>(ed, u"Memo1"_s);
    QVERIFY(ativar(ed));
    memo->setFocus();
    // Deleting 49 characters from the end leaves 51, exactly the limit, so the stored observation
    // is 120 long.
    memo->moveCursor(QTextCursor::End);
    for (int i = 0; i < excesso; ++i)
        QTest::keyClick(memo, Qt::Key_Backspace);
    salvarEditor(ed);
    QTRY_VERIFY(!m_form->editor());
    QCOMPARE(conta(u"G1"_s).value(u"OBSERVACAO"_s).toString().size(), 120);
}

void TstFrmContasReceber::teclaVoltarEngolida()
{
    inserirConta(u"G1"_s, 7, u"NF 1"_s, u"Boleto"_s, 10, u"2024-01-01 00:00:00"_s);
    TFrmEditaContasReceber *ed = abrirEditor();
    QVERIFY(ed);
    // For this test the keyboard is reported hidden. cleanup restores the default provider.
    BackKey::setKeyboardVisibleProvider([] { return false; });
    for (QWidget *tela : {static_cast<QWidget *>(ed), static_cast<QWidget *>(m_form)}) {
        // The event is sent unaccepted to the editor and then to the form. Each is expected to
        // accept it and stay visible.
        QKeyEvent solta(QEvent::KeyRelease, BackKey::kHardwareBack, Qt::NoModifier);
        solta.setAccepted(false);
        QCoreApplication::sendEvent(tela, &solta);
        QVERIFY(solta.isAccepted());
        QVERIFY(tela->isVisible());
    }
    // The back key did not cancel the edit: the dataset stays in Edit.
    QCOMPARE(m_contas->qryBuscaContasPorCliente.state(), DataSet::State::Edit);
}

void TstFrmContasReceber::tecladoAfastaCampo()
{
    inserirConta(u"G1"_s, 7, u"NF 1"_s, u"Boleto"_s, 10, u"2024-01-01 00:00:00"_s);
    TFrmEditaContasReceber *ed = abrirEditor();
    QVERIFY(ed);
    escolherRecebido(ed, u"Sim"_s);
    QWidget *conteudo = achar<QWidget>(ed, u"conteudoConta"_s);
    // The bottom margin is 14 normally, becomes MargemTeclado while Memo1 has focus, and returns
    // to 14 once focus moves to the status box.
    QCOMPARE(conteudo->layout()->contentsMargins().bottom(), 14);
    QVERIFY(ativar(ed));
    achar<QPlainTextEdit>(ed, u"Memo1"_s)->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    QCOMPARE(conteudo->layout()->contentsMargins().bottom(), TFrmEditaContasReceber::MargemTeclado);
    achar<QComboBox>(ed, u"statusBox"_s)->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    QCOMPARE(conteudo->layout()->contentsMargins().bottom(), 14);
}

// ---------------------------------------------------------------- screenshots

void TstFrmContasReceber::capturasDeTela()
{
    // Screenshots go to the folder named by MIRTO_ARTIFACTS. The test fails when it is unset, and
    // mkpath creates the folder when needed.
    const QString pasta = qEnvironmentVariable("MIRTO_ARTIFACTS");
    QVERIFY(!pasta.isEmpty());
    QVERIFY(QDir().mkpath(pasta));
    // With customers 8 and 9, three customers match "Merca", since "Mercadinho" also contains it.
    inserirCliente(8, u"{C8}"_s, u"Mercado Central de Curitiba"_s, u"Central"_s);
    inserirCliente(9, u"{C9}"_s, u"Mercadinho São José"_s, u"São José"_s);
    inserirConta(u"G1"_s, 7, u"NF 1021/1"_s, u"Boleto"_s, 1250.9, u"2024-03-10 00:00:00"_s);
    inserirConta(u"G2"_s, 7, u"NF 1021/2"_s, u"Boleto"_s, 1250.9, u"2024-04-10 00:00:00"_s);
    inserirConta(u"G3"_s, 7, u"CH 000458"_s, u"Cheque pré-datado"_s, 380, u"2024-04-25 00:00:00"_s);
    inserirConta(u"G4"_s, 7, u"DP 77"_s, u"Duplicata"_s, 150.5, u"2024-05-02 00:00:00"_s);

    // Five characters, above the three-character minimum.
    pesquisar(u"Merca"_s);
    QCOMPARE(m_form->modeloClientes()->rowCount(), 3);
    QCoreApplication::processEvents();
    QVERIFY(m_form->grab().save(pasta + u"/contas_clientes.png"_s));

    TFrmEditaContasReceber *ed = nullptr;
    // Customer order in the list is not fixed, so the row for {C7} is found by GUID.
    for (int i = 0; i < 3; ++i) {
        if (m_form->modeloClientes()->index(i, 0).data(TModeloClientes::PapelGuid).toString() == u"{C7}"_s) {
            clicarLinha(u"lvClientes"_s, i);
            break;
        }
    }
    QCOMPARE(pagina(), m_form->tbListaContas());
    QCoreApplication::processEvents();
    QVERIFY(m_form->grab().save(pasta + u"/contas_lista.png"_s));

    // In due-date order, row 3 is "DP 77", due 2024-05-02, the latest of the four.
    clicarLinha(u"lvListaContas"_s, 3);
    ed = m_form->editor();
    QVERIFY(ed);
    // Same phone size as the form, so the screenshots match.
    ed->resize(360, 640);
    escolherRecebido(ed, u"Sim"_s);
    auto *memo = achar<QPlainTextEdit>(ed, u"Memo1"_s);
    QVERIFY(ativar(ed));
    memo->setFocus();
    QTest::keyClicks(memo, u"Pago em dinheiro na visita."_s);
    QCoreApplication::processEvents();
    // Typing: the box kept above the keyboard.
    QVERIFY(ed->grab().save(pasta + u"/contas_editor_foco.png"_s));
    // Moving focus off the memo gives a second shot with the normal bottom margin.
    achar<QComboBox>(ed, u"statusBox"_s)->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    QVERIFY(ed->grab().save(pasta + u"/contas_editor.png"_s));
}

int main(int argc, char **argv)
{
    // The application object is created before the test object. qExec runs every slot and returns
    // non-zero when any test fails.
    TApplication app(argc, argv);
    TstFrmContasReceber t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_frmcontasreceber.moc"
