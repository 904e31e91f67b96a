#include "Configuracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QSettings>
#include <QStandardPaths>
#include <qt6keychain/keychain.h>

namespace {
const QString kServico = QStringLiteral("mirto-vendas");
const QString kChave = QStringLiteral("SenhaRemota");
} // namespace

namespace Configuracao {

QString caminhoIni()
{
    const QString env = qEnvironmentVariable("MIRTO_CONFIG");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/mirto-vendas/mirto.ini");
}

ConfigCentral carregar()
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
    ini.endGroup();
    // The password never lives in the INI file.
    c.SenhaRemota = qEnvironmentVariable("MIRTO_SENHA_REMOTA");
    if (c.SenhaRemota.isEmpty() && !c.ServidorRemoto.isEmpty()) {
        QString erro;
        c.SenhaRemota = lerSenhaGuardada(&erro);
    }
    return c;
}

QString lerSenhaGuardada(QString *erro)
{
    QKeychain::ReadPasswordJob job(kServico);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(kChave);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    if (job.error() != QKeychain::NoError) {
        if (erro)
            *erro = job.errorString();
        return {};
    }
    return job.textData();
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
