#pragma once
// TLS to the central MySQL/MariaDB server, with the server verified.
//
// Qt's MySQL driver (QMYSQL) hands the client library only the authority
// (SSL_CA): with it the chain is verified, but not the host name, and a
// server, or someone in between, that offers no TLS gets a silent
// downgrade to plain text. So every physical central connection, of every
// thread, is made in three steps (applicar() installs them on an
// SqlConnection):
//
//   1. verificarServidor: before QMYSQL connects, a handshake of our own
//      with the server (QSslSocket): it reads the server's greeting, refuses
//      a server that does not offer TLS, asks for TLS as a MySQL client does
//      and verifies the certificate's chain against the configured authority
//      and its name against the expected host name. It stops there: no
//      credential is ever sent on it.
//   2. QMYSQL connects with SSL_CA, so its own handshake verifies the chain
//      again (a certificate of another authority is refused by the client
//      library before the password exchange).
//   3. verificarCifra: right after the connection opens, before any
//      statement, the driver's native handle (MYSQL*) must report a cipher
//      (mysql_get_ssl_cipher); a connection that ended up in plain text is
//      closed and refused.
//
// Every refusal raises AppError with a message in Portuguese that says what
// was wrong (authority not trusted, certificate of another name, no TLS).

#include "Configuracao.h"

#include <QSqlDatabase>
#include <QString>

class SqlConnection;

namespace ConexaoSegura {

// Handshake time-out, in milliseconds.
inline constexpr int kTempoLimite = 10000;

// Step 1: raises AppError unless `config`'s server offers TLS with a
// certificate of a trusted authority for the expected name.
void verificarServidor(const ConfigCentral &config);

// Step 3: raises AppError unless the open QMYSQL connection is encrypted;
// returns the cipher.
QString verificarCifra(const QSqlDatabase &db);

// The QMYSQL connect options that ask for TLS with the configured authority
// (to be added to the others); raises AppError for an unusable CA setting.
QString opcoesDriver(const ConfigCentral &config);

// Installs the checks on the central connection: the credential-store
// failure of `config` (ErroSenha) refuses every connection; when TLS is
// required, the three steps above run around every physical connection, for
// whichever of the listed servers is being tried.
// Returns the driver options to add.
QString aplicar(SqlConnection &conexao, const ConfigCentral &config);

} // namespace ConexaoSegura
