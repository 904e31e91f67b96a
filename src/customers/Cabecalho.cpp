/*
 * Builds the shared pieces of the customer pages: header image buttons, the coloured header bar,
 * the search row, the list view setup and the sync button at the foot. Each builder creates its
 * widgets under the given parent. The builders that take a layout append to it, so the order of
 * calls sets the order on the page. The 40-pixel image size and the 40-pixel spacer in the header
 * are tied together so the title stays centred.
 */
#include "Cabecalho.h"

#include "Controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>

TClickLabel *imagemBotao(const QString &nome, const QString &icone, QWidget *parent)
{
    auto *img = new TClickLabel(nome, QString(), parent);
    img->setPixmap(lineIcon(icone, Qt::white, 26));
    img->setAlignment(Qt::AlignCenter);
    // Same width as the 40-pixel spacer montarCabecalho puts on a side without a button, so the
    // title keeps its centre either way.
    img->setFixedSize(40, 40);
    img->setStyleSheet(QStringLiteral("background: transparent;"));
    // Escape on the page does what this image does.
    if (icone == QLatin1String("back"))
        img->setProperty("voltar", true);
    return img;
}

QWidget *montarCabecalho(QWidget *parent, const QString &titulo, QColor fundo, TClickLabel *esquerda,
                         TClickLabel *direita)
{
    auto *barra = new QFrame(parent);
    barra->setObjectName(QStringLiteral("cabecalho"));
    barra->setFixedHeight(56);
    barra->setAttribute(Qt::WA_StyledBackground);
    // The #cabecalho selector limits the fill to the bar itself, so the child labels and images
    // keep their transparent backgrounds.
    barra->setStyleSheet(QStringLiteral("QFrame#cabecalho { background: %1; }").arg(fundo.name()));
    auto *row = new QHBoxLayout(barra);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    auto *rotulo = new QLabel(titulo, barra);
    rotulo->setObjectName(QStringLiteral("lblTitulo"));
    rotulo->setAlignment(Qt::AlignCenter);
    rotulo->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: bold; background: transparent;"));
    if (esquerda) {
        // Reparented into the bar so the caller can build the image before the bar exists.
        esquerda->setParent(barra);
        row->addWidget(esquerda);
    } else {
        // A spacer as wide as an image button stands in for the missing one, keeping the title
        // centred between equal sides.
        row->addSpacing(40);
    }
    // Stretch factor 1: the title takes all width the side buttons leave.
    row->addWidget(rotulo, 1);
    if (direita) {
        direita->setParent(barra);
        row->addWidget(direita);
    } else {
        row->addSpacing(40);
    }
    return barra;
}

QString barraRolagemFina()
{
    // Zero-height add-line and sub-line remove the arrow buttons. The 30-pixel handle minimum
    // keeps the handle grabbable on long lists.
    return QStringLiteral(
        "QScrollBar:vertical { width: 6px; background: transparent; margin: 2px 1px 2px 0; }"
        "QScrollBar::handle:vertical { background: #B0B6C3; border-radius: 2px; min-height: 30px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }");
}

LinhaPesquisa montarLinhaPesquisa(QWidget *parent, QBoxLayout *layout, const QString &boxName,
                                  const QString &editName, const QString &buttonName)
{
    auto *linha = new QHBoxLayout;
    linha->setContentsMargins(12, 12, 12, 10);
    linha->setSpacing(8);
    auto *caixa = new TFieldBox(boxName, editName, QStringLiteral("Digite sua busca aqui"), parent);
    auto *botao = new TRoundRect(buttonName, QString(), QColor::fromRgba(CoresCliente::Botao), 10, parent);
    botao->label()->setPixmap(lineIcon(QStringLiteral("search"), Qt::white, 22));
    botao->setFixedSize(48, 44);
    linha->addWidget(caixa, 1);
    linha->addWidget(botao);
    layout->addLayout(linha);
    // Both widgets are returned so the caller can connect the button and read the box's edit.
    return {caixa, botao};
}

void configurarLista(QListView *lista, const QString &name)
{
    lista->setObjectName(name);
    // Uniform sizes let the view take every row's height from one size hint, which keeps long city
    // or customer lists cheap to lay out.
    lista->setUniformItemSizes(true);
    lista->setFrameShape(QFrame::NoFrame);
    lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista->setStyleSheet(barraRolagemFina());
}

TRoundRect *montarBotaoSincronizar(QWidget *parent, QBoxLayout *layout, const QString &texto, QColor fundo,
                                   int margemDireita)
{
    auto *rodape = new QHBoxLayout;
    // Only the right margin varies; the default of 16 matches the left.
    rodape->setContentsMargins(16, 10, margemDireita, 12);
    auto *z = new TRoundRect(QStringLiteral("Z"), texto, fundo, 22, parent);
    z->setFixedHeight(44);
    z->label()->setStyleSheet(QStringLiteral("color: white; font-size: 15px; font-weight: bold; background: transparent;"));
    rodape->addWidget(z);
    layout->addLayout(rodape);
    return z;
}
