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
bool verdadeiro(const QString &texto)
{
    const QString t = texto.trimmed().toLower();
    return t == QLatin1String("sim") || t == QLatin1String("s") || t == QLatin1String("true")
           || t == QLatin1String("1") || t == QLatin1String("yes");
}

} // namespace

bool ConfigCentral::exigeTLS() const
{
    if (UsarTLS)
        return true;
    const QString servidor = ServidorRemoto.trimmed();
    if (servidor.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return false;
    QHostAddress endereco;
    return !(endereco.setAddress(servidor) && endereco.isLoopback());
}

QString ConfigCentral::nomeEsperadoTLS() const
{
    const QString nome = NomeServidorTLS.trimmed();
    return nome.isEmpty() ? ServidorRemoto.trimmed() : nome;
}

namespace Configuracao {

QString mensagemErroCofre(const QString &motivo)
{
    return QStringLiteral("não foi possível ler a senha do servidor central do cofre do sistema: ") + motivo;
}


QString caminhoIni()
{
    const QString env = qEnvironmentVariable("MIRTO_CONFIG");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/mirto-vendas/mirto.ini");
}

ConfigCentral carregar(const LeitorSenha &cofre)
{
    ConfigCentral c;
    QSettings ini(caminhoIni(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("central"));
    c.ServidorRemoto = ini.value(QStringLiteral("ServidorRemoto")).toString();
    c.PortaRemota = ini.value(QStringLiteral("PortaRemota"), 3306).toInt();
    c.BancoRemoto = ini.value(QStringLiteral("BancoRemoto")).toString();
    c.UsuarioRemoto = ini.value(QStringLiteral("UsuarioRemoto")).toString();
    c.EnderecoTesteInternet = ini.value(QStringLiteral("EnderecoTesteInternet")).toString();
    c.PortaTesteInternet = ini.value(QStringLiteral("PortaTesteInternet"), 80).toInt();
    c.UsarTLS = verdadeiro(ini.value(QStringLiteral("UsarTLS")).toString());
    c.ArquivoCA = ini.value(QStringLiteral("ArquivoCA")).toString();
    c.NomeServidorTLS = ini.value(QStringLiteral("NomeServidorTLS")).toString();
    ini.endGroup();
    // The password never lives in the INI file.
    c.SenhaRemota = qEnvironmentVariable("MIRTO_SENHA_REMOTA");
    if (c.SenhaRemota.isEmpty() && !c.ServidorRemoto.isEmpty()) {
        QString senha, erro;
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
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(kChave);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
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
    if (senha)
        *senha = job.textData();
    return true;
}

bool guardarSenha(const QString &senha, QString *erro)
{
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
