/*
 * Builds the read-only history page: a header with a back button, the customer's name, a subtitle,
 * and a scroll area holding one card per order above a trailing stretch. An empty-state picture
 * and text are laid over that scroll area. carregar replaces the name, deletes the old cards,
 * inserts one card per order before the stretch and shows the empty state only when there are no
 * orders; cartao builds each card from the order's date, state, total, items and remarks.
 * TBotaoPilula is a label that keeps both mouse press and release for itself and emits clicked on
 * a left-button release inside its bounds. Money and quantities use a Brazilian Portuguese locale.
 */
#include "HistoricoCliente.h"

#include "Cabecalho.h"
#include "Controls.h"
#include "LinhasVenda.h"
#include "Precos.h"

#include <QLocale>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// One locale, built on first use and shared by the formatters below.
const QLocale &br()
{
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

QString dinheiro(double v)
{
    // The value goes through Precos::centavos before being shown with two decimals, a comma as
    // decimal mark and dots between thousands; a value of 1234.5 that centavos leaves unchanged
    // shows as "R$ 1.234,50".
    return QStringLiteral("R$ ") + br().toString(Precos::centavos(v), 'f', 2);
}

QString quantidade(double q)
{
    // Works on a copy, so dropping the group separator here does not change the shared locale that
    // dinheiro uses. 'g' with 12 significant digits drops trailing zeros: 2.0 shows "2", 1.5 shows
    // "1,5" and 1000 shows "1000".
    QLocale l = br();
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(q, 'g', 12);
}

QLabel *rotulo(const QString &nome, const QString &texto, QWidget *parent, const QString &estilo)
{
    auto *l = new QLabel(texto, parent);
    l->setObjectName(nome);
    // The transparent background comes first, so a label never paints over the card or page behind
    // it; the caller's style follows and can override it.
    l->setStyleSheet(QStringLiteral("background: transparent; ") + estilo);
    return l;
}

} // namespace

// ---------------------------------------------------------------- pill button

TBotaoPilula::TBotaoPilula(const QString &nome, const QString &texto, QWidget *parent) : QLabel(texto, parent)
{
    setObjectName(nome);
    setCursor(Qt::PointingHandCursor);
    setAlignment(Qt::AlignCenter);
}

void TBotaoPilula::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press keeps it from reaching the parent widget, the customer row, which would
    // otherwise react to the same tap.
    event->accept();
}

void TBotaoPilula::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // The release is accepted for the same reason. clicked fires only for a left-button release
    // inside the pill, so pressing and then dragging off it cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

// ---------------------------------------------------------------- page

TframeHistoricoCliente::TframeHistoricoCliente(QColor cabecalho, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frameHistorico"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *voltar = imagemBotao(QStringLiteral("imgVoltarHistorico"), QStringLiteral("back"), this);
    layout->addWidget(montarCabecalho(this, QStringLiteral("Histórico"), cabecalho, voltar));

    m_lblCliente = rotulo(QStringLiteral("lblClienteHistorico"), QString(), this,
                          QStringLiteral("font-size: 15px; font-weight: bold; color: #22283E;"));
    m_lblCliente->setContentsMargins(18, 12, 18, 2);
    m_lblCliente->setWordWrap(true);
    layout->addWidget(m_lblCliente);
    auto *sub = rotulo(QStringLiteral("lblSubtituloHistorico"), QStringLiteral("Pedidos neste aparelho, do mais novo ao mais antigo"),
                       this, QStringLiteral("font-size: 12px; color: #7A7F8C;"));
    sub->setContentsMargins(18, 0, 18, 8);
    sub->setWordWrap(true);
    layout->addWidget(sub);

    m_lista = new QScrollArea(this);
    m_lista->setObjectName(QStringLiteral("lvHistorico"));
    m_lista->setWidgetResizable(true);
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lista->setStyleSheet(barraRolagemFina() + QStringLiteral(" QScrollArea { background: transparent; }"));
    m_cartoes = new QWidget;
    m_cartoes->setObjectName(QStringLiteral("cartoesHistorico"));
    m_cartoes->setStyleSheet(QStringLiteral("QWidget#cartoesHistorico { background: transparent; }"));
    m_layoutCartoes = new QVBoxLayout(m_cartoes);
    m_layoutCartoes->setContentsMargins(14, 4, 14, 14);
    m_layoutCartoes->setSpacing(10);
    // This stretch stays the last item of the card layout. carregar inserts each card before it,
    // so the cards stay packed at the top.
    m_layoutCartoes->addStretch(1);
    m_lista->setWidget(m_cartoes);
    layout->addWidget(m_lista, 1);

    // The empty-state picture and text are children of the scroll area itself, not of the card
    // container, and have their own centring layout, so they sit over the list. The picture lets
    // mouse events pass through.
    m_vazio = new QLabel(m_lista);
    m_vazio->setObjectName(QStringLiteral("img_sem_historico"));
    m_vazio->setAlignment(Qt::AlignCenter);
    m_vazio->setPixmap(ImagensVenda::listaVazia(QStringLiteral("cart"), 90));
    m_vazio->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_textoVazio = rotulo(QStringLiteral("lblSemHistorico"), QStringLiteral("Nenhum pedido deste cliente neste aparelho"),
                              m_lista, QStringLiteral("font-size: 14px; color: #7A7F8C;"));
    m_textoVazio->setAlignment(Qt::AlignCenter);
    m_textoVazio->setWordWrap(true);
    auto *centro = new QVBoxLayout(m_lista);
    centro->addStretch(1);
    centro->addWidget(m_vazio, 0, Qt::AlignCenter);
    centro->addWidget(m_textoVazio, 0, Qt::AlignCenter);
    centro->addStretch(1);

    connect(voltar, &TClickLabel::clicked, this, &TframeHistoricoCliente::voltar);
}

int TframeHistoricoCliente::quantidadeCartoes() const
{
    // Counts only direct children of the container named cartaoHistorico, which are the cards
    // cartao creates. Labels inside a card are children of that card, so they are not counted.
    return int(m_cartoes->findChildren<QWidget *>(QStringLiteral("cartaoHistorico"), Qt::FindDirectChildrenOnly).size());
}

QString TframeHistoricoCliente::textoSituacao(const TdmHistorico::Pedido &p)
{
    return p.enviado ? QStringLiteral("Enviado") : QStringLiteral("Pendente");
}

QString TframeHistoricoCliente::textoItem(const TdmHistorico::Item &i)
{
    // For quantity 2, description "Caneta" and unit price 10 the text is "2 × Caneta  a R$ 10,00".
    QString t = QStringLiteral("%1 × %2  a %3").arg(quantidade(i.quantidade), i.descricao, dinheiro(i.valorUnitario));
    // A discount is appended only when it is nonzero; a negative value is still shown.
    if (i.desconto != 0)
        t += QStringLiteral(" - desc. ") + dinheiro(i.desconto);
    return t;
}

void TframeHistoricoCliente::carregar(const QString &nome, const QVector<TdmHistorico::Pedido> &pedidos)
{
    m_lblCliente->setText(nome);
    // Deleting each old card also takes it out of the layout, which leaves only the stretch before
    // the new cards go in.
    for (QWidget *c : m_cartoes->findChildren<QWidget *>(QStringLiteral("cartaoHistorico"), Qt::FindDirectChildrenOnly))
        delete c;
    int i = 0;
    for (const TdmHistorico::Pedido &p : pedidos)
        m_layoutCartoes->insertWidget(m_layoutCartoes->count() - 1, cartao(p, i++));
    const bool vazio = pedidos.isEmpty();
    m_vazio->setVisible(vazio);
    m_textoVazio->setVisible(vazio);
    // Scrolls back to the top, so a newly loaded customer does not open at the previous scroll
    // position.
    m_lista->ensureVisible(0, 0);
}

QWidget *TframeHistoricoCliente::cartao(const TdmHistorico::Pedido &p, int posicao)
{
    auto *c = new QFrame(m_cartoes);
    c->setObjectName(QStringLiteral("cartaoHistorico"));
    c->setProperty("guid", p.guid);
    c->setProperty("posicao", posicao);
    c->setStyleSheet(QStringLiteral("QFrame#cartaoHistorico { background: white; border-radius: 14px; }"));
    auto *l = new QVBoxLayout(c);
    l->setContentsMargins(14, 10, 14, 12);
    l->setSpacing(4);

    auto *topo = new QHBoxLayout;
    topo->addWidget(rotulo(QStringLiteral("lblDataPedido"),
                           p.data.isValid() ? p.data.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QStringLiteral("sem data"),
                           c, QStringLiteral("font-size: 13px; color: #7A7F8C;")));
    topo->addStretch(1);
    auto *situacao = rotulo(QStringLiteral("lblSituacao"), textoSituacao(p), c,
                            p.enviado ? QStringLiteral("font-size: 11px; font-weight: bold; color: #1E7D3A; "
                                                       "background: #DDF3E4; border-radius: 9px; padding: 2px 10px;")
                                      : QStringLiteral("font-size: 11px; font-weight: bold; color: #9A5B00; "
                                                       "background: #FFF0D6; border-radius: 9px; padding: 2px 10px;"));
    topo->addWidget(situacao);
    l->addLayout(topo);

    l->addWidget(rotulo(QStringLiteral("lblTotalPedido"), dinheiro(p.total), c,
                        QStringLiteral("font-size: 18px; font-weight: bold; color: #8203DC;")));

    for (const TdmHistorico::Item &i : p.itens) {
        auto *linha = new QHBoxLayout;
        auto *desc = rotulo(QStringLiteral("lblItemPedido"), textoItem(i), c, QStringLiteral("font-size: 12px; color: #22283E;"));
        desc->setWordWrap(true);
        linha->addWidget(desc, 1);
        auto *total = rotulo(QStringLiteral("lblItemTotal"), dinheiro(i.total), c,
                             QStringLiteral("font-size: 12px; font-weight: bold; color: #0A3F89;"));
        total->setAlignment(Qt::AlignRight | Qt::AlignTop);
        linha->addWidget(total, 0, Qt::AlignTop);
        l->addLayout(linha);
    }
    // An order without items shows "Sem itens" under its total.
    if (p.itens.isEmpty())
        l->addWidget(rotulo(QStringLiteral("lblItemPedido"), QStringLiteral("Sem itens"), c,
                            QStringLiteral("font-size: 12px; color: #7A7F8C;")));
    // Remarks made only of whitespace add nothing; otherwise the trimmed text is shown after
    // "Obs.: ".
    if (!p.adicionais.trimmed().isEmpty()) {
        auto *obs = rotulo(QStringLiteral("lblObsPedido"), QStringLiteral("Obs.: ") + p.adicionais.trimmed(), c,
                           QStringLiteral("font-size: 12px; font-style: italic; color: #5B6070;"));
        obs->setWordWrap(true);
        l->addWidget(obs);
    }
    return c;
}
