/*
 * Verifies, before Qt's MySQL driver connects, that the central server offers TLS with a
 * certificate from a trusted authority for the expected name, and afterwards checks that the
 * opened driver connection is really encrypted. verificarServidor opens its own QSslSocket, reads
 * the MySQL greeting, sends a TLS request and runs the TLS handshake, then drops the connection
 * without sending any credential. aplicar installs verificarServidor as the before-open check and
 * verificarCifra as the after-open check on a SqlConnection, and returns the SSL_CA driver option.
 * Every refusal is an AppError whose text begins with the prefix from recusa.
 */
#include "ConexaoSegura.h"

#include "AppError.h"
#include "SqlConnection.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSqlDriver>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QtEndian>

#include <mysql.h>

namespace {

// MySQL protocol capability flags used by the TLS request.
constexpr quint32 kClientLongPassword = 0x00000001;
constexpr quint32 kClientProtocol41 = 0x00000200;
constexpr quint32 kClientSsl = 0x00000800;
constexpr quint32 kClientSecureConnection = 0x00008000;
constexpr quint8 kUtf8mb4 = 45;
// The system's bundle of authorities, for a server with a public
// certificate when no ArquivoCA is set.
const QString kCaSistema = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");

// Every refusal message shares this prefix, so all failed checks open with the same words.
QString recusa(const QString &motivo)
{
    return QStringLiteral("Conexão com o servidor central recusada: ") + motivo;
}

QString servidorDe(const ConfigCentral &c)
{
    return QStringLiteral("%1:%2").arg(c.ServidorRemoto.trimmed()).arg(c.PortaRemota);
}

QString arquivoCA(const ConfigCentral &c)
{
    const QString arquivo = c.ArquivoCA.trimmed();
    // The path handed to the driver as SSL_CA; autoridades takes the system's authorities through
    // Qt instead when the setting is empty, so this fallback path serves only the driver option.
    return arquivo.isEmpty() ? kCaSistema : arquivo;
}

// Reads exactly `n` bytes or raises.
QByteArray lerBytes(QSslSocket &s, qint64 n, const QDeadlineTimer &prazo, const ConfigCentral &c)
{
    QByteArray out;
    while (out.size() < n) {
        // A wait happens only when nothing is buffered; the shared deadline's remaining time is
        // raised to at least 1 ms so that 0 or -1 (-1 meaning no time-out) never reaches
        // waitForReadyRead once the deadline has passed.
        if (s.bytesAvailable() == 0 && !s.waitForReadyRead(int(qMax<qint64>(1, prazo.remainingTime()))))
            throw AppError(recusa(QStringLiteral("o servidor %1 não respondeu como um servidor MySQL (%2).")
                                      .arg(servidorDe(c), s.errorString())));
        // Reads at most what is still missing, so bytes beyond this packet stay in the socket.
        out += s.read(n - out.size());
    }
    return out;
}

QList<QSslCertificate> autoridades(const ConfigCentral &c)
{
    if (c.ArquivoCA.trimmed().isEmpty())
        return QSslConfiguration::systemCaCertificates();
    const QString arquivo = arquivoCA(c);
    // A path that is set but missing is refused here with its name, rather than failing later
    // inside the handshake as an untrusted authority.
    if (!QFile::exists(arquivo))
        throw AppError(recusa(QStringLiteral("o arquivo da autoridade certificadora (ArquivoCA) não existe: %1")
                                  .arg(arquivo)));
    // A file that exists but holds no PEM certificate would leave the socket with no authority at
    // all, so it is refused too.
    const QList<QSslCertificate> lista = QSslCertificate::fromPath(arquivo, QSsl::Pem);
    if (lista.isEmpty())
        throw AppError(recusa(QStringLiteral("o arquivo %1 (ArquivoCA) não contém certificados PEM.").arg(arquivo)));
    return lista;
}

// Errors meaning the chain does not end at one of the configured authorities; all are reported as
// an untrusted authority.
bool ehDeAutoridade(QSslError::SslError e)
{
    switch (e) {
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted:
    case QSslError::CertificateRejected:
    case QSslError::CertificateSignatureFailed:
    case QSslError::InvalidCaCertificate:
        return true;
    default:
        return false;
    }
}

// The refusal that names what is wrong with the server's certificate.
QString motivoDoCertificado(const QList<QSslError> &erros, const ConfigCentral &c, const QString &textoSocket)
{
    // Precedence: an authority problem is named first, then a wrong name, then dates, so a
    // certificate failing several checks is reported by the first of these.
    for (const QSslError &e : erros)
        if (ehDeAutoridade(e.error()))
            return recusa(QStringLiteral("o certificado do servidor %1 não foi emitido por uma autoridade "
                                         "confiável (ArquivoCA).").arg(servidorDe(c)));
    for (const QSslError &e : erros)
        if (e.error() == QSslError::HostNameMismatch)
            return recusa(QStringLiteral("o certificado do servidor %1 não é do nome esperado \"%2\" "
                                         "(NomeServidorTLS).").arg(servidorDe(c), c.nomeEsperadoTLS()));
    for (const QSslError &e : erros)
        if (e.error() == QSslError::CertificateExpired || e.error() == QSslError::CertificateNotYetValid)
            return recusa(QStringLiteral("o certificado do servidor %1 está vencido ou ainda não é válido.")
                              .arg(servidorDe(c)));
    // With no recognised error, the first handshake error's text is used, or the socket's own text
    // when the list is empty (a time-out, for instance).
    QString detalhe = textoSocket;
    if (!erros.isEmpty())
        detalhe = erros.first().errorString();
    return recusa(QStringLiteral("falha na negociação TLS com o servidor %1: %2").arg(servidorDe(c), detalhe));
}

} // namespace

namespace ConexaoSegura {

void verificarServidor(const ConfigCentral &c)
{
    // Without a TLS library no check can be made, so the connection is refused, naming the library
    // version string Qt reports.
    if (!QSslSocket::supportsSsl())
        throw AppError(recusa(QStringLiteral("TLS indisponível neste aparelho (%1).")
                                  .arg(QSslSocket::sslLibraryVersionString())));
    // Empty only when neither NomeServidorTLS nor ServidorRemoto names anything.
    if (c.nomeEsperadoTLS().isEmpty())
        throw AppError(recusa(QStringLiteral("servidor central não configurado (ServidorRemoto).")));
    const QList<QSslCertificate> cas = autoridades(c);

    QSslSocket s;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Only the configured authorities are trusted, and VerifyPeer makes a bad chain or name end
    // the handshake with errors.
    tls.setCaCertificates(cas);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    s.setSslConfiguration(tls);
    // The certificate is checked against this name, not the dialled host, so an address in
    // ServidorRemoto can be paired with a name in NomeServidorTLS.
    s.setPeerVerifyName(c.nomeEsperadoTLS());

    // One deadline covers every later read, write and the TLS handshake; the connect wait has its
    // own full kTempoLimite.
    const QDeadlineTimer prazo(kTempoLimite);
    s.connectToHost(c.ServidorRemoto.trimmed(), quint16(c.PortaRemota));
    if (!s.waitForConnected(kTempoLimite))
        throw AppError(QStringLiteral("Não foi possível conectar ao servidor central %1: %2")
                           .arg(servidorDe(c), s.errorString()));

    // The server's greeting: a packet header (3-byte length, sequence) and
    // the handshake: protocol 10, the version text, the connection id, 8
    // bytes of the challenge, a filler, the lower capability flags.
    const QByteArray cabecalho = lerBytes(s, 4, prazo, c);
    // The length is 3 bytes little-endian: bytes 0x4A, 0x00, 0x00 give 74. Zero or more than 65536
    // is refused as not MySQL instead of being read.
    const quint32 tamanho = quint8(cabecalho[0]) | quint8(cabecalho[1]) << 8 | quint8(cabecalho[2]) << 16;
    if (tamanho == 0 || tamanho > 65536)
        throw AppError(recusa(QStringLiteral("o servidor %1 não respondeu como um servidor MySQL.").arg(servidorDe(c))));
    const QByteArray saudacao = lerBytes(s, tamanho, prazo, c);
    if (quint8(saudacao[0]) == 0xFF) {
        // An error packet: 0xFF, a 2-byte code, the message.
        throw AppError(QStringLiteral("O servidor central %1 recusou a conexão: %2")
                           .arg(servidorDe(c), QString::fromUtf8(saudacao.mid(3))));
    }
    const qsizetype fimVersao = saudacao.indexOf('\0', 1);
    // With the version's NUL at index 7, the flags sit at 7+1+4+8+1 = 21 and 22, so at least 23
    // bytes are needed.
    if (quint8(saudacao[0]) != 10 || fimVersao < 0 || saudacao.size() < fimVersao + 1 + 4 + 8 + 1 + 2)
        throw AppError(recusa(QStringLiteral("o servidor %1 não respondeu como um servidor MySQL.").arg(servidorDe(c))));
    // Only the lower 16 flag bits are read; kClientSsl lies among them.
    const quint16 capacidades = qFromLittleEndian<quint16>(saudacao.constData() + fimVersao + 1 + 4 + 8 + 1);
    if (!(capacidades & kClientSsl))
        throw AppError(recusa(QStringLiteral("o servidor %1 não oferece conexão cifrada (TLS).").arg(servidorDe(c))));

    // The TLS request a MySQL client sends before its handshake: flags,
    // maximum packet, character set, 23 zero bytes; sequence 1.
    QByteArray pedido(4 + 32, '\0');
    // Body length 32 in the 3-byte length field; bytes 1 and 2 stay zero.
    pedido[0] = char(32);
    pedido[3] = char(1);
    qToLittleEndian<quint32>(kClientLongPassword | kClientProtocol41 | kClientSsl | kClientSecureConnection,
                             pedido.data() + 4);
    // Maximum packet 16 * 1024 * 1024 = 16777216 at offset 8; offset 12 holds the character set
    // and offsets 13 to 35 stay zero.
    qToLittleEndian<quint32>(16 * 1024 * 1024, pedido.data() + 8);
    pedido[12] = char(kUtf8mb4);
    s.write(pedido);
    // The request must have left the socket before the TLS handshake starts on the same
    // connection.
    if (!s.waitForBytesWritten(int(qMax<qint64>(1, prazo.remainingTime()))))
        throw AppError(QStringLiteral("Não foi possível conectar ao servidor central %1: %2")
                           .arg(servidorDe(c), s.errorString()));

    s.startClientEncryption();
    if (!s.waitForEncrypted(int(qMax<qint64>(1, prazo.remainingTime())))) {
        // The handshake errors are read before the socket is aborted.
        const QString msg = motivoDoCertificado(s.sslHandshakeErrors(), c, s.errorString());
        s.abort();
        throw AppError(msg);
    }
    // Verified; nothing else goes over this connection.
    s.disconnectFromHost();
    if (s.state() != QAbstractSocket::UnconnectedState)
        s.waitForDisconnected(1000);
    s.abort();
}

QString verificarCifra(const QSqlDatabase &db)
{
    // A connection without a driver yields an invalid handle and is refused below.
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    MYSQL *mysql = nullptr;
    // QMYSQL hands its MYSQL* over; the type's name is that of the struct
    // behind the typedef with MariaDB's client library.
    if (h.isValid() && (qstrcmp(h.typeName(), "MYSQL*") == 0 || qstrcmp(h.typeName(), "st_mysql*") == 0))
        mysql = *static_cast<MYSQL *const *>(h.constData());
    if (!mysql)
        throw AppError(recusa(QStringLiteral("não foi possível verificar a cifra da conexão (driver %1).")
                                  .arg(db.driverName())));
    const char *cifra = mysql_get_ssl_cipher(mysql);
    // A null and an empty cipher name both mean plain text.
    if (!cifra || !*cifra)
        throw AppError(recusa(QStringLiteral("a conexão com o servidor %1:%2 não está cifrada (TLS).")
                                  .arg(db.hostName()).arg(db.port())));
    return QString::fromLatin1(cifra);
}

QString opcoesDriver(const ConfigCentral &c)
{
    // No option at all without required TLS, so the caller appends nothing.
    if (!c.exigeTLS())
        return {};
    return QStringLiteral("SSL_CA=") + arquivoCA(c);
}

QString aplicar(SqlConnection &conexao, const ConfigCentral &config)
{
    // A copy captured by value, so the check keeps these settings after the caller's config is
    // gone.
    const ConfigCentral c = config;
    const bool tls = c.exigeTLS();
    SqlConnection::BeforeOpen antes = [c, tls](const QString &host, int porta) {
        // A failed credential-store read refuses the connection even without TLS, before any
        // network traffic.
        if (!c.ErroSenha.isEmpty())
            throw AppError(c.ErroSenha);
        if (!tls)
            return;
        // The driver's options are split at ";" and "=".
        const QString ca = arquivoCA(c);
        // Checked at connection time, since opcoesDriver embeds the path as given.
        if (ca.contains(QLatin1Char(';')) || ca.contains(QLatin1Char('=')))
            throw AppError(recusa(QStringLiteral("o caminho de ArquivoCA não pode conter \";\" nem \"=\": %1")
                                      .arg(ca)));
        // The server about to be tried, of those the setting lists.
        verificarServidor(c.paraServidor({host, porta}));
    };
    SqlConnection::AfterOpen depois;
    if (tls)
        depois = [](QSqlDatabase &db) { verificarCifra(db); };
    conexao.setOpenChecks(std::move(antes), std::move(depois));
    return opcoesDriver(c);
}

} // namespace ConexaoSegura
