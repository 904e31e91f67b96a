// The busy overlay on a small form with an edit box and a button: its
// pieces, sizes and colours, the fade and the spinner, the focus it takes,
// the taps and keys it keeps from the form, and Hide/Msg when nothing is
// shown.

#include "Controls.h"
#include "Form.h"
#include "Loading.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A form like a list screen: an edit box and a button in a column.
class FormTeste : public TForm {
public:
    FormTeste() : TForm(QStringLiteral("frmTeste"), QStringLiteral("Teste"))
    {
        auto *coluna = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edtTeste"));
        botao = new QPushButton(QStringLiteral("Tocar"), this);
        botao->setObjectName(QStringLiteral("btnTeste"));
        coluna->addWidget(edit);
        coluna->addStretch();
        coluna->addWidget(botao);
        QObject::connect(botao, &QPushButton::clicked, [this] { ++toques; });
    }
    QLineEdit *edit;
    QPushButton *botao;
    int toques = 0;
};

QString salvarTela(QWidget *w, const QString &nome)
{
    QString pasta = qEnvironmentVariable("MIRTO_ARTIFACTS");
    if (pasta.isEmpty())
        pasta = QDir::tempPath() + QStringLiteral("/mirto-artefatos");
    QDir().mkpath(pasta);
    const QString caminho = QDir(pasta).filePath(nome);
    w->grab().save(caminho);
    return caminho;
}

} // namespace

class TstLoading : public QObject {
    Q_OBJECT

    std::unique_ptr<FormTeste> m_form;

    FormTeste *abrir(int largura = 360, int altura = 640)
    {
        m_form = std::make_unique<FormTeste>();
        m_form->resize(largura, altura);
        m_form->show();
        m_form->activateWindow();
        if (!QTest::qWaitForWindowExposed(m_form.get()))
            qWarning("form not exposed");
        return m_form.get();
    }

private slots:
    void cleanup()
    {
        TLoading::Hide();
        m_form.reset();
    }

    void semSobreposicao()
    {
        // Nothing shown: Hide (twice) and Msg do nothing and raise nothing.
        QVERIFY(!TLoading::ativo());
        TLoading::Hide();
        TLoading::Hide();
        TLoading::Msg(QStringLiteral("nada"));
        QVERIFY(!TLoading::ativo());
        QVERIFY(!TLoading::mensagem());

        // And after one was shown and hidden.
        FormTeste *f = abrir();
        TLoading::Show(f, QStringLiteral("Aguarde"));
        QVERIFY(TLoading::ativo());
        TLoading::Hide();
        QVERIFY(!TLoading::ativo());
        TLoading::Hide();
        TLoading::Msg(QStringLiteral("depois"));
        QVERIFY(!TLoading::ativo());
        // Nothing of it is left on the form.
        QVERIFY(!f->findChild<QWidget *>(QStringLiteral("LoadingCamada")));
        QVERIFY(!f->findChild<QWidget *>(QStringLiteral("LoadingFundo")));
        QVERIFY(!f->findChild<QLabel *>(QStringLiteral("LoadingMensagem")));
    }

    void pecas()
    {
        FormTeste *f = abrir();
        TLoading::Show(f, QStringLiteral("Aguarde, sincronizando informações"));

        QWidget *fundo = TLoading::fundo();
        QWidget *camada = TLoading::camada();
        TArco *arco = TLoading::arco();
        QLabel *msg = TLoading::mensagem();
        QVERIFY(fundo && camada && arco && msg && TLoading::rotacao());
        // Every piece belongs to the form; the layer is in front of all.
        QCOMPARE(fundo->parentWidget(), static_cast<QWidget *>(f));
        QCOMPARE(camada->parentWidget(), static_cast<QWidget *>(f));
        QCOMPARE(arco->parentWidget(), camada);
        QCOMPARE(msg->parentWidget(), camada);
        QCOMPARE(f->children().last(), static_cast<QObject *>(camada));
        QCOMPARE(fundo->geometry(), f->rect());
        QCOMPARE(camada->geometry(), f->rect());

        // Spinner: 25 by 25, an open circle of 280 degrees, its centre 27.5
        // above the layer's.
        QCOMPARE(arco->size(), QSize(25, 25));
        QCOMPARE(arco->startAngle(), 0.0);
        QCOMPARE(arco->endAngle(), 280.0);
        QCOMPARE(arco->strokeColor().rgba(), 0xFFFEFFFFu);
        QCOMPARE(arco->strokeThickness(), 2.0);
        QVERIFY(qAbs(arco->geometry().center().y() + 0.5 - (camada->height() / 2.0 - 27.5)) <= 1);
        QVERIFY(qAbs(arco->geometry().center().x() + 0.5 - camada->width() / 2.0) <= 1);

        // One turn in 0.8 s at a constant speed, for ever.
        QPropertyAnimation *rot = TLoading::rotacao();
        QCOMPARE(rot->targetObject(), static_cast<QObject *>(arco));
        QCOMPARE(rot->propertyName(), QByteArray("RotationAngle"));
        QCOMPARE(rot->startValue().toReal(), 0.0);
        QCOMPARE(rot->endValue().toReal(), 360.0);
        QCOMPARE(rot->duration(), 800);
        QCOMPARE(rot->loopCount(), -1);
        QCOMPARE(rot->easingCurve().type(), QEasingCurve::Linear);
        QCOMPARE(rot->state(), QAbstractAnimation::Running);

        // Message: the text, 70 high, its centre 30 below the layer's, font
        // 13 in the near-white colour, centred at the top.
        QCOMPARE(msg->text(), QStringLiteral("Aguarde, sincronizando informações"));
        QCOMPARE(msg->height(), 70);
        QVERIFY(qAbs(msg->geometry().center().y() + 0.5 - (camada->height() / 2.0 + 30)) <= 1);
        QCOMPARE(msg->font().pixelSize(), 13);
        QCOMPARE(msg->palette().color(QPalette::WindowText).rgba(), 0xFFFEFFFFu);
        QCOMPARE(msg->alignment(), Qt::AlignHCenter | Qt::AlignTop);
        QCOMPARE(msg->focusPolicy(), Qt::NoFocus);

        // The fade ends with the backdrop at 0.7 and the layer at 1.
        QVERIFY(QTest::qWaitFor([] { return qFuzzyCompare(TLoading::opacidadeFundo(), 0.7); }, 5000));
        QVERIFY(QTest::qWaitFor([] { return qFuzzyCompare(TLoading::opacidadeCamada(), 1.0); }, 5000));
        salvarTela(f, QStringLiteral("loading.png"));

        // Msg changes the text of the overlay shown.
        TLoading::Msg(QStringLiteral("Outra etapa"));
        QCOMPARE(msg->text(), QStringLiteral("Outra etapa"));
    }

    void larguraDaMensagem_data()
    {
        QTest::addColumn<int>("largura");
        QTest::newRow("telefone") << 360;
        QTest::newRow("estreito") << 300;
        QTest::newRow("largo") << 800;
    }
    void larguraDaMensagem()
    {
        QFETCH(int, largura);
        FormTeste *f = abrir(largura, 640);
        TLoading::Show(f, QStringLiteral("Aguarde"));
        QCOMPARE(TLoading::mensagem()->width(), largura - 100);
        // Not laid out again when the form changes size later, while the
        // backdrop and the layer follow the form.
        f->resize(largura + 120, 700);
        QTRY_COMPARE(TLoading::camada()->size(), QSize(largura + 120, 700));
        QCOMPARE(TLoading::fundo()->size(), QSize(largura + 120, 700));
        QCOMPARE(TLoading::mensagem()->width(), largura - 100);
        // Still centred in the layer.
        QVERIFY(qAbs(TLoading::mensagem()->geometry().center().x() + 0.5 - (largura + 120) / 2.0) <= 1);
    }

    void bloqueiaOForm()
    {
        FormTeste *f = abrir();
        f->edit->setFocus();
        QVERIFY(QTest::qWaitFor([f] { return f->edit->hasFocus(); }, 2000));
        QTest::keyClicks(f->edit, QStringLiteral("ab"));
        QCOMPARE(f->edit->text(), QStringLiteral("ab"));

        TLoading::Show(f, QStringLiteral("Aguarde"));
        // The edit box lost the focus to the message.
        QVERIFY(!f->edit->hasFocus());
        QCOMPARE(f->focusWidget(), static_cast<QWidget *>(TLoading::mensagem()));

        // Taps where the button and the edit box are reach neither; typing
        // and Tab change nothing.
        QWindow *janela = f->windowHandle();
        const QPoint noBotao = f->botao->mapTo(f, f->botao->rect().center());
        QTest::mouseClick(janela, Qt::LeftButton, {}, noBotao);
        QTest::mouseClick(janela, Qt::LeftButton, {}, f->edit->mapTo(f, f->edit->rect().center()));
        QTest::keyClick(janela, Qt::Key_Tab);
        QTest::keyClick(janela, Qt::Key_X);
        QTest::keyClick(janela, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(f->toques, 0);
        QCOMPARE(f->edit->text(), QStringLiteral("ab"));
        QVERIFY(!f->edit->hasFocus());
        QVERIFY(TLoading::ativo());   // a tap does not hide it

        // Once hidden, the button works again.
        TLoading::Hide();
        QTest::mouseClick(janela, Qt::LeftButton, {}, noBotao);
        QCOMPARE(f->toques, 1);
    }

    void umaSoSobreposicao()
    {
        FormTeste *f = abrir();
        TLoading::Show(f, QStringLiteral("primeira"));
        QPointer<QWidget> primeira = TLoading::camada();
        TLoading::Show(f, QStringLiteral("segunda"));
        QVERIFY(primeira.isNull());
        QCOMPARE(f->findChildren<QLabel *>(QStringLiteral("LoadingMensagem")).size(), 1);
        QCOMPARE(TLoading::mensagem()->text(), QStringLiteral("segunda"));
    }

    void formDestruidoComSobreposicao()
    {
        // The form takes a forgotten overlay with it; Hide is still safe.
        FormTeste *f = abrir();
        TLoading::Show(f, QStringLiteral("Aguarde"));
        m_form.reset();
        QVERIFY(!TLoading::ativo());
        TLoading::Hide();
        TLoading::Msg(QStringLiteral("nada"));
    }
};

QTEST_MAIN(TstLoading)
#include "tst_loading.moc"
