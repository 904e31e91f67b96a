#pragma once
// A named query over an SqlConnection, in the manner of a record set:
//
//   close(); setSql("select * from PESSOAS where GUID = :guid");
//   setParam("guid", g); open();
//   for (; !eof(); next()) ... asString("RAZAO") ...
//
// open() fetches every row into memory and makes the first one current.
// edit()/append() start changing the current row or a new one; setValue()
// assigns fields; post() writes exactly one INSERT or one UPDATE of that row
// with the fields that were assigned, committed at once (there are no
// explicit transactions). An edited row is updated through a key that names
// exactly that row: on SQLite its rowid (fetched by open() for the plain
// "select * from <table> ..." form), elsewhere the key fields (by default
// GUID and EMITENTE_CNPJ) as they were read, one row at most.
//
// Parameters are named (":guid") and matched without regard to case; they
// keep their values until changed. Statements are prepared once per thread
// and reused, so a query run once per row costs one prepare in all.
// Date-times are written to SQLite as "yyyy-MM-dd hh:mm:ss". An empty or
// null QString is written as an empty text; only an invalid QVariant (or a
// NULL read from the database) writes NULL.

#include "SqlConnection.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

class QSqlQuery;

class DataSet {
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit DataSet(SqlConnection *connection, const QString &name = {});

    const QString &name() const { return m_name; }
    SqlConnection *connection() const { return m_conn; }

    // --- SQL text and parameters
    void close();
    void setSql(const QString &sql);
    void setSql(const QStringList &lines) { setSql(lines.join(QLatin1Char('\n'))); }
    const QString &sql() const { return m_sql; }
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    void clearParams() { m_params.clear(); }

    // Runs the query and keeps its rows; raises AppError on failure.
    void open();
    // Opens the record set for adding rows without reading any: the columns
    // of its query are learnt (same text, same parameters) but no row is
    // fetched, so a query over a large table with pictures costs nothing.
    void openForInsert();
    // Opens the record set over `total` rows that are read one at a time,
    // when a field of the current row is asked for: `ler(i)` gives row i
    // with the columns of this record set's query (learnt as openForInsert
    // learns them). Only the current row is held, so a search of thousands
    // of rows with pictures costs no more than its row count. Such rows are
    // for reading: edit() and append() refuse.
    void openDeferred(int total, std::function<QVector<QVariant>(int)> ler);
    // Runs a statement that returns no rows; returns the rows affected.
    int execSql();
    // Prepares another text built from this record set's query, on its
    // connection and thread, with this record set's parameters bound to
    // its named placeholders (in the form the record set itself binds them).
    QSqlQuery &prepareDerived(const QString &sql) { return prepareAndBind(sql); }

    // --- rows
    bool active() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEmpty() const { return rowCount() == 0; }
    int recordCount() const { return rowCount(); }
    bool eof() const;
    void first();
    void next();
    int recNo() const { return m_current; }
    // SQLite rowid of the current row (read along with the plain
    // "select * from <table> ..." form), or -1.
    qint64 rowId() const;

    // --- fields of the current row (or of the row being edited)
    QStringList fieldNames() const { return m_fields; }
    bool hasField(const QString &name) const;
    // Position of a field in fieldNames(), or -1; value(int) reads the
    // current row by it, for loops that read the same fields row after row.
    int fieldIndex(const QString &name) const { return indexOf(name); }
    QVariant value(int field) const;
    QVariant value(const QString &name) const;
    bool isNull(const QString &name) const;
    int asInteger(const QString &name) const;
    qint64 asLargeInt(const QString &name) const;
    double asFloat(const QString &name) const;
    QString asString(const QString &name) const;
    QDateTime asDateTime(const QString &name) const;
    QByteArray asBytes(const QString &name) const;

    // --- changes
    void edit();   // on an empty set, starts a new row instead
    void append();
    void cancel();
    void post();
    void setValue(const QString &name, const QVariant &value);
    void setNull(const QString &name) { setValue(name, QVariant()); }

    // Key used to update rows on connections other than SQLite.
    void setKeyFields(const QStringList &fields) { m_keyFields = fields; }
    // Table written by post(); taken from the SQL text when not set.
    void setUpdateTable(const QString &table) { m_updateTable = table; }

    // Date-time in the device's stored text form.
    static QString isoText(const QDateTime &dt);
    // A value as post() binds it: an empty text stays a text (never NULL),
    // and on SQLite date-times become their stored text.
    static QVariant paraBanco(const QVariant &v, bool sqlite);

private:
    int rowCount() const { return m_deferredTotal >= 0 ? m_deferredTotal : int(m_rows.size()); }
    int indexOf(const QString &name) const;   // -1 when absent
    int requireIndex(const QString &name) const;
    const QVector<QVariant> *currentValues() const;
    QSqlQuery &prepareAndBind(const QString &sql, QVector<QVariant> *extra = nullptr);
    void abrir(bool lerLinhas);
    QVariant toDb(const QVariant &v) const;
    QString tableName() const;
    void fail(const QString &message) const;

    SqlConnection *m_conn;
    QString m_name;
    QString m_sql;
    QHash<QString, QVariant> m_params;   // upper-case name -> value
    State m_state = State::Inactive;

    QStringList m_fields;
    QHash<QString, int> m_index;         // upper-case name -> column
    QString m_fieldsSql;                 // the text m_fields was read from
    QVector<QVector<QVariant>> m_rows;
    QVector<qint64> m_rowids;            // SQLite rowid of each row, or -1
    int m_current = 0;

    // Rows read one at a time (openDeferred): their count, the reader and
    // the one row read last.
    int m_deferredTotal = -1;
    std::function<QVector<QVariant>(int)> m_deferredRead;
    mutable QVector<QVariant> m_deferredRow;
    mutable int m_deferredRowNo = -1;

    QVector<QVariant> m_buffer;          // the row being edited or appended
    QVector<bool> m_assigned;
    QStringList m_keyFields{QStringLiteral("GUID"), QStringLiteral("EMITENTE_CNPJ")};
    QString m_updateTable;
    bool m_hasRowid = false;
};
