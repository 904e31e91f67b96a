/*
 * Shows an in-window modal card over a form. TFancyDialog is a child that covers its form with a
 * dim overlay and centres a card holding an icon, a title, a message and up to two buttons. Show
 * fills the card, saves the prior focus and puts the dialog last in a process-wide list of open
 * dialogs; hiding removes it and restores that focus. One application event filter, installed by
 * the first dialog, sends each key aimed at a window to the newest visible dialog on it, so the
 * form behind gets none. A button press hides the dialog, then runs that button's callback.
 */
#include "FancyDialog.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct IconLook {
    QColor colour;
    QString glyph;
};

IconLook lookOf(TIconDialog icon)
{
    switch (icon) {
    // Each kind has its own colour and glyph; Information, and any value the switch does not list,
    // falls through to the blue "i".
    case TIconDialog::Success: return {QColor(0x2E, 0xB8, 0x5C), QStringLiteral("✓")};
    case TIconDialog::Error: return {QColor(0xE5, 0x39, 0x35), QStringLiteral("✕")};
    case TIconDialog::Question: return {QColor(0x24, 0x91, 0xEA), QStringLiteral("?")};
    case TIconDialog::Warning: return {QColor(0xF5, 0xA6, 0x23), QStringLiteral("!")};
    case TIconDialog::Information: break;
    }
    return {QColor(0x24, 0x91, 0xEA), QStringLiteral("i")};
}

QPixmap iconPixmap(TIconDialog icon)
{
    const IconLook look = lookOf(icon);
    // A fixed 64×64 pixmap with no device pixel ratio; the circle leaves a 2 px margin.
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(look.colour);
    p.drawEllipse(2, 2, 60, 60);
    QFont f = p.font();
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(pm.rect(), Qt::AlignCenter, look.glyph);
    return pm;
}

// Dialogs up, in the order they were shown (the last is on top).
QList<QPointer<TFancyDialog>> &abertos()
{
    // Entries read null once their dialog is deleted; Show drops them.
    static QList<QPointer<TFancyDialog>> lista;
    return lista;
}

bool ehTecla(QEvent::Type t)
{
    // InputMethod is included so text composed on a soft keyboard is kept from the form behind
    // too.
    return t == QEvent::KeyPress || t == QEvent::KeyRelease || t == QEvent::ShortcutOverride
           || t == QEvent::InputMethod;
}

} // namespace

// Keeps the keyboard inside the dialog on top of a window: every key meant
// for that window goes to the dialog, whichever widget had it.
class TFiltroDialogos : public QObject {
public:
    using QObject::QObject;
    std::function<bool(QWidget *, QEvent *)> tratar;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Widget targets only. tratar returns false when no dialog is up on the target's window,
        // which lets the event through.
        if (ehTecla(event->type()) && watched->isWidgetType())
            return tratar(static_cast<QWidget *>(watched), event);
        return QObject::eventFilter(watched, event);
    }
};

TFancyDialog::TFancyDialog(QWidget *form) : QWidget(form)
{
    setObjectName(QStringLiteral("FancyDialog"));
    // No system background: paintEvent fills the whole rect with translucent black, so the form
    // shows dimmed beneath.
    setAttribute(Qt::WA_NoSystemBackground);
    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("FancyDialogCard"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_card->setStyleSheet(QStringLiteral(
        "#FancyDialogCard { background: white; border-radius: 14px; }"
        "QLabel#FancyDialogTitle { color: #22283E; font-size: 18px; font-weight: bold; }"
        "QLabel#FancyDialogMessage { color: #4A4F63; font-size: 15px; }"
        "QPushButton { background: #2491EA; color: white; border: none; border-radius: 18px;"
        "  min-height: 36px; padding: 0 18px; font-size: 15px; font-weight: bold; }"
        "QPushButton#FancyDialogButton2 { background: #E0E3EA; color: #22283E; }"
        "QPushButton:focus { border: 3px solid #0B3F89; }"));
    auto *layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(22, 22, 22, 18);
    layout->setSpacing(10);
    m_iconLabel = new QLabel(m_card);
    m_iconLabel->setAlignment(Qt::AlignCenter);
    m_title = new QLabel(m_card);
    m_title->setObjectName(QStringLiteral("FancyDialogTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_message = new QLabel(m_card);
    m_message->setObjectName(QStringLiteral("FancyDialogMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    layout->addWidget(m_iconLabel);
    layout->addWidget(m_title);
    layout->addWidget(m_message);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    // Both buttons always exist; Show hides the second when its text is empty. The captured index
    // routes each button through pressed.
    for (int i = 0; i < 2; ++i) {
        m_buttons[i] = new QPushButton(m_card);
        m_buttons[i]->setObjectName(i == 0 ? QStringLiteral("FancyDialogButton1") : QStringLiteral("FancyDialogButton2"));
        m_buttons[i]->setCursor(Qt::PointingHandCursor);
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] { pressed(i); });
        row->addWidget(m_buttons[i]);
    }
    layout->addSpacing(6);
    layout->addLayout(row);
    // Watches the form's resizes so fitToForm keeps the overlay and card fitted.
    form->installEventFilter(this);
    hide();

    // A single filter for the whole application, owned by qApp and created by the first dialog;
    // without a qApp none is installed.
    static TFiltroDialogos *filtro = nullptr;
    if (!filtro && qApp) {
        filtro = new TFiltroDialogos(qApp);
        filtro->tratar = [](QWidget *alvo, QEvent *event) {
            TFancyDialog *d = ativoSobre(alvo);
            if (!d)
                return false;
            if (event->type() == QEvent::KeyPress)
                d->tratarTecla(static_cast<QKeyEvent *>(event));
            else if (event->type() == QEvent::ShortcutOverride)
                event->accept();   // no shortcut of the form behind runs
            // Consumes every key event while a dialog is up, including keys tratarTecla does not
            // act on.
            return true;
        };
        qApp->installEventFilter(filtro);
    }
}

TFancyDialog *TFancyDialog::ativoSobre(QWidget *w)
{
    QWidget *janela = w->window();
    const auto &lista = abertos();
    // Newest first, so among dialogs stacked on one window the last one shown wins; hidden or
    // deleted entries are skipped.
    for (auto it = lista.crbegin(); it != lista.crend(); ++it) {
        TFancyDialog *d = it->data();
        if (d && d->isVisible() && d->window() == janela)
            return d;
    }
    return nullptr;
}

QList<QPushButton *> TFancyDialog::botoesVisiveis() const
{
    QList<QPushButton *> out;
    for (QPushButton *b : m_buttons) {
        if (!b->isHidden())
            out << b;
    }
    return out;
}

bool TFancyDialog::tratarTecla(QKeyEvent *event)
{
    const QList<QPushButton *> botoes = botoesVisiveis();
    // -1 when the focus is on none of the visible buttons.
    const int atual = int(botoes.indexOf(qobject_cast<QPushButton *>(QApplication::focusWidget())));
    auto focar = [&](int i) {
        if (botoes.isEmpty())
            return;
        // Wraps both ways: with two buttons i = 2 gives 0, and i = -1 gives (-1 % 2 + 2) % 2 = 1.
        i = (i % int(botoes.size()) + int(botoes.size())) % int(botoes.size());
        botoes[i]->setFocus(Qt::TabFocusReason);
    };
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: {
        // With no button focused, Enter presses the first; with the focus on the second button it
        // presses index 1.
        QPushButton *b = atual >= 0 ? botoes[atual] : m_buttons[0];
        press(b == m_buttons[1] ? 1 : 0);
        return true;
    }
    case Qt::Key_Escape:
    case Qt::Key_Back:
        // Picks the second button when it shows, otherwise the only one.
        press(m_buttons[1]->isHidden() ? 0 : 1);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Right:
    case Qt::Key_Down:
        focar(atual + 1);
        return true;
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Up:
        // With no focus, a backward move lands on the first button, as a forward one does (atual +
        // 1 = 0).
        focar(atual < 0 ? 0 : atual - 1);
        return true;
    default:
        // Every other key is reported as used, so none reaches the form.
        return true;
    }
}

TFancyDialog *TFancyDialog::aviso(QWidget *janela, TIconDialog icon, const QString &title, const QString &message)
{
    // Lays the card over janela's window or, without one, the active window; a hidden host is
    // swapped for the active window.
    QWidget *host = janela ? janela->window() : QApplication::activeWindow();
    if (host && !host->isVisible())
        host = QApplication::activeWindow();
    bool hostProprio = false;
    if (!host) {
        // No screen to lay it over (an error at start-up): a small window of
        // its own.
        host = new QWidget;
        host->setObjectName(QStringLiteral("JanelaAviso"));
        // Closing it from the OK callback also deletes it, and with it the dialog, its child.
        host->setAttribute(Qt::WA_DeleteOnClose);
        host->setWindowTitle(QApplication::applicationDisplayName());
        host->resize(360, 300);
        host->show();
        hostProprio = true;
    }
    auto *d = new TFancyDialog(host);
    d->setObjectName(QStringLiteral("FancyDialogAviso"));
    // pressed() then schedules the dialog's deletion after a button press.
    d->m_descartavel = true;
    // A QPointer, so a window already closed and deleted before OK is pressed is not touched.
    QPointer<QWidget> janelaPropria = hostProprio ? host : nullptr;
    d->Show(icon, title, message, QStringLiteral("OK"), [janelaPropria] {
        if (janelaPropria)
            janelaPropria->close();
    });
    return d;
}

void TFancyDialog::Show(TIconDialog icon, const QString &title, const QString &message, const QString &button1,
                        std::function<void()> onClick1, const QString &button2, std::function<void()> onClick2)
{
    m_icon = icon;
    m_iconLabel->setPixmap(iconPixmap(icon));
    m_title->setText(title);
    m_message->setText(message);
    m_buttons[0]->setText(button1);
    m_callbacks[0] = std::move(onClick1);
    m_buttons[1]->setText(button2);
    // Hiding it here is what buttonTexts, press and the Escape key all read.
    m_buttons[1]->setVisible(!button2.isEmpty());
    m_callbacks[1] = std::move(onClick2);
    fitToForm();
    // Only on the first show: a Show on a visible dialog keeps the focus saved earlier instead of
    // saving its own button.
    if (!isVisible()) {
        QWidget *foco = QApplication::focusWidget();
        // Saved only when on the same window and outside the dialog.
        m_focoAnterior = (foco && foco->window() == window() && !isAncestorOf(foco)) ? foco : nullptr;
    }
    show();
    raise();
    auto &lista = abertos();
    // Removed, then appended, so showing again moves it to the top; entries of deleted dialogs are
    // dropped as well.
    lista.removeAll(QPointer<TFancyDialog>(this));
    lista.removeAll(QPointer<TFancyDialog>());
    lista.append(this);
    // A focus moved by a dialog is not the user leaving a box: the editors'
    // exit checks ignore this reason.
    m_buttons[0]->setFocus(Qt::PopupFocusReason);
}

void TFancyDialog::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Removed first, so the ativoSobre check below sees only other dialogs; focus returns only to
    // a widget still visible and enabled.
    abertos().removeAll(QPointer<TFancyDialog>(this));
    // The focus goes back where it was, unless another dialog is up there.
    QWidget *antes = m_focoAnterior;
    m_focoAnterior = nullptr;
    if (antes && antes->isVisible() && antes->isEnabled() && !ativoSobre(this))
        antes->setFocus(Qt::PopupFocusReason);
}

QString TFancyDialog::title() const { return m_title->text(); }
QString TFancyDialog::message() const { return m_message->text(); }

QStringList TFancyDialog::buttonTexts() const
{
    QStringList out{m_buttons[0]->text()};
    if (!m_buttons[1]->isHidden())
        out << m_buttons[1]->text();
    return out;
}

void TFancyDialog::press(int index)
{
    // Goes through QPushButton::click, so clicked and pressed run as for a real tap. Ignored while
    // hidden, for an index outside 0..1 or for a hidden button.
    if (isVisible() && index >= 0 && index < 2 && !m_buttons[index]->isHidden())
        m_buttons[index]->click();
}

void TFancyDialog::pressed(int index)
{
    // Hidden first, so the focus is restored and the list updated before the callback, which may
    // show this or another dialog. The copy keeps the callback alive if a Show inside it replaces
    // m_callbacks.
    hide();
    auto callback = m_callbacks[index];
    if (m_descartavel)
        deleteLater();
    if (callback)
        callback();
}

void TFancyDialog::fitToForm()
{
    QWidget *form = parentWidget();
    setGeometry(form->rect());
    // Width min(320, max(200, form width - 40)): a 300 px form gives 260, a 600 px form gives 320,
    // a 180 px form gives 200.
    const int width = qMin(320, qMax(200, form->width() - 40));
    m_card->setFixedWidth(width);
    // The message wraps: its height depends on the card's width, which
    // adjustSize() does not take into account for a child widget. On a low
    // window the icon gives way first, so that the text and the buttons
    // are never cut off.
    QLayout *layout = m_card->layout();
    auto altura = [&] {
        layout->invalidate();
        layout->activate();
        // Takes the height for the fixed card width when the layout's height depends on its width.
        return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    };
    m_iconLabel->setVisible(true);
    int h = altura();
    // Example: a form 400 high and a card of 390: 390 > 380, so the icon is hidden and the height
    // is taken again.
    if (h > form->height() - 20) {
        m_iconLabel->setVisible(false);
        h = altura();
    }
    m_card->setFixedHeight(h);
    // Centred, but the top never goes above 10 px, so a card taller than the form keeps its top
    // visible.
    m_card->move((form->width() - width) / 2, qMax(10, (form->height() - m_card->height()) / 2));
}

bool TFancyDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only while visible; Show calls fitToForm itself.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        fitToForm();
    return QWidget::eventFilter(watched, event);
}

void TFancyDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Black at alpha 150 of 255 over the whole form.
    p.fillRect(rect(), QColor(0, 0, 0, 150));
}
