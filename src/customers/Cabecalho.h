#pragma once
// The coloured header bar of the customer pages (and of the registration
// page of the order screen): an image button on the left, the centred title
// and an optional image button on the right.

#include <QColor>
#include <QString>

class QBoxLayout;
class QListView;
class QWidget;
class TClickLabel;
class TFieldBox;
class TRoundRect;

// Customer pages' header fill and page background (ARGB).
namespace CoresCliente {
constexpr unsigned Cabecalho = 0xFF022CC2;
constexpr unsigned Fundo = 0xFFDDE2EC;
constexpr unsigned Botao = 0xFF2491EA;
constexpr unsigned Texto = 0xFF22283E;
} // namespace CoresCliente

// An image acting as a button: one of the line icons in white, 40 by 40.
TClickLabel *imagemBotao(const QString &nome, const QString &icone, QWidget *parent);

// The header bar, 56 high; `direita` may be null.
QWidget *montarCabecalho(QWidget *parent, const QString &titulo, QColor fundo, TClickLabel *esquerda,
                         TClickLabel *direita = nullptr);

// The search row of a list page: a rounded search box (named `boxName`,
// its edit `editName`, prompt "Digite sua busca aqui") and the search button
// `buttonName`, laid out in `layout`.
struct LinhaPesquisa {
    TFieldBox *caixa;
    TRoundRect *botao;
};
LinhaPesquisa montarLinhaPesquisa(QWidget *parent, QBoxLayout *layout, const QString &boxName,
                                  const QString &editName, const QString &buttonName);

// The list page's sync button `Z` at the foot of `layout` (rounded, 44
// high, white bold text); `margemDireita` leaves room for a floating button.
TRoundRect *montarBotaoSincronizar(QWidget *parent, QBoxLayout *layout, const QString &texto, QColor fundo,
                                   int margemDireita = 16);

// A phone-like list: one delegate-drawn row per model row, uniform heights,
// pixel scrolling, no frame and no sideways scroll bar.
void configurarLista(QListView *lista, const QString &name);

// Style sheet of the thin, phone-like scroll bar of the lists and the
// editor's scroll box.
QString barraRolagemFina();
