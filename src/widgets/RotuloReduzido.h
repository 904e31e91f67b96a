#pragma once
// A label that draws its text shortened with "…" when it does not fit;
// text() keeps the whole text. For names on cards and headers, whose width
// the phone decides.

#include <QLabel>

class TRotuloReduzido : public QLabel {
    Q_OBJECT
public:
    explicit TRotuloReduzido(const QString &name, QWidget *parent = nullptr);
    QSize minimumSizeHint() const override;
protected:
    void paintEvent(QPaintEvent *event) override;
};
