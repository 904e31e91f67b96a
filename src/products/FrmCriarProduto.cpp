/*
 * Builds the new-product screen and moves one pending product row to a save or a cancel. The
 * screen has a header with back and save images, a scroll box with six field boxes, gallery and
 * camera buttons, and a photo area. A box gaining or losing focus reaches eventFilter, which calls
 * caixaEnter or caixaExit to make room for the keyboard. Save hands the six raw texts to the data
 * module, and back cancels the row after asking. A photo from either take-photo action is shown
 * and kept in the row as JPEG. m_concluido tells FormClose whether the row still has to be
 * cancelled, and FormCreate must run before the photo buttons are used.
 */
#include "FrmCriarProduto.h"

#include "LimiteColuna.h"
#include "AppError.h"
#include "Cabecalho.h"
#include "Controls.h"
#include "DmCadastroProduto.h"
#include "FrmProdutos.h"
#include "FundoFoto.h"
#include "Permissions.h"
#include "PhotoActions.h"
#include "Registry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QColor cor(unsigned argb) { return QColor::fromRgba(QRgb(argb)); }

// Every data-module access goes through here, so a missing module surfaces as an AppError instead
// of a null pointer.
TdmCadastroProduto *dados()
{
    TdmCadastroProduto *dm = dmCadastroProduto();
    if (!dm)
        throw AppError(QStringLiteral("Módulo de dados de produtos não criado"));
    return dm;
}

} // namespace

TfrmCriarProduto::TfrmCriarProduto(QWidget *parent)
    : TForm(QStringLiteral("frmCriarProduto"), QStringLiteral("Cadastrar Produto"), parent)
{
    setOpensMaximized(true);
    // The selector matches this form's class name, so the background colour reaches only the form
    // and not its child widgets.
    setStyleSheet(QStringLiteral("TfrmCriarProduto { background: %1; }").arg(cor(CoresCliente::Fundo).name()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Made before the header because montarCabecalho places them in it, back on the left and save
    // on the right.
    m_image1 = imagemBotao(QStringLiteral("Image1"), QStringLiteral("back"), this);
    m_image2 = imagemBotao(QStringLiteral("Image2"), QStringLiteral("save"), this);
    layout->addWidget(montarCabecalho(this, QStringLiteral("Cadastrar Produto"), cor(kCorProdutos), m_image1, m_image2));

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("VertScrollBox1"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(barraRolagemFina() + QStringLiteral("QScrollArea { background: transparent; }"));
    auto *conteudo = new QWidget(m_scroll);
    conteudo->setObjectName(QStringLiteral("conteudo"));
    conteudo->setStyleSheet(QStringLiteral("QWidget#conteudo { background: transparent; }"));
    auto *campos = new QVBoxLayout(conteudo);
    campos->setContentsMargins(14, 14, 14, 0);
    campos->setSpacing(10);

    // Each box is named "rec" plus its edit name and is appended to m_caixas in order. The event
    // filter makes its focus changes reach eventFilter, which finds the box by searching that
    // list.
    auto caixa = [&](const QString &nome, const QString &prompt, bool numero) {
        auto *c = new TFieldBox(QStringLiteral("rec") + nome, nome, prompt, conteudo);
        if (numero)
            c->edit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        c->edit()->installEventFilter(this);
        campos->addWidget(c);
        m_caixas << c;
        return c;
    };
    m_codigo = caixa(QStringLiteral("EdtCodigo"), QStringLiteral("Codigo de barras"), false);
    m_referencia = caixa(QStringLiteral("EdtReferencia"), QStringLiteral("Referencia"), false);
    m_descricao = caixa(QStringLiteral("EdtDescricao"), QStringLiteral("Descricao"), false);
    m_precoVenda = caixa(QStringLiteral("EdtPrecoVenda"), QStringLiteral("Preco de Venda"), true);
    m_precoCusto = caixa(QStringLiteral("edtPrecoCusto"), QStringLiteral("Preco de Custo"), true);
    m_estoque = caixa(QStringLiteral("EdtQuantidadeEstoque"), QStringLiteral("Quantidade Estoque"), true);
    // The three text boxes are tied to their PRODUTOS columns through LimiteColuna. The three
    // numeric boxes get the numeric-box limit instead.
    LimiteColuna::aplicar(m_codigo->edit(), QStringLiteral("PRODUTOS"), QStringLiteral("BARRAS"));
    LimiteColuna::aplicar(m_referencia->edit(), QStringLiteral("PRODUTOS"), QStringLiteral("REFERENCIA"));
    LimiteColuna::aplicar(m_descricao->edit(), QStringLiteral("PRODUTOS"), QStringLiteral("DESCRICAO"));
    for (TFieldBox *c : {m_precoVenda, m_precoCusto, m_estoque})
        LimiteColuna::limitar(c->edit(), LimiteColuna::CaixaNumerica);

    auto *botoes = new QHBoxLayout;
    botoes->setSpacing(10);
    auto botaoFoto = [&](const QString &nome, const QString &icone, const QString &texto) {
        auto *b = new TRoundRect(nome, texto, QColor(0x4A, 0x4F, 0x63), 10, conteudo);
        b->setFixedHeight(44);
        b->label()->setStyleSheet(
            QStringLiteral("color: white; font-size: 14px; font-weight: bold; background: transparent;"));
        auto *icon = new QLabel(b);
        icon->setPixmap(lineIcon(icone, Qt::white, 22));
        icon->setStyleSheet(QStringLiteral("background: transparent;"));
        // The icon sits at a fixed spot over the rounded rect. The next line lets clicks on the
        // icon fall through to the button.
        icon->move(12, 11);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        botoes->addWidget(b);
        return b;
    };
    m_btnGaleria = botaoFoto(QStringLiteral("Rectangle3"), QStringLiteral("gallery"), QStringLiteral("Galeria"));
    m_btnCamera = botaoFoto(QStringLiteral("Sincronizar"), QStringLiteral("camera"), QStringLiteral("Câmera"));
    campos->addLayout(botoes);

    m_fundoFoto = new TFundoFoto(QStringLiteral("recFotoProduto"), QStringLiteral("Img_produto"), conteudo);
    m_fundoFoto->setFixedHeight(220);
    campos->addWidget(m_fundoFoto);
    campos->addSpacing(14);
    // The stretch keeps the boxes at the top when the content is shorter than the viewport.
    campos->addStretch(1);
    m_scroll->setWidget(conteudo);
    layout->addWidget(m_scroll, 1);

    // Both actions are owned by the form. Their didFinishTaking signal delivers the picture to the
    // matching handler below.
    m_actCamera = new TTakePhotoFromCameraAction(this);
    m_actGaleria = new TTakePhotoFromLibraryAction(this);
    connect(m_actCamera, &TTakePhotoAction::didFinishTaking, this, &TfrmCriarProduto::ActCameraDidFinishTaking);
    connect(m_actGaleria, &TTakePhotoAction::didFinishTaking, this, &TfrmCriarProduto::ActGaleriaDidFinishTaking);
    connect(m_image1, &TClickLabel::clicked, this, &TfrmCriarProduto::Image1Click);
    connect(m_image2, &TClickLabel::clicked, this, &TfrmCriarProduto::Image2Click);
    connect(m_btnGaleria, &TRoundRect::clicked, this, &TfrmCriarProduto::Rectangle3Click);
    connect(m_btnCamera, &TRoundRect::clicked, this, &TfrmCriarProduto::SincronizarClick);
}

// Creates the permission object only when none exists, so a second call does nothing while it
// lives. Rectangle3Click and SincronizarClick use m_permissao without a check, so this must run
// before them.
void TfrmCriarProduto::FormCreate()
{
    if (!m_permissao)
        m_permissao = new T99Permissions(this);
}

void TfrmCriarProduto::FormClose()
{
    // Closed without saving or cancelling (the window's own button): the
    // new row is dropped, as "Sim" on the back image would.
    if (!m_concluido) {
        if (TdmCadastroProduto *dm = dmCadastroProduto(); dm && dm->incluindo())
            dm->CancelarNovoProduto();
    }
    // Deleting through the QPointer also nulls it, so a later FormCreate would make a new object.
    delete m_permissao.data();
}

void TfrmCriarProduto::FormKeyUp(int &key)
{
    TForm::FormKeyUp(key);
}

// ---------------------------------------------------------------- keyboard avoidance

bool TfrmCriarProduto::eventFilter(QObject *watched, QEvent *event)
{
    // Only focus events are handled, which is what makes the cast to QFocusEvent below valid.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // A window or popup coming in front is not the user leaving the box.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // Objects outside the six boxes never match, and their events go straight to the base
            // filter.
            for (TFieldBox *c : std::as_const(m_caixas)) {
                if (c->edit() != watched)
                    continue;
                if (event->type() == QEvent::FocusIn)
                    caixaEnter(c);
                else
                    caixaExit();
                break;
            }
        }
    }
    // The event is always forwarded, so this filter never swallows a focus change.
    return TForm::eventFilter(watched, event);
}

// Returns the current bottom margin of the content: MargemTeclado (250) while a box has the focus,
// and 0 after caixaExit.
int TfrmCriarProduto::margemInferior() const
{
    return m_scroll->widget()->layout()->contentsMargins().bottom();
}

// Raises the bottom margin so the last boxes can scroll up above the keyboard. It then scrolls so
// the focused box sits DistanciaTopo below the top of the viewport. For a box at y = 400 in the
// content, the scroll value is 400 - 90 = 310. For a box at y = 14, the value -76 is clamped to 0
// by the scroll bar.
void TfrmCriarProduto::caixaEnter(TFieldBox *caixa)
{
    m_foco = caixa;
    QLayout *layout = m_scroll->widget()->layout();
    QMargins m = layout->contentsMargins();
    m.setBottom(MargemTeclado);
    layout->setContentsMargins(m);
    // The layout is activated and a layout request is sent so the scroll range grows by the new
    // margin now. Otherwise setValue below would be clamped to the old maximum.
    layout->activate();
    QEvent pedido(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_scroll, &pedido);
    m_scroll->verticalScrollBar()->setValue(caixa->mapTo(m_scroll->widget(), QPoint(0, 0)).y() - DistanciaTopo);
}

// Only the margin is reset. m_foco keeps the last box, and the scroll position is clamped by the
// smaller range.
void TfrmCriarProduto::caixaExit()
{
    QLayout *layout = m_scroll->widget()->layout();
    QMargins m = layout->contentsMargins();
    m.setBottom(0);
    layout->setContentsMargins(m);
}

// ---------------------------------------------------------------- save and cancel

void TfrmCriarProduto::Image2Click()
{
    // Throws AppError when the data module is absent; that error is not caught here.
    TdmCadastroProduto *dm = dados();
    // Stops a second save, or a save after a cancel, from touching the row again.
    if (!dm->incluindo())
        return;   // already saved or dropped
    // Texts are passed unconverted. Parsing the prices and stock is left to GravarNovoProduto.
    TdmCadastroProduto::NovoProduto novo;
    novo.barras = m_codigo->edit()->text();
    novo.referencia = m_referencia->edit()->text();
    novo.descricao = m_descricao->edit()->text();
    novo.precoVenda = m_precoVenda->edit()->text();
    novo.precoCusto = m_precoCusto->edit()->text();
    novo.estoque = m_estoque->edit()->text();
    try {
        dm->GravarNovoProduto(novo);
    } catch (const AppError &e) {
        // A price or stock that is not a number: said plainly, nothing
        // written, the screen stays with the row still being added.
        dialog()->Show(TIconDialog::Error, QStringLiteral("Atenção"), e.message(), QStringLiteral("OK"));
        return;
    }
    // Set before close() so FormClose does not cancel the row that was just written.
    m_concluido = true;
    // The dashboard counts changed; the menu lives in the application
    // layer, reached by name.
    if (QObject *menu = Registry::get(QStringLiteral("frmMenu")))
        QMetaObject::invokeMethod(menu, "atualizaCards");
    // Closing this screen fires the relist hooked up by the product list.
    close();
}

// "Sim" cancels the row, marks the screen done so FormClose skips its own cancel, and closes.
// "Não" only dismisses the dialog.
void TfrmCriarProduto::Image1Click()
{
    dialog()->Show(
        TIconDialog::Question, QStringLiteral("Pergunta"), QStringLiteral("Quer mesmo cancelar o registro desse produto?"),
        QStringLiteral("Sim"),
        [this] {
            dados()->CancelarNovoProduto();
            m_concluido = true;
            close();
        },
        QStringLiteral("Não"), [] {});
}

// ---------------------------------------------------------------- photo

void TfrmCriarProduto::Rectangle3Click()
{
    // The gallery runs only after the permission is granted. A refusal shows the error dialog.
    m_permissao->PhotoLibrary([this] { m_actGaleria->execute(); }, [this] { TrataErroPermissao(); });
}

void TfrmCriarProduto::SincronizarClick()
{
    m_permissao->Camera([this] { m_actCamera->execute(); }, [this] { TrataErroPermissao(); });
}

void TfrmCriarProduto::TrataErroPermissao()
{
    dialog()->Show(TIconDialog::Error, QStringLiteral("Atenção"), QStringLiteral("Sem permissão para acessar a câmera"),
                   QStringLiteral("OK"));
}

// Camera and gallery both end in fotoEntregue, so they store photos the same way.
void TfrmCriarProduto::ActCameraDidFinishTaking(const QImage &imagem)
{
    fotoEntregue(imagem);
}

void TfrmCriarProduto::ActGaleriaDidFinishTaking(const QImage &imagem)
{
    fotoEntregue(imagem);
}

// The image goes to the photo area even when it is null. Only a non-null image changes the fill
// and is stored, so a null one leaves the row's photo as it was.
void TfrmCriarProduto::fotoEntregue(const QImage &imagem)
{
    m_fundoFoto->mostrar(imagem);
    if (imagem.isNull())
        return;
    m_fundoFoto->setPreenchimento(TFundoFoto::Preenchimento::Nenhum);
    // Kept in the new row; written by the save.
    dados()->definirFotoNovo(imagemParaJpeg(imagem));
}

// Null before FormCreate and after FormClose.
T99Permissions *TfrmCriarProduto::permissao() const
{
    return m_permissao;
}
