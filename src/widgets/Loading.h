#pragma once
// The busy overlay: a darkened backdrop over a whole form, a spinning open
// circle and a one-line message, shown while long work runs so that the user
// sees the application is busy and cannot touch the form underneath.
//
// It is never instantiated: Show() builds its pieces at run time on the form
// it is given (the form owns them, so destroying the form also destroys a
// forgotten overlay), Hide() destroys them at once and Msg() changes the
// text. At most one overlay exists at a time. Main thread only: a worker
// hands its calls to the main thread (Threads::Synchronize).

#include <QObject>
#include <QString>
#include <QWidget>

class QLabel;
class QPropertyAnimation;

// The spinner: an open circle (start 0, sweep 280 degrees) turned by its
// rotation angle.
class TArco : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal RotationAngle READ rotationAngle WRITE setRotationAngle)
public:
    explicit TArco(QWidget *parent = nullptr);
    qreal rotationAngle() const { return m_angulo; }
    void setRotationAngle(qreal graus);
    qreal startAngle() const { return 0; }
    qreal endAngle() const { return 280; }
    QColor strokeColor() const;
    qreal strokeThickness() const { return 2; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_angulo = 0;
};

class TLoading {
public:
    TLoading() = delete;

    // Builds and fades in the overlay on `Frm` with the text `msg`.
    static void Show(QWidget *Frm, const QString &msg);
    // Removes the overlay at once; does nothing when none is shown.
    static void Hide();
    // Replaces the text of the overlay being shown; nothing when none is.
    static void Msg(const QString &msg);

    // The pieces of the overlay being shown (null when none is), for the
    // screens' tests.
    static bool ativo();
    static QWidget *fundo();                 // backdrop
    static QWidget *camada();                // layer with the spinner and the message
    static TArco *arco();                    // spinner
    static QPropertyAnimation *rotacao();    // the spinner's rotation
    static QLabel *mensagem();               // message
    // The backdrop's and the layer's current opacity (0 to 1).
    static qreal opacidadeFundo();
    static qreal opacidadeCamada();
};
