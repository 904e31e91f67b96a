#include "FrmListaVenda.h"

TfrmListaVenda::TfrmListaVenda(QWidget *parent) : TForm(QStringLiteral("frmListaVenda"), QStringLiteral("Lista de pedidos"), parent)
{
    setOpensMaximized(true);
}
