// mirto_sincronizar: signs a user in against the central database and runs
// the main menu's sync sequence without a screen. For support staff, scripts
// and benchmarks.
//
//   mirto_sincronizar --email E [--senha-stdin]  < file-with-the-password
//
// The password is always read from the first line of the standard input
// (--senha-stdin only says so explicitly), never from the command line, where
// other users of the machine could see it. The settings come
// from the same INI file as the app's (MIRTO_CONFIG or the default place) and
// the central password from MIRTO_SENHA_REMOTA or the credential store. The
// device database is bd/mirto.s3db under the current directory.
//
// Prints each step's label and the rows it moved; exits 0 on success, 1 with
// the error's message on standard error when the sign-in or a step fails,
// 2 on bad arguments.

#include "AppError.h"
#include "Configuracao.h"
#include "DmPrincipal.h"
#include "DmSinc.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

QString lerSenha()
{
    QTextStream entrada(stdin);
    QString linha = entrada.readLine();
    while (linha.endsWith(QLatin1Char('\r')) || linha.endsWith(QLatin1Char('\n')))
        linha.chop(1);
    return linha;
}

int sincronizar(const QString &email, const QString &senha, QTextStream &saida)
{
    const ConfigCentral config = Configuracao::carregar();
    if (config.ServidorRemoto.isEmpty())
        throw AppError(QStringLiteral("Servidor central não configurado (ServidorRemoto) em %1")
                           .arg(Configuracao::caminhoIni()));
    if (!QFile::exists(TdmPrincipal::caminhoBanco()))
        throw AppError(QStringLiteral("Banco de dados local não encontrado: %1").arg(TdmPrincipal::caminhoBanco()));

    TdmPrincipal dm;
    dm.DataModuleCreate();
    TdmSinc sinc(&dm);
    sinc.aplicarConfiguracao(config);
    sinc.DataModuleCreate();

    if (!sinc.TemInternet())
        throw AppError(QStringLiteral("Não foi possível concluir a sincronização, verifique sua conexão e tente "
                                      "sincronizar novamente por favor"));
    if (!sinc.validarSenha(email, senha))
        throw AppError(QStringLiteral("E-mail ou senha inválidos."));
    sinc.SincronizaUsuarios(email, senha);

    // The signed-in account, as the sign-in loads it.
    DataSet &cfg = dm.qryConfiguracoes;
    cfg.close();
    cfg.setSql(TdmSinc::SqlConfiguracaoPorEmail);
    cfg.setParam(QStringLiteral("email"), email);
    cfg.open();
    if (cfg.isEmpty() || cfg.asString(QStringLiteral("CREDENCIADO")) != QLatin1String("Sim"))
        throw AppError(QStringLiteral("Usuário sem acesso: o cadastro central não está ativo."));

    sinc.iniciarExecucao();
    sinc.executar(
        TdmSinc::sequencia(TdmSinc::Execucao::Menu),
        [&saida](const QString &rotulo) {
            saida << rotulo << ' ';
            saida.flush();
        },
        [&saida](const TdmSinc::Passo &, int linhas) {
            saida << linhas << (linhas == 1 ? " linha" : " linhas") << Qt::endl;
        });
    dm.permissoes.reabrir();
    saida << "Dados Sincronizados!" << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("mirto-vendas"));
    QCoreApplication::setApplicationName(QStringLiteral("mirto-vendas"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Entra com o usuário no banco central e executa a sincronização completa do menu."));
    parser.addHelpOption();
    const QCommandLineOption optEmail(QStringLiteral("email"), QStringLiteral("E-mail do usuário."),
                                      QStringLiteral("email"));
    const QCommandLineOption optSenha(QStringLiteral("senha-stdin"),
                                      QStringLiteral("Lê a senha da primeira linha da entrada padrão (o padrão)."));
    parser.addOption(optEmail);
    parser.addOption(optSenha);
    parser.process(app);

    QTextStream saida(stdout);
    QTextStream erro(stderr);
    const QString email = parser.value(optEmail).trimmed();
    if (email.isEmpty()) {
        erro << "Uso: mirto_sincronizar --email E [--senha-stdin]  (a senha vem da entrada padrão)" << Qt::endl;
        return 2;
    }
    const QString senha = lerSenha();

    try {
        return sincronizar(email, senha, saida);
    } catch (const std::exception &e) {
        saida.flush();
        erro << errorMessage(e) << Qt::endl;
        return 1;
    }
}
