#pragma once
// Small controls that the phone-style screens are built from: rectangles,
// labels and images that act as buttons, and the rounded box around an edit
// field whose border colour tells the state of the field's last check.

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

class QHBoxLayout;

// A label that reports taps; used for images and texts acting as buttons.
class TClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit TClickLabel(QWidget *parent = nullptr);
    TClickLabel(const QString &name, const QString &text, QWidget *parent = nullptr);
signals:
    void clicked();
protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// A filled rounded rectangle with a centred label, acting as a button.
class TRoundRect : public QFrame {
    Q_OBJECT
public:
    TRoundRect(const QString &name, const QString &text, QColor fill, qreal radius, QWidget *parent = nullptr);
    QLabel *label() const { return m_label; }
    void setFill(QColor fill);
    void setRadius(qreal radius);
    QColor fill() const { return m_fill; }
    qreal radius() const { return m_radius; }
    void click() { emit clicked(); }
signals:
    void clicked();
protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
private:
    QLabel *m_label;
    QColor m_fill;
    qreal m_radius;
};

// The rounded box of an edit field. Border colours of the checks:
namespace BorderColor {
constexpr QRgb Valid = 0xFF008000;
constexpr QRgb Invalid = 0xFFFF0000;
constexpr QRgb Neutral = 0xFF808080;
} // namespace BorderColor

class TFieldBox : public QFrame {
    Q_OBJECT
public:
    // `boxName` names the box; the edit inside is named `editName`.
    TFieldBox(const QString &boxName, const QString &editName, const QString &prompt, QWidget *parent = nullptr);
    QLineEdit *edit() const { return m_edit; }
    QHBoxLayout *row() const { return m_row; }
    void setBorderColor(QRgb argb);
    QRgb borderColor() const { return m_border; }
    // A text carried with the field (the city box keeps its IBGE code here).
    void setTagString(const QString &tag) { m_tag = tag; }
    const QString &tagString() const { return m_tag; }
signals:
    void clicked();
protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
private:
    QLineEdit *m_edit;
    QHBoxLayout *m_row;
    QRgb m_border = BorderColor::Neutral;
    QString m_tag;
};

// Draws one of the application's simple line icons (white or coloured)
// into a pixmap: "back", "add", "save", "search", "sync", "camera",
// "gallery", "logout", "user", "close", "person", "box", "cart", "money".
QPixmap lineIcon(const QString &name, QColor colour, int size);
