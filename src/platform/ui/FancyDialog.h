#pragma once
// The form's dialog: an icon kind, a title, a message and one or two
// buttons, each with its callback. It is drawn over its form (not a window of
// its own) and does not block the event loop: Show() returns at once and the
// callback of the pressed button runs later. One instance per form; a new
// Show() replaces what the dialog was showing.
//
// It answers the keyboard: Enter presses the focused button (the first one
// at first), Escape the cancelling one (the second; with one button, that
// one), Tab and the arrows move between the buttons. While it is up the
// focus stays in it and no key reaches the form behind it; when it goes the
// focus returns where it was.

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QKeyEvent;
class QLabel;
class QPushButton;

enum class TIconDialog { Success, Error, Question, Information, Warning };

class TFancyDialog : public QWidget {
    Q_OBJECT
public:
    explicit TFancyDialog(QWidget *form);

    void Show(TIconDialog icon, const QString &title, const QString &message,
              const QString &button1 = QStringLiteral("OK"), std::function<void()> onClick1 = {},
              const QString &button2 = {}, std::function<void()> onClick2 = {});

    bool isShowing() const { return isVisible(); }
    TIconDialog icon() const { return m_icon; }
    QString title() const;
    QString message() const;
    QStringList buttonTexts() const;
    // Presses button 0 or 1, as a tap would.
    void press(int index);

    // A notice of its own over `janela` (its top-level form), stacked above
    // whatever dialog is up there and gone once answered: what the plain
    // message boxes of the app use.
    static TFancyDialog *aviso(QWidget *janela, TIconDialog icon, const QString &title, const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void fitToForm();
    void pressed(int index);
    // The topmost dialog up over the window of `w`, if any.
    static TFancyDialog *ativoSobre(QWidget *w);
    bool tratarTecla(QKeyEvent *event);
    QList<QPushButton *> botoesVisiveis() const;

    TIconDialog m_icon = TIconDialog::Information;
    QWidget *m_card;
    QLabel *m_iconLabel;
    QLabel *m_title;
    QLabel *m_message;
    QPushButton *m_buttons[2];
    std::function<void()> m_callbacks[2];
    QPointer<QWidget> m_focoAnterior;
    bool m_descartavel = false;
};
