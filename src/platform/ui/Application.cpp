/*
 * Installs application-wide error handling: exceptions escaping event delivery or a guarded step
 * are caught and shown through ErrorDisplay, and errors Threads reports go to the same display.
 * Qt's pt-BR translations are loaded once at construction.
 */
#include "Application.h"

#include "AppError.h"
#include "Messages.h"
#include "Threads.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    Threads::setUnhandledErrorHandler([](const QString &message) { ErrorDisplay::show(message); });
    carregarTraducoes();
}

bool TApplication::carregarTraducoes()
{
    // A function-local static, so the translator is installed at most once per process. After a
    // failed load it stays null, so a later call tries again.
    static QTranslator *traducao = nullptr;
    if (traducao)
        return true;
    // Parented to qApp, which then owns it; it is deleted here only when the load fails.
    auto *t = new QTranslator(qApp);
    // The app's screens are Brazilian Portuguese whatever the machine's
    // language, so Qt's texts are too.
    if (!t->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    traducao = t;
    return true;
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        // An exception thrown by a slot or event handler during delivery lands here. The event
        // then counts as not handled (false), and the loop goes on.
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ErrorDisplay::show(errorMessage(e));
    } catch (...) {
        ErrorDisplay::show(QStringLiteral("Erro desconhecido"));
    }
    return false;
}

void TApplication::runGuarded(const std::function<void()> &step)
{
    try {
        step();
    } catch (const std::exception &e) {
        ErrorDisplay::show(errorMessage(e));
    } catch (...) {
        ErrorDisplay::show(QStringLiteral("Erro desconhecido"));
    }
}

bool TApplication::hasOrientations()
{
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    return true;
#else
    return false;
#endif
}
