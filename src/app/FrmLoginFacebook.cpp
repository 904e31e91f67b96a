/*
 * A browser form that serves one sign-in attempt. Navigate builds the in-memory profile and the
 * view on first use, puts the view where the placeholder stretch was, and loads the address;
 * ShowModal keeps the ending callback and shows the form application-modal. Every finished load
 * asks Frm_Login whether the attempt is over; if it is, the form blanks the page and closes with
 * result 1. FormClose frees the browser and runs the callback once. Cancelar empties the token
 * first, so that ending applies nothing.
 */
#include "FrmLoginFacebook.h"

#include "Controls.h"
#include "FrmLogin.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {
constexpr QRgb kCabecalho = 0xFF4563AB;
}

TFrm_LoginFacebook::TFrm_LoginFacebook(QWidget *parent)
    : TForm(QStringLiteral("Frm_LoginFacebook"), QStringLiteral("Form1"), parent)
{
    setOpensMaximized(false);
    setStyleSheet(QStringLiteral("#Frm_LoginFacebook { background: white; }"));

    m_cabecalho = new QWidget(this);
    m_cabecalho->setObjectName(QStringLiteral("recCabecalho"));
    m_cabecalho->setAttribute(Qt::WA_StyledBackground);
    m_cabecalho->setStyleSheet(
        QStringLiteral("#recCabecalho { background: %1; }").arg(QColor::fromRgba(kCabecalho).name()));
    m_cabecalho->setFixedHeight(48);
    auto *linha = new QHBoxLayout(m_cabecalho);
    linha->setContentsMargins(12, 0, 12, 0);
    m_btnCancelar = new TClickLabel(QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), m_cabecalho);
    m_btnCancelar->setStyleSheet(
        QStringLiteral("color: white; font-size: 15px; font-weight: bold; background: transparent; padding: 8px 4px;"));
    m_btnCancelar->setCursor(Qt::PointingHandCursor);
    linha->addWidget(m_btnCancelar);
    linha->addStretch(1);

    auto *coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    coluna->addWidget(m_cabecalho);
    coluna->addStretch(1);   // the browser takes this place when it is made

    connect(m_btnCancelar, &TClickLabel::clicked, this, &TFrm_LoginFacebook::btnCancelarClick);
}

TFrm_LoginFacebook::~TFrm_LoginFacebook()
{
    // The page must go before its profile.
    delete m_web;
    delete m_perfil;
}

void TFrm_LoginFacebook::Navigate(const QUrl &url)
{
    if (!m_web) {
        // No storage name: an off-the-record profile, kept in memory only.
        m_perfil = new QWebEngineProfile;
        m_perfil->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        m_perfil->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        m_web = new QWebEngineView(this);
        m_web->setObjectName(QStringLiteral("WebBrowser1"));
        m_web->setPage(new QWebEnginePage(m_perfil, m_web));
        auto *coluna = static_cast<QVBoxLayout *>(layout());
        // Index 0 is the header, so index 1 is the stretch; takeAt hands back the item, which the
        // layout no longer deletes.
        delete coluna->takeAt(1);   // the placeholder stretch
        coluna->addWidget(m_web, 1);
        connect(m_web, &QWebEngineView::loadFinished, this, &TFrm_LoginFacebook::WebBrowser1DidFinishLoad);
    }
    m_web->setUrl(url);
}

void TFrm_LoginFacebook::ShowModal(std::function<void(int)> aoTerminar)
{
    m_aoTerminar = std::move(aoTerminar);
    m_terminado = false;
    m_modalResult = 0;
    setWindowModality(Qt::ApplicationModal);
    Show();
}

void TFrm_LoginFacebook::setModalResult(int resultado)
{
    m_modalResult = resultado;
    // Zero leaves the form open; any other value ends it with close.
    if (resultado != 0)
        close();
}

void TFrm_LoginFacebook::btnCancelarClick()
{
    if (TFrm_Login *login = Frm_Login())
        login->FAccessToken.clear();
    setModalResult(1);
}

void TFrm_LoginFacebook::WebBrowser1DidFinishLoad()
{
    // Loads that finish after the form ended are ignored.
    if (!m_web || m_terminado)
        return;
    // The fully encoded form is checked, so the address is compared exactly as the view reports
    // it.
    const QString url = m_web->url().toString(QUrl::FullyEncoded);
    if (url.isEmpty())
        return;
    TFrm_Login *login = Frm_Login();
    if (!login || !login->VerificarRetornoFacebook(url))
        return;
    m_web->stop();
    // The page that carried the token is replaced before the form closes.
    m_web->setUrl(QUrl(QStringLiteral("about:blank")));
    setModalResult(1);
}

void TFrm_LoginFacebook::FormClose()
{
    if (m_terminado)
        return;
    m_terminado = true;
    liberarNavegador();
    // Taken out first: the ending runs once, even if it starts another
    // attempt that replaces this form.
    auto aoTerminar = std::move(m_aoTerminar);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    m_aoTerminar = nullptr;
    if (aoTerminar)
        aoTerminar(m_modalResult);
}

void TFrm_LoginFacebook::liberarNavegador()
{
    // The browser goes with the attempt: its page (and any address that
    // carried a token) does not outlive the form's closing.
    if (!m_web)
        return;
    m_web->stop();
    // No more loadFinished calls reach this form from the view being removed.
    disconnect(m_web, nullptr, this, nullptr);
    QWebEngineView *web = m_web;
    QWebEngineProfile *perfil = m_perfil;
    m_web = nullptr;
    m_perfil = nullptr;
    web->hide();
    web->deleteLater();
    // The profile after its page: once the view's deletion has run.
    connect(web, &QObject::destroyed, perfil, &QObject::deleteLater);
}
