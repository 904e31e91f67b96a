#include "FrmEditaContasReceber.h"

TFrmEditaContasReceber::TFrmEditaContasReceber(QWidget *parent) : TForm(QStringLiteral("FrmEditaContasReceber"), QStringLiteral("Cadastro contas a receber"), parent)
{
    setOpensMaximized(true);
}
