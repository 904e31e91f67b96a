// Benchmark of the main menu's sync sequence.
//
// Generates a large company in a fresh central database (customers with one
// telephone and one e-mail each, products, price tables, fixed prices and
// open receivables) and pending orders with their lines on a fresh device
// database, then measures, in one process:
//   - the bulk-copy floor: the same rows, one plain SELECT per table, into an
//     empty device database in one SQLite transaction of prepared inserts;
//   - the first run of the menu's sequence on the empty device (each step's
//     rows per second; the downloads together, and the order upload on
//     loopback), with the process's peak resident memory during the run;
//   - the second run, with every row already on the device;
//   - the upload of pending orders and their lines through a loopback relay
//     that holds every chunk 25 ms in each direction (a phone link).
// Not a test: bench/run.sh starts a throwaway server and runs it at two sizes.
//
//   bench_sinc --escala 0.25 [--proxy-pedidos N] [--atraso-ms 25]
//              [--fonte DIR] [--modelo FILE] [--trabalho DIR]
//
// The central server comes from the settings printed by
// scripts/central-db.sh (MIRTO_SERVIDOR_REMOTO, MIRTO_PORTA_REMOTA,
// MIRTO_USUARIO_REMOTO, MIRTO_SENHA_REMOTA); the database is created under a
// name the application user may create (mirto_t...) and dropped at the end.

#include "AppError.h"
#include "ProxyAtraso.h"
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
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>

#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The company key written into EMITENTE_CNPJ of every generated central and device row and of the
// account row; the floor copy filters every table by it, so all generated data belongs to this one
// company.
const QString kCnpj = QStringLiteral("27450318000120");
// The last batch of a table takes whatever is left: 5000 customers at scale 0.25 make ten full
// statements, and 1200 rows would make two of 500 and one of 200.
constexpr int kLote = 500;   // rows per multi-row INSERT

// One stream on standard output shared by every report line; being static it keeps its buffer
// between calls, which is why main flushes it before writing an error to stderr.
QTextStream &saida()
{
    static QTextStream s(stdout);
    return s;
}

// Turns a failed statement into an AppError carrying the driver's message and only the first 300
// characters of the SQL, so a failing 500-row batch does not flood the terminal.
void executar(QSqlQuery &q, const QString &sql)
{
    if (!q.exec(sql))
        throw AppError(q.lastError().text() + QStringLiteral("\n") + sql.left(300));
}

// Builds an SQL string literal by doubling each single quote, so O'Brien becomes 'O''Brien'; the
// central rows go in as plain SQL text, not bound values, so every text value passes through here.
QString texto(const QString &s)
{
    QString t = s;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// A new upper-case UUID in braces on each call; used for customer, phone, e-mail, product and
// price-table keys and for the customer and product references of device orders and lines.
QString chave()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

// The same form without braces, used for receivables, orders and order lines.
QString semChaves()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Inserts `total` rows made by `linha(i)` in multi-row statements.
void inserirEmLotes(QSqlQuery &q, const QString &cabecalho, int total, const std::function<QString(int)> &linha)
{
    // All batches of a table share one transaction; linha is called for each index from 0 to total
    // - 1 in order, and a total of 0 runs only START TRANSACTION and COMMIT.
    executar(q, QStringLiteral("START TRANSACTION"));
    // Batch starts step by kLote and the inner bound is clamped to total: with total 1200 the
    // batches are 0–499, 500–999 and 1000–1199.
    for (int inicio = 0; inicio < total; inicio += kLote) {
        QStringList valores;
        for (int i = inicio; i < qMin(total, inicio + kLote); ++i)
            valores << linha(i);
        // The header ends in VALUES and a newline, so the joined tuples make a single INSERT ...
        // VALUES (...),(...) statement per batch.
        executar(q, cabecalho + valores.join(QStringLiteral(",\n")));
    }
    executar(q, QStringLiteral("COMMIT"));
}

// Row counts of the generated data: customers (with as many phones and as many e-mails), products,
// price tables, fixed prices and receivables on the central side, pending orders and their lines
// on the device.
struct Tamanhos {
    int clientes, produtos, tabelas, precosFixos, contas, pedidos, itens;
};

// Tables are filled in a fixed order, each in its own transaction; ids run from 1 to n, so the
// references made by arithmetic such as 1 + i % n always name an existing row.
void gerarCentral(QSqlDatabase db, const Tamanhos &t)
{
    QSqlQuery q(db);
    // Customer GUIDs are drawn once, before any insert, so phone row i and e-mail row i can carry
    // customer i's GUID as GUID_PESSOA alongside ID_PESSOA i + 1.
    QVector<QString> guidsPessoas(t.clientes);
    for (QString &g : guidsPessoas)
        g = chave();

    // Customer i gets id i + 1, registration day 1 + i % 28 padded to two digits (customer 30 gets
    // day 02), document number 10000000000000 + i, street i % 500, number i % 2000 and credit 1000
    // + i % 9000; ATIVO is always 'S', so every customer passes the download's active filter.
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
    // The %1 placeholder appears twice, so ID and ID_PESSOA are both i + 1; the phone ends in i %
    // 10000000 padded to seven digits.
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
    // Product i has code i + 1 padded to six digits (product 1 is 000001, barcode 789000001),
    // supplier 1 + i % 40, sale price 2.5 + (i % 400) / 4 (from 2.5 up to 102.25), cost 1.5 + (i %
    // 400) / 5, stock i % 300 and category 1 + i % 25; the inactive ones are products 50, 100, 150
    // and so on.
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
    // TIPO alternates by index (even tables get the increase text, odd ones the discount text) and
    // PERCENTUAL is 2 + i, so the ten tables run from 2 to 11.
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
    // Table is 1 + i % tabelas and product 1 + (i / tabelas) % produtos, so each run of ten rows
    // puts one product in all ten tables: rows 0–9 are product 1 in tables 1–10, rows 10–19
    // product 2; a (table, product) pair only repeats after tabelas × produtos rows.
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
    // Receivable i belongs to customer 1 + i % clientes and is worth 50 + (i % 1000) / 4;
    // receivables 10, 20, 30 and so on are marked 'Sim', so the download's RECEBIDO filter leaves
    // 9000 of 10000.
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

// Writes the device side into the SQLite file at caminho: the account row for the given e-mail,
// then the orders and their lines, all in one transaction on a connection that is removed before
// returning.
void gerarLocal(const QString &caminho, const Tamanhos &t, const QString &email)
{
    // The inner block makes the QSqlDatabase and QSqlQuery objects go out of scope before
    // removeDatabase, which Qt expects when a connection is removed.
    const QString conexao = QStringLiteral("bench-local");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexao);
        db.setDatabaseName(caminho);
        if (!db.open())
            throw AppError(db.lastError().text());
        QSqlQuery q(db);
        // Without this transaction SQLite would commit every insert on its own.
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO CONFIGURACAO (EMAIL, COD_VENDEDOR, NOME_VENDEDOR, EMITENTE_CNPJ, "
                                 "CREDENCIADO, ID_USUARIO) VALUES (?, 901, 'Vendedor', ?, 'Sim', 1)"));
        q.addBindValue(email);
        q.addBindValue(kCnpj);
        if (!q.exec())
            throw AppError(q.lastError().text());
        QSqlQuery v(db);
        // Order and line statements are prepared once and rebound per row; both take negative ids
        // (-1, -2, ...) and SINCRONIZAR_REGISTRO -2.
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
        // The line counter runs across all orders, so line ids and products keep advancing from
        // one order to the next, and the inner loop also stops once t.itens lines exist.
        int item = 0;
        for (int p = 0; p < t.pedidos; ++p) {
            const QString guidVenda = semChaves();
            double total = 0;
            for (int k = 0; k < itensPorPedido && item < t.itens; ++k, ++item) {
                const double unitario = 2.5 + (item % 400) / 4.0;
                const double quantidade = 1 + item % 6;
                total += unitario * quantidade;
                // Positional binding must follow the placeholders: line id, order id, product,
                // description, unit price, quantity, line total, line GUID, company, order GUID,
                // product GUID.
                it.addBindValue(-(item + 1));
                it.addBindValue(-(p + 1));
                // Product ids cycle through 1 .. produtos, so every line references a generated
                // product.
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
            // The order row is written after its lines because TOTAL_PRODUTOS and TOTAL_VENDA both
            // take the total summed from them.
            v.addBindValue(-(p + 1));
            // Customers cycle 1 .. clientes, and the name matches the FANTASIA the central side
            // gives that customer.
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
    // Removed only after the block above has released every object using the connection.
    QSqlDatabase::removeDatabase(conexao);
}

// Peak resident size of the process since the last reset, in MB (Linux).
double picoMemoriaMb()
{
    // Reads the VmHWM line, such as "VmHWM:   123456 kB", skips its six-character label and
    // converts kB to MB: 123456 / 1024 gives 120.56. Returns -1 when the file cannot be read or
    // the line is absent.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Processor seconds used so far by this process and by the central server
// (its pid in MIRTO_BENCH_PID_CENTRAL, set by bench/run.sh): unlike the
// elapsed time, hardly moved by other work on the machine.
double cpuServidor();
// Declared ahead of cpuSegundos, which uses both.
double cpuProprio();
// A step's processor cost thus includes the server's work on the step's queries; when no server
// pid is set, cpuServidor adds 0 and only this process counts.
double cpuSegundos()
{
    return cpuProprio() + cpuServidor();
}

double cpuProprio()
{
    // User plus system time of this process, with microseconds turned into seconds: 1 s and 250000
    // µs make 1.25.
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_utime.tv_sec + uso.ru_utime.tv_usec / 1e6 + uso.ru_stime.tv_sec + uso.ru_stime.tv_usec / 1e6;
}

double cpuServidor()
{
    // Stays 0 when the variable is empty or the stat file cannot be opened, so the figures then
    // hold only this process.
    double s = 0;
    const QString pid = qEnvironmentVariable("MIRTO_BENCH_PID_CENTRAL").trimmed();
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!pid.isEmpty() && f.open(QIODevice::ReadOnly)) {
        // Fields 14 and 15, after the parenthesised command name.
        const QByteArray linha = f.readAll();
        // Cutting after the last ')' and skipping ") " survives a command name with spaces or
        // parentheses; the list then starts at field 3, so utime (field 14) is index 11 and stime
        // (field 15) index 12, both in clock ticks: 250 + 50 ticks at 100 per second give 3.0 s.
        const QList<QByteArray> campos = linha.mid(linha.lastIndexOf(')') + 2).split(' ');
        if (campos.size() > 12)
            s += (campos[11].toDouble() + campos[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
    }
    return s;
}

// Current resident size of the process, in MB (Linux).
double residenteMb()
{
    // Same parsing as picoMemoriaMb on the VmRSS line, whose label is also six characters, so this
    // is the size now rather than the peak.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Starts a new peak: from here on VmHWM follows the current resident size.
// Freed heap is handed back first, so that what the floor's copy read does
// not count as the run's.
void zerarPicoMemoria()
{
    // If clear_refs cannot be opened nothing is reset, and VmHWM keeps the peak reached earlier,
    // during data generation and the floor.
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The tables the menu run downloads, with the filter of each download.
struct Descarga {
    QString tabela, filtro;
};
const QVector<Descarga> &descargas()
{
    // Built once on first call; only active customers and receivables not yet received are
    // downloaded, all other tables whole.
    static const QVector<Descarga> d{
        {QStringLiteral("PESSOAS"), QStringLiteral(" AND ATIVO = 'S'")},
        {QStringLiteral("PESSOAS_EMAIL"), QString()},
        {QStringLiteral("PESSOAS_FONE"), QString()},
        {QStringLiteral("PRODUTOS"), QString()},
        {QStringLiteral("PRODUTOS_TABELA_PRECO_FIXO"), QString()},
        {QStringLiteral("PRODUTOS_TABELA_PRECO"), QString()},
        {QStringLiteral("CONTAS_RECEBER"), QStringLiteral(" AND RECEBIDO != 'Sim'")},
    };
    return d;
}

// The bulk-copy floor: the company's rows of every downloaded table, one
// plain forward-only SELECT per table of the columns both sides have, into
// an empty device database in one transaction of prepared inserts. Returns
// the seconds it took and the rows copied.
QPair<double, int> piso(const QString &conexaoCentral, const QString &modelo, const QString &pasta)
{
    // The previous copy is removed first because QFile::copy does not overwrite an existing file.
    const QString arquivo = pasta + QStringLiteral("/piso.s3db");
    QFile::remove(arquivo);
    if (!QFile::copy(modelo, arquivo))
        throw AppError(QStringLiteral("não foi possível copiar %1").arg(modelo));
    // The copy is made readable and writable by its owner, so inserts into it can succeed.
    QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner);
    const QString conexao = QStringLiteral("bench-piso");
    QElapsedTimer relogio;
    int linhas = 0;
    {
        QSqlDatabase local = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexao);
        local.setDatabaseName(arquivo);
        if (!local.open())
            throw AppError(local.lastError().text());
        // Fetches the central connection opened in rodar by name, with false so it is not
        // reopened.
        QSqlDatabase central = QSqlDatabase::database(conexaoCentral, false);
        // The clock starts after the file copy and the local open, so only the reads, inserts and
        // commit count.
        relogio.start();
        local.transaction();
        for (const Descarga &d : descargas()) {
            QSqlQuery colunasLocais(local);
            // A WHERE 1 = 0 query returns no rows but still gives each side's column list, on the
            // device and on the central server.
            executar(colunasLocais, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(d.tabela));
            QSqlQuery leitura(central);
            leitura.setForwardOnly(true);
            executar(leitura, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(d.tabela));
            QStringList colunas;
            // Keeps the central columns, in central order, that the device table also has; columns
            // present on only one side are neither read nor written.
            for (int c = 0; c < leitura.record().count(); ++c)
                if (colunasLocais.record().indexOf(leitura.record().fieldName(c)) >= 0)
                    colunas << leitura.record().fieldName(c);
            QStringList marcas(colunas.size(), QStringLiteral("?"));
            QSqlQuery escrita(local);
            escrita.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(d.tabela, colunas.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))));
            // The real read selects just those columns in the same order as the insert's
            // placeholders, so value c binds to placeholder c; the WHERE is the company condition
            // followed by the table's filter, such as AND ATIVO = 'S'.
            executar(leitura, QStringLiteral("SELECT %1 FROM %2 WHERE EMITENTE_CNPJ = %3%4")
                                  .arg(colunas.join(QLatin1Char(',')), d.tabela, texto(kCnpj), d.filtro));
            // One prepared insert per row inside the single transaction; linhas counts rows across
            // all tables.
            while (leitura.next()) {
                for (int c = 0; c < colunas.size(); ++c)
                    escrita.bindValue(c, leitura.value(c));
                if (!escrita.exec())
                    throw AppError(escrita.lastError().text());
                ++linhas;
            }
        }
        local.commit();
        local.close();
    }
    QSqlDatabase::removeDatabase(conexao);
    // Elapsed nanoseconds to seconds, read after the commit and close, which are therefore timed.
    return {relogio.nsecsElapsed() / 1e9, linhas};
}

// A fresh device database in `pasta` with the account row and `t.pedidos`
// pending orders with `t.itens` lines.
void prepararAparelho(const QString &pasta, const QString &modelo, const Tamanhos &t, const QString &email)
{
    // Clears any earlier run in the folder, so every run starts from the template with only the
    // generated orders; rodar then makes this folder the current directory before building the
    // data modules.
    QDir(pasta).removeRecursively();
    QDir().mkpath(pasta + QStringLiteral("/bd"));
    if (!QFile::copy(modelo, pasta + QStringLiteral("/bd/mirto.s3db")))
        throw AppError(QStringLiteral("não foi possível copiar %1").arg(modelo));
    QFile::setPermissions(pasta + QStringLiteral("/bd/mirto.s3db"), QFile::ReadOwner | QFile::WriteOwner);
    gerarLocal(pasta + QStringLiteral("/bd/mirto.s3db"), t, email);
}

bool ehLoopback(const QString &servidor)
{
    return servidor == QLatin1String("127.0.0.1") || servidor == QLatin1String("::1")
        || servidor == QLatin1String("localhost");
}

int rodar(double escala, int pedidosProxy, int atrasoMs, const QString &fonte, const QString &modelo,
          const QString &trabalho)
{
    // Rounds to the nearest count with a minimum of one: 20000 × 0.25 = 5000, and 1000 × 0.0001 =
    // 0.1 becomes int(0.6) = 0 and then 1.
    auto escalar = [escala](int n) { return qMax(1, int(n * escala + 0.5)); };
    // The price tables stay at 10 at every scale.
    const Tamanhos t{escalar(20000), escalar(50000), 10, escalar(50000), escalar(10000), escalar(1000), escalar(10000)};

    ConfigCentral cfg;
    cfg.ServidorRemoto = qEnvironmentVariable("MIRTO_SERVIDOR_REMOTO");
    cfg.PortaRemota = qEnvironmentVariableIntValue("MIRTO_PORTA_REMOTA");
    cfg.UsuarioRemoto = qEnvironmentVariable("MIRTO_USUARIO_REMOTO");
    cfg.SenhaRemota = qEnvironmentVariable("MIRTO_SENHA_REMOTA");
    // Only server and user are required; an unset port reads as 0 and the password may be empty.
    if (cfg.ServidorRemoto.isEmpty() || cfg.UsuarioRemoto.isEmpty())
        throw AppError(QStringLiteral("defina MIRTO_SERVIDOR_REMOTO, MIRTO_PORTA_REMOTA, MIRTO_USUARIO_REMOTO e "
                                      "MIRTO_SENHA_REMOTA (scripts/central-db.sh start os imprime)"));
    // Process id plus a random number below 1000000, so two runs on one server get different
    // databases.
    cfg.BancoRemoto = QStringLiteral("mirto_tbench_%1_%2")
                          .arg(QCoreApplication::applicationPid())
                          .arg(QRandomGenerator::global()->bounded(1000000));

    // %2 appears three times because phones and e-mails number as many as customers.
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
    // Times the whole generation on both sides, schema creation included.
    QElapsedTimer relogio;
    relogio.start();
    {
        // The admin connection is opened without a database; after USE it stays open under its
        // name and serves the data generation, both floors and the final DROP.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), admin);
        db.setHostName(cfg.ServidorRemoto);
        db.setPort(cfg.PortaRemota);
        db.setUserName(cfg.UsuarioRemoto);
        db.setPassword(cfg.SenhaRemota);
        if (!db.open())
            throw AppError(db.lastError().text());
        QSqlQuery q(db);
        // Fails with AppError if a database of that name already exists.
        executar(q, QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(cfg.BancoRemoto));
        executar(q, QStringLiteral("USE `%1`").arg(cfg.BancoRemoto));
        QFile schema(fonte + QStringLiteral("/db/central/schema.sql"));
        if (!schema.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("não foi possível ler %1").arg(schema.fileName()));
        // The schema script is split into single statements that run one at a time on the new
        // database.
        for (const QString &c : SqlScript::dividir(QString::fromUtf8(schema.readAll())))
            executar(q, c);
        gerarCentral(db, t);
    }

    // Device databases: the one of the menu runs, and the one whose orders
    // go up through the delaying relay.
    QDir dir(trabalho);
    // Folder names carry the scale, such as aparelho-0.25, so runs at two sizes in one work folder
    // keep separate devices.
    const QString pasta = dir.filePath(QStringLiteral("aparelho-%1").arg(escala));
    const QString email = QStringLiteral("vendedor@demo.com.br");
    prepararAparelho(pasta, modelo, t, email);
    const QString pastaProxy = dir.filePath(QStringLiteral("aparelho-proxy-%1").arg(escala));
    // The relay device keeps the central sizes but holds pedidosProxy orders with ten lines each:
    // 1000 orders make 10000 lines, and gerarLocal then computes 10 lines per order.
    Tamanhos tProxy = t;
    tProxy.pedidos = pedidosProxy;
    tProxy.itens = pedidosProxy * 10;
    if (pedidosProxy > 0)
        prepararAparelho(pastaProxy, modelo, tProxy, email);
    saida() << QStringLiteral("dados gerados em %1 s").arg(relogio.elapsed() / 1000.0, 0, 'f', 1) << Qt::endl;

    // The floor, in the same run as the figures it bounds.
    double cpu = cpuSegundos();
    // The first floor runs before the menu runs and on the same central connection, so both share
    // the machine's state at the start.
    const auto [segundosPiso, linhasPiso] = piso(admin, modelo, trabalho);
    const double cpuPiso = cpuSegundos() - cpu;
    saida() << QStringLiteral("piso (cópia direta, %1 linhas): %2 s")
                   .arg(linhasPiso)
                   .arg(segundosPiso, 0, 'f', 2)
            << Qt::endl;
    // The menu run's data modules are built with the device folder as current directory.
    QDir::setCurrent(pasta);

    // Accumulators filled by the step callbacks below and read by the summary lines at the end.
    int codigo = 0;
    double cpuDescida = 0, cpuSegundaDescida = 0, cpuPasso = 0, cpuServidorPasso = 0;
    double descidaPrimeira = 0, descidaSegunda = 0, subidaLoopback = 0, segundaExecucao = 0, pico = 0, inicio = 0;
    int linhasDescida = 0, linhasSubida = 0;
    {
        // Order matters: the main module is created first, the sync module gets the central
        // settings before its own creation, and only then is qryConfiguracoes reopened with
        // TdmSinc::SqlConfiguracaoPorEmail and the e-mail the account row was written with.
        TdmPrincipal dm;
        dm.DataModuleCreate();
        TdmSinc sinc(&dm);
        sinc.aplicarConfiguracao(cfg);
        sinc.DataModuleCreate();
        dm.qryConfiguracoes.close();
        dm.qryConfiguracoes.setSql(TdmSinc::SqlConfiguracaoPorEmail);
        dm.qryConfiguracoes.setParam(QStringLiteral("email"), email);
        dm.qryConfiguracoes.open();

        // Stripped from each step label before it is printed and classified.
        const QString prefixo = QStringLiteral("Aguarde, estamos sincronizando informações ");
        // The first run finds an empty device; the second one finds every
        // row already there (updates instead of inserts, nothing to send).
        for (int execucao = 0; execucao < 2; ++execucao) {
            saida() << (execucao == 0 ? QStringLiteral("primeira execução (aparelho vazio)")
                                      : QStringLiteral("segunda execução (tudo já no aparelho)"))
                    << Qt::endl;
            // The peak is reset only before the first run, so the peak read after the second
            // covers both runs; inicio is the resident size just after the reset.
            if (execucao == 0) {
                zerarPicoMemoria();
                inicio = residenteMb();
            }
            // A negative field width left-aligns the step name in 32 columns; the others are
            // right-aligned.
            saida() << QStringLiteral("  %1 %2 %3 %4 %5").arg(QStringLiteral("passo"), -32).arg(QStringLiteral("linhas"), 8)
                           .arg(QStringLiteral("segundos"), 10).arg(QStringLiteral("linhas/s"), 10)
                           .arg(QStringLiteral("processador: aqui / servidor"), 30)
                    << Qt::endl;
            QElapsedTimer total, passo;
            total.start();
            int linhasTotais = 0;
            // Called before each run, then executar runs the menu sequence with a callback at the
            // start and one at the end of every step.
            sinc.iniciarExecucao();
            sinc.executar(
                TdmSinc::sequencia(TdmSinc::Execucao::Menu), [&](const QString &) {
                    // Snapshots total and server processor time and restarts the step clock, so
                    // each step's figures are deltas from here.
                    cpuPasso = cpuSegundos();
                    cpuServidorPasso = cpuServidor();
                    passo.start();
                },
                [&](const TdmSinc::Passo &p, int linhas) {
                    // The step's seconds, its total processor time and the server's share; the
                    // printed "here" figure is the total minus the server's.
                    const double s = passo.nsecsElapsed() / 1e9;
                    const double cpuDoPasso = cpuSegundos() - cpuPasso;
                    const double cpuDoServidor = cpuServidor() - cpuServidorPasso;
                    linhasTotais += linhas;
                    QString nome = p.rotulo;
                    nome.remove(prefixo);
                    // Classification rests on label text: "Down" or "Tabela Pre" marks a download;
                    // on the first run only, a label with "Vendas" counts as the order upload, and
                    // second-run uploads are not summed.
                    const bool descida =
                        nome.contains(QLatin1String("Down")) || nome.contains(QLatin1String("Tabela Pre"));
                    if (descida && execucao == 0) {
                        descidaPrimeira += s;
                        cpuDescida += cpuDoPasso;
                        linhasDescida += linhas;
                    } else if (descida) {
                        descidaSegunda += s;
                        cpuSegundaDescida += cpuDoPasso;
                    } else if (execucao == 0 && nome.contains(QLatin1String("Vendas"))) {
                        subidaLoopback += s;
                        linhasSubida += linhas;
                    }
                    saida() << QStringLiteral("  %1 %2 %3 %4 %5")
                                   .arg(nome, -32)
                                   .arg(linhas, 8)
                                   .arg(s, 10, 'f', 2)
                                   .arg(linhas > 0 && s > 0 ? QString::number(linhas / s, 'f', 0) : QStringLiteral("-"), 10)
                                   .arg(QStringLiteral("%1 / %2 s")
                                            .arg(cpuDoPasso - cpuDoServidor, 0, 'f', 2)
                                            .arg(cpuDoServidor, 0, 'f', 2),
                                        30)
                            << Qt::endl;
                });
            // The run's total includes time between steps and the printing, so it exceeds the sum
            // of the step lines.
            const double s = total.nsecsElapsed() / 1e9;
            saida() << QStringLiteral("  %1 %2 %3 %4")
                           .arg(QStringLiteral("total"), -32)
                           .arg(linhasTotais, 8)
                           .arg(s, 10, 'f', 2)
                           .arg(QString::number(linhasTotais / s, 'f', 0), 10)
                    << Qt::endl;
            // Only the second run sets these; the first run's figures were summed by the
            // callbacks.
            if (execucao == 1) {
                segundaExecucao = s;
                pico = picoMemoriaMb();   // of both runs
            }
        }
        // The central connection is closed before both data modules go out of scope.
        sinc.connRemoto.close();
    }

    // The floor again: the machine's load may change during the runs, so
    // the download is set against the mean of a floor before and one after.
    cpu = cpuSegundos();
    const double segundosPiso2 = piso(admin, modelo, trabalho).first;
    const double cpuPiso2 = cpuSegundos() - cpu;
    // Mean of the floors before and after the runs: 2.0 s and 2.4 s give 2.2 s.
    const double pisoMedio = (segundosPiso + segundosPiso2) / 2;
    saida() << QStringLiteral("piso de novo, depois das execuções: %1 s").arg(segundosPiso2, 0, 'f', 2) << Qt::endl;

    // The orders upload through the delaying relay, from a device of its own.
    double subidaProxy = 0;
    int linhasProxy = 0;
    if (pedidosProxy > 0) {
        if (!ehLoopback(cfg.ServidorRemoto))
            throw AppError(QStringLiteral("o proxy só liga a um servidor em 127.0.0.1"));
        ProxyAtraso proxy(cfg.PortaRemota, std::chrono::milliseconds(atrasoMs), std::chrono::hours(2));
        // A separate device folder and a fresh pair of data modules, built in the same order as
        // for the menu runs.
        QDir::setCurrent(pastaProxy);
        ConfigCentral cfgProxy = cfg;
        cfgProxy.ServidorRemoto = QStringLiteral("127.0.0.1");
        cfgProxy.PortaRemota = proxy.porta();
        TdmPrincipal dm;
        dm.DataModuleCreate();
        TdmSinc sinc(&dm);
        sinc.aplicarConfiguracao(cfgProxy);
        sinc.DataModuleCreate();
        dm.qryConfiguracoes.close();
        dm.qryConfiguracoes.setSql(TdmSinc::SqlConfiguracaoPorEmail);
        dm.qryConfiguracoes.setParam(QStringLiteral("email"), email);
        dm.qryConfiguracoes.open();
        saida() << QStringLiteral("subida de %1 pedidos com %2 itens pelo proxy (+%3 ms em cada sentido)")
                       .arg(tProxy.pedidos)
                       .arg(tProxy.itens)
                       .arg(atrasoMs)
                << Qt::endl;
        QElapsedTimer relogioProxy;
        relogioProxy.start();
        sinc.iniciarExecucao();
        // The order sequence with no start callback; the end callback only counts rows, and the
        // whole sequence is timed as one.
        sinc.executar(TdmSinc::sequencia(TdmSinc::Execucao::Vendas), {},
                      [&](const TdmSinc::Passo &, int linhas) { linhasProxy += linhas; });
        subidaProxy = relogioProxy.nsecsElapsed() / 1e9;
        sinc.connRemoto.close();
        saida() << QStringLiteral("  %1 linhas em %2 s").arg(linhasProxy).arg(subidaProxy, 0, 'f', 2) << Qt::endl;
    }

    // Divisions are guarded: with no floor time the ratio shows 0, and 18 s over 90000 downloaded
    // rows gives 200.0 µs per row.
    saida() << QStringLiteral("resumo escala %1: piso %2 s (média de %3 s e %4 s; %5 linhas) | primeira descida %6 s "
                              "(%7 linhas, %8x o piso, %9 µs por linha) | segunda execução %10 s (descidas %11 s) | "
                              "subida no loopback %12 s (%13 linhas) | subida pelo proxy %14 s (%15 linhas) | pico de "
                              "memória %16 MB (%17 MB acima do início)")
                   .arg(escala)
                   .arg(pisoMedio, 0, 'f', 2)
                   .arg(segundosPiso, 0, 'f', 2)
                   .arg(segundosPiso2, 0, 'f', 2)
                   .arg(linhasPiso)
                   .arg(descidaPrimeira, 0, 'f', 2)
                   .arg(linhasDescida)
                   .arg(pisoMedio > 0 ? descidaPrimeira / pisoMedio : 0, 0, 'f', 2)
                   .arg(linhasDescida > 0 ? descidaPrimeira * 1e6 / linhasDescida : 0, 0, 'f', 1)
                   .arg(segundaExecucao, 0, 'f', 2)
                   .arg(descidaSegunda, 0, 'f', 2)
                   .arg(subidaLoopback, 0, 'f', 2)
                   .arg(linhasSubida)
                   .arg(subidaProxy, 0, 'f', 2)
                   .arg(linhasProxy)
                   .arg(pico, 0, 'f', 1)
                   .arg(pico - inicio, 0, 'f', 1)
            << Qt::endl;
    // The same figures for bench/run.sh's table, one field each.
    saida() << QStringLiteral("processador (este processo e o servidor central): piso %1 s e %2 s, primeira descida "
                              "%3 s (%4x o piso), descidas da segunda execução %5 s")
                   .arg(cpuPiso, 0, 'f', 2)
                   .arg(cpuPiso2, 0, 'f', 2)
                   .arg(cpuDescida, 0, 'f', 2)
                   .arg(cpuDescida * 2 / qMax(1e-9, cpuPiso + cpuPiso2), 0, 'f', 2)
                   .arg(cpuSegundaDescida, 0, 'f', 2)
            << Qt::endl;
    // Semicolon-separated fields in a fixed order, with no labels, so any change here moves every
    // field after it.
    saida() << QStringLiteral("RESUMO;%1;%2;%3;%4;%5;%6;%7;%8;%9;%10;%11;%12;%13;%14;%15;%16;%17;%18")
                   .arg(escala)
                   .arg(linhasDescida)
                   .arg(segundosPiso, 0, 'f', 2)
                   .arg(segundosPiso2, 0, 'f', 2)
                   .arg(descidaPrimeira, 0, 'f', 2)
                   .arg(segundaExecucao, 0, 'f', 2)
                   .arg(descidaSegunda, 0, 'f', 2)
                   .arg(subidaLoopback, 0, 'f', 2)
                   .arg(linhasSubida)
                   .arg(subidaProxy, 0, 'f', 2)
                   .arg(linhasProxy)
                   .arg(pico, 0, 'f', 1)
                   .arg(pico - inicio, 0, 'f', 1)
                   .arg(tProxy.pedidos)
                   .arg(cpuPiso, 0, 'f', 2)
                   .arg(cpuPiso2, 0, 'f', 2)
                   .arg(cpuDescida, 0, 'f', 2)
                   .arg(cpuSegundaDescida, 0, 'f', 2)
            << Qt::endl;

    {
        // Reached only when every earlier step succeeded, since an AppError leaves rodar for
        // main's catch; the DROP's result is not checked.
        QSqlDatabase db = QSqlDatabase::database(admin, false);
        QSqlQuery q(db);
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(cfg.BancoRemoto));
        db.close();
    }
    // Removed after the block releases the connection's last objects.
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
    // MIRTO_SOURCE_DIR and MIRTO_TEMPLATE_DB are string macros used as the defaults of the project
    // and template options.
    const QCommandLineOption optEscala(QStringLiteral("escala"), QStringLiteral("Fator de tamanho (1.0 = tamanho cheio)."),
                                       QStringLiteral("fator"), QStringLiteral("1.0"));
    const QCommandLineOption optFonte(QStringLiteral("fonte"), QStringLiteral("Pasta do projeto (db/central/schema.sql)."),
                                      QStringLiteral("pasta"), QStringLiteral(MIRTO_SOURCE_DIR));
    const QCommandLineOption optModelo(QStringLiteral("modelo"), QStringLiteral("Banco do aparelho preparado."),
                                       QStringLiteral("arquivo"), QStringLiteral(MIRTO_TEMPLATE_DB));
    const QCommandLineOption optTrabalho(QStringLiteral("trabalho"), QStringLiteral("Pasta para o banco do aparelho."),
                                         QStringLiteral("pasta"));
    const QCommandLineOption optProxy(QStringLiteral("proxy-pedidos"),
                                      QStringLiteral("Pedidos (10 itens cada) enviados pelo proxy com atraso; 0: nenhum."),
                                      QStringLiteral("n"), QStringLiteral("1000"));
    const QCommandLineOption optAtraso(QStringLiteral("atraso-ms"),
                                       QStringLiteral("Atraso do proxy em cada sentido, em milissegundos."),
                                       QStringLiteral("ms"), QStringLiteral("25"));
    parser.addOption(optEscala);
    parser.addOption(optProxy);
    parser.addOption(optAtraso);
    parser.addOption(optFonte);
    parser.addOption(optModelo);
    parser.addOption(optTrabalho);
    parser.process(app);

    bool ok = false;
    // The scale must parse as a number above zero, otherwise the program exits with status 2
    // before touching any database.
    const double escala = parser.value(optEscala).toDouble(&ok);
    if (!ok || escala <= 0) {
        fprintf(stderr, "escala inválida\n");
        return 2;
    }
    // Created in every case but only used when --trabalho is absent; QTemporaryDir removes the
    // folder and its content when main returns.
    QTemporaryDir temporaria;
    const QString trabalho = parser.isSet(optTrabalho) ? parser.value(optTrabalho) : temporaria.path();
    try {
        // Negative order counts become 0 (no relay upload) and the delay is clamped to 0–1000 ms;
        // text that is not a number reads as 0.
        return rodar(escala, qMax(0, parser.value(optProxy).toInt()), qBound(0, parser.value(optAtraso).toInt(), 1000),
                     parser.value(optFonte), parser.value(optModelo), trabalho);
    } catch (const std::exception &e) {
        // Report lines still buffered are flushed first, so the output so far appears before the
        // error message.
        saida().flush();
        QTextStream(stderr) << errorMessage(e) << Qt::endl;
        return 1;
    }
}
