#pragma once
// Taking a picture for a record: from the camera or from a picture file.
//
// Each action is started with execute() (after the permission requester has
// granted the camera or the photo library) and emits didFinishTaking with
// the picture only when one was delivered; a cancelled choice, a machine
// without a camera or an unreadable file deliver nothing (didCancelTaking).
// A chosen file that cannot be read as a picture is also reported to the
// user with a message box naming the file.
// Pictures larger than maxSize() are scaled down to fit, keeping their
// proportions, so that the stored JPEG stays small enough to synchronise.
//
// Both actions are generic: the customer editor, the order screen's customer
// registration and the product creation use them alike.

#include <QByteArray>
#include <QCameraDevice>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <functional>

class QCamera;
class QDialog;
class QImageCapture;
class QLabel;
class QMediaCaptureSession;
class QVideoSink;
class QWidget;

// Encodes a picture as JPEG with the codec's default settings. A picture
// with transparency is laid over white first (JPEG has no alpha). Raises
// AppError("No") when the picture cannot be encoded.
QByteArray imagemParaJpeg(const QImage &imagem);

class TTakePhotoAction : public QObject {
    Q_OBJECT
public:
    // `janela` is the screen over which the action shows what it needs.
    explicit TTakePhotoAction(QWidget *janela);

    virtual void execute() = 0;

    // Largest size of a delivered picture; an empty size means no limit.
    void setMaxSize(const QSize &size) { m_maxSize = size; }
    QSize maxSize() const { return m_maxSize; }

signals:
    void didFinishTaking(const QImage &imagem);
    void didCancelTaking();

protected:
    QWidget *janela() const { return m_janela; }
    // Scales the picture down to maxSize() and emits it; an empty picture
    // counts as a cancelled one.
    void entregar(const QImage &imagem);

private:
    QPointer<QWidget> m_janela;
    QSize m_maxSize{1024, 1024};
};

// A picture from a camera of the machine: a preview window with "Capturar"
// and "Cancelar". Without a camera, the user is told so (semCamera()) and
// nothing is delivered.
class TTakePhotoFromCameraAction : public TTakePhotoAction {
    Q_OBJECT
public:
    using FonteCameras = std::function<QList<QCameraDevice>()>;

    explicit TTakePhotoFromCameraAction(QWidget *janela);
    ~TTakePhotoFromCameraAction() override;

    void execute() override;
    // True while the preview window is open.
    bool capturando() const;

    // The cameras of the machine (QMediaDevices::videoInputs() unless
    // replaced, for tests).
    static void setFonteCameras(FonteCameras fonte);
    static QList<QCameraDevice> cameras();
    // The message shown on a machine without a camera.
    static QString semCamera();

private:
    void capturar();
    void encerrar();

    QPointer<QDialog> m_janelaPreview;
    QLabel *m_preview = nullptr;
    QCamera *m_camera = nullptr;
    QMediaCaptureSession *m_sessao = nullptr;
    QImageCapture *m_captura = nullptr;
    QVideoSink *m_sink = nullptr;
    bool m_entregue = false;
};

// A picture from a file chosen by the user among the machine's pictures.
class TTakePhotoFromLibraryAction : public TTakePhotoAction {
    Q_OBJECT
public:
    // Returns the chosen file's path, or an empty text when nothing was
    // chosen.
    using Seletor = std::function<QString(QWidget *janela)>;

    explicit TTakePhotoFromLibraryAction(QWidget *janela);

    void execute() override;

    // The chooser of this action; empty: the application-wide one.
    void setSeletor(Seletor seletor) { m_seletor = std::move(seletor); }
    // The chooser of every action without one of its own (a file dialog
    // unless replaced, for tests).
    static void setSeletorPadrao(Seletor seletor);

private:
    Seletor m_seletor;
};
