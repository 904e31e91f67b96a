#pragma once
// The form's dialog: an icon kind, a title, a message and one or two
// buttons, each with its callback. It is drawn over its form (not a window of
// its own) and does not block the event loop: Show() returns at once and the
// callback of the pressed button runs later. One instance per form; a new
// Show() replaces what the dialog was showing.

#include <QPointer>
#include <QWidget>
#include <functional>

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fitToForm();
    void pressed(int index);

    TIconDialog m_icon = TIconDialog::Information;
    QWidget *m_card;
    QLabel *m_iconLabel;
    QLabel *m_title;
    QLabel *m_message;
    QPushButton *m_buttons[2];
    std::function<void()> m_callbacks[2];
};
