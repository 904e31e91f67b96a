#pragma once
// The Facebook sign-in. Showing the form starts an attempt at once: the
// OAuth dialog of Facebook opens in the browser form (TFrm_LoginFacebook);
// when the browser reaches the login-success page with this attempt's token,
// the profile is read from the Graph API, the e-mail goes into the menu's
// sign-in box and the menu's Facebook label reads "LOGADO". The salesperson
// then signs in to the sales system as usual. A refusal or "Cancelar" changes
// nothing and leaves this form open for another try.

#include "Facebook.h"
#include "Form.h"

#include <QPixmap>
#include <QPointer>

class QLineEdit;
class QNetworkAccessManager;
class QNetworkReply;
class TClickLabel;
class TFrm_LoginFacebook;

// A round picture with a default drawing until a photo is loaded.
class TCirculoFoto : public QWidget {
    Q_OBJECT
public:
    TCirculoFoto(const QString &name, int lado, QWidget *parent = nullptr);
    void setFoto(const QPixmap &foto);
    void limpar() { setFoto(QPixmap()); }
    bool temFoto() const { return !m_foto.isNull(); }
    const QPixmap &foto() const { return m_foto; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_foto;
    QPixmap m_padrao;
};

class TFrm_Login : public TForm {
    Q_OBJECT
public:
    explicit TFrm_Login(QWidget *parent = nullptr);

    // The token of the attempt in progress: set from the browser's redirect,
    // used for one profile request and cleared as soon as it has completed.
    // Kept in memory only.
    QString FAccessToken;

    TClickLabel *btn_login() const { return m_btnLogin; }
    QLineEdit *edt_nome() const { return m_edtNome; }
    QLineEdit *edt_email() const { return m_edtEmail; }
    TCirculoFoto *circle_foto() const { return m_circleFoto; }
    // True while the profile request is on its way or being applied.
    bool buscandoPerfil() const { return !m_pedido.isNull() || m_aplicandoPerfil; }

    // Starts an attempt ("LOGIN COM FACEBOOK", and every time the form shows);
    // ignored while the last attempt's profile is still being read.
    void btn_loginClick();
    // Checks an address the browser finished loading; true when the attempt
    // is over (a token came, or the user refused).
    bool VerificarRetornoFacebook(const QString &url);
    // Reads the profile response and applies it; closes the form.
    void RESTRequestAfterExecute(const QByteArray &resposta);
    // Downloads the profile picture; its bytes (empty when none came).
    QByteArray BaixarFoto(const QString &url);

protected:
    void FormShow() override;

private:
    // Runs whenever the browser form ends, whatever its result.
    void navegadorTerminou();
    void buscarPerfil();

    TClickLabel *m_btnLogin;
    QLineEdit *m_edtNome;
    QLineEdit *m_edtEmail;
    TCirculoFoto *m_circleFoto;

    ConfigFacebook m_config;
    QString m_state;   // ties the attempt to its redirect
    QNetworkAccessManager *m_rede;   // RESTClient
    QPointer<QNetworkReply> m_pedido;
    bool m_aplicandoPerfil = false;
};

// The application-wide instance.
TFrm_Login *Frm_Login();
