#pragma once
// Settings of the central database and of the connectivity probe, read at
// start-up from an INI file:
//
//   [central]
//   ServidorRemoto=127.0.0.1
//   PortaRemota=3306
//   BancoRemoto=mirto
//   UsuarioRemoto=mirto_app
//   EnderecoTesteInternet=127.0.0.1
//   PortaTesteInternet=80
//   UsarTLS=sim
//   ArquivoCA=/etc/mirto-vendas/ca.pem
//   NomeServidorTLS=central.empresa.com.br
//
// The file is $MIRTO_CONFIG when set, otherwise mirto.ini in the user's
// configuration folder (~/.config/mirto-vendas/mirto.ini on Linux). The
// central password is never kept there: it comes from the environment
// variable MIRTO_SENHA_REMOTA (headless runs: CI, the demo script) or from
// the operating system's credential store (service "mirto-vendas", key
// "SenhaRemota"), where `mirto_vendas --guardar-senha` puts it. A store that
// cannot be read is reported as such (ErroSenha), never taken for an empty
// password.
//
// TLS: the connection to any address other than loopback is always made over
// TLS, with the server's certificate checked against the authority of
// ArquivoCA (a PEM file; the system's authorities when empty) and against the
// name NomeServidorTLS (ServidorRemoto when empty). UsarTLS=sim asks the same
// of a loopback address. See ConexaoSegura.h.

#include <QString>
#include <functional>

struct ConfigCentral {
    QString ServidorRemoto;
    int PortaRemota = 3306;
    QString BancoRemoto;
    QString UsuarioRemoto;
    QString SenhaRemota;
    QString EnderecoTesteInternet;
    int PortaTesteInternet = 80;
    bool UsarTLS = false;
    QString ArquivoCA;
    QString NomeServidorTLS;
    // Why the password could not be read from the credential store; empty
    // when it was read (or came from the environment). Every connection
    // attempt raises it instead of connecting.
    QString ErroSenha;

    // TLS is required: always for an address other than loopback.
    bool exigeTLS() const;
    // The name the server's certificate must carry.
    QString nomeEsperadoTLS() const;
};

namespace Configuracao {
// Reads the central password from a credential store: true with the
// password, or false with the store's reason.
using LeitorSenha = std::function<bool(QString *senha, QString *erro)>;

QString caminhoIni();
// Reads the INI file and the password (environment, then the credential
// store `cofre`, by default the operating system's).
ConfigCentral carregar(const LeitorSenha &cofre = {});
// Stores the central password in the credential store; false with a reason.
bool guardarSenha(const QString &senha, QString *erro);
// The operating system's credential store; a missing entry is a failure too.
bool lerSenhaGuardada(QString *senha, QString *erro);
// The message of a failed read of the credential store.
QString mensagemErroCofre(const QString &motivo);
} // namespace Configuracao
