/*
 * Records each message or error text, then opens a notice through TFancyDialog::aviso. Guarded
 * pointers to the notices are kept, so MessageLog can list the ones still showing or press them
 * all closed.
 */
#include "Messages.h"

#include "FancyDialog.h"

#include <QApplication>
#include <QPointer>

namespace {
QStringList g_messages;
QStringList g_errors;
QList<QPointer<TFancyDialog>> g_open;

void openBox(TIconDialog icon, const QString &title, const QString &text, QWidget *parent)
{
    // Notices already deleted are pruned first, so the list holds only live or hidden boxes.
    g_open.removeAll(QPointer<TFancyDialog>());
    g_open << TFancyDialog::aviso(parent, icon, title, text);
}
} // namespace

void ShowMessage(const QString &text, QWidget *parent)
{
    g_messages << text;
    openBox(TIconDialog::Information, QStringLiteral("Aviso"), text, parent);
}

namespace ErrorDisplay {
void show(const QString &message)
{
    g_errors << message;
    // Errors pass no parent, so aviso receives a null window.
    openBox(TIconDialog::Error, QStringLiteral("Erro"), message, nullptr);
}
} // namespace ErrorDisplay

namespace MessageLog {
QStringList messages() { return g_messages; }
QStringList errors() { return g_errors; }
void clear()
{
    g_messages.clear();
    g_errors.clear();
}
void closeAll()
{
    // Newest first, as the user would answer them.
    const auto boxes = open();
    for (auto it = boxes.crbegin(); it != boxes.crend(); ++it)
        (*it)->press(0);
    g_open.clear();
}
QList<TFancyDialog *> open()
{
    QList<TFancyDialog *> out;
    for (const auto &d : g_open) {
        if (d && d->isShowing())
            out << d.data();
    }
    return out;
}
} // namespace MessageLog
