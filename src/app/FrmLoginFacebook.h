#pragma once
// Placeholder screen; its content comes with its own feature.

#include "Form.h"

class TFrm_LoginFacebook : public TForm {
    Q_OBJECT
public:
    explicit TFrm_LoginFacebook(QWidget *parent = nullptr);
};
