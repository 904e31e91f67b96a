/*
 * Provides JPEG encoding for pictures, plus two actions that end in entregar(), which scales an
 * oversized picture and emits didFinishTaking, or emits didCancelTaking when there is none. The
 * camera action builds a window-modal preview dialog that owns a camera, a capture session, an
 * image capture and a video sink. Frames are drawn into a label, Capturar captures, and closing
 * the dialog by any path reports a cancel unless a picture was delivered. The library action asks
 * its own chooser, then the application-wide one, then a file dialog. It reads the chosen file
 * with its stored orientation applied and reports an unreadable file to the user.
 */
#include "PhotoActions.h"

#include "AppError.h"
#include "Messages.h"

#include <QBuffer>
#include <QCamera>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>

QByteArray imagemParaJpeg(const QImage &imagem)
{
    // A null picture cannot be encoded and throws.
    if (imagem.isNull())
        throw AppError(QStringLiteral("No"));
    QImage opaca = imagem;
    // A picture with alpha is painted over a white RGB32 copy. An opaque picture is written as it
    // is.
    if (imagem.hasAlphaChannel()) {
        opaca = QImage(imagem.size(), QImage::Format_RGB32);
        // The ratio is copied so that drawImage at 0,0 fills the copy at the same logical size.
        opaca.setDevicePixelRatio(imagem.devicePixelRatio());
        opaca.fill(Qt::white);
        QPainter p(&opaca);
        p.drawImage(0, 0, imagem);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    // A write that succeeds yet produces no bytes also throws.
    if (!writer.write(opaca) || bytes.isEmpty())
        throw AppError(QStringLiteral("No"));
    return bytes;
}

// ---------------------------------------------------------------- base

TTakePhotoAction::TTakePhotoAction(QWidget *janela) : QObject(janela), m_janela(janela) {}

void TTakePhotoAction::entregar(const QImage &imagem)
{
    if (imagem.isNull()) {
        emit didCancelTaking();
        return;
    }
    QImage final = imagem;
    // An invalid or empty maxSize disables the limit. Example: with 1024x1024, a 4000x3000 picture
    // becomes 1024x768, and a smaller one is left unchanged.
    if (m_maxSize.isValid() && !m_maxSize.isEmpty()
        && (imagem.width() > m_maxSize.width() || imagem.height() > m_maxSize.height()))
        final = imagem.scaled(m_maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    emit didFinishTaking(final);
}

// ---------------------------------------------------------------- camera

namespace {
// These defaults are shared by every action. While empty, the camera source falls back to
// QMediaDevices and the chooser to the file dialog.
TTakePhotoFromCameraAction::FonteCameras g_fonteCameras;
TTakePhotoFromLibraryAction::Seletor g_seletorPadrao;
} // namespace

TTakePhotoFromCameraAction::TTakePhotoFromCameraAction(QWidget *janela) : TTakePhotoAction(janela) {}

TTakePhotoFromCameraAction::~TTakePhotoFromCameraAction()
{
    // The dialog is a child of the window, not of this action, so a preview still open is deleted
    // here. The QPointer is null once the dialog is gone.
    if (m_janelaPreview)
        delete m_janelaPreview.data();
}

void TTakePhotoFromCameraAction::setFonteCameras(FonteCameras fonte)
{
    g_fonteCameras = std::move(fonte);
}

QList<QCameraDevice> TTakePhotoFromCameraAction::cameras()
{
    return g_fonteCameras ? g_fonteCameras() : QMediaDevices::videoInputs();
}

QString TTakePhotoFromCameraAction::semCamera()
{
    return QStringLiteral("Nenhuma câmera encontrada neste aparelho");
}

bool TTakePhotoFromCameraAction::capturando() const
{
    return m_janelaPreview && m_janelaPreview->isVisible();
}

void TTakePhotoFromCameraAction::execute()
{
    // A second execute() while a preview exists is ignored and emits nothing.
    if (m_janelaPreview)
        return;   // already open
    const QList<QCameraDevice> lista = cameras();
    if (lista.isEmpty()) {
        // Say so, instead of doing nothing.
        ShowMessage(semCamera(), janela());
        emit didCancelTaking();
        return;
    }
    QCameraDevice dispositivo = QMediaDevices::defaultVideoInput();
    // The system default camera is used only when cameras() lists it, so a replaced source
    // decides. Otherwise its first camera is used.
    if (dispositivo.isNull() || !lista.contains(dispositivo))
        dispositivo = lista.first();

    // The flag is reset on each run. The finished handler emits didCancelTaking only while it is
    // still false.
    m_entregue = false;
    auto *dlg = new QDialog(janela());
    dlg->setObjectName(QStringLiteral("CameraPreview"));
    dlg->setWindowTitle(QStringLiteral("Câmera"));
    // Closing deletes the dialog and every capture object parented to it, which is why the
    // finished handler nulls the raw pointers.
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    // Input to the window behind is blocked, but open() below returns at once.
    dlg->setWindowModality(Qt::WindowModal);
    dlg->resize(360, 420);
    auto *layout = new QVBoxLayout(dlg);
    m_preview = new QLabel(dlg);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setMinimumSize(240, 240);
    m_preview->setStyleSheet(QStringLiteral("background: black; color: white;"));
    m_preview->setText(QStringLiteral("Abrindo a câmera..."));
    layout->addWidget(m_preview, 1);
    auto *botoes = new QHBoxLayout;
    auto *capturar = new QPushButton(QStringLiteral("Capturar"), dlg);
    capturar->setObjectName(QStringLiteral("btnCapturar"));
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), dlg);
    cancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(cancelar);
    botoes->addWidget(capturar);
    layout->addLayout(botoes);
    m_janelaPreview = dlg;

    m_camera = new QCamera(dispositivo, dlg);
    m_sessao = new QMediaCaptureSession(dlg);
    m_captura = new QImageCapture(dlg);
    m_sink = new QVideoSink(dlg);
    m_sessao->setCamera(m_camera);
    m_sessao->setImageCapture(m_captura);
    m_sessao->setVideoSink(m_sink);

    connect(m_sink, &QVideoSink::videoFrameChanged, dlg, [this](const QVideoFrame &frame) {
        if (!m_preview)
            return;
        // Null frames are skipped. Every other frame is scaled to the label with the fast
        // transformation.
        const QImage quadro = frame.toImage();
        if (!quadro.isNull())
            m_preview->setPixmap(QPixmap::fromImage(
                quadro.scaled(m_preview->size(), Qt::KeepAspectRatio, Qt::FastTransformation)));
    });
    connect(m_captura, &QImageCapture::imageCaptured, dlg, [this](int, const QImage &imagem) {
        // The flag is set before encerrar(), whose close emits finished, so no cancel is reported.
        // The picture is delivered after the preview has closed.
        m_entregue = true;
        const QImage copia = imagem;
        encerrar();
        entregar(copia);
    });
    // A failed capture closes the preview. With nothing delivered, finished then emits
    // didCancelTaking.
    connect(m_captura, &QImageCapture::errorOccurred, dlg, [this](int, QImageCapture::Error, const QString &) {
        encerrar();
    });
    connect(m_camera, &QCamera::errorOccurred, dlg, [this](QCamera::Error erro, const QString &) {
        if (erro != QCamera::NoError)
            encerrar();
    });
    // The picture can be taken once the camera is running.
    capturar->setEnabled(false);
    // Capturar follows the capture's readiness, which is false until the camera runs.
    connect(m_captura, &QImageCapture::readyForCaptureChanged, capturar, &QPushButton::setEnabled);
    connect(capturar, &QPushButton::clicked, dlg, [this] { this->capturar(); });
    connect(cancelar, &QPushButton::clicked, dlg, [this] { encerrar(); });
    connect(dlg, &QDialog::finished, this, [this] {
        // Closed by the window's own button too: nothing was delivered.
        m_preview = nullptr;
        m_camera = nullptr;
        m_sessao = nullptr;
        m_captura = nullptr;
        m_sink = nullptr;
        if (!m_entregue)
            emit didCancelTaking();
        m_entregue = true;   // report once
    });

    // The dialog opens without blocking, and the camera starts once it is shown.
    dlg->open();
    m_camera->start();
}

void TTakePhotoFromCameraAction::capturar()
{
    // A click before the capture is ready is ignored.
    if (m_captura && m_captura->isReadyForCapture())
        m_captura->capture();
}

void TTakePhotoFromCameraAction::encerrar()
{
    // The camera is stopped before the dialog closes and deletes it.
    if (m_camera)
        m_camera->stop();
    if (m_janelaPreview)
        m_janelaPreview->close();   // deletes itself and the capture objects
}

// ---------------------------------------------------------------- library

TTakePhotoFromLibraryAction::TTakePhotoFromLibraryAction(QWidget *janela) : TTakePhotoAction(janela) {}

void TTakePhotoFromLibraryAction::setSeletorPadrao(Seletor seletor)
{
    g_seletorPadrao = std::move(seletor);
}

void TTakePhotoFromLibraryAction::execute()
{
    QString caminho;
    // The initial folder is the first pictures location, or none when the platform lists none.
    if (m_seletor) {
        caminho = m_seletor(janela());
    } else if (g_seletorPadrao) {
        caminho = g_seletorPadrao(janela());
    } else {
        const QStringList pastas = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
        caminho = QFileDialog::getOpenFileName(janela(), QStringLiteral("Escolher foto"),
                                               pastas.isEmpty() ? QString() : pastas.first(),
                                               QStringLiteral("Imagens (*.jpg *.jpeg *.png *.bmp *.gif *.webp)"));
    }
    // An empty path means nothing was chosen.
    if (caminho.isEmpty()) {
        emit didCancelTaking();
        return;
    }
    QImageReader leitor(caminho);
    leitor.setAutoTransform(true);   // phone pictures carry their orientation
    const QImage imagem = leitor.read();
    if (imagem.isNull()) {
        // A file was chosen but holds no picture the application can read:
        // say so, instead of acting as if nothing had been chosen.
        ShowMessage(QStringLiteral("Não foi possível abrir a imagem \"%1\". Escolha um arquivo de foto "
                                   "(JPEG, PNG, BMP, GIF ou WEBP).")
                        .arg(QFileInfo(caminho).fileName()),
                    janela());
        emit didCancelTaking();
        return;
    }
    // Readable pictures go through entregar() so that maxSize() applies.
    entregar(imagem);
}
