#include "FrmClientes.h"

#include "Funcoes.h"
#include "Registry.h"

TfrmClientes::TfrmClientes(QWidget *parent) : TForm(QStringLiteral("frmClientes"), QStringLiteral("Clientes"), parent)
{
    setOpensMaximized(true);
}

void TfrmClientes::FormCreate() {}

bool TfrmClientes::Cpf(const QString &CPF_Text) const
{
    return ValidaCPF(CPF_Text);
}

bool TfrmClientes::ValidaCNPJ(const QString &CNPJ) const
{
    return ::ValidaCNPJ(CNPJ);
}

TfrmClientes *frmClientes()
{
    return Registry::get<TfrmClientes>(QStringLiteral("frmClientes"));
}
