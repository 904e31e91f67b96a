// preparar_bd: builds the prepared local database that ships with the app.
//
//   preparar_bd <schema.sql> <ibge.tsv> <output.s3db>
//
// Creates <output.s3db> from scratch (it must not exist), switches it to WAL,
// runs the schema script and loads the municipality list into IBGE. The
// result is checkpointed and closed so that the single .s3db file is complete
// and can be copied on its own. Any error removes the half-built file and
// ends with a non-zero exit code.

#include "AppError.h"
#include "SqlScript.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <cstdio>
#include <optional>
#include <stdexcept>

namespace {

// Connection name shared by addDatabase in build and removeDatabase in main.
const QString kConnection = QStringLiteral("preparar_bd");

// Carries the message as a UTF-8 std::string; main turns it back with QString::fromStdString.
struct Failure : std::runtime_error {
    explicit Failure(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Gives a fixed text when the driver reports an empty error.
QString describe(const QSqlError &error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("erro desconhecido do SQLite") : text;
}

// Returns the whole file as text, with a leading UTF-8 BOM removed; it throws Failure if the file
// cannot be opened or read, or if its bytes are not valid UTF-8.
QString readUtf8File(const QString &path, const char *what)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("não foi possível abrir %1 \"%2\": %3")
                          .arg(QLatin1String(what), path, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Failure(QStringLiteral("erro ao ler %1 \"%2\": %3")
                          .arg(QLatin1String(what), path, file.errorString()));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);
    // A lossless round trip means the bytes were valid UTF-8.
    if (text.toUtf8() != bytes)
        throw Failure(QStringLiteral("%1 \"%2\" não está em UTF-8 válido")
                          .arg(QLatin1String(what), path));
    return text;
}

// One data line of the municipality file, in the column order of the IBGE insert.
struct Municipio {
    int idCidade = 0;
    QString nomeCidade;
    int idUf = 0;
    QString nomeUf;
    QString uf;
};

// Takes an already trimmed field that must have exactly the given number of characters and parse
// to a positive int; with 2 digits "35" gives 35, while "5", "035" and "00" are rejected.
int parseCode(const QString &field, int digits, qsizetype lineNumber, const char *what)
{
    bool ok = false;
    const int value = field.toInt(&ok);
    if (!ok || field.size() != digits || value <= 0)
        throw Failure(QStringLiteral("linha %1 do arquivo IBGE: %2 inválido: \"%3\"")
                          .arg(lineNumber).arg(QLatin1String(what), field));
    return value;
}

// Reads the municipality list: tab-separated code, name, state code, state
// name and state abbreviation, optionally preceded by a header line (one whose
// first field is not a number).
QList<Municipio> readMunicipios(const QString &path)
{
    const QString text = readUtf8File(path, "o arquivo IBGE");
    QList<Municipio> rows;
    // Splitting on '\n' and dropping a trailing '\r' accepts both LF and CRLF line endings.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Blank lines are skipped anywhere, yet they still count in the line numbers that errors
        // report.
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        const qsizetype lineNumber = i + 1;
        // Only the very first physical line may be a header; a header after a leading blank line
        // is read as data and fails.
        if (rows.isEmpty() && i == 0) {
            bool numeric = false;
            // The conversion is done only for its numeric flag.
            fields.first().trimmed().toLongLong(&numeric);
            if (!numeric)
                continue; // header line
        }
        if (fields.size() != 5)
            throw Failure(QStringLiteral("linha %1 do arquivo IBGE: esperados 5 campos separados "
                                         "por tabulação, encontrados %2")
                              .arg(lineNumber).arg(fields.size()));
        Municipio m;
        m.idCidade = parseCode(fields.at(0).trimmed(), 7, lineNumber, "código do município");
        m.nomeCidade = fields.at(1).trimmed();
        m.idUf = parseCode(fields.at(2).trimmed(), 2, lineNumber, "código da UF");
        m.nomeUf = fields.at(3).trimmed();
        m.uf = fields.at(4).trimmed();
        if (m.nomeCidade.isEmpty() || m.nomeUf.isEmpty())
            throw Failure(QStringLiteral("linha %1 do arquivo IBGE: nome vazio").arg(lineNumber));
        // The abbreviation must be exactly two characters; its case is kept as given.
        if (m.uf.size() != 2)
            throw Failure(QStringLiteral("linha %1 do arquivo IBGE: sigla da UF inválida: \"%2\"")
                              .arg(lineNumber).arg(m.uf));
        rows.append(m);
    }
    // A file with nothing but a header or blank lines is an error.
    if (rows.isEmpty())
        throw Failure(QStringLiteral("o arquivo IBGE \"%1\" não tem municípios").arg(path));
    return rows;
}

// Runs one statement or throws, quoting at most the first 120 characters of the SQL; the query is
// returned so callers can read its rows.
QSqlQuery execOrFail(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw Failure(QStringLiteral("falha ao executar \"%1\": %2")
                          .arg(sql.left(120), describe(query.lastError())));
    return query;
}

// First column of the first result row; a statement that yields no row is a failure.
QVariant singleValue(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query = execOrFail(db, sql);
    if (!query.next())
        throw Failure(QStringLiteral("\"%1\" não retornou linha").arg(sql));
    return query.value(0);
}

// Runs the whole schema in one transaction; a failing statement throws before the commit.
void runSchema(QSqlDatabase &db, const QStringList &statements)
{
    if (!db.transaction())
        throw Failure(QStringLiteral("não foi possível iniciar a transação do esquema: %1")
                          .arg(describe(db.lastError())));
    for (const QString &statement : statements)
        execOrFail(db, statement);
    if (!db.commit())
        throw Failure(QStringLiteral("falha ao gravar o esquema: %1").arg(describe(db.lastError())));
}

// Loads every municipality in one transaction, reusing one prepared insert.
void loadIbge(QSqlDatabase &db, const QList<Municipio> &rows)
{
    if (!db.transaction())
        throw Failure(QStringLiteral("não foi possível iniciar a transação do IBGE: %1")
                          .arg(describe(db.lastError())));
    QSqlQuery insert(db);
    // STATUS is written as NULL for every loaded row.
    if (!insert.prepare(QStringLiteral(
            "INSERT INTO IBGE (ID_CIDADE, NOME_CIDADE, ID_UF, NOME_UF, UF, STATUS) "
            "VALUES (?, ?, ?, ?, ?, NULL)")))
        throw Failure(QStringLiteral("falha ao preparar a inclusão no IBGE: %1")
                          .arg(describe(insert.lastError())));
    for (const Municipio &m : rows) {
        insert.bindValue(0, m.idCidade);
        insert.bindValue(1, m.nomeCidade);
        insert.bindValue(2, m.idUf);
        insert.bindValue(3, m.nomeUf);
        insert.bindValue(4, m.uf);
        if (!insert.exec())
            throw Failure(QStringLiteral("falha ao incluir o município %1 (%2): %3")
                              .arg(m.idCidade).arg(m.nomeCidade, describe(insert.lastError())));
    }
    insert.finish();
    if (!db.commit())
        throw Failure(QStringLiteral("falha ao gravar os municípios: %1").arg(describe(db.lastError())));

    // Compares against everything in the table, so rows inserted by the schema script also count:
    // 3 seeded rows plus 10 loaded make 13 and fail the build.
    const qlonglong loaded = singleValue(db, QStringLiteral("SELECT COUNT(*) FROM IBGE")).toLongLong();
    if (loaded != rows.size())
        throw Failure(QStringLiteral("o IBGE recebeu %1 municípios, mas o arquivo tem %2")
                          .arg(loaded).arg(rows.size()));
}

// Runs in a fixed order: check both inputs, create the database, switch to WAL, apply the schema,
// load IBGE, check integrity, checkpoint, close; any step throws Failure.
void build(const QString &schemaPath, const QString &ibgePath, const QString &outputPath)
{
    // Read and check both inputs before the output file is created.
    QStringList statements;
    try {
        // Errors from dividir arrive as AppError and are rethrown as Failure, the only type main
        // catches.
        statements = SqlScript::dividir(readUtf8File(schemaPath, "o script de esquema"));
    } catch (const AppError &e) {
        throw Failure(e.message());
    }
    if (statements.isEmpty())
        throw Failure(QStringLiteral("o script de esquema \"%1\" não tem comandos").arg(schemaPath));
    const QList<Municipio> municipios = readMunicipios(ibgePath);

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    if (!db.isValid())
        throw Failure(QStringLiteral("o driver QSQLITE não está disponível"));
    db.setDatabaseName(outputPath);
    // Opening creates the file; main has already made sure no file or side file exists at that
    // path.
    if (!db.open())
        throw Failure(QStringLiteral("não foi possível criar \"%1\": %2")
                          .arg(outputPath, describe(db.lastError())));

    const QString mode = singleValue(db, QStringLiteral("PRAGMA journal_mode=WAL")).toString();
    if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        throw Failure(QStringLiteral("o SQLite recusou o modo WAL (ficou \"%1\")").arg(mode));

    runSchema(db, statements);
    loadIbge(db, municipios);

    // quick_check yields the single row "ok" when it finds no problems.
    const QString check = singleValue(db, QStringLiteral("PRAGMA quick_check")).toString();
    if (check != QLatin1String("ok"))
        throw Failure(QStringLiteral("verificação de integridade falhou: %1").arg(check));

    // Move everything from the WAL into the main file and empty the WAL.
    QSqlQuery checkpoint = execOrFail(db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    // The checkpoint's first column is SQLite's busy flag; anything but 0 means it did not
    // complete.
    if (!checkpoint.next() || checkpoint.value(0).toInt() != 0)
        throw Failure(QStringLiteral("o checkpoint do WAL não terminou"));
    checkpoint.finish();

    // Closing here, and letting db go out of scope when build returns, leaves the connection
    // unused before main removes it.
    db.close();
}

// True when the path is absent or was removed.
bool removeIfPresent(const QString &path)
{
    return !QFileInfo::exists(path) || QFile::remove(path);
}

void printError(const QString &message)
{
    // Messages go to stderr in the local 8-bit encoding, prefixed with the tool's name.
    std::fprintf(stderr, "preparar_bd: %s\n", message.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Exit code 2 means wrong usage; every other failure exits with 1.
    if (args.size() != 4) {
        std::fprintf(stderr, "uso: preparar_bd <schema.sql> <ibge.tsv> <saida.s3db>\n");
        return 2;
    }
    const QString schemaPath = args.at(1);
    const QString ibgePath = args.at(2);
    const QString outputPath = args.at(3);
    // The side files SQLite may create next to the database.
    const QStringList sideFiles = {outputPath + QStringLiteral("-wal"),
                                   outputPath + QStringLiteral("-shm"),
                                   outputPath + QStringLiteral("-journal")};

    // Never build over an existing database, nor next to leftover side files
    // that SQLite could mistake for this database's journal.
    for (const QString &path : QStringList{outputPath} + sideFiles) {
        if (QFileInfo::exists(path)) {
            printError(QStringLiteral("\"%1\" já existe; remova-o antes de preparar o banco").arg(path));
            return 1;
        }
    }

    // Holding the error lets the connection be removed on the success and the failure path alike.
    std::optional<QString> error;
    try {
        build(schemaPath, ibgePath, outputPath);
    } catch (const Failure &failure) {
        error = QString::fromStdString(failure.what());
    }
    QSqlDatabase::removeDatabase(kConnection);

    if (!error) {
        // Closing the only connection after a TRUNCATE checkpoint removes the
        // WAL and shared-memory files; if either is still there the file is
        // not self-contained.
        for (const QString &path : sideFiles) {
            // The first leftover side file found turns a successful build into a failure.
            if (QFileInfo::exists(path)) {
                error = QStringLiteral("\"%1\" ficou no disco após o fechamento").arg(path);
                break;
            }
        }
    }

    if (error) {
        printError(*error);
        // The output and every side file are removed; a removal that fails is reported, and the
        // exit code stays 1.
        for (const QString &path : QStringList{outputPath} + sideFiles) {
            if (!removeIfPresent(path))
                printError(QStringLiteral("não foi possível remover \"%1\"").arg(path));
        }
        return 1;
    }

    // encodeName gives the path in the file system's own encoding for printing.
    std::printf("preparar_bd: %s pronto\n", QFile::encodeName(outputPath).constData());
    return 0;
}
