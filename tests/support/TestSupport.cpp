/*
 * Test fixtures and SQL helpers. LocalDbFixture copies a template database into a temporary
 * directory and makes that directory current. CentralDbFixture reads the server settings from an
 * env file, creates a randomly named schema through its own named Qt connection, runs the schema
 * scripts and drops the schema at destruction. Constructors record failures in m_error and leave
 * ok() false instead of throwing. execBd, inserirBd and linhasBd run statements with bound
 * positional values.
 */
#include "AppError.h"
#include "SqlScript.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QUuid>

QString readTextFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // An unreadable file and an empty file both give an empty string, and callers treat both as
    // failure.
    return QString::fromUtf8(f.readAll());
}

LocalDbFixture::LocalDbFixture() : m_dir(new QTemporaryDir)
{
    // Saved first, so the destructor restores it even when construction stops early.
    m_previousDir = QDir::currentPath();
    const QString tpl = qEnvironmentVariable("MIRTO_TEMPLATE_DB");
    if (tpl.isEmpty() || !QFile::exists(tpl)) {
        m_error = QStringLiteral("prepared database template not found (MIRTO_TEMPLATE_DB=%1)").arg(tpl);
        return;
    }
    if (!m_dir->isValid() || !QDir(m_dir->path()).mkpath(QStringLiteral("bd"))
        || !QFile::copy(tpl, dbPath())) {
        m_error = QStringLiteral("cannot copy the template into %1").arg(m_dir->path());
        return;
    }
    // The copy is made owner read/write whatever the template's permissions, so the program can
    // write to it.
    QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
    // The current directory is process-wide; it changes only when everything above succeeded.
    QDir::setCurrent(m_dir->path());
    m_ok = true;
}

LocalDbFixture::~LocalDbFixture()
{
    // The body runs before m_dir is destroyed, so the directory is left before the temporary
    // directory is removed.
    QDir::setCurrent(m_previousDir);
}

QString LocalDbFixture::dir() const { return m_dir->path(); }
QString LocalDbFixture::dbPath() const { return m_dir->path() + QStringLiteral("/bd/mirto.s3db"); }

bool CentralDbFixture::readServer(CentralSettings *out, QString *error)
{
    const QString path = qEnvironmentVariable("MIRTO_CENTRAL_ENV");
    const QString text = readTextFile(path);
    if (text.isEmpty()) {
        *error = QStringLiteral("central database server not running: no settings in %1 "
                                "(run through ctest, whose central_db fixture starts it)").arg(path);
        return false;
    }
    QMap<QString, QString> values;
    // Accepts lines like `export MIRTO_PORTA_REMOTA="3307"`, giving key MIRTO_PORTA_REMOTA and
    // value 3307. Lines with no '=', or starting with it, are skipped, and a later duplicate key
    // replaces an earlier one.
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1String("export ")))
            line = line.mid(7);
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        QString v = line.mid(eq + 1).trimmed();
        if (v.size() >= 2 && (v.startsWith(QLatin1Char('\'')) || v.startsWith(QLatin1Char('"'))))
            v = v.mid(1, v.size() - 2);
        values.insert(line.left(eq).trimmed(), v);
    }
    out->host = values.value(QStringLiteral("MIRTO_SERVIDOR_REMOTO"));
    // A missing key gives 3306; a non-numeric value gives 0 through toInt.
    out->port = values.value(QStringLiteral("MIRTO_PORTA_REMOTA"), QStringLiteral("3306")).toInt();
    out->user = values.value(QStringLiteral("MIRTO_USUARIO_REMOTO"));
    out->password = values.value(QStringLiteral("MIRTO_SENHA_REMOTA"));
    out->database = values.value(QStringLiteral("MIRTO_BANCO_REMOTO"));
    out->ca = values.value(QStringLiteral("MIRTO_CA_REMOTA"));
    if (out->host.isEmpty() || out->user.isEmpty()) {
        *error = QStringLiteral("incomplete central settings in %1").arg(path);
        return false;
    }
    return true;
}

CentralDbFixture::CentralDbFixture(bool withDemo)
{
    if (!readServer(&m_settings, &m_error))
        return;
    // The env file's database name is replaced by mirto_t followed by a random number below 2^30,
    // so concurrent runs get separate schemas.
    m_settings.database = QStringLiteral("mirto_t%1").arg(QRandomGenerator::global()->bounded(1u << 30));
    // A unique connection name keeps several fixtures apart in Qt's connection registry.
    m_adminConnection = QStringLiteral("central-fixture-") + QUuid::createUuid().toString(QUuid::Id128);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_adminConnection);
    db.setHostName(m_settings.host);
    db.setPort(m_settings.port);
    db.setUserName(m_settings.user);
    db.setPassword(m_settings.password);
    if (!db.open()) {
        m_error = QStringLiteral("cannot reach the central server: ") + db.lastError().text();
        return;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(m_settings.database))
        || !q.exec(QStringLiteral("USE `%1`").arg(m_settings.database))) {
        m_error = q.lastError().text();
        return;
    }
    const QString src = qEnvironmentVariable("MIRTO_SOURCE_DIR");
    QStringList scripts{src + QStringLiteral("/db/central/schema.sql")};
    if (withDemo)
        scripts << src + QStringLiteral("/db/central/demo.sql");
    for (const QString &path : scripts) {
        const QString text = readTextFile(path);
        if (text.isEmpty()) {
            m_error = QStringLiteral("cannot read %1").arg(path);
            return;
        }
        QStringList statements;
        try {
            // dividir splits the script into statements; its AppError is reported together with
            // the script path.
            statements = SqlScript::dividir(text);
        } catch (const AppError &e) {
            m_error = QStringLiteral("%1: %2").arg(path, e.message());
            return;
        }
        for (const QString &stmt : statements) {
            if (!q.exec(stmt)) {
                m_error = QStringLiteral("%1: %2\n%3").arg(path, q.lastError().text(), stmt.left(200));
                return;
            }
        }
    }
    m_ok = true;
}

CentralDbFixture::~CentralDbFixture()
{
    // An empty name means readServer failed before any connection was added. After a failed open
    // the name is set, so the connection is still removed.
    if (m_adminConnection.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_adminConnection, false);
        if (db.isOpen()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_settings.database));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(m_adminConnection);
}

void CentralDbFixture::exec(const QString &sql) const
{
    // The admin connection has already run USE on the fresh schema, so statements act on it.
    QSqlDatabase db = QSqlDatabase::database(m_adminConnection, false);
    QSqlQuery q(db);
    if (!q.exec(sql))
        qFatal("central fixture statement failed: %s\n%s", qPrintable(q.lastError().text()), qPrintable(sql));
}

void execBd(const QSqlDatabase &db, const QString &sql, const QVariantList &valores)
{
    QSqlQuery q(db);
    // QVERIFY2 returns from this helper only; the calling test function goes on unless it checks
    // for the recorded failure.
    QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores[i]);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

void inserirBd(const QSqlDatabase &db, const QString &tabela, const QVariantMap &valores)
{
    QStringList colunas, marcas;
    QVariantList lista;
    // QVariantMap iterates in key order, which keeps columns and values aligned: {NOME: x, ID: 1}
    // gives INSERT INTO t (ID,NOME) VALUES (?,?) bound to [1, x].
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        colunas << it.key();
        marcas << QStringLiteral("?");
        lista << it.value();
    }
    execBd(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(tabela, colunas.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
           lista);
}

QList<QVariantMap> linhasBd(const QSqlDatabase &db, const QString &sql, const QVariantList &valores)
{
    QList<QVariantMap> out;
    QSqlQuery q(db);
    if (!q.prepare(sql))
        qFatal("%s", qPrintable(q.lastError().text()));
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores[i]);
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
    while (q.next()) {
        QVariantMap linha;
        const QSqlRecord r = q.record();
        for (int c = 0; c < r.count(); ++c)
            linha.insert(r.fieldName(c).toUpper(), q.value(c));
        out << linha;
    }
    return out;
}
