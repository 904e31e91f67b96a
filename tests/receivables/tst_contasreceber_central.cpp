// A receipt recorded on screen reaches the central database: the company's
// customer and receivables come down with the receivables run, the
// salesperson records the receipt of one of them in the editor, and the
// next receivables run uploads it (RECEBIDO_MOBILE "S", RECEBIDO "Sim", the
// note and the date) while its download no longer selects it, so the device
// row stays as recorded, in state 2, and off the list.

#include "Application.h"
#include "DmContasReceber.h"
#include "FrmContasReceber.h"
#include "FrmEditaContasReceber.h"
#include "ListaContas.h"
#include "Messages.h"
#include "Registry.h"
#include "SincTeste.h"
#include "TabControl.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Customer name that the saved note embeds, so the expected central and device OBSERVACAO values
// below are built from it.
const QString kRazao = u"Mercado Boa Vista Ltda"_s;
// Central table that the rows below are inserted into.
const QString C = u"CONTAS_RECEBER"_s;

} // namespace

// Drives the receivables screen and the editor with real mouse and key events, and checks the
// outcome in both the device database and the central database that AmbienteSinc provides.
class TstContasReceberCentral : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void reciboDaTelaSobeENaoDesce();

private:
    // Runs the receivables screen's sequence; returns the rows each
    // transfer moved.
    QMap<QString, int> sincronizarContas(AmbienteSinc &amb);
    void clicar(QWidget *w);
    void clicarLinha(QListView *lv, int linha);
    void pesquisarEEscolherCliente(TfrmContasReceber *form);
};

void TstContasReceberCentral::initTestCase()
{
    // Every test is stopped unless the system locale is pt_BR.
    QCOMPARE(QLocale::system().name(), u"pt_BR"_s);
}

void TstContasReceberCentral::cleanup()
{
    // The pointers in Registry refer to locals of the test function, which are gone once it
    // returns, so they are dropped here even when a check failed midway.
    MessageLog::closeAll();
    Registry::clear();
}

QMap<QString, int> TstContasReceberCentral::sincronizarContas(AmbienteSinc &amb)
{
    // Keyed "up" and "down"; a step that never reports leaves its key absent, and value() then
    // reads 0.
    QMap<QString, int> movidas;
    amb.sinc().iniciarExecucao();
    amb.sinc().executar(TdmSinc::sequencia(TdmSinc::Execucao::ContasReceber), {},
                        [&](const TdmSinc::Passo &p, int n) {
                            // The callback fires for each step of the sequence with the rows that
                            // step moved; the two receivables transfers are picked out by
                            // comparing member-function pointers, and every other step is ignored.
                            if (p.procedimento == &TdmSinc::SincContasReceberUp)
                                movidas[u"up"_s] = n;
                            else if (p.procedimento == &TdmSinc::SincContasReceberDown)
                                movidas[u"down"_s] = n;
                        });
    // The people upload renewed the local connection, closing the
    // permission row with it.
    amb.dm().permissoes.reabrir();
    return movidas;
}

void TstContasReceberCentral::clicar(QWidget *w)
{
    // Open message windows are closed first, so that the click lands on w's own window once it has
    // been activated and has become active.
    MessageLog::closeAll();
    w->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w->window()));
    QVERIFY(w->isVisible());
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    // Delivers the events queued by the click before the caller inspects their effect.
    QCoreApplication::processEvents();
}

void TstContasReceberCentral::clicarLinha(QListView *lv, int linha)
{
    const QModelIndex idx = lv->model()->index(linha, 0);
    QVERIFY(idx.isValid());
    lv->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(lv->window()));
    // The click goes to the viewport, at the centre of the row's visual rectangle, because that is
    // the widget that receives the list view's mouse events.
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualRect(idx).center());
    QCoreApplication::processEvents();
}

void TstContasReceberCentral::pesquisarEEscolherCliente(TfrmContasReceber *form)
{
    // The search for "Mercado" must find exactly the one customer inserted centrally; picking it
    // is what brings up the receivables tab, which the test checks afterwards.
    auto *edt = form->findChild<QLineEdit *>(u"edtPesquisa"_s);
    QVERIFY(edt);
    edt->setText(u"Mercado"_s);
    clicar(form->findChild<QWidget *>(u"btnPesquisar"_s));
    QCOMPARE(form->modeloClientes()->rowCount(), 1);
    clicarLinha(form->findChild<QListView *>(u"lvClientes"_s), 0);
}

void TstContasReceberCentral::reciboDaTelaSobeENaoDesce()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(u"ana@x.com"_s, kCnpj);
    Registry::add(u"dmPrincipal"_s, &amb.dm());
    Registry::add(u"dmSinc"_s, &amb.sinc());
    TdmContasReceber contas(&amb.dm());
    Registry::add(u"dmContasReceber"_s, &contas);
    // Grants the device user both receivables permissions; the permission row is then reopened so
    // that it reads the new grants.
    amb.inserirLocal(u"USUARIOS_MODULOS"_s, {{u"CONTAS"_s, u"S"_s}, {u"CONTAS_EDITAR"_s, u"S"_s}});
    amb.dm().permissoes.reabrir();

    // The company's customer and two open receivables, centrally; one of
    // another company with the same GUID.
    amb.inserirCentral(u"PESSOAS"_s, {{u"ID"_s, 70}, {kGuid, chave(70)}, {u"RAZAO"_s, kRazao},
                                      {u"FANTASIA"_s, u"Boa Vista"_s}, {u"ATIVO"_s, u"S"_s}, {kEmitente, kCnpj}});
    // Receivable n gets ID 500+n and guid(n), so number 1 of kCnpj and of kOutra share both ID and
    // GUID; each one is 150.5, nothing is received, RECEBIDO is "Não" and RECEBIDO_MOBILE is "N".
    auto receber = [&](int n, const QString &cnpj, const QString &vencimento) {
        return Valores{{u"ID"_s, 500 + n}, {kGuid, guid(n)}, {u"ID_PESSOA"_s, 70}, {u"DOCUMENTO"_s, u"NF %1"_s.arg(n)},
                       {u"ESPECIE"_s, u"Boleto"_s}, {u"VALOR"_s, 150.5}, {u"VALOR_RECEBIDO"_s, 0},
                       {u"DATA_VENCIMENTO"_s, QDateTime::fromString(vencimento, u"yyyy-MM-dd hh:mm:ss"_s)},
                       {u"RECEBIDO"_s, u"Não"_s}, {u"RECEBIDO_MOBILE"_s, u"N"_s},
                       {u"OBSERVACAO"_s, u"nota da empresa"_s}, {kEmitente, cnpj}};
    };
    amb.inserirCentral(C, receber(1, kCnpj, u"2024-03-10 00:00:00"_s));
    amb.inserirCentral(C, receber(2, kCnpj, u"2024-04-10 00:00:00"_s));
    amb.inserirCentral(C, receber(1, kOutra, u"2024-03-10 00:00:00"_s));
    // Joins the other company's four columns with '|', with a null upload mark read as 'nulo', so
    // that one string snapshots the row; it is compared again after the second run.
    const QString sqlOutraEmpresa =
        u"SELECT CONCAT_WS('|', RECEBIDO, RECEBIDO_MOBILE, OBSERVACAO, COALESCE(SINCRONIZAR_REGISTRO, 'nulo')) "
        "FROM CONTAS_RECEBER WHERE EMITENTE_CNPJ = '%1'"_s.arg(kOutra);
    const QString outraEmpresa = amb.valorCentral(sqlOutraEmpresa).toString();
    QCOMPARE(outraEmpresa, u"Não|N|nota da empresa|nulo"_s);

    QMap<QString, int> movidas = sincronizarContas(amb);
    // The first run has no marked rows to upload; only the two kCnpj receivables come down, and
    // the kOutra row with the same GUID does not.
    QCOMPARE(movidas.value(u"up"_s), 0);
    QCOMPARE(movidas.value(u"down"_s), 2);

    // On screen: the customer, its two receivables, the earlier one opened.
    TfrmContasReceber form(&contas);
    Registry::add(u"frmContasReceber"_s, &form);
    form.FormCreate();
    form.resize(360, 640);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    pesquisarEEscolherCliente(&form);
    QCOMPARE(form.tabControl()->activeTab(), form.tbListaContas());
    QCOMPARE(form.modeloContas()->rowCount(), 2);
    // Row 0 is guid(1), whose due date of 2024-03-10 is the earlier of the two.
    QCOMPARE(form.modeloContas()->index(0, 0).data(TModeloContas::PapelGuid).toString(), guid(1));
    clicarLinha(form.findChild<QListView *>(u"lvListaContas"_s), 0);
    TFrmEditaContasReceber *ed = form.editor();
    QVERIFY(ed);
    QVERIFY(QTest::qWaitForWindowExposed(ed));

    auto *status = ed->findChild<QComboBox *>(u"statusBox"_s);
    status->setCurrentIndex(status->findText(u"Sim"_s));
    // The receipt date is three days back, yet the expected note further down names today.
    const QDate data = QDate::currentDate().addDays(-3);
    ed->findChild<QDateEdit *>(u"edtDataRecebimento"_s)->setDate(data);
    auto *memo = ed->findChild<QPlainTextEdit *>(u"Memo1"_s);
    ed->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(ed));
    // The memo gets focus before keyClicks so that the typed text goes into it.
    memo->setFocus();
    QTest::keyClicks(memo, u"Pago em dinheiro"_s);
    clicar(ed->findChild<QWidget *>(u"ImgSalvar"_s));
    // Saving shows a dialog; press(0) answers it with its first button, after which the editor
    // goes away, and QTRY_VERIFY polls until it has.
    QVERIFY(ed->dialog()->isShowing());
    ed->dialog()->press(0);
    QTRY_VERIFY(!form.editor());

    // Expected OBSERVACAO: the typed text, CR LF, then the note naming the customer and today's
    // date in dd/MM/yyyy.
    const QString observacao = u"Pago em dinheiro\r\nRecebido de "_s + kRazao + u" em "_s
                             + QDate::currentDate().toString(u"dd/MM/yyyy"_s) + u" através do Mobile."_s;
    const QString onde = u" FROM CONTAS_RECEBER WHERE GUID = '%1'"_s.arg(guid(1));
    // On the device the save marks the row with -2 and leaves RECEBIDO as "Não"; the receipt is
    // carried by RECEBIDO_MOBILE.
    QCOMPARE(amb.valorLocal(u"SELECT SINCRONIZAR_REGISTRO"_s + onde).toInt(), -2);
    QCOMPARE(amb.valorLocal(u"SELECT RECEBIDO"_s + onde).toString(), u"Não"_s);

    // The next run: the receipt goes up as received and does not come back.
    movidas = sincronizarContas(amb);
    // One row goes up, the marked one; one comes down, because guid(1) is no longer selected and
    // only guid(2) is.
    QCOMPARE(movidas.value(u"up"_s), 1);
    QCOMPARE(movidas.value(u"down"_s), 1);

    // The CNPJ filter is needed because guid(1) also exists centrally under kOutra.
    const QString ondeCentral = onde + u" AND EMITENTE_CNPJ = '%1'"_s.arg(kCnpj);
    QCOMPARE(amb.valorCentral(u"SELECT COUNT(*)"_s + ondeCentral).toInt(), 1);
    QCOMPARE(amb.valorCentral(u"SELECT RECEBIDO_MOBILE"_s + ondeCentral).toString(), u"S"_s);
    QCOMPARE(amb.valorCentral(u"SELECT RECEBIDO"_s + ondeCentral).toString(), u"Sim"_s);
    QCOMPARE(amb.valorCentral(u"SELECT OBSERVACAO"_s + ondeCentral).toString(), observacao);
    // The date-only receipt is stored centrally as midnight of that day.
    QCOMPARE(amb.valorCentral(u"SELECT DATA_RECEBIMENTO"_s + ondeCentral).toDateTime(), data.startOfDay());
    QCOMPARE(amb.valorCentral(u"SELECT SINCRONIZAR_REGISTRO"_s + ondeCentral).toInt(), -2);
    QCOMPARE(amb.valorCentral(u"SELECT VALOR"_s + ondeCentral).toDouble(), 150.5);
    // The other receivable is still open centrally; the other company's row
    // is untouched.
    QCOMPARE(amb.valorCentral(u"SELECT RECEBIDO FROM CONTAS_RECEBER WHERE GUID = '%1'"_s.arg(guid(2))).toString(), u"Não"_s);
    QCOMPARE(amb.valorCentral(sqlOutraEmpresa).toString(), outraEmpresa);

    // The device row keeps what was recorded, now synchronised.
    QCOMPARE(amb.valorLocal(u"SELECT SINCRONIZAR_REGISTRO"_s + onde).toInt(), 2);
    QCOMPARE(amb.valorLocal(u"SELECT RECEBIDO_MOBILE"_s + onde).toString(), u"S"_s);
    QCOMPARE(amb.valorLocal(u"SELECT RECEBIDO"_s + onde).toString(), u"Não"_s);
    QCOMPARE(amb.valorLocal(u"SELECT OBSERVACAO"_s + onde).toString(), observacao);
    // The device keeps the date as text in the form "yyyy-MM-dd 00:00:00".
    QCOMPARE(amb.valorLocal(u"SELECT DATA_RECEBIMENTO"_s + onde).toString(),
             data.toString(u"yyyy-MM-dd"_s) + u" 00:00:00"_s);

    // And off the list.
    pesquisarEEscolherCliente(&form);
    QCOMPARE(form.modeloContas()->rowCount(), 1);
    QCOMPARE(form.modeloContas()->index(0, 0).data(TModeloContas::PapelGuid).toString(), guid(2));
    // Clears the registrations before amb, contas and form are destroyed at the end of this
    // function.
    Registry::clear();
}

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    TstContasReceberCentral t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_contasreceber_central.moc"
