// Checks the prepared local database that the build produces (the template
// copied to bd/mirto.s3db on installation): its tables and columns, the
// municipality list, the indexes, and that it ships in WAL mode with every
// business table empty.
//
// The template is named by MIRTO_TEMPLATE_DB. It is copied on its own (no
// -wal/-shm files) into a temporary folder before it is opened, as the
// installation copies it, so data left behind in a WAL file would show up
// as missing here.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every query here finds its database by this connection name. initTestCase adds the connection
// and cleanupTestCase removes it.
const QString kConnection = QStringLiteral("tst_schema");

// Storage class a column must get, derived from its declared type with
// SQLite's affinity rules.
enum class Kind { Text, Integer, Real, DateTime, Blob };

// Columns lists are compared in order, so the position of a Column in its list must match the
// column's place in the table declaration.
struct Column {
    QString name;
    Kind kind;
};

using Columns = QList<Column>;

// Applies SQLite's affinity checks in their set order, so the first match wins. "VARCHAR(60)"
// gives TEXT. "DOUBLE" gives REAL. "DATETIME" matches nothing and gives NUMERIC. A type containing
// INT anywhere gives INTEGER even if it also says FLOA.
QString affinity(const QString &declared)
{
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("INT")))
        return QStringLiteral("INTEGER");
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB"))
        || t.contains(QLatin1String("TEXT")))
        return QStringLiteral("TEXT");
    // An empty declared type is tested only after the INT, CHAR, CLOB and TEXT checks. It yields
    // BLOB, which is what Kind::Blob expects.
    if (t.isEmpty() || t.contains(QLatin1String("BLOB")))
        return QStringLiteral("BLOB");
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA"))
        || t.contains(QLatin1String("DOUB")))
        return QStringLiteral("REAL");
    return QStringLiteral("NUMERIC");
}

// Text columns must keep values such as "000000" or a CNPJ as typed, so they
// need TEXT affinity; date-times are ISO text and must not be turned into
// numbers by INTEGER or REAL affinity.
bool kindAccepts(Kind kind, const QString &aff)
{
    switch (kind) {
    case Kind::Text: return aff == QLatin1String("TEXT");
    case Kind::Integer: return aff == QLatin1String("INTEGER");
    case Kind::Real: return aff == QLatin1String("REAL");
    // A DATETIME or DATE declaration falls through to NUMERIC. An ISO date-time is not a
    // well-formed number, so NUMERIC leaves it as text.
    case Kind::DateTime: return aff == QLatin1String("TEXT") || aff == QLatin1String("NUMERIC");
    case Kind::Blob: return aff == QLatin1String("BLOB");
    }
    // Reached only when kind holds a value outside the enum; such a column is rejected.
    return false;
}

// One-letter aliases keep each column entry in expectedTables short.
constexpr Kind T = Kind::Text;
constexpr Kind I = Kind::Integer;
constexpr Kind R = Kind::Real;
constexpr Kind D = Kind::DateTime;
constexpr Kind B = Kind::Blob;

// These are the tables the sync fills. Each must have an index leading with GUID, and each is also
// checked for no keys and no rows through kBusinessTables.
const QStringList kSynchronisedTables = {
    QStringLiteral("PESSOAS"),
    QStringLiteral("PESSOAS_FONE"),
    QStringLiteral("PESSOAS_EMAIL"),
    QStringLiteral("PRODUTOS"),
    QStringLiteral("PRODUTOS_TABELA_PRECO"),
    QStringLiteral("PRODUTOS_TABELA_PRECO_FIXO"),
    QStringLiteral("VENDAS"),
    QStringLiteral("VENDAS_ITENS"),
    QStringLiteral("CONTAS_RECEBER"),
};

// This list depends on kSynchronisedTables, which is defined above it in this file, so it is
// initialised first. IBGE is left out because it ships filled, which keeps it out of the emptiness
// and key checks.
const QStringList kBusinessTables = QStringList{QStringLiteral("CONFIGURACAO"),
                                                QStringLiteral("USUARIOS_MODULOS")}
                                    + kSynchronisedTables;

// The phone and e-mail tables differ only in the fourth column. For example, "FONE" yields ID,
// GUID, ID_PESSOA, FONE, TIPO_FOTO and so on.
Columns personContactColumns(const QString &valueColumn)
{
    return {{"ID", I}, {"GUID", T}, {"ID_PESSOA", I}, {valueColumn, T}, {"TIPO_FOTO", B},
            {"TIPO", T}, {"SINCRONIZAR_REGISTRO", I}, {"EMITENTE_CNPJ", T}, {"GUID_PESSOA", T}};
}

// Each pair holds a table name and its columns in declaration order. tableSet uses only the names,
// after sorting them; columns() needs the exact order.
QList<QPair<QString, Columns>> expectedTables()
{
    return {
        {"CONFIGURACAO",
         {{"IP", T}, {"PORTA", T}, {"CEMP", T}, {"EMAIL", T}, {"SENHA", T}, {"COD_VENDEDOR", I},
          {"NOME_VENDEDOR", T}, {"PERC_DESCONTO", R}, {"VERSAO_APP", T},
          {"DATA_ULTIMA_SINCRONIZACAO", D}, {"EMITENTE_CNPJ", T}, {"CREDENCIADO", T},
          {"REVENDA_FOTO", B}, {"ID_USUARIO", I}}},
        {"USUARIOS_MODULOS",
         {{"VENDAS", T}, {"VENDAS_ADICIONAR", T}, {"VENDAS_EDITAR", T}, {"VENDAS_EXCLUIR", T},
          {"PESSOAS", T}, {"PESSOAS_ADICIONAR", T}, {"PESSOAS_EDITAR", T}, {"ESTOQUE", T},
          {"ESTOQUE_ADICIONAR", T}, {"TABELA_PRECO", T}, {"CONTAS", T}, {"CONTAS_EDITAR", T}}},
        {"PESSOAS",
         {{"ID", I}, {"GUID", T}, {"SINCRONIZAR_REGISTRO", I}, {"SELECIONADO", T},
          {"CADASTRO", T}, {"TIPO", T}, {"RAZAO", T}, {"CNPJ", T}, {"IE", T}, {"FANTASIA", T},
          {"RELACAO", T}, {"ID_FONE", I}, {"ID_EMAIL", I}, {"CEP", T}, {"ID_IBGE", I},
          {"BAIRRO", T}, {"LOGRADOURO", T}, {"NUMERO", T}, {"AGENDAR_CONTATO", D},
          {"NOME_CONTATO", T}, {"CREDITO_LIMITE", R}, {"FUNDACAO", D},
          {"CONTATOS_REALIZADOS", B}, {"OBS", B}, {"FOTO", B}, {"ATIVO", T},
          {"SIMPLES_MEI", T}, {"ISENTO", T}, {"NAO_CONTRIBUINTE", T}, {"COBRANCA_ANTES", I},
          {"COBRANCA_ANTES_EMAIL", T}, {"COBRANCA_ANTES_WHATS", T},
          {"COBRANCA_VENCIMENTO_EMAIL", T}, {"COBRANCA_VENCIMENTO_WHATS", T},
          {"COBRANCA_APOS", I}, {"COBRANCA_APOS_EMAIL", T}, {"COBRANCA_APOS_WHATS", T},
          {"EMITENTE_CNPJ", T}}},
        {"PESSOAS_FONE", personContactColumns("FONE")},
        {"PESSOAS_EMAIL", personContactColumns("EMAIL")},
        {"IBGE",
         {{"ID_CIDADE", I}, {"NOME_CIDADE", T}, {"ID_UF", I}, {"NOME_UF", T}, {"UF", T},
          {"STATUS", T}}},
        {"PRODUTOS",
         {{"ID", I}, {"CODIGO", T}, {"REFERENCIA", T}, {"BARRAS", T}, {"DESCRICAO", T},
          {"ID_FORNECEDOR", T}, {"ID_TIPO", I}, {"PRECO_VENDA", R}, {"PRECO_CUSTO", R},
          {"ESTOQUE", R}, {"ESTOQUE_MINIMO", R}, {"ID_UND_MEDIDA", I}, {"ID_CATEGORIA", I},
          {"ATIVO", T}, {"USA_KIT", T}, {"KIT_DESMEMBRAR", T}, {"FOTO", B},
          {"DATA_VALIDADE", D}, {"GUID", T}, {"SINCRONIZAR_REGISTRO", I},
          {"EMITENTE_CNPJ", T}}},
        {"PRODUTOS_TABELA_PRECO",
         {{"ID", I}, {"DESCRICAO", T}, {"TIPO", T}, {"PERCENTUAL", R}, {"ATIVO", T},
          {"GUID", T}, {"SINCRONIZAR_REGISTRO", I}, {"EMITENTE_CNPJ", T}}},
        {"PRODUTOS_TABELA_PRECO_FIXO",
         {{"ID", I}, {"ID_TABELA", I}, {"ID_PRODUTO", I}, {"VALOR", R}, {"GUID", T},
          {"SINCRONIZAR_REGISTRO", I}, {"EMITENTE_CNPJ", T}}},
        {"VENDAS",
         {{"ID", I}, {"VENDA", T}, {"STATUS", T}, {"DATA_EMISSAO", D}, {"ID_CLIENTE", I},
          {"CLIENTE_NOME", T}, {"ID_VENDEDOR", I}, {"ID_CFOP", I}, {"PLANO_CONTAS", T},
          {"ADICIONAIS", T}, {"VALOR_DESPESAS", R}, {"TOTAL_PRODUTOS", R}, {"DESCONTO", R},
          {"TOTAL_VENDA", R}, {"ORIGEM", T}, {"ID_TABELA_PRECO", I}, {"GUID", T},
          {"SINCRONIZAR_REGISTRO", I}, {"EMITENTE_CNPJ", T}, {"GUID_CLIENTE", T}}},
        {"VENDAS_ITENS",
         {{"ID", I}, {"ID_VENDA", I}, {"ID_PRODUTO", I}, {"PRODUTO_DESCRICAO", T},
          {"ID_UND_MEDIDA", I}, {"VALOR_UNITARIO", R}, {"QUANTIDADE", R},
          {"DESCONTO_VALOR", R}, {"DESCONTO_PORCENTO", R}, {"VALOR_TOTAL", R}, {"TIPO", I},
          {"GUID", T}, {"SINCRONIZAR_REGISTRO", I}, {"EMITENTE_CNPJ", T}, {"GUID_VENDA", T},
          {"GUID_PRODUTO", T}}},
        {"CONTAS_RECEBER",
         {{"ID", I}, {"ID_NOTA", I}, {"ID_VENDA", I}, {"ID_ORDEM", I}, {"ID_COMPRA", I},
          {"SELECIONADO", T}, {"DOCUMENTO", T}, {"ID_PESSOA", I}, {"GUID_PESSOA", T},
          {"PLANO_CONTAS", T}, {"ID_CONTA", I}, {"ESPECIE", T}, {"VALOR", R},
          {"DATA_EMISSAO", D}, {"DATA_VENCIMENTO", D}, {"DATA_RECEBIMENTO", D},
          {"DESCONTO", R}, {"ACRESCIMO", R}, {"VALOR_RECEBIDO", R}, {"CONTATOS", B},
          {"RECEBIDO", T}, {"NOSSO_NUMERO", T}, {"NOSSO_NUMERO_DIG", T}, {"GERAR_REMESSA", T},
          {"ID_RECEBIMENTO", I}, {"AVISO_ANTES_VENCIMENTO", T}, {"AVISO_DIA_VENCIMENTO", T},
          {"AVISO_APOS_VENCIMENTO", T}, {"GUID", T}, {"SINCRONIZAR_REGISTRO", I},
          {"EMITENTE_CNPJ", T}, {"RECEBIDO_MOBILE", T}, {"OBSERVACAO", T}}},
    };
}

} // namespace

// This registers Columns with the meta-type system so it can be a QTest data column through
// addColumn and QFETCH.
Q_DECLARE_METATYPE(Columns)

class TstSchema : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void noPendingWal();
    void journalModeIsWal();
    void integrity();

    void tableSet();
    void columns_data();
    void columns();

    void noUniqueKeys_data();
    void noUniqueKeys();
    void indexes_data();
    void indexes();

    void businessTablesEmpty_data();
    void businessTablesEmpty();

    void ibgeCount();
    void ibgeConsistent();
    void ibgeKnownMunicipalities_data();
    void ibgeKnownMunicipalities();
    void ibgeNameLookup_data();
    void ibgeNameLookup();

private:
    QSqlQuery run(const QString &sql);
    qlonglong scalar(const QString &sql);

    // Holds the working copy of the template. QTemporaryDir removes the folder when the test
    // object is destroyed.
    QTemporaryDir m_dir;
    QString m_template;
    qint64 m_walSize = -1; // size of the template's -wal file; -1 when absent
};

void TstSchema::initTestCase()
{
    m_template = qEnvironmentVariable("MIRTO_TEMPLATE_DB");
    if (m_template.isEmpty())
        QFAIL("MIRTO_TEMPLATE_DB is not set: it must name the prepared database template");
    QVERIFY2(QFileInfo(m_template).isFile(),
             qPrintable(QStringLiteral("prepared database template not found: %1").arg(m_template)));

    // Look beside the template before anything opens it.
    const QFileInfo wal(m_template + QStringLiteral("-wal"));
    // The size is read before any connection exists, so a -wal file created by the test's own open
    // cannot be mistaken for the template's. A zero-byte file gives 0, which noPendingWal accepts.
    m_walSize = wal.exists() ? wal.size() : -1;

    QVERIFY2(m_dir.isValid(), qPrintable(m_dir.errorString()));
    const QString copy = m_dir.filePath(QStringLiteral("mirto.s3db"));
    // QFile::copy refuses to overwrite and copies only the main file. The fresh temporary folder
    // holds no earlier copy, and no -wal or -shm file comes along.
    QVERIFY(QFile::copy(m_template, copy));
    // Makes the copy writable by its owner whatever permissions the template had, since SQLite
    // must write the copy's side files when it opens it.
    QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner));

    // The connection opens the copy, so any files SQLite creates appear in the temporary folder
    // and never beside the template.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    db.setDatabaseName(copy);
    QVERIFY2(db.open(), qPrintable(db.lastError().text()));
}

void TstSchema::cleanupTestCase()
{
    {
        // Passing false fetches the handle without reopening it. The inner scope destroys this
        // handle before removeDatabase, so the connection is not reported as still in use.
        QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(kConnection);
}

QSqlQuery TstSchema::run(const QString &sql)
{
    // A failed statement only logs a warning. The returned query is then inactive, next() is
    // false, and the caller's own check fails.
    QSqlQuery query(QSqlDatabase::database(kConnection));
    if (!query.exec(sql))
        qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return query;
}

qlonglong TstSchema::scalar(const QString &sql)
{
    QSqlQuery query = run(sql);
    // -1 differs from every count expected here (0, 27, 5570), so a query that fails or returns no
    // row makes the comparison fail instead of passing by chance.
    if (!query.next())
        return -1;
    return query.value(0).toLongLong();
}

void TstSchema::noPendingWal()
{
    // The installation copies only the .s3db file, so nothing may be waiting
    // in a WAL file beside the template. (An empty -wal or a -shm file can be
    // left by another process reading the template; they hold no data.)
    QVERIFY2(m_walSize <= 0,
             qPrintable(QStringLiteral("template has a non-empty WAL (%1 bytes)").arg(m_walSize)));
}

void TstSchema::journalModeIsWal()
{
    // WAL mode is recorded in the database file itself. The copy therefore reports "wal" only if
    // the template was left in that mode.
    QSqlQuery query = run(QStringLiteral("PRAGMA journal_mode"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("wal"));
}

void TstSchema::integrity()
{
    QSqlQuery query = run(QStringLiteral("PRAGMA integrity_check"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("ok"));
}

void TstSchema::tableSet()
{
    QStringList actual;
    // Internal tables such as sqlite_sequence are skipped. All expected names are upper-case
    // ASCII, so SQLite's ORDER BY and QStringList::sort put them in the same order.
    QSqlQuery query = run(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
        "ORDER BY name"));
    while (query.next())
        actual << query.value(0).toString();
    QStringList expected;
    for (const auto &table : expectedTables())
        expected << table.first;
    expected.sort();
    // The list comparison fails on any extra or missing table.
    QCOMPARE(actual, expected);
}

void TstSchema::columns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<Columns>("expected");
    // Each table becomes one data row, named after the table.
    for (const auto &table : expectedTables())
        QTest::newRow(qPrintable(table.first)) << table.first << table.second;
}

void TstSchema::columns()
{
    QFETCH(QString, table);
    QFETCH(Columns, expected);

    QStringList names;
    QStringList types;
    // table_info returns one row per column, in declaration order, with the declared type text in
    // "type".
    QSqlQuery query = run(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (query.next()) {
        names << query.value(QStringLiteral("name")).toString();
        types << query.value(QStringLiteral("type")).toString();
    }

    QStringList expectedNames;
    for (const Column &c : expected)
        expectedNames << c.name;
    // Extra, missing or reordered columns fail here. A failing QCOMPARE returns at once, so the
    // loop below only runs when names and types have as many entries as expected, and at(i) stays
    // in range.
    QCOMPARE(names, expectedNames);

    for (qsizetype i = 0; i < expected.size(); ++i) {
        const QString aff = affinity(types.at(i));
        QVERIFY2(kindAccepts(expected.at(i).kind, aff),
                 qPrintable(QStringLiteral("%1.%2 declared \"%3\" (affinity %4)")
                                .arg(table, names.at(i), types.at(i), aff)));
    }
}

void TstSchema::noUniqueKeys_data()
{
    QTest::addColumn<QString>("table");
    // IBGE is not in this list, so it is exempt from both the key check and the emptiness check.
    for (const QString &table : kBusinessTables)
        QTest::newRow(qPrintable(table)) << table;
}

void TstSchema::noUniqueKeys()
{
    // Rows made on the device repeat ID (-1, 0, provisional numbers), and the
    // sync stores whatever the central side sends: no key may reject a row.
    QFETCH(QString, table);

    // pk is the column's position in the primary key and 0 when the column is outside it. A column
    // declared INTEGER PRIMARY KEY is caught here too.
    QSqlQuery info = run(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (info.next())
        QVERIFY2(info.value(QStringLiteral("pk")).toInt() == 0,
                 qPrintable(QStringLiteral("%1.%2 is part of a primary key")
                                .arg(table, info.value(QStringLiteral("name")).toString())));

    // unique is 1 both for explicit UNIQUE indexes and for the automatic indexes behind UNIQUE
    // constraints.
    QSqlQuery indexes = run(QStringLiteral("PRAGMA index_list(%1)").arg(table));
    while (indexes.next())
        QVERIFY2(indexes.value(QStringLiteral("unique")).toInt() == 0,
                 qPrintable(QStringLiteral("%1 has unique index %2")
                                .arg(table, indexes.value(QStringLiteral("name")).toString())));
}

void TstSchema::indexes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("leadingColumns");

    // Row names look like "PESSOAS.GUID".
    for (const QString &table : kSynchronisedTables)
        QTest::addRow("%s.GUID", qPrintable(table)) << table << QStringList{"GUID"};

    // A multi-column entry demands an index whose first columns are exactly these, in this order.
    // For example, VENDAS needs GUID_CLIENTE followed by DATA_EMISSAO.
    const QList<QPair<QString, QStringList>> lookups = {
        {"PESSOAS_FONE", {"GUID_PESSOA"}},
        {"PESSOAS_EMAIL", {"GUID_PESSOA"}},
        {"VENDAS_ITENS", {"GUID_VENDA"}},
        {"VENDAS_ITENS", {"ID_PRODUTO"}},
        {"CONTAS_RECEBER", {"ID_PESSOA"}},
        {"CONTAS_RECEBER", {"GUID_PESSOA"}},
        {"PRODUTOS_TABELA_PRECO_FIXO", {"ID_TABELA", "ID_PRODUTO"}},
        {"VENDAS", {"GUID_CLIENTE", "DATA_EMISSAO"}},
        {"PESSOAS", {"SINCRONIZAR_REGISTRO"}},
        {"PESSOAS_EMAIL", {"SINCRONIZAR_REGISTRO"}},
        {"PESSOAS_FONE", {"SINCRONIZAR_REGISTRO"}},
        {"VENDAS", {"SINCRONIZAR_REGISTRO"}},
        {"VENDAS_ITENS", {"SINCRONIZAR_REGISTRO"}},
        {"CONTAS_RECEBER", {"SINCRONIZAR_REGISTRO"}},
        {"IBGE", {"NOME_CIDADE"}},
        {"CONFIGURACAO", {"EMAIL"}},
        {"PESSOAS", {"CNPJ"}},
        {"PRODUTOS", {"CODIGO", "DESCRICAO", "REFERENCIA"}},
    };
    // Row names join the columns with '+', as in "PRODUTOS.CODIGO+DESCRICAO+REFERENCIA".
    for (const auto &lookup : lookups)
        QTest::addRow("%s.%s", qPrintable(lookup.first), qPrintable(lookup.second.join('+')))
            << lookup.first << lookup.second;
}

void TstSchema::indexes()
{
    // Some index of the table must start with exactly these columns.
    QFETCH(QString, table);
    QFETCH(QStringList, leadingColumns);

    QStringList seen;
    QSqlQuery list = run(QStringLiteral("PRAGMA index_list(%1)").arg(table));
    while (list.next()) {
        const QString index = list.value(QStringLiteral("name")).toString();
        QStringList columns;
        // index_info lists the index's columns in index order.
        QSqlQuery info = run(QStringLiteral("PRAGMA index_info(%1)").arg(index));
        while (info.next())
            columns << info.value(QStringLiteral("name")).toString();
        seen << index + QLatin1Char('(') + columns.join(QLatin1Char(',')) + QLatin1Char(')');
        // mid keeps only the first leadingColumns.size() entries. An index on (GUID, X) satisfies
        // {GUID}, but an index on ID_TABELA alone falls short of {ID_TABELA, ID_PRODUTO}.
        if (columns.mid(0, leadingColumns.size()) == leadingColumns)
            return;
    }
    // Reached only when no index matched. seen then holds every index of the table with its
    // columns, so the message shows what does exist.
    QFAIL(qPrintable(QStringLiteral("no index on %1(%2); indexes: %3")
                         .arg(table, leadingColumns.join(QLatin1Char(',')),
                              seen.isEmpty() ? QStringLiteral("none") : seen.join(QLatin1String(", ")))));
}

void TstSchema::businessTablesEmpty_data()
{
    // Reuses the same table column and one row per business table.
    noUniqueKeys_data();
}

void TstSchema::businessTablesEmpty()
{
    QFETCH(QString, table);
    // A failed count query gives -1 from scalar, so it cannot pass as an empty table.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0);
}

void TstSchema::ibgeCount()
{
    // Both counts must agree, so no municipality code may appear twice.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM IBGE")), 5570);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(DISTINCT ID_CIDADE) FROM IBGE")), 5570);
}

void TstSchema::ibgeConsistent()
{
    // Every row is complete, its state code is the first two digits of the
    // municipality code, and the list covers the 26 states and the Federal
    // District. A shifted or mis-split column breaks one of these.
    QCOMPARE(scalar(QStringLiteral(
                 "SELECT COUNT(*) FROM IBGE WHERE ID_CIDADE IS NULL OR NOME_CIDADE IS NULL "
                 "OR NOME_CIDADE = '' OR ID_UF IS NULL OR NOME_UF IS NULL OR NOME_UF = '' "
                 "OR UF IS NULL OR length(UF) <> 2")),
             0);
    // Integer division keeps the first two digits of a seven-digit code: 4106902 / 100000 = 41,
    // Curitiba's state code. The typeof checks reject codes stored as text.
    QCOMPARE(scalar(QStringLiteral(
                 "SELECT COUNT(*) FROM IBGE WHERE typeof(ID_CIDADE) <> 'integer' "
                 "OR typeof(ID_UF) <> 'integer' OR ID_CIDADE / 100000 <> ID_UF "
                 "OR ID_CIDADE NOT BETWEEN 1000000 AND 9999999")),
             0);
    // Letters and numeric codes are counted separately, so a mix-up in either column shows.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(DISTINCT UF) FROM IBGE")), 27);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(DISTINCT ID_UF) FROM IBGE")), 27);
    // Catches a header line that was loaded as data.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM IBGE WHERE NOME_CIDADE = 'NOME_CIDADE'")), 0);
    // Names are stored without surrounding blanks or line ends.
    QCOMPARE(scalar(QStringLiteral(
                 "SELECT COUNT(*) FROM IBGE WHERE NOME_CIDADE <> trim(NOME_CIDADE, ' ' || char(9, 13, 10)) "
                 "OR UF <> trim(UF, ' ' || char(9, 13, 10))")),
             0);
}

void TstSchema::ibgeKnownMunicipalities_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("stateCode");
    QTest::addColumn<QString>("stateName");
    QTest::addColumn<QString>("uf");

    // Each row gives the municipality code, its name, the two-digit state code (the code's leading
    // digits), the state's name and its letters.
    QTest::newRow("São Paulo") << 3550308 << QStringLiteral("São Paulo") << 35 << QStringLiteral("São Paulo") << "SP";
    QTest::newRow("Curitiba") << 4106902 << QStringLiteral("Curitiba") << 41 << QStringLiteral("Paraná") << "PR";
    QTest::newRow("Brasília") << 5300108 << QStringLiteral("Brasília") << 53 << QStringLiteral("Distrito Federal") << "DF";
    QTest::newRow("Rio de Janeiro") << 3304557 << QStringLiteral("Rio de Janeiro") << 33 << QStringLiteral("Rio de Janeiro") << "RJ";
    QTest::newRow("Fortaleza") << 2304400 << QStringLiteral("Fortaleza") << 23 << QStringLiteral("Ceará") << "CE";
    // First line of the list, with an apostrophe in the name.
    QTest::newRow("Alta Floresta D'Oeste") << 1100015 << QStringLiteral("Alta Floresta D'Oeste") << 11 << QStringLiteral("Rondônia") << "RO";
}

void TstSchema::ibgeKnownMunicipalities()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QFETCH(int, stateCode);
    QFETCH(QString, stateName);
    QFETCH(QString, uf);

    QSqlQuery query(QSqlDatabase::database(kConnection));
    // The name is compared with QCOMPARE rather than written into the SQL, so an apostrophe
    // mangled during loading would show as a mismatch.
    QVERIFY(query.prepare(QStringLiteral(
        "SELECT NOME_CIDADE, ID_UF, NOME_UF, UF FROM IBGE WHERE ID_CIDADE = :id")));
    query.bindValue(QStringLiteral(":id"), code);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    QVERIFY2(query.next(), qPrintable(QStringLiteral("municipality %1 missing").arg(code)));
    QCOMPARE(query.value(0).toString(), name);
    QCOMPARE(query.value(1).toInt(), stateCode);
    QCOMPARE(query.value(2).toString(), stateName);
    QCOMPARE(query.value(3).toString(), uf);
    // A second row would mean the code appears twice.
    QVERIFY(!query.next());
}

void TstSchema::ibgeNameLookup_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("expectedCode");

    // The key columns hold the SQL texts to run as given. Both use the same :chavePesquisa
    // placeholder, so one binding serves either.
    const QString exact = QStringLiteral("select * from ibge where nome_cidade = :chavePesquisa");
    const QString contains =
        QStringLiteral("select * from ibge where nome_cidade like '%' || :chavePesquisa|| '%'");
    // The exact lookup compares the stored UTF-8 text as it is.
    QTest::newRow("exact, accented") << exact << QStringLiteral("São Paulo") << 3550308;
    // An exact match needs the stored name byte for byte, spaces and case included.
    QTest::newRow("exact, plain") << exact << QStringLiteral("Curitiba") << 4106902;
    // The search ignores the case of ASCII letters.
    QTest::newRow("contains, lower case") << contains << QStringLiteral("curitib") << 4106902;
    // LIKE folds case only for ASCII letters. This key keeps the stored accent and case, so it
    // matches as a plain substring.
    QTest::newRow("contains, accented") << contains << QStringLiteral("Brasília") << 5300108;
}

void TstSchema::ibgeNameLookup()
{
    QFETCH(QString, sql);
    QFETCH(QString, key);
    QFETCH(int, expectedCode);

    QSqlQuery query(QSqlDatabase::database(kConnection));
    QVERIFY(query.prepare(sql));
    // The name passed to bindValue includes the colon, matching the placeholder.
    query.bindValue(QStringLiteral(":chavePesquisa"), key);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    QList<int> codes;
    while (query.next())
        codes << query.value(QStringLiteral("ID_CIDADE")).toInt();
    // contains is used because a LIKE search may return several municipalities, and only the
    // expected one has to be among them.
    QVERIFY2(codes.contains(expectedCode),
             qPrintable(QStringLiteral("%1 not found for \"%2\"").arg(expectedCode).arg(key)));
}

QTEST_GUILESS_MAIN(TstSchema)
#include "tst_schema.moc"
