#pragma once
// The body of the customer registration page: a vertical scroll box with
// the eleven edit boxes of a customer (each in its rounded box), the camera
// and photo-library buttons and the photo box, plus the hidden placeholder
// portrait. The customer editor and the order screen's registration page
// put it under their own header and drive it with EditorCliente.

#include "EditorCliente.h"

#include <QImage>
#include <QWidget>

class TframeCadastroCliente : public QWidget {
    Q_OBJECT
public:
    explicit TframeCadastroCliente(QWidget *parent = nullptr);

    const CamposCliente &campos() const { return m_campos; }

    // The placeholder portrait of new customers.
    static QImage retratoPadrao();

private:
    CamposCliente m_campos;
};
