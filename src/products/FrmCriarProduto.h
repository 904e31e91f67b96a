#pragma once
// Placeholder screen; its content comes with its own feature.

#include "Form.h"

class TfrmCriarProduto : public TForm {
    Q_OBJECT
public:
    explicit TfrmCriarProduto(QWidget *parent = nullptr);
};
