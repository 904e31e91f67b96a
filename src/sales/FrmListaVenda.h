#pragma once
// Lista de pedidos screen.

#include "Form.h"

class TfrmListaVenda : public TForm {
    Q_OBJECT
public:
    explicit TfrmListaVenda(QWidget *parent = nullptr);

    // A fresh order list in place of the application-wide one, shown.
    static TfrmListaVenda *abrirNova();
};

TfrmListaVenda *frmListaVenda();
