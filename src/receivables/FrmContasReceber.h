#pragma once
// Contas a receber screen.

#include "Form.h"

class TfrmContasReceber : public TForm {
    Q_OBJECT
public:
    explicit TfrmContasReceber(QWidget *parent = nullptr);
};
