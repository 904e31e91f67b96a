#include "Loading.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>

namespace {

constexpr QRgb kBranco = 0xFFFEFFFF;
constexpr int kFadeMs = 200;
constexpr int kVoltaMs = 800;

// The backdrop: black at the opacity its fade gives it; it takes every tap,
// so nothing under the overlay can be used.
class TFundoLoading : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal Opacity READ opacidade WRITE setOpacidade)
public:
    explicit TFundoLoading(QWidget *form) : QWidget(form) { setObjectName(QStringLiteral("LoadingFundo")); }
    qreal opacidade() const { return m_opacidade; }
    void setOpacidade(qreal o)
    {
        m_opacidade = o;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QColor preto(QRgb(0xFF000000));
        preto.setAlphaF(float(qBound<qreal>(0, m_opacidade, 1)));
        p.fillRect(rect(), preto);
    }
    bool event(QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            e->accept();
            return true;
        default:
            return QWidget::event(e);
        }
    }

private:
    qreal m_opacidade = 0;
};

// The layer over the backdrop, in front of everything on the form: it
// carries the spinner and the message, follows the form's size (whole-area
// alignment) and, like the backdrop, takes every tap.
class TCamadaLoading : public QWidget {
    Q_OBJECT
public:
    TCamadaLoading(QWidget *form, QWidget *fundo) : QWidget(form), m_form(form), m_fundo(fundo)
    {
        setObjectName(QStringLiteral("LoadingCamada"));
        form->installEventFilter(this);
    }
    void setPecas(QWidget *arco, QLabel *mensagem)
    {
        m_arco = arco;
        m_mensagem = mensagem;
        posicionar();
    }
    void ajustarAoForm()
    {
        if (!m_form)
            return;
        setGeometry(m_form->rect());
        if (m_fundo)
            m_fundo->setGeometry(m_form->rect());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == m_form && e->type() == QEvent::Resize)
            ajustarAoForm();
        return QWidget::eventFilter(watched, e);
    }
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        posicionar();
    }
    bool event(QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            e->accept();
            return true;
        default:
            return QWidget::event(e);
        }
    }

private:
    void posicionar()
    {
        // Spinner centred with a bottom margin of 55 (its centre 27.5 above
        // the layer's), message centred with a top margin of 60 (its centre
        // 30 below). The message keeps the width it was given at Show.
        const qreal cx = width() / 2.0;
        const qreal cy = height() / 2.0;
        if (m_arco)
            m_arco->move(qRound(cx - m_arco->width() / 2.0), qRound(cy - 27.5 - m_arco->height() / 2.0));
        if (m_mensagem)
            m_mensagem->move(qRound(cx - m_mensagem->width() / 2.0), qRound(cy + 30 - m_mensagem->height() / 2.0));
    }

    QPointer<QWidget> m_form;
    QPointer<QWidget> m_fundo;
    QPointer<QWidget> m_arco;
    QPointer<QLabel> m_mensagem;
};

// Keeps every key on the message, which holds the focus while the overlay
// is up: no key (Tab included) reaches or moves the focus to a control of
// the covered form, and no shortcut of it fires.
class TEngoleTeclas : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            e->accept();
            return true;
        default:
            return false;
        }
    }
};

// The overlay being shown; all empty when none is.
QPointer<QWidget> g_fundo;
QPointer<QWidget> g_camada;
QPointer<TArco> g_arco;
QPointer<QPropertyAnimation> g_rotacao;
QPointer<QLabel> g_mensagem;

} // namespace

// ---------------------------------------------------------------- TArco

TArco::TArco(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LoadingArco"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TArco::setRotationAngle(qreal graus)
{
    m_angulo = graus;
    update();
}

QColor TArco::strokeColor() const
{
    return QColor::fromRgba(kBranco);
}

void TArco::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(m_angulo);
    QPen caneta(strokeColor(), strokeThickness());
    caneta.setCapStyle(Qt::FlatCap);
    p.setPen(caneta);
    const qreal r = qMin(width(), height()) / 2.0 - strokeThickness() / 2.0;
    // Qt counts angles counter-clockwise in 1/16 degree; the arc runs
    // clockwise from the start angle.
    p.drawArc(QRectF(-r, -r, 2 * r, 2 * r), int(-startAngle() * 16), int(-endAngle() * 16));
}

// ---------------------------------------------------------------- TLoading

void TLoading::Show(QWidget *Frm, const QString &msg)
{
    if (!Frm)
        return;
    // One overlay at a time.
    if (g_camada)
        Hide();

    // 1. Backdrop over the whole form.
    auto *fundo = new TFundoLoading(Frm);
    fundo->setOpacidade(0);
    fundo->setGeometry(Frm->rect());
    fundo->show();

    // 2. Layer, the same whole-area alignment.
    auto *camada = new TCamadaLoading(Frm, fundo);
    auto *efeito = new QGraphicsOpacityEffect(camada);
    efeito->setOpacity(0);
    camada->setGraphicsEffect(efeito);
    camada->resize(250, 78);
    camada->ajustarAoForm();
    camada->show();

    // 3. Spinner.
    auto *arco = new TArco(camada);
    arco->resize(25, 25);
    arco->move((camada->width() - arco->width()) / 2, 0);
    arco->show();

    // 4. Rotation: one turn per 0.8 s at a constant speed, for ever.
    auto *rotacao = new QPropertyAnimation(arco, "RotationAngle", arco);
    rotacao->setObjectName(QStringLiteral("LoadingRotacao"));
    rotacao->setStartValue(0.0);
    rotacao->setEndValue(360.0);
    rotacao->setDuration(kVoltaMs);
    rotacao->setLoopCount(-1);
    rotacao->setEasingCurve(QEasingCurve::Linear);
    rotacao->start();

    // 5. Message: 100 narrower than the form at this moment.
    auto *mensagem = new QLabel(camada);
    mensagem->setObjectName(QStringLiteral("LoadingMensagem"));
    mensagem->setFixedSize(qMax(0, Frm->width() - 100), 70);
    QFont fonte = mensagem->font();
    fonte.setPixelSize(13);
    mensagem->setFont(fonte);
    QPalette paleta = mensagem->palette();
    paleta.setColor(QPalette::WindowText, QColor::fromRgba(kBranco));
    mensagem->setPalette(paleta);
    mensagem->setStyleSheet(QStringLiteral("background: transparent;"));
    mensagem->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    mensagem->setWordWrap(true);   // long texts are shown whole
    mensagem->setText(msg);
    mensagem->setFocusPolicy(Qt::NoFocus);   // not a tab stop
    mensagem->installEventFilter(new TEngoleTeclas(mensagem));
    mensagem->show();
    camada->setPecas(arco, mensagem);
    // Taking the focus takes it from any edit box of the form.
    mensagem->setFocus(Qt::OtherFocusReason);

    // 6. Fade in.
    auto *fadeFundo = new QPropertyAnimation(fundo, "Opacity", fundo);
    fadeFundo->setStartValue(0.0);
    fadeFundo->setEndValue(0.7);
    fadeFundo->setDuration(kFadeMs);
    fadeFundo->setEasingCurve(QEasingCurve::Linear);
    fadeFundo->start(QAbstractAnimation::DeleteWhenStopped);
    auto *fadeCamada = new QPropertyAnimation(efeito, "opacity", camada);
    fadeCamada->setStartValue(0.0);
    fadeCamada->setEndValue(1.0);
    fadeCamada->setDuration(kFadeMs);
    fadeCamada->setEasingCurve(QEasingCurve::Linear);
    fadeCamada->start(QAbstractAnimation::DeleteWhenStopped);

    // 7. In front of everything on the form.
    camada->raise();

    // 8. No on-screen keyboard over it.
    if (QInputMethod *teclado = QGuiApplication::inputMethod())
        teclado->hide();

    g_fundo = fundo;
    g_camada = camada;
    g_arco = arco;
    g_rotacao = rotacao;
    g_mensagem = mensagem;
}

void TLoading::Hide()
{
    if (g_camada) {
        try {
            delete g_mensagem.data();
            delete g_rotacao.data();
            delete g_arco.data();
            delete g_fundo.data();
            delete g_camada.data();
        } catch (...) {
            // Whatever was not destroyed is left to its form.
        }
    }
    g_mensagem = nullptr;
    g_rotacao = nullptr;
    g_arco = nullptr;
    g_fundo = nullptr;
    g_camada = nullptr;
}

void TLoading::Msg(const QString &msg)
{
    if (g_camada && g_mensagem)
        g_mensagem->setText(msg);
}

bool TLoading::ativo() { return !g_camada.isNull(); }
QWidget *TLoading::fundo() { return g_fundo; }
QWidget *TLoading::camada() { return g_camada; }
TArco *TLoading::arco() { return g_arco; }
QPropertyAnimation *TLoading::rotacao() { return g_rotacao; }
QLabel *TLoading::mensagem() { return g_mensagem; }

qreal TLoading::opacidadeFundo()
{
    return g_fundo ? g_fundo->property("Opacity").toReal() : 0;
}

qreal TLoading::opacidadeCamada()
{
    if (!g_camada)
        return 0;
    auto *efeito = qobject_cast<QGraphicsOpacityEffect *>(g_camada->graphicsEffect());
    return efeito ? efeito->opacity() : 1;
}

#include "Loading.moc"
