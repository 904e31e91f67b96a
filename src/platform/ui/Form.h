#pragma once
// Base of every screen: a full-window form with the handlers the screens
// override (FormCreate, FormShow, FormClose, FormKeyUp), its own dialog, and
// the back-key filter. On the desktop the list and editor screens open
// maximised; on a phone every form fills the screen.

#include "FancyDialog.h"

#include <QWidget>

class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(const QString &name, const QString &caption, QWidget *parent = nullptr);

    // Creation handler, run by start-up (or by whoever creates the form)
    // right after the form is registered.
    virtual void FormCreate() {}
    // Shows the form: maximised when it is one of the large screens.
    void Show();
    TFancyDialog *dialog() const { return m_dialog; }
    void setOpensMaximized(bool on) { m_maximized = on; }

protected:
    virtual void FormShow() {}
    virtual void FormClose() {}
    // Any key released on the form; the default filters the back key.
    virtual void FormKeyUp(int &key);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TFancyDialog *m_dialog;
    bool m_maximized = false;
};
