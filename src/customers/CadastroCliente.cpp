/*
 * Builds the registration page body. A scroll area's content widget gets a vertical layout in
 * which the eleven field boxes, the two photo buttons and the photo label are added in page order.
 * Every widget pointer is stored in m_campos, together with the scroll area. This lets
 * EditorCliente change the content layout's bottom margin, scroll to a focused box and read or
 * write each box. The placeholder portrait is painted once by retratoPadrao into a hidden label
 * that is never laid out; it only holds a pixmap for EditorCliente::novoCliente to use.
 */
#include "CadastroCliente.h"

#include "Cabecalho.h"
#include "Controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

QImage TframeCadastroCliente::retratoPadrao()
{
    // RGB32 has no alpha channel, so the fill gives an opaque light background under the
    // silhouette.
    QImage img(240, 240, QImage::Format_RGB32);
    img.fill(QColor(0xEE, 0xF1, 0xF6));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xB8, 0xC0, 0xD0));
    QPainterPath moldura;
    moldura.addRect(0, 0, 240, 240);
    // Head: a circle of radius 46 centred at (120, 92).
    p.drawEllipse(QPointF(120, 92), 46, 46);
    QPainterPath corpo;
    corpo.addEllipse(QRectF(40, 150, 160, 160));
    // The body circle spans y 150 to 310, past the image's bottom at 240. Intersecting it with the
    // 240 by 240 frame keeps only the part inside, giving shoulders cut flat at the bottom edge.
    p.drawPath(corpo.intersected(moldura));
    return img;
}

namespace {

// Turns the unsigned ARGB constants of CoresCliente into QRgb for QColor::fromRgba.
QRgb argb(unsigned v) { return QRgb(v); }

TRoundRect *botaoFoto(const QString &nome, const QString &icone, const QString &texto, QWidget *parent)
{
    auto *botao = new TRoundRect(nome, QString(), QColor::fromRgba(argb(CoresCliente::Botao)), 22, parent);
    botao->setFixedHeight(44);
    // Icon and caption side by side inside the button.
    auto *icon = new QLabel(botao);
    icon->setPixmap(lineIcon(icone, Qt::white, 22));
    icon->setStyleSheet(QStringLiteral("background: transparent;"));
    // Mouse events pass through the icon to the button beneath, so a tap on the icon still counts
    // as a click on the button.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Icon and caption centred together.
    auto *layout = static_cast<QHBoxLayout *>(botao->layout());
    botao->label()->setText(texto);
    botao->label()->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    // The button's layout ends up holding stretch, icon, 6-pixel gap, caption, stretch. Because
    // the caption's Maximum policy stops it from growing, the two stretches share the spare width
    // and the icon and caption sit in the middle.
    layout->insertStretch(0, 1);
    layout->insertWidget(1, icon);
    layout->insertSpacing(2, 6);
    layout->addStretch(1);
    return botao;
}

} // namespace

TframeCadastroCliente::TframeCadastroCliente(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frameCadastroCliente"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("VertScrollBox1"));
    // A resizable widget follows the viewport's width, so with the sideways bar off the boxes
    // always fit the screen width.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(barraRolagemFina());
    auto *conteudo = new QWidget(scroll);
    conteudo->setObjectName(QStringLiteral("conteudoCadastro"));
    conteudo->setAttribute(Qt::WA_StyledBackground);
    // The object-name selector keeps the page background off the child boxes.
    conteudo->setStyleSheet(QStringLiteral("QWidget#conteudoCadastro { background: %1; }")
                                .arg(QColor::fromRgba(argb(CoresCliente::Fundo)).name()));
    auto *campos = new QVBoxLayout(conteudo);
    // The bottom margin starts at 0. EditorCliente::entrar raises it to MargemTeclado while a box
    // has focus, and sair sets it back to 0.
    campos->setContentsMargins(14, 14, 14, 0);
    campos->setSpacing(10);

    // Each call adds one box, 46 high, to the column, so the order of calls below is the order on
    // the page.
    auto caixa = [&](const QString &rec, const QString &edt, const QString &prompt, bool numerico = false) {
        auto *box = new TFieldBox(rec, edt, prompt, conteudo);
        box->setFixedHeight(46);
        if (numerico)
            box->edit()->setInputMethodHints(Qt::ImhDigitsOnly);
        campos->addWidget(box);
        return box;
    };
    CamposCliente &c = m_campos;
    c.documento = caixa(QStringLiteral("recDocumento"), QStringLiteral("edtDocumento"),
                        QStringLiteral("Informe o CNPJ ou CPF"), true);
    c.razaoSocial = caixa(QStringLiteral("recRazaoSocial"), QStringLiteral("edtRazaoSocial"),
                          QStringLiteral("Informe a razão social"));
    c.fantasia = caixa(QStringLiteral("recFantasia"), QStringLiteral("edtFantasia"), QStringLiteral("Informe a fantasia"));
    c.inscricaoOuRg = caixa(QStringLiteral("recInscricaoOuRg"), QStringLiteral("edtInscricaoOuRg"),
                            QStringLiteral("Informe a Inscrição ou RG"), true);
    c.endereco = caixa(QStringLiteral("recEndereco"), QStringLiteral("edtEndereco"), QStringLiteral("Informe o endereço"));
    c.numero = caixa(QStringLiteral("recNumero"), QStringLiteral("edtNumero"), QStringLiteral("Informe o número"));
    c.cep = caixa(QStringLiteral("recCEP"), QStringLiteral("EdtCEP"), QStringLiteral("Informe o CEP"));
    c.bairro = caixa(QStringLiteral("recBairro"), QStringLiteral("edtBairro"), QStringLiteral("Informe o bairro"));
    c.cidade = caixa(QStringLiteral("RoundRect8"), QStringLiteral("edtCidade"), QStringLiteral("Informe a cidade"));
    c.email = caixa(QStringLiteral("recEmail"), QStringLiteral("EdtEmail"), QStringLiteral("Email de contato"));
    c.fone = caixa(QStringLiteral("recFone"), QStringLiteral("edtFone"), QStringLiteral("Telefone de contato"));

    // Parented to the city box and added to its inner row, so the search image sits inside the box
    // at its right edge.
    c.buscaCidade = new TClickLabel(QStringLiteral("ImgBuscaCidade"), QString(), c.cidade);
    c.buscaCidade->setPixmap(lineIcon(QStringLiteral("search"), QColor::fromRgba(argb(CoresCliente::Botao)), 24));
    c.buscaCidade->setFixedSize(32, 32);
    c.buscaCidade->setAlignment(Qt::AlignCenter);
    c.buscaCidade->setStyleSheet(QStringLiteral("background: transparent;"));
    c.cidade->row()->addWidget(c.buscaCidade);

    auto *botoes = new QHBoxLayout;
    botoes->setSpacing(12);
    c.botaoCamera = botaoFoto(QStringLiteral("BotaoCamera"), QStringLiteral("camera"), QStringLiteral("Câmera"), conteudo);
    c.botaoGaleria = botaoFoto(QStringLiteral("BotaoGaleria"), QStringLiteral("gallery"), QStringLiteral("Galeria"), conteudo);
    botoes->addWidget(c.botaoCamera);
    botoes->addWidget(c.botaoGaleria);
    campos->addSpacing(4);
    campos->addLayout(botoes);

    c.foto = new QLabel(conteudo);
    c.foto->setObjectName(QStringLiteral("IMAGEM_PESSOA"));
    c.foto->setFixedSize(200, 200);
    c.foto->setAlignment(Qt::AlignCenter);
    c.foto->setStyleSheet(QStringLiteral("background: white; border-radius: 12px;"));
    // A fixed 200 by 200 box, centred; pictures are scaled into it keeping their aspect ratio.
    campos->addWidget(c.foto, 0, Qt::AlignHCenter);
    campos->addSpacing(16);
    // The stretch keeps the fields packed at the top when the content is shorter than the
    // viewport.
    campos->addStretch(1);

    // Hidden and kept out of the layout: it takes no space and only holds the placeholder pixmap.
    c.fotoPadrao = new QLabel(conteudo);
    c.fotoPadrao->setObjectName(QStringLiteral("img_padrao"));
    c.fotoPadrao->setPixmap(QPixmap::fromImage(retratoPadrao()));
    c.fotoPadrao->hide();

    // Set after all children and the layout are in place, so the scroll area sizes the finished
    // content.
    scroll->setWidget(conteudo);
    c.scroll = scroll;
    layout->addWidget(scroll);
}
