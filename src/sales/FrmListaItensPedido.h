#pragma once
// Lista de pedidos do item screen.

#include "Form.h"

class TfrmListaItensPedido : public TForm {
    Q_OBJECT
public:
    explicit TfrmListaItensPedido(QWidget *parent = nullptr);
};
