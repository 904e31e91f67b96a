#pragma once
// Data module of the receivables screens.

#include <QObject>

class TdmContasReceber : public QObject {
    Q_OBJECT
public:
    explicit TdmContasReceber(QObject *parent = nullptr) : QObject(parent) { setObjectName(QStringLiteral("dmContasReceber")); }
};
