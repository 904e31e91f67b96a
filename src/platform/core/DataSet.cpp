/*
 * Runs SQL through a SqlConnection and keeps the result rows in memory, with a cursor over them
 * and a Browse, Edit or Insert state. The expected order is setSql, setParam, one of the open
 * calls, then reading; changes go through edit or append, then setValue, then post. Named ":name"
 * parameters are turned into positional ones at each run, and each value is converted for the
 * engine. m_rows and m_rowids grow together, one entry per row. Edits are held in m_buffer until
 * post writes them back with INSERT or UPDATE. Every failure is thrown as an AppError.
 */
#include "DataSet.h"

#include "AppError.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace {

// The alias under which SQLite's rowid is fetched, as column 0. abrir leaves it out of the field
// list, so callers never see it.
const QString kRowidField = QStringLiteral("MIRTO_ROWID__");

// Turns ":name" placeholders into "?" and lists the names in order. Text
// inside quotes is left alone, and so is "::".
QString toPositional(const QString &sql, QStringList *names)
{
    QString out;
    out.reserve(sql.size());
    // Holds the opening quote character while inside a literal and is null outside one. A doubled
    // quote such as 'it''s' closes the literal and opens it again, so its contents still pass
    // through untouched.
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
            out += c;
            continue;
        }
        if (c == QLatin1Char(':') && i + 1 < sql.size()) {
            const QChar n = sql.at(i + 1);
            // The second colon of "::" never starts a name. In "x::int", the first colon is
            // followed by ':' and the second has a colon before it, so both are copied as they
            // are.
            const bool prevColon = i > 0 && sql.at(i - 1) == QLatin1Char(':');
            if (!prevColon && (n.isLetter() || n == QLatin1Char('_'))) {
                qsizetype j = i + 1;
                while (j < sql.size() && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')))
                    ++j;
                // Names are uppercased to match the keys setParam stores, so ":id" and ":ID" read
                // the same value. A name used twice is listed twice, and both places are bound.
                names->append(sql.mid(i + 1, j - i - 1).toUpper());
                out += QLatin1Char('?');
                // Leaves i on the name's last character, so the loop's ++i resumes right after it.
                // For ":cliente,", j stops at the comma.
                i = j - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Tries each format in turn and returns the first that parses the whole text. Text matching none
// of them gives an invalid QDateTime.
QDateTime parseDateTime(const QString &text)
{
    static const char *formats[] = {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd hh:mm:ss.zzz",
                                    "yyyy-MM-ddThh:mm:ss.zzz", "yyyy-MM-dd hh:mm", "yyyy-MM-dd"};
    for (const char *f : formats) {
        QDateTime dt = QDateTime::fromString(text, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    return {};
}

} // namespace

DataSet::DataSet(SqlConnection *connection, const QString &name) : m_conn(connection), m_name(name) {}

// The same text form that paraBanco writes for SQLite dates and that asString returns, so a value
// read back matches the value written.
QString DataSet::isoText(const QDateTime &dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

void DataSet::fail(const QString &message) const
{
    throw AppError(message);
}

// Drops the rows, the edit buffer and the deferred reader. The statement, the parameters and the
// field list are kept, so reopening the same SQL reuses its fields.
void DataSet::close()
{
    m_state = State::Inactive;
    m_rows.clear();
    m_rowids.clear();
    m_buffer.clear();
    m_assigned.clear();
    m_current = 0;
    m_deferredTotal = -1;
    m_deferredRead = nullptr;
    m_deferredRow.clear();
    m_deferredRowNo = -1;
}

void DataSet::setSql(const QString &sql)
{
    close();
    m_sql = sql;
}

void DataSet::setParam(const QString &name, const QVariant &value)
{
    // A leading ':' is stripped, so setParam(":Id", v) and setParam("ID", v) set the same key.
    QString key = name.toUpper();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    m_params.insert(key, value);
}

QVariant DataSet::param(const QString &name) const
{
    return m_params.value(name.toUpper());
}

QVariant DataSet::toDb(const QVariant &v) const
{
    return paraBanco(v, m_conn->isSqlite());
}

// Invalid and null values both bind as NULL. On SQLite, dates become text: QDate(2026,3,12) binds
// as "2026-03-12". Other engines receive the date unchanged.
QVariant DataSet::paraBanco(const QVariant &v, bool sqlite)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    // An empty text or byte array is a value, not NULL (the drivers would
    // bind a null QString as NULL, and "'%' || NULL || '%'" matches nothing).
    if (v.metaType().id() == QMetaType::QString && v.toString().isNull())
        return QStringLiteral("");
    if (v.metaType().id() == QMetaType::QByteArray && v.toByteArray().isNull())
        return QByteArray("");
    if (sqlite) {
        if (v.metaType().id() == QMetaType::QDateTime)
            return isoText(v.toDateTime());
        if (v.metaType().id() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    }
    return v;
}

QSqlQuery &DataSet::prepareAndBind(const QString &sql, QVector<QVariant> *extra)
{
    QStringList names;
    const QString positional = toPositional(sql, &names);
    QSqlQuery &q = m_conn->statement(positional);
    int i = 0;
    // Binds by position, in the order the names appear in the SQL. A name never given to setParam
    // binds NULL. The extra values come after all the named ones, for any plain "?" in the text.
    for (const QString &n : names)
        q.bindValue(i++, toDb(m_params.value(n)));
    if (extra)
        for (const QVariant &v : *extra)
            q.bindValue(i++, toDb(v));
    return q;
}

void DataSet::open()
{
    abrir(true);
}

void DataSet::openForInsert()
{
    abrir(false);
}

// Columns come from a query that returns no rows. Rows 0..total-1 are produced on demand by ler,
// and a negative total counts as 0. Such a set is read-only, because edit and append fail while
// m_deferredTotal >= 0.
void DataSet::openDeferred(int total, std::function<QVector<QVariant>(int)> ler)
{
    abrir(false);
    m_deferredTotal = qMax(0, total);
    m_deferredRead = std::move(ler);
}

void DataSet::abrir(bool lerLinhas)
{
    close();
    QString sql = m_sql;
    m_hasRowid = false;
    if (m_conn->isSqlite()) {
        // Fetch the rowid along with "select * from <table>" so that an
        // edited row is updated by a key that names exactly that row.
        static const QRegularExpression plain(QStringLiteral(R"(^\s*select\s+\*\s+from\s+[A-Za-z_]\w*\b)"),
                                              QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression join(QStringLiteral(R"(\bjoin\b|,)"), QRegularExpression::CaseInsensitiveOption);
        auto m = plain.match(sql);
        // The rowid is added only when no comma or join follows the table name. A comma anywhere
        // in the rest of the statement (for example "order by a, b" or "in (1,2)") leaves the
        // statement unchanged and m_hasRowid false.
        if (m.hasMatch() && !join.match(sql.mid(m.capturedEnd())).hasMatch()
            && !sql.left(m.capturedEnd()).contains(QLatin1Char(','))) {
            const qsizetype star = sql.indexOf(QLatin1Char('*'));
            // For example, "select * from produto where id=:id" becomes "select rowid AS
            // MIRTO_ROWID__, * from produto where id=:id".
            sql = sql.left(star) + QStringLiteral("rowid AS ") + kRowidField + QStringLiteral(", ") + sql.mid(star);
            m_hasRowid = true;
        }
    }
    // Without rows: the same statement under a limit of none, which the
    // engine answers before reading (or sorting) anything.
    if (!lerLinhas)
        sql = QStringLiteral("select * from (\n") + sql + QStringLiteral("\n) AS registros limit 0");
    QSqlQuery &q = prepareAndBind(sql);
    if (!q.exec())
        fail(SqlConnection::messageOf(q.lastError()));
    // Skips the rowid column at index 0 when it was added.
    const int first = m_hasRowid ? 1 : 0;
    const QSqlRecord rec = q.record();
    const int columns = rec.count();
    // A query run once per row keeps its text: its field list is built once.
    if (sql != m_fieldsSql || m_fields.size() != columns - first) {
        m_fields.clear();
        m_index.clear();
        for (int c = first; c < columns; ++c) {
            const QString f = rec.fieldName(c);
            // Field lookups are case-insensitive through uppercased keys. When a column name
            // repeats, its last occurrence wins in m_index.
            m_index.insert(f.toUpper(), int(m_fields.size()));
            m_fields << f;
        }
        m_fieldsSql = sql;
    }
    while (q.next()) {
        QVector<QVariant> row;
        row.reserve(columns - first);
        for (int c = first; c < columns; ++c)
            row.append(q.value(c));
        m_rows.append(std::move(row));
        // Records -1 as a row's id when no rowid was fetched.
        m_rowids.append(m_hasRowid ? q.value(0).toLongLong() : -1);
    }
    // A driver error raised while stepping through rows also throws, not only a failed exec.
    if (q.lastError().isValid() && q.lastError().type() != QSqlError::NoError)
        fail(SqlConnection::messageOf(q.lastError()));
    q.finish();
    m_current = 0;
    m_state = State::Browse;
}

// For statements that return no rows. The set is closed first. The count is whatever the driver
// reports, which is -1 when it cannot tell.
int DataSet::execSql()
{
    close();
    QSqlQuery &q = prepareAndBind(m_sql);
    if (!q.exec())
        fail(SqlConnection::messageOf(q.lastError()));
    const int affected = q.numRowsAffected();
    q.finish();
    return affected;
}

bool DataSet::eof() const
{
    return m_state == State::Inactive || m_current >= rowCount();
}

qint64 DataSet::rowId() const
{
    if (m_state == State::Inactive || m_current >= m_rowids.size())
        return -1;
    return m_rowids[m_current];
}

void DataSet::first()
{
    // Moving away from a row saves any pending edit. If post throws, the cursor stays where it
    // was.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    m_current = 0;
}

void DataSet::next()
{
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    // Stops at rowCount, so repeated next calls keep eof true rather than running past the end.
    if (m_current < rowCount())
        ++m_current;
}

int DataSet::indexOf(const QString &name) const
{
    return m_index.value(name.toUpper(), -1);
}

bool DataSet::hasField(const QString &name) const
{
    return indexOf(name) >= 0;
}

int DataSet::requireIndex(const QString &name) const
{
    const int i = indexOf(name);
    if (i < 0)
        fail(QStringLiteral("%1: Campo '%2' não encontrado").arg(m_name, name));
    return i;
}

const QVector<QVariant> *DataSet::currentValues() const
{
    // The edit buffer takes precedence over stored rows, so reads during Edit or Insert see values
    // set but not yet posted.
    if (m_state == State::Edit || m_state == State::Insert)
        return &m_buffer;
    if (m_state == State::Browse && m_deferredTotal >= 0) {
        if (m_current >= m_deferredTotal)
            return nullptr;
        // The deferred row is cached by its number, so reading several fields of one row calls ler
        // only once. resize pads a short row with NULLs and cuts a long one to the field count.
        if (m_deferredRowNo != m_current) {
            m_deferredRow = m_deferredRead ? m_deferredRead(m_current) : QVector<QVariant>();
            // A row that is gone since the search reads as NULLs.
            m_deferredRow.resize(m_fields.size());
            m_deferredRowNo = m_current;
        }
        return &m_deferredRow;
    }
    if (m_state == State::Browse && m_current < m_rows.size())
        return &m_rows[m_current];
    return nullptr;
}

QVariant DataSet::value(int field) const
{
    const auto *row = currentValues();
    // Gives NULL for a field index out of range or when there is no current row. The name overload
    // instead throws on an unknown name.
    return row && field >= 0 && field < row->size() ? row->at(field) : QVariant();
}

QVariant DataSet::value(const QString &name) const
{
    const int i = requireIndex(name);
    const auto *row = currentValues();
    return row ? row->at(i) : QVariant();
}

bool DataSet::isNull(const QString &name) const
{
    const QVariant v = value(name);
    return !v.isValid() || v.isNull();
}

int DataSet::asInteger(const QString &name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return 0;
    // A double is truncated toward zero: 2.9 gives 2 and -2.9 gives -2. NULL gives 0.
    if (v.metaType().id() == QMetaType::Double)
        return int(v.toDouble());
    return v.toInt();
}

qint64 DataSet::asLargeInt(const QString &name) const
{
    const QVariant v = value(name);
    return v.isNull() ? 0 : v.toLongLong();
}

double DataSet::asFloat(const QString &name) const
{
    const QVariant v = value(name);
    return v.isNull() ? 0.0 : v.toDouble();
}

QString DataSet::asString(const QString &name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return {};
    // Date-times come back in isoText form, and byte arrays are decoded as UTF-8.
    if (v.metaType().id() == QMetaType::QDateTime)
        return isoText(v.toDateTime());
    if (v.metaType().id() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

QDateTime DataSet::asDateTime(const QString &name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().startOfDay();
    // On SQLite, dates come back as text and are parsed here. A date alone reads as midnight.
    // Unparseable text gives an invalid QDateTime.
    return parseDateTime(v.toString());
}

QByteArray DataSet::asBytes(const QString &name) const
{
    const QVariant v = value(name);
    return v.isNull() ? QByteArray() : v.toByteArray();
}

void DataSet::edit()
{
    if (m_state == State::Inactive)
        fail(QStringLiteral("%1: a consulta não está aberta").arg(m_name));
    if (m_deferredTotal >= 0)
        fail(QStringLiteral("%1: registros somente para leitura").arg(m_name));
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    // With no current row, for example past the last one or on an empty result, edit turns into
    // append.
    if (m_current >= m_rows.size()) {
        append();
        return;
    }
    m_buffer = m_rows[m_current];
    // m_assigned marks the fields set through setValue. post writes only those fields, so
    // untouched columns are never overwritten.
    m_assigned = QVector<bool>(m_fields.size(), false);
    m_state = State::Edit;
}

void DataSet::append()
{
    if (m_state == State::Inactive)
        fail(QStringLiteral("%1: a consulta não está aberta").arg(m_name));
    if (m_deferredTotal >= 0)
        fail(QStringLiteral("%1: registros somente para leitura").arg(m_name));
    // A pending edit is posted before the new blank row starts. Every field of the new row begins
    // as NULL.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    m_buffer = QVector<QVariant>(m_fields.size());
    m_assigned = QVector<bool>(m_fields.size(), false);
    m_state = State::Insert;
}

void DataSet::cancel()
{
    // Discards the buffer and leaves the stored rows and the cursor as they were.
    if (m_state == State::Edit || m_state == State::Insert) {
        m_buffer.clear();
        m_assigned.clear();
        m_state = State::Browse;
    }
}

void DataSet::setValue(const QString &name, const QVariant &value)
{
    if (m_state != State::Edit && m_state != State::Insert)
        fail(QStringLiteral("%1: a consulta não está em edição").arg(m_name));
    const int i = requireIndex(name);
    m_buffer[i] = value;
    m_assigned[i] = true;
}

QString DataSet::tableName() const
{
    // Without m_updateTable, the first identifier after "from" is used. For "select * from pedido
    // p join cliente c", that is "pedido".
    if (!m_updateTable.isEmpty())
        return m_updateTable;
    static const QRegularExpression from(QStringLiteral(R"(\bfrom\s+([A-Za-z_]\w*))"),
                                         QRegularExpression::CaseInsensitiveOption);
    auto m = from.match(m_sql);
    if (!m.hasMatch())
        fail(QStringLiteral("%1: tabela de atualização desconhecida").arg(m_name));
    return m.captured(1);
}

void DataSet::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    const QString table = tableName();
    QStringList columns;
    QVector<QVariant> values;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_assigned[i]) {
            columns << m_fields[i];
            values << m_buffer[i];
        }
    }

    if (m_state == State::Insert) {
        QString sql;
        // An insert with no assigned fields still adds a row, filled with the table's defaults.
        if (columns.isEmpty()) {
            sql = m_conn->isSqlite() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                     : QStringLiteral("INSERT INTO %1 () VALUES ()").arg(table);
        } else {
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        }
        QSqlQuery &q = m_conn->statement(sql);
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, toDb(values[i]));
        if (!q.exec())
            fail(SqlConnection::messageOf(q.lastError()));
        // Keeping SQLite's new rowid lets a later edit of this same row update it by key. The
        // cached row holds only the buffer, so columns filled by database defaults read as NULL
        // until the set is reopened.
        const qint64 rowid = m_conn->isSqlite() ? q.lastInsertId().toLongLong() : -1;
        q.finish();
        m_rows.append(m_buffer);
        m_rowids.append(rowid);
        m_current = int(m_rows.size()) - 1;
    } else if (!columns.isEmpty()) {
        QStringList sets;
        for (const QString &c : columns)
            sets << c + QStringLiteral("=?");
        QString where;
        if (m_conn->isSqlite()) {
            if (!m_hasRowid || m_rowids.value(m_current, -1) < 0)
                fail(QStringLiteral("%1: registro sem chave para atualização").arg(m_name));
            where = QStringLiteral("rowid=?");
            // The rowid is bound after the SET values, matching the order of the "?" marks.
            values << m_rowids[m_current];
        } else {
            QStringList parts;
            // The key is matched by the row's values as read, not the edited ones. A NULL key uses
            // IS NULL and binds no value.
            for (const QString &k : m_keyFields) {
                const int ki = requireIndex(k);
                const QVariant original = m_rows[m_current].at(ki);
                if (original.isNull()) {
                    parts << m_fields[ki] + QStringLiteral(" IS NULL");
                } else {
                    parts << m_fields[ki] + QStringLiteral("=?");
                    values << original;
                }
            }
            where = parts.join(QStringLiteral(" AND ")) + QStringLiteral(" LIMIT 1");
        }
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QLatin1Char(',')), where);
        QSqlQuery &q = m_conn->statement(sql);
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, toDb(values[i]));
        if (!q.exec())
            fail(SqlConnection::messageOf(q.lastError()));
        q.finish();
        // Reached only after a successful exec. A failure throws earlier and leaves the set in
        // Edit with its buffer, so the caller can cancel or retry.
        m_rows[m_current] = m_buffer;
    }
    m_buffer.clear();
    m_assigned.clear();
    m_state = State::Browse;
}
