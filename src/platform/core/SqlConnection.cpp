/*
 * Gives each calling thread its own named QtSql connection behind one set of settings. current()
 * creates a thread's record on first use and ties its removal to that thread's finished signal.
 * open() copies the settings under the mutex and tries each server in turn, and statement() caches
 * prepared queries per thread by their text. The mutex guards the settings and the thread map, not
 * the connections, which are used from the thread that made them apart from release() run by the
 * destructor.
 */
#include "SqlConnection.h"

#include "AppError.h"

#include <QMutexLocker>
#include <QSet>
#include <QSqlError>

// Counts across every SqlConnection in the process, so each thread's QtSql connection name is
// unique even when two instances share a name.
QAtomicInt SqlConnection::s_serial;

// m_context only receives the finished-signal connections made in current(); being destroyed with
// this object, it disconnects them, so a thread that finishes afterwards does not call release()
// on a dead instance.
SqlConnection::SqlConnection(const QString &name) : m_name(name), m_context(new QObject) {}

SqlConnection::~SqlConnection()
{
    // Only the connections of threads that are gone or of this thread can
    // be removed safely; at exit every worker has finished.
    const auto threads = m_threads.keys();
    for (QThread *t : threads)
        release(t);
}

void SqlConnection::setDriver(const QString &driver) { QMutexLocker l(&m_mutex); m_driver = driver; }
void SqlConnection::setDatabaseName(const QString &n) { QMutexLocker l(&m_mutex); m_databaseName = n; }
void SqlConnection::setHostName(const QString &h) { QMutexLocker l(&m_mutex); m_host = h; }
void SqlConnection::setPort(int p) { QMutexLocker l(&m_mutex); m_port = p; }
void SqlConnection::setUserName(const QString &u) { QMutexLocker l(&m_mutex); m_user = u; }
void SqlConnection::setPassword(const QString &p) { QMutexLocker l(&m_mutex); m_password = p; }
void SqlConnection::setConnectOptions(const QString &o) { QMutexLocker l(&m_mutex); m_options = o; }
void SqlConnection::setInitStatements(const QStringList &s) { QMutexLocker l(&m_mutex); m_init = s; }
void SqlConnection::setAddresses(const QVector<Address> &addresses)
{
    QMutexLocker l(&m_mutex);
    m_addresses = addresses;
    // Restarts the rotation at the first address and forgets the server last connected to, since
    // old indexes may not fit the new list.
    m_preferred = 0;
    m_current.clear();
}

void SqlConnection::nextAddress()
{
    QMutexLocker l(&m_mutex);
    if (!m_addresses.isEmpty())
        m_preferred = (m_preferred + 1) % int(m_addresses.size());
}

QString SqlConnection::currentAddress() const
{
    QMutexLocker l(&m_mutex);
    return m_current;
}

void SqlConnection::setOpenChecks(BeforeOpen before, AfterOpen after)
{
    QMutexLocker l(&m_mutex);
    m_beforeOpen = std::move(before);
    m_afterOpen = std::move(after);
}

QString SqlConnection::driver() const { QMutexLocker l(&m_mutex); return m_driver; }
QString SqlConnection::databaseName() const { QMutexLocker l(&m_mutex); return m_databaseName; }

// Prefers the database's own text and falls back to the driver's text only when that is empty.
QString SqlConnection::messageOf(const QSqlError &error)
{
    QString db = error.databaseText().trimmed();
    QString drv = error.driverText().trimmed();
    if (db.isEmpty())
        return drv;
    if (drv.isEmpty())
        return db;
    return db;
}

SqlConnection::PerThread *SqlConnection::currentIfAny() const
{
    QMutexLocker l(&m_mutex);
    return m_threads.value(QThread::currentThread(), nullptr);
}

SqlConnection::PerThread *SqlConnection::current()
{
    QThread *thread = QThread::currentThread();
    {
        QMutexLocker l(&m_mutex);
        // The lock is dropped before the new record is built; no race follows, since only this
        // thread ever inserts an entry under its own key.
        if (auto *pt = m_threads.value(thread, nullptr))
            return pt;
    }
    auto *pt = new PerThread;
    // Names the QtSql connection after this instance plus the shared serial, e.g. "db#4" for an
    // instance named db when the serial reads 4.
    pt->connectionName = QStringLiteral("%1#%2").arg(m_name).arg(s_serial.fetchAndAddRelaxed(1));
    {
        QMutexLocker l(&m_mutex);
        m_threads.insert(thread, pt);
    }
    // A worker's connection goes with its thread. `finished` is emitted on
    // the finishing thread itself, so the connection is removed where it
    // lives.
    QObject::connect(thread, &QThread::finished, m_context.get(),
                     [this, thread] { release(thread); }, Qt::DirectConnection);
    return pt;
}

void SqlConnection::release(QThread *thread)
{
    PerThread *pt = nullptr;
    {
        QMutexLocker l(&m_mutex);
        pt = m_threads.take(thread);
    }
    if (!pt)
        return;
    // The cached queries are dropped first and the QSqlDatabase copy is scoped so it is gone
    // before removeDatabase(), which otherwise finds the connection still in use.
    pt->statements.clear();
    if (QSqlDatabase::contains(pt->connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(pt->connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(pt->connectionName);
    }
    delete pt;
}

void SqlConnection::open()
{
    PerThread *pt = current();
    QSqlDatabase db;
    if (QSqlDatabase::contains(pt->connectionName)) {
        db = QSqlDatabase::database(pt->connectionName, false);
        if (db.isOpen())
            return;
    }
    QString driver, dbName, host, user, password, options;
    int port;
    QStringList init;
    BeforeOpen beforeOpen;
    AfterOpen afterOpen;
    QVector<Address> addresses;
    int preferred;
    {
        // Copies every setting in one locked step, so a setter running on another thread cannot
        // mix old and new values into this attempt; the network attempts below run unlocked.
        QMutexLocker l(&m_mutex);
        beforeOpen = m_beforeOpen;
        afterOpen = m_afterOpen;
        driver = m_driver;
        dbName = m_databaseName;
        host = m_host;
        port = m_port;
        user = m_user;
        password = m_password;
        options = m_options;
        init = m_init;
        addresses = m_addresses;
        preferred = m_preferred;
    }
    if (!db.isValid()) {
        db = QSqlDatabase::addDatabase(driver, pt->connectionName);
        if (!db.isValid())
            throw AppError(QStringLiteral("Driver de banco de dados indisponível: %1").arg(driver));
    }
    db.setDatabaseName(dbName);
    db.setUserName(user);
    db.setPassword(password);
    db.setConnectOptions(options);

    // One server: its own error as it stands. Several: each in turn.
    if (addresses.isEmpty())
        addresses << Address{host, port};
    QStringList reasons;
    QSet<QString> messages;
    const int n = int(addresses.size());
    for (int i = 0; i < n; ++i) {
        // Rotates from the preferred server: with three addresses and preferred 1, the order tried
        // is 1, 2, 0.
        const int index = (preferred + i) % n;
        const Address &a = addresses[index];
        db.setHostName(a.host);
        db.setPort(a.port);
        try {
            openOn(db, a, beforeOpen, afterOpen, init);
        } catch (const AppError &e) {
            // With a single server its AppError is passed on unchanged rather than wrapped in the
            // list of reasons.
            if (n == 1)
                throw;
            reasons << QStringLiteral("%1:%2: %3").arg(a.host).arg(a.port).arg(e.message());
            messages.insert(e.message());
            continue;
        }
        // Remembers the server that opened, so the next thread's open starts from it.
        QMutexLocker l(&m_mutex);
        m_preferred = index;
        m_current = QStringLiteral("%1:%2").arg(a.host).arg(a.port);
        return;
    }
    // The same refusal from every server (a password that cannot be read,
    // wrong credentials) is told once, as it stands.
    if (messages.size() == 1)
        throw AppError(*messages.cbegin());
    throw AppError(QStringLiteral("Nenhum dos servidores respondeu (%1)").arg(reasons.join(QStringLiteral("; "))));
}

void SqlConnection::openOn(QSqlDatabase &db, const Address &a, const BeforeOpen &beforeOpen,
                           const AfterOpen &afterOpen, const QStringList &init)
{
    // The before check may refuse a server by raising, which open() counts as that server's
    // failure before moving on to the next.
    if (beforeOpen)
        beforeOpen(a.host, a.port);
    if (!db.open())
        throw AppError(messageOf(db.lastError()));
    if (afterOpen) {
        try {
            afterOpen(db);
        } catch (...) {
            // A connection whose after check raises is closed before the error is passed on, so it
            // is not left open.
            db.close();
            throw;
        }
    }
    // Each init statement runs on a fresh query; the first failure closes the connection, so a
    // later open() runs the whole sequence again.
    for (const QString &stmt : init) {
        QSqlQuery q(db);
        if (!q.exec(stmt)) {
            QString msg = messageOf(q.lastError());
            db.close();
            throw AppError(msg);
        }
    }
}

void SqlConnection::close()
{
    PerThread *pt = currentIfAny();
    if (!pt)
        return;
    // Prepared statements are dropped with the connection because they belong to it; the
    // registration is kept, so the next open() reuses its name.
    pt->statements.clear();
    if (QSqlDatabase::contains(pt->connectionName)) {
        QSqlDatabase db = QSqlDatabase::database(pt->connectionName, false);
        db.close();
    }
}

bool SqlConnection::connected() const
{
    PerThread *pt = currentIfAny();
    if (!pt || !QSqlDatabase::contains(pt->connectionName))
        return false;
    return QSqlDatabase::database(pt->connectionName, false).isOpen();
}

QSqlDatabase SqlConnection::database()
{
    open();
    return QSqlDatabase::database(current()->connectionName, false);
}

QSqlQuery &SqlConnection::statement(const QString &sql)
{
    QSqlDatabase db = database();
    PerThread *pt = current();
    auto it = pt->statements.find(sql);
    if (it != pt->statements.end())
        return **it;
    // Keep the cache bounded: statements built from changing texts would
    // otherwise pile up.
    if (pt->statements.size() >= 128)
        pt->statements.clear();
    auto q = std::make_shared<QSqlQuery>(db);
    // Forward-only: results can be read only once from first to last, which spares the driver from
    // keeping earlier rows.
    q->setForwardOnly(true);
    if (!q->prepare(sql))
        throw AppError(messageOf(q->lastError()));
    pt->statements.insert(sql, q);
    return *q;
}

void SqlConnection::begin()
{
    QSqlDatabase db = database();
    if (!db.transaction())
        throw AppError(messageOf(db.lastError()));
}

void SqlConnection::commit()
{
    QSqlDatabase db = database();
    if (!db.commit())
        throw AppError(messageOf(db.lastError()));
}

void SqlConnection::rollback()
{
    // Nothing to undo on a connection that is gone; the server drops an
    // open transaction with it.
    if (!connected())
        return;
    QSqlDatabase db = database();
    // A failed rollback raises nothing, unlike begin() and commit().
    db.rollback();
}
