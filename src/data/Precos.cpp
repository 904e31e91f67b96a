#include "Precos.h"

#include <QLocale>
#include <cmath>

namespace Precos {

const QString TipoDesconto = QStringLiteral("Desconto sobre o preço de venda");

double precoPorTabela(double precoVenda, const QString &tipo, double percentual)
{
    if (tipo == TipoDesconto)
        return precoVenda + precoVenda * (-percentual) / 100.0;
    return precoVenda + precoVenda * percentual / 100.0;
}

double centavos(double valor)
{
    // Scaled values such as 1.005 * 100 land a hair under the half; the
    // nudge keeps them where the decimal text says they are.
    const double escalado = valor * 100.0;
    const double nudge = std::copysign(1e-7, escalado);
    return std::round(escalado + nudge) / 100.0;
}

QString formatar(double valor)
{
    return QLocale().toString(centavos(valor), 'f', 2);
}

QString dinheiro(double valor)
{
    return QStringLiteral("R$ ") + formatar(valor);
}

QString curto(double valor)
{
    QLocale local;
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    // A sum of amounts carries binary residue (10.1 + 10.2 + 5.2 is
    // 25.499999999999996): nine decimals are more than any amount, quantity
    // or percentage holds, and drop it.
    const double limpo = std::round(valor * 1e9) / 1e9;
    return local.toString(limpo == 0.0 ? 0.0 : limpo, 'g', QLocale::FloatingPointShortest);
}

} // namespace Precos
