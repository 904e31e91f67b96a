#pragma once
// The main menu: the application's main form and home screen, with the
// sign-in page and the dashboard.

#include "Form.h"

class TTabControl;

class TfrmMenu : public TForm {
    Q_OBJECT
public:
    explicit TfrmMenu(QWidget *parent = nullptr);

    TTabControl *tabControl() const { return m_tabs; }
    QWidget *tbLogar() const { return m_tbLogar; }
    QWidget *tbLogado() const { return m_tbLogado; }

public slots:
    // Refreshes the four dashboard counts (on a worker thread).
    void atualizaCards();

protected:
    void FormShow() override;

private:
    TTabControl *m_tabs;
    QWidget *m_tbLogar;
    QWidget *m_tbLogado;
};

// The application-wide instance.
TfrmMenu *frmMenu();
