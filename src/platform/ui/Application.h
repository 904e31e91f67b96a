#pragma once
// The application object: an exception that escapes an event handler is
// shown by the error display with its own message, and the application goes
// on.

#include <QApplication>
#include <functional>

class TApplication : public QApplication {
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // Runs a creation handler (or any step) and shows its error, if any.
    static void runGuarded(const std::function<void()> &step);
    // True on platforms whose screens have orientations (phones, tablets).
    static bool hasOrientations();
};
