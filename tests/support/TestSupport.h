#pragma once
// Fixtures shared by the tests.
//
// LocalDbFixture gives each test a fresh temporary copy of the prepared
// device database under <tmp>/bd/mirto.s3db and makes <tmp> the current
// directory, as the program expects when it starts.
//
// CentralDbFixture creates a fresh, empty central schema on the throwaway
// MariaDB server that the central_db test fixture started, and drops it
// afterwards. Without that server it fails: tests never skip silently.

#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QTemporaryDir>
#include <memory>

class LocalDbFixture {
public:
    LocalDbFixture();
    ~LocalDbFixture();
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    QString dir() const;
    QString dbPath() const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previousDir;
    bool m_ok = false;
    QString m_error;
};

struct CentralSettings {
    QString host;
    int port = 3306;
    QString user;
    QString password;
    QString database;
    // The PEM certificate of the authority that signed the server's TLS
    // certificate (the start script's test authority).
    QString ca;
};

class CentralDbFixture {
public:
    // Creates the schema; `withDemo` also loads the demo company.
    explicit CentralDbFixture(bool withDemo = false);
    ~CentralDbFixture();
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    const CentralSettings &settings() const { return m_settings; }
    // Runs one statement on the fresh schema (test setup and checks).
    void exec(const QString &sql) const;

    // The server's settings from the env file written by the start script.
    static bool readServer(CentralSettings *out, QString *error);

private:
    CentralSettings m_settings;
    QString m_adminConnection;
    bool m_ok = false;
    QString m_error;
};

// Reads a whole file as UTF-8; empty on failure.
QString readTextFile(const QString &path);

// Runs one statement with positional values on `db`; a failure fails the
// calling test with the driver's message.
void execBd(const QSqlDatabase &db, const QString &sql, const QVariantList &valores = {});
// Inserts one row of column -> value into `tabela`, as execBd.
void inserirBd(const QSqlDatabase &db, const QString &tabela, const QVariantMap &valores);
// The rows of a query with positional values, each as column (upper case)
// -> value; a failing query stops the test program with the driver's message.
QList<QVariantMap> linhasBd(const QSqlDatabase &db, const QString &sql, const QVariantList &valores = {});
