#include "Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace {
QStringList g_messages;
QStringList g_errors;

void openBox(const QString &objectName, QMessageBox::Icon icon, const QString &title, const QString &text,
             QWidget *parent)
{
    if (!parent)
        parent = QApplication::activeWindow();
    auto *box = new QMessageBox(icon, title, text, QMessageBox::Ok, parent);
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box->open();
}
} // namespace

void ShowMessage(const QString &text, QWidget *parent)
{
    g_messages << text;
    openBox(QStringLiteral("ShowMessage"), QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, parent);
}

namespace ErrorDisplay {
void show(const QString &message)
{
    g_errors << message;
    openBox(QStringLiteral("ErrorDisplay"), QMessageBox::Critical, QStringLiteral("Erro"), message, nullptr);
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
    const auto widgets = QApplication::allWidgets();
    for (QWidget *w : widgets) {
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            if (box->objectName() == QLatin1String("ShowMessage") || box->objectName() == QLatin1String("ErrorDisplay"))
                box->close();
        }
    }
}
} // namespace MessageLog
