#pragma once
// Data module of the product screens.

#include <QObject>

class TdmCadastroProduto : public QObject {
    Q_OBJECT
public:
    explicit TdmCadastroProduto(QObject *parent = nullptr) : QObject(parent) { setObjectName(QStringLiteral("dmCadastroProduto")); }
};
