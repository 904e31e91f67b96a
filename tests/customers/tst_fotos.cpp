// The pieces the screens take pictures with: the permission requester, the
// JPEG encoding, and the camera and picture-library actions (what they
// deliver, what they scale, and that nothing is delivered without a picture).

#include "AppError.h"
#include "FancyDialog.h"
#include "Messages.h"
#include "Permissions.h"
#include "PhotoActions.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;
using Recurso = T99Permissions::Recurso;

// Each slot is one test. Qt Test calls cleanup after every test function and data row, so a fake
// decider, chooser or camera source installed by one test is gone before the next starts.
class TstFotos : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void permissoes_data();
    void permissoes();

    void jpeg_data();
    void jpeg();
    void jpegDeImagemVaziaFalha();

    void galeria_data();
    void galeria();
    void cameraSemDispositivo();

private:
    // Holds the pictures galeria writes. It lives as long as the test object, so every data row
    // writes into the same folder, and each row uses its own file name.
    QTemporaryDir m_dir;
};

// The three setters take application-wide hooks. Passing an empty function object clears whatever
// a test installed.
void TstFotos::cleanup()
{
    T99Permissions::setDecisorPadrao({});
    TTakePhotoFromLibraryAction::setSeletorPadrao({});
    TTakePhotoFromCameraAction::setFonteCameras({});
}

void TstFotos::permissoes_data()
{
    QTest::addColumn<int>("padrao");      // -1: the platform's answer; 0/1: application-wide decider
    QTest::addColumn<int>("proprio");     // -1: none; 0/1: the requester's own decider
    QTest::addColumn<bool>("concedida");
    QTest::newRow("desktop concede") << -1 << -1 << true;
    QTest::newRow("recusa para todos") << 0 << -1 << false;
    QTest::newRow("concede para todos") << 1 << -1 << true;
    // When both deciders exist, the requester's own answer is the one that counts. Here the
    // application-wide decider says yes (1) and the requester's own says no (0), and the request
    // is refused.
    QTest::newRow("o proprio prevalece, recusa") << 1 << 0 << false;
    QTest::newRow("o proprio prevalece, concede") << 0 << 1 << true;
}

void TstFotos::permissoes()
{
    QFETCH(int, padrao);
    QFETCH(int, proprio);
    QFETCH(bool, concedida);
    // Records every resource a decider was asked about. Both lambdas append to the same list, so
    // after one request it must hold exactly that resource once. A second entry would mean both
    // deciders were asked.
    QList<Recurso> pedidos;
    if (padrao >= 0)
        T99Permissions::setDecisorPadrao([&pedidos, padrao](Recurso r) {
            pedidos << r;
            return padrao == 1;
        });
    T99Permissions perm;
    if (proprio >= 0)
        perm.setDecisor([&pedidos, proprio](Recurso r) {
            pedidos << r;
            return proprio == 1;
        });
    // The same requester object is asked for both resources in turn, and each answer must match
    // the row.
    for (const Recurso recurso : {Recurso::Camera, Recurso::PhotoLibrary}) {
        int sucesso = 0, recusa = 0;
        pedidos.clear();
        if (recurso == Recurso::Camera)
            perm.Camera([&] { ++sucesso; }, [&] { ++recusa; });
        else
            perm.PhotoLibrary([&] { ++sucesso; }, [&] { ++recusa; });
        // Exactly one callback, at once.
        QCOMPARE(sucesso, concedida ? 1 : 0);
        QCOMPARE(recusa, concedida ? 0 : 1);
        // With no decider at all (-1, -1) the platform answers and nothing is recorded, so the
        // list is compared only when a decider exists.
        if (padrao >= 0 || proprio >= 0)
            QCOMPARE(pedidos, QList<Recurso>{recurso});
    }
}

void TstFotos::jpeg_data()
{
    QTest::addColumn<QImage>("imagem");
    QTest::addColumn<QColor>("centro");
    // A 40x30 opaque green picture. The transparent and indexed variants below must encode to the
    // same size, with a predictable centre colour.
    QImage opaca(40, 30, QImage::Format_RGB32);
    opaca.fill(QColor(0, 128, 0));
    // JPEG has no alpha channel. A fully transparent picture must come out white, as the row
    // "transparente sobre branco" expects, not black.
    QImage transparente(40, 30, QImage::Format_ARGB32);
    transparente.fill(Qt::transparent);
    // An 8-bit indexed copy of the opaque picture. The encoder must accept a palette format and
    // still give green at the centre.
    QImage indexada = opaca.convertToFormat(QImage::Format_Indexed8);
    QTest::newRow("opaca") << opaca << QColor(0, 128, 0);
    QTest::newRow("transparente sobre branco") << transparente << QColor(Qt::white);
    QTest::newRow("indexada") << indexada << QColor(0, 128, 0);
}

void TstFotos::jpeg()
{
    QFETCH(QImage, imagem);
    QFETCH(QColor, centro);
    // Must start with the JPEG start-of-image marker and end with the end-of-image marker. The
    // bytes are then decoded again to check size and colour.
    const QByteArray bytes = imagemParaJpeg(imagem);
    QVERIFY(bytes.startsWith("\xFF\xD8\xFF"));
    QVERIFY(bytes.endsWith("\xFF\xD9"));
    QImage lida;
    QVERIFY(lida.loadFromData(bytes, "JPG"));
    // No scaling happens in the encoding: 40x30 in, 40x30 out.
    QCOMPARE(lida.size(), imagem.size());
    // (20, 15) is the centre of the 40x30 picture. Each channel may differ by less than 12 to
    // allow for lossy compression. For example, green 128 read back as 125 passes, and read back
    // as 140 fails.
    const QColor c = lida.pixelColor(20, 15);
    QVERIFY2(qAbs(c.red() - centro.red()) < 12 && qAbs(c.green() - centro.green()) < 12
                 && qAbs(c.blue() - centro.blue()) < 12,
             qPrintable(c.name()));
}

void TstFotos::jpegDeImagemVaziaFalha()
{
    try {
        // An empty QImage must throw AppError. QFAIL is reached only if nothing is thrown.
        imagemParaJpeg(QImage());
        QFAIL("no error");
    } catch (const AppError &e) {
        QCOMPARE(e.message(), u"No"_s);
    }
}

void TstFotos::galeria_data()
{
    QTest::addColumn<QString>("arquivo");   // "" nothing chosen; "lixo.jpg" not a picture
    QTest::addColumn<QSize>("tamanho");     // of the picture written
    QTest::addColumn<QSize>("maximo");
    QTest::addColumn<QSize>("entregue");    // invalid: nothing delivered
    QTest::addColumn<bool>("avisa");        // the user is told the file could not be opened
    QTest::newRow("pequena, sem mudanca") << u"a.png"_s << QSize(64, 48) << QSize(1024, 1024) << QSize(64, 48) << false;
    QTest::newRow("jpeg") << u"b.jpg"_s << QSize(80, 60) << QSize(1024, 1024) << QSize(80, 60) << false;
    // 2000x1000 under a 1024x1024 limit keeps its aspect ratio. Width is the binding side, so 2000
    // becomes 1024 and 1000 becomes 512.
    QTest::newRow("grande, reduzida") << u"c.png"_s << QSize(2000, 1000) << QSize(1024, 1024) << QSize(1024, 512) << false;
    // An invalid QSize as the maximum means no limit: the 2000x1000 picture is delivered as it is.
    QTest::newRow("sem limite") << u"d.png"_s << QSize(2000, 1000) << QSize() << QSize(2000, 1000) << false;
    // A null path stands for the chooser returning nothing. It counts as a cancel and brings no
    // warning to the user.
    QTest::newRow("nada escolhido") << QString() << QSize() << QSize(1024, 1024) << QSize() << false;
    QTest::newRow("arquivo que nao e imagem") << u"lixo.jpg"_s << QSize() << QSize(1024, 1024) << QSize() << true;
    // The path is built but no file is written there, so opening it fails and the user is warned.
    QTest::newRow("arquivo inexistente") << u"naoexiste.png"_s << QSize() << QSize(1024, 1024) << QSize() << true;
}

void TstFotos::galeria()
{
    QFETCH(QString, arquivo);
    QFETCH(QSize, tamanho);
    QFETCH(QSize, maximo);
    QFETCH(QSize, entregue);
    QFETCH(bool, avisa);
    MessageLog::clear();
    QString caminho;
    if (!arquivo.isEmpty()) {
        // Only named rows get a path. Valid sizes get a real blue picture, and "lixo.jpg" gets
        // text bytes under a picture extension.
        caminho = QDir(m_dir.path()).filePath(arquivo);
        if (tamanho.isValid()) {
            QImage img(tamanho, QImage::Format_RGB32);
            img.fill(Qt::blue);
            QVERIFY(img.save(caminho));
        } else if (arquivo == u"lixo.jpg"_s) {
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("isto nao e uma imagem");
        }
    }
    // The window is the action's parent. The chooser must be handed this same widget, which is
    // checked after execute.
    QWidget janela;
    TTakePhotoFromLibraryAction acao(&janela);
    acao.setMaxSize(maximo);
    // Set by the chooser lambda, so the test can check which widget the action passed in.
    QWidget *recebida = nullptr;
    // The action's own chooser wins over the application-wide one.
    TTakePhotoFromLibraryAction::setSeletorPadrao([](QWidget *) { return u"/nao/usar.png"_s; });
    acao.setSeletor([&](QWidget *w) {
        recebida = w;
        return caminho;
    });
    // Exactly one of the two signals must be emitted: finished with a picture, or cancelled when
    // nothing usable came back.
    QSignalSpy terminou(&acao, &TTakePhotoAction::didFinishTaking);
    QSignalSpy cancelou(&acao, &TTakePhotoAction::didCancelTaking);
    acao.execute();
    QCOMPARE(recebida, &janela);
    if (entregue.isValid()) {
        QCOMPARE(terminou.size(), 1);
        QCOMPARE(cancelou.size(), 0);
        // The first argument of the first emission carries the delivered QImage.
        const QImage img = terminou.first().first().value<QImage>();
        QCOMPARE(img.size(), entregue);
    } else {
        QCOMPARE(terminou.size(), 0);
        QCOMPARE(cancelou.size(), 1);
    }
    if (avisa) {
        QCOMPARE(MessageLog::messages().size(), 1);
        // The warning names the file, so its text must contain the file name the row wrote or
        // pointed at.
        QVERIFY2(MessageLog::messages().first().contains(arquivo), qPrintable(MessageLog::messages().first()));
    } else {
        QVERIFY(MessageLog::messages().isEmpty());
    }
    // Closes any message box still open, so none outlives this test's window.
    MessageLog::closeAll();
}

void TstFotos::cameraSemDispositivo()
{
    // No camera devices at all, so the action has nothing to open.
    TTakePhotoFromCameraAction::setFonteCameras([] { return QList<QCameraDevice>(); });
    MessageLog::clear();
    QWidget janela;
    TTakePhotoFromCameraAction acao(&janela);
    QSignalSpy terminou(&acao, &TTakePhotoAction::didFinishTaking);
    QSignalSpy cancelou(&acao, &TTakePhotoAction::didCancelTaking);
    acao.execute();
    // Lets queued work run, so the signal counts below also catch an emission that is made later
    // rather than at once.
    QCoreApplication::processEvents();
    QCOMPARE(terminou.size(), 0);
    QCOMPARE(cancelou.size(), 1);
    // After the refusal no capture is in progress, and no preview widget was ever created under
    // the window.
    QVERIFY(!acao.capturando());
    QVERIFY(!janela.findChild<QWidget *>(u"CameraPreview"_s));
    // The user is told why nothing happened.
    QCOMPARE(MessageLog::messages(), QStringList{u"Nenhuma câmera encontrada neste aparelho"_s});
    // Besides the logged text, exactly one message box is still open and shows the same sentence.
    QCOMPARE(MessageLog::open().size(), 1);
    QCOMPARE(MessageLog::open().first()->message(), u"Nenhuma câmera encontrada neste aparelho"_s);
    MessageLog::closeAll();
}

QTEST_MAIN(TstFotos)
#include "tst_fotos.moc"
