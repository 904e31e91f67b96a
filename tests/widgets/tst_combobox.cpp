// The option picker over a phone-sized form, driven by taps: its defaults,
// the slide from the right, the title lines that collapse, the back button,
// rows added before and while it is open, colours set after construction,
// and taps on its bare background reaching the form beneath.

#include "Application.h"
#include "Combobox.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>
#include <memory>

using namespace Qt::StringLiterals;

// Drives a TCustomCombobox placed on a 360 x 640 form with real mouse clicks, checking its layout,
// its animation and what its click callback receives.
class TstCombobox : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test, so every test starts with a fresh form and picker and with the
    // callback counters at zero.
    void init();
    // Deleting the form also deletes the picker, which is its child; the raw pointer is cleared so
    // nothing reaches the freed object.
    void cleanup();

    void padroesECriacao();
    void deslizaDaDireitaEFica();
    void linhasELinhaTocadaDuasVezes();
    void voltarLimpaENaoChama();
    void titulos_data();
    void titulos();
    void segundaAberturaVoltaAoTopo();
    void coresDepoisDaCriacaoSoNasNovasLinhas();
    void linhaAdicionadaComMenuAberto();
    void toqueNoFundoChegaAoFormulario();
    void capturaDeTela();

private:
    // Opens the menu and returns only once the slide animation has stopped and pending events,
    // such as layout, have been handled.
    void abrir();
    void fechar();
    // Returns the row labels in on-screen order, top to bottom, whatever order findChildren
    // yields.
    QList<QLabel *> rotulos() const;
    // A null point means the widget's centre, so the exact point (0, 0) cannot be asked for.
    void tocar(QWidget *w, QPoint p = {});

    std::unique_ptr<QWidget> m_form;
    TCustomCombobox *m_picker = nullptr;
    // Count of callback invocations.
    int m_chamadas = 0;
    // Sender passed to the most recent callback.
    QObject *m_ultimoSender = nullptr;
};

void TstCombobox::init()
{
    m_form = std::make_unique<QWidget>();
    m_form->setObjectName(u"frmTeste"_s);
    m_form->resize(360, 640);
    m_form->show();
    // The form must be exposed before the picker is built, so the picker sees the form's final
    // size.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_picker = new TCustomCombobox(m_form.get());
    m_chamadas = 0;
    m_ultimoSender = nullptr;
    // The callback only records calls and never hides the picker, which lets tests tell choosing
    // apart from closing.
    m_picker->setOnClick([this](QObject *s) {
        ++m_chamadas;
        m_ultimoSender = s;
    });
}

void TstCombobox::cleanup()
{
    m_form.reset();
    m_picker = nullptr;
}

void TstCombobox::abrir()
{
    m_picker->ShowMenu();
    QTRY_COMPARE(m_picker->ani()->state(), QAbstractAnimation::Stopped);
    QCoreApplication::processEvents();
}

void TstCombobox::fechar()
{
    m_picker->HideMenu();
    QTRY_COMPARE(m_picker->ani()->state(), QAbstractAnimation::Stopped);
    QCoreApplication::processEvents();
}

QList<QLabel *> TstCombobox::rotulos() const
{
    QList<QLabel *> out;
    for (QLabel *l : m_picker->vert()->widget()->findChildren<QLabel *>(u"lblItem"_s))
        out << l;
    std::sort(out.begin(), out.end(), [](QLabel *a, QLabel *b) {
        // Comparing window coordinates orders rows even when they sit inside nested containers.
        return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
    });
    return out;
}

void TstCombobox::tocar(QWidget *w, QPoint p)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, p.isNull() ? w->rect().center() : p);
    QCoreApplication::processEvents();
}

void TstCombobox::padroesECriacao()
{
    QCOMPARE(m_picker->TitleMenuText(), u"Escolha uma opção"_s);
    QCOMPARE(m_picker->TitleFontSize(), 18);
    // Colours are 32-bit ARGB values with the alpha in the top byte.
    QCOMPARE(m_picker->TitleFontColor(), 0xFF1F2035u);
    QCOMPARE(m_picker->SubTitleMenuText(), QString());
    QCOMPARE(m_picker->SubTitleFontSize(), 15);
    QCOMPARE(m_picker->SubTitleFontColor(), 0xFF9E9EB4u);
    QCOMPARE(m_picker->ItemFontSize(), 15);
    QCOMPARE(m_picker->ItemFontColor(), 0xFF1F2035u);
    QCOMPARE(m_picker->ItemBackgroundColor(), 0xFFFFFFFFu);
    QCOMPARE(m_picker->BackgroundColor(), 0xFF112F77u);
    QVERIFY(!m_picker->Visible());

    // Hidden, beyond the right edge, on the form; the back button 48 x 48
    // at (13, 5); the slide lasts 0.3 s.
    QWidget *fundo = m_picker->rectFundo();
    QCOMPARE(fundo->parentWidget(), m_form.get());
    QVERIFY(!fundo->isVisible());
    // -460 keeps the panel wholly past the form's right edge, and it is also the animation's start
    // value.
    QCOMPARE(m_picker->margemDireita(), -460.0);
    QCOMPARE(m_picker->btnBack()->geometry(), QRect(13, 5, 48, 48));
    QCOMPARE(m_picker->btnBack()->text(), QString());
    QCOMPARE(m_picker->ani()->duration(), 300);
    QCOMPARE(m_picker->ani()->startValue().toDouble(), -460.0);
    QCOMPARE(m_picker->ani()->endValue().toDouble(), 0.0);
    QCOMPARE(m_picker->lblTitulo()->height(), 50);
    QCOMPARE(m_picker->lblSubTitulo()->height(), 20);
    QVERIFY(m_picker->vert()->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff);
}

void TstCombobox::deslizaDaDireitaEFica()
{
    m_picker->ShowMenu();
    QVERIFY(m_picker->Visible());
    QVERIFY(m_picker->rectFundo()->isVisible());
    // Part way: still partly beyond the right edge, never to the left.
    QTest::qWait(60);
    QVERIFY(m_picker->rectFundo()->x() >= 0);
    QTRY_COMPARE(m_picker->ani()->state(), QAbstractAnimation::Stopped);
    // At rest the panel covers the whole form exactly.
    QCOMPARE(m_picker->rectFundo()->geometry(), m_form->rect());
    QCOMPARE(m_picker->margemEsquerda(), -m_picker->margemDireita());

    fechar();
    QVERIFY(!m_picker->Visible());
    QVERIFY(!m_picker->rectFundo()->isVisible());
    // Closed, the panel sits at or beyond the form's right edge.
    QVERIFY(m_picker->rectFundo()->x() >= m_form->width());
}

void TstCombobox::linhasELinhaTocadaDuasVezes()
{
    // Codes out of numerical order show that rows keep insertion order, not code order.
    m_picker->AddItem(u"7"_s, u"Tabela Varejo"_s);
    m_picker->AddItem(u"9"_s, u"Tabela Atacado"_s);
    m_picker->AddItem(u"3"_s, u"Tabela Antiga"_s);
    abrir();
    const auto labels = rotulos();
    QCOMPARE(labels.size(), 3);
    QCOMPARE(labels[0]->text(), u"Tabela Varejo"_s);
    QCOMPARE(labels[2]->text(), u"Tabela Antiga"_s);
    // lblItem refers to the most recently added row's label.
    QCOMPARE(m_picker->lblItem(), labels[2]);
    QCOMPARE(labels[0]->parentWidget()->height(), 60);
    // Rows 60 high with 10 between them.
    QCOMPARE(labels[1]->parentWidget()->y() - labels[0]->parentWidget()->y(), 70);

    tocar(labels[1]);
    QCOMPARE(m_chamadas, 1);
    // The sender handed to the callback is the tapped label itself.
    QCOMPARE(m_ultimoSender, labels[1]);
    QCOMPARE(m_picker->CodItem(), u"9"_s);
    QCOMPARE(m_picker->DescrItem(), u"Tabela Atacado"_s);
    // Choosing does not hide: the callback does.
    QVERIFY(m_picker->Visible());
    // Tapping the already chosen row still calls the callback again; repeats are not filtered.
    tocar(labels[1]);
    QCOMPARE(m_chamadas, 2);
    QCOMPARE(m_picker->CodItem(), u"9"_s);
    QCOMPARE(m_picker->DescrItem(), u"Tabela Atacado"_s);
}

void TstCombobox::voltarLimpaENaoChama()
{
    m_picker->AddItem(u"1"_s, u"Uma"_s);
    abrir();
    tocar(rotulos().first());
    QCOMPARE(m_picker->CodItem(), u"1"_s);
    tocar(m_picker->btnBack());
    // The count of 1 comes from the row tap before it: the back button does not invoke the
    // callback.
    QCOMPARE(m_chamadas, 1);
    QCOMPARE(m_picker->CodItem(), QString());
    QCOMPARE(m_picker->DescrItem(), QString());
    QVERIFY(!m_picker->Visible());
    // Visible turns false at once, but the panel stays shown until the closing slide ends, hence
    // the retry.
    QTRY_VERIFY(!m_picker->rectFundo()->isVisible());
}

void TstCombobox::titulos_data()
{
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("subtitulo");
    QTest::addColumn<int>("alturaTitulo");
    QTest::addColumn<int>("alturaSub");
    QTest::addColumn<int>("topoSub");
    QTest::addColumn<int>("topoLista");

    // Title: top margin 50, height 50, bottom margin 10; subtitle: its top
    // margin, height 20, bottom 10; then the list's own margin of 20.
    QTest::newRow("titulo e subtitulo") << u"Escolha"_s << u"Sub"_s << 50 << 20 << 10 << 50 + 50 + 10 + 10 + 20 + 10 + 20;
    // Without a subtitle its lines collapse to zero height: 50+50+10+20 = 130.
    QTest::newRow("so titulo") << u"Escolha"_s << QString() << 50 << 0 << 0 << 50 + 50 + 10 + 20;
    // A title of spaces counts as empty, so the subtitle takes the 50 top margin: 50+20+10+20 =
    // 100.
    QTest::newRow("titulo em branco") << u"   "_s << u"Sub"_s << 0 << 20 << 50 << 50 + 20 + 10 + 20;
    // With both empty only the list's own 20 remains.
    QTest::newRow("ambos vazios") << QString() << QString() << 0 << 0 << 0 << 20;
}

void TstCombobox::titulos()
{
    QFETCH(QString, titulo);
    QFETCH(QString, subtitulo);
    m_picker->setTitleMenuText(titulo);
    m_picker->setSubTitleMenuText(subtitulo);
    // Set after construction, yet this size still reaches the title's style sheet once the menu is
    // open.
    m_picker->setTitleFontSize(21);
    abrir();
    QFETCH(int, alturaTitulo);
    QFETCH(int, alturaSub);
    QFETCH(int, topoSub);
    QFETCH(int, topoLista);
    QCOMPARE(m_picker->lblTitulo()->height(), alturaTitulo);
    QCOMPARE(m_picker->lblSubTitulo()->height(), alturaSub);
    // The subtitle's top margin is checked only when the subtitle takes space.
    if (alturaSub > 0)
        QCOMPARE(m_picker->margemTopoSubTitulo(), topoSub);
    QCOMPARE(m_picker->vert()->y(), topoLista);
    QCOMPARE(m_picker->lblTitulo()->text(), titulo);
    QCOMPARE(m_picker->lblSubTitulo()->text(), subtitulo);
    QVERIFY(m_picker->lblTitulo()->styleSheet().contains(u"font-size: 21px"_s));
}

void TstCombobox::segundaAberturaVoltaAoTopo()
{
    // Thirty rows at 70 each need about 2100 pixels, well over the 640-high form, so the list can
    // scroll.
    for (int i = 0; i < 30; ++i)
        m_picker->AddItem(QString::number(i), u"Tabela %1"_s.arg(i));
    abrir();
    QScrollBar *barra = m_picker->vert()->verticalScrollBar();
    QVERIFY(barra->maximum() > 0);
    barra->setValue(barra->maximum());
    fechar();
    abrir();
    // Reopening scrolls the list back to its first row.
    QCOMPARE(barra->value(), 0);
}

void TstCombobox::coresDepoisDaCriacaoSoNasNovasLinhas()
{
    m_picker->AddItem(u"1"_s, u"Antes"_s);
    // These setters run after the first row exists, to show which settings reach rows already
    // built.
    m_picker->setItemFontColor(0xFFAA0000);
    m_picker->setItemBackgroundColor(0xFF00AA00);
    m_picker->setTitleFontColor(0xFF0000AA);
    m_picker->setBackgroundColor(0xFFF2F2F8);
    m_picker->AddItem(u"2"_s, u"Depois"_s);
    abrir();
    const auto labels = rotulos();
    // Row colours are written into each row label's style sheet in lowercase #aarrggbb form.
    QVERIFY(!labels[0]->styleSheet().contains(u"#ffaa0000"_s));
    QVERIFY(labels[1]->styleSheet().contains(u"#ffaa0000"_s));
    const QImage tela = m_form->grab().toImage();
    auto corNoMeio = [&](QWidget *w) {
        // A point of the row away from its text.
        const QPoint p = w->mapTo(m_form.get(), QPoint(w->width() - 5, w->height() / 2));
        // Scaling by devicePixelRatio reads the right pixel on high-DPI grabs; masking drops the
        // alpha byte.
        return tela.pixelColor(p * tela.devicePixelRatio()).rgb() & 0xFFFFFF;
    };
    // The row built before the setters keeps the default white background.
    QCOMPARE(corNoMeio(labels[0]->parentWidget()), 0xFFFFFFu);
    QCOMPARE(corNoMeio(labels[1]->parentWidget()), 0x00AA00u);
    // The title colour was taken at construction; the background colour is
    // applied by ShowMenu.
    QVERIFY(!m_picker->lblTitulo()->styleSheet().contains(u"#ff0000aa"_s));
    // A point 3 pixels from the form's left edge shows the backdrop colour set after construction.
    QCOMPARE(tela.pixelColor(QPoint(3, 300) * tela.devicePixelRatio()).rgb() & 0xFFFFFF, 0xF2F2F8u);
}

void TstCombobox::linhaAdicionadaComMenuAberto()
{
    m_picker->AddItem(u"1"_s, u"Primeira"_s);
    abrir();
    m_picker->AddItem(u"2"_s, u"Nova"_s);
    // Gives the row added while open a chance to be laid out and shown.
    QCoreApplication::processEvents();
    QLabel *nova = rotulos().last();
    QCOMPARE(nova->text(), u"Nova"_s);
    QVERIFY(nova->isVisible());
    QVERIFY(nova->parentWidget()->height() == 60);
    tocar(nova);
    QCOMPARE(m_picker->CodItem(), u"2"_s);
}

void TstCombobox::toqueNoFundoChegaAoFormulario()
{
    auto *botao = new QPushButton(u"Embaixo"_s, m_form.get());
    botao->setGeometry(100, 560, 160, 40);
    botao->show();
    // Lowered beneath the overlay, at the bottom of the form where there are no rows.
    botao->lower();
    QSignalSpy clicado(botao, &QPushButton::clicked);
    m_picker->AddItem(u"1"_s, u"Uma"_s);
    abrir();
    // Bare background of the overlay over the button (no rows there).
    QWidget *fundo = m_picker->vert()->viewport();
    // The button's centre in form coordinates, mapped into the viewport's own coordinates for the
    // click.
    QTest::mouseClick(fundo, Qt::LeftButton, {}, fundo->mapFrom(m_form.get(), QPoint(180, 580)));
    QCoreApplication::processEvents();
    QCOMPARE(clicado.count(), 1);
    // The pass-through tap does not count as choosing a row.
    QCOMPARE(m_chamadas, 0);

    // A tap on a row stays with the row: the control beneath the row does
    // not receive it too.
    QLabel *linha = rotulos().first();
    auto *sobLinha = new QPushButton(u"Sob a linha"_s, m_form.get());
    // This button covers exactly the area of the first row, directly beneath it.
    sobLinha->setGeometry(QRect(linha->mapTo(m_form.get(), QPoint(0, 0)), linha->size()));
    sobLinha->show();
    sobLinha->lower();
    QSignalSpy clicadoSob(sobLinha, &QPushButton::clicked);
    tocar(linha);
    QCOMPARE(m_chamadas, 1);
    // The row tap is handled once, by the picker only.
    QCOMPARE(clicadoSob.count(), 0);
}

void TstCombobox::capturaDeTela()
{
    const QString pasta = qEnvironmentVariable("MIRTO_ARTIFACTS");
    // The test fails unless MIRTO_ARTIFACTS names an output folder.
    QVERIFY(!pasta.isEmpty());
    QVERIFY(QDir().mkpath(pasta));
    m_picker->setTitleMenuText(u"Escolha a tabela de preço"_s);
    m_picker->setTitleFontSize(17);
    m_picker->setBackgroundColor(0xFFF2F2F8);
    m_picker->setSubTitleMenuText(u"Toque numa tabela"_s);
    // All three rows share the code "1": AddItem accepts duplicate codes.
    for (const QString &t : {u"Varejo"_s, u"Atacado"_s, u"Promoção de inverno"_s})
        m_picker->AddItem(u"1"_s, t);
    abrir();
    QVERIFY(m_form->grab().save(pasta + u"/combobox_aberto.png"_s));
}

int main(int argc, char **argv)
{
    // The test runs under the application's own TApplication rather than a plain QApplication.
    TApplication app(argc, argv);
    TstCombobox t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_combobox.moc"
