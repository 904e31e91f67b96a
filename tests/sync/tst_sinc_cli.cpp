// The command-line sync tool, run as a separate process against the demo
// company: its exit code, what it prints, and the device database after it.

#include "VerificadorSenha.h"
#include "SincTeste.h"

#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QTcpServer>
#include <QTest>

namespace {

// CNPJ of the demo company: every central query here filters on it, and every synchronised local
// row and the stored account must carry it.
const QString kCnpjDemo = QStringLiteral("27450318000120");

// Result of one run of the tool: codigo stays -1 when the process fails to start or is killed
// after the timeout, and becomes -2 on a crash, so neither can be mistaken for the tool's own exit
// codes 0, 1 or 2.
struct Resultado {
    int codigo = -1;
    QString saida;
    QString erro;
};

// Writes the INI the tool reads; `portaSonda` is where the probe connects.
QString escreverIni(AmbienteSinc &amb, int portaSonda)
{
    // The INI sits in the device database's directory, which rodar also uses as the tool's working
    // directory and passes to it through MIRTO_CONFIG.
    const QString caminho = amb.local().dir() + QStringLiteral("/mirto.ini");
    QSettings ini(caminho, QSettings::IniFormat);
    const ConfigCentral c = amb.config();
    ini.beginGroup(QStringLiteral("central"));
    ini.setValue(QStringLiteral("ServidorRemoto"), c.ServidorRemoto);
    ini.setValue(QStringLiteral("PortaRemota"), c.PortaRemota);
    ini.setValue(QStringLiteral("BancoRemoto"), c.BancoRemoto);
    ini.setValue(QStringLiteral("UsuarioRemoto"), c.UsuarioRemoto);
    ini.setValue(QStringLiteral("UsarTLS"), QStringLiteral("sim"));
    ini.setValue(QStringLiteral("ArquivoCA"), c.ArquivoCA);
    // The probe always targets loopback, so whether it succeeds depends only on portaSonda; falhas
    // uses this to pose as a device with no connection.
    ini.setValue(QStringLiteral("EnderecoTesteInternet"), QStringLiteral("127.0.0.1"));
    ini.setValue(QStringLiteral("PortaTesteInternet"), portaSonda);
    ini.endGroup();
    // Flushes the settings to disk here, before rodar starts the tool that reads them.
    ini.sync();
    return caminho;
}

Resultado rodar(AmbienteSinc &amb, const QStringList &argumentos, const QString &senha, int portaSonda = -1)
{
    // A negative portaSonda means the probe port from the environment's own configuration.
    const QString ini = escreverIni(amb, portaSonda >= 0 ? portaSonda : amb.config().PortaTesteInternet);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MIRTO_CONFIG"), ini);
    // The central password reaches the tool only through the environment, never through the INI
    // written above.
    env.insert(QStringLiteral("MIRTO_SENHA_REMOTA"), amb.config().SenhaRemota);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(amb.local().dir());
    p.start(QStringLiteral(MIRTO_SINCRONIZAR), argumentos);
    Resultado r;
    if (!p.waitForStarted(30000))
        return r;
    // Feeds the account password followed by a newline, as --senha-stdin reads it; closing the
    // write channel sends end of input, so the tool cannot block waiting for more.
    p.write(senha.toUtf8() + '\n');
    p.closeWriteChannel();
    // A full sync may take up to five minutes; on timeout the process is killed and reaped, and
    // codigo stays -1.
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // The exit code is meaningful only after a normal exit.
    r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.saida = QString::fromUtf8(p.readAllStandardOutput());
    r.erro = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Reads the GUIDs one row per query, stepping OFFSET over rowid order, because valorLocal returns
// a single value; as a set, the result ignores order and folds duplicates together.
QSet<QString> guidsLocais(AmbienteSinc &amb, const QString &tabela)
{
    QSet<QString> s;
    const int n = amb.valorLocal(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela)).toInt();
    for (int i = 0; i < n; ++i)
        s << amb.valorLocal(QStringLiteral("SELECT GUID FROM %1 ORDER BY rowid LIMIT 1 OFFSET %2").arg(tabela).arg(i)).toString();
    return s;
}

// Ordered by GUID so that each OFFSET lands on a distinct row; the value goes through toByteArray
// and UTF-8 decoding to become a QString comparable with the local set.
QSet<QString> guidsCentrais(AmbienteSinc &amb, const QString &tabela, const QString &filtro)
{
    QSet<QString> s;
    // With filtro "RECEBIDO <> 'Sim'" the condition reads EMITENTE_CNPJ = '27450318000120' AND
    // RECEBIDO <> 'Sim'; an empty filtro leaves only the CNPJ test.
    const QString onde = QStringLiteral("EMITENTE_CNPJ = '%1'%2").arg(kCnpjDemo, filtro.isEmpty() ? QString() : QStringLiteral(" AND ") + filtro);
    const int n = amb.valorCentral(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabela, onde)).toInt();
    for (int i = 0; i < n; ++i)
        s << QString::fromUtf8(amb.valorCentral(QStringLiteral("SELECT GUID FROM %1 WHERE %2 ORDER BY GUID LIMIT 1 OFFSET %3")
                                                    .arg(tabela, onde).arg(i)).toByteArray());
    return s;
}

int contarCentral(AmbienteSinc &amb, const QString &tabela, const QString &filtro)
{
    // The filter is always joined with AND, so callers with no condition pass "1 = 1".
    return amb.valorCentral(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMITENTE_CNPJ = '%2' AND %3").arg(tabela, kCnpjDemo, filtro)).toInt();
}

} // namespace

class TstSincCli : public QObject {
    Q_OBJECT

private slots:
    void sincronizaAEmpresaDemo();
    void falhas_data();
    void falhas();
};

// Runs the tool twice on the same device; both runs must succeed with the same printed counts and
// leave the same local state.
void TstSincCli::sincronizaAEmpresaDemo()
{
    AmbienteSinc amb(true);
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));

    // What the demo company has for the device.
    struct Esperado {
        QString tabela;
        QString filtro;
    };
    // For each table, the central filter that picks the rows the device must hold.
    const QList<Esperado> tabelas{
        {QStringLiteral("PESSOAS"), QStringLiteral("ATIVO = 'S' AND GUID <> ''")},
        {QStringLiteral("PESSOAS_EMAIL"), QStringLiteral("GUID_PESSOA <> ''")},
        {QStringLiteral("PESSOAS_FONE"), QStringLiteral("GUID_PESSOA <> ''")},
        {QStringLiteral("PRODUTOS"), QStringLiteral("GUID <> '' AND (ATIVO IS NULL OR ATIVO <> 'N')")},
        {QStringLiteral("PRODUTOS_TABELA_PRECO"), QString()},
        {QStringLiteral("PRODUTOS_TABELA_PRECO_FIXO"), QString()},
        {QStringLiteral("CONTAS_RECEBER"), QStringLiteral("RECEBIDO <> 'Sim'")},
    };
    // The customers step counts customers together with their e-mails and phones, so its expected
    // total is the sum of the three tables.
    const int pessoas = contarCentral(amb, QStringLiteral("PESSOAS"), QStringLiteral("ATIVO = 'S' AND GUID <> ''"))
                        + contarCentral(amb, QStringLiteral("PESSOAS_EMAIL"), QStringLiteral("GUID_PESSOA <> ''"))
                        + contarCentral(amb, QStringLiteral("PESSOAS_FONE"), QStringLiteral("GUID_PESSOA <> ''"));
    // One entry per step of TdmSinc::sequencia(Menu), in that order; the loop below reads
    // linhas[i] for every step, so this list must be as long as the sequence and kept in step with
    // it.
    const QList<int> linhas{0,
                            pessoas,
                            0,   // no product pending on the device
                            contarCentral(amb, QStringLiteral("PRODUTOS"), QStringLiteral("GUID <> ''")),
                            contarCentral(amb, QStringLiteral("PRODUTOS_TABELA_PRECO_FIXO"), QStringLiteral("1 = 1")),
                            contarCentral(amb, QStringLiteral("PRODUTOS_TABELA_PRECO"), QStringLiteral("1 = 1")),
                            0,
                            0,
                            0,
                            contarCentral(amb, QStringLiteral("CONTAS_RECEBER"), QStringLiteral("RECEBIDO <> 'Sim'")),
                            0};
    // Keeps the checks from passing trivially on a demo company with no customers.
    QVERIFY(pessoas > 0);

    for (int vez = 1; vez <= 2; ++vez) {
        const Resultado r = rodar(amb, {QStringLiteral("--email"), QStringLiteral("vendedor@demo.com.br"), QStringLiteral("--senha-stdin")},
                                  QStringLiteral("demo123"));
        QVERIFY2(r.codigo == 0, qPrintable(QStringLiteral("exit %1\n%2\n%3").arg(r.codigo).arg(r.saida, r.erro)));
        QVERIFY2(r.erro.isEmpty(), qPrintable(r.erro));

        // One line per step: its label and the rows it moved.
        QStringList esperado;
        const QVector<TdmSinc::Passo> passos = TdmSinc::sequencia(TdmSinc::Execucao::Menu);
        for (int i = 0; i < passos.size(); ++i)
            esperado << QStringLiteral("%1 %2 %3").arg(passos[i].rotulo).arg(linhas[i]).arg(linhas[i] == 1 ? QStringLiteral("linha") : QStringLiteral("linhas"));
        esperado << QStringLiteral("Dados Sincronizados!");
        // Compared line by line after trimming, so no extra or missing line passes.
        QCOMPARE(r.saida.trimmed().split(QLatin1Char('\n')), esperado);
        // Neither password shows anywhere.
        for (const QString &segredo : {QStringLiteral("demo123"), amb.config().SenhaRemota}) {
            QVERIFY(!r.saida.contains(segredo));
            QVERIFY(!r.erro.contains(segredo));
        }

        // The device holds exactly the company's rows, each synchronised.
        for (const Esperado &e : tabelas) {
            // Each table on the device must hold exactly the GUIDs the filter selects centrally,
            // and each of its rows must be marked 2 and belong to the demo company.
            QCOMPARE(guidsLocais(amb, e.tabela), guidsCentrais(amb, e.tabela, e.filtro));
            QCOMPARE(amb.valorLocal(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SINCRONIZAR_REGISTRO <> 2 OR EMITENTE_CNPJ <> '%2'")
                                        .arg(e.tabela, kCnpjDemo)).toInt(),
                     0);
        }
        QCOMPARE(amb.valorLocal(QStringLiteral("SELECT COUNT(*) FROM VENDAS")).toInt(), 0);
        QCOMPARE(amb.valorLocal(QStringLiteral("SELECT COUNT(*) FROM CONFIGURACAO")).toInt(), 1);
        // The account fields are joined into one string so that a single comparison covers all of
        // them.
        QCOMPARE(amb.valorLocal(QStringLiteral("SELECT EMAIL || '|' || CREDENCIADO || '|' || EMITENTE_CNPJ || '|' || COD_VENDEDOR || '|' || ID_USUARIO FROM CONFIGURACAO")).toString(),
                 QStringLiteral("vendedor@demo.com.br|Sim|27450318000120|901|1"));
        QVERIFY(VerificadorSenha::confere(QStringLiteral("demo123"),
                                        amb.valorLocal(QStringLiteral("SELECT SENHA FROM CONFIGURACAO")).toString()));
        QVERIFY(!amb.valorLocal(QStringLiteral("SELECT DATA_ULTIMA_SINCRONIZACAO FROM CONFIGURACAO")).isNull());
        QCOMPARE(amb.valorLocal(QStringLiteral("SELECT COUNT(*) FROM USUARIOS_MODULOS")).toInt(), 1);
        // All twelve module flags must come down as 'S'.
        QCOMPARE(amb.valorLocal(QStringLiteral("SELECT VENDAS || VENDAS_ADICIONAR || VENDAS_EDITAR || VENDAS_EXCLUIR || PESSOAS || "
                                               "PESSOAS_ADICIONAR || PESSOAS_EDITAR || ESTOQUE || ESTOQUE_ADICIONAR || "
                                               "TABELA_PRECO || CONTAS || CONTAS_EDITAR FROM USUARIOS_MODULOS")).toString(),
                 QStringLiteral("SSSSSSSSSSSS"));
    }
}

void TstSincCli::falhas_data()
{
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("semSonda");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("mensagem");
    // The inactive user leaves one account row, because the account is stored before access is
    // refused; every other failure leaves none.
    QTest::addColumn<int>("configuracoes");   // account rows left on the device

    const QString email = QStringLiteral("--email");
    QTest::newRow("senha errada") << QStringList{email, QStringLiteral("vendedor@demo.com.br"), QStringLiteral("--senha-stdin")}
                                  << QStringLiteral("errada") << false << 1 << QStringLiteral("Senha invalido!") << 0;
    QTest::newRow("usuario desconhecido") << QStringList{email, QStringLiteral("ninguem@demo.com.br"), QStringLiteral("--senha-stdin")}
                                          << QStringLiteral("demo123") << false << 1 << QStringLiteral("Usuario invalido!") << 0;
    QTest::newRow("usuario inativo") << QStringList{email, QStringLiteral("inativo@demo.com.br"), QStringLiteral("--senha-stdin")}
                                     << QStringLiteral("demo123") << false << 1
                                     << QStringLiteral("Senha invalida ou acesso revogado.") << 1;
    QTest::newRow("sem conexao") << QStringList{email, QStringLiteral("vendedor@demo.com.br"), QStringLiteral("--senha-stdin")}
                                 << QStringLiteral("demo123") << true << 1
                                 << QStringLiteral("Não foi possível concluir a sincronização, verifique sua conexão e tente sincronizar novamente por favor")
                                 << 0;
    // A missing --email exits with 2 and the usage text; every other failure exits with 1.
    QTest::newRow("sem e-mail") << QStringList{QStringLiteral("--senha-stdin")} << QStringLiteral("demo123") << false << 2
                                << QStringLiteral("Uso: mirto_sincronizar --email E [--senha-stdin]  (a senha vem da entrada padrão)") << 0;
}

void TstSincCli::falhas()
{
    QFETCH(QStringList, argumentos);
    QFETCH(QString, senha);
    QFETCH(bool, semSonda);
    QFETCH(int, codigo);
    QFETCH(QString, mensagem);
    QFETCH(int, configuracoes);
    AmbienteSinc amb(true);
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    int porta = -1;
    // Binds port 0 to get a free port from the system, then closes it, so the probe's connection
    // is refused and the device appears offline.
    if (semSonda) {
        QTcpServer s;
        QVERIFY(s.listen(QHostAddress::LocalHost, 0));
        porta = s.serverPort();
        s.close();
    }
    const Resultado r = rodar(amb, argumentos, senha, porta);
    QCOMPARE(r.codigo, codigo);
    // Failures are reported on standard error only, compared after trimming.
    QCOMPARE(r.erro.trimmed(), mensagem);
    QVERIFY(!r.saida.contains(senha));
    QCOMPARE(amb.valorLocal(QStringLiteral("SELECT COUNT(*) FROM CONFIGURACAO")).toInt(), configuracoes);
    // No failure may leave any downloaded customer on the device.
    QCOMPARE(amb.valorLocal(QStringLiteral("SELECT COUNT(*) FROM PESSOAS")).toInt(), 0);
}

QTEST_GUILESS_MAIN(TstSincCli)
#include "tst_sinc_cli.moc"
