// The dashboard's field status line against the real central database: a
// customer made on the device is counted as changes waiting to be sent,
// and a successful menu run sends them, leaving none.

#include "AmbienteApp.h"
#include "Application.h"
#include "FrmClientes.h"
#include "Controls.h"
#include "Loading.h"
#include "MenuControles.h"
#include "Messages.h"
#include "TesteCentral.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

// Each test builds a fresh central database fixture and an app environment over it in init, then
// drops both in cleanup, so no rows or sign-in carry from one test to the next.
class TstSituacaoCampo : public QObject {
    Q_OBJECT

    std::unique_ptr<CentralDbFixture> m_central;
    // Declared after m_central, so it is destroyed first; this matters because the environment is
    // handed a raw pointer to the fixture, and cleanup resets them in the same order.
    std::unique_ptr<AmbienteApp> m_app;

private slots:
    void init()
    {
        m_central = std::make_unique<CentralDbFixture>(true);
        QVERIFY2(m_central->ok(), qPrintable(m_central->error()));
        m_app = std::make_unique<AmbienteApp>(m_central.get());
        QVERIFY2(m_app->ok(), qPrintable(m_app->error()));
        // The dashboard checks below rely on this sign-in having succeeded and having probed the
        // server.
        QVERIFY(entrarDemo(*m_app));
    }
    void cleanup()
    {
        // Hides any loading overlay the sync run left up before the app it belongs to is torn
        // down.
        TLoading::Hide();
        m_app.reset();
        m_central.reset();
        // Any error logged during the test, including while the app and fixture are destroyed,
        // fails the test here with all the messages joined one per line.
        QVERIFY2(MessageLog::errors().isEmpty(), qPrintable(MessageLog::errors().join(QLatin1Char('\n'))));
    }

    void pendentesAteSincronizar()
    {
        TfrmMenu *m = frmMenu();
        // The first sign-in probed the server, which answered.
        QCOMPARE(m->lblSituacaoCampo()->text(), u"Nenhuma alteração aguardando envio · conectado"_s);

        QTest::mouseClick(m->PanelClientes(), Qt::LeftButton);
        TfrmClientes *tela = frmClientes();
        QVERIFY(tela);
        // Drives the customer screen through its handlers rather than clicks: new, a name only,
        // save, close.
        tela->img_add_clienteClick();
        tela->findChild<QLineEdit *>(u"edtRazaoSocial"_s)->setText(u"Cliente do Aparelho"_s);
        tela->img_salvarClick();
        tela->img_fecharClick();
        // The status line is only reread once the cards refresh after the screen closes.
        QVERIFY(AmbienteApp::esperarCards(m));
        // Three: the customer row together with its telephone and e-mail rows.
        QCOMPARE(m->lblSituacaoCampo()->text(), u"3 alterações aguardando envio · conectado"_s);

        QTest::mouseClick(m->Sincronizar(), Qt::LeftButton);
        QVERIFY(esperarDialogo(m->dialog()));
        // The run is asynchronous; this waits up to 60 seconds for it to finish before the
        // dialog's final message is read.
        QVERIFY(QTest::qWaitFor([m] { return !m->executandoSincronizacao(); }, 60000));
        QCOMPARE(m->dialog()->message(), u"Dados Sincronizados!"_s);
        // Dismissing the result dialog lets the cards reload, so the line shows the count after
        // the send.
        m->dialog()->press(0);
        QVERIFY(AmbienteApp::esperarCards(m));
        QCOMPARE(m->lblSituacaoCampo()->text(), u"Nenhuma alteração aguardando envio · conectado"_s);
        // Exactly one matching row in the central database proves the customer arrived once, with
        // no duplicate.
        QCOMPARE(valorCentral(*m_central, u"select count(*) from PESSOAS where RAZAO = 'Cliente do Aparelho'"_s).toInt(), 1);
    }
};

MIRTO_APP_TEST_MAIN(TstSituacaoCampo)
#include "tst_situacao_campo.moc"
