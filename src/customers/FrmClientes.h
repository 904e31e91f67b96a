#pragma once
// Customers: search, register and edit.

#include "Form.h"

class TfrmClientes : public TForm {
    Q_OBJECT
public:
    explicit TfrmClientes(QWidget *parent = nullptr);
    void FormCreate() override;

    // Check-digit tests of the two taxpayer numbers (the order screen calls
    // them too).
    bool Cpf(const QString &CPF_Text) const;
    bool ValidaCNPJ(const QString &CNPJ) const;
};

TfrmClientes *frmClientes();
