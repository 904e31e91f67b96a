/*
 * Builds the button-like controls, the edit-field box, line icons and an empty-list notice.
 * TClickLabel and TRoundRect report taps through clicked() and share the Teclado helpers: focus
 * policy, Enter/Space to click, arrows turned into Tab moves, and a two-stroke focus outline.
 * TFieldBox wraps a QLineEdit, paints its own rounded border in the check colour, and shows the
 * prompt as a caption once text is typed. AvisoListaVazia puts a label and a follower object on a
 * list's viewport, and the follower keeps the label in step with the model's rows and the
 * viewport's width.
 */
#include "Controls.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QPointer>
#include <QEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace Teclado {

void tornarFocavel(QWidget *w)
{
    w->setFocusPolicy(Qt::StrongFocus);
}

bool tratarTecla(QWidget *w, QKeyEvent *event, const std::function<void()> &clicar)
{
    // Only keys without modifiers (the keypad flag aside) are used. With Shift, Ctrl or Alt held,
    // e.g. Ctrl+Enter, it returns false and nothing is clicked.
    if (event->modifiers() & ~(Qt::KeypadModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        clicar();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Left: {
        // The arrows walk the same chain as Tab.
        const bool frente = event->key() == Qt::Key_Down || event->key() == Qt::Key_Right;
        // Sent synchronously to w itself. QWidget's own KeyPress handling turns an unmodified
        // Tab/Backtab into focusNextPrevChild, so the move follows the widget's tab order.
        QKeyEvent tab(QEvent::KeyPress, frente ? Qt::Key_Tab : Qt::Key_Backtab, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &tab);
        return true;
    }
    default:
        return false;
    }
}

void desenharFoco(QWidget *w, QPainter &p, const QRectF &rect, qreal raio)
{
    // Returns at once without focus, so callers may call it on every paint.
    if (!w->hasFocus())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // Two strokes on one inset path: a 3 px solid pen under a 2 px dashed one, so the solid pen
    // shows in the dash gaps. The 1.5 inset is half the wider pen, keeping the stroke inside rect.
    p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF), 3));
    p.drawRoundedRect(rect.adjusted(1.5, 1.5, -1.5, -1.5), raio, raio);
    p.setPen(QPen(QColor(0x0B, 0x3F, 0x89), 2, Qt::DashLine));
    p.drawRoundedRect(rect.adjusted(1.5, 1.5, -1.5, -1.5), raio, raio);
    p.restore();
}

} // namespace Teclado

TClickLabel::TClickLabel(QWidget *parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Inside a button it is only part of that button.
    if (!qobject_cast<TRoundRect *>(parent))
        Teclado::tornarFocavel(this);
}

void TClickLabel::keyPressEvent(QKeyEvent *event)
{
    // Keys tratarTecla does not use go on to QLabel's own handling.
    if (!Teclado::tratarTecla(this, event, [this] { emit clicked(); }))
        QLabel::keyPressEvent(event);
}

void TClickLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    // The painter is opened only after QLabel's own painter has ended, because one widget cannot
    // have two active painters. The mark is drawn over the text.
    if (hasFocus()) {
        QPainter p(this);
        Teclado::desenharFoco(this, p, QRectF(rect()), 6);
    }
}

// Delegates to the one-argument constructor, so the cursor and the TRoundRect focus rule apply
// before the name and text are set.
TClickLabel::TClickLabel(const QString &name, const QString &text, QWidget *parent) : TClickLabel(parent)
{
    setObjectName(name);
    setText(text);
}

void TClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // A release counts only while the pointer is still inside, so dragging off before releasing
    // cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

TRoundRect::TRoundRect(const QString &name, const QString &text, QColor fill, qreal radius, QWidget *parent)
    : QFrame(parent), m_fill(fill), m_radius(radius)
{
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
    // Owned by the frame. The transparent background lets the painted fill show behind the text.
    m_label = new QLabel(text, this);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background: transparent;"));
    // Needed because the label covering the frame receives the mouse events over its area, so the
    // frame's own mouseReleaseEvent would not run for taps on the text.
    m_label->installEventFilter(this);
    auto *layout = new QHBoxLayout(this);
    // Leaves 8 px of fill on each side of the text; with no vertical margin the label centres over
    // the full height.
    layout->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(m_label);
    // Unlike TClickLabel, it is always focusable.
    Teclado::tornarFocavel(this);
}

void TRoundRect::keyPressEvent(QKeyEvent *event)
{
    if (!Teclado::tratarTecla(this, event, [this] { emit clicked(); }))
        QFrame::keyPressEvent(event);
}

void TRoundRect::setFill(QColor fill)
{
    // update() schedules a repaint with the new fill; setRadius does the same for the corners.
    m_fill = fill;
    update();
}

void TRoundRect::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void TRoundRect::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_fill);
    // The fill is inset by 0.5 on each side. The focus mark then takes the full rect and the same
    // m_radius, so its corners follow the fill's.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    Teclado::desenharFoco(this, p, QRectF(rect()), m_radius);
}

void TRoundRect::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

bool TRoundRect::eventFilter(QObject *watched, QEvent *event)
{
    // The label is part of the button: a tap on it is a tap on the button.
    if (watched == m_label && event->type() == QEvent::MouseButtonRelease) {
        // Every release on the label is consumed (true), whatever the button, so the label never
        // sees it; only the left button emits clicked().
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton)
            emit clicked();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

TFieldBox::TFieldBox(const QString &boxName, const QString &editName, const QString &prompt, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(boxName);
    setMinimumHeight(44);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(editName);
    m_edit->setPlaceholderText(prompt);
    // Frameless and transparent: paintEvent draws the border and white fill of the whole box.
    m_edit->setFrame(false);
    m_edit->setStyleSheet(QStringLiteral("background: transparent; font-size: 15px; color: #22283E;"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(12, 4, 8, 4);
    m_row->addWidget(m_edit);
    // The caption sits on the top border, outside the layout, so the box
    // keeps its height whether it shows or not.
    m_legenda = new QLabel(prompt, this);
    // The caption's name is derived from the edit's name, e.g. edit "edtNome" gives
    // "edtNomeLegenda".
    m_legenda->setObjectName(editName + QStringLiteral("Legenda"));
    m_legenda->setStyleSheet(QStringLiteral("background: white; color: #5A6178; font-size: 10px; padding: 0 3px;"));
    // Sized to the prompt now; atualizarLegenda sizes it again from the placeholder each time it
    // shows.
    m_legenda->adjustSize();
    m_legenda->hide();
    // Lets the box repaint its focus mark when the edit gains or loses focus.
    m_edit->installEventFilter(this);
    // The caption follows the text: it appears with the first typed character and hides when the
    // edit is cleared.
    connect(m_edit, &QLineEdit::textChanged, this, &TFieldBox::atualizarLegenda);
}

void TFieldBox::atualizarLegenda()
{
    // Both conditions must hold: an edit with an empty placeholder never shows a caption. Example:
    // prompt "Nome", text "A" → caption at (10,0), margins top 9 and bottom 1.
    const bool mostrar = !m_edit->text().isEmpty() && !m_edit->placeholderText().isEmpty();
    if (mostrar) {
        m_legenda->setText(m_edit->placeholderText());
        m_legenda->adjustSize();
        // Pinned on the top border at x 10. raise() keeps it above the edit, which lies under it
        // in the same box.
        m_legenda->move(10, 0);
        m_legenda->raise();
    }
    m_legenda->setVisible(mostrar);
    // The text moves down a little under the caption.
    QMargins m = m_row->contentsMargins();
    // Only top and bottom change; the side margins set in the constructor (12 and 8) are kept.
    m.setTop(mostrar ? 9 : 4);
    m.setBottom(mostrar ? 1 : 4);
    m_row->setContentsMargins(m);
}

void TFieldBox::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Re-pinned after every resize, since the caption is outside the layout and nothing else
    // places it.
    m_legenda->move(10, 0);
}

bool TFieldBox::eventFilter(QObject *watched, QEvent *event)
{
    // The box shows the edit's focus.
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QFrame::eventFilter(watched, event);
}

void TFieldBox::setBorderColor(QRgb argb)
{
    // Takes ARGB, e.g. BorderColor::Invalid; paintEvent reads it with QColor::fromRgba, so alpha
    // counts.
    m_border = argb;
    update();
}

void TFieldBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor::fromRgba(m_border), 1.5));
    p.setBrush(Qt::white);
    // Inset 1 px so the 1.5 px pen stays inside the widget; the white brush is the field's
    // background.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    if (m_edit->hasFocus()) {
        // Focus mark inside the check's border, which keeps its colour.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x24, 0x91, 0xEA), 2));
        // Lies 2.5 px inside the border line, with radius 8 against the border's 10, so the two
        // outlines stay apart.
        p.drawRoundedRect(QRectF(rect()).adjusted(3.5, 3.5, -3.5, -3.5), 8, 8);
    }
}

void TFieldBox::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // Unlike the buttons, a left release is taken with no check that the pointer is still inside.
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

QPixmap lineIcon(const QString &name, QColor colour, int size)
{
    // Made at twice the size with device pixel ratio 2, so painting uses logical coordinates
    // 0..size. Example: size 24 gives a 48×48 pixmap drawn on a 24×24 grid.
    QPixmap pm(size * 2, size * 2);
    pm.setDevicePixelRatio(2.0);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // The stroke scales with size, with 1.6 as its floor: size 24 gives 24/12 = 2.0, and size 12
    // gives 1.6 because 12/12 = 1 is below the floor.
    QPen pen(colour, qMax<qreal>(1.6, s / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Maps fractions of the icon to coordinates: pt(0.5, 0.5) is the centre, (12,12) at size 24.
    auto pt = [s](qreal x, qreal y) { return QPointF(x * s, y * s); };
    if (name == QLatin1String("back")) {
        p.drawLine(pt(0.65, 0.2), pt(0.35, 0.5));
        p.drawLine(pt(0.35, 0.5), pt(0.65, 0.8));
    } else if (name == QLatin1String("add")) {
        p.drawLine(pt(0.5, 0.2), pt(0.5, 0.8));
        p.drawLine(pt(0.2, 0.5), pt(0.8, 0.5));
    } else if (name == QLatin1String("save")) {
        p.drawLine(pt(0.2, 0.52), pt(0.42, 0.74));
        p.drawLine(pt(0.42, 0.74), pt(0.82, 0.3));
    } else if (name == QLatin1String("close")) {
        p.drawLine(pt(0.25, 0.25), pt(0.75, 0.75));
        p.drawLine(pt(0.75, 0.25), pt(0.25, 0.75));
    } else if (name == QLatin1String("search")) {
        p.drawEllipse(QRectF(pt(0.18, 0.18), pt(0.62, 0.62)));
        p.drawLine(pt(0.58, 0.58), pt(0.82, 0.82));
    } else if (name == QLatin1String("sync")) {
        // Qt arc angles are in 1/16 degree. Two 150° arcs starting at 30° and 210° leave gaps from
        // 0° to 30° and from 180° to 210°, where the short corner strokes below are drawn.
        p.drawArc(QRectF(pt(0.2, 0.2), pt(0.8, 0.8)), 30 * 16, 150 * 16);
        p.drawArc(QRectF(pt(0.2, 0.2), pt(0.8, 0.8)), 210 * 16, 150 * 16);
        p.drawLine(pt(0.76, 0.18), pt(0.76, 0.36));
        p.drawLine(pt(0.76, 0.36), pt(0.58, 0.36));
        p.drawLine(pt(0.24, 0.82), pt(0.24, 0.64));
        p.drawLine(pt(0.24, 0.64), pt(0.42, 0.64));
    } else if (name == QLatin1String("camera")) {
        p.drawRoundedRect(QRectF(pt(0.12, 0.3), pt(0.88, 0.8)), s * 0.08, s * 0.08);
        p.drawEllipse(QRectF(pt(0.36, 0.4), pt(0.64, 0.68)));
        p.drawLine(pt(0.36, 0.3), pt(0.42, 0.2));
        p.drawLine(pt(0.42, 0.2), pt(0.58, 0.2));
        p.drawLine(pt(0.58, 0.2), pt(0.64, 0.3));
    } else if (name == QLatin1String("gallery")) {
        p.drawRoundedRect(QRectF(pt(0.15, 0.2), pt(0.85, 0.8)), s * 0.06, s * 0.06);
        p.drawLine(pt(0.2, 0.72), pt(0.42, 0.48));
        p.drawLine(pt(0.42, 0.48), pt(0.56, 0.62));
        p.drawLine(pt(0.56, 0.62), pt(0.66, 0.52));
        p.drawLine(pt(0.66, 0.52), pt(0.8, 0.7));
        p.drawEllipse(QRectF(pt(0.6, 0.28), pt(0.72, 0.4)));
    } else if (name == QLatin1String("user") || name == QLatin1String("person") || name == QLatin1String("logout")) {
        p.drawEllipse(QRectF(pt(0.34, 0.14), pt(0.62, 0.42)));
        // The upper half (0° to 180°) of a box reaching to 1.1, so the arc's ends fall at y 0.8,
        // inside the pixmap.
        p.drawArc(QRectF(pt(0.18, 0.5), pt(0.78, 1.1)), 0, 180 * 16);
        if (name == QLatin1String("logout")) {
            p.setBrush(colour);
            p.drawRoundedRect(QRectF(pt(0.62, 0.62), pt(0.9, 0.86)), 1.5, 1.5);
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(pt(0.67, 0.48), pt(0.85, 0.7)), 0, 180 * 16);
        }
    } else if (name == QLatin1String("box")) {
        p.drawRect(QRectF(pt(0.18, 0.3), pt(0.82, 0.82)));
        p.drawLine(pt(0.18, 0.3), pt(0.3, 0.16));
        p.drawLine(pt(0.3, 0.16), pt(0.7, 0.16));
        p.drawLine(pt(0.7, 0.16), pt(0.82, 0.3));
        p.drawLine(pt(0.4, 0.45), pt(0.6, 0.45));
    } else if (name == QLatin1String("cart")) {
        p.drawLine(pt(0.1, 0.2), pt(0.24, 0.2));
        p.drawLine(pt(0.24, 0.2), pt(0.34, 0.62));
        p.drawLine(pt(0.34, 0.62), pt(0.8, 0.62));
        p.drawLine(pt(0.8, 0.62), pt(0.88, 0.32));
        p.drawLine(pt(0.88, 0.32), pt(0.28, 0.32));
        p.drawEllipse(QRectF(pt(0.34, 0.72), pt(0.44, 0.82)));
        p.drawEllipse(QRectF(pt(0.7, 0.72), pt(0.8, 0.82)));
    } else if (name == QLatin1String("money")) {
        p.drawRoundedRect(QRectF(pt(0.1, 0.28), pt(0.9, 0.72)), s * 0.05, s * 0.05);
        p.drawEllipse(QRectF(pt(0.4, 0.38), pt(0.6, 0.62)));
    }
    return pm;
}

namespace AvisoListaVazia {

namespace {
// The object name is how rotulo finds the label again; pesquisou creates a label only when that
// lookup fails.
const char *const kNome = "lblNenhumResultado";

void atualizar(QAbstractItemView *lista, QLabel *rotulo)
{
    QAbstractItemModel *modelo = lista->model();
    // Counts only the rows directly under rootIndex; a list without a model counts as empty.
    const bool vazia = !modelo || modelo->rowCount(lista->rootIndex()) == 0;
    // Spans the viewport's width 24 px from the top, with the height from its size hint;
    // recomputed on each call, so the width follows the viewport.
    rotulo->setGeometry(0, 24, lista->viewport()->width(), rotulo->sizeHint().height());
    rotulo->setVisible(vazia);
}

class Seguidor : public QObject {
public:
    // A child of the label, so it dies with it, and pesquisou finds it again through findChild.
    Seguidor(QAbstractItemView *lista, QLabel *rotulo) : QObject(rotulo), m_lista(lista), m_rotulo(rotulo)
    {
        lista->viewport()->installEventFilter(this);
    }
    void seguir(QAbstractItemModel *modelo)
    {
        // Each search calls this; the same model again does nothing, so connections are never
        // duplicated.
        if (modelo == m_modelo)
            return;
        // m_modelo is a QPointer, so a deleted old model reads null and there is nothing to
        // disconnect.
        if (m_modelo)
            disconnect(m_modelo, nullptr, this, nullptr);
        m_modelo = modelo;
        if (!modelo)
            return;
        // Each connection uses this as its context, so all of them end when the follower is
        // destroyed.
        auto mudou = [this] { atualizar(m_lista, m_rotulo); };
        connect(modelo, &QAbstractItemModel::modelReset, this, mudou);
        connect(modelo, &QAbstractItemModel::rowsInserted, this, mudou);
        connect(modelo, &QAbstractItemModel::rowsRemoved, this, mudou);
        connect(modelo, &QAbstractItemModel::layoutChanged, this, mudou);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only while the label shows; a hidden label gets its geometry from atualizar at the next
        // model change.
        if (event->type() == QEvent::Resize && m_rotulo->isVisible())
            atualizar(m_lista, m_rotulo);
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractItemView *m_lista;
    QLabel *m_rotulo;
    QPointer<QAbstractItemModel> m_modelo;
};
} // namespace

QLabel *rotulo(QAbstractItemView *lista)
{
    // Direct children only, so a label with this name deeper in the viewport is not picked up.
    return lista->viewport()->findChild<QLabel *>(QLatin1String(kNome), Qt::FindDirectChildrenOnly);
}

void pesquisou(QAbstractItemView *lista)
{
    QLabel *r = rotulo(lista);
    if (!r) {
        r = new QLabel(QStringLiteral("Nenhum resultado"), lista->viewport());
        r->setObjectName(QLatin1String(kNome));
        r->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        r->setStyleSheet(QStringLiteral("background: transparent; color: #5A6178; font-size: 15px;"));
        r->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Created once per label; its parent is the label, so no pointer is kept here.
        new Seguidor(lista, r);
    }
    // Rebinds on every search, so a model set on the list since the last search is followed.
    if (auto *s = r->findChild<Seguidor *>())
        s->seguir(lista->model());
    atualizar(lista, r);
}

} // namespace AvisoListaVazia
