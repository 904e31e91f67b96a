#pragma once
// Lista de pedidos do item screen.

#include "Form.h"

class TfrmListaItensPedido : public TForm {
    Q_OBJECT
public:
    explicit TfrmListaItensPedido(QWidget *parent = nullptr);

    QString codigoVenda;

    // A fresh item editor for the order `codigoVenda`, in place of the
    // application-wide one, shown.
    static TfrmListaItensPedido *abrirNovo(const QString &codigoVenda);
};

TfrmListaItensPedido *frmListaItensPedido();
