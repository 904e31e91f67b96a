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
//
// The file is $MIRTO_CONFIG when set, otherwise mirto.ini in the user's
// configuration folder (~/.config/mirto-vendas/mirto.ini on Linux). The
// central password is never kept there: it comes from the environment
// variable MIRTO_SENHA_REMOTA (headless runs: CI, the demo script) or from
// the operating system's credential store (service "mirto-vendas", key
// "SenhaRemota"), where `mirto_vendas --guardar-senha` puts it.

#include <QString>

struct ConfigCentral {
    QString ServidorRemoto;
    int PortaRemota = 3306;
    QString BancoRemoto;
    QString UsuarioRemoto;
    QString SenhaRemota;
    QString EnderecoTesteInternet;
    int PortaTesteInternet = 80;
};

namespace Configuracao {
QString caminhoIni();
// Reads the INI file and the password (environment, then credential store).
ConfigCentral carregar();
// Stores the central password in the credential store; false with a reason.
bool guardarSenha(const QString &senha, QString *erro);
QString lerSenhaGuardada(QString *erro);
} // namespace Configuracao
