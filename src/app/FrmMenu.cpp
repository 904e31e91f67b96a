/*
 * The sales app's main form: a sign-in page and a dashboard page on one tab control, plus an
 * overlay for long runs. FormShow draws the company pictures and picks the stored-account or empty
 * sign-in state; entrar passes the typed e-mail and password to ServicoEntrada and acts on its
 * three results. The dashboard's counts and field status are read on worker threads by
 * atualizaCards. The sync run and the upload before sign-out also run on workers and reach the
 * screen only through Threads::Synchronize, while m_refreshes and m_execucoes count live threads.
 * The sign-out paths all call dmPrincipal's apagarConta, directly or through ApagarBancoDeDados,
 * and the Facebook button shows Frm_Login, which writes back into this form.
 */
#include "FrmMenu.h"

#include "LimiteColuna.h"
#include "AppError.h"
#include "BackKey.h"
#include "Controls.h"
#include "DmPrincipal.h"
#include "DmSinc.h"
#include "Facebook.h"
#include "Permissoes.h"
#include "ServicoEntrada.h"
#include "FrmClientes.h"
#include "FrmContasReceber.h"
#include "FrmListaVenda.h"
#include "FrmProdutos.h"
#include "MenuControles.h"
#include "RotuloReduzido.h"
#include "Registry.h"
#include "SincronizacaoTela.h"
#include "SituacaoCampo.h"
#include "TabControl.h"
#include "Threads.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <memory>

namespace {

// Phone layout and desktop variant differ only in these sizes.
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
constexpr int kAlturaCaixas = 32;
// The Desconectar button's corner radius; the button is kAlturaCaixas - 6 high, 31 on the desktop
// and 26 on phones.
constexpr qreal kRaioDesconectar = 17.5;
#else
constexpr int kAlturaCaixas = 37;
constexpr qreal kRaioDesconectar = 16;
#endif

// Colours for the sign-in and sync buttons, the Desconectar and logout buttons, the Facebook
// button and body text.
constexpr QRgb kAzul = 0xFF2491EA;
constexpr QRgb kVermelho = 0xFFEA2424;
constexpr QRgb kFacebook = 0xFF3B5998;
constexpr QRgb kTexto = 0xFF22283E;

// Captions reused by the menu's dialogs.
const QString kSim = QStringLiteral("Sim");
const QString kAtencao = QStringLiteral("Atenção");
const QString kOk = QStringLiteral("OK");

// The rows line under the sync step: four updates a second at most, read
// from counters the transfers keep, so the run never waits for the screen.
constexpr int kIntervaloLinhasMs = 250;

// A page's content in a column centred on wide windows (the desktop opens
// the menu maximised) and filling narrow ones.
class ColunaCentral : public QWidget {
public:
    // Takes over the content widget and positions it by hand; there is no layout inside.
    ColunaCentral(QWidget *conteudo, int larguraMaxima, QWidget *parent)
        : QWidget(parent), m_conteudo(conteudo), m_max(larguraMaxima)
    {
        conteudo->setParent(this);
    }
    // Size hints come from the content, so the page layout gives the column the room the content
    // asks for.
    QSize minimumSizeHint() const override { return m_conteudo->minimumSizeHint(); }
    QSize sizeHint() const override { return m_conteudo->sizeHint(); }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // At most m_max wide and centred: a 1200-wide window with a 440 limit puts the content at
        // x = 380, 440 wide; a 360-wide one is filled.
        const int w = qMin(width(), m_max);
        m_conteudo->setGeometry((width() - w) / 2, 0, w, height());
    }

private:
    QWidget *m_conteudo;
    int m_max;
};

QLabel *rotulo(const QString &name, const QString &text, const QString &estilo, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setStyleSheet(estilo);
    return l;
}

QString corCss(QRgb argb)
{
    // HexRgb drops the alpha, giving the "#rrggbb" form a style sheet takes.
    return QColor::fromRgba(argb).name(QColor::HexRgb);
}

QString estiloCaixa()
{
    // On focus the border grows by 1 and the padding shrinks by 1, so the text stays 13 pixels
    // from the edge either way.
    return QStringLiteral(
               "QLineEdit { background: white; border: 1px solid #CDD3DD; border-radius: 8px;"
               "  padding: 0 12px; font-size: 15px; color: %1; }"
               "QLineEdit:focus { border: 2px solid #2491EA; padding: 0 11px; }"
               "QLineEdit:disabled { background: #EEF1F6; color: #4A5068; }")
        .arg(corCss(kTexto));
}

void corDoAviso(QLineEdit *edit)
{
    QPalette pal = edit->palette();
    // Set through the palette, since the style sheet sets no placeholder colour.
    pal.setColor(QPalette::PlaceholderText, QColor(0x8A, 0x90, 0xA2));
    edit->setPalette(pal);
}

} // namespace

TfrmMenu::TfrmMenu(QWidget *parent) : TForm(QStringLiteral("frmMenu"), QStringLiteral("App de vendas"), parent)
{
    setOpensMaximized(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new TTabControl(this);
    m_tabs->setObjectName(QStringLiteral("TabControl1"));
    layout->addWidget(m_tabs);
    // Sign-in page first, dashboard second; each is chosen through actMudarAba.
    m_tbLogar = m_tabs->addTab(QStringLiteral("tbLogar"));
    m_tbLogado = m_tabs->addTab(QStringLiteral("tbLogado"));

    montarLogin();
    montarPainel();

    // The overlay is placed, sized and shown by its users; it is not part of
    // the pages' layouts.
    m_lytSincronizar = new TSobreposicao(QStringLiteral("LytSincronizar"), this);
    m_lytSincronizar->hide();
    // Started only by mostrarSobreposicao when rows are wanted, stopped by esconderSobreposicao.
    m_timerLinhas = new QTimer(this);
    m_timerLinhas->setInterval(kIntervaloLinhasMs);
    connect(m_timerLinhas, &QTimer::timeout, this, &TfrmMenu::mostrarLinhas);

    // The menu's own dialog stays above the overlay.
    dialog()->raise();
}

int TfrmMenu::alturaCaixasLogin() { return kAlturaCaixas; }
qreal TfrmMenu::raioDesconectar() { return kRaioDesconectar; }

QLabel *TfrmMenu::lblNomeVendedor() const
{
    return m_lblNomeVendedor;
}

// ------------------------------------------------------------------ pages

void TfrmMenu::montarLogin()
{
    // WA_StyledBackground lets the style sheet paint a plain QWidget's background.
    m_tbLogar->setAttribute(Qt::WA_StyledBackground);
    m_tbLogar->setStyleSheet(QStringLiteral("#tbLogar { background: white; }"));

    // Made without a parent; ColunaCentral adopts it below.
    auto *conteudo = new QWidget;
    conteudo->setObjectName(QStringLiteral("lytLogar"));
    auto *coluna = new QVBoxLayout(conteudo);
    coluna->setContentsMargins(24, 16, 24, 16);
    coluna->setSpacing(0);

    // Logo: the default picture as the area's fill, the company picture
    // over it.
    m_recLogo = new TAreaLogo(QStringLiteral("Rec_logo"), conteudo);
    m_recLogo->setFixedSize(130, 130);
    // The default logo is the area's fill; atualizaRevenda swaps it for the company picture and
    // back.
    m_recLogo->setFill(MenuArte::logoPadrao(130));
    m_imgRevLogin = new TImagem(QStringLiteral("img_rev_login"), m_recLogo);
    m_imgRevLogin->setGeometry(0, 0, 130, 130);
    m_imgRevLogin->setCantos(12);

    // E-mail box, with the "Desconectar" button at its right end.
    auto *linhaEmail = new QWidget(conteudo);
    linhaEmail->setObjectName(QStringLiteral("lytEmail"));
    // Box and button share cell 0, 0, the button aligned right, so it sits inside the right end of
    // the box.
    auto *grade = new QGridLayout(linhaEmail);
    grade->setContentsMargins(0, 0, 0, 0);
    m_edtEmail = new QLineEdit(linhaEmail);
    m_edtEmail->setObjectName(QStringLiteral("edtCodigoVendedor"));
    m_edtEmail->setPlaceholderText(QStringLiteral("E-mail do usuário "));
    m_edtEmail->setFixedHeight(kAlturaCaixas);
    m_edtEmail->setStyleSheet(estiloCaixa());
    // Asks on-screen keyboards for e-mail characters with no automatic capitals.
    m_edtEmail->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    corDoAviso(m_edtEmail);
    LimiteColuna::aplicar(m_edtEmail, QStringLiteral("CONFIGURACAO"), QStringLiteral("EMAIL"));
    grade->addWidget(m_edtEmail, 0, 0);

    m_layoutDeslogar = new QWidget(linhaEmail);
    m_layoutDeslogar->setObjectName(QStringLiteral("LayoutDeslogar"));
    auto *linhaDeslogar = new QHBoxLayout(m_layoutDeslogar);
    linhaDeslogar->setContentsMargins(0, 3, 3, 3);
    m_rectangle2 = new TRoundRect(QStringLiteral("Rectangle2"), QStringLiteral("Desconectar"), QColor::fromRgba(kVermelho),
                                  kRaioDesconectar, m_layoutDeslogar);
    m_rectangle2->label()->setObjectName(QStringLiteral("Label4"));
    m_rectangle2->label()->setStyleSheet(
        QStringLiteral("color: white; font-size: 11px; font-weight: bold; background: transparent;"));
    m_rectangle2->layout()->setContentsMargins(10, 0, 10, 0);
    // With 3 pixels above and below, the kAlturaCaixas - 6 button fits inside the box's height.
    m_rectangle2->setFixedHeight(kAlturaCaixas - 6);
    linhaDeslogar->addWidget(m_rectangle2);
    grade->addWidget(m_layoutDeslogar, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    // Hidden until estadoContaGuardada shows it for a stored account.
    m_layoutDeslogar->hide();
    connect(m_rectangle2, &TRoundRect::clicked, this, &TfrmMenu::Rectangle2Click);

    m_edtSenha = new QLineEdit(conteudo);
    m_edtSenha->setObjectName(QStringLiteral("edtSenhaVendedor"));
    m_edtSenha->setPlaceholderText(QStringLiteral("Senha"));
    m_edtSenha->setEchoMode(QLineEdit::Password);
    m_edtSenha->setFixedHeight(kAlturaCaixas);
    m_edtSenha->setStyleSheet(estiloCaixa());
    corDoAviso(m_edtSenha);

    m_recLogar = new TRoundRect(QStringLiteral("recLogar"), QStringLiteral("ACESSAR"), QColor::fromRgba(kAzul), 23, conteudo);
    m_recLogar->setFixedHeight(46);
    m_recLogar->label()->setStyleSheet(
        QStringLiteral("color: white; font-size: 15px; font-weight: bold; background: transparent;"));

    m_recFacebook = new TRoundRect(QStringLiteral("Rec_facebook"), QStringLiteral("ENTRAR COM FACEBOOK"),
                                   QColor::fromRgba(kFacebook), 23, conteudo);
    m_recFacebook->setFixedHeight(46);
    m_recFacebook->label()->setStyleSheet(
        QStringLiteral("color: white; font-size: 14px; font-weight: bold; background: transparent;"));
    // Offered only where the company has configured a Facebook application.
    m_recFacebook->setVisible(Facebook::carregarConfiguracao().configurado());

    m_lblFacebook = new QLabel(conteudo);
    m_lblFacebook->setObjectName(QStringLiteral("lblFacebook"));
    // Hidden here; Frm_Login sets its text to "LOGADO" and its Tag to 1 after a Facebook profile
    // with an e-mail.
    m_lblFacebook->hide();

    // Spare height splits 3 : 4 above and below, placing the group slightly above the middle.
    coluna->addStretch(3);
    coluna->addWidget(m_recLogo, 0, Qt::AlignHCenter);
    coluna->addSpacing(40);
    coluna->addWidget(linhaEmail);
    coluna->addSpacing(12);
    coluna->addWidget(m_edtSenha);
    coluna->addSpacing(26);
    coluna->addWidget(m_recLogar);
    coluna->addSpacing(12);
    coluna->addWidget(m_recFacebook);
    coluna->addWidget(m_lblFacebook);
    coluna->addStretch(4);

    auto *pagina = new QVBoxLayout(m_tbLogar);
    pagina->setContentsMargins(0, 0, 0, 0);
    pagina->addWidget(new ColunaCentral(conteudo, 440, m_tbLogar));

    // textEdited fires only on typing, so the setText inside minusculas does not call it again.
    connect(m_edtEmail, &QLineEdit::textEdited, this, &TfrmMenu::minusculas);
    // qOverload<> picks the no-argument setFocus, so Enter in the e-mail box moves to the
    // password.
    connect(m_edtEmail, &QLineEdit::returnPressed, m_edtSenha, qOverload<>(&QWidget::setFocus));
    // The filter turns Enter in the password box into a sign-in.
    m_edtSenha->installEventFilter(this);
    connect(m_recLogar, &TRoundRect::clicked, this, &TfrmMenu::recLogarClick);
    connect(m_recFacebook, &TRoundRect::clicked, this, &TfrmMenu::Rec_facebookClick);
}

void TfrmMenu::montarPainel()
{
    m_tbLogado->setAttribute(Qt::WA_StyledBackground);
    m_tbLogado->setStyleSheet(QStringLiteral("#tbLogado { background: #F4F6FA; }"));

    auto *conteudo = new QWidget;
    conteudo->setObjectName(QStringLiteral("lytLogado"));
    auto *coluna = new QVBoxLayout(conteudo);
    coluna->setContentsMargins(0, 4, 0, 6);
    coluna->setSpacing(0);

    // Header: the illustration on the left; the greeting, the name and the
    // two buttons right-aligned on the right.
    auto *cabecalho = new QWidget(conteudo);
    cabecalho->setObjectName(QStringLiteral("lytCabecalho"));
    cabecalho->setFixedHeight(129);
    auto *linhaCabecalho = new QHBoxLayout(cabecalho);
    linhaCabecalho->setContentsMargins(10, 6, 20, 6);
    linhaCabecalho->setSpacing(6);
    auto *ilustracao = new QLabel(cabecalho);
    ilustracao->setObjectName(QStringLiteral("imgIlustracao"));
    ilustracao->setFixedSize(124, 110);
    ilustracao->setPixmap(MenuArte::ilustracao(QSize(124, 110)));
    linhaCabecalho->addWidget(ilustracao, 0, Qt::AlignVCenter);

    auto *direita = new QVBoxLayout;
    direita->setSpacing(2);
    direita->setContentsMargins(0, 0, 0, 0);
    const QString corTexto = corCss(kTexto);
    auto *bemVindo = rotulo(QStringLiteral("lblBemVindo"), QStringLiteral("Seja bem-vindo(a):"),
                            QStringLiteral("color: %1; font-size: 14px;").arg(corTexto), cabecalho);
    bemVindo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblNomeVendedor = new TRotuloReduzido(QStringLiteral("lblNomeVendedor"), cabecalho);
    m_lblNomeVendedor->setStyleSheet(QStringLiteral("color: %1; font-size: 20px; font-weight: bold;").arg(corTexto));
    m_lblNomeVendedor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_sincronizar = new TRoundRect(QStringLiteral("Sincronizar"), QStringLiteral("Sincronizar"), QColor::fromRgba(kAzul),
                                   17.5, cabecalho);
    m_sincronizar->setFixedSize(117, 35);
    m_sincronizar->label()->setObjectName(QStringLiteral("lblSincronizar"));
    m_sincronizar->label()->setStyleSheet(
        QStringLiteral("color: white; font-size: 12px; font-weight: bold; background: transparent;"));
    m_imgSincronizar = new TClickLabel(QStringLiteral("imgSincronizar"), QString(), m_sincronizar);
    m_imgSincronizar->setToolTip(QStringLiteral("Atualizar"));
    m_imgSincronizar->setFixedSize(16, 16);
    m_imgSincronizar->setPixmap(lineIcon(QStringLiteral("sync"), Qt::white, 16));
    m_imgSincronizar->setStyleSheet(QStringLiteral("background: transparent;"));
    // Only when the button's layout is a QHBoxLayout is the icon put first in its row, before the
    // label.
    if (auto *linha = qobject_cast<QHBoxLayout *>(m_sincronizar->layout())) {
        linha->setContentsMargins(8, 0, 8, 0);
        linha->setSpacing(4);
        linha->insertWidget(0, m_imgSincronizar);
    }

    m_rectangle1 = new TRoundRect(QStringLiteral("Rectangle1"), QString(), QColor::fromRgba(kVermelho), 17.5, cabecalho);
    // A 35 side against the 17.5 radius makes the logout button a full circle.
    m_rectangle1->setFixedSize(35, 35);
    m_rectangle1->layout()->setContentsMargins(0, 0, 0, 0);
    m_rectangle1->label()->setObjectName(QStringLiteral("Image1"));
    m_rectangle1->label()->setPixmap(lineIcon(QStringLiteral("logout"), Qt::white, 22));
    m_rectangle1->setToolTip(QStringLiteral("Sair"));

    auto *botoes = new QHBoxLayout;
    botoes->setSpacing(10);
    botoes->addStretch();
    botoes->addWidget(m_sincronizar);
    botoes->addWidget(m_rectangle1);

    direita->addStretch();
    direita->addWidget(bemVindo);
    direita->addWidget(m_lblNomeVendedor);
    direita->addSpacing(8);
    direita->addLayout(botoes);
    direita->addStretch();
    linhaCabecalho->addLayout(direita, 1);

    // Cards: one column of four rows, 60 high, 20 in from both sides.
    auto *cartoes = new QWidget(conteudo);
    cartoes->setObjectName(QStringLiteral("GridCartoes"));
    auto *grade = new QGridLayout(cartoes);
    grade->setContentsMargins(20, 0, 20, 0);
    grade->setVerticalSpacing(10);
    // Each card gets a title, colour, icon name and the name of its count label, which
    // atualizaCards fills.
    m_panelClientes = new TCartao(QStringLiteral("PanelClientes"), QStringLiteral("Clientes"), QColor::fromRgba(0xFF022CC2),
                                  QStringLiteral("person"), QStringLiteral("MENU_lblQtdClientes"), cartoes);
    m_panelProdutos = new TCartao(QStringLiteral("PanelProdutos"), QStringLiteral("Produtos"), QColor::fromRgba(0xFFE2001F),
                                  QStringLiteral("box"), QStringLiteral("MENU_lblQtdProdutos"), cartoes);
    m_panelPedidos = new TCartao(QStringLiteral("PanelPedidos"), QStringLiteral("Pedidos de venda"),
                                 QColor::fromRgba(0xFF8203DC), QStringLiteral("cart"), QStringLiteral("MENU_lblQtdVendas"),
                                 cartoes);
    m_panelContasReceber = new TCartao(QStringLiteral("PanelContasReceber"), QStringLiteral("Contas a Receber"),
                                       QColor::fromRgba(0xFF0B8601), QStringLiteral("money"), QStringLiteral("MENU_lblQtdCR"),
                                       cartoes);
    grade->addWidget(m_panelClientes, 0, 0);
    grade->addWidget(m_panelProdutos, 1, 0);
    grade->addWidget(m_panelPedidos, 2, 0);
    grade->addWidget(m_panelContasReceber, 3, 0);

    // Footer: the company picture and the date of the last complete sync.
    auto *rodape = new QWidget(conteudo);
    rodape->setObjectName(QStringLiteral("lytRodape"));
    rodape->setFixedHeight(165);
    auto *linhasRodape = new QVBoxLayout(rodape);
    linhasRodape->setContentsMargins(20, 10, 20, 8);
    linhasRodape->setSpacing(2);
    m_imgRevMenu = new TImagem(QStringLiteral("img_rev_menu"), rodape);
    m_imgRevMenu->setFixedSize(153, 96);
    m_imgRevMenu->setCantos(8);
    auto *ultima = rotulo(QStringLiteral("lblUltimaSincronizacao"), QStringLiteral("Última Sincronização completa"),
                          QStringLiteral("color: #5B6275; font-size: 10px;"), rodape);
    ultima->setAlignment(Qt::AlignCenter);
    m_lbUltimaAtualizacao = rotulo(QStringLiteral("lbUltimaAtualizacao"), QString(),
                                   QStringLiteral("color: %1; font-size: 10px; font-weight: bold;").arg(corTexto), rodape);
    m_lbUltimaAtualizacao->setAlignment(Qt::AlignCenter);
    // Field status: changes waiting to be sent, and the server's probe.
    m_lblSituacaoCampo = rotulo(QStringLiteral("lblSituacaoCampo"), QString(),
                                QStringLiteral("color: #5B6275; font-size: 10px;"), rodape);
    m_lblSituacaoCampo->setAlignment(Qt::AlignCenter);
    linhasRodape->addWidget(m_imgRevMenu, 0, Qt::AlignHCenter);
    linhasRodape->addSpacing(8);
    linhasRodape->addWidget(ultima);
    linhasRodape->addWidget(m_lbUltimaAtualizacao);
    linhasRodape->addWidget(m_lblSituacaoCampo);
    linhasRodape->addStretch();

    coluna->addWidget(cabecalho);
    coluna->addSpacing(12);
    coluna->addWidget(cartoes);
    coluna->addStretch();
    coluna->addWidget(rodape);

    auto *pagina = new QVBoxLayout(m_tbLogado);
    pagina->setContentsMargins(0, 0, 0, 0);
    pagina->addWidget(new ColunaCentral(conteudo, 480, m_tbLogado));

    connect(m_sincronizar, &TRoundRect::clicked, this, &TfrmMenu::SincronizarClick);
    // The icon ignores a tap, which goes on to the rectangle and starts the
    // run: connecting the icon too would start two runs.
    connect(m_rectangle1, &TRoundRect::clicked, this, &TfrmMenu::Rectangle1Click);
    // Each card opens its screen through abrirTela, gated by a permission flag.
    connect(m_panelClientes, &TCartao::clicked, this, &TfrmMenu::PanelClientesClick);
    connect(m_panelProdutos, &TCartao::clicked, this, &TfrmMenu::PanelProdutosClick);
    connect(m_panelPedidos, &TCartao::clicked, this, &TfrmMenu::PanelPedidosClick);
    connect(m_panelContasReceber, &TCartao::clicked, this, &TfrmMenu::PanelContasReceberClick);
}

// ------------------------------------------------------------------ show

void TfrmMenu::FormShow()
{
    // The page and the overlay are put right even when the local database
    // cannot be read (its error then goes on to the error display).
    try {
        // atualizaRevenda reads the database first; if it or prepararLogin throws, the catch below
        // still hides the overlay and resets the sign-in state before passing the error on.
        atualizaRevenda();
        m_lytSincronizar->hide();
        prepararLogin();
    } catch (...) {
        m_lytSincronizar->hide();
        estadoSemConta();
        m_tabs->actMudarAba(m_tbLogar);
        throw;
    }
    // Each showing lands on the sign-in page, even with an account stored.
    m_tabs->actMudarAba(m_tbLogar);
}

void TfrmMenu::prepararLogin()
{
    const QString email = dmPrincipal()->emailGuardado();
    // A non-empty stored e-mail means the device holds an account, and the box is then locked to
    // it.
    if (!email.isEmpty())
        estadoContaGuardada(email);
    else
        estadoSemConta();
}

void TfrmMenu::estadoContaGuardada(const QString &email)
{
    m_edtEmail->setText(email);
    // Disabled so the stored account can't be changed by typing; Desconectar is the way to drop
    // it.
    m_edtEmail->setEnabled(false);
    m_layoutDeslogar->show();
    // adjustSize first, so the size hint read below reflects the shown button.
    m_layoutDeslogar->adjustSize();
    // The e-mail's text stops before the button.
    m_edtEmail->setTextMargins(0, 0, m_layoutDeslogar->sizeHint().width(), 0);
    m_edtSenha->setFocus();
}

void TfrmMenu::estadoSemConta()
{
    m_edtEmail->setEnabled(true);
    m_layoutDeslogar->hide();
    m_edtEmail->setTextMargins(0, 0, 0, 0);
    // Focus on the e-mail, since nothing is stored to sign into.
    m_edtEmail->setFocus();
}

// ------------------------------------------------------------------ account

namespace {

// A column of the signed-in account, or nothing before a sign-in.
QVariant campoConta(const QString &campo)
{
    const DataSet &conta = dmPrincipal()->qryConfiguracoes;
    // An invalid QVariant comes back before a sign-in, so toByteArray and toString below give
    // empty values.
    if (!conta.active() || conta.eof() || !conta.hasField(campo))
        return {};
    return conta.value(campo);
}

} // namespace

void TfrmMenu::atualizaRevenda()
{
    QByteArray foto;
    // True when an account is stored; the sign-in page's picture comes back through the pointer.
    if (dmPrincipal()->fotoRevendaGuardada(&foto)) {
        // An account is stored: the company pictures, no default logo.
        m_imgRevLogin->setBytes(foto);
        // The dashboard picture and the name come from the account row, not from the pointer.
        m_imgRevMenu->setBytes(campoConta(QStringLiteral("REVENDA_FOTO")).toByteArray());
        m_lblNomeVendedor->setText(campoConta(QStringLiteral("NOME_VENDEDOR")).toString());
        m_lblNomeVendedor->setToolTip(m_lblNomeVendedor->text());
        atualizaUltimaSincronizacao();
        // limparFill drops the default logo so only the company picture shows.
        m_recLogo->limparFill();
    } else {
        m_imgRevLogin->limpar();
        // No account: the sign-in picture is emptied and the default logo drawn again.
        m_recLogo->setFill(MenuArte::logoPadrao(130));
    }
}

void TfrmMenu::atualizaUltimaSincronizacao()
{
    const DataSet &conta = dmPrincipal()->qryConfiguracoes;
    QDateTime quando;
    if (conta.active() && !conta.eof() && conta.hasField(QStringLiteral("DATA_ULTIMA_SINCRONIZACAO")))
        quando = conta.asDateTime(QStringLiteral("DATA_ULTIMA_SINCRONIZACAO"));
    // An invalid date, as before any sign-in, leaves the label empty; otherwise the locale's short
    // date and time.
    m_lbUltimaAtualizacao->setText(quando.isValid() ? QLocale().toString(quando, QLocale::ShortFormat) : QString());
}

// ------------------------------------------------------------------ sign-in

void TfrmMenu::minusculas(const QString &texto)
{
    const QString baixa = texto.toLower();
    if (baixa == texto)
        return;
    const int cursor = m_edtEmail->cursorPosition();
    m_edtEmail->setText(baixa);
    // The cursor keeps its place, clamped in case the lower-case text is shorter.
    m_edtEmail->setCursorPosition(qMin(cursor, int(baixa.size())));
}

bool TfrmMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edtSenha && event->type() == QEvent::KeyPress) {
        const int qtKey = static_cast<QKeyEvent *>(event)->key();
        // Return and Enter both become 13, which the handler receives by reference and may change.
        int key = (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) ? 13 : qtKey;
        edtSenhaVendedorKeyDown(key);
        // 13 or 0 is eaten so the line edit never sees the key; any other key goes on.
        if (key == 13 || key == 0)
            return true;
    }
    return TForm::eventFilter(watched, event);
}

// Reached from the filter with 13 for either Enter key; a 13 here signs in, the same as tapping
// ACESSAR.
void TfrmMenu::edtSenhaVendedorKeyDown(int &key)
{
    if (key == 13)
        recLogarClick();
}

void TfrmMenu::recLogarClick()
{
    entrar();
}

void TfrmMenu::recusar(const QString &mensagem, std::function<void()> aoFechar)
{
    // aoFechar, when given, runs as the dialog closes; ContaNaoConferiu uses it to put the focus
    // back in the password box.
    dialog()->Show(TIconDialog::Error, kAtencao, mensagem, kOk, std::move(aoFechar));
}

void TfrmMenu::entrar()
{
    // Built for this attempt from the two data modules.
    ServicoEntrada servico(dmPrincipal(), dmSinc());
    const ResultadoEntrada r = servico.entrar(m_edtEmail->text(), m_edtSenha->text());
    // Refreshed for every result, before the switch acts on it.
    atualizaUltimaSincronizacao();
    switch (r.tipo) {
    case ResultadoEntrada::Tipo::Entrou:
        dialog()->Show(TIconDialog::Success, QStringLiteral("Sucesso"), r.mensagem, kOk);
        // After a sign-in the pictures and name are read again and the counts refreshed on the
        // dashboard.
        atualizaRevenda();
        // The dashboard opens before the counts arrive; atualizaCards fills them in from its
        // thread.
        m_tabs->actMudarAba(m_tbLogado);
        atualizaCards();
        return;
    case ResultadoEntrada::Tipo::Recusado:
        // A refusal changes nothing on screen but the dialog: the typed e-mail and password stay.
        recusar(r.mensagem);
        return;
    case ResultadoEntrada::Tipo::ContaNaoConferiu: {
        // Show the account as the device keeps it, so that the next try
        // matches it exactly; the password is typed again.
        atualizaRevenda();
        // r.emailGuardado replaces what was typed, and the box locks to it with Desconectar shown.
        estadoContaGuardada(r.emailGuardado);
        m_edtSenha->clear();
        // Held weakly: the dialog's closing callback may run after the box is gone.
        QPointer<QLineEdit> senhaBox(m_edtSenha);
        recusar(r.mensagem, [senhaBox] {
            if (senhaBox)
                senhaBox->setFocus();
        });
        return;
    }
    }
}

// ------------------------------------------------------------------ dashboard

void TfrmMenu::atualizaCards()
{
    // No data module means no counts; the cards keep their texts.
    TdmPrincipal *dm = dmPrincipal();
    if (!dm)
        return;
    QPointer<TfrmMenu> self(this);
    // Counted before the thread starts and released exactly once by concluir below.
    m_refreshes.ref();
    // An error in the counts ends this refresh (the cards keep their texts)
    // and goes on to the error display.
    TdmSinc *sinc = dmSinc();
    QThread *worker = Threads::CreateAnonymousThread([self, dm, sinc] {
        // The counts and field status are read on the worker; the cards are written only inside
        // Synchronize and only while the menu still exists.
        const int contas = dm->retornaContasReceber();
        const int clientes = dm->retornaTotalDeClientes();
        const int produtos = dm->retornaTotalDeProdutos();
        const int vendas = dm->retornaTotalDeVendas();
        const SituacaoCampo situacao = SituacaoCampo::ler(dm, sinc, false);
        Threads::Synchronize([&] {
            if (!self)
                return;
            // Numbers are written plain, with no locale grouping, unlike the sync rows.
            self->m_panelClientes->contagem()->setText(QString::number(clientes));
            self->m_panelProdutos->contagem()->setText(QString::number(produtos));
            self->m_panelPedidos->contagem()->setText(QString::number(vendas));
            self->m_panelContasReceber->contagem()->setText(QString::number(contas));
            self->m_lblSituacaoCampo->setText(situacao.texto());
            // Listeners learn that the cards carry the new counts.
            emit self->cardsAtualizados();
        });
    });
    // The refresh is over when its thread is (and with it the thread's own
    // database connection), however the work ended.
    auto encerrada = std::make_shared<std::atomic_bool>(false);
    auto concluir = [self, encerrada] {
        // exchange makes concluir run its decrement at most once, whether it comes from the queued
        // signal or the check below.
        if (!encerrada->exchange(true) && self)
            self->m_refreshes.deref();
    };
    // Queued, so concluir runs on the main thread even though finished is emitted from the worker
    // thread.
    connect(worker, &QThread::finished, this, concluir, Qt::QueuedConnection);
    // A thread that finished before the connect emitted finished too early to be seen, so this
    // check covers it.
    if (worker->isFinished())
        concluir();
}

template <typename Tela>
void TfrmMenu::abrirTela(const QString &instancia, const QString &flag, const QString &recusa)
{
    // permite checks the account's flag for the screen; without it only the refusal shows.
    if (!permite(flag)) {
        dialog()->Show(TIconDialog::Error, QStringLiteral("Ops"), recusa, kOk);
        return;
    }
    // A fresh screen each time: it replaces the application-wide instance,
    // and the old one goes away once its pending events are done.
    auto *tela = new Tela;
    QObject *antiga = Registry::replace(instancia, tela);
    // replace returns the previous instance; it can be the same object, which is then left alone.
    if (antiga && antiga != tela) {
        if (auto *w = qobject_cast<QWidget *>(antiga))
            w->hide();
        // Hidden at once so the old screen vanishes before its deferred deletion.
        antiga->deleteLater();
    }
    // FormCreate runs before the first Show.
    tela->FormCreate();
    tela->Show();
}

void TfrmMenu::PanelClientesClick()
{
    abrirTela<TfrmClientes>(QStringLiteral("frmClientes"), QStringLiteral("PESSOAS"),
                            QStringLiteral("Você não tem acesso à área de clientes"));
}

void TfrmMenu::PanelProdutosClick()
{
    abrirTela<TfrmProdutos>(QStringLiteral("frmProdutos"), QStringLiteral("ESTOQUE"),
                            QStringLiteral("Você não tem acesso à área de produtos"));
}

void TfrmMenu::PanelPedidosClick()
{
    abrirTela<TfrmListaVenda>(QStringLiteral("frmListaVenda"), QStringLiteral("VENDAS"),
                              QStringLiteral("Você não tem acesso à área de vendas"));
}

void TfrmMenu::PanelContasReceberClick()
{
    abrirTela<TfrmContasReceber>(QStringLiteral("frmContasReceber"), QStringLiteral("CONTAS"),
                                 QStringLiteral("Você não tem acesso à área de contas"));
}

void TfrmMenu::Rec_facebookClick()
{
    // Showing Frm_Login lets its FormShow start an attempt at once; nothing happens when it is not
    // registered.
    if (auto *login = Registry::get<TForm>(QStringLiteral("Frm_Login")))
        login->Show();
}

// ------------------------------------------------------------------ sync run

namespace {

const QString kIniciando = QStringLiteral("Aguarde, estamos iniciando a sincronização...");
const QString kAtualizandoCards = QStringLiteral("Aguarde, estamos atualizando os cards...");
const QString kSubindoAntesDeSair = QStringLiteral("Aguarde, estamos subindo seus dados antes de sair do app");
constexpr int kPausaCardsMs = 2000;
constexpr int kPausaFalhaMs = 1000;
constexpr int kPausaSaidaMs = 2000;

// A std::exception gives errorMessage's text; anything else gives a generic message.
QString mensagemDe(const std::exception_ptr &erro)
{
    try {
        std::rethrow_exception(erro);
    } catch (const std::exception &e) {
        return errorMessage(e);
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
}

} // namespace

void TfrmMenu::mostrarSobreposicao(const QString &texto, bool comLinhas)
{
    // The overlay is not in a layout, so it is sized to the whole form each time.
    m_lytSincronizar->setGeometry(0, 0, width(), height());
    m_lytSincronizar->show();
    m_lytSincronizar->raise();
    m_lytSincronizar->recFundo()->setOpacity(0.7);
    // etapa also empties the rows line and emits etapaSincronizacao.
    etapa(texto);
    // The backdrop takes the taps; the keys would still reach the control
    // that has the focus.
    m_lytSincronizar->setFocusPolicy(Qt::StrongFocus);
    m_lytSincronizar->setFocus(Qt::OtherFocusReason);
    if (comLinhas)
        m_timerLinhas->start();
}

void TfrmMenu::etapa(const QString &texto)
{
    m_lytSincronizar->lblSincronizando()->setText(texto);
    // A new step starts with no row count until the next timer tick.
    m_lytSincronizar->lblLinhas()->clear();
    emit etapaSincronizacao(texto);
}

void TfrmMenu::mostrarLinhas()
{
    TdmSinc *sinc = dmSinc();
    // Skipped when there is no sync module or the overlay is hidden, so a late tick writes
    // nothing.
    if (!sinc || !m_lytSincronizar->isVisible())
        return;
    const int total = sinc->progressoTotal();
    // Done rows are capped at the total: 1300 done of 1200 reads "1200 de 1200" (with the locale's
    // grouping); a zero total shows nothing.
    const int feitas = qMin(sinc->progressoFeitas(), total);
    const QLocale local;
    m_lytSincronizar->lblLinhas()->setText(
        total > 0 ? QStringLiteral("%1 de %2").arg(local.toString(feitas), local.toString(total)) : QString());
}

void TfrmMenu::esconderSobreposicao()
{
    m_timerLinhas->stop();
    m_lytSincronizar->lblLinhas()->clear();
    // NoFocus again, so the hidden overlay can no longer take the focus.
    m_lytSincronizar->setFocusPolicy(Qt::NoFocus);
    m_lytSincronizar->hide();
}

void TfrmMenu::acompanhar(QThread *worker)
{
    // Counts runs the same way atualizaCards counts refreshes, released once when the thread
    // finishes.
    m_execucoes.ref();
    QPointer<TfrmMenu> self(this);
    auto encerrada = std::make_shared<std::atomic_bool>(false);
    auto concluir = [self, encerrada] {
        if (!encerrada->exchange(true) && self)
            self->m_execucoes.deref();
    };
    connect(worker, &QThread::finished, this, concluir, Qt::QueuedConnection);
    if (worker->isFinished())
        concluir();
}

void TfrmMenu::SincronizarClick()
{
    TdmPrincipal *dm = dmPrincipal();
    TdmSinc *sinc = dmSinc();
    // One run at a time (the overlay covers the button, but a second tap
    // of the same gesture could still arrive).
    if (executandoSincronizacao())
        return;
    // Checked on the main thread before any worker starts.
    if (!sinc->TemInternet()) {
        atualizaCards();   // the status line tells the probe's result
        dialog()->Show(TIconDialog::Error, SincronizacaoTela::kTituloFalha, SincronizacaoTela::kSemConexao, kOk);
        return;
    }
    QPointer<TfrmMenu> self(this);
    QThread *worker = Threads::CreateAnonymousThread([self, dm, sinc] {
        // Handed to the main thread, which runs it only after this handler
        // has returned (and closed the central connection).
        Threads::Synchronize([self] {
            if (self)
                self->mostrarSobreposicao(kIniciando, true);
        });
        std::exception_ptr falha;
        try {
            // iniciarExecucao precedes the Menu sequence; each step's label reaches the overlay
            // through Synchronize.
            sinc->iniciarExecucao();
            sinc->executar(TdmSinc::sequencia(TdmSinc::Execucao::Menu), [self](const QString &rotulo) {
                Threads::Synchronize([self, rotulo] {
                    if (self)
                        self->etapa(rotulo);
                });
            });
            Threads::Synchronize([self] {
                if (self)
                    self->etapa(kAtualizandoCards);
            });
            // Pause on the worker, showing the cards message, before the counts are read.
            Threads::Sleep(kPausaCardsMs);
            // The counts start only now, after the last transfer.
            Threads::Synchronize([self] {
                if (!self)
                    return;
                // atualizaCards starts its own worker; the last-sync date is read from the account
                // row right away.
                self->atualizaCards();
                self->atualizaUltimaSincronizacao();
            });
            Threads::Synchronize([self, dm] {
                if (self)
                    self->esconderSobreposicao();
                // Permissions are reopened on the main thread once the overlay is gone.
                dm->permissoes.reabrir();
            });
            Threads::Synchronize([self] {
                if (self)
                    self->dialog()->Show(TIconDialog::Success, QStringLiteral("Sucesso"),
                                         QStringLiteral("Dados Sincronizados!"), kOk);
            });
            return;
        } catch (...) {
            // Kept as an exception_ptr so its message is built outside the catch.
            falha = std::current_exception();
        }
        const QString erro = mensagemDe(falha);
        Threads::Synchronize([self, dm] {
            // After a failure the cards are still refreshed, so they show what the local database
            // now holds.
            if (self)
                self->atualizaCards();
            // A failure here must not hide the run's own error.
            try {
                dm->permissoes.reabrir();
            } catch (...) {
            }
        });
        // The pause before the message runs on the worker, so that the
        // overlay keeps turning meanwhile.
        Threads::Sleep(kPausaFalhaMs);
        // The error text was captured by value on the worker, so the main-thread lambda does not
        // depend on the worker's locals.
        Threads::Synchronize([self, dm, erro] {
            if (self) {
                self->esconderSobreposicao();
                self->dialog()->Show(TIconDialog::Error, SincronizacaoTela::kTituloFalha,
                                     SincronizacaoTela::mensagemFalha(erro), kOk);
            }
            // The central connection is closed on the failure path too.
            dmSinc()->connRemoto.close();
        });
    });
    // The run is counted as soon as its thread exists.
    acompanhar(worker);
    dmSinc()->connRemoto.close();
}

// ------------------------------------------------------------------ sign-out

void TfrmMenu::Rectangle1Click()
{
    TdmPrincipal *dm = dmPrincipal();
    QPointer<TfrmMenu> self(this);
    // From 1 up the user is asked first: Sim runs ClickOk, which uploads before deleting, and Não
    // runs ClickNao, which deletes without uploading.
    if (dm->verificaDB() >= 1) {
        dialog()->Show(TIconDialog::Question, QStringLiteral("Pergunta"),
                       QStringLiteral("Quer salvar os dados modificados no app antes de sair?\r\n"
                                      "Os dados não salvos não podem ser recuperados"),
                       kSim,
                       [self] {
                           if (self)
                               self->ClickOk();
                       },
                       QStringLiteral("Não"),
                       [self] {
                           if (self)
                               self->ClickNao();
                       });
        return;
    }
    // No customers and no products: only the account and its permissions
    // go; any orders or receivables stay on the device.
    dm->apagarConta();
    // atualizaRevenda finds no account and restores the default logo; the sign-in page then goes
    // back to its empty state.
    atualizaRevenda();
    estadoSemConta();
    m_tabs->actMudarAba(m_tbLogar);
    // The dialog's OK runs VoltarLogin, which also empties both boxes.
    dialog()->Show(TIconDialog::Success, QStringLiteral("Até Breve :)"), QStringLiteral("Voce foi desconectado"),
                   QStringLiteral("Ok"), [self] {
                       if (self)
                           self->VoltarLogin();
                   });
}

void TfrmMenu::ClickOk()
{
    TdmSinc *sinc = dmSinc();
    try {
        // Opened on the main thread before any worker exists; if it or the CNPJ reload fails,
        // nothing is uploaded or deleted.
        sinc->connRemoto.open();
        sinc->recarregarCNPJ();
    } catch (...) {
        // The central database cannot be reached: nothing is deleted.
        const QString erro = mensagemDe(std::current_exception());
        dmSinc()->connRemoto.close();
        falhaNaSaida(erro);
        return;
    }
    QPointer<TfrmMenu> self(this);
    QThread *worker = Threads::CreateAnonymousThread([self, sinc] {
        Threads::Synchronize([self] {
            if (self)
                self->mostrarSobreposicao(kSubindoAntesDeSair, false);
        });
        // A pause with the overlay up before the upload begins.
        Threads::Sleep(kPausaSaidaMs);
        std::exception_ptr falha;
        try {
            sinc->SincronizarLogout();
        } catch (...) {
            falha = std::current_exception();
        }
        // On failure the overlay goes and falhaNaSaida reloads the account data; the database
        // stays.
        if (falha) {
            const QString erro = mensagemDe(falha);
            Threads::Synchronize([self, erro] {
                if (!self)
                    return;
                self->esconderSobreposicao();
                // falhaNaSaida is the same ending used when the central database cannot be opened.
                self->falhaNaSaida(erro);
            });
            return;
        }
        Threads::Synchronize([self] {
            if (!self)
                return;
            try {
                // Only after a successful upload is the local database deleted.
                self->ApagarBancoDeDados();
            } catch (...) {
                // The error goes on to the error display; the overlay must
                // not stay over the menu.
                self->esconderSobreposicao();
                throw;
            }
            // The empty state is set before the overlay hides and the success dialog shows, and
            // only then does the tab switch to sign-in.
            self->estadoSemConta();
            self->esconderSobreposicao();
            self->dialog()->Show(TIconDialog::Success, QStringLiteral("Sucesso"), QStringLiteral("Até mais :) "), kOk);
            self->m_tabs->actMudarAba(self->m_tbLogar);
        });
    });
    acompanhar(worker);
    // Closed here as well, after the worker has been started.
    dmSinc()->connRemoto.close();
}

void TfrmMenu::falhaNaSaida(const QString &erro)
{
    // The upload may have stopped while it had the account row and the
    // flags closed: read them again so that the dashboard keeps working.
    try {
        // Any failure while reloading is swallowed so that the upload's own error is the one
        // shown.
        dmSinc()->recarregarCNPJ();
        dmPrincipal()->permissoes.reabrir();
        atualizaUltimaSincronizacao();
    } catch (...) {
    }
    dialog()->Show(TIconDialog::Error, SincronizacaoTela::kTituloFalha, SincronizacaoTela::mensagemFalha(erro), kOk);
}

void TfrmMenu::ClickNao()
{
    // Não deletes the local data with no upload.
    ApagarBancoDeDados();
    estadoSemConta();
    m_tabs->actMudarAba(m_tbLogar);
}

void TfrmMenu::VoltarLogin()
{
    m_tabs->actMudarAba(m_tbLogar);
    // Both boxes are empty on the sign-in page after a sign-out.
    m_edtEmail->clear();
    m_edtSenha->clear();
}

void TfrmMenu::Rectangle2Click()
{
    // Nothing is uploaded here: say how many changes would be lost.
    QString mensagem = QStringLiteral("Deseja realmente desconectar da sua conta?");
    const int pendentes = dmPrincipal()->totalPendentes();
    // The count picks the wording: 1 gives the singular line, 3 gives "Há 3 alterações...", 0 adds
    // nothing.
    if (pendentes == 1)
        mensagem += QStringLiteral("\r\nHá 1 alteração ainda não enviada; ela será perdida.");
    else if (pendentes > 1)
        mensagem += QStringLiteral("\r\nHá %1 alterações ainda não enviadas; elas serão perdidas.")
                        .arg(QLocale().toString(pendentes));
    // Sim goes to ConfirmaDesconectar and Não to CancelaDesconectar, each only while the menu
    // still exists.
    QPointer<TfrmMenu> self(this);
    dialog()->Show(TIconDialog::Question, QStringLiteral("Pergunta"), mensagem, kSim,
                   [self] {
                       if (self)
                           self->ConfirmaDesconectar();
                   },
                   QStringLiteral("Não"),
                   [self] {
                       if (self)
                           self->CancelaDesconectar();
                   });
}

void TfrmMenu::ConfirmaDesconectar()
{
    // Sim deletes everything with no upload and leaves an empty, focused e-mail box.
    ApagarBancoDeDados();
    estadoSemConta();
    m_edtSenha->clear();
    m_edtEmail->clear();
    m_edtEmail->setFocus();
}

void TfrmMenu::CancelaDesconectar()
{
    // Não keeps the account, and focus returns to the password.
    m_edtSenha->setFocus();
}

void TfrmMenu::ApagarBancoDeDados()
{
    TdmPrincipal *dm = dmPrincipal();
    // The account goes first, so atualizaRevenda finds none and restores the default logo before
    // the rest of the local data is removed.
    dm->apagarConta();
    atualizaRevenda();
    dm->apagarDadosLocais();
    // The in-memory CNPJ of the sync module is emptied along with the database.
    dmSinc()->CNPJ.clear();
    m_edtEmail->clear();
    m_edtSenha->clear();
}

// ------------------------------------------------------------------ keys

void TfrmMenu::processaTecla(int &key)
{
    // Key handling is handed to BackKey, with the key passed by reference.
    BackKey::processaTecla(key);
}

void TfrmMenu::FormKeyUp(int &key)
{
    // Every key release goes through processaTecla.
    processaTecla(key);
}

TfrmMenu *frmMenu()
{
    return Registry::get<TfrmMenu>(QStringLiteral("frmMenu"));
}
