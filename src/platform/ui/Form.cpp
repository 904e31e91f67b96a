/*
 * Places a newly shown screen over the window it was opened from, copying that window's
 * full-screen or maximised state or else its geometry, and keeps a newest-last list of shown
 * screens so a screen opened with no active window still finds one. A wide window keeps its
 * content in a centred column by widening the layout's side margins on each resize and each shown
 * event that code triggers. Keys are routed too: a bare Escape clicks the visible back control,
 * and Enter on a list emits clicked for its current row. On a shown event that code triggers, the
 * lists are prepared and the column set before FormShow runs.
 */
#include "Form.h"

#include "BackKey.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QList>
#include <QPointer>
#include <QShowEvent>

namespace {

// Screens in the order they were shown, to find the one a new screen is
// opened from when no window is active.
QList<QPointer<TForm>> &mostrados()
{
    // Built on first use. Each QPointer becomes null when its form is deleted, and Show() removes
    // those entries.
    static QList<QPointer<TForm>> lista;
    return lista;
}

QWidget *origemPadrao(TForm *tela)
{
    // The active window counts only when it is a visible TForm other than this one. Otherwise the
    // list is searched from its newest end.
    QWidget *ativa = QApplication::activeWindow();
    if (ativa && ativa != tela && ativa->isVisible() && qobject_cast<TForm *>(ativa))
        return ativa;
    auto &lista = mostrados();
    for (auto it = lista.crbegin(); it != lista.crend(); ++it) {
        TForm *f = it->data();
        // isWindow() leaves out forms that are embedded as children of another widget.
        if (f && f != tela && f->isVisible() && f->isWindow())
            return f;
    }
    return nullptr;
}

} // namespace

TForm::TForm(const QString &name, const QString &caption, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    setAttribute(Qt::WA_StyledBackground);
    resize(360, 640);
    m_dialog = new TFancyDialog(this);
}

void TForm::Show(QWidget *origem)
{
    if (!origem)
        origem = origemPadrao(this);
    // `origem` may be any widget, so its top-level window is used. When that window is this form
    // itself, the m_maximized branch decides.
    if (origem && origem->window() != this) {
        origem = origem->window();
        if (origem->isFullScreen()) {
            showFullScreen();
        } else if (origem->isMaximized()) {
            showMaximized();
        } else {
            // The maximised and full-screen bits are cleared first, so the copied geometry applies
            // to a normal-state window.
            setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
            setGeometry(origem->geometry());
            show();
        }
    } else if (m_maximized) {
        showMaximized();
    } else {
        show();
    }
    raise();
    activateWindow();
    auto &lista = mostrados();
    // Removing this form and then appending it makes it the newest entry, without duplicates. Null
    // entries left by deleted forms are dropped.
    lista.removeAll(QPointer<TForm>(this));
    lista.removeAll(QPointer<TForm>());
    lista.append(this);
}

void TForm::setColunaMaxima(int largura)
{
    m_colunaMaxima = largura;
    ajustarColuna();
}

void TForm::ajustarColuna()
{
    QLayout *l = layout();
    if (!l)
        return;
    // The layout's own margins are stored once. Later calls add padding to those stored margins,
    // so repeated resizes never stack padding on padding.
    if (!m_margensGuardadas) {
        m_margensOriginais = l->contentsMargins();
        m_margensGuardadas = true;
    }
    QMargins m = m_margensOriginais;
    if (m_colunaMaxima > 0 && width() > m_colunaMaxima) {
        // Example: width 1000 with a column of 480 gives 260 extra pixels on each side. With an
        // odd difference, integer division leaves one pixel unused.
        const int lado = (width() - m_colunaMaxima) / 2;
        m.setLeft(m.left() + lado);
        m.setRight(m.right() + lado);
    }
    // Margins are set only when they differ.
    if (l->contentsMargins() != m)
        l->setContentsMargins(m);
}

void TForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ajustarColuna();
}

void TForm::FormKeyUp(int &key)
{
    BackKey::processaTecla(key);
}

void TForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown events from the window system are skipped, so the list preparation, the column and
    // FormShow run only when code shows the form.
    if (!event->spontaneous()) {
        prepararListas();
        ajustarColuna();
        FormShow();
    }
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
    // FormKeyUp may set the key to 0 to mark it as handled. The release is then accepted and not
    // passed to QWidget.
    if (key == 0) {
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

QWidget *TForm::imagemVoltar() const
{
    // The last one found is the innermost layer on show (an option picker
    // over a page, a search panel over an editor).
    QWidget *achada = nullptr;
    const auto filhos = findChildren<QWidget *>();
    for (QWidget *w : filhos) {
        // A back control that is hidden or disabled is ignored.
        if (w->property("voltar").toBool() && w->isVisible() && w->isEnabled())
            achada = w;
    }
    return achada;
}

void TForm::keyPressEvent(QKeyEvent *event)
{
    // The back key's press must not reach the platform either while the
    // release is swallowed.
    if (BackKey::isBackKey(event->key()) && !BackKey::keyboardVisible()) {
        event->accept();
        return;
    }
    // Escape with any modifier held falls through to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (QWidget *voltar = imagemVoltar()) {
            event->accept();
            if (auto *botao = qobject_cast<QAbstractButton *>(voltar))
                botao->click();
            else
                QMetaObject::invokeMethod(voltar, "clicked");
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void TForm::prepararListas()
{
    const auto listas = findChildren<QAbstractItemView *>();
    for (QAbstractItemView *lista : listas) {
        // The property marks lists already prepared. Shown events repeat, and without the mark the
        // filter would be installed again and the style sheet appended again.
        if (lista->property("tecladoPreparado").toBool())
            continue;
        lista->setProperty("tecladoPreparado", true);
        lista->installEventFilter(this);
        // A list that cannot take focus is given strong focus so that it can receive Enter.
        if (lista->focusPolicy() == Qt::NoFocus)
            lista->setFocusPolicy(Qt::StrongFocus);
        // A visible mark while the list has the focus; the rows keep their
        // own drawing.
        lista->setStyleSheet(lista->styleSheet()
                             + QStringLiteral("QAbstractItemView:focus { border: 2px solid #2491EA; border-radius: 4px; }"));
    }
}

bool TForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *lista = qobject_cast<QAbstractItemView *>(watched);
        auto *ke = static_cast<QKeyEvent *>(event);
        if (lista && (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)) {
            // Enter opens the current row, as a tap on it does.
            QModelIndex atual = lista->currentIndex();
            // With no current row, the first row under the root is used. With an empty model,
            // Enter is not consumed and goes to QWidget's filter.
            if (!atual.isValid() && lista->model() && lista->model()->rowCount(lista->rootIndex()) > 0)
                atual = lista->model()->index(0, 0, lista->rootIndex());
            if (atual.isValid()) {
                emit lista->clicked(atual);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
