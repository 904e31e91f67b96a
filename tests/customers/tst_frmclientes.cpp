// The customer screen driven as a user drives it, offscreen: searching,
// the checks run when a box is left (typed text, then the focus moved on
// with Tab), the city page, saving new and edited customers with their
// telephone and e-mail rows, the permission refusals, cancelling, the photo
// from the picture library, and the keyboard avoidance.
//
// Every test starts from a fresh copy of the prepared device database (IBGE
// filled, no customers) with a permission row allowing everything, unless
// the test changes it.

#include "BuscaCidade.h"
#include "Controls.h"
#include "DmPrincipal.h"
#include "DmSinc.h"
#include "Permissoes.h"
#include "EditorCliente.h"
#include "FrmClientes.h"
#include "ListaClientes.h"
#include "Messages.h"
#include "Application.h"
#include "Permissions.h"
#include "PhotoActions.h"
#include "Registry.h"
#include "TabControl.h"
#include "TestSupport.h"

#include <QDir>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Document numbers the screen accepts. Customers are inserted with these already in masked form.
const QString kCpfValido = u"123.456.789-09"_s;
const QString kCnpjValido = u"11.222.333/0001-81"_s;
// Differs from kCnpjValido only in the last digit, and the screen marks it invalid. The duplicate
// lookup must still find it.
const QString kCnpjInvalido = u"11.222.333/0001-82"_s;
// Fixed GUIDs, so tests can find a customer's list rows and stored records by GUID rather than by
// position.
const QString kGuidA = u"{AAAAAAAA-0000-0000-0000-000000000001}"_s;
const QString kGuidB = u"{BBBBBBBB-0000-0000-0000-000000000002}"_s;
const QString kGuidC = u"{CCCCCCCC-0000-0000-0000-000000000003}"_s;
// Shared by the customer search and the city page search, which both refuse short texts.
const QString kMsgPesquisa = u"Sua pesquisa precisa de ao menos 3 caracteres"_s;
const QString kMsgDuplicado = u"Atenção, Já existe um cadastro com esse CNPJ!"_s;

using Linha = QVariantMap;

// Stand-in for the main menu: counts the dashboard refreshes asked for.
class MenuFalso : public QObject {
    Q_OBJECT
public:
    // fecharAtualizaMenu expects exactly one call per close of the screen.
    int chamadas = 0;
public slots:
    void atualizaCards() { ++chamadas; }
};

} // namespace

// init builds a fresh database, data modules and screen for every test, and cleanup tears them
// down in reverse. The helpers drive the screen with real focus, key and mouse events, so the
// checks that run when a box is left happen as they would for a user.
class TstFrmClientes : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pesquisaCurtaRecusada_data();
    void pesquisaCurtaRecusada();
    void clienteComDoisTelefonesListadoDuasVezes();
    void listaMostraNomesTelefoneCidadeEFoto();
    void listaLeFotosSoDasLinhasDesenhadas();
    void listaSegueOutraPesquisaEEditaOClienteTocado();

    void documento_data();
    void documento();
    void telefone_data();
    void telefone();
    void email_data();
    void email();
    void cidadeDigitada_data();
    void cidadeDigitada();
    void outrosCampos_data();
    void outrosCampos();
    void paginaCidade();

    void salvarNovo_data();
    void salvarNovo();
    void novoDepoisDeEditarComecaVazio();
    void editarContato_data();
    void editarContato();
    void editarGuardaCidadeETipo_data();
    void editarGuardaCidadeETipo();
    void salvarDuasVezes();

    void permissoesRecusadas_data();
    void permissoesRecusadas();
    void edicaoRecusadaAoSalvar();
    void cancelar_data();
    void cancelar();

    void fotoDaGaleriaGravadaComoJpeg();
    void fotoSemImagemOuSemPermissao_data();
    void fotoSemImagemOuSemPermissao();

    void tecladoAfastaCampo();
    void fecharAtualizaMenu();
    void destruirComFocoNaoVerifica();

    void capturasDeTela();

private:
    // --- database
    void exec(const QString &sql, const QVariantList &valores = {});
    QList<Linha> linhas(const QString &sql, const QVariantList &valores = {});
    int contar(const QString &tabela);
    void inserirCliente(const QString &guid, const QString &razao, const QString &fantasia, const QString &cnpj,
                        const QVariant &ibge = {}, const QString &tipo = u"F"_s, const QByteArray &foto = {});
    void inserirContato(const QString &tabela, const QString &guid, const QString &guidPessoa, const QString &valor);
    void permissao(const QString &flag, const QString &valor);

    // --- screen
    template <typename T> T *achar(const QString &nome)
    {
        // findChild searches every descendant by object name. qFatal ends the whole run instead of
        // returning null, so a renamed control stops all tests at once.
        T *w = m_form->findChild<T *>(nome);
        if (!w)
            qFatal("control %s not found", qPrintable(nome));
        return w;
    }
    QLineEdit *edit(const QString &nome) { return achar<QLineEdit>(nome); }
    // The coloured border belongs to the box around the edit, not to the edit itself. qobject_cast
    // yields null if the edit's parent is some other widget.
    TFieldBox *caixaDe(const QString &nomeEdit) { return qobject_cast<TFieldBox *>(edit(nomeEdit)->parentWidget()); }
    bool ativar();
    void digitar(QLineEdit *edt, const QString &texto);
    void sair(QLineEdit *edt);
    void digitarESair(const QString &nomeEdit, const QString &texto);
    void clicar(QWidget *w);
    void pesquisar(const QString &texto);
    void clicarLinha(int linha);
    bool abrirEdicao(const QString &razao, const QString &guid);
    void novo();
    // The tab now shown. Tests compare it with the list, editor and city pages to see where an
    // action led.
    QWidget *pagina() const { return m_form->tabControl()->activeTab(); }

    // Owned here and reset last in cleanup, after the data modules that use its connection are
    // deleted.
    std::unique_ptr<LocalDbFixture> m_db;
    // Created in init and deleted explicitly in cleanup, m_sinc before m_dm.
    TdmPrincipal *m_dm = nullptr;
    TdmSinc *m_sinc = nullptr;
    TfrmClientes *m_form = nullptr;
};

// ---------------------------------------------------------------- fixture

void TstFrmClientes::init()
{
    // A fresh copy of the prepared database for each test, so no rows survive from one test to the
    // next.
    m_db = std::make_unique<LocalDbFixture>();
    QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
    m_dm = new TdmPrincipal;
    // The data module is registered by name before DataModuleCreate runs, and the sync module and
    // the screen are each registered right after creation.
    Registry::add(u"dmPrincipal"_s, m_dm);
    m_dm->DataModuleCreate();
    m_sinc = new TdmSinc(m_dm);
    Registry::add(u"dmSinc"_s, m_sinc);
    // One permission row with every flag 'S'. Every action is allowed unless a test changes a flag
    // through permissao.
    exec(u"INSERT INTO USUARIOS_MODULOS (VENDAS, VENDAS_ADICIONAR, VENDAS_EDITAR, VENDAS_EXCLUIR, PESSOAS, "
         "PESSOAS_ADICIONAR, PESSOAS_EDITAR, ESTOQUE, ESTOQUE_ADICIONAR, TABELA_PRECO, CONTAS, CONTAS_EDITAR) "
         "VALUES ('S','S','S','S','S','S','S','S','S','S','S','S')"_s);
    // The permission set is reopened after the insert, so the screen reads the row just written.
    dmPrincipal()->permissoes.reabrir();
    MessageLog::clear();
    m_form = new TfrmClientes;
    Registry::add(u"frmClientes"_s, m_form);
    m_form->FormCreate();
    // Phone-sized. The list's visible row count and the keyboard avoidance checks depend on the
    // viewport height this gives.
    m_form->resize(360, 640);
    m_form->show();
    // Focus events reach widgets only in the active window, and digitar and sair rely on them.
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void TstFrmClientes::cleanup()
{
    // Message boxes are closed and the test hooks cleared before the screen is deleted.
    MessageLog::closeAll();
    T99Permissions::setDecisorPadrao({});
    TTakePhotoFromLibraryAction::setSeletorPadrao({});
    TTakePhotoFromCameraAction::setFonteCameras({});
    // Order: screen, Registry, sync module, data module, then the database fixture, each set to
    // null so nothing dangles.
    delete m_form;
    m_form = nullptr;
    Registry::clear();
    delete m_sinc;
    m_sinc = nullptr;
    delete m_dm;
    m_dm = nullptr;
    // Lets pending events run before the database fixture is released.
    QCoreApplication::processEvents();
    m_db.reset();
    MessageLog::clear();
}

void TstFrmClientes::exec(const QString &sql, const QVariantList &valores)
{
    // Goes through the main data module's local connection, the same database the screen reads and
    // writes.
    execBd(m_dm->connLocal.database(), sql, valores);
}

QList<Linha> TstFrmClientes::linhas(const QString &sql, const QVariantList &valores)
{
    return linhasBd(m_dm->connLocal.database(), sql, valores);
}

int TstFrmClientes::contar(const QString &tabela)
{
    // The table name is concatenated into the SQL, so only fixed names from the tests are passed.
    // The count comes back under the alias N.
    return linhas(u"select count(*) N from "_s + tabela).first().value(u"N"_s).toInt();
}

void TstFrmClientes::inserirCliente(const QString &guid, const QString &razao, const QString &fantasia,
                                    const QString &cnpj, const QVariant &ibge, const QString &tipo,
                                    const QByteArray &foto)
{
    // Every customer gets ID 7 and SINCRONIZAR_REGISTRO 2. After a save, tests look for -2, or for
    // 2 left untouched, to tell whether the row was written. An empty photo is stored as NULL
    // through an invalid QVariant.
    exec(u"INSERT INTO PESSOAS (ID, GUID, SINCRONIZAR_REGISTRO, TIPO, RAZAO, FANTASIA, CNPJ, IE, LOGRADOURO, "
         "NUMERO, CEP, BAIRRO, ID_IBGE, FOTO, ATIVO) VALUES (7, ?, 2, ?, ?, ?, ?, '123', 'Rua XV', '10', "
         "'80.010-000', 'Centro', ?, ?, 'S')"_s,
         {guid, tipo, razao, fantasia, cnpj, ibge, foto.isEmpty() ? QVariant() : QVariant(foto)});
}

void TstFrmClientes::inserirContato(const QString &tabela, const QString &guid, const QString &guidPessoa,
                                    const QString &valor)
{
    // Any table other than PESSOAS_FONE is taken as the e-mail table. Contacts get ID 3 and
    // ID_PESSOA 7, matching the customer's ID, with TIPO 'x'.
    const QString coluna = tabela == u"PESSOAS_FONE"_s ? u"FONE"_s : u"EMAIL"_s;
    exec(u"INSERT INTO %1 (ID, GUID, ID_PESSOA, %2, TIPO, SINCRONIZAR_REGISTRO, GUID_PESSOA) "
         "VALUES (3, ?, 7, ?, 'x', 2, ?)"_s.arg(tabela, coluna),
         {guid, valor, guidPessoa});
}

void TstFrmClientes::permissao(const QString &flag, const QString &valor)
{
    // The column name cannot be a bound parameter, so it is put into the text and the value is
    // bound. There is no WHERE clause, so it changes the one row init inserts. The set is then
    // reopened so the next action sees the change.
    exec(u"UPDATE USUARIOS_MODULOS SET %1 = ?"_s.arg(flag), {valor});
    dmPrincipal()->permissoes.reabrir();
}

// Message boxes take the focus away from the screen; closing them and
// bringing the screen back lets the next focus change reach its handlers.
bool TstFrmClientes::ativar()
{
    MessageLog::closeAll();
    QCoreApplication::processEvents();
    m_form->activateWindow();
    return QTest::qWaitForWindowActive(m_form);
}

void TstFrmClientes::digitar(QLineEdit *edt, const QString &texto)
{
    QVERIFY(ativar());
    // Uses the mouse reason so the screen treats this as the user entering the box. Focus must
    // actually arrive, or the later Tab would not leave anything.
    edt->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    QVERIFY(edt->hasFocus());
    // Replaces the whole text without key events, so only the focus change in sair runs the box's
    // check. An empty texto just clears the box.
    edt->selectAll();
    edt->del();
    edt->insert(texto);
}

void TstFrmClientes::sair(QLineEdit *edt)
{
    // Tab moves the focus to the next control, which fires the box's check on leaving. The check
    // that follows fails if the focus stayed put.
    QTest::keyClick(edt, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QVERIFY(!edt->hasFocus());
}

void TstFrmClientes::digitarESair(const QString &nomeEdit, const QString &texto)
{
    QLineEdit *edt = edit(nomeEdit);
    digitar(edt, texto);
    sair(edt);
}

void TstFrmClientes::clicar(QWidget *w)
{
    QVERIFY(ativar());
    // A click on a hidden widget would not reach it, so visibility is checked first. The click
    // lands at the widget's centre.
    QVERIFY(w->isVisible());
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    QCoreApplication::processEvents();
}

void TstFrmClientes::pesquisar(const QString &texto)
{
    QLineEdit *edt = edit(u"edtPesquisa"_s);
    QVERIFY(ativar());
    edt->setFocus();
    edt->selectAll();
    edt->del();
    // Typed as key events, unlike digitar, and then the search button is clicked.
    QTest::keyClicks(edt, texto);
    clicar(achar<QWidget>(u"btnPesquisar"_s));
}

void TstFrmClientes::clicarLinha(int linha)
{
    auto *lv = achar<QListView>(u"lvClientes"_s);
    const QModelIndex idx = lv->model()->index(linha, 0);
    QVERIFY(idx.isValid());
    // Scrolls the row into view first, so its visual rectangle lies inside the viewport where the
    // click lands.
    lv->scrollTo(idx);
    QVERIFY(ativar());
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualRect(idx).center());
    QCoreApplication::processEvents();
}

bool TstFrmClientes::abrirEdicao(const QString &razao, const QString &guid)
{
    pesquisar(razao);
    const auto *modelo = m_form->modeloClientes();
    // A search can list one customer several times, one row per telephone. The row is picked by
    // GUID, and the result is true only if the click opened the editor page.
    for (int i = 0; i < modelo->rowCount(); ++i) {
        if (modelo->index(i, 0).data(TModeloClientes::PapelGuid).toString() == guid) {
            clicarLinha(i);
            return pagina() == m_form->tbEditaItem();
        }
    }
    // No row of the search held that GUID.
    return false;
}

void TstFrmClientes::novo()
{
    // The add image opens the editor page for a new customer.
    clicar(achar<QWidget>(u"img_add_cliente"_s));
    QCOMPARE(pagina(), m_form->tbEditaItem());
}

// ---------------------------------------------------------------- search

void TstFrmClientes::pesquisaCurtaRecusada_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("recusada");
    QTest::newRow("vazia") << QString() << true;
    QTest::newRow("dois caracteres") << u"Pa"_s << true;
    QTest::newRow("tres caracteres") << u"Pad"_s << false;
    // Length counts spaces: three spaces pass the check and run the search.
    QTest::newRow("tres espacos contam") << u"   "_s << false;
}

void TstFrmClientes::pesquisaCurtaRecusada()
{
    QFETCH(QString, texto);
    QFETCH(bool, recusada);
    inserirCliente(kGuidA, u"Padaria Pão Quente"_s, u"Pão Quente"_s, kCpfValido);
    // A first search fills the list; a refused one must leave it as it was.
    pesquisar(u"Padaria"_s);
    QCOMPARE(m_form->modeloClientes()->rowCount(), 1);
    // Rows are deleted after the first search. An accepted search then lists 0 rows, while a
    // refused one leaves the earlier single row, so the count tells whether the query ran. For
    // example, "Pa" gives the message and 1 row, and "   " gives no message and 0 rows.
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

void TstFrmClientes::clienteComDoisTelefonesListadoDuasVezes()
{
    inserirCliente(kGuidA, u"Padaria Pão Quente"_s, u"Pão Quente"_s, kCpfValido);
    inserirContato(u"PESSOAS_FONE"_s, u"{F1}"_s, kGuidA, u"(41) 3333-4444"_s);
    inserirContato(u"PESSOAS_FONE"_s, u"{F2}"_s, kGuidA, u"(41) 9 9999-8888"_s);
    inserirCliente(kGuidB, u"Mercado Central"_s, u"Central"_s, kCnpjValido);
    // Only customer A matches "Quente". It has two telephones, so it is listed twice, once per
    // number.
    pesquisar(u"Quente"_s);
    const auto *modelo = m_form->modeloClientes();
    QCOMPARE(modelo->rowCount(), 2);
    QStringList fones;
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(modelo->index(i, 0).data(TModeloClientes::PapelGuid).toString(), kGuidA);
        fones << modelo->index(i, 0).data(TModeloClientes::PapelFone).toString();
    }
    // Row order is not fixed, so the numbers are sorted before comparing.
    fones.sort();
    QCOMPARE(fones, (QStringList{u"(41) 3333-4444"_s, u"(41) 9 9999-8888"_s}));

    // Either row edits the same customer, with its first telephone row.
    for (int i = 0; i < 2; ++i) {
        // Each click opens the editor, so the list page is brought back before the next row is
        // clicked.
        m_form->tabControl()->actMudarAba(m_form->tbListaItem());
        clicarLinha(i);
        QCOMPARE(pagina(), m_form->tbEditaItem());
        QCOMPARE(edit(u"edtRazaoSocial"_s)->text(), u"Padaria Pão Quente"_s);
        QCOMPARE(m_dm->qryClienteDetalhe.asString(u"GUID"_s), kGuidA);
    }
}

void TstFrmClientes::listaMostraNomesTelefoneCidadeEFoto()
{
    QImage img(50, 40, QImage::Format_RGB32);
    img.fill(Qt::red);
    // The picture is stored as JPEG and the city code 4106902, which the city role must show as
    // Curitiba. Customer B has no trade name, telephone, city or photo.
    inserirCliente(kGuidA, u"Padaria Pão Quente Ltda"_s, u"Pão Quente"_s, kCpfValido, 4106902, u"F"_s,
                   imagemParaJpeg(img));
    inserirContato(u"PESSOAS_FONE"_s, u"{F1}"_s, kGuidA, u"(41) 3333-4444"_s);
    inserirCliente(kGuidB, u"Padaria Sem Nada"_s, QString(), kCnpjValido);
    pesquisar(u"Padaria"_s);
    const auto *modelo = m_form->modeloClientes();
    QCOMPARE(modelo->rowCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const QModelIndex idx = modelo->index(i, 0);
        // Rows are told apart by GUID rather than position, since their order is not asserted.
        const bool a = idx.data(TModeloClientes::PapelGuid).toString() == kGuidA;
        QCOMPARE(idx.data(TModeloClientes::PapelRazao).toString(), a ? u"Padaria Pão Quente Ltda"_s : u"Padaria Sem Nada"_s);
        QCOMPARE(idx.data(TModeloClientes::PapelFantasia).toString(), a ? u"Pão Quente"_s : QString());
        QCOMPARE(idx.data(TModeloClientes::PapelFone).toString(), a ? u"(41) 3333-4444"_s : QString());
        QCOMPARE(idx.data(TModeloClientes::PapelCidade).toString(), a ? u"Curitiba"_s : QString());
        const QPixmap pm = idx.data(TModeloClientes::PapelFoto).value<QPixmap>();
        QCOMPARE(pm.isNull(), !a);
        if (a)
            QCOMPARE(pm.toImage().pixelColor(pm.width() / 2, pm.height() / 2).red() > 200, true);
    }
    auto *lv = achar<QListView>(u"lvClientes"_s);
    QCOMPARE(lv->visualRect(modelo->index(0, 0)).height(), TModeloClientes::AlturaLinha);
    // Rows fill the list's width and never scroll sideways.
    QCOMPARE(lv->visualRect(modelo->index(0, 0)).width(), lv->viewport()->width());
    QCOMPARE(lv->horizontalScrollBar()->isVisible(), false);
}

void TstFrmClientes::listaLeFotosSoDasLinhasDesenhadas()
{
    // 120 customers with photos; the first has two telephones (two rows,
    // one picture).
    QImage img(300, 300, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QByteArray foto = imagemParaJpeg(img);
    // arg(i, 3, 10, '0') pads to three digits, for example i = 7 gives {G007} and "Padaria 007",
    // so name order matches number order. Row 120 is expected to be "Padaria 119".
    for (int i = 0; i < 120; ++i)
        inserirCliente(u"{G%1}"_s.arg(i, 3, 10, QLatin1Char('0')), u"Padaria %1"_s.arg(i, 3, 10, QLatin1Char('0')),
                       u"Pão %1"_s.arg(i), QString(), {}, u"F"_s, foto);
    inserirContato(u"PESSOAS_FONE"_s, u"{F1}"_s, u"{G000}"_s, u"(41) 3333-4444"_s);
    inserirContato(u"PESSOAS_FONE"_s, u"{F2}"_s, u"{G000}"_s, u"(41) 9 9999-8888"_s);
    pesquisar(u"Padaria"_s);
    auto *lv = achar<QListView>(u"lvClientes"_s);
    // Paints at once, so the delegate asks for the pictures of the visible rows before the counter
    // is read.
    lv->viewport()->repaint();
    QCoreApplication::processEvents();
    const TModeloClientes *modelo = m_form->modeloClientes();
    QCOMPARE(modelo->rowCount(), 121);

    // Only the rows on screen had their picture read, and a customer's
    // rows share one picture.
    const int naTela = lv->viewport()->height() / TModeloClientes::AlturaLinha + 2;
    QVERIFY2(modelo->fotosDecodificadas() > 0 && modelo->fotosDecodificadas() <= naTela,
             qPrintable(QString::number(modelo->fotosDecodificadas())));
    int linhasG000 = 0;
    // {G000}'s two rows (two telephones) are among the first four.
    for (int i = 0; i < 4; ++i)
        linhasG000 += modelo->index(i, 0).data(TModeloClientes::PapelGuid).toString() == u"{G000}"_s;
    QCOMPARE(linhasG000, 2);
    // Asking again for the first four rows' pictures must not decode anything more: they were
    // already read, and G000's two rows share one picture.
    const int antes = modelo->fotosDecodificadas();
    for (int i = 0; i < 4; ++i)
        QVERIFY(!modelo->index(i, 0).data(TModeloClientes::PapelFoto).value<QPixmap>().isNull());
    QCOMPARE(modelo->fotosDecodificadas(), antes);
    // Scaled to the row's picture, not kept at the stored size.
    const QPixmap pm = modelo->index(0, 0).data(TModeloClientes::PapelFoto).value<QPixmap>();
    // Scaled to twice the row's picture side, not kept at the stored 300x300.
    QCOMPARE(pm.width(), TModeloClientes::LadoFoto * 2);

    // The bottom of the list: its rows are read, texts and pictures.
    lv->scrollToBottom();
    // After scrolling to the end, repainting decodes the newly visible rows.
    lv->viewport()->repaint();
    QCoreApplication::processEvents();
    QVERIFY(modelo->fotosDecodificadas() > antes);
    QCOMPARE(modelo->index(120, 0).data(TModeloClientes::PapelRazao).toString(), u"Padaria 119"_s);
}

void TstFrmClientes::listaSegueOutraPesquisaEEditaOClienteTocado()
{
    inserirCliente(kGuidA, u"Padaria Pão Quente"_s, u"Pão Quente"_s, kCpfValido);
    inserirCliente(kGuidB, u"Mercado Central"_s, u"Central"_s, kCnpjValido);
    pesquisar(u"Padaria"_s);
    QCOMPARE(m_form->modeloClientes()->rowCount(), 1);

    // Another screen runs the shared search: this list shows its rows, and
    // a tap edits the customer shown, not the one of the earlier search.
    m_dm->ListarClientes(u"Mercado"_s);
    // ListarClientes was run straight on the data module, with no search on this screen. The list
    // must still follow it.
    const QModelIndex idx = m_form->modeloClientes()->index(0, 0);
    QCOMPARE(m_form->modeloClientes()->rowCount(), 1);
    QCOMPARE(idx.data(TModeloClientes::PapelGuid).toString(), kGuidB);
    clicarLinha(0);
    QCOMPARE(pagina(), m_form->tbEditaItem());
    QCOMPARE(edit(u"edtRazaoSocial"_s)->text(), u"Mercado Central"_s);
    QCOMPARE(m_dm->qryClienteDetalhe.asString(u"GUID"_s), kGuidB);
}

// ---------------------------------------------------------------- checks

void TstFrmClientes::documento_data()
{
    QTest::addColumn<QString>("editando");   // GUID of the customer open, or empty for a new one
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QRgb>("borda");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<bool>("duplicado");

    const QRgb verde = BorderColor::Valid, vermelho = BorderColor::Invalid, cinza = BorderColor::Neutral;
    const QString cpfLivre = u"529.982.247-25"_s, cnpjLivre = u"11.444.777/0001-61"_s;
    // Raw digits are masked on leaving the box: 11 digits as CPF, 14 as CNPJ.
    QTest::newRow("cpf valido") << QString() << u"52998224725"_s << cpfLivre << verde << QStringList() << false;
    QTest::newRow("cpf ja mascarado") << QString() << cpfLivre << cpfLivre << verde << QStringList() << false;
    QTest::newRow("cpf invalido") << QString() << u"52998224724"_s << u"529.982.247-24"_s << vermelho
                                  << QStringList{u"CPF informado é invalido"_s} << false;
    QTest::newRow("cnpj valido") << QString() << u"11444777000161"_s << cnpjLivre << verde << QStringList() << false;
    QTest::newRow("cnpj invalido so uma mensagem")
        << QString() << u"11444777000162"_s << u"11.444.777/0001-62"_s << vermelho
        << QStringList{u"CNPJ informado é invalido"_s} << false;
    // An all-zero CNPJ is refused like any other invalid one.
    QTest::newRow("cnpj zeros") << QString() << u"00000000000000"_s << u"00.000.000/0000-00"_s << vermelho
                                << QStringList{u"CNPJ informado é invalido"_s} << false;
    // Neither 11 nor 14 digits: the text stays as typed and the format message is shown.
    QTest::newRow("cinco digitos") << QString() << u"12345"_s << u"12345"_s << vermelho
                                   << QStringList{u"Formato incorreto de CNPJ/CPF"_s} << false;
    QTest::newRow("doze digitos") << QString() << u"123456789012"_s << u"123456789012"_s << vermelho
                                  << QStringList{u"Formato incorreto de CNPJ/CPF"_s} << false;
    // An empty box is neither checked nor looked up, and its border goes to the neutral colour.
    QTest::newRow("vazio") << QString() << QString() << QString() << cinza << QStringList() << false;

    // Duplicate lookup: for every document, valid or not, except the
    // customer's own stored document while it is being edited.
    QTest::newRow("cpf cadastrado") << QString() << u"12345678909"_s << kCpfValido << verde
                                    << QStringList{kMsgDuplicado} << true;
    QTest::newRow("cnpj valido cadastrado") << QString() << u"11222333000181"_s << kCnpjValido << verde
                                            << QStringList{kMsgDuplicado} << true;
    // Invalid and also registered: the invalid message comes first, then the duplicate one, and
    // the border stays red.
    QTest::newRow("cnpj invalido cadastrado")
        << QString() << u"11222333000182"_s << kCnpjInvalido << vermelho
        << QStringList{u"CNPJ informado é invalido"_s, kMsgDuplicado} << true;
    // Reopening a customer and leaving its own stored document is not a duplicate.
    QTest::newRow("editando o proprio cpf") << kGuidA << kCpfValido << kCpfValido << verde << QStringList() << false;
    QTest::newRow("editando o proprio cnpj") << kGuidB << kCnpjValido << kCnpjValido << verde << QStringList() << false;
    // Editing A with B's CNPJ is still a duplicate.
    QTest::newRow("editando com cnpj de outro") << kGuidA << kCnpjValido << kCnpjValido << verde
                                                << QStringList{kMsgDuplicado} << true;
}

void TstFrmClientes::documento()
{
    QFETCH(QString, editando);
    QFETCH(QString, digitado);
    QFETCH(QString, texto);
    QFETCH(QRgb, borda);
    QFETCH(QStringList, mensagens);
    QFETCH(bool, duplicado);

    inserirCliente(kGuidA, u"Cliente Cpf"_s, u"Cpf"_s, kCpfValido);
    // A holds the valid CPF, B the valid CNPJ (type J), C the invalid CNPJ. Only A and B are ever
    // opened for editing.
    inserirCliente(kGuidB, u"Cliente Cnpj"_s, u"Cnpj"_s, kCnpjValido, {}, u"J"_s);
    inserirCliente(kGuidC, u"Cliente Cnpj Errado"_s, u"Errado"_s, kCnpjInvalido, {}, u"J"_s);
    if (editando.isEmpty()) {
        novo();
    } else {
        // The name used in the search is chosen from the GUID in the row.
        QVERIFY(abrirEdicao(editando == kGuidA ? u"Cliente Cpf"_s : u"Cliente Cnpj"_s, editando));
    }
    // Messages from opening the page are dropped, so only the document check's messages are
    // compared.
    MessageLog::clear();

    digitarESair(u"edtDocumento"_s, digitado);
    QCOMPARE(edit(u"edtDocumento"_s)->text(), texto);
    QCOMPARE(caixaDe(u"edtDocumento"_s)->borderColor(), borda);
    QCOMPARE(MessageLog::messages(), mensagens);
    // A duplicate sends the user back to the list, with the search box holding the masked
    // document.
    if (duplicado) {
        QCOMPARE(pagina(), m_form->tbListaItem());
        QCOMPARE(edit(u"edtPesquisa"_s)->text(), texto);
    } else {
        QCOMPARE(pagina(), m_form->tbEditaItem());
    }
}

void TstFrmClientes::telefone_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QRgb>("borda");
    QTest::addColumn<bool>("mensagem");
    const QRgb verde = BorderColor::Valid, vermelho = BorderColor::Invalid;
    // Without an area code the number is still masked, but it is marked wrong and the message is
    // shown.
    QTest::newRow("8 digitos") << u"33334444"_s << u"3333-4444"_s << vermelho << true;
    QTest::newRow("9 digitos") << u"999998888"_s << u"9 9999-8888"_s << vermelho << true;
    QTest::newRow("10 digitos") << u"4133334444"_s << u"(41) 3333-4444"_s << verde << false;
    QTest::newRow("11 digitos") << u"41999998888"_s << u"(41) 9 9999-8888"_s << verde << false;
    QTest::newRow("ja mascarado") << u"(41) 3333-4444"_s << u"(41) 3333-4444"_s << verde << false;
    // A leading zero plus 10 digits is accepted as "0(41) 3333-4444". A leading zero plus 11
    // digits is masked but refused.
    QTest::newRow("zero e 10 digitos") << u"04133334444"_s << u"0(41) 3333-4444"_s << verde << false;
    QTest::newRow("zero e 11 digitos") << u"041999998888"_s << u"0(41) 9 9999-8888"_s << vermelho << true;
    QTest::newRow("13 digitos") << u"5541999998888"_s << u"55(41)9 9999-8888"_s << vermelho << true;
    // Seven digits are left as typed and refused.
    QTest::newRow("curto demais") << u"0800123"_s << u"0800123"_s << vermelho << true;
    // With no digits the box is cleared and treated like an empty box: neutral border, no message.
    QTest::newRow("sem digitos") << u"abc"_s << QString() << BorderColor::Neutral << false;
}

void TstFrmClientes::telefone()
{
    QFETCH(QString, digitado);
    QFETCH(QString, texto);
    QFETCH(QRgb, borda);
    QFETCH(bool, mensagem);
    novo();
    MessageLog::clear();
    digitarESair(u"edtFone"_s, digitado);
    QCOMPARE(edit(u"edtFone"_s)->text(), texto);
    QCOMPARE(caixaDe(u"edtFone"_s)->borderColor(), borda);
    QCOMPARE(MessageLog::messages(), mensagem ? QStringList{u"Telefone incorreto!"_s} : QStringList());
}

void TstFrmClientes::email_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QRgb>("borda");
    QTest::addColumn<bool>("mensagem");
    // The whole address is lowercased.
    QTest::newRow("valido em maiusculas") << u"Joao@Exemplo.COM"_s << u"joao@exemplo.com"_s << BorderColor::Valid << false;
    // Only the plain letters are lowercased: "ÉLIO" becomes "Élio", with the accented capital
    // kept.
    QTest::newRow("acentuada fica") << u"ÉLIO@X.COM"_s << u"Élio@x.com"_s << BorderColor::Valid << false;
    // The only check is the presence of '@', so "@" alone passes.
    QTest::newRow("so a arroba") << u"@"_s << u"@"_s << BorderColor::Valid << false;
    QTest::newRow("sem arroba") << u"joao.exemplo.com"_s << u"joao.exemplo.com"_s << BorderColor::Invalid << true;
    QTest::newRow("vazio") << QString() << QString() << BorderColor::Neutral << false;
}

void TstFrmClientes::email()
{
    QFETCH(QString, digitado);
    QFETCH(QString, texto);
    QFETCH(QRgb, borda);
    QFETCH(bool, mensagem);
    novo();
    MessageLog::clear();
    digitarESair(u"EdtEmail"_s, digitado);
    QCOMPARE(edit(u"EdtEmail"_s)->text(), texto);
    QCOMPARE(caixaDe(u"EdtEmail"_s)->borderColor(), borda);
    QCOMPARE(MessageLog::messages(), mensagem ? QStringList{u"Email incorreto!"_s} : QStringList());
}

void TstFrmClientes::cidadeDigitada_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("codigo");   // expected code; "antes" means the previous one kept
    QTest::addColumn<QRgb>("borda");
    QTest::addColumn<bool>("mensagem");
    // Words are capitalised and the lookup uses the result. For example, "são paulo" becomes "São
    // Paulo", found under 3550308.
    QTest::newRow("minusculas") << u"são paulo"_s << u"São Paulo"_s << u"3550308"_s << BorderColor::Valid << false;
    QTest::newRow("maiusculas") << u"CURITIBA"_s << u"Curitiba"_s << u"4106902"_s << BorderColor::Valid << false;
    // Connectives such as "de" stay lowercase.
    QTest::newRow("com conectivo") << u"SÃO PAULO DE OLIVENÇA"_s << u"São Paulo de Olivença"_s << u"1303908"_s
                                   << BorderColor::Valid << false;
    // The text is still capitalised, but no code is found. The previous code stays, the border
    // turns red and the message is shown.
    QTest::newRow("desconhecida") << u"cidade que não existe"_s << u"Cidade Que Não Existe"_s << u"antes"_s
                                  << BorderColor::Invalid << true;
    // Part of a name is not a match.
    QTest::newRow("parte do nome") << u"são"_s << u"São"_s << u"antes"_s << BorderColor::Invalid << true;
}

void TstFrmClientes::cidadeDigitada()
{
    QFETCH(QString, digitado);
    QFETCH(QString, texto);
    QFETCH(QString, codigo);
    QFETCH(QRgb, borda);
    QFETCH(bool, mensagem);
    novo();
    TFieldBox *caixa = caixaDe(u"edtCidade"_s);
    caixa->setTagString(u"999"_s);   // a code held before
    MessageLog::clear();
    digitarESair(u"edtCidade"_s, digitado);
    QCOMPARE(edit(u"edtCidade"_s)->text(), texto);
    // Rows marked "antes" expect the 999 set before typing, which shows that a failed lookup
    // leaves the held code untouched.
    QCOMPARE(caixa->tagString(), codigo == u"antes"_s ? u"999"_s : codigo);
    QCOMPARE(caixa->borderColor(), borda);
    QCOMPARE(MessageLog::messages(), mensagem ? QStringList{u"Cidade não encontrada"_s} : QStringList());
}

void TstFrmClientes::outrosCampos_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("campoVerificado");
    QTest::addColumn<QString>("esperado");
    // Eight digits are masked as a postal code on leaving.
    QTest::newRow("cep") << u"EdtCEP"_s << u"80010000"_s << u"EdtCEP"_s << u"80.010-000"_s;
    // Seven digits: the dash is dropped but no mask is applied.
    QTest::newRow("cep incompleto") << u"EdtCEP"_s << u"8001-000"_s << u"EdtCEP"_s << u"8001000"_s;
    // Capitalised with connectives such as "do" and "e" kept lowercase.
    QTest::newRow("razao") << u"edtRazaoSocial"_s << u"PADARIA DO JOÃO E FILHOS"_s << u"edtRazaoSocial"_s
                           << u"Padaria do João e Filhos"_s;
    QTest::newRow("fantasia") << u"edtFantasia"_s << u"pão quente"_s << u"edtFantasia"_s << u"Pão Quente"_s;
    // Address, district and registration number are stored exactly as typed.
    QTest::newRow("endereco sem mudanca") << u"edtEndereco"_s << u"RUA XV DE NOVEMBRO"_s << u"edtEndereco"_s
                                          << u"RUA XV DE NOVEMBRO"_s;
    QTest::newRow("bairro sem mudanca") << u"edtBairro"_s << u"centro"_s << u"edtBairro"_s << u"centro"_s;
    QTest::newRow("ie sem mudanca") << u"edtInscricaoOuRg"_s << u"12.345"_s << u"edtInscricaoOuRg"_s << u"12.345"_s;
}

void TstFrmClientes::outrosCampos()
{
    QFETCH(QString, campo);
    QFETCH(QString, digitado);
    QFETCH(QString, campoVerificado);
    QFETCH(QString, esperado);
    novo();
    MessageLog::clear();
    digitarESair(campo, digitado);
    QCOMPARE(edit(campoVerificado)->text(), esperado);
    QVERIFY(MessageLog::messages().isEmpty());
}

void TstFrmClientes::paginaCidade()
{
    novo();
    // The search image and a tap on the city box itself open the city page.
    for (const QString &abre : {u"ImgBuscaCidade"_s, u"RoundRect8"_s}) {
        m_form->tabControl()->actMudarAba(m_form->tbEditaItem());
        QWidget *w = achar<QWidget>(abre);
        QVERIFY(ativar());
        // A point of the box outside its edit and its image.
        QTest::mouseClick(w, Qt::LeftButton, {}, abre == u"RoundRect8"_s ? QPoint(4, w->height() / 2) : w->rect().center());
        QCoreApplication::processEvents();
        QCOMPARE(pagina(), m_form->tbCidade());
    }

    // Back without a choice.
    caixaDe(u"edtCidade"_s)->setTagString(u"123"_s);
    // Going back without choosing keeps the code the box held.
    clicar(achar<QWidget>(u"imgVoltaCidade"_s));
    QCOMPARE(pagina(), m_form->tbEditaItem());
    QCOMPARE(caixaDe(u"edtCidade"_s)->tagString(), u"123"_s);

    m_form->tabControl()->actMudarAba(m_form->tbCidade());
    QLineEdit *pesquisa = edit(u"edtPesquisaCidade"_s);
    QWidget *botao = achar<QWidget>(u"Rectangle3"_s);
    MessageLog::clear();
    QVERIFY(ativar());
    pesquisa->setFocus();
    // Two characters are refused with the same message as the customer search.
    QTest::keyClicks(pesquisa, u"cu"_s);
    clicar(botao);
    QCOMPARE(MessageLog::messages(), QStringList{kMsgPesquisa});

    QVERIFY(ativar());
    pesquisa->setFocus();
    // Appends to the "cu" already in the box, so the search runs for "curitiba".
    QTest::keyClicks(pesquisa, u"ritiba"_s);
    clicar(botao);
    auto *lv = achar<QListView>(u"lvcidade"_s);
    QAbstractItemModel *modelo = lv->model();
    int linha = -1;
    for (int i = 0; i < modelo->rowCount(); ++i) {
        // Every listed city contains the text searched for. The exact "Curitiba" row is the one
        // clicked.
        QVERIFY(modelo->index(i, 0).data().toString().contains(u"Curitiba"_s));
        if (modelo->index(i, 0).data().toString() == u"Curitiba"_s)
            linha = i;
    }
    QVERIFY(linha >= 0);
    QCOMPARE(modelo->index(linha, 0).data(TModeloCidades::PapelUf).toString(), u"Paraná"_s);

    // Taken before the choice, to show that choosing from the page does not change the border.
    const QRgb antes = caixaDe(u"edtCidade"_s)->borderColor();
    QVERIFY(ativar());
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualRect(modelo->index(linha, 0)).center());
    QCoreApplication::processEvents();
    QCOMPARE(pagina(), m_form->tbEditaItem());
    QCOMPARE(edit(u"edtCidade"_s)->text(), u"Curitiba"_s);
    QCOMPARE(caixaDe(u"edtCidade"_s)->tagString(), u"4106902"_s);
    // A choice sets the text and the code and returns to the editor, with the border as it was
    // before.
    QCOMPARE(caixaDe(u"edtCidade"_s)->borderColor(), antes);
}

// ---------------------------------------------------------------- saving

void TstFrmClientes::salvarNovo_data()
{
    QTest::addColumn<QString>("documento");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("fone");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("cidade");
    QTest::addColumn<QVariant>("ibge");
    // A typed city in lowercase is resolved to its code. A 14-digit document gives type J.
    QTest::newRow("cnpj, sem telefone nem email") << u"11444777000161"_s << u"J"_s << QString() << QString()
                                                  << u"curitiba"_s << QVariant(4106902);
    // No city typed, so ID_IBGE must be NULL. The telephone and e-mail are masked and lowercased
    // before saving.
    QTest::newRow("cpf com telefone e email") << u"52998224725"_s << u"F"_s << u"41999998888"_s
                                              << u"Loja@Exemplo.com"_s << QString() << QVariant();
    // An empty document, like a 5-digit one below, leaves the type F. Only the CNPJ row gives J.
    QTest::newRow("documento vazio") << QString() << u"F"_s << QString() << QString() << QString() << QVariant();
    QTest::newRow("documento curto") << u"12345"_s << u"F"_s << QString() << QString() << QString() << QVariant();
}

void TstFrmClientes::salvarNovo()
{
    QFETCH(QString, documento);
    QFETCH(QString, tipo);
    QFETCH(QString, fone);
    QFETCH(QString, email);
    QFETCH(QString, cidade);
    QFETCH(QVariant, ibge);

    novo();
    digitarESair(u"edtDocumento"_s, documento);
    digitarESair(u"edtRazaoSocial"_s, u"LOJA DA ESQUINA"_s);
    digitarESair(u"edtFantasia"_s, u"esquina"_s);
    digitarESair(u"edtInscricaoOuRg"_s, u"9876"_s);
    digitarESair(u"edtEndereco"_s, u"Rua das Flores"_s);
    digitarESair(u"edtNumero"_s, u"100"_s);
    digitarESair(u"EdtCEP"_s, u"80010000"_s);
    digitarESair(u"edtBairro"_s, u"Centro"_s);
    digitarESair(u"edtCidade"_s, cidade);
    digitarESair(u"EdtEmail"_s, email);
    digitarESair(u"edtFone"_s, fone);
    // Read after each box's check ran, so these are the masked or lowercased values the save must
    // store.
    const QString docTexto = edit(u"edtDocumento"_s)->text();
    const QString foneTexto = edit(u"edtFone"_s)->text();
    const QString emailTexto = edit(u"EdtEmail"_s)->text();
    // Earlier check messages are dropped. After the save, only errors are checked.
    MessageLog::clear();

    clicar(achar<QWidget>(u"img_salvar"_s));

    const auto pessoas = linhas(u"select * from PESSOAS"_s);
    QCOMPARE(pessoas.size(), 1);
    const Linha &p = pessoas.first();
    const QString guid = p[u"GUID"_s].toString();
    // 36 characters plus the braces, in uppercase.
    QCOMPARE(guid.size(), 38);
    QVERIFY(guid.startsWith(u'{') && guid.endsWith(u'}'));
    QCOMPARE(guid, guid.toUpper());
    // A customer created on the device gets ID -1 and SINCRONIZAR_REGISTRO -2.
    QCOMPARE(p[u"ID"_s].toInt(), -1);
    QCOMPARE(p[u"SINCRONIZAR_REGISTRO"_s].toInt(), -2);
    QCOMPARE(p[u"TIPO"_s].toString(), tipo);
    QCOMPARE(p[u"CNPJ"_s].toString(), docTexto);
    // Capitalised on leaving the box: "LOJA DA ESQUINA" becomes "Loja da Esquina".
    QCOMPARE(p[u"RAZAO"_s].toString(), u"Loja da Esquina"_s);
    QCOMPARE(p[u"FANTASIA"_s].toString(), u"Esquina"_s);
    QCOMPARE(p[u"IE"_s].toString(), u"9876"_s);
    QCOMPARE(p[u"LOGRADOURO"_s].toString(), u"Rua das Flores"_s);
    QCOMPARE(p[u"NUMERO"_s].toString(), u"100"_s);
    QCOMPARE(p[u"CEP"_s].toString(), u"80.010-000"_s);
    QCOMPARE(p[u"BAIRRO"_s].toString(), u"Centro"_s);
    // With no city chosen, the column must be NULL, not 0.
    QCOMPARE(p[u"ID_IBGE"_s].isNull(), ibge.isNull());
    if (!ibge.isNull())
        QCOMPARE(p[u"ID_IBGE"_s].toInt(), ibge.toInt());
    // The placeholder portrait, as JPEG.
    QVERIFY(p[u"FOTO"_s].toByteArray().startsWith("\xFF\xD8"));

    // The customer's GUID plus one per contact. After removing duplicates there must still be 3,
    // so all three rows have distinct GUIDs.
    QStringList guids{guid};
    const struct {
        QString tabela, coluna, valor, tipo;
    } contatos[] = {{u"PESSOAS_FONE"_s, u"FONE"_s, foneTexto, u"Telefone"_s},
                    {u"PESSOAS_EMAIL"_s, u"EMAIL"_s, emailTexto, u"Email"_s}};
    for (const auto &c : contatos) {
        const auto rows = linhas(u"select * from "_s + c.tabela);
        QCOMPARE(rows.size(), 1);
        const Linha &r = rows.first();
        // One telephone row and one e-mail row are written for a new customer even when the box
        // was empty. In that case the stored value is empty.
        QCOMPARE(r[c.coluna].toString(), c.valor);
        QCOMPARE(r[u"GUID_PESSOA"_s].toString(), guid);
        QCOMPARE(r[u"ID"_s].toInt(), -1);
        QCOMPARE(r[u"ID_PESSOA"_s].toInt(), -1);
        QCOMPARE(r[u"TIPO"_s].toString(), c.tipo);
        QCOMPARE(r[u"SINCRONIZAR_REGISTRO"_s].toInt(), -2);
        const QString g = r[u"GUID"_s].toString();
        QCOMPARE(g.size(), 38);
        QVERIFY(g.startsWith(u'{') && g.endsWith(u'}'));
        guids << g;
    }
    guids.removeDuplicates();
    QCOMPARE(guids.size(), 3);

    // Back on the list, searched by the legal name, borders grey.
    QCOMPARE(pagina(), m_form->tbListaItem());
    // After a save the list is searched by the saved legal name, so the new customer is the single
    // row shown.
    QCOMPARE(edit(u"edtPesquisa"_s)->text(), u"Loja da Esquina"_s);
    QCOMPARE(m_form->modeloClientes()->rowCount(), 1);
    QCOMPARE(m_form->modeloClientes()->index(0, 0).data(TModeloClientes::PapelGuid).toString(), guid);
    // All four checked boxes get the neutral border back.
    for (const QString &e : {u"edtDocumento"_s, u"edtFone"_s, u"EdtEmail"_s, u"edtCidade"_s})
        QCOMPARE(caixaDe(e)->borderColor(), BorderColor::Neutral);
    // Only errors are checked here, since the save itself may show messages.
    QVERIFY(MessageLog::errors().isEmpty());
}

void TstFrmClientes::novoDepoisDeEditarComecaVazio()
{
    inserirCliente(kGuidA, u"Cliente Cpf"_s, u"Cpf"_s, kCpfValido, 4106902);
    inserirContato(u"PESSOAS_FONE"_s, u"{F1}"_s, kGuidA, u"(41) 3333-4444"_s);
    QVERIFY(abrirEdicao(u"Cliente Cpf"_s, kGuidA));
    // Opening A fills the boxes from its row, including city 4106902 shown as Curitiba.
    QCOMPARE(edit(u"EdtCEP"_s)->text(), u"80.010-000"_s);
    QCOMPARE(edit(u"edtCidade"_s)->text(), u"Curitiba"_s);
    // Back to the list by hand, then a new customer is added.
    m_form->tabControl()->actMudarAba(m_form->tbListaItem());
    novo();
    // No text from the customer edited before may remain.
    for (const QString &e : {u"edtDocumento"_s, u"edtRazaoSocial"_s, u"edtFantasia"_s, u"edtInscricaoOuRg"_s,
                             u"edtEndereco"_s, u"edtNumero"_s, u"EdtCEP"_s, u"edtBairro"_s, u"edtCidade"_s,
                             u"EdtEmail"_s, u"edtFone"_s})
        QVERIFY2(edit(e)->text().isEmpty(), qPrintable(e));
    // The held city code must be cleared too, or a save would reuse A's city.
    QVERIFY(caixaDe(u"edtCidade"_s)->tagString().isEmpty());
    // The detail dataset must be inserting, not still editing A.
    QCOMPARE(m_dm->qryClienteDetalhe.state(), DataSet::State::Insert);
    // A new customer shows the placeholder portrait.
    QVERIFY(!achar<QLabel>(u"IMAGEM_PESSOA"_s)->pixmap().isNull());
}

void TstFrmClientes::editarContato_data()
{
    QTest::addColumn<QString>("campo");      // edtFone or EdtEmail
    QTest::addColumn<QString>("armazenado"); // stored value, or empty for no row
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<int>("linhasDepois");
    QTest::addColumn<QString>("valorDepois");
    // An existing row is updated in place, keeping its GUID and ID 3.
    QTest::newRow("telefone alterado") << u"edtFone"_s << u"(41) 3333-4444"_s << u"41999998888"_s << 1
                                       << u"(41) 9 9999-8888"_s;
    // Erasing the number keeps the row, now with an empty value.
    QTest::newRow("telefone apagado") << u"edtFone"_s << u"(41) 3333-4444"_s << QString() << 1 << QString();
    // Unlike a new customer, an edit with nothing typed and no stored row writes no contact row.
    QTest::newRow("sem telefone e vazio") << u"edtFone"_s << QString() << QString() << 0 << QString();
    // A number typed where none was stored adds a new row.
    QTest::newRow("sem telefone, digitado") << u"edtFone"_s << QString() << u"4133334444"_s << 1
                                            << u"(41) 3333-4444"_s;
    QTest::newRow("email alterado") << u"EdtEmail"_s << u"a@b.com"_s << u"novo@b.com"_s << 1 << u"novo@b.com"_s;
    // Same as the telephone: no stored row and nothing typed means no new row.
    QTest::newRow("sem email e vazio") << u"EdtEmail"_s << QString() << QString() << 0 << QString();
    QTest::newRow("sem email, digitado") << u"EdtEmail"_s << QString() << u"Novo@B.com"_s << 1 << u"novo@b.com"_s;
}

void TstFrmClientes::editarContato()
{
    QFETCH(QString, campo);
    QFETCH(QString, armazenado);
    QFETCH(QString, digitado);
    QFETCH(int, linhasDepois);
    QFETCH(QString, valorDepois);
    const bool eFone = campo == u"edtFone"_s;
    const QString tabela = eFone ? u"PESSOAS_FONE"_s : u"PESSOAS_EMAIL"_s;
    const QString coluna = eFone ? u"FONE"_s : u"EMAIL"_s;
    // A fixed GUID, so the test can tell whether the stored row was kept or replaced.
    const QString guidContato = u"{DDDDDDDD-0000-0000-0000-000000000009}"_s;

    inserirCliente(kGuidA, u"Cliente Cpf"_s, u"Cpf"_s, kCpfValido);
    if (!armazenado.isEmpty())
        inserirContato(tabela, guidContato, kGuidA, armazenado);
    QVERIFY(abrirEdicao(u"Cliente Cpf"_s, kGuidA));
    // The box shows the stored value, or stays empty when there is no row.
    QCOMPARE(edit(campo)->text(), armazenado);
    digitarESair(campo, digitado);
    clicar(achar<QWidget>(u"img_salvar"_s));
    QCOMPARE(pagina(), m_form->tbListaItem());

    const auto pessoa = linhas(u"select * from PESSOAS"_s);
    QCOMPARE(pessoa.size(), 1);
    // Saving an edit marks the customer with -2, the same as a new one.
    QCOMPARE(pessoa.first()[u"SINCRONIZAR_REGISTRO"_s].toInt(), -2);
    QCOMPARE(pessoa.first()[u"ID"_s].toInt(), 7);   // the central id is kept

    // The rows of the contact table after the save.
    const auto rows = linhas(u"select * from "_s + tabela);
    QCOMPARE(rows.size(), linhasDepois);
    if (linhasDepois == 0)
        return;
    const Linha &r = rows.first();
    QCOMPARE(r[coluna].toString(), valorDepois);
    QCOMPARE(r[u"SINCRONIZAR_REGISTRO"_s].toInt(), -2);
    QCOMPARE(r[u"GUID_PESSOA"_s].toString(), kGuidA);
    if (armazenado.isEmpty()) {
        // A row of its own, as for a new customer.
        const QString g = r[u"GUID"_s].toString();
        QCOMPARE(g.size(), 38);
        QVERIFY(g != kGuidA && g.startsWith(u'{'));
        QCOMPARE(r[u"ID"_s].toInt(), -1);
        QCOMPARE(r[u"ID_PESSOA"_s].toInt(), -1);
        QCOMPARE(r[u"TIPO"_s].toString(), eFone ? u"Telefone"_s : u"Email"_s);
    } else {
        // The existing row keeps its GUID and its central ID of 3.
        QCOMPARE(r[u"GUID"_s].toString(), guidContato);
        QCOMPARE(r[u"ID"_s].toInt(), 3);
    }
}

void TstFrmClientes::editarGuardaCidadeETipo_data()
{
    QTest::addColumn<QString>("documento");
    QTest::addColumn<QString>("cidade");     // how the city is changed: "", "digitada", "pagina", "apagada"
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QVariant>("ibge");
    QTest::newRow("nada muda") << QString() << QString() << u"F"_s << QVariant(4106902);
    // A CNPJ typed over a CPF switches the type from F to J.
    QTest::newRow("cpf para cnpj") << u"11444777000161"_s << QString() << u"J"_s << QVariant(4106902);
    QTest::newRow("cidade digitada") << QString() << u"digitada"_s << u"F"_s << QVariant(3550308);
    QTest::newRow("cidade escolhida na pagina") << QString() << u"pagina"_s << u"F"_s << QVariant(3550308);
    // Clearing the city box stores NULL, not the code held before.
    QTest::newRow("cidade apagada") << QString() << u"apagada"_s << u"F"_s << QVariant();
}

void TstFrmClientes::editarGuardaCidadeETipo()
{
    QFETCH(QString, documento);
    QFETCH(QString, cidade);
    QFETCH(QString, tipo);
    QFETCH(QVariant, ibge);
    inserirCliente(kGuidA, u"Cliente Cpf"_s, u"Cpf"_s, kCpfValido, 4106902, u"F"_s);
    QVERIFY(abrirEdicao(u"Cliente Cpf"_s, kGuidA));
    QCOMPARE(caixaDe(u"edtCidade"_s)->tagString(), u"4106902"_s);
    // The document is changed only in the row that gives one.
    if (!documento.isEmpty())
        digitarESair(u"edtDocumento"_s, documento);
    if (cidade == u"digitada"_s) {
        digitarESair(u"edtCidade"_s, u"são paulo"_s);
    } else if (cidade == u"apagada"_s) {
        digitarESair(u"edtCidade"_s, QString());
    } else if (cidade == u"pagina"_s) {
        clicar(achar<QWidget>(u"ImgBuscaCidade"_s));
        QLineEdit *pesquisa = edit(u"edtPesquisaCidade"_s);
        QVERIFY(ativar());
        pesquisa->setFocus();
        // Put in without key events, so no text is typed into the box by keys.
        pesquisa->insert(u"São Paulo"_s);
        clicar(achar<QWidget>(u"Rectangle3"_s));
        auto *lv = achar<QListView>(u"lvcidade"_s);
        int linha = -1;
        // The target is found by its code role, not by name or position.
        for (int i = 0; i < lv->model()->rowCount(); ++i)
            if (lv->model()->index(i, 0).data(TModeloCidades::PapelCodigo).toString() == u"3550308"_s)
                linha = i;
        QVERIFY(linha >= 0);
        // Scrolled into view, so the click lands on the row.
        lv->scrollTo(lv->model()->index(linha, 0));
        QVERIFY(ativar());
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualRect(lv->model()->index(linha, 0)).center());
        QCoreApplication::processEvents();
        QCOMPARE(edit(u"edtCidade"_s)->text(), u"São Paulo"_s);
    }
    // Whichever way the city was changed, the editor page must be back before saving.
    QCOMPARE(pagina(), m_form->tbEditaItem());
    clicar(achar<QWidget>(u"img_salvar"_s));
    QCOMPARE(pagina(), m_form->tbListaItem());
    const auto p = linhas(u"select * from PESSOAS"_s);
    QCOMPARE(p.size(), 1);
    QCOMPARE(p.first()[u"TIPO"_s].toString(), tipo);
    QCOMPARE(p.first()[u"ID_IBGE"_s].isNull(), ibge.isNull());
    if (!ibge.isNull())
        QCOMPARE(p.first()[u"ID_IBGE"_s].toInt(), ibge.toInt());
}

void TstFrmClientes::salvarDuasVezes()
{
    novo();
    digitarESair(u"edtRazaoSocial"_s, u"Loja Nova"_s);
    QWidget *salvar = achar<QWidget>(u"img_salvar"_s);
    clicar(salvar);
    // The first save writes one customer and returns to the list.
    QCOMPARE(contar(u"PESSOAS"_s), 1);
    // The editor page is gone after a save; its save handler, run again,
    // writes nothing.
    m_form->tabControl()->actMudarAba(m_form->tbEditaItem());
    // Any rewrite by the second save would turn this 2 back into -2.
    exec(u"UPDATE PESSOAS SET SINCRONIZAR_REGISTRO = 2"_s);
    MessageLog::clear();
    clicar(salvar);
    QCOMPARE(contar(u"PESSOAS"_s), 1);
    // These are the two empty contact rows from the first save, not new ones.
    QCOMPARE(contar(u"PESSOAS_FONE"_s), 1);
    QCOMPARE(contar(u"PESSOAS_EMAIL"_s), 1);
    QCOMPARE(linhas(u"select SINCRONIZAR_REGISTRO S from PESSOAS"_s).first()[u"S"_s].toInt(), 2);
    // The second save neither leaves the editor page nor shows a message.
    QCOMPARE(pagina(), m_form->tbEditaItem());
    QVERIFY(MessageLog::messages().isEmpty());
}

// ---------------------------------------------------------------- permissions and cancelling

void TstFrmClientes::permissoesRecusadas_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("adicionar N") << u"PESSOAS_ADICIONAR"_s << u"N"_s << u"Você não tem acesso ao cadastro de clientes"_s;
    // A lowercase 's' is refused just like 'N'.
    QTest::newRow("adicionar minuscula") << u"PESSOAS_ADICIONAR"_s << u"s"_s
                                         << u"Você não tem acesso ao cadastro de clientes"_s;
    // An empty value is refused too.
    QTest::newRow("adicionar vazio") << u"PESSOAS_ADICIONAR"_s << QString() << u"Você não tem acesso ao cadastro de clientes"_s;
    QTest::newRow("editar N") << u"PESSOAS_EDITAR"_s << u"N"_s << u"Você não tem acesso à edição de clientes"_s;
    // "nulo" is not written as text: the test turns it into SQL NULL.
    QTest::newRow("editar nulo") << u"PESSOAS_EDITAR"_s << u"nulo"_s << u"Você não tem acesso à edição de clientes"_s;
}

void TstFrmClientes::permissoesRecusadas()
{
    QFETCH(QString, flag);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    inserirCliente(kGuidA, u"Cliente Cpf"_s, u"Cpf"_s, kCpfValido);
    pesquisar(u"Cliente"_s);
    QCOMPARE(m_form->modeloClientes()->rowCount(), 1);
    // Written as a NULL literal, and the set is reopened as permissao does.
    if (valor == u"nulo"_s) {
        exec(u"UPDATE USUARIOS_MODULOS SET %1 = NULL"_s.arg(flag));
        dmPrincipal()->permissoes.reabrir();
    } else {
        permissao(flag, valor);
    }
    // The add flag is tested through the add image, the edit flag through a tap on the listed
    // customer.
    if (flag == u"PESSOAS_ADICIONAR"_s)
        clicar(achar<QWidget>(u"img_add_cliente"_s));
    else
        clicarLinha(0);
    // The refusal uses the screen's own dialog, with an error icon, the title "Ops" and a single
    // OK button.
    TFancyDialog *d = m_form->dialog();
    QVERIFY(d->isShowing());
    QCOMPARE(d->icon(), TIconDialog::Error);
    QCOMPARE(d->title(), u"Ops"_s);
    QCOMPARE(d->message(), mensagem);
    QCOMPARE(d->buttonTexts(), QStringList{u"OK"_s});
    // The screen stays on the list.
    QCOMPARE(pagina(), m_form->tbListaItem());
    // The dataset was not put into insert or edit, so no record was started.
    QVERIFY(m_dm->qryClienteDetalhe.state() != DataSet::State::Insert
            && m_dm->qryClienteDetalhe.state() != DataSet::State::Edit);
    // The only button closes the dialog.
    d->press(0);
    QVERIFY(!d->isShowing());
}

void TstFrmClientes::edicaoRecusadaAoSalvar()
{
    inserirCliente(kGuidA, u"Cliente Cpf"_s, u"Cpf"_s, kCpfValido);
    QVERIFY(abrirEdicao(u"Cliente Cpf"_s, kGuidA));
    digitarESair(u"edtFantasia"_s, u"Outro Nome"_s);
    // The flag is withdrawn after the editor opened, so the refusal can only come from the check
    // made at save time.
    permissao(u"PESSOAS_EDITAR"_s, u"N"_s);
    MessageLog::clear();
    clicar(achar<QWidget>(u"img_salvar"_s));
    QCOMPARE(MessageLog::messages(), QStringList{u"Você não tem acesso à edição de clientes"_s});
    QCOMPARE(pagina(), m_form->tbEditaItem());
    const auto p = linhas(u"select * from PESSOAS"_s);
    // Nothing was written: the trade name, the sync flag of 2 and the absence of telephone rows
    // are all unchanged.
    QCOMPARE(p.first()[u"FANTASIA"_s].toString(), u"Cpf"_s);
    QCOMPARE(p.first()[u"SINCRONIZAR_REGISTRO"_s].toInt(), 2);
    QCOMPARE(contar(u"PESSOAS_FONE"_s), 0);
    // A new customer needs no permission when it is saved.
    m_form->tabControl()->actMudarAba(m_form->tbListaItem());
    novo();
    // The add flag is withdrawn after the editor opened for a new customer. The save still writes
    // it, leaving two customers.
    permissao(u"PESSOAS_ADICIONAR"_s, u"N"_s);
    digitarESair(u"edtRazaoSocial"_s, u"Loja Nova"_s);
    clicar(achar<QWidget>(u"img_salvar"_s));
    QCOMPARE(contar(u"PESSOAS"_s), 2);
}

void TstFrmClientes::cancelar_data()
{
    QTest::addColumn<int>("botao");
    // The index of the dialog button pressed: 0 is "Sim", 1 is "Não".
    QTest::newRow("Sim") << 0;
    QTest::newRow("Não") << 1;
}

void TstFrmClientes::cancelar()
{
    QFETCH(int, botao);
    novo();
    // "12345" is a malformed document and gets a red border. A 10-digit telephone is valid and
    // gets a green one. The cancel is seen through these borders.
    digitarESair(u"edtDocumento"_s, u"12345"_s);
    digitarESair(u"edtFone"_s, u"4133334444"_s);
    digitarESair(u"edtRazaoSocial"_s, u"Loja"_s);
    // The back image asks before dropping the new record.
    clicar(achar<QWidget>(u"img_voltar"_s));
    TFancyDialog *d = m_form->dialog();
    QVERIFY(d->isShowing());
    QCOMPARE(d->icon(), TIconDialog::Question);
    QCOMPARE(d->title(), u"Pergunta"_s);
    QCOMPARE(d->message(), u"Quer mesmo cancelar o registro desse cliente?"_s);
    QCOMPARE(d->buttonTexts(), (QStringList{u"Sim"_s, u"Não"_s}));
    // Pressed on the dialog itself. processEvents then lets the screen handle the answer.
    d->press(botao);
    QCoreApplication::processEvents();
    // "Sim" returns to the list with neutral borders. "Não" keeps the editor, its borders and its
    // text.
    if (botao == 0) {
        QCOMPARE(pagina(), m_form->tbListaItem());
        QCOMPARE(caixaDe(u"edtDocumento"_s)->borderColor(), BorderColor::Neutral);
        QCOMPARE(caixaDe(u"edtFone"_s)->borderColor(), BorderColor::Neutral);
    } else {
        QCOMPARE(pagina(), m_form->tbEditaItem());
        QCOMPARE(caixaDe(u"edtDocumento"_s)->borderColor(), BorderColor::Invalid);
        QCOMPARE(caixaDe(u"edtFone"_s)->borderColor(), BorderColor::Valid);
        QCOMPARE(edit(u"edtRazaoSocial"_s)->text(), u"Loja"_s);
    }
    // Either answer leaves every table empty.
    QCOMPARE(contar(u"PESSOAS"_s), 0);
    QCOMPARE(contar(u"PESSOAS_FONE"_s), 0);
    QCOMPARE(contar(u"PESSOAS_EMAIL"_s), 0);
    if (botao == 0) {
        // The dropped row is not written by a later add and save either.
        novo();
        digitarESair(u"edtRazaoSocial"_s, u"Outra"_s);
        clicar(achar<QWidget>(u"img_salvar"_s));
        QCOMPARE(contar(u"PESSOAS"_s), 1);
    }
}

// ---------------------------------------------------------------- photo

void TstFrmClientes::fotoDaGaleriaGravadaComoJpeg()
{
    // A PNG in the database fixture's folder. The action must turn it into JPEG when the customer
    // is saved.
    const QString arquivo = QDir(m_db->dir()).filePath(u"foto.png"_s);
    QImage img(64, 48, QImage::Format_ARGB32);
    img.fill(QColor(0, 0, 255));
    QVERIFY(img.save(arquivo));
    // Installed as the application-wide chooser, since the screen's action has none of its own
    // here.
    TTakePhotoFromLibraryAction::setSeletorPadrao([arquivo](QWidget *) { return arquivo; });

    // Runs once for a new customer and once for an existing one.
    for (const bool novoCliente : {true, false}) {
        if (novoCliente) {
            novo();
            digitarESair(u"edtRazaoSocial"_s, u"Loja Com Foto"_s);
        } else {
            // Clears the customer from the first pass, so the check below still finds a single
            // row.
            exec(u"DELETE FROM PESSOAS"_s);
            inserirCliente(kGuidA, u"Cliente Cpf"_s, u"Cpf"_s, kCpfValido);
            QVERIFY(abrirEdicao(u"Cliente Cpf"_s, kGuidA));
        }
        clicar(achar<QWidget>(u"BotaoGaleria"_s));
        // Not written before the save.
        if (!novoCliente)
            QVERIFY(linhas(u"select FOTO from PESSOAS"_s).first()[u"FOTO"_s].isNull());
        clicar(achar<QWidget>(u"img_salvar"_s));
        const auto p = linhas(u"select FOTO from PESSOAS"_s);
        QCOMPARE(p.size(), 1);
        const QByteArray foto = p.first()[u"FOTO"_s].toByteArray();
        QVERIFY(foto.startsWith("\xFF\xD8"));
        QImage lida;
        QVERIFY(lida.loadFromData(foto, "JPG"));
        // 64x48 is stored at its own size.
        QCOMPARE(lida.size(), img.size());
        const QColor centro = lida.pixelColor(32, 24);
        QVERIFY2(centro.blue() > 200 && centro.red() < 60, qPrintable(centro.name()));
    }
    // Neither pass may have logged an error.
    QVERIFY(MessageLog::errors().isEmpty());
}

void TstFrmClientes::fotoSemImagemOuSemPermissao_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<bool>("concedida");
    // The text asserted below for a refusal names the camera, and it is expected for both buttons.
    QTest::newRow("camera recusada") << u"BotaoCamera"_s << false;
    QTest::newRow("galeria recusada") << u"BotaoGaleria"_s << false;
    // Permission granted but no device or no chosen file: no dialog, and nothing changes.
    QTest::newRow("sem camera") << u"BotaoCamera"_s << true;
    QTest::newRow("galeria sem escolha") << u"BotaoGaleria"_s << true;
}

void TstFrmClientes::fotoSemImagemOuSemPermissao()
{
    QFETCH(QString, botao);
    QFETCH(bool, concedida);
    // Every permission request gets the row's answer, there are no cameras, and the chooser
    // returns nothing.
    T99Permissions::setDecisorPadrao([concedida](T99Permissions::Recurso) { return concedida; });
    TTakePhotoFromCameraAction::setFonteCameras([] { return QList<QCameraDevice>(); });
    TTakePhotoFromLibraryAction::setSeletorPadrao([](QWidget *) { return QString(); });
    novo();
    // A new record already holds the placeholder portrait as JPEG. It must be unchanged at the
    // end.
    const QByteArray antes = m_dm->qryClienteDetalhe.asBytes(u"FOTO"_s);
    QVERIFY(antes.startsWith("\xFF\xD8"));
    clicar(achar<QWidget>(botao));
    TFancyDialog *d = m_form->dialog();
    // Only a refusal opens the screen's dialog.
    if (!concedida) {
        QVERIFY(d->isShowing());
        QCOMPARE(d->icon(), TIconDialog::Error);
        QCOMPARE(d->title(), u"Atenção"_s);
        QCOMPARE(d->message(), u"Sem permissão para acessar a câmera"_s);
        QCOMPARE(d->buttonTexts(), QStringList{u"OK"_s});
    } else {
        QVERIFY(!d->isShowing());
    }
    // No row may replace the stored picture.
    QCOMPARE(m_dm->qryClienteDetalhe.asBytes(u"FOTO"_s), antes);
}

// ---------------------------------------------------------------- keyboard, closing

void TstFrmClientes::tecladoAfastaCampo()
{
    novo();
    EditorCliente *editor = m_form->editor();
    auto *scroll = achar<QScrollArea>(u"VertScrollBox1"_s);
    // No box has the focus yet, so there is no extra margin.
    QCOMPARE(editor->margemInferior(), 0);
    // Three boxes in turn, the telephone first, since it is the lowest and must be scrolled up.
    for (const QString &nome : {u"edtFone"_s, u"EdtEmail"_s, u"edtDocumento"_s}) {
        QLineEdit *edt = edit(nome);
        QVERIFY(ativar());
        edt->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        TFieldBox *caixa = caixaDe(nome);
        QCOMPARE(editor->foco(), caixa);
        // While a box has the focus, the editor adds MargemTeclado at the bottom, so even the
        // lowest box can be brought up.
        QCOMPARE(editor->margemInferior(), EditorCliente::MargemTeclado);
        const int topo = caixa->mapTo(scroll->widget(), QPoint(0, 0)).y();
        // The box's top inside the scrolled content, less DistanciaTopo, clamped to the scroll
        // range. For example, a top of 500 with a distance of 100 and a maximum of 300 gives 300,
        // and a top of 50 gives 0.
        const int esperado = qBound(0, topo - EditorCliente::DistanciaTopo, scroll->verticalScrollBar()->maximum());
        QCOMPARE(scroll->verticalScrollBar()->value(), esperado);
        if (nome == u"edtFone"_s)
            QVERIFY(esperado > 0);   // the lowest box is brought up
    }
    // Leaving a box (no other box entered): the margin goes back to 0.
    QVERIFY(ativar());
    // Focus leaves without another box taking it.
    edit(u"edtDocumento"_s)->clearFocus();
    QCoreApplication::processEvents();
    QCOMPARE(editor->margemInferior(), 0);
}

void TstFrmClientes::fecharAtualizaMenu()
{
    MenuFalso menu;
    // Registered as the menu, so closing the screen can call its atualizaCards.
    Registry::add(u"frmMenu"_s, &menu);
    // Set to valid so the close can be seen resetting the border.
    caixaDe(u"edtDocumento"_s)->setBorderColor(BorderColor::Valid);
    clicar(achar<QWidget>(u"img_fechar"_s));
    // Exactly one dashboard refresh per close.
    QCOMPARE(menu.chamadas, 1);
    QVERIFY(!m_form->isVisible());
    // The close puts the document box's border to a fixed colour, whatever it was before.
    QCOMPARE(caixaDe(u"edtDocumento"_s)->borderColor(), QRgb(0xFF0A3F89));
    // The fake menu, a local object, leaves the Registry before it goes out of scope. The two data
    // modules are registered again.
    Registry::clear();
    Registry::add(u"dmPrincipal"_s, m_dm);
    Registry::add(u"dmSinc"_s, m_sinc);

    // Without a menu the screen still closes.
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    clicar(achar<QWidget>(u"img_fechar"_s));
    QVERIFY(!m_form->isVisible());
    // The close without a menu logs no error.
    QVERIFY(MessageLog::errors().isEmpty());
}

void TstFrmClientes::destruirComFocoNaoVerifica()
{
    // A screen destroyed while a box has the focus is not the user leaving
    // the box: no check runs.
    novo();
    // Typed but never left, so the box still has the focus, holding a malformed document.
    digitar(edit(u"edtDocumento"_s), u"12345"_s);
    MessageLog::clear();
    // Emptied before the delete, so nothing can be found by name while the screen is destroyed.
    Registry::clear();
    delete m_form;
    // Left null, so the delete in cleanup does nothing.
    m_form = nullptr;
    QCoreApplication::processEvents();
    // No check ran: no message and no error.
    QVERIFY(MessageLog::messages().isEmpty());
    QVERIFY(MessageLog::errors().isEmpty());
}

// ---------------------------------------------------------------- screenshots

void TstFrmClientes::capturasDeTela()
{
    // The test fails unless this variable names a folder for the pictures. The folder is created
    // if needed.
    const QString pasta = qEnvironmentVariable("MIRTO_ARTIFACTS");
    QVERIFY(!pasta.isEmpty());
    QVERIFY(QDir().mkpath(pasta));
    // Colours for the three customers with photos. The last two have none.
    const QColor cores[] = {QColor(0xE5, 0x39, 0x35), QColor(0x2E, 0xB8, 0x5C), QColor(0xF5, 0xA6, 0x23)};
    for (int i = 0; i < 5; ++i) {
        QByteArray foto;
        // Only the first three customers get a photo: a coloured square with a white circle,
        // stored as JPEG.
        if (i < 3) {
            QImage img(120, 120, QImage::Format_RGB32);
            img.fill(cores[i]);
            QPainter p(&img);
            p.setBrush(Qt::white);
            p.drawEllipse(35, 25, 50, 50);
            p.end();
            foto = imagemParaJpeg(img);
        }
        // The GUID ends in i, 0 to 4, so each is unique.
        const QString guid = u"{00000000-0000-0000-0000-00000000000%1}"_s.arg(i);
        // Odd i gets city 3550308, even i gets 4106902. The trade names include a long one, to
        // show how the row handles it.
        inserirCliente(guid, u"Comercial Exemplo %1 Ltda"_s.arg(i + 1),
                       QStringList{u"Padaria Pão Quente"_s, u"Mercado Boa Vista"_s, u"Farmácia Saúde"_s,
                                   u"Oficina do Zé"_s, u"Livraria Central de Curitiba e Região"_s}[i],
                       kCpfValido, i % 2 ? 3550308 : 4106902, u"F"_s, foto);
        // The fourth customer has no telephone.
        if (i != 3)
            inserirContato(u"PESSOAS_FONE"_s, u"{F%1}"_s.arg(i), guid, u"(41) 9 9999-000%1"_s.arg(i));
    }
    pesquisar(u"Comercial"_s);
    // At most one telephone each, so each customer has one row.
    QCOMPARE(m_form->modeloClientes()->rowCount(), 5);
    m_form->resize(360, 640);
    QCoreApplication::processEvents();
    // grab renders the whole screen into a pixmap, which is saved to the folder.
    QVERIFY(m_form->grab().save(pasta + u"/clientes_lista.png"_s));

    clicarLinha(0);
    QCOMPARE(pagina(), m_form->tbEditaItem());
    QCoreApplication::processEvents();
    QVERIFY(m_form->grab().save(pasta + u"/clientes_editor.png"_s));

    // Editor with the focus low in the form: the keyboard avoidance at work.
    m_form->tabControl()->actMudarAba(m_form->tbListaItem());
    novo();
    // Leaves a malformed document, so the picture shows a red border.
    digitarESair(u"edtDocumento"_s, u"12345"_s);
    QVERIFY(ativar());
    // A low box takes the focus, so the picture shows the form scrolled up by the keyboard
    // avoidance.
    edit(u"EdtEmail"_s)->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    QVERIFY(m_form->grab().save(pasta + u"/clientes_editor_foco.png"_s));

    clicar(achar<QWidget>(u"ImgBuscaCidade"_s));
    QLineEdit *pesquisa = edit(u"edtPesquisaCidade"_s);
    QVERIFY(ativar());
    pesquisa->setFocus();
    // A short city name that lists several cities.
    pesquisa->insert(u"São"_s);
    clicar(achar<QWidget>(u"Rectangle3"_s));
    QCoreApplication::processEvents();
    QVERIFY(m_form->grab().save(pasta + u"/clientes_cidade.png"_s));
}

int main(int argc, char **argv)
{
    // The application's own TApplication is used instead of QTEST_MAIN. qExec then runs every
    // private slot as a test.
    TApplication app(argc, argv);
    TstFrmClientes t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_frmclientes.moc"
