/*
 * Runs work on self-deleting threads and moves steps onto the application object's thread, either
 * queued or blocking; errors that escape a worker go through one mutex-guarded handler, which is
 * copied out under the lock and then called on the main thread.
 */
#include "Threads.h"

#include "AppError.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <exception>

namespace {
QMutex g_handlerMutex;
std::function<void(const QString &)> g_handler;
} // namespace

namespace Threads {

bool isMainThread()
{
    auto *app = QCoreApplication::instance();
    // Without an application object no thread counts as main.
    return app && QThread::currentThread() == app->thread();
}

void setUnhandledErrorHandler(std::function<void(const QString &)> handler)
{
    QMutexLocker lock(&g_handlerMutex);
    g_handler = std::move(handler);
}

void reportUnhandled(const QString &message)
{
    std::function<void(const QString &)> handler;
    {
        QMutexLocker lock(&g_handlerMutex);
        handler = g_handler;
    }
    if (!handler) {
        qWarning("%s", qPrintable(message));
        return;
    }
    if (isMainThread())
        handler(message);
    else
        Queue([handler, message] { handler(message); });
}

QThread *CreateAnonymousThread(std::function<void()> work)
{
    // Every exception is caught here, since one escaping a thread's function would end the
    // process.
    QThread *thread = QThread::create([work = std::move(work)] {
        try {
            work();
        } catch (const std::exception &e) {
            reportUnhandled(errorMessage(e));
        } catch (...) {
            reportUnhandled(QStringLiteral("Erro desconhecido"));
        }
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return thread;
}

void Synchronize(const std::function<void()> &step)
{
    // With no application object there is no event loop to hand the step to, so it runs on the
    // calling thread.
    if (isMainThread() || !QCoreApplication::instance()) {
        step();
        return;
    }
    // The step's exception is carried back as an exception_ptr, since it cannot cross the queued
    // call itself.
    std::exception_ptr error;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            try {
                step();
            } catch (...) {
                error = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (error)
        std::rethrow_exception(error);
}

void Queue(std::function<void()> step)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(step), Qt::QueuedConnection);
}

void Sleep(int milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

} // namespace Threads
