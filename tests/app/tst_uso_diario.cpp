// Everyday use of the app on the desktop and at phone size, without the
// central database: one app window (screens open with the geometry of the
// screen under them), dialogs answered from the keyboard with the focus kept
// inside them, the dashboard cards, buttons and list rows reached with the
// keyboard, captions over filled boxes, searches that ignore case and
// accents with "Nenhum resultado" when nothing is found, Qt's own texts in
// Portuguese, the no-camera message, the field status line, and the
// customer editor's refusal of a customer without a name.

#include "AmbienteApp.h"
#include "Application.h"
#include "BackKey.h"
#include "Controls.h"
#include "DmPrincipal.h"
#include "EditorCliente.h"
#include "FancyDialog.h"
#include "FrmClientes.h"
#include "FrmMenu.h"
#include "MenuControles.h"
#include "Messages.h"
#include "Permissions.h"
#include "PhotoActions.h"
#include "Registry.h"
#include "TabControl.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// The stored account that entrarOffline signs in with; no central database exists in these tests.
const QString kEmail = u"maria@empresa.com.br"_s;
const QString kSenha = u"segredo1"_s;
// The exact warning text the editor shows when both razão social and fantasia are blank, compared
// verbatim below.
const QString kSemNome = u"Informe a razão social ou a fantasia do cliente."_s;
} // namespace

// Each test gets a fresh AmbienteApp built with no central fixture, so sign-in is offline and the
// server probe gets no answer.
class TstUsoDiario : public QObject {
    Q_OBJECT

    std::unique_ptr<AmbienteApp> m_app;

    TfrmMenu *menu() const { return frmMenu(); }

    // The stored account signed in offline, the dashboard on show.
    bool entrar()
    {
        return m_app->entrarOffline(kEmail, kSenha);
    }

    template <typename T> T *achar(QWidget *em, const QString &nome) { return acharFilho<T>(em, nome); }

    // The customer screen from its card.
    TfrmClientes *abrirClientes()
    {
        return AmbienteApp::abrirClientes(menu());
    }

    // Returns the line edit's parent only when that parent is a TFieldBox; yields null when no
    // edit has that name or its parent is another widget.
    TFieldBox *caixa(QWidget *tela, const QString &edit)
    {
        QLineEdit *e = achar<QLineEdit>(tela, edit);
        return e ? qobject_cast<TFieldBox *>(e->parentWidget()) : nullptr;
    }

    // Presses `tecla` where the keyboard is now, as a user would.
    static void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // Falls back to the active window when nothing holds focus, so the key still lands where a
        // user's would; QVERIFY returns early from this helper if there is neither.
        QWidget *alvo = QApplication::focusWidget();
        if (!alvo)
            alvo = QApplication::activeWindow();
        QVERIFY(alvo);
        QTest::keyClick(alvo, k, m);
    }

private slots:
    void init()
    {
        // Built without a central fixture, unlike the field status test.
        m_app = std::make_unique<AmbienteApp>();
        QVERIFY2(m_app->ok(), qPrintable(m_app->error()));
    }
    void cleanup()
    {
        // The permission decider and camera source are static hooks that semCameraAvisa replaces;
        // restoring the defaults keeps them from leaking into later tests.
        T99Permissions::setDecisorPadrao({});
        TTakePhotoFromCameraAction::setFonteCameras({});
        m_app.reset();
        // Any error logged during the test or the app's teardown fails it here.
        QVERIFY2(MessageLog::errors().isEmpty(), qPrintable(MessageLog::errors().join(QLatin1Char('\n'))));
    }

    // ------------------------------------------------------------ one window

    void telaAbreComAGeometriaDoPainel_data()
    {
        QTest::addColumn<QString>("cartao");
        QTest::addColumn<QString>("instancia");
        QTest::addColumn<bool>("maximizado");
        // Eight rows: the four dashboard cards, each opened once at phone size and once maximized.
        for (bool max : {false, true}) {
            const char *modo = max ? "maximizado" : "telefone";
            QTest::addRow("clientes %s", modo) << u"PanelClientes"_s << u"frmClientes"_s << max;
            QTest::addRow("produtos %s", modo) << u"PanelProdutos"_s << u"frmProdutos"_s << max;
            QTest::addRow("pedidos %s", modo) << u"PanelPedidos"_s << u"frmListaVenda"_s << max;
            QTest::addRow("contas %s", modo) << u"PanelContasReceber"_s << u"frmContasReceber"_s << max;
        }
    }
    void telaAbreComAGeometriaDoPainel()
    {
        QFETCH(QString, cartao);
        QFETCH(QString, instancia);
        QFETCH(bool, maximizado);
        QVERIFY(entrar());
        TfrmMenu *m = menu();
        if (maximizado) {
            m->showMaximized();
            // Maximizing is applied by the window system later, so this waits until the window
            // reports maximized and is wider than a phone.
            QTRY_VERIFY(m->isMaximized() && m->width() > 360);
        } else {
            // A fixed 360×640 phone rectangle at (40, 60); QTRY waits until the window system has
            // applied it.
            m->setGeometry(QRect(40, 60, 360, 640));
            QTRY_COMPARE(m->geometry(), QRect(40, 60, 360, 640));
        }
        QTest::mouseClick(achar<QWidget>(m, cartao), Qt::LeftButton);
        // The screen is looked up by its registered instance name and must be shown after the card
        // click.
        auto *tela = Registry::get<TForm>(instancia);
        QVERIFY(tela);
        QVERIFY(tela->isVisible());
        // The opened screen follows the dashboard's state: maximized only when the dashboard is.
        QCOMPARE(tela->isMaximized(), maximizado);
        if (maximizado) {
            // A wide window keeps a phone-width column.
            QTRY_COMPARE(tela->geometry(), m->geometry());
            QVERIFY(tela->width() > TForm::LarguraColuna);
            // Lets the layout settle so the margins read below are the ones for the maximized
            // width.
            QCoreApplication::processEvents();
            const QMargins margens = tela->layout()->contentsMargins();
            // The margins absorb the extra width: on a 1280-wide window the left and right margins
            // must together be at least 1280 minus LarguraColuna.
            QVERIFY(tela->width() - margens.left() - margens.right() <= TForm::LarguraColuna);
            // Its content lies in that column.
            QWidget *tabs = tela->findChild<QWidget *>(u"TabControl1"_s);
            // Not every screen has a TabControl1, so its width is checked only where one is found.
            if (tabs)
                QVERIFY(tabs->width() <= TForm::LarguraColuna);
            salvarTela(tela, u"tela-maximizada-%1.png"_s.arg(instancia));
        } else {
            // At phone size the screen takes the dashboard's rectangle exactly, with no waiting.
            QCOMPARE(tela->geometry(), m->geometry());
        }
    }

    // ------------------------------------------------------------ dialogs

    // The customer editor's "Pergunta" ("Sim" / "Não") and a plain message
    // box, answered from the keyboard.
    void dialogoPeloTeclado_data()
    {
        QTest::addColumn<QString>("qual");        // "pergunta" or "aviso"
        QTest::addColumn<int>("teclaResposta");
        QTest::addColumn<QString>("paginaDepois"); // the customer screen's page afterwards
        // Five rows: Return and the keypad Enter both answer Sim to the cancel question and land
        // on the list; Escape answers Não and stays on the editor; the message box closes with
        // either key and leaves the editor showing.
        QTest::newRow("Enter é Sim") << u"pergunta"_s << int(Qt::Key_Return) << u"tbListaItem"_s;
        QTest::newRow("Enter do teclado numérico") << u"pergunta"_s << int(Qt::Key_Enter) << u"tbListaItem"_s;
        QTest::newRow("Escape é Não") << u"pergunta"_s << int(Qt::Key_Escape) << u"tbEditaItem"_s;
        QTest::newRow("Enter fecha o aviso") << u"aviso"_s << int(Qt::Key_Return) << u"tbEditaItem"_s;
        QTest::newRow("Escape fecha o aviso") << u"aviso"_s << int(Qt::Key_Escape) << u"tbEditaItem"_s;
    }
    void dialogoPeloTeclado()
    {
        QFETCH(QString, qual);
        QFETCH(int, teclaResposta);
        QFETCH(QString, paginaDepois);
        QVERIFY(entrar());
        TfrmClientes *tela = abrirClientes();
        QVERIFY(tela);
        tela->img_add_clienteClick();
        QLineEdit *razao = achar<QLineEdit>(tela, u"edtRazaoSocial"_s);
        QLineEdit *documento = achar<QLineEdit>(tela, u"edtDocumento"_s);
        razao->setFocus();
        // Gives the editor content, which is compared later to prove keystrokes behind the dialog
        // were swallowed.
        QTest::keyClicks(razao, u"Mercado"_s);

        TFancyDialog *dialogo = nullptr;
        if (qual == QLatin1String("pergunta")) {
            // The back image on an editor with content raises the cancel question in the screen's
            // own dialog.
            tela->img_voltarClick();
            dialogo = tela->dialog();
        } else {
            // Leaving the document box with a bad document shows a message.
            documento->setFocus();
            QTest::keyClicks(documento, u"123"_s);
            // Tabbing away from the box with "123" in it triggers the document check; exactly one
            // message must open, owned by the customer screen's window.
            tecla(Qt::Key_Tab);
            QCOMPARE(MessageLog::open().size(), 1);
            dialogo = MessageLog::open().first();
            QCOMPARE(dialogo->message(), u"Formato incorreto de CNPJ/CPF"_s);
            QCOMPARE(dialogo->window(), static_cast<QWidget *>(tela));
        }
        QVERIFY(dialogo->isShowing());
        // Recorded after the check so any later change to the box can be told apart.
        const QString documentoAntes = documento->text();
        salvarTela(tela, u"dialogo-foco-%1.png"_s.arg(qual));

        // The focus is in the dialog and Tab keeps it there.
        for (int i = 0; i < 6; ++i) {
            QVERIFY(dialogo->isAncestorOf(QApplication::focusWidget()));
            tecla(i % 2 ? Qt::Key_Backtab : Qt::Key_Tab);
        }
        QVERIFY(dialogo->isAncestorOf(QApplication::focusWidget()));
        // Keys typed while it is up change no box behind it, even sent to
        // the box itself.
        QTest::keyClicks(razao, u"XYZ"_s);
        QTest::keyClick(documento, Qt::Key_Backspace);
        QCOMPARE(razao->text(), u"Mercado"_s);
        QCOMPARE(documento->text(), documentoAntes);
        QVERIFY(dialogo->isShowing());

        // The key is stored as int in the data column and cast back here.
        tecla(Qt::Key(teclaResposta));
        QVERIFY(!dialogo->isShowing());
        QCOMPARE(tela->tabControl()->activeTab()->objectName(), paginaDepois);
        // Only when the editor stays on show must the focus have left the dialog and typing into
        // the boxes work again.
        if (paginaDepois == QLatin1String("tbEditaItem")) {
            // The focus is back in the editor, and typing works again.
            QWidget *foco = QApplication::focusWidget();
            QVERIFY(foco);
            QVERIFY(!dialogo->isAncestorOf(foco));
            razao->setFocus();
            QTest::keyClicks(razao, u"!"_s);
            QCOMPARE(razao->text(), u"Mercado!"_s);
        }
    }

    // A notice on a window too low for the card drops its icon, never its
    // text or button.
    void dialogoNaoCortado()
    {
        // A standalone 360×250 form, lower than the dialog card would like, with a long multi-line
        // message.
        TForm form(u"frmBaixo"_s, u"Baixo"_s);
        form.resize(360, 250);
        form.show();
        form.dialog()->Show(TIconDialog::Warning, u"Atenção"_s,
                            u"Uma mensagem comprida que ocupa várias linhas do cartão do diálogo, para ver se ele "
                            "cabe na janela baixa."_s,
                            u"Sim"_s, {}, u"Não"_s, {});
        auto *card = form.dialog()->findChild<QWidget *>(u"FancyDialogCard"_s);
        QVERIFY(card);
        // The card's bottom edge and every visible button's bottom edge, mapped into the form,
        // must lie within the form's height; hidden buttons are skipped.
        QVERIFY(card->geometry().bottom() <= form.height());
        for (auto *b : card->findChildren<QPushButton *>())
            QVERIFY(b->isHidden() || b->mapTo(&form, QPoint(0, b->height())).y() <= form.height());
        salvarTela(&form, u"dialogo-janela-baixa.png"_s);
    }

    // ------------------------------------------------------------ keyboard

    void tabAteProdutosEEnter()
    {
        QVERIFY(entrar());
        TfrmMenu *m = menu();
        m->setFocus();
        bool chegou = false;
        // Tabs at most 30 times from the dashboard, stopping as soon as the products card has
        // focus; not reaching it within 30 presses fails the test.
        for (int i = 0; i < 30 && !chegou; ++i) {
            tecla(Qt::Key_Tab);
            chegou = QApplication::focusWidget() == m->PanelProdutos();
        }
        QVERIFY(chegou);
        salvarTela(m, u"painel-foco-produtos.png"_s);
        tecla(Qt::Key_Return);
        QWidget *produtos = Registry::get<QWidget>(u"frmProdutos"_s);
        QVERIFY(produtos);
        // The products screen may appear only after the event loop runs, hence the retrying check.
        QTRY_VERIFY(produtos->isVisible());

        // Escape goes back where the page has a back image.
        QApplication::setActiveWindow(produtos);
        produtos->setFocus();
        QTest::keyClick(produtos, Qt::Key_Escape);
        QTRY_VERIFY(!produtos->isVisible());
    }

    void setasEntreCartoes()
    {
        QVERIFY(entrar());
        TfrmMenu *m = menu();
        m->PanelClientes()->setFocus();
        // Down moves from the customers card to the products card and Up moves back.
        tecla(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m->PanelProdutos()));
        tecla(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m->PanelClientes()));
        // Every button of the dashboard takes the focus.
        for (QWidget *w : {static_cast<QWidget *>(m->Sincronizar()), static_cast<QWidget *>(m->Rectangle1()),
                           static_cast<QWidget *>(m->PanelPedidos()), static_cast<QWidget *>(m->PanelContasReceber())})
            QVERIFY2(w->focusPolicy() & Qt::TabFocus, qPrintable(w->objectName()));
    }

    void enterAbreALinhaDaLista()
    {
        // A single customer stored straight into the local database before sign-in.
        m_app->execLocal(u"insert into PESSOAS (ID, GUID, RAZAO, FANTASIA, CNPJ, SINCRONIZAR_REGISTRO) values "
                         "(1, '{C1}', 'Mercado Central', 'Central', '111', 2)"_s);
        QVERIFY(entrar());
        TfrmClientes *tela = abrirClientes();
        QLineEdit *pesquisa = achar<QLineEdit>(tela, u"edtPesquisa"_s);
        pesquisa->setFocus();
        // The lower-case key still finds "Mercado Central"; Return runs the search, leaving
        // exactly one row.
        QTest::keyClicks(pesquisa, u"mercado"_s);
        tecla(Qt::Key_Return);
        auto *lista = achar<QAbstractItemView>(tela, u"lvClientes"_s);
        QCOMPARE(lista->model()->rowCount(), 1);
        lista->setFocus();
        // Return on the list with focus opens that row in the editor, filled from the stored
        // record.
        tecla(Qt::Key_Return);
        QCOMPARE(tela->tabControl()->activeTab(), tela->tbEditaItem());
        QCOMPARE(achar<QLineEdit>(tela, u"edtRazaoSocial"_s)->text(), u"Mercado Central"_s);
        // Escape on the editor asks, as its back image does.
        QLineEdit *razao = achar<QLineEdit>(tela, u"edtRazaoSocial"_s);
        razao->setFocus();
        // Escape raises the same cancel question as the back image; Return answers Sim, going back
        // to the list.
        tecla(Qt::Key_Escape);
        QVERIFY(tela->dialog()->isShowing());
        QCOMPARE(tela->dialog()->message(), u"Quer mesmo cancelar o registro desse cliente?"_s);
        tecla(Qt::Key_Return);
        QCOMPARE(tela->tabControl()->activeTab(), tela->tbListaItem());
    }

    // ------------------------------------------------------------ captions

    void legenda_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("legenda");
        // Four boxes, each with a sample text and the caption it must show; the CEP box's name is
        // "EdtCEP" with a capital E.
        QTest::newRow("número") << u"edtNumero"_s << u"2709"_s << u"Informe o número"_s;
        QTest::newRow("CEP") << u"EdtCEP"_s << u"82361915"_s << u"Informe o CEP"_s;
        QTest::newRow("documento") << u"edtDocumento"_s << u"1"_s << u"Informe o CNPJ ou CPF"_s;
        QTest::newRow("pesquisa") << u"edtPesquisa"_s << u"abc"_s << u"Digite sua busca aqui"_s;
    }
    void legenda()
    {
        QFETCH(QString, edit);
        QFETCH(QString, texto);
        QFETCH(QString, legenda);
        QVERIFY(entrar());
        TfrmClientes *tela = abrirClientes();
        tela->img_add_clienteClick();
        TFieldBox *box = caixa(tela, edit);
        QVERIFY(box);
        QLabel *rotulo = box->legenda();
        // Each caption label is named after its edit with "Legenda" appended.
        QCOMPARE(rotulo->objectName(), edit + u"Legenda"_s);
        // The caption is hidden while the box is empty, shown once it holds text and hidden again
        // when cleared, with its text equal to the box's placeholder.
        QVERIFY(rotulo->isHidden());
        box->edit()->setText(texto);
        QVERIFY(!rotulo->isHidden());
        QCOMPARE(rotulo->text(), legenda);
        // The prompt stays the box's own.
        QCOMPARE(box->edit()->placeholderText(), legenda);
        box->edit()->clear();
        QVERIFY(rotulo->isHidden());
    }

    void editorPreenchidoComLegendas()
    {
        QVERIFY(entrar());
        TfrmClientes *tela = abrirClientes();
        tela->img_add_clienteClick();
        // Eight boxes filled by setText, not typing, so the captions must react to programmatic
        // changes as well.
        const QList<QPair<QString, QString>> valores{
            {u"edtDocumento"_s, u"529.982.247-25"_s}, {u"edtRazaoSocial"_s, u"Mercado São José Ltda"_s},
            {u"edtFantasia"_s, u"Mercado São José"_s}, {u"edtInscricaoOuRg"_s, u"123456"_s},
            {u"edtEndereco"_s, u"Rua das Flores"_s}, {u"edtNumero"_s, u"2709"_s}, {u"EdtCEP"_s, u"82361-915"_s},
            {u"edtBairro"_s, u"Centro"_s}};
        for (const auto &[nome, valor] : valores)
            achar<QLineEdit>(tela, nome)->setText(valor);
        for (const auto &[nome, valor] : valores)
            QVERIFY2(!caixa(tela, nome)->legenda()->isHidden(), qPrintable(nome));
        salvarTela(tela, u"editor-legendas-telefone.png"_s);
        tela->showMaximized();
        QTRY_VERIFY(tela->isMaximized() && tela->width() > TForm::LarguraColuna);
        QCoreApplication::processEvents();
        // Maximized, the document box stays narrower than the phone-width column.
        QVERIFY(caixa(tela, u"edtDocumento"_s)->width() < TForm::LarguraColuna);
        salvarTela(tela, u"editor-legendas-maximizado.png"_s);
    }

    // ------------------------------------------------------------ searches

    void pesquisaSemAcento_data()
    {
        QTest::addColumn<QString>("onde");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<int>("linhas");
        // Eight rows over customers, the customer editor's city search and products: "armazem" and
        // "SAO JOSE" both match "Armazém São José Ltda", "acucar" matches "Açúcar cristal 1kg",
        // "CAFÉ" matches "Café torrado", and the others match nothing.
        QTest::newRow("clientes sem acento") << u"clientes"_s << u"armazem"_s << 1;
        QTest::newRow("clientes maiúsculas") << u"clientes"_s << u"SAO JOSE"_s << 1;
        QTest::newRow("clientes nada") << u"clientes"_s << u"ferragem"_s << 0;
        // No city is inserted by this test; the expected match comes from cities already in the
        // local database.
        QTest::newRow("cidades") << u"cidades"_s << u"sao jose dos campos"_s << 1;
        QTest::newRow("cidades nada") << u"cidades"_s << u"xyzxyz"_s << 0;
        QTest::newRow("produtos") << u"produtos"_s << u"acucar"_s << 1;
        QTest::newRow("produtos maiúsculas") << u"produtos"_s << u"CAFÉ"_s << 1;
        QTest::newRow("produtos nada") << u"produtos"_s << u"feijao"_s << 0;
    }
    void pesquisaSemAcento()
    {
        QFETCH(QString, onde);
        QFETCH(QString, chave);
        QFETCH(int, linhas);
        // Two customers and two products, inserted for every row, so each search has both a
        // matching and a non-matching candidate.
        m_app->execLocal(u"insert into PESSOAS (ID, GUID, RAZAO, FANTASIA, CNPJ, SINCRONIZAR_REGISTRO) values "
                         "(1, '{C1}', 'Armazém São José Ltda', 'Armazém', '111', 2),"
                         "(2, '{C2}', 'Padaria Central', 'Padaria', '222', 2)"_s);
        m_app->execLocal(u"insert into PRODUTOS (ID, CODIGO, DESCRICAO, REFERENCIA, GUID, PRECO_VENDA) values "
                         "(1, '001', 'Açúcar cristal 1kg', 'R1', 'P1', 5), (2, '002', 'Café torrado', 'R2', 'P2', 9)"_s);
        QVERIFY(entrar());
        QWidget *tela = nullptr;
        QString pesquisa, lista;
        if (onde == QLatin1String("produtos")) {
            QTest::mouseClick(menu()->PanelProdutos(), Qt::LeftButton);
            tela = Registry::get<QWidget>(u"frmProdutos"_s);
            pesquisa = u"edtPesquisa"_s;
            lista = u"lvProdutos"_s;
        } else {
            TfrmClientes *clientes = abrirClientes();
            tela = clientes;
            pesquisa = u"edtPesquisa"_s;
            lista = u"lvClientes"_s;
            // The city search lives inside the customer editor: a new customer is opened first,
            // then RoundRect8Click brings up that search's own box and list.
            if (onde == QLatin1String("cidades")) {
                clientes->img_add_clienteClick();
                clientes->RoundRect8Click();
                pesquisa = u"edtPesquisaCidade"_s;
                lista = u"lvcidade"_s;
            }
        }
        QVERIFY(tela);
        QLineEdit *edit = achar<QLineEdit>(tela, pesquisa);
        edit->setFocus();
        QTest::keyClicks(edit, chave);
        // Return in the box runs the search, as a user would trigger it.
        QTest::keyClick(edit, Qt::Key_Return);
        auto *view = achar<QAbstractItemView>(tela, lista);
        QCOMPARE(view->model()->rowCount(), linhas);
        // The empty-list label always exists for the view with the text "Nenhum resultado", but is
        // visible only when the search returned no rows.
        QLabel *nenhum = AvisoListaVazia::rotulo(view);
        QVERIFY(nenhum);
        QCOMPARE(nenhum->text(), u"Nenhum resultado"_s);
        QCOMPARE(nenhum->isVisible(), linhas == 0);
        if (linhas == 0)
            salvarTela(tela, u"nenhum-resultado-%1.png"_s.arg(onde));
    }

    // ------------------------------------------------------------ Portuguese

    void seletorDeArquivoEmPortugues()
    {
        QWidget janela;
        janela.resize(360, 640);
        janela.show();
        TTakePhotoFromLibraryAction acao(&janela);
        QStringList textos;
        bool achou = false;
        int tentativas = 0;
        // execute blocks in the modal file dialog, so this timer callback polls every 20 ms, at
        // most 200 times (about 4 seconds), for the active modal QFileDialog, collects its label
        // and button texts, and rejects it so execute returns.
        std::function<void()> olhar = [&] {
            auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dlg) {
                if (++tentativas < 200)
                    QTimer::singleShot(20, olhar);
                return;
            }
            achou = true;
            for (QLabel *l : dlg->findChildren<QLabel *>())
                textos << l->text();
            for (QAbstractButton *b : dlg->findChildren<QAbstractButton *>())
                textos << b->text();
            dlg->reject();
        };
        QTimer::singleShot(0, olhar);
        acao.execute();
        QVERIFY(achou);
        const QString tudo = textos.join(u'|');
        // Either of two Portuguese wordings of the folder caption is accepted, and the English
        // captions must be absent.
        QVERIFY2(tudo.contains(u"Examinar"_s) || tudo.contains(u"Procurar em"_s), qPrintable(tudo));
        QVERIFY2(tudo.contains(u"Nome do arquivo"_s), qPrintable(tudo));
        QVERIFY2(tudo.contains(u"Abrir"_s), qPrintable(tudo));
        QVERIFY2(!tudo.contains(u"Look in"_s) && !tudo.contains(u"File name"_s), qPrintable(tudo));
    }

    void semCameraAvisa()
    {
        // Permission is always granted and the camera list is empty, so the message can only come
        // from finding no camera, not from a refusal.
        T99Permissions::setDecisorPadrao([](T99Permissions::Recurso) { return true; });
        TTakePhotoFromCameraAction::setFonteCameras([] { return QList<QCameraDevice>(); });
        QVERIFY(entrar());
        TfrmClientes *tela = abrirClientes();
        tela->img_add_clienteClick();
        QTest::mouseClick(achar<QWidget>(tela, u"BotaoCamera"_s), Qt::LeftButton);
        // Exactly one message is logged, and it is shown on the customer screen's window.
        QCOMPARE(MessageLog::messages(), QStringList{u"Nenhuma câmera encontrada neste aparelho"_s});
        QCOMPARE(MessageLog::open().size(), 1);
        QCOMPARE(MessageLog::open().first()->window(), static_cast<QWidget *>(tela));
    }

    // ------------------------------------------------------------ status

    void linhaDeSituacao()
    {
        QVERIFY(entrar());
        TfrmMenu *m = menu();
        // The offline sign-in probed the server, which did not answer.
        QCOMPARE(m->lblSituacaoCampo()->text(), u"Nenhuma alteração aguardando envio · sem conexão"_s);

        // A new customer: its row, its telephone row and its e-mail row.
        TfrmClientes *tela = abrirClientes();
        tela->img_add_clienteClick();
        achar<QLineEdit>(tela, u"edtRazaoSocial"_s)->setText(u"Mercado Novo"_s);
        tela->img_salvarClick();
        // Saving the new customer stores one customer row locally.
        QCOMPARE(m_app->contarLocal(u"PESSOAS"_s), 1);
        tela->img_fecharClick();
        QVERIFY(AmbienteApp::esperarCards(m));
        // Three changes: the customer row with its telephone and e-mail rows.
        QCOMPARE(m->lblSituacaoCampo()->text(), u"3 alterações aguardando envio · sem conexão"_s);

        // A run tried without the server probes again; the line keeps
        // saying so.
        QApplication::setActiveWindow(m);
        QTest::mouseClick(m->Sincronizar(), Qt::LeftButton);
        // Without a server the run shows its dialog at once, and the pending count stays at three
        // because nothing was sent.
        QVERIFY(m->dialog()->isShowing());
        QVERIFY(AmbienteApp::esperarCards(m));
        QCOMPARE(m->lblSituacaoCampo()->text(), u"3 alterações aguardando envio · sem conexão"_s);
        m->dialog()->press(0);
        salvarTela(m, u"painel-situacao-telefone.png"_s);
        // The status line must stay visible once the dashboard is maximized past the column width.
        m->showMaximized();
        QTRY_VERIFY(m->isMaximized() && m->width() > TForm::LarguraColuna);
        QCoreApplication::processEvents();
        QVERIFY(m->lblSituacaoCampo()->isVisible());
        salvarTela(m, u"painel-situacao-maximizado.png"_s);
    }

    // ------------------------------------------------------------ faults mended

    void clienteSemNomeRecusado_data()
    {
        QTest::addColumn<QString>("razao");
        QTest::addColumn<QString>("fantasia");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<bool>("grava");
        // Five rows: blank names and names of only spaces are refused, a document alone is
        // refused, and either razão social or fantasia alone is enough to save.
        QTest::newRow("tudo vazio") << QString() << QString() << QString() << false;
        QTest::newRow("só espaços") << u"   "_s << u" "_s << QString() << false;
        QTest::newRow("só documento") << QString() << QString() << u"52998224725"_s << false;
        QTest::newRow("só razão") << u"Mercado"_s << QString() << QString() << true;
        QTest::newRow("só fantasia") << QString() << u"Mercadinho"_s << QString() << true;
    }
    void clienteSemNomeRecusado()
    {
        QFETCH(QString, razao);
        QFETCH(QString, fantasia);
        QFETCH(QString, documento);
        QFETCH(bool, grava);
        QVERIFY(entrar());
        TfrmClientes *tela = abrirClientes();
        tela->img_add_clienteClick();
        achar<QLineEdit>(tela, u"edtRazaoSocial"_s)->setText(razao);
        achar<QLineEdit>(tela, u"edtFantasia"_s)->setText(fantasia);
        achar<QLineEdit>(tela, u"edtDocumento"_s)->setText(documento);
        // A real mouse click on the save image, so the path a user takes is exercised, not just
        // the handler.
        QTest::mouseClick(achar<QWidget>(tela, u"img_salvar"_s), Qt::LeftButton);
        // Closes the messages MessageLog tracks; the editor's own dialog is still checked as
        // showing after this.
        MessageLog::closeAll();
        // The customer, telephone and e-mail tables all get one row on a save and none on a
        // refusal, so a refused save writes nothing anywhere.
        QCOMPARE(m_app->contarLocal(u"PESSOAS"_s), grava ? 1 : 0);
        QCOMPARE(m_app->contarLocal(u"PESSOAS_FONE"_s), grava ? 1 : 0);
        QCOMPARE(m_app->contarLocal(u"PESSOAS_EMAIL"_s), grava ? 1 : 0);
        if (grava) {
            QCOMPARE(tela->tabControl()->activeTab(), tela->tbListaItem());
            return;
        }
        QVERIFY(tela->dialog()->isShowing());
        QCOMPARE(tela->dialog()->title(), u"Atenção"_s);
        QCOMPARE(tela->dialog()->message(), kSemNome);
        // Dismissing the warning leaves the editor open with the boxes as they were typed, and
        // adding a fantasia lets the same editor save.
        tela->dialog()->press(0);
        // Still on the editor, the boxes as typed; naming it saves it.
        QCOMPARE(tela->tabControl()->activeTab(), tela->tbEditaItem());
        QCOMPARE(achar<QLineEdit>(tela, u"edtDocumento"_s)->text(), documento);
        achar<QLineEdit>(tela, u"edtFantasia"_s)->setText(u"Agora com nome"_s);
        tela->img_salvarClick();
        QCOMPARE(m_app->contarLocal(u"PESSOAS"_s), 1);
    }

    void novoClienteAbreNoTopo()
    {
        // One stored customer whose document is kept formatted, to be opened and then left.
        m_app->execLocal(u"insert into PESSOAS (ID, GUID, RAZAO, FANTASIA, CNPJ, SINCRONIZAR_REGISTRO) values "
                         "(1, '{C1}', 'Mercado Central', 'Central', '529.982.247-25', 2)"_s);
        QVERIFY(entrar());
        TfrmClientes *tela = abrirClientes();
        QLineEdit *pesquisa = achar<QLineEdit>(tela, u"edtPesquisa"_s);
        pesquisa->setText(u"Mercado"_s);
        // The search and the row choice go through the screen's handlers, opening the first result
        // in the editor.
        tela->btnPesquisarClick();
        auto *lista = achar<QAbstractItemView>(tela, u"lvClientes"_s);
        tela->lvClientesItemClick(lista->model()->index(0, 0));
        QCOMPARE(tela->tabControl()->activeTab(), tela->tbEditaItem());
        // The previous customer leaves a green document and the editor
        // scrolled down to the telephone.
        TFieldBox *documento = caixa(tela, u"edtDocumento"_s);
        // Leaves the editor as a finished edit would: a green document box and the view scrolled
        // down to the telephone box, which must have moved the scroll bar off zero.
        documento->setBorderColor(BorderColor::Valid);
        caixa(tela, u"edtFone"_s)->edit()->setFocus();
        tela->editor()->entrar(caixa(tela, u"edtFone"_s));
        auto *scroll = tela->editor()->campos().scroll;
        QVERIFY(scroll->verticalScrollBar()->value() > 0);
        // Leaves the edit through the back image and answers its question, before a new customer
        // is started.
        tela->img_voltarClick();
        tela->dialog()->press(0);

        tela->img_add_clienteClick();
        QCOMPARE(tela->tabControl()->activeTab(), tela->tbEditaItem());
        QCoreApplication::processEvents();
        // After events run, a new customer starts scrolled to the top with neutral borders on the
        // document, telephone, e-mail and city boxes.
        QCOMPARE(scroll->verticalScrollBar()->value(), 0);
        QCOMPARE(documento->borderColor(), BorderColor::Neutral);
        for (const QString &nome : {u"edtFone"_s, u"EdtEmail"_s, u"edtCidade"_s})
            QCOMPARE(caixa(tela, nome)->borderColor(), BorderColor::Neutral);
        // The document box is in view.
        const QRect visivel = scroll->viewport()->rect();
        // The document box's top-left corner, mapped into the scroll viewport, must lie inside the
        // visible rectangle.
        const QPoint topo = documento->mapTo(scroll->viewport(), QPoint(0, 0));
        QVERIFY(visivel.contains(topo));
        salvarTela(tela, u"editor-novo-no-topo.png"_s);
    }
};

MIRTO_APP_TEST_MAIN(TstUsoDiario)
#include "tst_uso_diario.moc"
