/*
 * Builds a floating action menu over a page: a round main button near the lower right corner and
 * smaller action buttons stacked under it, each with a caption box to its left. Opening slides
 * each action up by its own offset and shows its caption at 26 px high; closing slides it back
 * under the main button and shrinks the caption to 0. Positions are recomputed whenever the page
 * is resized, through an event filter, and each action owns an animation that moves its button and
 * caption together.
 */
#include "MenuAcoes.h"

#include "Controls.h"

#include <QEvent>
#include <QLabel>
#include <QVariantAnimation>

namespace {
constexpr int kMenu = 59;
constexpr int kAcao = 51;
constexpr int kMargem = 16;
const QColor kAzulMedio(0x00, 0x00, 0xCD);
} // namespace

TMenuAcoes::TMenuAcoes(QWidget *pagina, const QString &nomeMenu) : QObject(pagina), m_pagina(pagina)
{
    m_menu = new TRoundRect(nomeMenu, QString(), kAzulMedio, kMenu / 2.0, pagina);
    m_menu->setFixedSize(kMenu, kMenu);
    m_menu->label()->setPixmap(lineIcon(QStringLiteral("add"), Qt::white, 26));
    // The page's resize events reach eventFilter, which places the menu again.
    pagina->installEventFilter(this);
    posicionar();
}

TRoundRect *TMenuAcoes::adicionar(const QString &nome, QColor cor, const QString &icone, const QString &nomeRotulo,
                                  const QString &rotulo, int deslocamento)
{
    auto *botao = new TRoundRect(nome, QString(), cor, kAcao / 2.0, m_pagina);
    botao->setFixedSize(kAcao, kAcao);
    botao->label()->setPixmap(lineIcon(icone, Qt::white, 22));
    auto *caixa = new QLabel(rotulo, m_pagina);
    caixa->setObjectName(nomeRotulo);
    caixa->setAlignment(Qt::AlignCenter);
    caixa->setFixedWidth(101);
    // The caption starts 0 px high, so nothing shows until the menu opens.
    caixa->setFixedHeight(0);
    caixa->setStyleSheet(QStringLiteral("background: #5F5F5F; border-radius: 6px; color: white; font-size: 12px;"));
    // The caption lets taps pass through to whatever is under it.
    caixa->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *ani = new QVariantAnimation(botao);
    ani->setDuration(DuracaoMs);
    ani->setEasingCurve(QEasingCurve::Linear);
    connect(ani, &QVariantAnimation::valueChanged, botao, [botao, caixa](const QVariant &v) {
        botao->move(botao->x(), v.toInt());
        // The caption is 101 wide, 8 px left of the button, and centred on a 25-px-high box: (51 -
        // 25) / 2 = 13 px below the button's top.
        caixa->move(botao->x() - 101 - 8, v.toInt() + (kAcao - 25) / 2);
    });
    m_acoes.append({botao, caixa, deslocamento, ani});
    // The main button is raised again, so an action added later stays hidden beneath it while
    // closed.
    m_menu->raise();
    posicionar();
    return botao;
}

bool TMenuAcoes::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pagina && event->type() == QEvent::Resize)
        posicionar();
    return QObject::eventFilter(watched, event);
}

void TMenuAcoes::posicionar()
{
    const int x = m_pagina->width() - kMenu - kMargem;
    // On an 800×600 page the main button goes to x = 800 - 59 - 16 = 725 and y = 600 - 59 - 16 -
    // 60 = 465.
    const int y = m_pagina->height() - kMenu - kMargem - 60;
    m_menu->move(x, y);
    for (Acao &a : m_acoes) {
        // Each action is centred on the main button ((59 - 51) / 2 = 4 px in) and, when closed,
        // sits 4 px below its top, hidden behind it.
        a.botao->move(x + (kMenu - kAcao) / 2, m_aberto ? y - a.deslocamento : y + 4);
        a.rotulo->move(a.botao->x() - 101 - 8, a.botao->y() + (kAcao - 25) / 2);
    }
    m_menu->raise();
}

void TMenuAcoes::mover(Acao &a, int alvoY, int alturaRotulo, bool animar)
{
    // Stopping first lets a quick toggle start from wherever the button is now.
    a.ani->stop();
    if (animar) {
        a.ani->setStartValue(a.botao->y());
        a.ani->setEndValue(alvoY);
        a.ani->start();
    } else {
        a.botao->move(a.botao->x(), alvoY);
        a.rotulo->move(a.botao->x() - 101 - 8, alvoY + (kAcao - 25) / 2);
    }
    // The caption height changes at once, even when the button is animated.
    a.rotulo->setFixedHeight(alturaRotulo);
}

void TMenuAcoes::alternar()
{
    if (m_aberto)
        fechar();
    else
        abrir();
}

void TMenuAcoes::abrir()
{
    m_aberto = true;
    for (Acao &a : m_acoes)
        mover(a, m_menu->y() - a.deslocamento, 26, true);
}

void TMenuAcoes::fechar()
{
    m_aberto = false;
    for (Acao &a : m_acoes)
        mover(a, m_menu->y() + 4, 0, true);
}

// Closes without animation, putting actions and captions straight into place.
void TMenuAcoes::posicionarFechado()
{
    m_aberto = false;
    for (Acao &a : m_acoes)
        mover(a, m_menu->y() + 4, 0, false);
}

// Only the actions are hidden or shown; the main button stays as it is.
void TMenuAcoes::setVisivel(bool visivel)
{
    for (Acao &a : m_acoes) {
        a.botao->setVisible(visivel);
        a.rotulo->setVisible(visivel);
    }
}

void TMenuAcoes::setHabilitado(bool habilitado)
{
    m_menu->setEnabled(habilitado);
    for (Acao &a : m_acoes)
        a.botao->setEnabled(habilitado);
}
