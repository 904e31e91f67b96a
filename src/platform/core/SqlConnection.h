#pragma once
// A database connection as the data modules see it: one set of settings,
// opened and closed on demand.
//
// QtSql connections belong to the thread that opened them, so behind one
// SqlConnection every thread gets a physical connection of its own to the
// same database (the device file, or the central server). A worker thread's
// connection is closed when the thread finishes. Statements are prepared
// once per thread and reused (see statement()).

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QThread>
#include <QVector>
#include <functional>
#include <memory>

class SqlConnection {
public:
    explicit SqlConnection(const QString &name);
    ~SqlConnection();
    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;

    const QString &name() const { return m_name; }

    // Settings. Changing them takes effect at the next open of a thread's
    // physical connection.
    void setDriver(const QString &driver);
    void setDatabaseName(const QString &databaseName);
    void setHostName(const QString &host);
    void setPort(int port);
    void setUserName(const QString &user);
    void setPassword(const QString &password);
    void setConnectOptions(const QString &options);
    // Statements run right after a physical connection opens (pragmas).
    void setInitStatements(const QStringList &statements);
    // Several servers holding the same database (a cluster): a physical
    // connection tries them in turn, starting from the one last connected
    // to, and uses the first that opens; when none does, the error names each
    // server with its reason. Empty (the default): hostName and port only.
    struct Address {
        QString host;
        int port = -1;
    };
    void setAddresses(const QVector<Address> &addresses);
    // Makes the next physical connection of any thread start from the server
    // after the one last connected to (the current one is gone).
    void nextAddress();
    // "host:port" of the server last connected to (empty before any).
    QString currentAddress() const;
    // Checks made around every physical connection of every thread: `before`
    // runs before the connection is attempted, `after` right after it opened
    // and before any statement runs on it, on the thread that owns it: the
    // place to check the peer and to register the engine's own functions (the
    // connection is closed again when it raises). Either may be empty; both raise AppError to refuse.
    // `before` is told the server about to be tried.
    using BeforeOpen = std::function<void(const QString &host, int port)>;
    using AfterOpen = std::function<void(QSqlDatabase &)>;
    void setOpenChecks(BeforeOpen before, AfterOpen after);

    QString driver() const;
    QString databaseName() const;
    bool isSqlite() const { return driver() == QLatin1String("QSQLITE"); }

    // Opens the calling thread's connection; raises AppError with the
    // engine's message on failure.
    void open();
    // Closes the calling thread's connection (prepared statements included).
    void close();
    bool connected() const;

    // The calling thread's connection, opened on demand.
    QSqlDatabase database();

    // A statement prepared on the calling thread's connection, cached by its
    // text and reused; the text uses positional "?" placeholders.
    QSqlQuery &statement(const QString &sql);

    // A transaction on the calling thread's connection; each raises AppError
    // with the engine's message on failure. Statements in between are
    // committed or rolled back together.
    void begin();
    void commit();
    void rollback();

    // The engine's message of a failed operation.
    static QString messageOf(const QSqlError &error);

private:
    struct PerThread {
        QString connectionName;
        QHash<QString, std::shared_ptr<QSqlQuery>> statements;
    };
    PerThread *current();
    static void openOn(QSqlDatabase &db, const Address &a, const BeforeOpen &beforeOpen, const AfterOpen &afterOpen,
                       const QStringList &init);
    PerThread *currentIfAny() const;
    void release(QThread *thread);

    QString m_name;
    mutable QMutex m_mutex;
    QString m_driver = QStringLiteral("QSQLITE");
    QString m_databaseName;
    QString m_host;
    int m_port = -1;
    QString m_user;
    QString m_password;
    QString m_options;
    QStringList m_init;
    QVector<Address> m_addresses;
    int m_preferred = 0;
    QString m_current;
    BeforeOpen m_beforeOpen;
    AfterOpen m_afterOpen;
    QHash<QThread *, PerThread *> m_threads;
    std::unique_ptr<QObject> m_context;
    static QAtomicInt s_serial;
};
