#pragma once
// Plain message boxes and the application's error display, both drawn as
// the app's own dialog (TFancyDialog) over the screen they concern, stacked
// above any dialog already there. Neither blocks the event loop: the box is
// opened and the caller goes on. Both keep a record of what they showed,
// which the tests read.

#include <QString>
#include <QStringList>

class QWidget;
class TFancyDialog;

// A short notice with an OK button, over `parent` (or the active window).
void ShowMessage(const QString &text, QWidget *parent = nullptr);

namespace ErrorDisplay {
// Shows an error that nothing else handled, with its own message.
void show(const QString &message);
}

namespace MessageLog {
QStringList messages();   // every ShowMessage text, in order
QStringList errors();     // every error display text, in order
void clear();
// Closes every message box and error box still open.
void closeAll();
// The message boxes and error boxes up, oldest first.
QList<TFancyDialog *> open();
}
