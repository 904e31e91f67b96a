#include "FrmCriarProduto.h"

TfrmCriarProduto::TfrmCriarProduto(QWidget *parent) : TForm(QStringLiteral("frmCriarProduto"), QStringLiteral("Form1"), parent)
{
    setOpensMaximized(false);
}
