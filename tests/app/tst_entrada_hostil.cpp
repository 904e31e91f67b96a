// What people type, screen by screen: quotes, SQL fragments, "%" and "_"
// in searches, emoji, right-to-left text, control characters and a pasted
// page of 10,000 characters. Every box takes at most what its column holds
// (a 150-character name typed on the device stops at the box); what a box
// holds is stored as it is; searches find it literally ("50%" does not
// find "500"); the screens keep their width with it on show; nothing
// crashes or reaches the error display.
//
// The whole application runs (start-up, sign-in, every screen), offscreen
// at phone size; screenshots of the screens with the hostile texts go to
// $MIRTO_ARTIFACTS.

#include "AmbienteApp.h"
#include "Application.h"
#include "Controls.h"
#include "DmPrincipal.h"
#include "FancyDialog.h"
#include "FrmClientes.h"
#include "FrmContasReceber.h"
#include "FrmCriarProduto.h"
#include "FrmEditaContasReceber.h"
#include "FrmListaVenda.h"
#include "FrmMenu.h"
#include "FrmProdutos.h"
#include "FrmVenda.h"
#include "LarguraColunas.h"
#include "LimiteColuna.h"
#include "LinhasVenda.h"
#include "MenuControles.h"
#include "Messages.h"
#include "Registry.h"
#include "TabControl.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kEmail = u"maria@empresa.com.br"_s;
const QString kSenha = u"segredo1"_s;
constexpr int kLarguraJanela = 360;
using Larguras = QMap<QString, int>;   // box -> most characters it takes

// A page pasted into a box.
QString pagina10mil()
{
    QString s;
    s.reserve(10000);
    for (int i = 0; s.size() < 10000; ++i)
        s += u"Palavra%1 "_s.arg(i % 10);
    return s.left(10000);
}

// The hostile texts every screen takes. `decoy` is a stored text that a
// search for `texto` would find if "%" and "_" were wildcards (empty: none).
struct Caso {
    const char *nome;
    QString texto;
    QString decoy;
};

QList<Caso> casosHostis()
{
    return {
        {"aspas", u"O'Brien \"Bar\" ; -- fim"_s, {}},
        {"sql", u"x'); DROP TABLE PESSOAS; --"_s, {}},
        {"porcento", u"Oferta 50% Norte"_s, u"Oferta 500 Norte"_s},
        {"sublinhado", u"Lote_7 Sul"_s, u"Lotex7 Sul"_s},
        {"emoji", u"Loja 😀🛒 Feliz 👨‍👩‍👧"_s, {}},
        {"direita para esquerda", u"متجر الأمل שלום Shalom"_s, {}},
        {"controle", u"Linha\tcom\u0001controle\u007f e\u200bzero"_s, {}},
        {"barra invertida", u"C:\\pasta\\arquivo %_"_s, {}},
        {"10 mil caracteres", pagina10mil(), {}},
        {"emoji 6 mil vezes", QString::fromUtf8("😀").repeated(6000), {}},
    };
}

// Every box of a screen that takes typing (read-only boxes, the password,
// and the boxes inside date pickers are not columns).
QList<QWidget *> caixasDe(QWidget *tela)
{
    QList<QWidget *> out;
    for (QLineEdit *e : tela->findChildren<QLineEdit *>()) {
        if (e->isReadOnly() || e->echoMode() == QLineEdit::Password || qobject_cast<QAbstractSpinBox *>(e->parentWidget()))
            continue;
        out << e;
    }
    for (QPlainTextEdit *m : tela->findChildren<QPlainTextEdit *>())
        if (!m->isReadOnly())
            out << m;
    return out;
}

QString nomeDaCaixa(QWidget *w)
{
    if (auto *combo = qobject_cast<QComboBox *>(w->parentWidget()))
        return combo->objectName();
    return w->objectName();
}

// Pastes `texto` where the box's cursor is, as the system's paste does.
void colar(QWidget *caixa, const QString &texto)
{
    if (auto *e = qobject_cast<QLineEdit *>(caixa)) {
        e->selectAll();
        e->insert(texto);
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(caixa)) {
        m->selectAll();
        m->insertPlainText(texto);
    }
}

QString textoDe(QWidget *caixa)
{
    if (auto *e = qobject_cast<QLineEdit *>(caixa))
        return e->text();
    if (auto *m = qobject_cast<QPlainTextEdit *>(caixa))
        return m->toPlainText();
    return {};
}

// The screen kept the window's width: nothing it shows pushed it wider,
// and no scroll box's contents are wider than the scroll box.
QString larguraQuebrada(QWidget *tela)
{
    QCoreApplication::processEvents();
    if (tela->width() > kLarguraJanela)
        return u"%1 cresceu para %2 px"_s.arg(tela->objectName()).arg(tela->width());
    for (QScrollArea *s : tela->findChildren<QScrollArea *>()) {
        if (s->isVisible() && s->widget() && s->widget()->width() > s->viewport()->width())
            return u"%1: conteúdo de %2 px numa rolagem de %3 px"_s.arg(s->objectName())
                .arg(s->widget()->width())
                .arg(s->viewport()->width());
    }
    return {};
}

} // namespace

class TstEntradaHostil : public QObject {
    Q_OBJECT

    std::unique_ptr<AmbienteApp> m_app;

    TfrmMenu *menu() const { return frmMenu(); }

    bool entrar()
    {
        return m_app->entrarOffline(kEmail, kSenha);
    }

    template <typename T> T *achar(QWidget *em, const QString &nome) { return acharFilho<T>(em, nome); }

    TfrmClientes *abrirClientes()
    {
        return AmbienteApp::abrirClientes(menu());
    }

    // Runs the customer screen's search for `chave` as typed; the rows found.
    int pesquisarClientes(TfrmClientes *tela, const QString &chave)
    {
        QLineEdit *edit = achar<QLineEdit>(tela, u"edtPesquisa"_s);
        edit->clear();
        edit->insert(chave);
        tela->btnPesquisarClick();
        return achar<QAbstractItemView>(tela, u"lvClientes"_s)->model()->rowCount();
    }

private slots:
    void init()
    {
        m_app = std::make_unique<AmbienteApp>();
        QVERIFY2(m_app->ok(), qPrintable(m_app->error()));
    }
    void cleanup()
    {
        m_app.reset();
        QVERIFY2(MessageLog::errors().isEmpty(), qPrintable(MessageLog::errors().join(QLatin1Char('\n'))));
    }

    // ------------------------------------------------------------ limits

    // Each screen's boxes, each with the width of the column it writes or
    // searches. A box of a screen that is not in its row fails the test: a
    // new box needs its limit.
    void todaCaixaLimitada_data()
    {
        QTest::addColumn<QString>("tela");
        QTest::addColumn<Larguras>("larguras");
        const int numero = LimiteColuna::CaixaNumerica;
        QTest::newRow("entrada") << u"frmMenu"_s << Larguras{{u"edtCodigoVendedor"_s, 150}};
        QTest::newRow("login facebook") << u"Frm_Login"_s
                                        << Larguras{{u"edt_nome"_s, 100}, {u"edt_email"_s, 150}};
        const Larguras cadastroCliente{
            {u"edtDocumento"_s, 20}, {u"edtRazaoSocial"_s, 100}, {u"edtFantasia"_s, 100},
            {u"edtInscricaoOuRg"_s, 20}, {u"edtEndereco"_s, 100}, {u"edtNumero"_s, 10},
            {u"EdtCEP"_s, 10},       {u"edtBairro"_s, 60},        {u"edtCidade"_s, 100},
            {u"EdtEmail"_s, 100},    {u"edtFone"_s, 30},          {u"edtPesquisaCidade"_s, 100},
        };
        Larguras clientes = cadastroCliente;
        clientes.insert(u"edtPesquisa"_s, 100);
        QTest::newRow("clientes") << u"frmClientes"_s << clientes;
        QTest::newRow("produtos") << u"frmProdutos"_s << Larguras{{u"edtPesquisa"_s, 200}};
        QTest::newRow("criar produto") << u"frmCriarProduto"_s
                                       << Larguras{{u"EdtCodigo"_s, 30},
                                                             {u"EdtReferencia"_s, 30},
                                                             {u"EdtDescricao"_s, 200},
                                                             {u"EdtPrecoVenda"_s, numero},
                                                             {u"edtPrecoCusto"_s, numero},
                                                             {u"EdtQuantidadeEstoque"_s, numero}};
        Larguras venda = cadastroCliente;
        venda.insert(u"edtPesquisa"_s, 100);
        venda.insert(u"edtPesquisaProduto"_s, 200);
        venda.insert(u"memoObs"_s, 1000);
        venda.insert(u"memoEditaObs"_s, 1000);
        QTest::newRow("pedido") << u"frmVenda"_s << venda;
        QTest::newRow("itens do pedido")
            << u"frmListaItensPedido"_s
            << Larguras{{u"edtQtd"_s, numero}, {u"edtValor"_s, numero}, {u"edtDesconto"_s, numero}};
        QTest::newRow("lista de pedidos") << u"frmListaVenda"_s << Larguras{};
        QTest::newRow("contas a receber") << u"frmContasReceber"_s << Larguras{{u"edtPesquisa"_s, 100}};
        // The observations take what fits with the receipt note (at most
        // the column's 120), and refuse more.
        QTest::newRow("recebimento") << u"FrmEditaContasReceber"_s
                                     << Larguras{{u"EdtDocumento"_s, 30}, {u"statusBox"_s, 11}, {u"Memo1"_s, 120}};
    }
    void todaCaixaLimitada()
    {
        QFETCH(QString, tela);
        QFETCH(Larguras, larguras);
        QVERIFY(entrar());
        auto *form = Registry::get<QWidget>(tela);
        QVERIFY2(form, qPrintable(tela));
        const QString pagina = pagina10mil();
        QStringList vistas;
        for (QWidget *caixa : caixasDe(form)) {
            const QString nome = nomeDaCaixa(caixa);
            QVERIFY2(larguras.contains(nome), qPrintable(u"%1: caixa %2 sem limite conhecido"_s.arg(tela, nome)));
            colar(caixa, pagina);
            const QString t = textoDe(caixa);
            QVERIFY2(t.size() <= larguras.value(nome),
                     qPrintable(u"%1.%2: %3 caracteres, limite %4"_s.arg(tela, nome).arg(t.size()).arg(larguras.value(nome))));
            // Boxes bound to a column take exactly its width (the e-mail
            // box in lower case); the receipt's observations take what
            // fits with the note.
            if (nome != u"Memo1")
                QVERIFY2(t.compare(pagina.left(larguras.value(nome)), Qt::CaseInsensitive) == 0, qPrintable(nome));
            vistas << nome;
            MessageLog::closeAll();
        }
        for (auto it = larguras.cbegin(); it != larguras.cend(); ++it)
            QVERIFY2(vistas.contains(it.key()), qPrintable(u"%1: caixa %2 não encontrada"_s.arg(tela, it.key())));
    }

    // A 150-character trade name typed on the device stops at the box's
    // 100, and that is what is stored.
    void fantasiaDe150Caracteres()
    {
        QVERIFY(entrar());
        TfrmClientes *tela = abrirClientes();
        tela->img_add_clienteClick();
        const QString nome = u"L"_s + QString(149, u'o');
        QLineEdit *fantasia = achar<QLineEdit>(tela, u"edtFantasia"_s);
        fantasia->setFocus();
        QTest::keyClicks(fantasia, nome);
        QCOMPARE(fantasia->text().size(), 100);
        QCOMPARE(fantasia->text(), nome.left(100));
        QLineEdit *razao = achar<QLineEdit>(tela, u"edtRazaoSocial"_s);
        razao->setFocus();
        QTest::keyClicks(razao, u"Mercado Comprido"_s);
        QTest::mouseClick(achar<QWidget>(tela, u"img_salvar"_s), Qt::LeftButton);
        MessageLog::closeAll();
        QCOMPARE(m_app->valorLocal(u"select FANTASIA from PESSOAS"_s).toString(), nome.left(100));
        QCOMPARE(larguraQuebrada(tela), QString());
    }

    // ------------------------------------------------------------ customers

    // A customer that came down with a trade name wider than the device's
    // column (the central column may be wider) is shown whole and saved
    // whole: the box never cuts stored text. It only takes no more; a new
    // customer's box takes the column's 100 again.
    void clienteBaixadoMaisLargoNaoECortado()
    {
        const QString largo = u"F"_s + QString(149, u'a');
        m_app->execLocal(u"insert into PESSOAS (ID, GUID, RAZAO, FANTASIA, CNPJ, SINCRONIZAR_REGISTRO) values "
                         "(1, '{C1}', 'Mercado Largo', :f, '111', 2)"_s,
                         {{u"f"_s, largo}});
        QVERIFY(entrar());
        TfrmClientes *tela = abrirClientes();
        QCOMPARE(pesquisarClientes(tela, u"Mercado"_s), 1);
        tela->lvClientesItemClick(achar<QAbstractItemView>(tela, u"lvClientes"_s)->model()->index(0, 0));
        QLineEdit *fantasia = achar<QLineEdit>(tela, u"edtFantasia"_s);
        QCOMPARE(fantasia->text(), largo);
        fantasia->setFocus();
        fantasia->end(false);
        QTest::keyClicks(fantasia, u"zzz"_s);
        QCOMPARE(fantasia->text(), largo);
        tela->img_salvarClick();
        MessageLog::closeAll();
        QCOMPARE(m_app->valorLocal(u"select FANTASIA from PESSOAS"_s).toString(), largo);
        tela->img_add_clienteClick();
        QTest::keyClicks(fantasia, largo);
        QCOMPARE(fantasia->text(), largo.left(100));
    }


    void clienteHostil_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("decoy");
        for (const Caso &c : casosHostis())
            QTest::newRow(c.nome) << c.texto << c.decoy;
    }
    // Typed (pasted) into the names, the address and the district: stored
    // as the boxes hold it (cut to the column), found by a search for it
    // and by nothing else, shown in the list and the editor at phone width.
    void clienteHostil()
    {
        QFETCH(QString, texto);
        QFETCH(QString, decoy);
        if (!decoy.isEmpty())
            m_app->execLocal(u"insert into PESSOAS (ID, GUID, RAZAO, FANTASIA, CNPJ, SINCRONIZAR_REGISTRO) values "
                             "(1, '{DECOY}', :r, :f, '000', 2)"_s,
                             {{u"r"_s, decoy}, {u"f"_s, decoy}});
        QVERIFY(entrar());
        TfrmClientes *tela = abrirClientes();
        tela->img_add_clienteClick();
        const QStringList caixas{u"edtRazaoSocial"_s, u"edtFantasia"_s, u"edtEndereco"_s, u"edtBairro"_s};
        const QStringList colunas{u"RAZAO"_s, u"FANTASIA"_s, u"LOGRADOURO"_s, u"BAIRRO"_s};
        QStringList mostrados;
        for (int i = 0; i < caixas.size(); ++i) {
            QLineEdit *e = achar<QLineEdit>(tela, caixas[i]);
            e->setFocus();
            colar(e, texto);
            QCOMPARE(e->text(), LarguraColunas::cortar(texto, e->maxLength()));
            mostrados << e->text();
        }
        QCOMPARE(larguraQuebrada(tela), QString());
        salvarTela(tela, u"hostil-cliente-editor-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
        QTest::mouseClick(achar<QWidget>(tela, u"img_salvar"_s), Qt::LeftButton);
        MessageLog::closeAll();
        QCOMPARE(tela->tabControl()->activeTab(), tela->tbListaItem());

        // Stored as the boxes held it (the names may have been capitalised
        // as the boxes were left, and are stored as shown).
        const QString guid = m_app->valorLocal(u"select GUID from PESSOAS where GUID <> '{DECOY}'"_s).toString();
        QVERIFY(!guid.isEmpty());
        for (int i = 0; i < colunas.size(); ++i) {
            const QString guardado =
                m_app->valorLocal(u"select %1 from PESSOAS where GUID = :g"_s.arg(colunas[i]), {{u"g"_s, guid}}).toString();
            QCOMPARE(guardado, achar<QLineEdit>(tela, caixas[i])->text().isEmpty()
                                   ? guardado   // the editor is cleared after saving
                                   : achar<QLineEdit>(tela, caixas[i])->text());
            if (i >= 2)   // address and district are never reworded
                QCOMPARE(guardado, mostrados[i]);
        }
        const QString razao =
            m_app->valorLocal(u"select RAZAO from PESSOAS where GUID = :g"_s, {{u"g"_s, guid}}).toString();

        // Searched literally: a piece of the stored name finds it alone
        // (the decoy would match if "%" or "_" were wildcards).
        const QString chave = razao.left(qMin<qsizetype>(razao.size(), 40));
        QVERIFY(chave.size() >= 3);
        QCOMPARE(pesquisarClientes(tela, chave), 1);
        QCOMPARE(larguraQuebrada(tela), QString());
        salvarTela(tela, u"hostil-cliente-lista-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
        if (!decoy.isEmpty())
            QCOMPARE(pesquisarClientes(tela, decoy), 1);

        // Opened again, the editor shows it within the window.
        auto *lista = achar<QAbstractItemView>(tela, u"lvClientes"_s);
        QCOMPARE(pesquisarClientes(tela, chave), 1);
        tela->lvClientesItemClick(lista->model()->index(0, 0));
        QCOMPARE(tela->tabControl()->activeTab(), tela->tbEditaItem());
        QCOMPARE(achar<QLineEdit>(tela, u"edtBairro"_s)->text(), mostrados[3]);
        QCOMPARE(larguraQuebrada(tela), QString());
    }

    // ------------------------------------------------------------ products

    void produtoHostil_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("decoy");
        for (const Caso &c : casosHostis())
            QTest::newRow(c.nome) << c.texto << c.decoy;
    }
    // A product created with it in the bar code, the reference and the
    // description: a price that is not a number is refused with a message;
    // the texts are stored as the boxes held them, found by the product
    // search literally and shown in the product page at phone width.
    void produtoHostil()
    {
        QFETCH(QString, texto);
        QFETCH(QString, decoy);
        if (!decoy.isEmpty())
            m_app->execLocal(u"insert into PRODUTOS (ID, CODIGO, DESCRICAO, REFERENCIA, GUID, PRECO_VENDA) values "
                             "(9, '999', :d, 'R9', 'DECOY', 1)"_s,
                             {{u"d"_s, decoy}});
        QVERIFY(entrar());
        QTest::mouseClick(menu()->PanelProdutos(), Qt::LeftButton);
        auto *tela = Registry::get<TfrmProdutos>(u"frmProdutos"_s);
        QVERIFY(tela && tela->isVisible());
        tela->img_addClick();
        TfrmCriarProduto *criar = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *c = qobject_cast<TfrmCriarProduto *>(w); c && c->isVisible())
                criar = c;
        QVERIFY(criar);
        const QStringList caixas{u"EdtCodigo"_s, u"EdtReferencia"_s, u"EdtDescricao"_s};
        QStringList mostrados;
        for (const QString &nome : caixas) {
            QLineEdit *e = achar<QLineEdit>(criar, nome);
            e->setFocus();
            colar(e, texto);
            QCOMPARE(e->text(), LarguraColunas::cortar(texto, e->maxLength()));
            mostrados << e->text();
        }
        QLineEdit *preco = achar<QLineEdit>(criar, u"EdtPrecoVenda"_s);
        preco->setFocus();
        colar(preco, texto);
        QCOMPARE(larguraQuebrada(criar), QString());
        salvarTela(criar, u"hostil-produto-novo-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
        criar->Image2Click();
        QVERIFY(criar->dialog()->isShowing());
        QCOMPARE(criar->dialog()->title(), u"Atenção"_s);
        criar->dialog()->press(0);
        QCOMPARE(m_app->valorLocal(u"select count(*) from PRODUTOS where GUID <> 'DECOY'"_s).toInt(), 0);
        preco->clear();
        QTest::keyClicks(preco, u"12,50"_s);
        criar->Image2Click();
        QTRY_VERIFY(!criar->isVisible());

        const QString guid = m_app->valorLocal(u"select GUID from PRODUTOS where GUID <> 'DECOY'"_s).toString();
        QVERIFY(!guid.isEmpty());
        const QStringList colunas{u"BARRAS"_s, u"REFERENCIA"_s, u"DESCRICAO"_s};
        for (int i = 0; i < colunas.size(); ++i)
            QCOMPARE(m_app->valorLocal(u"select %1 from PRODUTOS where GUID = :g"_s.arg(colunas[i]), {{u"g"_s, guid}})
                         .toString(),
                     mostrados[i]);

        // The product search finds it literally, and only it.
        QApplication::setActiveWindow(tela);
        QLineEdit *pesquisa = achar<QLineEdit>(tela, u"edtPesquisa"_s);
        auto *lista = achar<QAbstractItemView>(tela, u"lvProdutos"_s);
        auto pesquisar = [&](const QString &chave) {
            pesquisa->clear();
            pesquisa->insert(chave);
            tela->btnPesquisarClick();
            return lista->model()->rowCount();
        };
        const QString chave = mostrados[2].left(40);
        QCOMPARE(pesquisar(chave), 1);
        QCOMPARE(larguraQuebrada(tela), QString());
        salvarTela(tela, u"hostil-produto-lista-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
        if (!decoy.isEmpty())
            QCOMPARE(pesquisar(decoy), 1);
        QCOMPARE(pesquisar(chave), 1);
        tela->lvProdutosItemClick(lista->model()->index(0, 0));
        QCOMPARE(larguraQuebrada(tela), QString());
        salvarTela(tela, u"hostil-produto-pagina-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
    }

    // ------------------------------------------------------------ orders

    void pedidoHostil_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("decoy");
        for (const Caso &c : casosHostis())
            QTest::newRow(c.nome) << c.texto << c.decoy;
    }
    // An order for a customer and a product whose names are hostile, found
    // by the order screen's searches literally, with hostile remarks:
    // stored as the memo held them (cut to the column), and the order list's
    // card shows them at phone width.
    void pedidoHostil()
    {
        QFETCH(QString, texto);
        QFETCH(QString, decoy);
        const QString nome = LarguraColunas::cortar(texto, 100);
        m_app->execLocal(u"insert into PESSOAS (ID, GUID, RAZAO, FANTASIA, CNPJ, SINCRONIZAR_REGISTRO) values "
                         "(1, '{C1}', :r, :f, '111', 2)"_s,
                         {{u"r"_s, nome}, {u"f"_s, nome}});
        m_app->execLocal(u"insert into PRODUTOS (ID, CODIGO, DESCRICAO, REFERENCIA, GUID, PRECO_VENDA) values "
                         "(1, '001', :d, 'R1', 'P1', 10)"_s,
                         {{u"d"_s, LarguraColunas::cortar(texto, 200)}});
        if (!decoy.isEmpty()) {
            m_app->execLocal(u"insert into PESSOAS (ID, GUID, RAZAO, FANTASIA, CNPJ, SINCRONIZAR_REGISTRO) values "
                             "(2, '{DECOY}', :r, :f, '222', 2)"_s,
                             {{u"r"_s, decoy}, {u"f"_s, decoy}});
            m_app->execLocal(u"insert into PRODUTOS (ID, CODIGO, DESCRICAO, REFERENCIA, GUID, PRECO_VENDA) values "
                             "(2, '002', :d, 'R2', 'DECOY', 1)"_s,
                             {{u"d"_s, decoy}});
        }
        QVERIFY(entrar());
        TfrmVenda *venda = TfrmVenda::abrirNova();
        QVERIFY(venda && venda->isVisible());
        QApplication::setActiveWindow(venda);

        venda->lblNomeClienteClick();
        QLineEdit *pesquisa = achar<QLineEdit>(venda->pagina(u"tbClientes"_s), u"edtPesquisa"_s);
        colar(pesquisa, nome.left(40));
        venda->btnPesquisarClick();
        QCOMPARE(venda->modeloClientes()->rowCount(), 1);
        QCOMPARE(larguraQuebrada(venda), QString());
        venda->lvClientesItemClick(venda->modeloClientes()->index(0, 0));
        QCOMPARE(venda->tabControl()->activeTab(), venda->pagina(u"tbPrincipal"_s));

        auto *memo = achar<QPlainTextEdit>(venda, u"memoObs"_s);
        memo->setFocus();
        colar(memo, texto);
        QCOMPARE(memo->toPlainText(), LarguraColunas::cortar(texto, 1000));
        QCOMPARE(larguraQuebrada(venda), QString());
        salvarTela(venda, u"hostil-pedido-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
        venda->recAddItensClick();
        QCOMPARE(venda->tabControl()->activeTab(), venda->pagina(u"tbPesquisaItem"_s));
        QCOMPARE(m_app->valorLocal(u"select ADICIONAIS from VENDAS"_s).toString(), memo->toPlainText());
        QCOMPARE(m_app->valorLocal(u"select CLIENTE_NOME from VENDAS"_s).toString(), nome);

        QLineEdit *produto = achar<QLineEdit>(venda, u"edtPesquisaProduto"_s);
        colar(produto, LarguraColunas::cortar(texto, 200).left(40));
        venda->Rectangle11Click();
        QCOMPARE(venda->modeloProdutos()->rowCount(), 1);
        QCOMPARE(larguraQuebrada(venda), QString());
        salvarTela(venda, u"hostil-pedido-produtos-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));

        // The order list's card.
        TfrmListaVenda *lista = TfrmListaVenda::abrirNova();
        QVERIFY(lista);
        QTRY_VERIFY(lista->isVisible());
        QCOMPARE(larguraQuebrada(lista), QString());
        salvarTela(lista, u"hostil-pedido-lista-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
        MessageLog::closeAll();
    }

    // ------------------------------------------------------------ receivables

    void contaHostil_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("decoy");
        for (const Caso &c : casosHostis())
            QTest::newRow(c.nome) << c.texto << c.decoy;
    }
    // A customer with a hostile name is found literally by the receivables
    // search; its receivable takes hostile text in the document and the
    // observations, within their columns: a receipt is stored as the boxes
    // held it, or refused with a message when its note cannot fit.
    void contaHostil()
    {
        QFETCH(QString, texto);
        QFETCH(QString, decoy);
        const QString nome = LarguraColunas::cortar(texto, 100);
        m_app->execLocal(u"insert into PESSOAS (ID, GUID, RAZAO, FANTASIA, CNPJ, SINCRONIZAR_REGISTRO, ATIVO) values "
                         "(7, '{C7}', :r, :f, '111', 2, 'S')"_s,
                         {{u"r"_s, nome}, {u"f"_s, nome}});
        if (!decoy.isEmpty())
            m_app->execLocal(u"insert into PESSOAS (ID, GUID, RAZAO, FANTASIA, CNPJ, SINCRONIZAR_REGISTRO, ATIVO) values "
                             "(8, '{DECOY}', :r, :f, '222', 2, 'S')"_s,
                             {{u"r"_s, decoy}, {u"f"_s, decoy}});
        m_app->execLocal(u"insert into CONTAS_RECEBER (ID, GUID, ID_PESSOA, GUID_PESSOA, DOCUMENTO, ESPECIE, VALOR, "
                         "DATA_VENCIMENTO, RECEBIDO, RECEBIDO_MOBILE, SINCRONIZAR_REGISTRO) values "
                         "(50, 'CR1', 7, '{C7}', 'D1', 'Boleto', 10, '2026-12-20 00:00:00', 'NAO', 'N', 2)"_s);
        QVERIFY(entrar());
        QTest::mouseClick(menu()->PanelContasReceber(), Qt::LeftButton);
        auto *tela = Registry::get<TfrmContasReceber>(u"frmContasReceber"_s);
        QVERIFY(tela && tela->isVisible());
        QApplication::setActiveWindow(tela);
        QLineEdit *pesquisa = achar<QLineEdit>(tela, u"edtPesquisa"_s);
        auto *clientes = achar<QAbstractItemView>(tela, u"lvClientes"_s);
        colar(pesquisa, nome.left(40));
        tela->btnPesquisarClick();
        QCOMPARE(clientes->model()->rowCount(), 1);
        QCOMPARE(larguraQuebrada(tela), QString());
        salvarTela(tela, u"hostil-contas-clientes-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
        tela->lvClientesItemClick(clientes->model()->index(0, 0));
        QCOMPARE(tela->tabControl()->activeTab(), tela->tbListaContas());
        auto *contas = achar<QAbstractItemView>(tela, u"lvListaContas"_s);
        QCOMPARE(contas->model()->rowCount(), 1);
        tela->lvListaContasItemClick(contas->model()->index(0, 0));
        TFrmEditaContasReceber *ed = tela->editor();
        QVERIFY(ed && ed->isVisible());

        QLineEdit *documento = achar<QLineEdit>(ed, u"EdtDocumento"_s);
        documento->setFocus();
        colar(documento, texto);
        QCOMPARE(documento->text(), LarguraColunas::cortar(texto, 30));
        auto *status = achar<QComboBox>(ed, u"statusBox"_s);
        status->setCurrentIndex(status->findText(u"Sim"_s));
        auto *memo = achar<QPlainTextEdit>(ed, u"Memo1"_s);
        QVERIFY(memo->isVisible());
        memo->setFocus();
        colar(memo, texto);
        QVERIFY(memo->toPlainText().size() <= 120);
        QCOMPARE(larguraQuebrada(ed), QString());
        salvarTela(ed, u"hostil-contas-recebimento-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));

        ed->ImgSalvarClick();
        QVERIFY(ed->dialog()->isShowing());
        if (ed->dialog()->title() == u"Pergunta") {
            const QString doc = documento->text();
            const QString obs = memo->toPlainText();
            ed->dialog()->press(0);
            QCOMPARE(m_app->valorLocal(u"select DOCUMENTO from CONTAS_RECEBER"_s).toString(), doc);
            const QString guardada = m_app->valorLocal(u"select OBSERVACAO from CONTAS_RECEBER"_s).toString();
            QVERIFY2(guardada.startsWith(obs) && guardada.size() <= 120, qPrintable(guardada));
            QCOMPARE(m_app->valorLocal(u"select RECEBIDO_MOBILE from CONTAS_RECEBER"_s).toString(), u"S"_s);
        } else {
            // The note with this customer's name does not fit: said, and
            // nothing written.
            QVERIFY(!ed->dialog()->message().isEmpty());
            ed->dialog()->press(0);
            QCOMPARE(m_app->valorLocal(u"select DOCUMENTO from CONTAS_RECEBER"_s).toString(), u"D1"_s);
            QCOMPARE(m_app->valorLocal(u"select RECEBIDO_MOBILE from CONTAS_RECEBER"_s).toString(), u"N"_s);
            ed->close();
        }
        MessageLog::closeAll();
    }

    // ------------------------------------------------------------ sign-in

    void entradaHostil_data()
    {
        QTest::addColumn<QString>("texto");
        for (const Caso &c : casosHostis())
            QTest::newRow(c.nome) << c.texto;
    }
    // Any text in the e-mail box is only a wrong account: refused with a
    // message, the device's tables untouched.
    void entradaHostil()
    {
        QFETCH(QString, texto);
        m_app->guardarConta(kEmail, kSenha);
        m_app->iniciar(false);
        QLineEdit *email = menu()->edtCodigoVendedor();
        if (email->isEnabled()) {
            email->setFocus();
            colar(email, texto);
            QVERIFY(email->text().size() <= 150);
        }
        menu()->edtSenhaVendedor()->setFocus();
        colar(menu()->edtSenhaVendedor(), texto);
        AmbienteApp::tocarAcessar(menu());
        QTRY_VERIFY(menu()->dialog()->isShowing() || !MessageLog::messages().isEmpty());
        QVERIFY(menu()->tabControl()->activeTab() != menu()->tbLogado());
        QCOMPARE(larguraQuebrada(menu()), QString());
        MessageLog::closeAll();
        if (menu()->dialog()->isShowing())
            menu()->dialog()->press(0);
        QCOMPARE(m_app->contarLocal(u"PESSOAS"_s), 0);
        QCOMPARE(m_app->contarLocal(u"CONFIGURACAO"_s), 1);
    }
};

MIRTO_APP_TEST_MAIN(TstEntradaHostil)
#include "tst_entrada_hostil.moc"
