#pragma once
// Data module of the order screens.

#include <QObject>

class TdmVenda : public QObject {
    Q_OBJECT
public:
    explicit TdmVenda(QObject *parent = nullptr) : QObject(parent) { setObjectName(QStringLiteral("dmVenda")); }
};
