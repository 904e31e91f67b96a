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
//
// Several servers (a cluster whose servers all hold the same database, such
// as MariaDB Galera): ServidorRemoto lists them separated by commas, each an
// address or name with an optional ":port" (PortaRemota when absent; an IPv6
// address with a port in brackets, "[::1]:3306"):
//
//   ServidorRemoto=10.0.0.11:3306,10.0.0.12:3306,10.0.0.13
//
// A connection tries them in that order and uses the first that answers; a
// run that loses its server goes on with the next one (see Repeticao.h).
// EnderecoTesteInternet may list several addresses the same way (each with
// an optional ":port", PortaTesteInternet when absent): the probe answers
// true when any of them accepts a connection.

#include <QString>
#include <QVector>
#include <functional>

// One server of the setting: host (name or address, without brackets) and port.
struct EnderecoServidor {
    QString host;
    int porta = 0;
    bool operator==(const EnderecoServidor &) const = default;
};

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

    // TLS is required: always when any server is not on loopback.
    bool exigeTLS() const;
    // The name the server's certificate must carry (of the first server when
    // ServidorRemoto lists several; see paraServidor).
    QString nomeEsperadoTLS() const;

    // The servers of ServidorRemoto, in order; empty entries are ignored.
    QVector<EnderecoServidor> servidores() const;
    // These settings narrowed to one of the servers.
    ConfigCentral paraServidor(const EnderecoServidor &servidor) const;
    // The probe's addresses, in order (see EnderecoTesteInternet above).
    QVector<EnderecoServidor> enderecosTeste() const;
};

namespace Configuracao {
// A comma-separated list of "host", "host:port" or "[v6]:port" entries;
// `portaPadrao` where an entry names no port.
QVector<EnderecoServidor> listaDeEnderecos(const QString &texto, int portaPadrao);
} // namespace Configuracao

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
