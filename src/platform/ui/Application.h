#pragma once
// The application object: an exception that escapes an event handler is
// shown by the error display with its own message, and the application goes
// on. It speaks Brazilian Portuguese from the start: Qt's own texts (the
// file chooser, the standard buttons, the edit menus) come from Qt's pt-BR
// translations.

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
    // Installs Qt's pt-BR translations (done by the constructor); false when
    // they are not installed on the machine.
    static bool carregarTraducoes();
};
