// Benchmark of the main menu's sync sequence.
//
// Generates a large company in a fresh central database (customers with one
// telephone and one e-mail each, products, price tables, fixed prices and
// open receivables) and pending orders with their lines on a fresh device
// database, then times each step of the sequence and prints the rows it
// moved per second; a second run of the sequence then finds every row on
// the device already. Not a test: bench/run.sh starts a throwaway server and
// runs it at two sizes.
//
//   bench_sinc --escala 0.25 [--fonte DIR] [--modelo FILE] [--trabalho DIR]
//
// The central server comes from the settings printed by
// scripts/central-db.sh (MIRTO_SERVIDOR_REMOTO, MIRTO_PORTA_REMOTA,
// MIRTO_USUARIO_REMOTO, MIRTO_SENHA_REMOTA); the database is created under a
// name the application user may create (mirto_t...) and dropped at the end.

#include "AppError.h"
#include "SqlScript.h"
#include "DmPrincipal.h"
#include "DmSinc.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>

#include <cstdio>

namespace {

const QString kCnpj = QStringLiteral("27450318000120");
constexpr int kLote = 500;   // rows per multi-row INSERT

QTextStream &saida()
{
    static QTextStream s(stdout);
    return s;
}

void executar(QSqlQuery &q, const QString &sql)
{
    if (!q.exec(sql))
        throw AppError(q.lastError().text() + QStringLiteral("\n") + sql.left(300));
}

QString texto(const QString &s)
{
    QString t = s;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString chave()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QString semChaves()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Inserts `total` rows made by `linha(i)` in multi-row statements.
void inserirEmLotes(QSqlQuery &q, const QString &cabecalho, int total, const std::function<QString(int)> &linha)
{
    executar(q, QStringLiteral("START TRANSACTION"));
    for (int inicio = 0; inicio < total; inicio += kLote) {
        QStringList valores;
        for (int i = inicio; i < qMin(total, inicio + kLote); ++i)
            valores << linha(i);
        executar(q, cabecalho + valores.join(QStringLiteral(",\n")));
    }
    executar(q, QStringLiteral("COMMIT"));
}

struct Tamanhos {
    int clientes, produtos, tabelas, precosFixos, contas, pedidos, itens;
};

void gerarCentral(QSqlDatabase db, const Tamanhos &t)
{
    QSqlQuery q(db);
    QVector<QString> guidsPessoas(t.clientes);
    for (QString &g : guidsPessoas)
        g = chave();

    inserirEmLotes(q,
                   QStringLiteral("INSERT INTO PESSOAS (ID, GUID, SINCRONIZAR_REGISTRO, CADASTRO, TIPO, RAZAO, CNPJ, IE, "
                                  "FANTASIA, RELACAO, CEP, ID_IBGE, BAIRRO, LOGRADOURO, NUMERO, NOME_CONTATO, "
                                  "CREDITO_LIMITE, ATIVO, SIMPLES_MEI, ISENTO, NAO_CONTRIBUINTE, COBRANCA_ANTES, "
                                  "EMITENTE_CNPJ) VALUES\n"),
                   t.clientes, [&](int i) {
                       return QStringLiteral("(%1, %2, 0, '2024-03-%3 10:00:00', 'J', %4, %5, 'ISENTO', %6, 'Cliente', "
                                             "'80000-000', 4106902, 'Centro', %7, '%8', 'Contato', %9, 'S', 'N', 'N', "
                                             "'N', 3, %10)")
                           .arg(i + 1)
                           .arg(texto(guidsPessoas[i]))
                           .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                           .arg(texto(QStringLiteral("Cliente %1 Comércio de Alimentos Ltda").arg(i + 1)))
                           .arg(texto(QStringLiteral("%1").arg(10000000000000LL + i, 14, 10, QLatin1Char('0'))))
                           .arg(texto(QStringLiteral("Cliente %1").arg(i + 1)))
                           .arg(texto(QStringLiteral("Rua %1").arg(i % 500)))
                           .arg(i % 2000)
                           .arg(1000 + i % 9000)
                           .arg(texto(kCnpj));
                   });
    inserirEmLotes(q,
                   QStringLiteral("INSERT INTO PESSOAS_FONE (ID, GUID, GUID_PESSOA, ID_PESSOA, FONE, TIPO, "
                                  "SINCRONIZAR_REGISTRO, EMITENTE_CNPJ) VALUES\n"),
                   t.clientes, [&](int i) {
                       return QStringLiteral("(%1, %2, %3, %1, '(41) 3%4', 'Telefone', 0, %5)")
                           .arg(i + 1)
                           .arg(texto(chave()), texto(guidsPessoas[i]))
                           .arg(i % 10000000, 7, 10, QLatin1Char('0'))
                           .arg(texto(kCnpj));
                   });
    inserirEmLotes(q,
                   QStringLiteral("INSERT INTO PESSOAS_EMAIL (ID, GUID, GUID_PESSOA, ID_PESSOA, EMAIL, TIPO, "
                                  "SINCRONIZAR_REGISTRO, EMITENTE_CNPJ) VALUES\n"),
                   t.clientes, [&](int i) {
                       return QStringLiteral("(%1, %2, %3, %1, 'cliente%1@exemplo.com.br', 'Email', 0, %4)")
                           .arg(i + 1)
                           .arg(texto(chave()), texto(guidsPessoas[i]), texto(kCnpj));
                   });
    inserirEmLotes(q,
                   QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, REFERENCIA, BARRAS, DESCRICAO, ID_FORNECEDOR, "
                                  "ID_TIPO, PRECO_VENDA, PRECO_CUSTO, ESTOQUE, ESTOQUE_MINIMO, ID_UND_MEDIDA, "
                                  "ID_CATEGORIA, ATIVO, USA_KIT, KIT_DESMEMBRAR, DATA_VALIDADE, GUID, "
                                  "SINCRONIZAR_REGISTRO, EMITENTE_CNPJ) VALUES\n"),
                   t.produtos, [&](int i) {
                       // One product in fifty is inactive: downloaded, then deleted.
                       return QStringLiteral("(%1, '%2', 'REF%1', '789%2', %3, %4, 1, %5, %6, %7, 5, 1, %8, '%9', "
                                             "'N', 'N', '2026-12-31 00:00:00', %10, 0, %11)")
                           .arg(i + 1)
                           .arg(i + 1, 6, 10, QLatin1Char('0'))
                           .arg(texto(QStringLiteral("Produto %1 embalagem 1 kg").arg(i + 1)))
                           .arg(1 + i % 40)
                           .arg(2.5 + (i % 400) / 4.0)
                           .arg(1.5 + (i % 400) / 5.0)
                           .arg(i % 300)
                           .arg(1 + i % 25)
                           .arg(i % 50 == 49 ? QStringLiteral("N") : QStringLiteral("S"))
                           .arg(texto(chave()), texto(kCnpj));
                   });
    inserirEmLotes(q,
                   QStringLiteral("INSERT INTO PRODUTOS_TABELA_PRECO (ID, DESCRICAO, TIPO, PERCENTUAL, ATIVO, GUID, "
                                  "SINCRONIZAR_REGISTRO, EMITENTE_CNPJ) VALUES\n"),
                   t.tabelas, [&](int i) {
                       return QStringLiteral("(%1, 'Tabela %1', %2, %3, 'S', %4, 0, %5)")
                           .arg(i + 1)
                           .arg(texto(i % 2 ? QStringLiteral("Desconto sobre o preço de venda")
                                            : QStringLiteral("Acréscimo sobre o preço de venda")))
                           .arg(2 + i)
                           .arg(texto(chave()), texto(kCnpj));
                   });
    inserirEmLotes(q,
                   QStringLiteral("INSERT INTO PRODUTOS_TABELA_PRECO_FIXO (ID, ID_TABELA, ID_PRODUTO, VALOR, GUID, "
                                  "SINCRONIZAR_REGISTRO, EMITENTE_CNPJ) VALUES\n"),
                   t.precosFixos, [&](int i) {
                       return QStringLiteral("(%1, %2, %3, %4, %5, 0, %6)")
                           .arg(i + 1)
                           .arg(1 + i % t.tabelas)
                           .arg(1 + (i / t.tabelas) % t.produtos)
                           .arg(3.0 + (i % 500) / 4.0)
                           .arg(texto(chave()), texto(kCnpj));
                   });
    inserirEmLotes(q,
                   QStringLiteral("INSERT INTO CONTAS_RECEBER (ID, ID_VENDA, DOCUMENTO, ID_PESSOA, PLANO_CONTAS, "
                                  "ESPECIE, VALOR, DATA_EMISSAO, DATA_VENCIMENTO, DESCONTO, ACRESCIMO, "
                                  "VALOR_RECEBIDO, RECEBIDO, NOSSO_NUMERO, GERAR_REMESSA, GUID, "
                                  "SINCRONIZAR_REGISTRO, EMITENTE_CNPJ, RECEBIDO_MOBILE) VALUES\n"),
                   t.contas, [&](int i) {
                       // One in ten is already received and stays centrally.
                       return QStringLiteral("(%1, %1, 'DOC-%1', %2, '1.1.2', 'Boleto', %3, '2025-01-10 00:00:00', "
                                             "'2025-02-10 00:00:00', 0, 0, 0, '%4', '%1', 'N', %5, 0, %6, 'N')")
                           .arg(i + 1)
                           .arg(1 + i % t.clientes)
                           .arg(50.0 + (i % 1000) / 4.0)
                           .arg(i % 10 == 9 ? QStringLiteral("Sim") : QStringLiteral("Não"))
                           .arg(texto(semChaves()), texto(kCnpj));
                   });
}

void gerarLocal(const QString &caminho, const Tamanhos &t, const QString &email)
{
    const QString conexao = QStringLiteral("bench-local");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexao);
        db.setDatabaseName(caminho);
        if (!db.open())
            throw AppError(db.lastError().text());
        QSqlQuery q(db);
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO CONFIGURACAO (EMAIL, COD_VENDEDOR, NOME_VENDEDOR, EMITENTE_CNPJ, "
                                 "CREDENCIADO, ID_USUARIO) VALUES (?, 901, 'Vendedor', ?, 'Sim', 1)"));
        q.addBindValue(email);
        q.addBindValue(kCnpj);
        if (!q.exec())
            throw AppError(q.lastError().text());
        QSqlQuery v(db);
        v.prepare(QStringLiteral("INSERT INTO VENDAS (ID, VENDA, STATUS, DATA_EMISSAO, ID_CLIENTE, CLIENTE_NOME, "
                                 "ID_VENDEDOR, ID_CFOP, PLANO_CONTAS, ADICIONAIS, VALOR_DESPESAS, TOTAL_PRODUTOS, "
                                 "DESCONTO, TOTAL_VENDA, ORIGEM, ID_TABELA_PRECO, GUID, SINCRONIZAR_REGISTRO, "
                                 "EMITENTE_CNPJ, GUID_CLIENTE) VALUES (?, '000000', 'Pendente, aguardando faturamento', "
                                 "'2025-06-01 10:00:00', ?, ?, 901, 1, '2.1', 'Entregar pela manhã', 0, ?, 0, ?, "
                                 "'Mobile', 1, ?, -2, ?, ?)"));
        QSqlQuery it(db);
        it.prepare(QStringLiteral("INSERT INTO VENDAS_ITENS (ID, ID_VENDA, ID_PRODUTO, PRODUTO_DESCRICAO, "
                                  "ID_UND_MEDIDA, VALOR_UNITARIO, QUANTIDADE, DESCONTO_VALOR, DESCONTO_PORCENTO, "
                                  "VALOR_TOTAL, GUID, SINCRONIZAR_REGISTRO, EMITENTE_CNPJ, GUID_VENDA, GUID_PRODUTO) "
                                  "VALUES (?, ?, ?, ?, 1, ?, ?, 0, 0, ?, ?, -2, ?, ?, ?)"));
        const int itensPorPedido = qMax(1, t.itens / qMax(1, t.pedidos));
        int item = 0;
        for (int p = 0; p < t.pedidos; ++p) {
            const QString guidVenda = semChaves();
            double total = 0;
            for (int k = 0; k < itensPorPedido && item < t.itens; ++k, ++item) {
                const double unitario = 2.5 + (item % 400) / 4.0;
                const double quantidade = 1 + item % 6;
                total += unitario * quantidade;
                it.addBindValue(-(item + 1));
                it.addBindValue(-(p + 1));
                it.addBindValue(1 + item % t.produtos);
                it.addBindValue(QStringLiteral("Produto %1 embalagem 1 kg").arg(1 + item % t.produtos));
                it.addBindValue(unitario);
                it.addBindValue(quantidade);
                it.addBindValue(unitario * quantidade);
                it.addBindValue(semChaves());
                it.addBindValue(kCnpj);
                it.addBindValue(guidVenda);
                it.addBindValue(chave());
                if (!it.exec())
                    throw AppError(it.lastError().text());
            }
            v.addBindValue(-(p + 1));
            v.addBindValue(1 + p % t.clientes);
            v.addBindValue(QStringLiteral("Cliente %1").arg(1 + p % t.clientes));
            v.addBindValue(total);
            v.addBindValue(total);
            v.addBindValue(guidVenda);
            v.addBindValue(kCnpj);
            v.addBindValue(chave());
            if (!v.exec())
                throw AppError(v.lastError().text());
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(conexao);
}

int rodar(double escala, const QString &fonte, const QString &modelo, const QString &trabalho)
{
    auto escalar = [escala](int n) { return qMax(1, int(n * escala + 0.5)); };
    const Tamanhos t{escalar(20000), escalar(50000), 10, escalar(50000), escalar(10000), escalar(1000), escalar(10000)};

    ConfigCentral cfg;
    cfg.ServidorRemoto = qEnvironmentVariable("MIRTO_SERVIDOR_REMOTO");
    cfg.PortaRemota = qEnvironmentVariableIntValue("MIRTO_PORTA_REMOTA");
    cfg.UsuarioRemoto = qEnvironmentVariable("MIRTO_USUARIO_REMOTO");
    cfg.SenhaRemota = qEnvironmentVariable("MIRTO_SENHA_REMOTA");
    if (cfg.ServidorRemoto.isEmpty() || cfg.UsuarioRemoto.isEmpty())
        throw AppError(QStringLiteral("defina MIRTO_SERVIDOR_REMOTO, MIRTO_PORTA_REMOTA, MIRTO_USUARIO_REMOTO e "
                                      "MIRTO_SENHA_REMOTA (scripts/central-db.sh start os imprime)"));
    cfg.BancoRemoto = QStringLiteral("mirto_tbench_%1_%2")
                          .arg(QCoreApplication::applicationPid())
                          .arg(QRandomGenerator::global()->bounded(1000000));

    saida() << QStringLiteral("escala %1: central %2 clientes (+%2 telefones, +%2 e-mails), %3 produtos, %4 tabelas "
                              "de preço, %5 preços fixos, %6 contas a receber; aparelho %7 pedidos com %8 itens")
                   .arg(escala)
                   .arg(t.clientes)
                   .arg(t.produtos)
                   .arg(t.tabelas)
                   .arg(t.precosFixos)
                   .arg(t.contas)
                   .arg(t.pedidos)
                   .arg(t.itens)
            << Qt::endl;

    // Central database.
    const QString admin = QStringLiteral("bench-central");
    QElapsedTimer relogio;
    relogio.start();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), admin);
        db.setHostName(cfg.ServidorRemoto);
        db.setPort(cfg.PortaRemota);
        db.setUserName(cfg.UsuarioRemoto);
        db.setPassword(cfg.SenhaRemota);
        if (!db.open())
            throw AppError(db.lastError().text());
        QSqlQuery q(db);
        executar(q, QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(cfg.BancoRemoto));
        executar(q, QStringLiteral("USE `%1`").arg(cfg.BancoRemoto));
        QFile schema(fonte + QStringLiteral("/db/central/schema.sql"));
        if (!schema.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("não foi possível ler %1").arg(schema.fileName()));
        for (const QString &c : SqlScript::dividir(QString::fromUtf8(schema.readAll())))
            executar(q, c);
        gerarCentral(db, t);
    }

    // Device database.
    QDir dir(trabalho);
    const QString pasta = dir.filePath(QStringLiteral("aparelho-%1").arg(escala));
    QDir(pasta).removeRecursively();
    QDir().mkpath(pasta + QStringLiteral("/bd"));
    if (!QFile::copy(modelo, pasta + QStringLiteral("/bd/mirto.s3db")))
        throw AppError(QStringLiteral("não foi possível copiar %1").arg(modelo));
    QFile::setPermissions(pasta + QStringLiteral("/bd/mirto.s3db"), QFile::ReadOwner | QFile::WriteOwner);
    const QString email = QStringLiteral("vendedor@demo.com.br");
    gerarLocal(pasta + QStringLiteral("/bd/mirto.s3db"), t, email);
    saida() << QStringLiteral("dados gerados em %1 s").arg(relogio.elapsed() / 1000.0, 0, 'f', 1) << Qt::endl;
    QDir::setCurrent(pasta);

    int codigo = 0;
    {
        TdmPrincipal dm;
        dm.DataModuleCreate();
        TdmSinc sinc(&dm);
        sinc.aplicarConfiguracao(cfg);
        sinc.DataModuleCreate();
        dm.qryConfiguracoes.close();
        dm.qryConfiguracoes.setSql(TdmSinc::SqlConfiguracaoPorEmail);
        dm.qryConfiguracoes.setParam(QStringLiteral("email"), email);
        dm.qryConfiguracoes.open();

        const QString prefixo = QStringLiteral("Aguarde, estamos sincronizando informações ");
        // The first run finds an empty device; the second one finds every
        // row already there (updates instead of inserts, nothing to send).
        for (const QString &titulo : {QStringLiteral("primeira execução (aparelho vazio)"),
                                      QStringLiteral("segunda execução (tudo já no aparelho)")}) {
            saida() << titulo << Qt::endl;
            saida() << QStringLiteral("  %1 %2 %3 %4").arg(QStringLiteral("passo"), -32).arg(QStringLiteral("linhas"), 8)
                           .arg(QStringLiteral("segundos"), 10).arg(QStringLiteral("linhas/s"), 10)
                    << Qt::endl;
            QElapsedTimer total, passo;
            total.start();
            int linhasTotais = 0;
            sinc.iniciarExecucao();
            sinc.executar(
                TdmSinc::sequencia(TdmSinc::Execucao::Menu), [&](const QString &) { passo.start(); },
                [&](const TdmSinc::Passo &p, int linhas) {
                    const double s = passo.nsecsElapsed() / 1e9;
                    linhasTotais += linhas;
                    QString nome = p.rotulo;
                    nome.remove(prefixo);
                    saida() << QStringLiteral("  %1 %2 %3 %4")
                                   .arg(nome, -32)
                                   .arg(linhas, 8)
                                   .arg(s, 10, 'f', 2)
                                   .arg(linhas > 0 && s > 0 ? QString::number(linhas / s, 'f', 0) : QStringLiteral("-"), 10)
                            << Qt::endl;
                });
            const double s = total.nsecsElapsed() / 1e9;
            saida() << QStringLiteral("  %1 %2 %3 %4")
                           .arg(QStringLiteral("total"), -32)
                           .arg(linhasTotais, 8)
                           .arg(s, 10, 'f', 2)
                           .arg(QString::number(linhasTotais / s, 'f', 0), 10)
                    << Qt::endl;
        }
        sinc.connRemoto.close();
    }

    {
        QSqlDatabase db = QSqlDatabase::database(admin, false);
        QSqlQuery q(db);
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(cfg.BancoRemoto));
        db.close();
    }
    QSqlDatabase::removeDatabase(admin);
    return codigo;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Mede a sincronização completa do menu."));
    parser.addHelpOption();
    const QCommandLineOption optEscala(QStringLiteral("escala"), QStringLiteral("Fator de tamanho (1.0 = tamanho cheio)."),
                                       QStringLiteral("fator"), QStringLiteral("1.0"));
    const QCommandLineOption optFonte(QStringLiteral("fonte"), QStringLiteral("Pasta do projeto (db/central/schema.sql)."),
                                      QStringLiteral("pasta"), QStringLiteral(MIRTO_SOURCE_DIR));
    const QCommandLineOption optModelo(QStringLiteral("modelo"), QStringLiteral("Banco do aparelho preparado."),
                                       QStringLiteral("arquivo"), QStringLiteral(MIRTO_TEMPLATE_DB));
    const QCommandLineOption optTrabalho(QStringLiteral("trabalho"), QStringLiteral("Pasta para o banco do aparelho."),
                                         QStringLiteral("pasta"));
    parser.addOption(optEscala);
    parser.addOption(optFonte);
    parser.addOption(optModelo);
    parser.addOption(optTrabalho);
    parser.process(app);

    bool ok = false;
    const double escala = parser.value(optEscala).toDouble(&ok);
    if (!ok || escala <= 0) {
        fprintf(stderr, "escala inválida\n");
        return 2;
    }
    QTemporaryDir temporaria;
    const QString trabalho = parser.isSet(optTrabalho) ? parser.value(optTrabalho) : temporaria.path();
    try {
        return rodar(escala, parser.value(optFonte), parser.value(optModelo), trabalho);
    } catch (const std::exception &e) {
        saida().flush();
        QTextStream(stderr) << errorMessage(e) << Qt::endl;
        return 1;
    }
}
