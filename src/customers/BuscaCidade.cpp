/*
 * Searches the IBGE cities and lets the user pick one. The search button or Enter runs
 * ListarCidadeIbge on the data module, and TModeloCidades copies the name, state and ID_CIDADE of
 * each row of qryListaCidades into its own list. TDelegateCidade draws each row with the name in
 * bold on the left and the state on the right. Tapping a row emits cidadeEscolhida with the name
 * and code, and the back image emits voltar.
 */
#include "BuscaCidade.h"

#include "LimiteColuna.h"
#include "Cabecalho.h"
#include "Controls.h"
#include "DmPrincipal.h"
#include "Funcoes.h"
#include "Messages.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

TModeloCidades::TModeloCidades(QObject *parent) : QAbstractListModel(parent) {}

void TModeloCidades::carregar(DataSet &cidades)
{
    // The reset wraps the clearing and refilling so attached views drop every old row and read the
    // count again.
    beginResetModel();
    m_linhas.clear();
    // An inactive dataset leaves the list empty.
    if (cidades.active()) {
        m_linhas.reserve(cidades.recordCount());
        // The rows are copied, so the view no longer depends on the dataset's cursor; the cursor
        // is put back on the first record afterwards.
        for (cidades.first(); !cidades.eof(); cidades.next())
            m_linhas.append({cidades.asString(QStringLiteral("NOME_CIDADE")), cidades.asString(QStringLiteral("NOME_UF")),
                             cidades.asString(QStringLiteral("ID_CIDADE"))});
        cidades.first();
    }
    endResetModel();
}

int TModeloCidades::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_linhas.size());
}

QVariant TModeloCidades::data(const QModelIndex &index, int role) const
{
    // An invalid or out-of-range index gives an empty QVariant instead of reading past m_linhas.
    if (!index.isValid() || index.row() >= m_linhas.size())
        return {};
    const Linha &l = m_linhas[index.row()];
    switch (role) {
    case Qt::DisplayRole: return l.nome;
    case PapelUf: return l.uf;
    case PapelCodigo: return l.codigo;
    default: return {};
    }
}

QSize TDelegateCidade::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Every row is 48 pixels high; paint lays the texts out from option.rect, not from this width.
    return {1, 48};
}

void TDelegateCidade::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // save and restore keep the font and pen changes below from carrying into the view's next
    // paint.
    p->save();
    const QRect r = option.rect;
    p->fillRect(r, (option.state & QStyle::State_Selected) ? QColor(0xE3, 0xEC, 0xFB) : QColor(Qt::white));
    p->setPen(QColor(0xE1, 0xE4, 0xEA));
    p->drawLine(r.left() + 12, r.bottom(), r.right() - 12, r.bottom());
    QFont fonte = option.font;
    fonte.setPixelSize(13);
    const QFontMetrics fmUf(fonte);
    const QString uf = index.data(TModeloCidades::PapelUf).toString();
    // The state column is as wide as its text plus 4, but never more than half the row; a longer
    // text is elided.
    const int larguraUf = qMin(r.width() / 2, fmUf.horizontalAdvance(uf) + 4);
    p->setFont(fonte);
    p->setPen(QColor(0x7A, 0x7F, 0x8C));
    p->drawText(QRect(r.right() - 14 - larguraUf, r.top(), larguraUf, r.height()), Qt::AlignRight | Qt::AlignVCenter,
                fmUf.elidedText(uf, Qt::ElideRight, larguraUf));
    fonte.setPixelSize(15);
    fonte.setBold(true);
    p->setFont(fonte);
    p->setPen(QColor(0x22, 0x28, 0x3E));
    // The name gets the rest of the row: a 16-pixel left margin, then the state column, a 14-pixel
    // right margin and a 12-pixel gap are taken out. Example: a 300-pixel row with a 24-pixel
    // state column leaves 300 − 16 − 24 − 26 = 234 for the name.
    const QRect caixaNome(r.left() + 16, r.top(), r.width() - 16 - larguraUf - 26, r.height());
    p->drawText(caixaNome, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(fonte).elidedText(index.data().toString(), Qt::ElideRight, caixaNome.width()));
    p->restore();
}

TframeBuscaCidade::TframeBuscaCidade(TdmPrincipal *dm, QColor corCabecalho, QWidget *parent)
    : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frameBuscaCidade"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_voltar = imagemBotao(QStringLiteral("imgVoltaCidade"), QStringLiteral("back"), this);
    layout->addWidget(montarCabecalho(this, QStringLiteral("Buscar Cidade"), corCabecalho, m_voltar));

    const LinhaPesquisa pesquisa = montarLinhaPesquisa(this, layout, QStringLiteral("recPesquisaCidade"),
                                                       QStringLiteral("edtPesquisaCidade"), QStringLiteral("Rectangle3"));
    m_pesquisa = pesquisa.caixa->edit();
    // The search box is tied to the NOME_CIDADE column of the IBGE table through LimiteColuna.
    LimiteColuna::aplicar(m_pesquisa, QStringLiteral("IBGE"), QStringLiteral("NOME_CIDADE"));
    m_pesquisar = pesquisa.botao;

    m_modelo = new TModeloCidades(this);
    m_lista = new QListView(this);
    configurarLista(m_lista, QStringLiteral("lvcidade"));
    m_lista->setModel(m_modelo);
    m_lista->setItemDelegate(new TDelegateCidade(m_lista));
    layout->addWidget(m_lista, 1);

    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("TframeBuscaCidade { background: %1; }")
                      .arg(QColor::fromRgba(CoresCliente::Fundo).name()));

    connect(m_voltar, &TClickLabel::clicked, this, &TframeBuscaCidade::imgVoltaCidadeClick);
    connect(m_pesquisar, &TRoundRect::clicked, this, &TframeBuscaCidade::Rectangle3Click);
    // Enter in the search box runs the same search as the button.
    connect(m_pesquisa, &QLineEdit::returnPressed, this, &TframeBuscaCidade::Rectangle3Click);
    connect(m_lista, &QListView::clicked, this, &TframeBuscaCidade::lvcidadeItemClick);
}

void TframeBuscaCidade::Rectangle3Click()
{
    const QString texto = m_pesquisa->text();
    // A search that fails ValidaTamanhoPesquisa shows a message and leaves the current list as it
    // is.
    if (!ValidaTamanhoPesquisa(texto)) {
        ShowMessage(QStringLiteral("Sua pesquisa precisa de ao menos 3 caracteres"), window());
        return;
    }
    // Without a data module given at construction, the application-wide one is used.
    TdmPrincipal *dm = m_dm ? m_dm : dmPrincipal();
    dm->ListarCidadeIbge(texto);
    // The model keeps its own copy of the query's rows, so the list stays as shown even if
    // qryListaCidades is used again later.
    m_modelo->carregar(dm->qryListaCidades);
    AvisoListaVazia::pesquisou(m_lista);
}

void TframeBuscaCidade::lvcidadeItemClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // Emits the city's shown name and its ID_CIDADE code, both as the model copied them.
    emit cidadeEscolhida(index.data().toString(), index.data(TModeloCidades::PapelCodigo).toString());
}

void TframeBuscaCidade::imgVoltaCidadeClick()
{
    emit voltar();
}
