#pragma once
// The sign-in decision, without a screen: offline against the account kept on
// the device, online against the central database the first time. The menu's
// sign-in page and the command-line sync both go through it; the caller shows
// the outcome (dialog, page switch, exit code).

#include <QString>

class TdmPrincipal;
class TdmSinc;

struct ResultadoEntrada {
    enum class Tipo {
        Entrou,            // signed in: qryConfiguracoes holds the account, the flags are loaded
        Recusado,          // refused with `mensagem` (dialog title "Atenção")
        ContaNaoConferiu,  // the account came down but does not match the typed e-mail exactly:
                           // `emailGuardado` is the e-mail the device keeps; type the password again
    };
    Tipo tipo = Tipo::Recusado;
    QString mensagem;
    QString emailGuardado;

    bool entrou() const { return tipo == Tipo::Entrou; }
};

class ServicoEntrada {
public:
    ServicoEntrada(TdmPrincipal *dm, TdmSinc *sinc);

    // Runs the whole sign-in with the typed e-mail and password. Database and
    // network failures after the probe are raised, not turned into refusals.
    // The central connection is closed again when the sign-in ends.
    ResultadoEntrada entrar(const QString &email, const QString &senha);

    // Loads qryConfiguracoes with the account rows of `email` and stops on
    // the first whose stored verifier accepts `senha`; false when none does.
    bool carregarConta(const QString &email, const QString &senha);

    // The refusals, as the sign-in page shows them.
    static const QString MsgAcessoRevogado;
    static const QString MsgSemUsuario;
    static const QString MsgSemSenha;
    static const QString MsgSemInternet;
    static const QString MsgUsuarioInvalido;
    static const QString MsgSenhaInvalida;
    static const QString MsgContaNaoBaixada;
    static const QString MsgContaNaoConferiu;
    static const QString MsgBemVindo;

private:
    ResultadoEntrada passagem(const QString &email, const QString &senha, bool segunda);
    bool contaCredenciada() const;
    static ResultadoEntrada recusa(const QString &mensagem);

    TdmPrincipal *m_dm;
    TdmSinc *m_sinc;
};
