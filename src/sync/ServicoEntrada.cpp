#include "ServicoEntrada.h"

#include "DmPrincipal.h"
#include "DmSinc.h"
#include "VerificadorSenha.h"

const QString ServicoEntrada::MsgAcessoRevogado = QStringLiteral("Senha invalida ou acesso revogado.");
const QString ServicoEntrada::MsgSemUsuario = QStringLiteral("Usuario não informado!");
const QString ServicoEntrada::MsgSemSenha = QStringLiteral("Senha não informado!");
const QString ServicoEntrada::MsgSemInternet = QStringLiteral("Sem internet para primeira sincronização.");
const QString ServicoEntrada::MsgUsuarioInvalido = QStringLiteral("Usuario invalido!");
const QString ServicoEntrada::MsgSenhaInvalida = QStringLiteral("Senha invalido!");
const QString ServicoEntrada::MsgContaNaoBaixada =
    QStringLiteral("Não foi possível baixar sua conta. Verifique sua conexão e tente novamente.");
const QString ServicoEntrada::MsgContaNaoConferiu = QStringLiteral(
    "Sua conta foi baixada, mas não conferiu com os dados digitados. Confira o e-mail exibido e digite a senha "
    "novamente.");
const QString ServicoEntrada::MsgBemVindo = QStringLiteral("Bem vindo de volta! ");

namespace {

// Closes the central connection however the sign-in ends.
class FechaCentral {
public:
    explicit FechaCentral(TdmSinc *sinc) : m_sinc(sinc) {}
    ~FechaCentral() { m_sinc->connRemoto.close(); }

private:
    TdmSinc *m_sinc;
};

} // namespace

ServicoEntrada::ServicoEntrada(TdmPrincipal *dm, TdmSinc *sinc) : m_dm(dm), m_sinc(sinc) {}

ResultadoEntrada ServicoEntrada::recusa(const QString &mensagem)
{
    return ResultadoEntrada{ResultadoEntrada::Tipo::Recusado, mensagem, QString()};
}

bool ServicoEntrada::carregarConta(const QString &email, const QString &senha)
{
    // Only the salted verifier is stored: the rows of the e-mail are read
    // and the typed password is checked against each one's verifier.
    DataSet &conta = m_dm->qryConfiguracoes;
    conta.close();
    conta.setSql(TdmSinc::SqlConfiguracaoPorEmail);
    conta.setParam(QStringLiteral("email"), email);
    conta.open();
    for (conta.first(); !conta.eof(); conta.next()) {
        const QString guardado = conta.asString(QStringLiteral("SENHA"));
        if (!guardado.isEmpty() && VerificadorSenha::confere(senha, guardado))
            return true;
    }
    return false;   // left past the last row: no account for these texts
}

bool ServicoEntrada::contaCredenciada() const
{
    return m_dm->qryConfiguracoes.asString(QStringLiteral("CREDENCIADO")) == QLatin1String("Sim");
}

ResultadoEntrada ServicoEntrada::entrar(const QString &email, const QString &senha)
{
    FechaCentral fecha(m_sinc);
    return passagem(email, senha, false);
}

ResultadoEntrada ServicoEntrada::passagem(const QString &email, const QString &senha, bool segunda)
{
    // The account stored on the device, then its permissions.
    const bool encontrada = carregarConta(email, senha);
    m_dm->permissoes.reabrir();

    if (encontrada && contaCredenciada()) {
        // The second pass follows a users sync that just brought this
        // account down: it signs in from the device without going online.
        if (segunda)
            return ResultadoEntrada{ResultadoEntrada::Tipo::Entrou, MsgBemVindo, QString()};
        // Stored and allowed: refresh the account when the central database
        // can be reached. The refresh empties the account when the central
        // database no longer accepts this password, and carries a revoked
        // access down: check the stored row again before letting the user in.
        m_sinc->SincronizaUsuarios(email, senha);
        const bool aindaValida = carregarConta(email, senha) && contaCredenciada();
        m_dm->permissoes.reabrir();
        if (!aindaValida)
            return recusa(MsgAcessoRevogado);
        return ResultadoEntrada{ResultadoEntrada::Tipo::Entrou, MsgBemVindo, QString()};
    }

    // Stored but not allowed.
    if (encontrada)
        return recusa(MsgAcessoRevogado);

    // Second pass: the account came down but still does not match what was
    // typed (the central server compares e-mails without regard to case and
    // ignores trailing spaces, the device does not). No second trip online.
    if (segunda) {
        DataSet &login = m_dm->qryTrazerLogin;
        login.close();
        login.setSql(QStringLiteral("SELECT * FROM CONFIGURACAO"));
        login.open();
        for (; !login.eof(); login.next()) {
            const QString e = login.asString(QStringLiteral("EMAIL"));
            if (!e.isEmpty() && e.trimmed().compare(email.trimmed(), Qt::CaseInsensitive) == 0)
                return ResultadoEntrada{ResultadoEntrada::Tipo::ContaNaoConferiu, MsgContaNaoConferiu, e};
        }
        return recusa(MsgContaNaoBaixada);
    }

    // No account for these texts: the first-time checks, in this order.
    if (email.isEmpty())
        return recusa(MsgSemUsuario);
    if (senha.isEmpty())
        return recusa(MsgSemSenha);
    if (!m_sinc->TemInternet())
        return recusa(MsgSemInternet);
    DataSet &central = m_sinc->qryOnlineExecutaGeral;
    central.close();
    central.setSql(QStringLiteral("select * from USUARIOS where EMAIL = :email"));
    central.setParam(QStringLiteral("email"), email);
    central.open();
    if (central.isEmpty())
        return recusa(MsgUsuarioInvalido);
    if (!m_sinc->validarSenha(email, senha))
        return recusa(MsgSenhaInvalida);

    // Bring the account down and sign in again from the device.
    m_sinc->SincronizaUsuarios(email, senha);
    return passagem(email, senha, true);
}
