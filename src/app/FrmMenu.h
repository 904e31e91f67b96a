#pragma once
// The main menu: the application's main form and home screen. Two pages on a
// page control with hidden tabs: the sign-in page `tbLogar` and the dashboard
// `tbLogado` with its four counted cards, each guarded by a permission flag.
// The menu also owns the back-key filter and the overlay that covers it while
// a sync run or the sign-out upload works.

#include "Form.h"

#include <QAtomicInt>
#include <functional>

class QLabel;
class QLineEdit;
class QThread;
class QTimer;
class TAreaLogo;
class TCartao;
class TClickLabel;
class TImagem;
class TRotuloReduzido;
class TRoundRect;
class TSobreposicao;
class TTabControl;

class TfrmMenu : public TForm {
    Q_OBJECT
public:
    explicit TfrmMenu(QWidget *parent = nullptr);

    TTabControl *tabControl() const { return m_tabs; }
    QWidget *tbLogar() const { return m_tbLogar; }
    QWidget *tbLogado() const { return m_tbLogado; }

    // Sizes that differ between the phone layout and the desktop variant.
    static int alturaCaixasLogin();      // the two sign-in edit boxes
    static qreal raioDesconectar();      // the "Desconectar" button

    // --- sign-in page
    TAreaLogo *Rec_logo() const { return m_recLogo; }
    TImagem *img_rev_login() const { return m_imgRevLogin; }
    QLineEdit *edtCodigoVendedor() const { return m_edtEmail; }
    QLineEdit *edtSenhaVendedor() const { return m_edtSenha; }
    TRoundRect *recLogar() const { return m_recLogar; }
    QWidget *LayoutDeslogar() const { return m_layoutDeslogar; }
    TRoundRect *Rectangle2() const { return m_rectangle2; }
    TRoundRect *Rec_facebook() const { return m_recFacebook; }
    QLabel *lblFacebook() const { return m_lblFacebook; }

    // --- dashboard
    QLabel *lblNomeVendedor() const;
    TImagem *img_rev_menu() const { return m_imgRevMenu; }
    QLabel *lbUltimaAtualizacao() const { return m_lbUltimaAtualizacao; }
    // Changes waiting to be sent and the server's probe, refreshed with the
    // cards.
    QLabel *lblSituacaoCampo() const { return m_lblSituacaoCampo; }
    TRoundRect *Sincronizar() const { return m_sincronizar; }
    TRoundRect *Rectangle1() const { return m_rectangle1; }
    TCartao *PanelClientes() const { return m_panelClientes; }
    TCartao *PanelProdutos() const { return m_panelProdutos; }
    TCartao *PanelPedidos() const { return m_panelPedidos; }
    TCartao *PanelContasReceber() const { return m_panelContasReceber; }
    TSobreposicao *LytSincronizar() const { return m_lytSincronizar; }

    // --- handlers
    // Sign-in ("ACESSAR", Enter in the password box).
    void recLogarClick();
    // A key pressed in the password box: Enter (13) signs in.
    void edtSenhaVendedorKeyDown(int &key);
    // Shows the stored account: the company picture on both pages, the
    // salesperson's name and the date of the last complete sync.
    void atualizaRevenda();
    void PanelClientesClick();
    void PanelProdutosClick();
    void PanelPedidosClick();
    void PanelContasReceberClick();
    void Rec_facebookClick();
    // The menu sync run: every table, the last-sync date, the cards.
    void SincronizarClick();
    // Sign-out from the dashboard, and its question's two answers.
    void Rectangle1Click();
    void ClickOk();
    void ClickNao();
    // "Ok" of "Até Breve :)": the sign-in page with empty boxes.
    void VoltarLogin();
    // "Desconectar" on the sign-in page, and its question's two answers.
    void Rectangle2Click();
    void ConfirmaDesconectar();
    void CancelaDesconectar();
    // The local reset: account, permissions and every business table (IBGE
    // stays), each delete committed on its own.
    void ApagarBancoDeDados();
    // The back-key filter: swallows the hardware back key (sets `key` to 0)
    // unless the on-screen keyboard is visible.
    void processaTecla(int &key);
    void FormKeyUp(int &key) override;

    // True while a dashboard refresh is counting.
    bool atualizandoCards() const { return m_refreshes.loadAcquire() > 0; }
    // True while the worker of a menu sync run or of a sign-out upload has
    // not ended.
    bool executandoSincronizacao() const { return m_execucoes.loadAcquire() > 0; }

public slots:
    // Refreshes the four dashboard counts (on a worker thread).
    void atualizaCards();
    // Shows DATA_ULTIMA_SINCRONIZACAO of the signed-in account.
    void atualizaUltimaSincronizacao();

signals:
    // A dashboard refresh has written its counts.
    void cardsAtualizados();
    // The overlay's step label has been set to `texto`.
    void etapaSincronizacao(const QString &texto);

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montarLogin();
    void montarPainel();
    // Sign-in with the two boxes' texts, and what the page shows of it.
    void entrar();
    void recusar(const QString &mensagem, std::function<void()> aoFechar = {});
    // The two states of the sign-in page.
    void estadoContaGuardada(const QString &email);
    void estadoSemConta();
    // Reads the stored account and puts the sign-in page into its state.
    void prepararLogin();
    // Opens a fresh instance of a card's screen when the flag allows.
    template <typename Tela>
    void abrirTela(const QString &instancia, const QString &flag, const QString &recusa);
    void minusculas(const QString &texto);
    // The overlay LytSincronizar over the whole form with `texto`; with
    // `comLinhas`, the rows done in the current step under it.
    void mostrarSobreposicao(const QString &texto, bool comLinhas);
    void etapa(const QString &texto);
    void esconderSobreposicao();
    void mostrarLinhas();
    // The sign-out upload failed: nothing was deleted, the account stays
    // signed in on a usable dashboard, and the user is told why.
    void falhaNaSaida(const QString &erro);

    TTabControl *m_tabs;
    QWidget *m_tbLogar;
    QWidget *m_tbLogado;

    TAreaLogo *m_recLogo;
    TImagem *m_imgRevLogin;
    QLineEdit *m_edtEmail;
    QLineEdit *m_edtSenha;
    TRoundRect *m_recLogar;
    QWidget *m_layoutDeslogar;
    TRoundRect *m_rectangle2;
    TRoundRect *m_recFacebook;
    QLabel *m_lblFacebook;

    TRotuloReduzido *m_lblNomeVendedor;
    TImagem *m_imgRevMenu;
    QLabel *m_lbUltimaAtualizacao;
    QLabel *m_lblSituacaoCampo;
    TRoundRect *m_sincronizar;
    TClickLabel *m_imgSincronizar;
    TRoundRect *m_rectangle1;
    TCartao *m_panelClientes;
    TCartao *m_panelProdutos;
    TCartao *m_panelPedidos;
    TCartao *m_panelContasReceber;
    TSobreposicao *m_lytSincronizar;

    QAtomicInt m_refreshes;
    QAtomicInt m_execucoes;
    // Counts `worker` in m_execucoes until its thread has ended.
    void acompanhar(QThread *worker);
    QTimer *m_timerLinhas = nullptr;
};

// The application-wide instance.
TfrmMenu *frmMenu();
