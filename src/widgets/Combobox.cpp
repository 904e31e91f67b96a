#include "Combobox.h"

#include "Controls.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

const char *kTagString = "TagString";
constexpr int kEspacoLateral = 20;   // the overlay's inner left and right spacing
constexpr int kMargemLista = 20;     // top and bottom margins of the scroll box

QColor argb(quint32 v) { return QColor::fromRgba(QRgb(v)); }

// The overlay: a solid rectangle that does not take taps of its own. A tap
// on its bare background (or on its title lines) goes on to the control of
// the form beneath it; its rows and its back button take their own taps.
class TFundoPicker : public QWidget {
public:
    TFundoPicker(TCustomCombobox *picker, QWidget *parent) : QWidget(parent), m_picker(picker)
    {
        setObjectName(QStringLiteral("rectFundo"));
    }
    QColor fill;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), fill);
    }
    void resizeEvent(QResizeEvent *) override { m_picker->posicionar(); }
    void mousePressEvent(QMouseEvent *e) override { repassar(this, e); }
    void mouseReleaseEvent(QMouseEvent *e) override { repassar(this, e); }

public:
    // Hands a tap received by `origem` (the overlay or the bare area of its
    // list) to the control of the form that lies beneath.
    void repassar(QWidget *origem, QMouseEvent *e)
    {
        QWidget *form = parentWidget();
        if (!form) {
            e->ignore();
            return;
        }
        // A tap that a row or the back button let pass on is not one on the
        // background: it stops here.
        const QPoint aqui = origem->mapTo(this, e->position().toPoint());
        if (QWidget *filho = childAt(aqui)) {
            const QString nome = filho->objectName();
            if (nome == QLatin1String("lblItem") || nome == QLatin1String("rectItem") || nome == QLatin1String("btnBack")) {
                e->accept();
                return;
            }
        }
        const QPoint noForm = origem->mapTo(form, e->position().toPoint());
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        QWidget *alvo = form->childAt(noForm);
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
        if (!alvo)
            alvo = form;
        if (alvo == this || isAncestorOf(alvo)) {
            e->ignore();
            return;
        }
        const QPointF local = alvo->mapFrom(form, noForm);
        QMouseEvent copia(e->type(), local, alvo->mapToGlobal(local), e->button(), e->buttons(), e->modifiers());
        QApplication::sendEvent(alvo, &copia);
        e->accept();
    }

    TCustomCombobox *m_picker;
};

// A row: a rounded rectangle in the row colour.
class TLinhaPicker : public QWidget {
public:
    TLinhaPicker(QColor fill, QWidget *parent) : QWidget(parent), m_fill(fill)
    {
        setObjectName(QStringLiteral("rectItem"));
        setFixedHeight(60);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill);
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }

private:
    QColor m_fill;
};

QString estiloRotulo(int tamanho, quint32 cor)
{
    return QStringLiteral("background: transparent; font-size: %1px; color: %2;")
        .arg(tamanho)
        .arg(argb(cor).name(QColor::HexArgb));
}

} // namespace

TCustomCombobox::TCustomCombobox(QWidget *Frm) : QObject(Frm), m_form(Frm)
{
    // 1. Defaults.
    FTitleMenuText = QStringLiteral("Escolha uma opção");
    FSubTitleMenuText.clear();

    // 2. The overlay, beyond the right edge of the form and hidden.
    auto *fundo = new TFundoPicker(this, Frm);
    fundo->fill = argb(FBackgroundColor);
    m_rectFundo = fundo;
    m_inicioSlide = -(Frm->width() + 100.0);
    m_margemDireita = m_inicioSlide;
    m_margemEsquerda = 0;
    m_rectFundo->hide();
    Frm->installEventFilter(this);
    m_corTitulo = FTitleFontColor;
    m_corSubTitulo = FSubTitleFontColor;

    // 3. The slide: the right margin from -(width + 100) to 0 in 0.3 s.
    m_ani = new QVariantAnimation(m_rectFundo);
    m_ani->setObjectName(QStringLiteral("ani"));
    m_ani->setStartValue(m_inicioSlide);
    m_ani->setEndValue(0.0);
    m_ani->setDuration(DuracaoMs);
    connect(m_ani, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_margemDireita = v.toDouble();
        ProcessFade(m_ani);
    });
    connect(m_ani, &QVariantAnimation::finished, this, [this] { FinishFade(m_ani); });

    // 4. Title.
    m_lblTitulo = new QLabel(FTitleMenuText, m_rectFundo);
    m_lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    m_lblTitulo->setAlignment(Qt::AlignCenter);
    m_lblTitulo->setStyleSheet(estiloRotulo(FTitleFontSize, FTitleFontColor));
    m_lblTitulo->setAttribute(Qt::WA_TransparentForMouseEvents);

    // 5. Subtitle.
    m_lblSubTitulo = new QLabel(FSubTitleMenuText, m_rectFundo);
    m_lblSubTitulo->setObjectName(QStringLiteral("lblSubTitulo"));
    m_lblSubTitulo->setAlignment(Qt::AlignCenter);
    m_lblSubTitulo->setStyleSheet(estiloRotulo(FSubTitleFontSize, FSubTitleFontColor));
    m_lblSubTitulo->setAttribute(Qt::WA_TransparentForMouseEvents);

    // 6. The scroll box of the rows.
    m_vert = new QScrollArea(m_rectFundo);
    m_vert->setObjectName(QStringLiteral("vert"));
    m_vert->setFrameShape(QFrame::NoFrame);
    m_vert->setWidgetResizable(true);
    m_vert->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_vert->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_vert->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_vert->viewport()->setAutoFillBackground(false);
    m_conteudo = new QWidget;
    m_conteudo->setObjectName(QStringLiteral("vertConteudo"));
    m_conteudo->setAutoFillBackground(false);
    m_conteudo->setStyleSheet(QStringLiteral("QWidget#vertConteudo { background: transparent; }"));
    m_linhas = new QVBoxLayout(m_conteudo);
    m_linhas->setContentsMargins(0, 0, 0, 0);
    m_linhas->setSpacing(0);
    m_linhas->addStretch(1);
    m_vert->setWidget(m_conteudo);
    // The list's bare area is background too.
    m_vert->viewport()->installEventFilter(this);
    m_conteudo->installEventFilter(this);

    // 7. The back button, top left, in front.
    m_btnBack = new QToolButton(m_rectFundo);
    m_btnBack->setObjectName(QStringLiteral("btnBack"));
    // A back arrow in the title colour.
    m_btnBack->setIcon(QIcon(lineIcon(QStringLiteral("back"), argb(FTitleFontColor), 26)));
    m_btnBack->setAutoRaise(true);
    m_btnBack->setProperty("voltar", true);   // Escape goes back too
    m_btnBack->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    m_btnBack->setGeometry(13, 5, 48, 48);
    m_btnBack->setIconSize(QSize(26, 26));
    m_btnBack->setCursor(Qt::PointingHandCursor);
    m_btnBack->raise();
    connect(m_btnBack, &QToolButton::clicked, this, [this] { ClickCancel(m_btnBack); });

    ajustarAoFormulario();
}

TCustomCombobox::~TCustomCombobox()
{
    // The pieces belong to the form; a picker replaced by a new one takes
    // its overlay with it.
    if (m_form) {
        m_form->removeEventFilter(this);
        delete m_rectFundo;
    }
}

bool TCustomCombobox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_form && event->type() == QEvent::Resize)
        ajustarAoFormulario();
    if ((watched == m_conteudo || (m_vert && watched == m_vert->viewport()))
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        static_cast<TFundoPicker *>(m_rectFundo)->repassar(static_cast<QWidget *>(watched),
                                                          static_cast<QMouseEvent *>(event));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TCustomCombobox::ajustarAoFormulario()
{
    if (!m_form || !m_rectFundo)
        return;
    // The form's full area, shifted by the two margins: at -(width + 100)
    // the overlay lies beyond the right edge, at 0 it covers the form.
    const int largura = m_form->width();
    const int x = int(m_margemEsquerda);
    const int w = int(largura - m_margemEsquerda - m_margemDireita);
    m_rectFundo->setGeometry(x, 0, qMax(0, w), m_form->height());
    posicionar();
}

void TCustomCombobox::posicionar()
{
    if (!m_rectFundo)
        return;
    const int largura = m_rectFundo->width() - 2 * kEspacoLateral;
    int y = 0;
    y += m_tituloTopo;
    m_lblTitulo->setGeometry(kEspacoLateral, y, largura, m_alturaTitulo);
    m_lblTitulo->setVisible(m_alturaTitulo > 0);
    y += m_alturaTitulo + m_tituloBase;
    y += m_subTopo;
    m_lblSubTitulo->setGeometry(kEspacoLateral, y, largura, m_alturaSub);
    m_lblSubTitulo->setVisible(m_alturaSub > 0);
    y += m_alturaSub + m_subBase;
    y += kMargemLista;
    m_vert->setGeometry(kEspacoLateral, y, largura, qMax(0, m_rectFundo->height() - y - kMargemLista));
    m_btnBack->raise();
}

void TCustomCombobox::AddItem(const QString &codItem, const QString &itemText)
{
    // 1. The row, below the rows already there.
    auto *linha = new TLinhaPicker(argb(FItemBackgroundColor), m_conteudo);
    auto *envoltorio = new QVBoxLayout;
    envoltorio->setContentsMargins(0, 0, 0, 10);   // bottom margin 10
    envoltorio->addWidget(linha);
    m_linhas->insertLayout(m_linhas->count() - 1, envoltorio);
    m_rectItem = linha;

    // 2. Its label, filling it.
    auto *rotulo = new TClickLabel(QStringLiteral("lblItem"), itemText, linha);
    rotulo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rotulo->setStyleSheet(estiloRotulo(FItemFontSize, FItemFontColor));
    rotulo->setProperty(kTagString, codItem);
    auto *dentro = new QVBoxLayout(linha);
    dentro->setContentsMargins(10, 0, 10, 0);
    dentro->addWidget(rotulo);
    connect(rotulo, &TClickLabel::clicked, this, [this, rotulo] { ItemClick(rotulo); });
    m_lblItem = rotulo;

    // 3. Shown at once, even while the picker is open.
    m_conteudo->adjustSize();
    m_vert->widget()->updateGeometry();
    m_vert->viewport()->update();
}

void TCustomCombobox::ShowMenu()
{
    // 1. Back to the first row.
    m_vert->verticalScrollBar()->setValue(0);

    // 2. Visible, in front, in the background colour.
    m_rectFundo->show();
    m_rectFundo->raise();
    FVisible = true;
    static_cast<TFundoPicker *>(m_rectFundo)->fill = argb(FBackgroundColor);
    m_rectFundo->update();

    // 4. Title: collapsed when blank.
    if (FTitleMenuText.trimmed().isEmpty()) {
        m_alturaTitulo = 0;
    } else {
        m_alturaTitulo = 50;
        m_tituloTopo = 50;
        m_tituloBase = 10;
    }
    m_lblTitulo->setStyleSheet(estiloRotulo(FTitleFontSize, m_corTitulo));
    m_lblTitulo->setText(FTitleMenuText);

    // 5. Subtitle: collapsed when blank; further down without a title.
    if (FSubTitleMenuText.trimmed().isEmpty()) {
        m_alturaSub = 0;
    } else {
        m_alturaSub = 20;
        m_subTopo = m_alturaTitulo > 0 ? 10 : 50;
        m_subBase = 10;
    }
    m_lblSubTitulo->setStyleSheet(estiloRotulo(FSubTitleFontSize, m_corSubTitulo));
    m_lblSubTitulo->setText(FSubTitleMenuText);
    posicionar();

    // 3. Slide in.
    m_ani->stop();
    m_ani->setDirection(QAbstractAnimation::Forward);
    m_ani->start();
}

void TCustomCombobox::HideMenu()
{
    FVisible = false;
    m_ani->stop();
    m_ani->setDirection(QAbstractAnimation::Backward);
    m_ani->start();
}

void TCustomCombobox::ItemClick(QObject *Sender)
{
    auto *rotulo = qobject_cast<QLabel *>(Sender);
    if (!rotulo)
        return;
    FCodItem = rotulo->property(kTagString).toString();
    FDescrItem = rotulo->text();
    if (ACallBack)
        ACallBack(Sender);
}

void TCustomCombobox::ClickCancel(QObject *)
{
    FCodItem.clear();
    FDescrItem.clear();
    HideMenu();
}

void TCustomCombobox::ProcessFade(QObject *)
{
    m_margemEsquerda = -m_margemDireita;
    ajustarAoFormulario();
}

void TCustomCombobox::FinishFade(QObject *)
{
    m_rectFundo->setVisible(FVisible);
}
