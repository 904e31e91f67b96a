#pragma once
// Vendas screen.

#include "Form.h"

class TfrmVenda : public TForm {
    Q_OBJECT
public:
    explicit TfrmVenda(QWidget *parent = nullptr);
};
