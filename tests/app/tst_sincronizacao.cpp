// The sync runs on screen against the real central database (the demo
// company): the menu run succeeding, failing half-way and without
// connectivity, its rows line, and the list screens' runs through the
// customer screen's button and the shared screen run.

#include "AmbienteApp.h"
#include "Application.h"
#include "Controls.h"
#include "DmPrincipal.h"
#include "DmSinc.h"
#include "FrmClientes.h"
#include "Loading.h"
#include "MenuControles.h"
#include "Messages.h"
#include "Registry.h"
#include "SincronizacaoTela.h"
#include "TesteCentral.h"

#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// Runs the sync on screen against a live central database: the full menu run, its failure modes
// and its per-step row counter, then the single-screen runs started from the customer screen's
// button or through SincronizacaoTela::executar. init() signs in to the demo company before every
// test, and cleanup() hides any leftover loading overlay before tearing down the app, then the
// fixture, and fails on logged errors. Stages come from TfrmMenu::etapaSincronizacao, which is
// collected through a QSignalSpy and compared with the expected sequence. Tests break the central
// side on purpose (dropped tables, a closed port, table locks) to reach each path. kPrefixo starts
// the label of every transfer step.
const QString kPrefixo = QStringLiteral("Aguarde, estamos sincronizando informações ");

// The expected menu stages: an opening label, the label of each step in TdmSinc's Menu sequence in
// order, then the card refresh. A failed run emits only a prefix of this list.
QStringList etapasDoMenu()
{
    QStringList etapas{QStringLiteral("Aguarde, estamos iniciando a sincronização...")};
    for (const TdmSinc::Passo &p : TdmSinc::sequencia(TdmSinc::Execucao::Menu))
        etapas << p.rotulo;
    etapas << QStringLiteral("Aguarde, estamos atualizando os cards...");
    return etapas;
}

// A list screen as the shared screen run sees it.
class TelaTeste : public TForm {
public:
    // An otherwise empty form with a name and caption, enough for the shared screen run to attach
    // its overlay and dialog to.
    TelaTeste() : TForm(QStringLiteral("frmTelaTeste"), QStringLiteral("Tela")) {}
};

} // namespace

class TstSincronizacao : public QObject {
    Q_OBJECT

    std::unique_ptr<CentralDbFixture> m_central;
    std::unique_ptr<AmbienteApp> m_app;

    TfrmMenu *menu() const { return frmMenu(); }
    TFancyDialog *dialogo() const { return frmMenu()->dialog(); }
    QVariant central(const QString &sql) const { return valorCentral(*m_central, sql); }

    // The central server stops answering while the probe still succeeds.
    void derrubarCentral()
    {
        // Listening on port 0 makes the OS pick a free port. Closing the server right after leaves
        // that port with nothing listening, so the connection is refused ("Can't connect") when
        // the run starts.
        ConfigCentral c = dmSinc()->configuracao();
        QTcpServer fechado;
        fechado.listen(QHostAddress::LocalHost, 0);
        c.PortaRemota = fechado.serverPort();
        fechado.close();
        dmSinc()->aplicarConfiguracao(c);
    }

    // A pending customer made on the device.
    void clientePendente(const QString &guid, const QString &razao)
    {
        m_app->execLocal(QStringLiteral("insert into PESSOAS (ID, GUID, SINCRONIZAR_REGISTRO, RAZAO, CNPJ, TIPO, ATIVO) "
                                        "values (-1, :g, -2, :r, '529.982.247-25', 'F', 'S')"),
                         {{QStringLiteral("g"), guid}, {QStringLiteral("r"), razao}});
    }

    // Runs the menu sync from `controle` and waits for its dialog.
    void sincronizarMenu(QWidget *controle, QStringList *etapas)
    {
        // The spy is attached before the click so no stage is lost. The test waits for both the
        // dialog and the cleared run flag, then copies the first argument (the label) of each
        // signal, in order.
        QSignalSpy spy(menu(), &TfrmMenu::etapaSincronizacao);
        QTest::mouseClick(controle, Qt::LeftButton);
        QVERIFY(esperarDialogo(dialogo()));
        QVERIFY(QTest::qWaitFor([this] { return !menu()->executandoSincronizacao(); }, 30000));
        for (const QList<QVariant> &args : spy)
            *etapas << args.at(0).toString();
    }

private slots:
    void init()
    {
        m_central = std::make_unique<CentralDbFixture>(true);
        QVERIFY2(m_central->ok(), qPrintable(m_central->error()));
        m_app = std::make_unique<AmbienteApp>(m_central.get());
        QVERIFY2(m_app->ok(), qPrintable(m_app->error()));
        QVERIFY(entrarDemo(*m_app));
    }
    void cleanup()
    {
        TLoading::Hide();
        m_app.reset();
        m_central.reset();
        QVERIFY2(MessageLog::errors().isEmpty(), qPrintable(MessageLog::errors().join(QLatin1Char('\n'))));
    }

    // The rectangle, its label and its icon start the same run.
    void menuComSucesso_data()
    {
        QTest::addColumn<QString>("controle");
        QTest::newRow("retângulo") << QStringLiteral("Sincronizar");
        QTest::newRow("rótulo") << QStringLiteral("lblSincronizar");
        QTest::newRow("ícone") << QStringLiteral("imgSincronizar");
    }
    void menuComSucesso()
    {
        QFETCH(QString, controle);
        TfrmMenu *m = menu();
        // The three data rows name three child widgets. Each must be found and must start the same
        // run, giving the same stages and result.
        QWidget *alvo = m->findChild<QWidget *>(controle);
        QVERIFY(alvo);
        QCOMPARE(m->lbUltimaAtualizacao()->text(), QString());   // never synchronised
        QCOMPARE(m->PanelClientes()->contagem()->text(), QStringLiteral("0"));
        clientePendente(QStringLiteral("{00000000-AAAA-BBBB-CCCC-000000000001}"), QStringLiteral("Cliente do Aparelho"));

        // A picture of the overlay at the products step.
        bool overlayVisto = false;
        // Captured by reference, so it is disconnected before the locals go out of scope. At the
        // products step the overlay must already cover the whole form. The picture is saved only
        // for the "retângulo" row, so the file is written once.
        auto c = connect(m, &TfrmMenu::etapaSincronizacao, this, [&](const QString &texto) {
            if (texto == kPrefixo + QStringLiteral("Produtos Down...")) {
                overlayVisto = m->LytSincronizar()->isVisible() && m->LytSincronizar()->geometry() == m->rect();
                if (QTest::currentDataTag() == QByteArray("retângulo"))
                    salvarTela(m, QStringLiteral("menu-sincronizando.png"));
            }
        });
        QStringList etapas;
        sincronizarMenu(alvo, &etapas);
        disconnect(c);

        QCOMPARE(etapas, etapasDoMenu());
        QVERIFY(overlayVisto);
        QCOMPARE(dialogo()->icon(), TIconDialog::Success);
        QCOMPARE(dialogo()->title(), QStringLiteral("Sucesso"));
        QCOMPARE(dialogo()->message(), QStringLiteral("Dados Sincronizados!"));
        QCOMPARE(dialogo()->buttonTexts(), QStringList{QStringLiteral("OK")});
        QVERIFY(m->LytSincronizar()->isHidden());
        dialogo()->press(0);

        // Every table moved: the device customer went up, the company's rows
        // came down.
        QCOMPARE(central(QStringLiteral("select count(*) from PESSOAS where RAZAO = 'Cliente do Aparelho' and "
                                        "EMITENTE_CNPJ = '27450318000120'"))
                     .toInt(),
                 1);
        const int clientes = m_app->contarLocal(QStringLiteral("PESSOAS"));
        const int produtos = m_app->contarLocal(QStringLiteral("PRODUTOS"));
        const int contas = m_app->contarLocal(QStringLiteral("CONTAS_RECEBER"));
        QVERIFY(clientes > 1 && produtos > 0 && contas > 0);
        // After a successful run no customer is left with the pending flag of -2.
        QCOMPARE(m_app->valorLocal(QStringLiteral("select count(*) from PESSOAS where SINCRONIZAR_REGISTRO = -2")).toInt(), 0);

        // The date of the last sync, stored and shown.
        const QDateTime data = m_app->valorLocal(QStringLiteral("select DATA_ULTIMA_SINCRONIZACAO from CONFIGURACAO")).toDateTime();
        QVERIFY(data.isValid());
        // The stored date must be within 600 seconds of now and shown in the locale's short
        // format.
        QVERIFY(qAbs(data.secsTo(QDateTime::currentDateTime())) < 600);
        QCOMPARE(m->lbUltimaAtualizacao()->text(), QLocale().toString(data, QLocale::ShortFormat));

        // The cards were counted again, after the transfers.
        QVERIFY(AmbienteApp::esperarCards(m));
        QCOMPARE(m->PanelClientes()->contagem()->text(), QString::number(clientes));
        QCOMPARE(m->PanelProdutos()->contagem()->text(), QString::number(produtos));
        QCOMPARE(m->PanelContasReceber()->contagem()->text(), QString::number(contas));

        // The flags were read again: the dashboard still opens its screens.
        QVERIFY(permite(QStringLiteral("PESSOAS")));
    }

    // A transfer fails half-way (the central receivables are gone): the
    // transfers before it stay done, the date does not change, the driver's
    // message follows the fixed first line.
    void menuFalhaNoMeio()
    {
        TfrmMenu *m = menu();
        // A known date is stored first so the test can show that a failed run leaves it as it was.
        m_app->execLocal(QStringLiteral("update CONFIGURACAO set DATA_ULTIMA_SINCRONIZACAO = '2024-05-06 07:08:09'"));
        m_central->exec(QStringLiteral("DROP TABLE CONTAS_RECEBER"));

        QStringList etapas;
        sincronizarMenu(m->Sincronizar(), &etapas);
        const QStringList esperadas = etapasDoMenu();
        const int ate = esperadas.indexOf(kPrefixo + QStringLiteral("Contas Receber Down..."));
        // The stages run up to and including the receivables download, which fails. For example,
        // if that label is the sixth entry, ate is 5 and the first 6 stages are expected. If the
        // label were missing, ate would be -1 and no stages would be expected.
        QCOMPARE(etapas, esperadas.mid(0, ate + 1));

        QCOMPARE(dialogo()->icon(), TIconDialog::Error);
        QCOMPARE(dialogo()->title(), QStringLiteral("Opss :("));
        const QString primeira = QStringLiteral("Não foi possível concluir sua sincronização, tente novamente por favor\r\n");
        const QString mensagem = dialogo()->message();
        QVERIFY2(mensagem.startsWith(primeira), qPrintable(mensagem));
        QVERIFY2(mensagem.contains(QStringLiteral("CONTAS_RECEBER"), Qt::CaseInsensitive)
                     && mensagem.contains(QStringLiteral("doesn't exist")),
                 qPrintable(mensagem));
        QVERIFY(m->LytSincronizar()->isHidden());
        salvarTela(m, QStringLiteral("menu-sincronizacao-falhou.png"));
        dialogo()->press(0);

        // Done before the failure: customers and products.
        QVERIFY(m_app->contarLocal(QStringLiteral("PESSOAS")) > 0);
        QVERIFY(m_app->contarLocal(QStringLiteral("PRODUTOS")) > 0);
        QCOMPARE(m_app->contarLocal(QStringLiteral("CONTAS_RECEBER")), 0);
        // The date stays as it was.
        QCOMPARE(m_app->valorLocal(QStringLiteral("select DATA_ULTIMA_SINCRONIZACAO from CONFIGURACAO")).toString(),
                 QStringLiteral("2024-05-06 07:08:09"));
        // The cards were counted and the dashboard still works.
        QVERIFY(AmbienteApp::esperarCards(m));
        QCOMPARE(m->PanelClientes()->contagem()->text(),
                 QString::number(m_app->contarLocal(QStringLiteral("PESSOAS"))));
        QVERIFY(permite(QStringLiteral("PESSOAS")));
        // Even after a failure the run leaves the remote connection closed.
        QVERIFY(!dmSinc()->connRemoto.connected());
    }

    // The central server stops answering after the probe: the connection's
    // own message, nothing moved.
    void menuSemServidor()
    {
        derrubarCentral();
        QStringList etapas;
        sincronizarMenu(menu()->Sincronizar(), &etapas);
        QCOMPARE(etapas, etapasDoMenu().mid(0, 1));
        QCOMPARE(dialogo()->title(), QStringLiteral("Opss :("));
        QVERIFY2(dialogo()->message().contains(QStringLiteral("Can't connect")), qPrintable(dialogo()->message()));
        QVERIFY(menu()->LytSincronizar()->isHidden());
        QCOMPARE(m_app->contarLocal(QStringLiteral("PESSOAS")), 0);
        // Nothing moved and the date stays null, because the connection fails before the first
        // transfer.
        QVERIFY(m_app->valorLocal(QStringLiteral("select DATA_ULTIMA_SINCRONIZACAO from CONFIGURACAO")).isNull());
    }

    void menuSemConectividade()
    {
        TfrmMenu *m = menu();
        // Without connectivity the click shows the error dialog synchronously: no stage, no
        // overlay and no worker.
        m_app->setOnline(false);
        QSignalSpy spy(m, &TfrmMenu::etapaSincronizacao);
        QTest::mouseClick(m->Sincronizar(), Qt::LeftButton);
        // At once, and nothing else: no overlay, no run.
        QVERIFY(dialogo()->isShowing());
        QCOMPARE(dialogo()->icon(), TIconDialog::Error);
        QCOMPARE(dialogo()->title(), QStringLiteral("Opss :("));
        QCOMPARE(dialogo()->message(), QStringLiteral("Não foi possível concluir a sincronização, verifique sua conexão e "
                                                      "tente sincronizar novamente por favor"));
        QVERIFY(!m->executandoSincronizacao());
        // The short wait lets any queued stage signal arrive before the spy count is checked.
        QTest::qWait(100);
        QCOMPARE(spy.count(), 0);
        QVERIFY(m->LytSincronizar()->isHidden());
        dialogo()->press(0);
        QVERIFY(!dialogo()->isShowing());
        QCOMPARE(m_app->contarLocal(QStringLiteral("PESSOAS")), 0);
    }

    // The rows line of a step: "<done> de <total>" with the thousands point.
    // The device file is held locked when the products step starts, so the
    // worker waits at the write of its first batch (the rows of a batch are
    // counted once it is written) while the line is read.
    void menuMostraLinhas()
    {
        // Adds 1000 products through the seq_1_to_1000 sequence table, so the total for the
        // company reaches at least 1000 and its locale text carries a group separator. For
        // example, 1000 reads "1.000" where the separator is a point.
        m_central->exec(QStringLiteral(
            "INSERT INTO PRODUTOS (DESCRICAO, ATIVO, GUID, SINCRONIZAR_REGISTRO, EMITENTE_CNPJ) "
            "SELECT CONCAT('Produto ', seq), 'S', CONCAT('{PROD-', LPAD(seq, 8, '0'), '}'), 0, '27450318000120' "
            "FROM seq_1_to_1000"));
        const int total = central(QStringLiteral("select count(*) from PRODUTOS where EMITENTE_CNPJ = '27450318000120'")).toInt();
        const QString totalTexto = QLocale().toString(total);
        QVERIFY(totalTexto.contains(QLatin1Char('.')));
        TfrmMenu *m = menu();
        QLabel *linhas = m->LytSincronizar()->lblLinhas();

        const QString nome = QStringLiteral("trava-local");
        {
            // A second SQLite connection to the device file. BEGIN IMMEDIATE on it takes the write
            // lock, so the worker blocks at its first batch write while the counter reads "0 de
            // <total>".
            QSqlDatabase trava = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
            trava.setDatabaseName(m_app->local().dbPath());
            QVERIFY(trava.open());
            bool travado = false;
            auto c = connect(m, &TfrmMenu::etapaSincronizacao, this, [&](const QString &texto) {
                if (texto == kPrefixo + QStringLiteral("Produtos Down...")) {
                    // A step must start with an empty row counter. The lock is taken on this very
                    // signal so the worker cannot write a batch first.
                    QVERIFY(linhas->text().isEmpty());   // a new step starts with no count
                    travado = QSqlQuery(trava).exec(QStringLiteral("BEGIN IMMEDIATE"));
                }
            });
            QTest::mouseClick(m->Sincronizar(), Qt::LeftButton);
            QVERIFY(QTest::qWaitFor([&] { return travado; }, 30000));
            disconnect(c);
            const QString esperado = QStringLiteral("0 de ") + totalTexto;
            const bool visto = QTest::qWaitFor([&] { return linhas->text() == esperado; }, 5000);
            if (visto)
                salvarTela(m, QStringLiteral("menu-sincronizando-linhas.png"));
            // The text is read before ROLLBACK releases the lock, so a failure message shows what
            // was on screen while the worker was blocked.
            const QString lido = linhas->text();
            QSqlQuery(trava).exec(QStringLiteral("ROLLBACK"));
            trava.close();
            QVERIFY2(visto, qPrintable(lido));
        }
        // Called only after the scope above has destroyed every QSqlDatabase handle for this name,
        // as Qt requires.
        QSqlDatabase::removeDatabase(nome);

        QVERIFY(esperarDialogo(dialogo()));
        QVERIFY(QTest::qWaitFor([m] { return !m->executandoSincronizacao(); }, 30000));
        QCOMPARE(dialogo()->title(), QStringLiteral("Sucesso"));
        // The counter is cleared once the run ends. The final count excludes products with ATIVO
        // 'N', which are deleted after the download.
        QVERIFY(linhas->text().isEmpty());
        // Every active product arrived (inactive ones are deleted after the download).
        QCOMPARE(m_app->contarLocal(QStringLiteral("PRODUTOS")),
                 central(QStringLiteral("select count(*) from PRODUTOS where EMITENTE_CNPJ = '27450318000120' "
                                        "and coalesce(ATIVO, '') <> 'N'"))
                     .toInt());
    }

    // The customer screen's button: its busy overlay, its tables, back to
    // the menu.
    void telaClientesComSucesso()
    {
        TfrmMenu *m = menu();
        QTest::mouseClick(m->PanelClientes(), Qt::LeftButton);
        TfrmClientes *tela = frmClientes();
        QVERIFY(tela && tela->isVisible());
        // A fixed phone-sized window makes the saved picture the same on every run.
        tela->showNormal();
        tela->resize(360, 640);
        clientePendente(QStringLiteral("{00000000-AAAA-BBBB-CCCC-000000000002}"), QStringLiteral("Cliente da Tela"));

        auto *z = tela->findChild<TRoundRect *>(QStringLiteral("Z"));
        QVERIFY(z);
        QCOMPARE(z->label()->text(), QStringLiteral("Sincronizar clientes"));
        {
            // The run waits on the locked central customers while the
            // overlay is looked at.
            ConexaoCentral trava(*m_central);
            trava.exec(QStringLiteral("LOCK TABLES PESSOAS WRITE"));
            QTest::mouseClick(z, Qt::LeftButton);
            QVERIFY(TLoading::ativo());
            QCOMPARE(TLoading::camada()->parentWidget(), static_cast<QWidget *>(tela));
            QCOMPARE(TLoading::mensagem()->text(), QStringLiteral("Aguarde, sincronizando informações"));
            // The backdrop fades in. The run is still active once the opacity reaches 0.7, which
            // shows the lock is what holds it.
            QVERIFY(QTest::qWaitFor([] { return qFuzzyCompare(TLoading::opacidadeFundo(), 0.7); }, 5000));
            QVERIFY(TLoading::ativo());
            salvarTela(tela, QStringLiteral("clientes-sincronizando.png"));
            trava.exec(QStringLiteral("UNLOCK TABLES"));
        }

        QVERIFY(esperarDialogo(dialogo()));
        QCOMPARE(dialogo()->title(), QStringLiteral("Sucesso"));
        QCOMPARE(dialogo()->message(), QStringLiteral("Dados Sincronizados!"));
        QVERIFY(!TLoading::ativo());
        // On success the customer screen closes, and the result dialog appears on the menu rather
        // than on the screen.
        QVERIFY(!tela->isVisible());   // back on the menu
        salvarTela(m, QStringLiteral("clientes-sincronizados-menu.png"));
        dialogo()->press(0);

        QCOMPARE(central(QStringLiteral("select count(*) from PESSOAS where RAZAO = 'Cliente da Tela'")).toInt(), 1);
        const int clientes = m_app->contarLocal(QStringLiteral("PESSOAS"));
        QVERIFY(clientes > 1);
        // Only its tables: no products, no receivables, no sync date.
        QCOMPARE(m_app->contarLocal(QStringLiteral("PRODUTOS")), 0);
        QCOMPARE(m_app->contarLocal(QStringLiteral("CONTAS_RECEBER")), 0);
        QVERIFY(m_app->valorLocal(QStringLiteral("select DATA_ULTIMA_SINCRONIZACAO from CONFIGURACAO")).isNull());
        // The cards were refreshed.
        QVERIFY(QTest::qWaitFor([&] { return m->PanelClientes()->contagem()->text() == QString::number(clientes); }, 20000));
        QVERIFY(!dmSinc()->connRemoto.connected());
    }

    void telaClientesFalha()
    {
        QTest::mouseClick(menu()->PanelClientes(), Qt::LeftButton);
        TfrmClientes *tela = frmClientes();
        QVERIFY(tela && tela->isVisible());
        // With PESSOAS_FONE gone from the central database, the customer run fails after its
        // overlay is shown.
        m_central->exec(QStringLiteral("DROP TABLE PESSOAS_FONE"));
        QTest::mouseClick(tela->findChild<TRoundRect *>(QStringLiteral("Z")), Qt::LeftButton);
        QVERIFY(TLoading::ativo());
        // On failure the dialog belongs to the screen, which stays open, and the menu's dialog
        // stays hidden.
        QVERIFY(esperarDialogo(tela->dialog()));
        QVERIFY(!TLoading::ativo());
        QVERIFY(tela->isVisible());   // still on the screen
        QCOMPARE(tela->dialog()->title(), QStringLiteral("Opss :("));
        QVERIFY2(tela->dialog()->message().startsWith(SincronizacaoTela::kFalhaPrimeiraLinha + QStringLiteral("\r\n")),
                 qPrintable(tela->dialog()->message()));
        QVERIFY(tela->dialog()->message().contains(QStringLiteral("PESSOAS_FONE"), Qt::CaseInsensitive));
        QVERIFY(!dialogo()->isShowing());
        salvarTela(tela, QStringLiteral("clientes-sincronizacao-falhou.png"));
        tela->dialog()->press(0);
        QVERIFY(permite(QStringLiteral("PESSOAS")));
    }

    void telaSemConectividade()
    {
        QTest::mouseClick(menu()->PanelClientes(), Qt::LeftButton);
        TfrmClientes *tela = frmClientes();
        m_app->setOnline(false);
        // Offline, the screen shows kSemConexao at once, with no overlay, and stays open.
        QTest::mouseClick(tela->findChild<TRoundRect *>(QStringLiteral("Z")), Qt::LeftButton);
        QVERIFY(tela->dialog()->isShowing());
        QCOMPARE(tela->dialog()->message(), SincronizacaoTela::kSemConexao);
        QVERIFY(!TLoading::ativo());
        QVERIFY(tela->isVisible());
    }

    // The shared run of every list screen: success returns to the menu,
    // failure leaves the screen open.
    void execucoesDeTela_data()
    {
        QTest::addColumn<int>("execucao");
        QTest::addColumn<bool>("sucesso");
        QTest::addColumn<QString>("tabelaBaixada");
        using E = TdmSinc::Execucao;
        // Each run gets a success row and a failure row. Vendas has an empty table name because no
        // downloaded table is checked for it. The enum goes into the int column as int(e).
        for (const auto &[e, nome, tabela] : {std::tuple{E::Clientes, "clientes", "PESSOAS"},
                                              std::tuple{E::Produtos, "produtos", "PRODUTOS"},
                                              std::tuple{E::Vendas, "vendas", ""},
                                              std::tuple{E::ContasReceber, "contas", "CONTAS_RECEBER"}}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 sucesso").arg(QLatin1String(nome))))
                << int(e) << true << QString::fromLatin1(tabela);
            QTest::newRow(qPrintable(QStringLiteral("%1 falha").arg(QLatin1String(nome))))
                << int(e) << false << QString::fromLatin1(tabela);
        }
    }
    void execucoesDeTela()
    {
        QFETCH(int, execucao);
        QFETCH(bool, sucesso);
        QFETCH(QString, tabelaBaixada);
        auto tela = std::make_unique<TelaTeste>();
        tela->resize(360, 640);
        tela->Show();
        // Failure is produced by refusing the connection, so for every run nothing reaches the
        // device: the PESSOAS count stays 0.
        if (!sucesso)
            derrubarCentral();

        // The QPointer becomes null when the worker thread object is destroyed, which marks the
        // real end of the run after its dialog.
        QPointer<QThread> worker = SincronizacaoTela::executar(tela.get(), TdmSinc::Execucao(execucao));
        QVERIFY(worker);
        QVERIFY(TLoading::ativo());
        // Success reports on the menu's dialog and closes the screen. Failure reports on the
        // screen's own dialog and keeps it open.
        TFancyDialog *esperado = sucesso ? dialogo() : tela->dialog();
        QVERIFY(esperarDialogo(esperado));
        QVERIFY(QTest::qWaitFor([&] { return worker.isNull(); }, 20000));
        QVERIFY(!TLoading::ativo());
        if (sucesso) {
            QCOMPARE(esperado->title(), QStringLiteral("Sucesso"));
            QVERIFY(!tela->isVisible());
            QVERIFY(!tela->dialog()->isShowing());
            if (!tabelaBaixada.isEmpty())
                QVERIFY(m_app->contarLocal(tabelaBaixada) > 0);
        } else {
            QCOMPARE(esperado->title(), QStringLiteral("Opss :("));
            QVERIFY(tela->isVisible());
            QVERIFY(!dialogo()->isShowing());
            QCOMPARE(m_app->contarLocal(QStringLiteral("PESSOAS")), 0);
        }
        // No screen run writes the sync date, whether it succeeds or fails.
        QVERIFY(m_app->valorLocal(QStringLiteral("select DATA_ULTIMA_SINCRONIZACAO from CONFIGURACAO")).isNull());
    }

    // A receipt and a customer edited on the device, both pending, reach the
    // central database before the receivables run downloads them again.
    void contasReceberSobeAntesDeBaixar()
    {
        // The company's rows on the device first.
        QStringList etapas;
        // A full menu sync first, so there are company receivables and customers on the device to
        // edit.
        sincronizarMenu(menu()->Sincronizar(), &etapas);
        dialogo()->press(0);
        const QString conta = m_app->valorLocal(QStringLiteral("select GUID from CONTAS_RECEBER order by ID limit 1")).toString();
        const QString pessoa = m_app->valorLocal(QStringLiteral("select GUID from PESSOAS order by ID limit 1")).toString();
        QVERIFY(!conta.isEmpty() && !pessoa.isEmpty());
        // Both rows are marked pending (-2). The receivables run must upload them before its
        // download, or the download would overwrite the local edits.
        m_app->execLocal(QStringLiteral("update CONTAS_RECEBER set RECEBIDO = 'Sim', VALOR_RECEBIDO = 123.45, "
                                        "SINCRONIZAR_REGISTRO = -2 where GUID = :g"),
                         {{QStringLiteral("g"), conta}});
        m_app->execLocal(QStringLiteral("update PESSOAS set RAZAO = 'Razão Editada no Aparelho', SINCRONIZAR_REGISTRO = -2 "
                                        "where GUID = :g"),
                         {{QStringLiteral("g"), pessoa}});

        TelaTeste tela;
        tela.Show();
        QPointer<QThread> worker = SincronizacaoTela::executar(&tela, TdmSinc::Execucao::ContasReceber);
        QVERIFY(esperarDialogo(dialogo()));
        QCOMPARE(dialogo()->title(), QStringLiteral("Sucesso"));
        QVERIFY(QTest::qWaitFor([&] { return worker.isNull(); }, 20000));

        QCOMPARE(central(QStringLiteral("select RECEBIDO from CONTAS_RECEBER where GUID = '%1'").arg(conta)).toString(),
                 QStringLiteral("Sim"));
        QCOMPARE(central(QStringLiteral("select VALOR_RECEBIDO from CONTAS_RECEBER where GUID = '%1'").arg(conta)).toDouble(),
                 123.45);
        QCOMPARE(central(QStringLiteral("select RAZAO from PESSOAS where GUID = '%1'").arg(pessoa)).toString(),
                 QStringLiteral("Razão Editada no Aparelho"));
        // The download that followed kept them, now synchronised.
        QCOMPARE(m_app->valorLocal(QStringLiteral("select RAZAO from PESSOAS where GUID = :g"), {{QStringLiteral("g"), pessoa}})
                     .toString(),
                 QStringLiteral("Razão Editada no Aparelho"));
        QCOMPARE(m_app->valorLocal(QStringLiteral("select RECEBIDO from CONTAS_RECEBER where GUID = :g"),
                                   {{QStringLiteral("g"), conta}})
                     .toString(),
                 QStringLiteral("Sim"));
        QCOMPARE(m_app->valorLocal(QStringLiteral("select count(*) from CONTAS_RECEBER where SINCRONIZAR_REGISTRO = -2")).toInt(), 0);
        QCOMPARE(m_app->valorLocal(QStringLiteral("select count(*) from PESSOAS where SINCRONIZAR_REGISTRO = -2")).toInt(), 0);
    }
};

MIRTO_APP_TEST_MAIN(TstSincronizacao)
#include "tst_sincronizacao.moc"
