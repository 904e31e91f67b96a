#pragma once
// The browser of the Facebook sign-in: a header with "Cancelar" over an
// embedded browser filling the form. Each attempt makes a new instance; its
// browser profile is off the record, so nothing it sees (pages, cookies, the
// redirect carrying the token) is written to disk. The browser itself is
// created on first navigation, so the instance made at start-up costs nothing.

#include "Form.h"

#include <QUrl>
#include <functional>

class QWebEngineProfile;
class QWebEngineView;
class TClickLabel;

class TFrm_LoginFacebook : public TForm {
    Q_OBJECT
public:
    explicit TFrm_LoginFacebook(QWidget *parent = nullptr);
    ~TFrm_LoginFacebook() override;

    QWidget *recCabecalho() const { return m_cabecalho; }
    TClickLabel *btnCancelar() const { return m_btnCancelar; }
    // The browser; null until the first navigation and after the form ended.
    QWebEngineView *WebBrowser1() const { return m_web; }

    // Opens `url` in the browser.
    void Navigate(const QUrl &url);
    // Shows the form modally; `aoTerminar` runs once, when the form ends for
    // whatever reason, with the modal result.
    void ShowModal(std::function<void(int)> aoTerminar);
    int ModalResult() const { return m_modalResult; }
    // Ends the form with `resultado` (1 is OK).
    void setModalResult(int resultado);

    void btnCancelarClick();
    // A page finished loading: asks the sign-in whether the attempt is over.
    void WebBrowser1DidFinishLoad();

protected:
    void FormClose() override;

private:
    void liberarNavegador();

    QWidget *m_cabecalho;
    TClickLabel *m_btnCancelar;
    QWebEngineProfile *m_perfil = nullptr;
    QWebEngineView *m_web = nullptr;
    std::function<void(int)> m_aoTerminar;
    int m_modalResult = 0;
    bool m_terminado = false;
};
