#pragma once
// Lista de Produtos screen.

#include "Form.h"

class TfrmProdutos : public TForm {
    Q_OBJECT
public:
    explicit TfrmProdutos(QWidget *parent = nullptr);
};
