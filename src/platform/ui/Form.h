#pragma once
// Base of every screen: a full-window form with the handlers the screens
// override (FormCreate, FormShow, FormClose, FormKeyUp), its own dialog, and
// the back-key filter. On a phone every form fills the screen. On the
// desktop the app feels like one window: a screen opens with the geometry of
// the screen it was opened from (same place and size, maximised only when
// that one is), and a wide window keeps its content in a phone-width column.
// Escape goes back where the page on show has a back image (a control
// marked with the property "voltar"), and Enter opens a list's current row.

#include "FancyDialog.h"

#include <QMargins>
#include <QWidget>

class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(const QString &name, const QString &caption, QWidget *parent = nullptr);

    // Creation handler, run by start-up (or by whoever creates the form)
    // right after the form is registered.
    virtual void FormCreate() {}
    // Shows the form over `origem` with its geometry; without one, over the
    // active screen (or the last one shown). The first screen, with none
    // under it, opens maximised when it is one of the large screens.
    void Show(QWidget *origem = nullptr);
    // Widest the content gets on a wide window (0: no column).
    static constexpr int LarguraColuna = 480;
    void setColunaMaxima(int largura);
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
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ajustarColuna();
    // The page's back image, if the page on show has one.
    QWidget *imagemVoltar() const;
    // Lists answer Enter and show a focus mark.
    void prepararListas();

    TFancyDialog *m_dialog;
    bool m_maximized = false;
    int m_colunaMaxima = LarguraColuna;
    QMargins m_margensOriginais;
    bool m_margensGuardadas = false;
};
