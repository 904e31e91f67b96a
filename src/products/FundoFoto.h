#pragma once
// The photo area of the product screens: the photo box over a background
// that is either the tiled placeholder (no photo yet), a plain solid fill
// (a picture was just taken) or nothing (the product's own photo shows).

#include <QLabel>
#include <QWidget>

class TFundoFoto : public QWidget {
    Q_OBJECT
public:
    enum class Preenchimento { Nenhum, Bitmap, Solido };

    // The photo box inside is named `nomeFoto`.
    TFundoFoto(const QString &nome, const QString &nomeFoto, QWidget *parent = nullptr);

    QLabel *foto() const { return m_foto; }
    Preenchimento preenchimento() const { return m_preenchimento; }
    void setPreenchimento(Preenchimento p);

    // Shows the picture (fitted, proportions kept); a null one empties the box.
    void mostrar(const QImage &imagem);
    // Shows stored picture bytes; false when they hold no readable picture.
    bool mostrarBytes(const QByteArray &bytes);
    bool temFoto() const { return !m_imagem.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ajustar();

    QLabel *m_foto;
    QImage m_imagem;
    Preenchimento m_preenchimento = Preenchimento::Bitmap;
};
