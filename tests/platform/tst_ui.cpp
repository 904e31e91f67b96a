// The platform's screen pieces: the form dialog and its callbacks, the hand
// over of steps from a worker to the main thread, the error display, the
// page control and the back-key filter.

#include "AppError.h"
#include "Application.h"
#include "BackKey.h"
#include "Controls.h"
#include "Form.h"
#include "Messages.h"
#include "TabControl.h"
#include "Threads.h"

#include <QPushButton>
#include <QtTest>
#include <atomic>

// Throws from inside Qt's mouse-release delivery, so a test can check that an exception escaping
// an event handler is caught, shown and does not stop the application.
class ThrowingButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void mouseReleaseEvent(QMouseEvent *) override { throw AppError(QStringLiteral("falhou no clique")); }
};

class TstUi : public QObject {
    Q_OBJECT
private slots:
    // The log is emptied before each test, so comparisons against MessageLog::errors() see only
    // that test's errors.
    void init() { MessageLog::clear(); }
    void cleanup() { MessageLog::closeAll(); }

    void dialogButtonsRunTheirCallbacks()
    {
        TForm form(QStringLiteral("frm"), QStringLiteral("Teste"));
        form.show();
        QStringList calls;
        // The two lambdas capture calls by reference. They are valid only while this test function
        // runs, which holds because every press happens before it returns.
        form.dialog()->Show(TIconDialog::Question, QStringLiteral("Pergunta"), QStringLiteral("Continuar?"),
                            QStringLiteral("Sim"), [&] { calls << QStringLiteral("sim"); }, QStringLiteral("Não"),
                            [&] { calls << QStringLiteral("nao"); });
        QVERIFY(form.dialog()->isShowing());
        QCOMPARE(form.dialog()->icon(), TIconDialog::Question);
        QCOMPARE(form.dialog()->title(), QStringLiteral("Pergunta"));
        QCOMPARE(form.dialog()->message(), QStringLiteral("Continuar?"));
        QCOMPARE(form.dialog()->buttonTexts(), (QStringList{QStringLiteral("Sim"), QStringLiteral("Não")}));
        // A real tap on the second button.
        auto *second = form.dialog()->findChild<QPushButton *>(QStringLiteral("FancyDialogButton2"));
        QVERIFY(second);
        QTest::mouseClick(second, Qt::LeftButton);
        // Only the pressed button's callback runs, and the dialog hides afterwards.
        QCOMPARE(calls, QStringList{QStringLiteral("nao")});
        QVERIFY(!form.dialog()->isShowing());

        // One button: OK only; its callback may be empty.
        form.dialog()->Show(TIconDialog::Error, QStringLiteral("Ops"), QStringLiteral("Erro"));
        QCOMPARE(form.dialog()->buttonTexts(), QStringList{QStringLiteral("OK")});
        // An index past the last button is ignored, and the dialog stays open.
        form.dialog()->press(1); // absent: nothing
        QVERIFY(form.dialog()->isShowing());
        form.dialog()->press(0);
        QVERIFY(!form.dialog()->isShowing());
        // The OK press added nothing to calls, so the earlier "nao" is still the only entry.
        QCOMPARE(calls, QStringList{QStringLiteral("nao")});
    }

    void synchronizeRunsOnTheMainThreadAndReturnsItsError()
    {
        // ranOnMain and done are written by the worker and read here, hence atomic. workerSaw is a
        // plain QString and is read only after done is seen as true, which orders it after the
        // worker's write.
        std::atomic<bool> ranOnMain{false};
        QString workerSaw;
        std::atomic<bool> done{false};
        // The worker captures these locals by reference. The test must not return before done
        // turns true, which the wait below ensures.
        Threads::CreateAnonymousThread([&] {
            Threads::Synchronize([&] { ranOnMain = Threads::isMainThread(); });
            try {
                // Synchronize is expected to rethrow in the worker an AppError thrown by the step
                // it ran on the main thread.
                Threads::Synchronize([] { throw AppError(QStringLiteral("erro no passo")); });
            } catch (const AppError &e) {
                workerSaw = e.message();
            }
            done = true;
        });
        // QTRY_VERIFY_WITH_TIMEOUT keeps processing events while it waits up to 20000 ms. That is
        // what lets the main thread run the steps the worker hands over.
        QTRY_VERIFY_WITH_TIMEOUT(done.load(), 20000);
        QVERIFY(ranOnMain.load());
        QCOMPARE(workerSaw, QStringLiteral("erro no passo"));
    }

    void anErrorEscapingAWorkerReachesTheErrorDisplay()
    {
        // Nothing in the worker catches this error. It is expected to reach the error display, so
        // the wait polls MessageLog::errors() until it appears.
        Threads::CreateAnonymousThread([] { throw AppError(QStringLiteral("falha no trabalho")); });
        QTRY_COMPARE_WITH_TIMEOUT(MessageLog::errors(), QStringList{QStringLiteral("falha no trabalho")}, 20000);
    }

    void anErrorEscapingAnEventHandlerIsShownAndTheAppGoesOn()
    {
        ThrowingButton button(QStringLiteral("x"));
        button.show();
        // The click ends in ThrowingButton's throw. The error must be logged and mouseClick must
        // still return.
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(MessageLog::errors(), QStringList{QStringLiteral("falhou no clique")});
        // The event loop still runs.
        bool later = false;
        // A zero-delay timer fires only if the event loop is still dispatching after the
        // exception.
        QTimer::singleShot(0, [&] { later = true; });
        QTRY_VERIFY(later);
    }

    void creationHandlerErrorsAreShown()
    {
        // runGuarded must catch the error from the callable and log its message unchanged.
        TApplication::runGuarded([] { throw AppError(QStringLiteral("Erro de conexão com o banco de dados: x")); });
        QCOMPARE(MessageLog::errors(), QStringList{QStringLiteral("Erro de conexão com o banco de dados: x")});
    }

    void tabControlSwitchesPagesByAction()
    {
        TTabControl tabs;
        // addTab returns the new page, named after its argument. The first page added becomes the
        // active one.
        QWidget *a = tabs.addTab(QStringLiteral("tbA"));
        QWidget *b = tabs.addTab(QStringLiteral("tbB"));
        QCOMPARE(tabs.activeTab(), a);
        tabs.actMudarAba(b);
        QCOMPARE(tabs.activeTab(), b);
        QCOMPARE(b->objectName(), QStringLiteral("tbB"));
        QWidget stranger;
        // A widget that is not one of the pages is ignored, and the active page stays b.
        tabs.actMudarAba(&stranger); // not a page: ignored
        QCOMPARE(tabs.activeTab(), b);
    }

    void backKeyIsSwallowedUnlessTheKeyboardIsVisible_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keyboardVisible");
        QTest::addColumn<int>("expected");
        // processaTecla sets the key to 0, meaning swallowed, for either back code the rows name
        // when no keyboard is shown. With the keyboard visible, or for any other key including
        // Escape, the key passes through unchanged.
        QTest::newRow("hardware back, no keyboard") << 137 << false << 0;
        QTest::newRow("Qt back, no keyboard") << int(Qt::Key_Back) << false << 0;
        QTest::newRow("hardware back, keyboard visible") << 137 << true << 137;
        QTest::newRow("other key") << int(Qt::Key_A) << false << int(Qt::Key_A);
        QTest::newRow("escape") << int(Qt::Key_Escape) << false << int(Qt::Key_Escape);
    }
    void backKeyIsSwallowedUnlessTheKeyboardIsVisible()
    {
        QFETCH(int, key);
        QFETCH(bool, keyboardVisible);
        QFETCH(int, expected);
        // The provider is replaced for this row only and reset to empty at the end, so later tests
        // see the default again.
        BackKey::setKeyboardVisibleProvider([=] { return keyboardVisible; });
        int k = key;
        BackKey::processaTecla(k);
        QCOMPARE(k, expected);
        BackKey::setKeyboardVisibleProvider({});
    }

    void formSwallowsTheBackKeyRelease()
    {
        TForm form(QStringLiteral("frm"), QStringLiteral("Teste"));
        form.show();
        BackKey::setKeyboardVisibleProvider([] { return false; });
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Back, Qt::NoModifier);
        // The event starts unaccepted, so isAccepted afterwards proves the form handled the back
        // release. The form's visibility proves the release did not close it.
        release.setAccepted(false);
        QApplication::sendEvent(&form, &release);
        QVERIFY(release.isAccepted());
        QVERIFY(form.isVisible());
        BackKey::setKeyboardVisibleProvider({});
    }

    void fieldBoxKeepsItsBorderAndTag()
    {
        // The arguments are the box's name, the inner edit's object name and its placeholder, as
        // the checks below show. The border starts Neutral, and the tag string is returned exactly
        // as set.
        TFieldBox box(QStringLiteral("box"), QStringLiteral("edt"), QStringLiteral("Informe"));
        QCOMPARE(box.borderColor(), BorderColor::Neutral);
        box.setBorderColor(BorderColor::Invalid);
        QCOMPARE(box.borderColor(), BorderColor::Invalid);
        QCOMPARE(box.edit()->objectName(), QStringLiteral("edt"));
        QCOMPARE(box.edit()->placeholderText(), QStringLiteral("Informe"));
        box.setTagString(QStringLiteral("3550308"));
        QCOMPARE(box.tagString(), QStringLiteral("3550308"));
    }
};

int main(int argc, char **argv)
{
    // The application object is built before qExec, so it exists for every test in the run.
    TApplication app(argc, argv);
    TstUi t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_ui.moc"
