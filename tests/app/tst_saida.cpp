// Leaving a signed-in period: the sign-out from the dashboard (without
// customers and products, with the last upload, with the upload failing,
// without the upload) and "Desconectar" on the sign-in page, against the real
// central database of the demo company.

#include "AmbienteApp.h"
#include "Application.h"
#include "Controls.h"
#include "DmPrincipal.h"
#include "DmSinc.h"
#include "FrmClientes.h"
#include "MenuControles.h"
#include "Messages.h"
#include "Permissoes.h"
#include "SincronizacaoTela.h"
#include "TesteCentral.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// Drives the sign-out paths of the dashboard and the "Desconectar" path of the sign-in page
// against a live central database, then checks the dialogs, the overlay, the local tables and the
// central rows each path leaves behind. Each test gets a fresh central fixture and app environment
// from init(), and cleanup() tears them down and fails on any logged error. The helpers set up
// pending work, snapshot row counts and assert the signed-out page. kTabelas lists every local
// table that a full reset must empty; IBGE is left out because it must survive.
const QStringList kTabelas{QStringLiteral("CONFIGURACAO"),  QStringLiteral("USUARIOS_MODULOS"),
                           QStringLiteral("PESSOAS"),       QStringLiteral("PESSOAS_FONE"),
                           QStringLiteral("PESSOAS_EMAIL"), QStringLiteral("PRODUTOS"),
                           QStringLiteral("PRODUTOS_TABELA_PRECO"), QStringLiteral("PRODUTOS_TABELA_PRECO_FIXO"),
                           QStringLiteral("VENDAS"),        QStringLiteral("VENDAS_ITENS"),
                           QStringLiteral("CONTAS_RECEBER")};
const QString kPergunta = QStringLiteral("Quer salvar os dados modificados no app antes de sair?\r\n"
                                         "Os dados não salvos não podem ser recuperados");
const QString kDesconectar = QStringLiteral("Deseja realmente desconectar da sua conta?");
const QString kGuidCliente = QStringLiteral("{00000000-AAAA-BBBB-CCCC-00000000C001}");
const QString kGuidVenda = QStringLiteral("00000000-AAAA-BBBB-CCCC-00000000V001");

} // namespace

class TstSaida : public QObject {
    Q_OBJECT

    std::unique_ptr<CentralDbFixture> m_central;
    std::unique_ptr<AmbienteApp> m_app;

    TfrmMenu *menu() const { return frmMenu(); }
    TFancyDialog *dialogo() const { return frmMenu()->dialog(); }
    QVariant central(const QString &sql) const { return valorCentral(*m_central, sql); }

    // Snapshot of every kTabelas count plus IBGE. The failing-upload test compares two snapshots,
    // so any deletion, even in IBGE, shows up as a difference.
    QMap<QString, int> contagens() const
    {
        QMap<QString, int> c;
        for (const QString &t : kTabelas + QStringList{QStringLiteral("IBGE")})
            c[t] = m_app->contarLocal(t);
        return c;
    }

    // Work made on the device and not yet uploaded: a customer with a
    // telephone, and an order.
    void pendencias()
    {
        m_app->execLocal(QStringLiteral("insert into PESSOAS (ID, GUID, SINCRONIZAR_REGISTRO, RAZAO, CNPJ, TIPO, ATIVO) "
                                        "values (-1, :g, -2, 'Cliente Pendente', '529.982.247-25', 'F', 'S')"),
                         {{QStringLiteral("g"), kGuidCliente}});
        m_app->execLocal(QStringLiteral("insert into PESSOAS_FONE (ID, GUID, SINCRONIZAR_REGISTRO, GUID_PESSOA, FONE) "
                                        "values (-1, '{00000000-AAAA-BBBB-CCCC-00000000F001}', -2, :g, '(41) 99999-0000')"),
                         {{QStringLiteral("g"), kGuidCliente}});
        m_app->execLocal(QStringLiteral("insert into VENDAS (ID, GUID, SINCRONIZAR_REGISTRO, CLIENTE_NOME, STATUS) "
                                        "values (-7, :v, -2, 'Cliente Pendente', 'Pendente, aguardando faturamento')"),
                         {{QStringLiteral("v"), kGuidVenda}});
    }

    // After any sign-out: the sign-in page with no stored account.
    void paginaSemConta()
    {
        // The signed-out state: the sign-in tab is active, the code edit is enabled and empty, the
        // password is empty, the stored-account layout is hidden and the default logo is back.
        TfrmMenu *m = menu();
        QCOMPARE(m->tabControl()->activeTab(), m->tbLogar());
        QVERIFY(m->edtCodigoVendedor()->isEnabled());
        QCOMPARE(m->edtCodigoVendedor()->text(), QString());
        QCOMPARE(m->edtSenhaVendedor()->text(), QString());
        QVERIFY(m->LayoutDeslogar()->isHidden());
        QVERIFY(m->Rec_logo()->temFill());   // the default logo
        // Nobody is signed in: every flag denies.
        QVERIFY(!permite(QStringLiteral("PESSOAS")));
    }

    // Only IBGE keeps rows.
    void soIbge()
    {
        // QVERIFY2 names the table whose rows survived. The IBGE threshold of more than 5000 rows
        // shows that the reset spared that table rather than it having been empty from the start.
        for (const QString &t : kTabelas)
            QVERIFY2(m_app->contarLocal(t) == 0, qPrintable(t));
        QVERIFY(m_app->contarLocal(QStringLiteral("IBGE")) > 5000);
    }

    void perguntaDeSaida()
    {
        // Clicking the sign-out control with customers or products on the device must ask this
        // Sim/Não question before anything is deleted.
        QTest::mouseClick(menu()->Rectangle1(), Qt::LeftButton);
        QVERIFY(dialogo()->isShowing());
        QCOMPARE(dialogo()->icon(), TIconDialog::Question);
        QCOMPARE(dialogo()->title(), QStringLiteral("Pergunta"));
        QCOMPARE(dialogo()->message(), kPergunta);
        QCOMPARE(dialogo()->buttonTexts(), (QStringList{QStringLiteral("Sim"), QStringLiteral("Não")}));
    }

private slots:
    void init()
    {
        // The app environment keeps a raw pointer to the fixture, so the fixture has to be built
        // first and, in cleanup, destroyed last.
        m_central = std::make_unique<CentralDbFixture>(true);
        QVERIFY2(m_central->ok(), qPrintable(m_central->error()));
        m_app = std::make_unique<AmbienteApp>(m_central.get());
        QVERIFY2(m_app->ok(), qPrintable(m_app->error()));
    }
    void cleanup()
    {
        // The app goes before the central fixture it points to. Once both are gone, any error
        // logged during the test fails it, even if every assertion passed.
        m_app.reset();
        m_central.reset();
        QVERIFY2(MessageLog::errors().isEmpty(), qPrintable(MessageLog::errors().join(QLatin1Char('\n'))));
    }

    // No customers and no products: no question; only the account and its
    // permissions go, orders and receivables stay.
    void saidaSemClientesNemProdutos()
    {
        QVERIFY(entrarDemo(*m_app));
        // One order (flag -2) and one receivable (flag 2). Both must still be there after the
        // sign-out, because this path clears only the account tables.
        m_app->execLocal(QStringLiteral("insert into VENDAS (ID, GUID, SINCRONIZAR_REGISTRO) values (-1, 'V-1', -2)"));
        m_app->execLocal(QStringLiteral("insert into CONTAS_RECEBER (ID, GUID, SINCRONIZAR_REGISTRO) values (1, 'C-1', 2)"));
        TfrmMenu *m = menu();

        QTest::mouseClick(m->Rectangle1(), Qt::LeftButton);
        QVERIFY(dialogo()->isShowing());
        // With no customers and no products there is no question: the success dialog appears
        // straight away, and the page has already switched to sign-in behind it.
        QCOMPARE(dialogo()->icon(), TIconDialog::Success);
        QCOMPARE(dialogo()->title(), QStringLiteral("Até Breve :)"));
        QCOMPARE(dialogo()->message(), QStringLiteral("Voce foi desconectado"));
        QCOMPARE(dialogo()->buttonTexts(), QStringList{QStringLiteral("Ok")});
        QCOMPARE(m->tabControl()->activeTab(), m->tbLogar());
        salvarTela(m, QStringLiteral("saida-ate-breve.png"));

        QCOMPARE(m_app->contarLocal(QStringLiteral("CONFIGURACAO")), 0);
        QCOMPARE(m_app->contarLocal(QStringLiteral("USUARIOS_MODULOS")), 0);
        QCOMPARE(m_app->contarLocal(QStringLiteral("VENDAS")), 1);
        QCOMPARE(m_app->contarLocal(QStringLiteral("CONTAS_RECEBER")), 1);

        // The dialog's only button leads back to the sign-in page, which must then show no
        // account.
        dialogo()->press(0);   // VoltarLogin
        paginaSemConta();
    }

    // "Sim": the last upload under the overlay, then the reset.
    void saidaComEnvio()
    {
        QVERIFY(entrarDemo(*m_app));
        pendencias();
        perguntaDeSaida();
        salvarTela(menu(), QStringLiteral("saida-pergunta.png"));
        // The spy is attached before "Sim" is pressed, so the single stage signal of the exit
        // upload cannot be missed.
        QSignalSpy etapas(menu(), &TfrmMenu::etapaSincronizacao);
        dialogo()->press(0);   // Sim

        TfrmMenu *m = menu();
        // The overlay appears asynchronously after "Sim". It must cover the whole form, with the
        // backdrop at 0.7 opacity.
        QVERIFY(QTest::qWaitFor([m] { return m->LytSincronizar()->isVisible(); }, 5000));
        QCOMPARE(m->LytSincronizar()->lblSincronizando()->text(),
                 QStringLiteral("Aguarde, estamos subindo seus dados antes de sair do app"));
        QCOMPARE(m->LytSincronizar()->geometry(), m->rect());
        QCOMPARE(m->LytSincronizar()->recFundo()->opacity(), 0.7);
        salvarTela(m, QStringLiteral("saida-enviando.png"));

        // The dialog can appear before the run flag clears, so the test waits for both before
        // reading the result.
        QVERIFY(esperarDialogo(dialogo()));
        QVERIFY(QTest::qWaitFor([m] { return !m->executandoSincronizacao(); }, 30000));
        QCOMPARE(dialogo()->icon(), TIconDialog::Success);
        QCOMPARE(dialogo()->title(), QStringLiteral("Sucesso"));
        QCOMPARE(dialogo()->message(), QStringLiteral("Até mais :) "));
        QVERIFY(m->LytSincronizar()->isHidden());
        salvarTela(m, QStringLiteral("saida-ate-mais.png"));
        dialogo()->press(0);
        // The exit upload emits exactly one stage, unlike the multi-stage menu sync.
        QCOMPARE(etapas.count(), 1);

        // Uploaded first, then everything but IBGE deleted.
        QCOMPARE(central(QStringLiteral("select count(*) from PESSOAS where GUID = '%1' and EMITENTE_CNPJ = '%2'")
                             .arg(kGuidCliente, kCnpjDemo))
                     .toInt(),
                 1);
        QCOMPARE(central(QStringLiteral("select count(*) from PESSOAS_FONE where GUID_PESSOA = '%1'").arg(kGuidCliente)).toInt(), 1);
        QCOMPARE(central(QStringLiteral("select count(*) from VENDAS where GUID = '%1'").arg(kGuidVenda)).toInt(), 1);
        // The central rows are checked before the local wipe: the customer, its phone and the
        // order all reached the server, and only then was the device emptied.
        soIbge();
        paginaSemConta();
    }

    // The last upload fails: nothing deleted, still signed in, the reason shown.
    void saidaComEnvioFalhando()
    {
        QVERIFY(entrarDemo(*m_app));
        pendencias();
        // Taken after the pending rows exist, so the later comparison covers them too.
        const QMap<QString, int> antes = contagens();
        // With both order tables gone from the central database, the order upload fails while the
        // earlier customer upload still goes through.
        m_central->exec(QStringLiteral("DROP TABLE VENDAS_ITENS"));
        m_central->exec(QStringLiteral("DROP TABLE VENDAS"));
        perguntaDeSaida();
        dialogo()->press(0);   // Sim

        TfrmMenu *m = menu();
        QVERIFY(QTest::qWaitFor([this] { return dialogo()->isShowing(); }, 30000));
        QVERIFY(QTest::qWaitFor([m] { return !m->executandoSincronizacao(); }, 30000));
        QCOMPARE(dialogo()->icon(), TIconDialog::Error);
        QCOMPARE(dialogo()->title(), QStringLiteral("Opss :("));
        const QString msg = dialogo()->message();
        // The message starts with the fixed first line and a CRLF, followed by the driver's text
        // naming the missing table.
        QVERIFY2(msg.startsWith(SincronizacaoTela::kFalhaPrimeiraLinha + QStringLiteral("\r\n")), qPrintable(msg));
        QVERIFY2(msg.contains(QStringLiteral("VENDAS")) && msg.contains(QStringLiteral("doesn't exist")), qPrintable(msg));
        QVERIFY(m->LytSincronizar()->isHidden());
        salvarTela(m, QStringLiteral("saida-falhou.png"));
        dialogo()->press(0);

        // Nothing deleted (the customer went up before the failure and is no
        // longer pending, but it is still on the device).
        QCOMPARE(contagens(), antes);
        // The customer that went up before the failure is now flagged 2 (synchronised), yet it
        // stays on the device.
        QCOMPARE(m_app->valorLocal(QStringLiteral("select SINCRONIZAR_REGISTRO from PESSOAS where GUID = :g"),
                                   {{QStringLiteral("g"), kGuidCliente}})
                     .toInt(),
                 2);
        // Still signed in, and the dashboard works.
        QCOMPARE(m->tabControl()->activeTab(), m->tbLogado());
        // The session is intact: the configuration still holds the demo seller's e-mail. Opening
        // the customers panel raises no permission dialog.
        QCOMPARE(dmPrincipal()->qryConfiguracoes.asString(QStringLiteral("EMAIL")), kVendedorDemo);
        QTest::mouseClick(m->PanelClientes(), Qt::LeftButton);
        QVERIFY(!dialogo()->isShowing());
        QVERIFY(frmClientes() && frmClientes()->isVisible());
        frmClientes()->close();
    }

    // "Não": the reset without an upload.
    void saidaSemEnvio()
    {
        QVERIFY(entrarDemo(*m_app));
        pendencias();
        perguntaDeSaida();
        dialogo()->press(1);   // Não
        QVERIFY(!dialogo()->isShowing());
        QVERIFY(!menu()->executandoSincronizacao());
        QVERIFY(menu()->LytSincronizar()->isHidden());
        soIbge();
        paginaSemConta();
        QCOMPARE(central(QStringLiteral("select count(*) from PESSOAS where GUID = '%1'").arg(kGuidCliente)).toInt(), 0);
        QCOMPARE(central(QStringLiteral("select count(*) from VENDAS where GUID = '%1'").arg(kGuidVenda)).toInt(), 0);
    }

    void desconectarNao()
    {
        // A stored account plus iniciar(false) opens the sign-in page in its "account remembered"
        // state, with the sign-out layout visible.
        m_app->guardarConta(QStringLiteral("maria@empresa.com.br"), QStringLiteral("segredo1"));
        m_app->iniciar(false);
        TfrmMenu *m = menu();
        QVERIFY(m->LayoutDeslogar()->isVisible());
        // Focus is put on the code edit first, so the later check shows that "Não" moves it to the
        // password edit.
        m->edtCodigoVendedor()->setFocus();
        QTest::mouseClick(m->Rectangle2(), Qt::LeftButton);
        QVERIFY(dialogo()->isShowing());
        QCOMPARE(dialogo()->icon(), TIconDialog::Question);
        QCOMPARE(dialogo()->title(), QStringLiteral("Pergunta"));
        QCOMPARE(dialogo()->message(), kDesconectar);
        QCOMPARE(dialogo()->buttonTexts(), (QStringList{QStringLiteral("Sim"), QStringLiteral("Não")}));
        dialogo()->press(1);
        QVERIFY(!dialogo()->isShowing());
        QCOMPARE(m->focusWidget(), static_cast<QWidget *>(m->edtSenhaVendedor()));
        // "Não" keeps the account: one configuration row and one permissions row remain, and the
        // code edit stays disabled while the account is stored.
        QCOMPARE(m_app->contarLocal(QStringLiteral("CONFIGURACAO")), 1);
        QCOMPARE(m_app->contarLocal(QStringLiteral("USUARIOS_MODULOS")), 1);
        QVERIFY(m->LayoutDeslogar()->isVisible());
        QVERIFY(!m->edtCodigoVendedor()->isEnabled());
    }

    // "Sim" deletes what was never uploaded; the question says how much.
    void desconectarSim_data()
    {
        // The count comes from the SINCRONIZAR_REGISTRO flag of -2, whatever the ID. With 3
        // pending rows the rows are PESSOAS, PESSOAS_EMAIL and a CONTAS_RECEBER row with a
        // positive ID, and the warning switches from singular to plural.
        QTest::addColumn<int>("pendentes");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("nada pendente") << 0 << QString();
        QTest::newRow("uma alteração") << 1 << QStringLiteral("\r\nHá 1 alteração ainda não enviada; ela será perdida.");
        QTest::newRow("três alterações") << 3 << QStringLiteral("\r\nHá 3 alterações ainda não enviadas; elas serão perdidas.");
    }
    void desconectarSim()
    {
        QFETCH(int, pendentes);
        QFETCH(QString, aviso);
        m_app->guardarConta(QStringLiteral("maria@empresa.com.br"), QStringLiteral("segredo1"));
        // Synchronised rows do not count; pending ones do.
        m_app->execLocal(QStringLiteral("insert into PRODUTOS (ID, GUID, SINCRONIZAR_REGISTRO, DESCRICAO) values (1, 'P-1', 2, 'x')"));
        if (pendentes >= 1)
            m_app->execLocal(QStringLiteral("insert into PESSOAS (ID, GUID, SINCRONIZAR_REGISTRO, RAZAO) values (-1, 'C-1', -2, 'a')"));
        if (pendentes >= 3) {
            m_app->execLocal(QStringLiteral("insert into PESSOAS_EMAIL (ID, GUID, SINCRONIZAR_REGISTRO) values (-1, 'E-1', -2)"));
            m_app->execLocal(QStringLiteral("insert into CONTAS_RECEBER (ID, GUID, SINCRONIZAR_REGISTRO) values (5, 'R-1', -2)"));
        }
        m_app->iniciar(false);
        TfrmMenu *m = menu();
        QTest::mouseClick(m->Rectangle2(), Qt::LeftButton);
        QVERIFY(dialogo()->isShowing());
        // The warning is appended straight after kDesconectar. Its leading CRLF puts it on a new
        // line, and with no pending rows it is empty.
        QCOMPARE(dialogo()->message(), kDesconectar + aviso);
        if (pendentes == 3)
            salvarTela(m, QStringLiteral("desconectar-pergunta.png"));
        dialogo()->press(0);   // Sim

        QVERIFY(!dialogo()->isShowing());
        soIbge();
        paginaSemConta();
        // After "Sim" the focus lands on the now re-enabled code edit, ready for a new sign-in.
        QCOMPARE(m->focusWidget(), static_cast<QWidget *>(m->edtCodigoVendedor()));
        salvarTela(m, QStringLiteral("desconectado.png"));
    }
};

MIRTO_APP_TEST_MAIN(TstSaida)
#include "tst_saida.moc"
