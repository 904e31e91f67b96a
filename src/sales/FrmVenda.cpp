#include "FrmVenda.h"

TfrmVenda::TfrmVenda(QWidget *parent) : TForm(QStringLiteral("frmVenda"), QStringLiteral("Vendas"), parent)
{
    setOpensMaximized(true);
}
