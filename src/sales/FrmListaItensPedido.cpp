#include "FrmListaItensPedido.h"

TfrmListaItensPedido::TfrmListaItensPedido(QWidget *parent) : TForm(QStringLiteral("frmListaItensPedido"), QStringLiteral("Lista de pedidos do item"), parent)
{
    setOpensMaximized(true);
}
