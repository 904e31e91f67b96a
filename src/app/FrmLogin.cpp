#include "FrmLogin.h"

TFrm_Login::TFrm_Login(QWidget *parent) : TForm(QStringLiteral("Frm_Login"), QStringLiteral("Login"), parent)
{
    setOpensMaximized(false);
}
