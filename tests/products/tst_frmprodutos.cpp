// The product screens driven as a user drives them, offscreen: the search,
// the price view under the fixed prices and the active price tables, the
// photo from the picture library and the save that queues the product for
// upload, the creation screen (values written, numbers, cancelling, the
// message for a number that is not one), the lazy list, and screenshots.
//
// Every test starts from a fresh copy of the prepared device database with a
// signed-in account and a permission row allowing everything, unless the
// test changes it.

#include "Controls.h"
#include "DmCadastroProduto.h"
#include "DmPrincipal.h"
#include "DmSinc.h"
#include "FancyDialog.h"
#include "FrmCriarProduto.h"
#include "FrmProdutos.h"
#include "FundoFoto.h"
#include "ListaProdutos.h"
#include "Messages.h"
#include "Application.h"
#include "BackKey.h"
#include "Permissions.h"
#include "PhotoActions.h"
#include "Registry.h"
#include "TabControl.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The issuer number written into the configuration row and into every product inserted here.
// criarVazio expects a new product to take it from the configuration.
const QString kCnpj = u"11222333000181"_s;
// The only price-table type the screen treats as a discount. The precoPorTabela rows show that a
// lowercase or unaccented spelling, or any other text, is applied as an increase.
const QString kDesconto = u"Desconto sobre o preço de venda"_s;
using Linha = QVariantMap;
using Precos = QList<QPair<QString, QString>>;

// Stand-in for the main menu: counts the dashboard refreshes asked for.
class MenuFalso : public QObject {
    Q_OBJECT
public:
    // Counts atualizaCards calls. criarVazio expects 1 after one successful save, and
    // criarNumeroInvalido expects 0 after a rejected one.
    int chamadas = 0;
public slots:
    void atualizaCards() { ++chamadas; }
};

// Builds a one-colour square, 80 px by default, encoded with imagemParaJpeg, for use as a
// product's stored photo.
QByteArray jpegDeCor(QColor cor, int lado = 80)
{
    QImage img(lado, lado, QImage::Format_RGB32);
    img.fill(cor);
    return imagemParaJpeg(img);
}

} // namespace

class TstFrmProdutos : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pesquisa_data();
    void pesquisa();
    void precoPorTabela_data();
    void precoPorTabela();
    void fixosAntesDasTabelas();
    void segundoProdutoSubstituiPrecos();
    void semPermissaoDeTabelas();
    void fundoDaFoto();
    void fotoDaGaleriaESalvar();
    void fotoIlegivelAvisa();
    void fotoSemPermissao_data();
    void fotoSemPermissao();
    void teclaVoltarEngolida();
    void listaLeDevagar();
    void pesquisaLeSoOIndice();

    void adicionarSemPermissao();
    void criarVazio();
    void criarNumeros_data();
    void criarNumeros();
    void criarDoisTemGuidsDiferentes();
    void criarNumeroInvalido_data();
    void criarNumeroInvalido();
    void cancelarCriacao_data();
    void cancelarCriacao();
    void criarTecladoAfastaCampo();

    void capturasDeTela();

private:
    void exec(const QString &sql, const QVariantList &valores = {});
    QList<Linha> linhas(const QString &sql, const QVariantList &valores = {});
    void inserirProduto(int id, const QString &codigo, const QString &descricao, double preco,
                        const QString &referencia = {}, const QByteArray &foto = {}, double estoque = 0);
    void inserirTabela(int id, const QString &descricao, const QString &tipo, double percentual,
                       const QString &ativo = u"S"_s);
    void inserirFixo(int idTabela, int idProduto, double valor);
    void permissao(const QString &flag, const QString &valor);

    // qFatal aborts the whole run instead of failing one test, because every caller dereferences
    // the result immediately.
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
    void abrirLinha(int linha);
    QStringList codigosListados();
    TfrmCriarProduto *abrirCriacao();
    void digitar(QWidget *janela, const QString &nomeEdit, const QString &texto);
    // The tab control's active page: tbListaItem for the list, tbEditaItem for an opened product.
    QWidget *pagina() const { return m_form->tabControl()->activeTab(); }

    // Owns the per-test database copy. It is released last in cleanup, after everything using its
    // connection is deleted.
    std::unique_ptr<LocalDbFixture> m_db;
    TdmPrincipal *m_dm = nullptr;
    TdmSinc *m_sinc = nullptr;
    TdmCadastroProduto *m_dp = nullptr;
    TfrmProdutos *m_form = nullptr;
    MenuFalso *m_menu = nullptr;
};

// ---------------------------------------------------------------- fixture

void TstFrmProdutos::init()
{
    // Setup order: database, fake menu, main data module and its DataModuleCreate, sync module,
    // product module, then the form. Each object is put in Registry under its name once built.
    m_db = std::make_unique<LocalDbFixture>();
    QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
    m_menu = new MenuFalso;
    Registry::add(u"frmMenu"_s, m_menu);
    m_dm = new TdmPrincipal;
    Registry::add(u"dmPrincipal"_s, m_dm);
    m_dm->DataModuleCreate();
    m_sinc = new TdmSinc(m_dm);
    Registry::add(u"dmSinc"_s, m_sinc);
    m_dp = new TdmCadastroProduto;
    Registry::add(u"dmCadastroProduto"_s, m_dp);
    // The single permission row, with every module allowed. reabrir reloads it; permissao() later
    // changes one column of this same row.
    exec(u"INSERT INTO USUARIOS_MODULOS (VENDAS, VENDAS_ADICIONAR, VENDAS_EDITAR, VENDAS_EXCLUIR, PESSOAS, "
         "PESSOAS_ADICIONAR, PESSOAS_EDITAR, ESTOQUE, ESTOQUE_ADICIONAR, TABELA_PRECO, CONTAS, CONTAS_EDITAR) "
         "VALUES ('S','S','S','S','S','S','S','S','S','S','S','S')"_s);
    m_dm->permissoes.reabrir();
    // The signed-in account: a configuration row for this email and kCnpj, opened with the sync
    // module's own query so screens see it as the current one.
    exec(u"INSERT INTO CONFIGURACAO (EMAIL, EMITENTE_CNPJ, CREDENCIADO) VALUES ('ana@x.com', ?, 'Sim')"_s, {kCnpj});
    m_dm->qryConfiguracoes.setSql(TdmSinc::SqlConfiguracaoPorEmail);
    m_dm->qryConfiguracoes.setParam(u"email"_s, u"ana@x.com"_s);
    m_dm->qryConfiguracoes.open();
    // Messages produced during setup are dropped, so tests see only their own.
    MessageLog::clear();
    m_form = new TfrmProdutos;
    Registry::add(u"frmProdutos"_s, m_form);
    // FormCreate is called explicitly after construction and registration. The 360x640 size gives
    // a phone-shaped window, and waiting for activation matters because the click and typing
    // helpers need an active window.
    m_form->FormCreate();
    m_form->resize(360, 640);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void TstFrmProdutos::cleanup()
{
    MessageLog::closeAll();
    // The injected permission decider, photo picker and camera source are reset to empty, so no
    // test inherits another's replacement.
    T99Permissions::setDecisorPadrao({});
    TTakePhotoFromLibraryAction::setSeletorPadrao({});
    TTakePhotoFromCameraAction::setFonteCameras({});
    if (m_form && m_form->criarProduto())
        delete m_form->criarProduto();
    // Teardown runs roughly in reverse of setup: screens first, then the registry is emptied
    // before the modules and menu are deleted.
    delete m_form;
    m_form = nullptr;
    Registry::clear();
    delete m_dp;
    m_dp = nullptr;
    delete m_sinc;
    m_sinc = nullptr;
    delete m_dm;
    m_dm = nullptr;
    delete m_menu;
    m_menu = nullptr;
    // Pending events, such as deferred deletions, are processed before the database copy is
    // removed.
    QCoreApplication::processEvents();
    m_db.reset();
    MessageLog::clear();
}

void TstFrmProdutos::exec(const QString &sql, const QVariantList &valores)
{
    execBd(m_dm->connLocal.database(), sql, valores);
}

QList<Linha> TstFrmProdutos::linhas(const QString &sql, const QVariantList &valores)
{
    return linhasBd(m_dm->connLocal.database(), sql, valores);
}

// The GUID is the id zero-padded to 8 digits inside a fixed pattern; id 6 gives
// "{00000006-0000-0000-0000-000000000000}", which segundoProdutoSubstituiPrecos checks. Rows start
// with SINCRONIZAR_REGISTRO 2, and a saved product is expected at -2. An empty photo is stored as
// NULL.
void TstFrmProdutos::inserirProduto(int id, const QString &codigo, const QString &descricao, double preco,
                                    const QString &referencia, const QByteArray &foto, double estoque)
{
    exec(u"INSERT INTO PRODUTOS (ID, CODIGO, DESCRICAO, REFERENCIA, PRECO_VENDA, ESTOQUE, FOTO, ATIVO, GUID, "
         "SINCRONIZAR_REGISTRO, EMITENTE_CNPJ) VALUES (?, ?, ?, ?, ?, ?, ?, 'S', ?, 2, ?)"_s,
         {id, codigo, descricao, referencia, preco, estoque, foto.isEmpty() ? QVariant() : QVariant(foto),
          u"{%1-0000-0000-0000-000000000000}"_s.arg(id, 8, 10, QLatin1Char('0')), kCnpj});
}

void TstFrmProdutos::inserirTabela(int id, const QString &descricao, const QString &tipo, double percentual,
                                   const QString &ativo)
{
    // The GUID is "T" plus the id. A table is active unless ativo is given as "N".
    exec(u"INSERT INTO PRODUTOS_TABELA_PRECO (ID, DESCRICAO, TIPO, PERCENTUAL, ATIVO, GUID, SINCRONIZAR_REGISTRO) "
         "VALUES (?, ?, ?, ?, ?, ?, 2)"_s,
         {id, descricao, tipo, percentual, ativo, u"T%1"_s.arg(id)});
}

void TstFrmProdutos::inserirFixo(int idTabela, int idProduto, double valor)
{
    // The ID is idTabela * 100 + idProduto, so table 1 with product 5 gets 105. It stays unique
    // while product ids remain below 100.
    exec(u"INSERT INTO PRODUTOS_TABELA_PRECO_FIXO (ID, ID_TABELA, ID_PRODUTO, VALOR, GUID, SINCRONIZAR_REGISTRO) "
         "VALUES (?, ?, ?, ?, ?, 2)"_s,
         {idTabela * 100 + idProduto, idTabela, idProduto, valor, u"F%1-%2"_s.arg(idTabela).arg(idProduto)});
}

void TstFrmProdutos::permissao(const QString &flag, const QString &valor)
{
    // The flag is placed into the SQL as a column name, not bound. It updates every permission
    // row, which here is the one row from init, then reloads the permissions.
    exec(u"UPDATE USUARIOS_MODULOS SET %1 = ?"_s.arg(flag), {valor});
    m_dm->permissoes.reabrir();
}

// Open messages are closed first so they cannot keep the activation. processEvents lets them go
// before the window is activated.
bool TstFrmProdutos::ativar(QWidget *janela)
{
    MessageLog::closeAll();
    QCoreApplication::processEvents();
    janela->activateWindow();
    return QTest::qWaitForWindowActive(janela);
}

void TstFrmProdutos::clicar(QWidget *w)
{
    // A QVERIFY failing inside this helper marks the test failed but returns only from the helper,
    // so the caller's next line still runs.
    QVERIFY(ativar(w->window()));
    QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    QCoreApplication::processEvents();
}

void TstFrmProdutos::pesquisar(const QString &texto)
{
    // The edit is emptied with selectAll and del, then filled key by key, so the text arrives as
    // real key events before the search button is clicked.
    auto *edt = achar<QLineEdit>(m_form, u"edtPesquisa"_s);
    QVERIFY(ativar(m_form));
    edt->setFocus();
    edt->selectAll();
    edt->del();
    QTest::keyClicks(edt, texto);
    clicar(achar<QWidget>(m_form, u"btnPesquisar"_s));
}

void TstFrmProdutos::abrirLinha(int linha)
{
    auto *lv = achar<QListView>(m_form, u"lvProdutos"_s);
    const QModelIndex idx = lv->model()->index(linha, 0);
    QVERIFY(idx.isValid());
    // Scrolling first makes visualRect fall inside the viewport, so the click lands on the wanted
    // row. A tap on a row must open the edit page.
    lv->scrollTo(idx);
    QVERIFY(ativar(m_form));
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualRect(idx).center());
    QCoreApplication::processEvents();
    QCOMPARE(pagina(), m_form->tbEditaItem());
}

QStringList TstFrmProdutos::codigosListados()
{
    QStringList out;
    const TModeloProdutos *m = m_form->modeloProdutos();
    // Reads the code role of every model row in list order. No rows gives an empty list.
    for (int i = 0; i < m->rowCount(); ++i)
        out << m->index(i, 0).data(TModeloProdutos::PapelCodigo).toString();
    return out;
}

TfrmCriarProduto *TstFrmProdutos::abrirCriacao()
{
    // The add image is never shown by the screen: its handler is reached
    // directly, as the design has it.
    m_form->img_addClick();
    TfrmCriarProduto *c = m_form->criarProduto();
    if (c)
        (void)QTest::qWaitForWindowExposed(c);
    return c;
}

void TstFrmProdutos::digitar(QWidget *janela, const QString &nomeEdit, const QString &texto)
{
    auto *edt = achar<QLineEdit>(janela, nomeEdit);
    QVERIFY(ativar(janela));
    edt->setFocus(Qt::MouseFocusReason);
    edt->selectAll();
    edt->del();
    // insert puts the whole text in at once, unlike pesquisar's key-by-key typing.
    // MouseFocusReason mimics focus from a tap, which criarTecladoAfastaCampo relies on.
    edt->insert(texto);
}

// ---------------------------------------------------------------- search

void TstFrmProdutos::pesquisa_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("codigos");
    // An empty search lists every product sorted by code. The others match any part of the code,
    // reference or description, for example "X-77" inside the reference "PC-X-77-B".
    QTest::newRow("vazia lista tudo por codigo") << QString() << QStringList{u"0001"_s, u"0002"_s, u"0003"_s, u"0010"_s};
    QTest::newRow("parte da referencia") << u"X-77"_s << QStringList{u"0003"_s};
    QTest::newRow("parte da descricao") << u"Parafuso"_s << QStringList{u"0001"_s, u"0010"_s};
    QTest::newRow("parte do codigo") << u"10"_s << QStringList{u"0010"_s};
    QTest::newRow("nada encontrado") << u"inexistente"_s << QStringList{};
}

void TstFrmProdutos::pesquisa()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, codigos);
    // Products are inserted out of id and code order, so the expected lists prove the sorting is
    // done by code.
    inserirProduto(4, u"0010"_s, u"Parafuso Philips"_s, 2, u"PF-10"_s);
    inserirProduto(2, u"0002"_s, u"Arruela"_s, 1, u"AR-1"_s);
    inserirProduto(1, u"0001"_s, u"Parafuso Sextavado"_s, 3, u"PS-1"_s);
    inserirProduto(3, u"0003"_s, u"Porca"_s, 1.5, u"PC-X-77-B"_s);
    pesquisar(texto);
    QCOMPARE(codigosListados(), codigos);
}

// ---------------------------------------------------------------- prices

void TstFrmProdutos::precoPorTabela_data()
{
    QTest::addColumn<double>("preco");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<double>("percentual");
    QTest::addColumn<QString>("valor");
    // 100 with a 10% discount gives 90,00 and with a 10% increase gives 110,00. The misspelled
    // discount rows land on 110,00 because they count as increases. 1234.5 checks the thousands
    // separator, "R$ 1.234,50".
    QTest::newRow("desconto de 10%") << 100.0 << kDesconto << 10.0 << u"R$ 90,00"_s;
    QTest::newRow("acrescimo de 10%") << 100.0 << u"Acréscimo sobre o preço de venda"_s << 10.0 << u"R$ 110,00"_s;
    QTest::newRow("desconto em minusculas e acrescimo") << 100.0 << u"desconto sobre o preço de venda"_s << 10.0
                                                        << u"R$ 110,00"_s;
    QTest::newRow("desconto sem acento e acrescimo") << 100.0 << u"Desconto sobre o preco de venda"_s << 10.0
                                                     << u"R$ 110,00"_s;
    QTest::newRow("zero por cento") << 100.0 << kDesconto << 0.0 << u"R$ 100,00"_s;
    QTest::newRow("milhar") << 1234.5 << u"Outro"_s << 0.0 << u"R$ 1.234,50"_s;
}

void TstFrmProdutos::precoPorTabela()
{
    QFETCH(double, preco);
    QFETCH(QString, tipo);
    QFETCH(double, percentual);
    QFETCH(QString, valor);
    inserirProduto(5, u"0005"_s, u"Cadeira"_s, preco);
    inserirTabela(1, u"Atacado"_s, tipo, percentual);
    pesquisar(QString());
    abrirLinha(0);
    // With no fixed prices, the one active table gives one line labelled "<table> - <type>".
    QCOMPARE(m_form->linhasDePreco(), (Precos{{u"Atacado - "_s + tipo, valor}}));
    // The standard price label must match the default locale's two-decimal format after "R$ ".
    QCOMPARE(achar<QLabel>(m_form, u"lblPrecoPadrao"_s)->text(), u"R$ %1"_s.arg(QLocale().toString(preco, 'f', 2)));
    QCOMPARE(achar<QLabel>(m_form, u"lbl_descricao"_s)->text(), u"Cadeira"_s);
}

void TstFrmProdutos::fixosAntesDasTabelas()
{
    inserirProduto(5, u"0005"_s, u"Cadeira"_s, 100);
    inserirTabela(1, u"Atacado"_s, kDesconto, 10);
    inserirTabela(2, u"Varejo"_s, u"Acréscimo"_s, 5);
    inserirTabela(3, u"Antiga"_s, kDesconto, 50, u"N"_s);
    inserirFixo(1, 5, 80);
    inserirFixo(3, 5, 70);   // the fixed price of an inactive table still shows
    inserirFixo(1, 6, 1);    // another product's
    pesquisar(QString());
    abrirLinha(0);
    // Fixed prices come first, labelled "(Preço Fixo)", including one from the inactive table 3.
    // Then come percentage lines for active tables only, so Antiga has no percentage line. The
    // fixed price of product 6 is not shown. Varejo's "Acréscimo" raises 100 by 5% to 105,00.
    QCOMPARE(m_form->linhasDePreco(), (Precos{{u"Atacado (Preço Fixo)"_s, u"R$ 80,00"_s},
                                              {u"Antiga (Preço Fixo)"_s, u"R$ 70,00"_s},
                                              {u"Atacado - "_s + kDesconto, u"R$ 90,00"_s},
                                              {u"Varejo - Acréscimo"_s, u"R$ 105,00"_s}}));
    // Each price line item is 60 px tall.
    QCOMPARE(achar<QListWidget>(m_form, u"lvListaPrecos"_s)->item(0)->sizeHint().height(), 60);
}

void TstFrmProdutos::segundoProdutoSubstituiPrecos()
{
    inserirProduto(5, u"0005"_s, u"Cadeira"_s, 100);
    inserirProduto(6, u"0006"_s, u"Mesa"_s, 200);
    inserirTabela(1, u"Atacado"_s, kDesconto, 10);
    inserirTabela(2, u"Varejo"_s, u"Acréscimo"_s, 10);
    inserirFixo(1, 5, 80);
    inserirFixo(2, 5, 120);
    inserirFixo(2, 6, 150);
    pesquisar(QString());
    abrirLinha(0);
    // Cadeira has two fixed prices plus two table lines, 4 in all.
    QCOMPARE(m_form->linhasDePreco().size(), 4);
    clicar(achar<QWidget>(m_form, u"img_voltar"_s));
    QCOMPARE(pagina(), m_form->tbListaItem());
    abrirLinha(1);
    // Mesa's lines replace Cadeira's: one fixed price, then 200 less 10% = 180,00 and 200 plus 10%
    // = 220,00.
    QCOMPARE(m_form->linhasDePreco(), (Precos{{u"Varejo (Preço Fixo)"_s, u"R$ 150,00"_s},
                                              {u"Atacado - "_s + kDesconto, u"R$ 180,00"_s},
                                              {u"Varejo - Acréscimo"_s, u"R$ 220,00"_s}}));
    QCOMPARE(achar<QLabel>(m_form, u"lblPrecoPadrao"_s)->text(), u"R$ 200,00"_s);
    QCOMPARE(m_form->produtoAberto(), u"{00000006-0000-0000-0000-000000000000}"_s);
}

void TstFrmProdutos::semPermissaoDeTabelas()
{
    permissao(u"TABELA_PRECO"_s, u"N"_s);
    inserirProduto(5, u"0005"_s, u"Cadeira"_s, 99.9);
    inserirTabela(1, u"Atacado"_s, kDesconto, 10);
    inserirFixo(1, 5, 80);
    pesquisar(QString());
    // On the list page, before any product is opened, the label shows R$ 0,00. Opening the product
    // fills it in even without the price-table permission.
    QCOMPARE(achar<QLabel>(m_form, u"lblPrecoPadrao"_s)->text(), u"R$ 0,00"_s);
    abrirLinha(0);
    QCOMPARE(achar<QLabel>(m_form, u"lblPrecoPadrao"_s)->text(), u"R$ 99,90"_s);
    QVERIFY(m_form->linhasDePreco().isEmpty());
    // The save still acts on the product opened.
    clicar(achar<QWidget>(m_form, u"ImgSalvar"_s));
    // Saving moves the state from the inserted 2 to -2 and returns to the list page.
    QCOMPARE(linhas(u"select SINCRONIZAR_REGISTRO S from PRODUTOS"_s).first()[u"S"_s].toInt(), -2);
    QCOMPARE(pagina(), m_form->tbListaItem());
}

// ---------------------------------------------------------------- photo

void TstFrmProdutos::fundoDaFoto()
{
    inserirProduto(1, u"0001"_s, u"Com foto"_s, 1, {}, jpegDeCor(Qt::red));
    inserirProduto(2, u"0002"_s, u"Sem foto"_s, 1);
    pesquisar(QString());
    abrirLinha(0);
    // Rows are sorted by code, so row 0 is the product with a photo: no background fill and a
    // loaded picture. The photo-less product gets the Bitmap fill and an empty picture.
    QCOMPARE(m_form->fundoFoto()->preenchimento(), TFundoFoto::Preenchimento::Nenhum);
    QVERIFY(!achar<QLabel>(m_form, u"ImgFoto"_s)->pixmap().isNull());
    clicar(achar<QWidget>(m_form, u"img_voltar"_s));
    abrirLinha(1);
    QCOMPARE(m_form->fundoFoto()->preenchimento(), TFundoFoto::Preenchimento::Bitmap);
    QVERIFY(achar<QLabel>(m_form, u"ImgFoto"_s)->pixmap().isNull());
}

void TstFrmProdutos::fotoDaGaleriaESalvar()
{
    // A 64x48 blue PNG in the fixture's folder. The picker is replaced so the gallery action
    // returns this path without a dialog.
    const QString arquivo = QDir(m_db->dir()).filePath(u"foto.png"_s);
    QImage img(64, 48, QImage::Format_ARGB32);
    img.fill(QColor(0, 0, 255));
    QVERIFY(img.save(arquivo));
    TTakePhotoFromLibraryAction::setSeletorPadrao([arquivo](QWidget *) { return arquivo; });
    inserirProduto(1, u"0001"_s, u"Primeiro"_s, 1);
    inserirProduto(2, u"0002"_s, u"Segundo"_s, 1, {}, jpegDeCor(Qt::green));
    pesquisar(QString());
    // Row 1 is product 2, whose green photo gets replaced.
    abrirLinha(1);

    clicar(achar<QWidget>(m_form, u"Rectangle3"_s));
    QCOMPARE(m_form->fundoFoto()->preenchimento(), TFundoFoto::Preenchimento::Solido);
    auto produto = [&](int id) {
        return linhas(u"select FOTO, SINCRONIZAR_REGISTRO S from PRODUTOS where ID = ?"_s, {id}).first();
    };
    // Stored at once as JPEG; the state is not changed by the photo alone.
    const QByteArray foto = produto(2)[u"FOTO"_s].toByteArray();
    // The photo is written straight away as JPEG, starting with FF D8, at the picked image's 64x48
    // size and still blue. The state stays 2 until the save.
    QVERIFY(foto.startsWith("\xFF\xD8"));
    QImage lida;
    QVERIFY(lida.loadFromData(foto, "JPG"));
    QCOMPARE(lida.size(), img.size());
    QVERIFY(lida.pixelColor(32, 24).blue() > 200);
    QCOMPARE(produto(2)[u"S"_s].toInt(), 2);
    QVERIFY(produto(1)[u"FOTO"_s].isNull());

    clicar(achar<QWidget>(m_form, u"ImgSalvar"_s));
    // Only the opened product is marked -2. Product 1 keeps 2, and the list still has exactly two
    // rows, so no duplicate was inserted.
    QCOMPARE(produto(2)[u"S"_s].toInt(), -2);
    QCOMPARE(produto(1)[u"S"_s].toInt(), 2);
    QCOMPARE(pagina(), m_form->tbListaItem());
    QCOMPARE(codigosListados(), (QStringList{u"0001"_s, u"0002"_s}));
    QCOMPARE(linhas(u"select count(*) N from PRODUTOS"_s).first()[u"N"_s].toInt(), 2);
    QVERIFY(MessageLog::errors().isEmpty());
}

void TstFrmProdutos::fotoIlegivelAvisa()
{
    const QString arquivo = QDir(m_db->dir()).filePath(u"lixo.jpg"_s);
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("isto nao e uma imagem");
    f.close();
    TTakePhotoFromLibraryAction::setSeletorPadrao([arquivo](QWidget *) { return arquivo; });
    const QByteArray antes = jpegDeCor(Qt::green);
    inserirProduto(1, u"0001"_s, u"Produto"_s, 1, {}, antes);
    pesquisar(QString());
    abrirLinha(0);
    MessageLog::clear();
    // The handler is called directly. A file that is not an image gives exactly one message naming
    // it, leaves the stored photo unchanged and keeps the fill at Nenhum.
    m_form->Rectangle3Click();
    QCOMPARE(MessageLog::messages().size(), 1);
    QVERIFY2(MessageLog::messages().first().contains(u"lixo.jpg"_s), qPrintable(MessageLog::messages().first()));
    QCOMPARE(linhas(u"select FOTO from PRODUTOS"_s).first()[u"FOTO"_s].toByteArray(), antes);
    QCOMPARE(m_form->fundoFoto()->preenchimento(), TFundoFoto::Preenchimento::Nenhum);
}

void TstFrmProdutos::fotoSemPermissao_data()
{
    QTest::addColumn<QString>("botao");
    // Sincronizar is the camera action and Rectangle3 the gallery one. Both must show the same
    // refusal when the permission decider says no.
    QTest::newRow("camera") << u"Sincronizar"_s;
    QTest::newRow("galeria") << u"Rectangle3"_s;
}

void TstFrmProdutos::fotoSemPermissao()
{
    QFETCH(QString, botao);
    // The decider refuses every resource it is asked about.
    T99Permissions::setDecisorPadrao([](T99Permissions::Recurso) { return false; });
    const QByteArray antes = jpegDeCor(Qt::green);
    inserirProduto(1, u"0001"_s, u"Produto"_s, 1, {}, antes);
    pesquisar(QString());
    abrirLinha(0);
    clicar(achar<QWidget>(m_form, botao));
    TFancyDialog *d = m_form->dialog();
    QVERIFY(d->isShowing());
    QCOMPARE(d->icon(), TIconDialog::Error);
    QCOMPARE(d->title(), u"Atenção"_s);
    QCOMPARE(d->message(), u"Sem permissão para acessar a câmera"_s);
    QCOMPARE(d->buttonTexts(), QStringList{u"OK"_s});
    QCOMPARE(linhas(u"select FOTO from PRODUTOS"_s).first()[u"FOTO"_s].toByteArray(), antes);
}

void TstFrmProdutos::teclaVoltarEngolida()
{
    BackKey::setKeyboardVisibleProvider([] { return false; });
    inserirProduto(1, u"0001"_s, u"Produto"_s, 1);
    pesquisar(QString());
    abrirLinha(0);
    QVERIFY(ativar(m_form));
    // On the product page, the back key must not close the form or return to the list.
    QTest::keyClick(m_form, Qt::Key_Back);
    QCoreApplication::processEvents();
    QVERIFY(m_form->isVisible());
    QCOMPARE(pagina(), m_form->tbEditaItem());
    BackKey::setKeyboardVisibleProvider({});
}

// A large result is neither read nor decoded whole: only the rows drawn
// have their pictures read, and the count of those stays near a screenful.
void TstFrmProdutos::listaLeDevagar()
{
    // All 3000 inserts run in one transaction rather than 3000 separate commits.
    exec(u"BEGIN"_s);
    const QByteArray foto = jpegDeCor(Qt::blue, 120);
    for (int i = 1; i <= 3000; ++i)
        inserirProduto(i, u"%1"_s.arg(i, 6, 10, QLatin1Char('0')), u"Produto %1"_s.arg(i), i, u"R%1"_s.arg(i), foto);
    exec(u"COMMIT"_s);
    pesquisar(QString());
    auto *lv = achar<QListView>(m_form, u"lvProdutos"_s);
    QCOMPARE(m_form->modeloProdutos()->rowCount(), 3000);
    lv->viewport()->repaint();
    // The rows a viewport can show, plus 2 for partly visible rows at the top and bottom. For
    // instance, a 560 px viewport with 80 px rows allows 9 decoded photos.
    const int visiveis = lv->viewport()->height() / TModeloProdutos::AlturaLinha + 2;
    QVERIFY2(m_form->modeloProdutos()->fotosDecodificadas() <= visiveis,
             qPrintable(QString::number(m_form->modeloProdutos()->fotosDecodificadas())));
    // Scrolled to the end: the last rows show, in order.
    lv->scrollToBottom();
    lv->viewport()->repaint();
    QCOMPARE(lv->indexAt(QPoint(5, lv->viewport()->height() - 5)).data(TModeloProdutos::PapelCodigo).toString(),
             u"003000"_s);
    // fotosDecodificadas has grown over two screenfuls, the first and the last, so the limit
    // doubles.
    QVERIFY(m_form->modeloProdutos()->fotosDecodificadas() <= 2 * visiveis);

    // Back from a product, the list is where it was.
    const int posicao = lv->verticalScrollBar()->value();
    QVERIFY(posicao > 0);
    abrirLinha(2999);
    clicar(achar<QWidget>(m_form, u"img_voltar"_s));
    QCOMPARE(m_form->modeloProdutos()->rowCount(), 3000);
    // After opening the last product and going back, the row count and the scroll position must be
    // unchanged.
    QCOMPARE(lv->verticalScrollBar()->value(), posicao);
}

void TstFrmProdutos::pesquisaLeSoOIndice()
{
    // A product row carries its photo: the list's search must find its keys
    // in the search index alone, never visiting the rows themselves.
    const QString sql = m_dp->qryProdutosLista.sql();
    const qsizetype de = sql.indexOf(u"from"_s, 0, Qt::CaseInsensitive);
    QVERIFY(de > 0);
    QSqlQuery plano(m_dm->connLocal.database());
    // The list query from its "from" onward, with "select rowid" before it and a literal in place
    // of :chavePesquisa, is given to SQLite's EXPLAIN QUERY PLAN. Column 3 of each plan row is its
    // detail text.
    QVERIFY(plano.exec(u"EXPLAIN QUERY PLAN select rowid "_s + sql.mid(de).replace(u":chavePesquisa"_s, u"'arroz'"_s)));
    QStringList passos;
    while (plano.next())
        passos << plano.value(3).toString();
    const QString texto = passos.join(u" / "_s);
    QVERIFY2(texto.contains(u"COVERING INDEX IDX_PRODUTOS_CODIGO"_s), qPrintable(texto));
    // The covering index means rows are never visited. The absence of a temporary B-tree means no
    // separate sort was needed.
    QVERIFY2(!texto.contains(u"TEMP B-TREE"_s), qPrintable(texto));   // in CODIGO order as read
}

// ---------------------------------------------------------------- creation

void TstFrmProdutos::adicionarSemPermissao()
{
    // The add image is hidden. With ESTOQUE_ADICIONAR at "N", its handler shows an error dialog,
    // creates no screen and does not start an insert.
    QVERIFY(!achar<QWidget>(m_form, u"img_add"_s)->isVisible());
    permissao(u"ESTOQUE_ADICIONAR"_s, u"N"_s);
    m_form->img_addClick();
    QVERIFY(!m_form->criarProduto());
    TFancyDialog *d = m_form->dialog();
    QVERIFY(d->isShowing());
    QCOMPARE(d->icon(), TIconDialog::Error);
    QCOMPARE(d->title(), u"Ops"_s);
    QCOMPARE(d->message(), u"Você não tem acesso à criação de produtos"_s);
    QVERIFY(!m_dp->incluindo());
}

void TstFrmProdutos::criarVazio()
{
    TfrmCriarProduto *c = abrirCriacao();
    QVERIFY(c);
    QCOMPARE(c->windowTitle(), u"Cadastrar Produto"_s);
    const QMap<QString, QString> prompts{{u"EdtCodigo"_s, u"Codigo de barras"_s}, {u"EdtReferencia"_s, u"Referencia"_s},
                                         {u"EdtDescricao"_s, u"Descricao"_s}, {u"EdtPrecoVenda"_s, u"Preco de Venda"_s},
                                         {u"edtPrecoCusto"_s, u"Preco de Custo"_s},
                                         {u"EdtQuantidadeEstoque"_s, u"Quantidade Estoque"_s}};
    for (auto it = prompts.cbegin(); it != prompts.cend(); ++it)
        QCOMPARE(achar<QLineEdit>(c, it.key())->placeholderText(), it.value());
    // QPointer turns null once the screen is deleted. QTRY_VERIFY waits because the deletion may
    // happen on a later event-loop pass.
    QPointer<TfrmCriarProduto> guarda(c);
    clicar(achar<QWidget>(c, u"Image2"_s));
    QTRY_VERIFY(!guarda);   // closed
    const auto p = linhas(u"select * from PRODUTOS"_s);
    QCOMPARE(p.size(), 1);
    const Linha &l = p.first();
    // Empty text fields are stored as empty strings, not NULL. A new product gets CODIGO "000000",
    // ID 0, state -2 and the account's issuer number.
    QCOMPARE(l[u"BARRAS"_s].toString(), QString());
    QVERIFY(!l[u"BARRAS"_s].isNull());
    QCOMPARE(l[u"REFERENCIA"_s].toString(), QString());
    QCOMPARE(l[u"DESCRICAO"_s].toString(), QString());
    QCOMPARE(l[u"CODIGO"_s].toString(), u"000000"_s);
    QCOMPARE(l[u"ID"_s].toInt(), 0);
    QCOMPARE(l[u"SINCRONIZAR_REGISTRO"_s].toInt(), -2);
    QCOMPARE(l[u"EMITENTE_CNPJ"_s].toString(), kCnpj);
    for (const QString &n : {u"PRECO_VENDA"_s, u"PRECO_CUSTO"_s, u"ESTOQUE"_s}) {
        QVERIFY(!l[n].isNull());
        QCOMPARE(l[n].toDouble(), 0.0);
    }
    QVERIFY(l[u"FOTO"_s].isNull());
    const QString guid = l[u"GUID"_s].toString();
    QCOMPARE(guid.size(), 38);
    // The GUID is 38 characters: uppercase hex groups 8-4-4-4-12 inside braces.
    QVERIFY(QRegularExpression(u"^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"_s).match(guid).hasMatch());
    QCOMPARE(m_menu->chamadas, 1);
    QVERIFY(!m_dp->incluindo());
    // The list shows the search again, with the new product.
    QCOMPARE(codigosListados(), QStringList{u"000000"_s});
}

void TstFrmProdutos::criarNumeros_data()
{
    QTest::addColumn<QString>("venda");
    QTest::addColumn<QString>("custo");
    QTest::addColumn<QString>("estoque");
    QTest::addColumn<double>("precoVenda");
    QTest::addColumn<double>("precoCusto");
    QTest::addColumn<double>("quantidade");
    QTest::newRow("virgula decimal") << u"12,50"_s << u"7,3"_s << u"3"_s << 12.5 << 7.3 << 3.0;
    // Surrounding spaces are trimmed, an empty box is stored as 0, and negative values are
    // accepted.
    QTest::newRow("espacos em volta") << u" 10 "_s << u""_s << u"0,5"_s << 10.0 << 0.0 << 0.5;
    QTest::newRow("negativo") << u"-1,25"_s << u"0"_s << u"-2"_s << -1.25 << 0.0 << -2.0;
}

void TstFrmProdutos::criarNumeros()
{
    QFETCH(QString, venda);
    QFETCH(QString, custo);
    QFETCH(QString, estoque);
    QFETCH(double, precoVenda);
    QFETCH(double, precoCusto);
    QFETCH(double, quantidade);
    TfrmCriarProduto *c = abrirCriacao();
    QVERIFY(c);
    // The text typed in EdtCodigo is checked in the BARRAS column.
    digitar(c, u"EdtCodigo"_s, u"7891234567890"_s);
    digitar(c, u"EdtReferencia"_s, u"REF-1"_s);
    digitar(c, u"EdtDescricao"_s, u"Caneca de louça"_s);
    digitar(c, u"EdtPrecoVenda"_s, venda);
    digitar(c, u"edtPrecoCusto"_s, custo);
    digitar(c, u"EdtQuantidadeEstoque"_s, estoque);
    clicar(achar<QWidget>(c, u"Image2"_s));
    const auto p = linhas(u"select * from PRODUTOS"_s);
    QCOMPARE(p.size(), 1);
    QCOMPARE(p.first()[u"BARRAS"_s].toString(), u"7891234567890"_s);
    QCOMPARE(p.first()[u"REFERENCIA"_s].toString(), u"REF-1"_s);
    QCOMPARE(p.first()[u"DESCRICAO"_s].toString(), u"Caneca de louça"_s);
    QCOMPARE(p.first()[u"PRECO_VENDA"_s].toDouble(), precoVenda);
    QCOMPARE(p.first()[u"PRECO_CUSTO"_s].toDouble(), precoCusto);
    QCOMPARE(p.first()[u"ESTOQUE"_s].toDouble(), quantidade);
}

void TstFrmProdutos::criarDoisTemGuidsDiferentes()
{
    for (int i = 0; i < 2; ++i) {
        TfrmCriarProduto *c = abrirCriacao();
        QVERIFY(c);
        digitar(c, u"EdtDescricao"_s, u"Produto %1"_s.arg(i));
        QPointer<TfrmCriarProduto> guarda(c);
        clicar(achar<QWidget>(c, u"Image2"_s));
        QTRY_VERIFY(!guarda);
    }
    // Two saved products both get CODIGO "000000" but different GUIDs.
    const auto p = linhas(u"select GUID, CODIGO from PRODUTOS order by DESCRICAO"_s);
    QCOMPARE(p.size(), 2);
    QCOMPARE(p[0][u"CODIGO"_s].toString(), u"000000"_s);
    QCOMPARE(p[1][u"CODIGO"_s].toString(), u"000000"_s);
    QVERIFY(p[0][u"GUID"_s].toString() != p[1][u"GUID"_s].toString());
}

void TstFrmProdutos::criarNumeroInvalido_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("nome");
    QTest::newRow("preco de venda") << u"EdtPrecoVenda"_s << u"12,5x"_s << u"Preco de Venda"_s;
    // "12,5x" fails on trailing text and "dez" because it is a word. "1.5" is rejected too, since
    // a dot is not accepted in a number.
    QTest::newRow("preco de custo com ponto de milhar") << u"edtPrecoCusto"_s << u"1.5"_s << u"Preco de Custo"_s;
    QTest::newRow("estoque") << u"EdtQuantidadeEstoque"_s << u"dez"_s << u"Quantidade Estoque"_s;
}

void TstFrmProdutos::criarNumeroInvalido()
{
    QFETCH(QString, caixa);
    QFETCH(QString, texto);
    QFETCH(QString, nome);
    TfrmCriarProduto *c = abrirCriacao();
    QVERIFY(c);
    digitar(c, u"EdtDescricao"_s, u"Produto"_s);
    digitar(c, caixa, texto);
    clicar(achar<QWidget>(c, u"Image2"_s));
    // A plain message naming the box; nothing written; the screen stays
    // with the row still being added.
    TFancyDialog *d = c->dialog();
    QVERIFY(d->isShowing());
    QCOMPARE(d->icon(), TIconDialog::Error);
    // The message must contain the box's placeholder label and the text typed in it. No row is
    // written, the screen stays open, the insert stays pending, the menu is not refreshed, and
    // nothing reaches the error log.
    QVERIFY2(d->message().contains(nome) && d->message().contains(texto), qPrintable(d->message()));
    QCOMPARE(linhas(u"select count(*) N from PRODUTOS"_s).first()[u"N"_s].toInt(), 0);
    QVERIFY(c->isVisible());
    QVERIFY(m_dp->incluindo());
    QCOMPARE(m_menu->chamadas, 0);
    QVERIFY(MessageLog::errors().isEmpty());

    // Corrected, the same screen saves.
    d->press(0);
    digitar(c, caixa, u"4,75"_s);
    QPointer<TfrmCriarProduto> guarda(c);
    clicar(achar<QWidget>(c, u"Image2"_s));
    QTRY_VERIFY(!guarda);
    QCOMPARE(linhas(u"select count(*) N from PRODUTOS"_s).first()[u"N"_s].toInt(), 1);
}

void TstFrmProdutos::cancelarCriacao_data()
{
    QTest::addColumn<int>("botao");   // 0 "Sim", 1 "Não"
    QTest::newRow("sim") << 0;
    QTest::newRow("nao") << 1;
}

void TstFrmProdutos::cancelarCriacao()
{
    QFETCH(int, botao);
    const QString arquivo = QDir(m_db->dir()).filePath(u"foto.png"_s);
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::red);
    QVERIFY(img.save(arquivo));
    TTakePhotoFromLibraryAction::setSeletorPadrao([arquivo](QWidget *) { return arquivo; });
    TfrmCriarProduto *c = abrirCriacao();
    QVERIFY(c);
    digitar(c, u"EdtDescricao"_s, u"Produto"_s);
    // The picked photo is shown at once but is not written until the save.
    clicar(achar<QWidget>(c, u"Rectangle3"_s));
    QVERIFY(!achar<QLabel>(c, u"Img_produto"_s)->pixmap().isNull());
    QCOMPARE(linhas(u"select count(*) N from PRODUTOS"_s).first()[u"N"_s].toInt(), 0);   // not yet
    QPointer<TfrmCriarProduto> guarda(c);
    // Image1 is the cancel button. It asks for confirmation before anything is dropped.
    clicar(achar<QWidget>(c, u"Image1"_s));
    TFancyDialog *d = c->dialog();
    QVERIFY(d->isShowing());
    QCOMPARE(d->icon(), TIconDialog::Question);
    QCOMPARE(d->title(), u"Pergunta"_s);
    QCOMPARE(d->message(), u"Quer mesmo cancelar o registro desse produto?"_s);
    QCOMPARE(d->buttonTexts(), (QStringList{u"Sim"_s, u"Não"_s}));
    d->press(botao);
    // Lets whatever the pressed button triggered run before the checks.
    QCoreApplication::processEvents();
    if (botao == 0) {
        // "Sim" closes and deletes the screen and ends the insert. No row is written, and a later
        // search finds nothing.
        QTRY_VERIFY(!guarda);
        QVERIFY(!m_dp->incluindo());
        QCOMPARE(linhas(u"select count(*) N from PRODUTOS"_s).first()[u"N"_s].toInt(), 0);
        // A later search or a new product does not bring the dropped row back.
        pesquisar(QString());
        QCOMPARE(m_form->modeloProdutos()->rowCount(), 0);
    } else {
        // "Não" keeps the screen and its pending row. Saving afterwards writes the picked photo as
        // JPEG.
        QVERIFY(guarda && c->isVisible());
        QVERIFY(m_dp->incluindo());
        // Saved afterwards, with the photo.
        clicar(achar<QWidget>(c, u"Image2"_s));
        const auto p = linhas(u"select FOTO from PRODUTOS"_s);
        QCOMPARE(p.size(), 1);
        QVERIFY(p.first()[u"FOTO"_s].toByteArray().startsWith("\xFF\xD8"));
    }
}

void TstFrmProdutos::criarTecladoAfastaCampo()
{
    TfrmCriarProduto *c = abrirCriacao();
    QVERIFY(c);
    c->resize(360, 640);
    auto *scroll = achar<QScrollArea>(c, u"VertScrollBox1"_s);
    QCOMPARE(c->margemInferior(), 0);
    for (const QString &nome : {u"EdtQuantidadeEstoque"_s, u"EdtPrecoVenda"_s}) {
        auto *edt = achar<QLineEdit>(c, nome);
        QVERIFY(ativar(c));
        edt->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(c->foco(), edt->parentWidget());
        // Focusing an edit makes foco() its parent box and sets the bottom margin to
        // MargemTeclado.
        QCOMPARE(c->margemInferior(), TfrmCriarProduto::MargemTeclado);
        const int topo = edt->parentWidget()->mapTo(scroll->widget(), QPoint(0, 0)).y();
        // The scroll brings the box's top to DistanciaTopo below the visible top, clamped to the
        // scroll range. For example, a top at 500 with DistanciaTopo 100 gives 400, if the maximum
        // allows it.
        QCOMPARE(scroll->verticalScrollBar()->value(),
                 qBound(0, topo - TfrmCriarProduto::DistanciaTopo, scroll->verticalScrollBar()->maximum()));
    }
    // Once focus leaves the edits, the margin returns to 0.
    achar<QWidget>(c, u"Image2"_s)->setFocus(Qt::MouseFocusReason);
    achar<QLineEdit>(c, u"EdtPrecoVenda"_s)->clearFocus();
    QCoreApplication::processEvents();
    QCOMPARE(c->margemInferior(), 0);
}

// ---------------------------------------------------------------- screenshots

void TstFrmProdutos::capturasDeTela()
{
    const QString pasta = qEnvironmentVariable("MIRTO_ARTIFACTS");
    // Fails unless MIRTO_ARTIFACTS names an output folder. The folder is created if missing.
    QVERIFY(!pasta.isEmpty());
    QVERIFY(QDir().mkpath(pasta));
    const QColor cores[] = {QColor(0xE5, 0x39, 0x35), QColor(0x2E, 0xB8, 0x5C), QColor(0xF5, 0xA6, 0x23),
                            QColor(0x1E, 0x88, 0xE5)};
    const QStringList nomes{u"Cadeira de escritório giratória"_s, u"Mesa de reunião 8 lugares"_s,
                            u"Armário de aço 2 portas"_s, u"Luminária de mesa LED"_s, u"Estante modular"_s,
                            u"Gaveteiro volante com chave e rodízios"_s};
    for (int i = 0; i < nomes.size(); ++i) {
        QByteArray foto;
        // Only the first four products get a photo: their colour with a white rounded rectangle.
        // The last two have none.
        if (i < 4) {
            QImage img(160, 160, QImage::Format_RGB32);
            img.fill(cores[i]);
            QPainter p(&img);
            p.setBrush(Qt::white);
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(40, 50, 80, 60, 8, 8);
            p.end();
            foto = imagemParaJpeg(img);
        }
        // For i = 2 this gives code "001003", price 175 and stock 9.5.
        inserirProduto(i + 1, u"%1"_s.arg(1001 + i, 6, 10, QLatin1Char('0')), nomes[i], 100 + i * 37.5,
                       u"REF-%1"_s.arg(200 + i), foto, i * 4 + 1.5);
    }
    inserirTabela(1, u"Atacado"_s, kDesconto, 10);
    inserirTabela(2, u"Varejo"_s, u"Acréscimo sobre o preço de venda"_s, 15);
    inserirFixo(1, 1, 89.9);
    pesquisar(QString());
    m_form->resize(360, 640);
    QCoreApplication::processEvents();
    QVERIFY(m_form->grab().save(pasta + u"/produtos_lista.png"_s));

    abrirLinha(0);
    QCoreApplication::processEvents();
    QVERIFY(m_form->grab().save(pasta + u"/produtos_produto.png"_s));

    clicar(achar<QWidget>(m_form, u"img_voltar"_s));
    // Row 4 is "Estante modular", which has no photo.
    abrirLinha(4);   // no photo: the tiled placeholder
    QCoreApplication::processEvents();
    QVERIFY(m_form->grab().save(pasta + u"/produtos_produto_sem_foto.png"_s));

    TfrmCriarProduto *c = abrirCriacao();
    QVERIFY(c);
    // The window is shown normal before resizing, so the 360x640 size takes effect for the
    // screenshot.
    c->showNormal();
    c->resize(360, 640);
    QCoreApplication::processEvents();
    QVERIFY(c->grab().save(pasta + u"/produtos_criar.png"_s));
    // Typing the price: the box kept above the on-screen keyboard.
    digitar(c, u"EdtDescricao"_s, u"Caneca de louça"_s);
    digitar(c, u"EdtPrecoVenda"_s, u"12,50"_s);
    QCoreApplication::processEvents();
    QVERIFY(c->grab().save(pasta + u"/produtos_criar_teclado.png"_s));
}

int main(int argc, char **argv)
{
    // As in the platform tests, the application object exists before qExec runs the tests.
    TApplication app(argc, argv);
    TstFrmProdutos t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_frmprodutos.moc"
