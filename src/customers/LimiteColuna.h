#pragma once
// Edit boxes limited to the width of the column they write (or search):
// what does not fit is never typed or pasted in, so no row leaves the
// device longer than the central database takes it. The widths come from
// the device database's own tables (LarguraColunas).
//
// A one-line box gets a maximum length; a multi-line box, which has none,
// cuts what goes past the width as it comes in and keeps the cursor where
// the typing was. Neither leaves half of a character made of two UTF-16
// units (emoji) at the cut.

#include <QString>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class TdmPrincipal;

namespace LimiteColuna {

// Length given to boxes that take a number (prices, quantities): more than
// any value the columns hold, far less than a pasted page.
inline constexpr int CaixaNumerica = 20;

// The limit of `tabela`.`coluna`; returns it (0: the column declares no
// width, the box is left as it was). A box made before the device database
// is open gets its limit when it is first shown or focused.
// `dm` null: the application-wide principal data module's database.
int aplicar(QLineEdit *caixa, const QString &tabela, const QString &coluna, TdmPrincipal *dm = nullptr);
int aplicar(QComboBox *caixa, const QString &tabela, const QString &coluna, TdmPrincipal *dm = nullptr);
int aplicar(QPlainTextEdit *caixa, const QString &tabela, const QString &coluna, TdmPrincipal *dm = nullptr);

// A fixed limit (boxes that write no column of their own).
void limitar(QLineEdit *caixa, int largura);
void limitar(QPlainTextEdit *caixa, int largura);

// Shows a stored text in a limited box without cutting it: a row that
// came down wider than the device's column (the central column may be
// wider) keeps its whole text; the box then takes no more than that text,
// and its own width again for the next, shorter text.
void mostrar(QLineEdit *caixa, const QString &texto);
void mostrar(QPlainTextEdit *caixa, const QString &texto);

// The limit a multi-line box was given (0: none).
int limiteDe(const QPlainTextEdit *caixa);

} // namespace LimiteColuna
