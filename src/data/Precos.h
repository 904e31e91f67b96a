#pragma once
// Money on the screens and the price-table rule shared by the product view
// and the order entry. Amounts are kept as numbers rounded to cents and
// turned into text only for display, under the process's own locale.

#include <QString>

namespace Precos {

// The price-table kind that means a discount on the sale price; every other
// kind (compared exactly, letter case and accents included) is a surcharge.
extern const QString TipoDesconto;   // "Desconto sobre o preço de venda"

// The sale price under a table of kind `tipo` and percentage `percentual`:
// less the percentage for the discount kind, plus it for any other kind.
double precoPorTabela(double precoVenda, const QString &tipo, double percentual);

// The amount rounded to cents, halves away from zero (what "#,##0.00"
// shows, and what is stored).
double centavos(double valor);

// The amount as "#,##0.00" under the process's locale ("1.234,56" in pt-BR).
QString formatar(double valor);
// "R$ " followed by formatar(valor).
QString dinheiro(double valor);
// The shortest text of the amount (up to 15 significant digits) with the
// locale's decimal separator and no thousands separator ("1234,5", "27,5",
// "150"), as order cards show values.
QString curto(double valor);

} // namespace Precos
