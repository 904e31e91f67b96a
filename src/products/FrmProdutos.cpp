#include "FrmProdutos.h"

TfrmProdutos::TfrmProdutos(QWidget *parent) : TForm(QStringLiteral("frmProdutos"), QStringLiteral("Lista de Produtos"), parent)
{
    setOpensMaximized(true);
}
