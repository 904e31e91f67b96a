#pragma once
// Small controls that the phone-style screens are built from: rectangles,
// labels and images that act as buttons, and the rounded box around an edit
// field whose border colour tells the state of the field's last check.
//
// Everything that acts as a button is reached with Tab and the arrow keys,
// shows a focus mark while it has the focus, and is pressed with Enter or
// Space (see Teclado).

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <functional>

class QKeyEvent;
class QPainter;

class QHBoxLayout;

// The keyboard of the controls acting as buttons.
namespace Teclado {
// Makes `w` reachable with Tab (its focus policy).
void tornarFocavel(QWidget *w);
// Enter/Space press it (`clicar` runs), the arrows move the focus to the
// next or previous control; true when the key was used.
bool tratarTecla(QWidget *w, QKeyEvent *event, const std::function<void()> &clicar);
// Draws the focus mark around `rect` when `w` has the focus.
void desenharFoco(QWidget *w, QPainter &p, const QRectF &rect, qreal raio);
} // namespace Teclado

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
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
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
    void keyPressEvent(QKeyEvent *event) override;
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

// The box keeps the prompt inside the edit while it is empty; once the edit
// holds text, the prompt's words stay above it as a small caption (the
// label `<editName>Legenda`), so a filled box still says what it holds.
class TFieldBox : public QFrame {
    Q_OBJECT
public:
    // `boxName` names the box; the edit inside is named `editName`.
    TFieldBox(const QString &boxName, const QString &editName, const QString &prompt, QWidget *parent = nullptr);
    QLineEdit *edit() const { return m_edit; }
    QLabel *legenda() const { return m_legenda; }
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
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
private:
    void atualizarLegenda();
    QLineEdit *m_edit;
    QLabel *m_legenda;
    QHBoxLayout *m_row;
    QRgb m_border = BorderColor::Neutral;
    QString m_tag;
};

// Draws one of the application's simple line icons (white or coloured)
// into a pixmap: "back", "add", "save", "search", "sync", "camera",
// "gallery", "logout", "user", "close", "person", "box", "cart", "money".
QPixmap lineIcon(const QString &name, QColor colour, int size);

class QAbstractItemView;

// "Nenhum resultado" at the top of a list that a search has left empty (the
// label `lblNenhumResultado` on the list's viewport). It follows the list's
// model from the first search on: rows coming back hide it.
namespace AvisoListaVazia {
// Call after each search of `lista`.
void pesquisou(QAbstractItemView *lista);
QLabel *rotulo(QAbstractItemView *lista);   // null before the first search
} // namespace AvisoListaVazia
