#include "FrmLoginFacebook.h"

TFrm_LoginFacebook::TFrm_LoginFacebook(QWidget *parent) : TForm(QStringLiteral("Frm_LoginFacebook"), QStringLiteral("Form1"), parent)
{
    setOpensMaximized(false);
}
