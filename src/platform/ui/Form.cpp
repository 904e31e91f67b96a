#include "Form.h"

#include "BackKey.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QShowEvent>

TForm::TForm(const QString &name, const QString &caption, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    setAttribute(Qt::WA_StyledBackground);
    resize(360, 640);
    m_dialog = new TFancyDialog(this);
}

void TForm::Show()
{
    if (m_maximized)
        showMaximized();
    else
        show();
    raise();
    activateWindow();
}

void TForm::FormKeyUp(int &key)
{
    BackKey::processaTecla(key);
}

void TForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TForm::keyReleaseEvent(QKeyEvent *event)
{
    int key = event->key();
    FormKeyUp(key);
    if (key == 0) {
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void TForm::keyPressEvent(QKeyEvent *event)
{
    // The back key's press must not reach the platform either while the
    // release is swallowed.
    if (BackKey::isBackKey(event->key()) && !BackKey::keyboardVisible()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
