#include "Application.h"

#include "AppError.h"
#include "Messages.h"
#include "Threads.h"

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    Threads::setUnhandledErrorHandler([](const QString &message) { ErrorDisplay::show(message); });
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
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
