/*
 * Reads the central database settings from an INI file and the central password from the
 * environment or a credential store, and derives from them the server list, whether TLS is
 * required and the name the server certificate must carry. carregar fills a ConfigCentral;
 * listaDeEnderecos parses the comma-separated server and probe lists behind servidores and
 * enderecosTeste. The password store is read and written through QtKeychain jobs run in a local
 * event loop until they finish.
 */
#include "Configuracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QHostAddress>
#include <QSettings>
#include <QStandardPaths>
#include <qt6keychain/keychain.h>

namespace {
const QString kServico = QStringLiteral("mirto-vendas");
const QString kChave = QStringLiteral("SenhaRemota");
// Trimmed and case-insensitive; any other text, empty included, is false, so an absent UsarTLS
// means no.
bool verdadeiro(const QString &texto)
{
    const QString t = texto.trimmed().toLower();
    return t == QLatin1String("sim") || t == QLatin1String("s") || t == QLatin1String("true")
           || t == QLatin1String("1") || t == QLatin1String("yes");
}

} // namespace

namespace {
// "localhost" by name, otherwise only a literal loopback address; any other host name counts as
// not loopback.
bool ehLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress endereco;
    return endereco.setAddress(host) && endereco.isLoopback();
}
} // namespace

bool ConfigCentral::exigeTLS() const
{
    if (UsarTLS)
        return true;
    const QVector<EnderecoServidor> lista = servidores();
    // An empty list falls back to ServidorRemoto itself; empty text is not loopback, so TLS is
    // then required.
    if (lista.isEmpty())
        return !ehLoopback(ServidorRemoto.trimmed());
    for (const EnderecoServidor &s : lista)
        if (!ehLoopback(s.host))
            return true;
    return false;
}

QString ConfigCentral::nomeEsperadoTLS() const
{
    const QString nome = NomeServidorTLS.trimmed();
    if (!nome.isEmpty())
        return nome;
    const QVector<EnderecoServidor> lista = servidores();
    // With several servers, the first one's host; paraServidor narrows the list so each server
    // gets its own name.
    return lista.isEmpty() ? ServidorRemoto.trimmed() : lista.first().host;
}

QVector<EnderecoServidor> ConfigCentral::servidores() const
{
    return Configuracao::listaDeEnderecos(ServidorRemoto, PortaRemota);
}

ConfigCentral ConfigCentral::paraServidor(const EnderecoServidor &servidor) const
{
    // A copy: the original settings keep the whole list.
    ConfigCentral c = *this;
    c.ServidorRemoto = servidor.host;
    c.PortaRemota = servidor.porta;
    return c;
}

QVector<EnderecoServidor> ConfigCentral::enderecosTeste() const
{
    return Configuracao::listaDeEnderecos(EnderecoTesteInternet, PortaTesteInternet);
}

namespace Configuracao {

QVector<EnderecoServidor> listaDeEnderecos(const QString &texto, int portaPadrao)
{
    QVector<EnderecoServidor> lista;
    for (const QString &parte : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString item = parte.trimmed();
        if (item.isEmpty())
            continue;
        EnderecoServidor e{item, portaPadrao};
        QString porta;
        if (item.startsWith(QLatin1Char('['))) {
            // "[v6]" or "[v6]:port"
            const qsizetype fim = item.indexOf(QLatin1Char(']'));
            // Without a closing bracket the entry stays as written, bracket included.
            if (fim > 0) {
                e.host = item.mid(1, fim - 1);
                if (item.mid(fim + 1).startsWith(QLatin1Char(':')))
                    porta = item.mid(fim + 2);
            }
        } else if (item.count(QLatin1Char(':')) == 1) {
            // "host:port"; a bare IPv6 address (several colons) has no port.
            const qsizetype dois = item.indexOf(QLatin1Char(':'));
            e.host = item.left(dois).trimmed();
            porta = item.mid(dois + 1);
        }
        if (!porta.trimmed().isEmpty()) {
            bool ok = false;
            const int n = porta.trimmed().toInt(&ok);
            // A port that is no number is kept as an impossible one, so the
            // connection fails naming it instead of silently using another.
            e.porta = ok ? n : -1;
        }
        // Entries whose host ends up empty, such as "[]:5", are left out.
        if (!e.host.isEmpty())
            lista << e;
    }
    return lista;
}

QString mensagemErroCofre(const QString &motivo)
{
    return QStringLiteral("não foi possível ler a senha do servidor central do cofre do sistema: ") + motivo;
}


QString caminhoIni()
{
    // The environment variable takes precedence over the per-user file.
    const QString env = qEnvironmentVariable("MIRTO_CONFIG");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/mirto-vendas/mirto.ini");
}

// A setting's text as written in the file. QSettings reads an unquoted
// value holding commas ("127.0.0.1:3306,127.0.0.1:3307", a server list
// written by hand) as a list of strings, whose toString() is empty: the
// parts are joined back with the commas.
namespace {
QString texto(const QSettings &ini, const QString &chave)
{
    const QVariant v = ini.value(chave);
    if (v.metaType().id() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}
} // namespace

ConfigCentral carregar(const LeitorSenha &cofre)
{
    ConfigCentral c;
    QSettings ini(caminhoIni(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("central"));
    c.ServidorRemoto = texto(ini, QStringLiteral("ServidorRemoto"));
    // 3306 when absent; a value that is no number becomes 0 through toInt.
    c.PortaRemota = ini.value(QStringLiteral("PortaRemota"), 3306).toInt();
    c.BancoRemoto = texto(ini, QStringLiteral("BancoRemoto"));
    c.UsuarioRemoto = texto(ini, QStringLiteral("UsuarioRemoto"));
    c.EnderecoTesteInternet = texto(ini, QStringLiteral("EnderecoTesteInternet"));
    c.PortaTesteInternet = ini.value(QStringLiteral("PortaTesteInternet"), 80).toInt();
    c.UsarTLS = verdadeiro(texto(ini, QStringLiteral("UsarTLS")));
    c.ArquivoCA = texto(ini, QStringLiteral("ArquivoCA"));
    c.NomeServidorTLS = texto(ini, QStringLiteral("NomeServidorTLS"));
    ini.endGroup();
    // The password never lives in the INI file.
    c.SenhaRemota = qEnvironmentVariable("MIRTO_SENHA_REMOTA");
    // The store is consulted only when the environment gave nothing and a server is configured;
    // with no server, neither the password nor ErroSenha is set.
    if (c.SenhaRemota.isEmpty() && !c.ServidorRemoto.isEmpty()) {
        QString senha, erro;
        // An injected reader replaces the operating system's store.
        const bool lida = cofre ? cofre(&senha, &erro) : lerSenhaGuardada(&senha, &erro);
        if (lida) {
            c.SenhaRemota = senha;
        } else {
            // Connecting with an empty password would only end in a
            // misleading "access denied": the connection raises this instead.
            if (erro.trimmed().isEmpty())
                erro = QStringLiteral("motivo não informado");
            c.ErroSenha = mensagemErroCofre(erro);
        }
    }
    return c;
}

bool lerSenhaGuardada(QString *senha, QString *erro)
{
    QKeychain::ReadPasswordJob job(kServico);
    // The job lives on the stack, so it must not delete itself; with the insecure fallback off, a
    // missing secure store fails instead of a plain settings file being used.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(kChave);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    // Blocks, processing events, until the job emits finished.
    loop.exec();
    // A missing entry is a failure with a hint on how to store the password, never an empty
    // password.
    if (job.error() == QKeychain::EntryNotFound) {
        if (erro)
            *erro = QStringLiteral("nenhuma senha guardada (guarde-a com: mirto_vendas --guardar-senha)");
        return false;
    }
    if (job.error() != QKeychain::NoError) {
        if (erro)
            *erro = job.errorString();
        return false;
    }
    // Either pointer may be null.
    if (senha)
        *senha = job.textData();
    return true;
}

bool guardarSenha(const QString &senha, QString *erro)
{
    // Same pattern as lerSenhaGuardada: a stack job, no plain-file fallback, and a local event
    // loop until it finishes.
    QKeychain::WritePasswordJob job(kServico);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(kChave);
    job.setTextData(senha);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    if (job.error() != QKeychain::NoError) {
        if (erro)
            *erro = job.errorString();
        return false;
    }
    return true;
}

} // namespace Configuracao
