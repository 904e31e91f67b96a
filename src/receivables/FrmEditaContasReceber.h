#pragma once
// Cadastro contas a receber screen.

#include "Form.h"

class TFrmEditaContasReceber : public TForm {
    Q_OBJECT
public:
    explicit TFrmEditaContasReceber(QWidget *parent = nullptr);
};
