#include "FrmContasReceber.h"

TfrmContasReceber::TfrmContasReceber(QWidget *parent) : TForm(QStringLiteral("frmContasReceber"), QStringLiteral("Contas a receber"), parent)
{
    setOpensMaximized(true);
}
