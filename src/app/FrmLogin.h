#pragma once
// Login screen.

#include "Form.h"

class TFrm_Login : public TForm {
    Q_OBJECT
public:
    explicit TFrm_Login(QWidget *parent = nullptr);
};
