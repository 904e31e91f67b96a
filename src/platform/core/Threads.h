#pragma once
// Worker threads and the hand-over of steps to the main thread.
//
// A worker never touches a screen control: it hands each screen change to
// the main thread with Synchronize() and waits until it has run. An error
// raised by that step is raised again in the waiting worker, so a run's own
// error path sees it.

#include <QThread>
#include <functional>

namespace Threads {

// Starts `work` on a new thread that deletes itself when done. An exception
// that escapes `work` goes to the unhandled-error handler (the application's
// error display), on the main thread.
QThread *CreateAnonymousThread(std::function<void()> work);

// Runs `step` on the main thread and waits for it. Called on the main thread
// it simply runs the step.
void Synchronize(const std::function<void()> &step);

// Queues `step` on the main thread without waiting.
void Queue(std::function<void()> step);

void Sleep(int milliseconds);

bool isMainThread();

// Where errors escaping a worker are reported; the UI layer installs the
// application's error display here.
void setUnhandledErrorHandler(std::function<void(const QString &)> handler);
void reportUnhandled(const QString &message);

} // namespace Threads
