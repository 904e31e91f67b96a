/*
 * Keeps the ordered keys of a search as one flat array of qint64 and reads row data by key only
 * when it is asked for. pesquisar rewrites the search's text to select only the key columns and
 * fills the array. resumo reads rows in blocks through one prepared statement and keeps the blocks
 * in a QCache, while ler runs a one-off statement for a single row. Until pesquisar has run, there
 * is no connection and no row, so both return empty.
 */
#include "ConsultaPorChaves.h"

#include "AppError.h"
#include "DataSet.h"
#include "SqlConnection.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <limits>

namespace {

// A NULL key (a left join that found nothing).
constexpr qint64 kNula = std::numeric_limits<qint64>::min();

void executar(QSqlQuery &q)
{
    if (!q.exec())
        throw AppError(SqlConnection::messageOf(q.lastError()));
}

} // namespace

// Counts the comma-separated names and skips empty pieces: "rowid" gives 1, and "a.rowid,b.rowid"
// gives 2.
ConsultaPorChaves::ConsultaPorChaves(const QString &colunasChave, const QString &sqlResumo)
    : m_colunasChave(colunasChave), m_sqlResumo(sqlResumo),
      m_colunas(int(colunasChave.split(QLatin1Char(','), Qt::SkipEmptyParts).size()))
{
}

void ConsultaPorChaves::limpar()
{
    m_chaves.clear();
    m_blocos.clear();
}

void ConsultaPorChaves::pesquisar(DataSet &consulta)
{
    limpar();
    m_conn = consulta.connection();
    // The search's own text asking for the keys: its select list (up to the
    // first "from") gives way to the key columns.
    static const QRegularExpression lista(QStringLiteral(R"(^\s*select\s+.*?\s(from\s))"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    const QString sql = consulta.sql();
    // The lazy match stops at the first "from" preceded by whitespace: "select * from produtos
    // where ..." becomes "select rowid from produtos where ...".
    const QRegularExpressionMatch m = lista.match(sql);
    if (!m.hasMatch())
        throw AppError(QStringLiteral("%1: consulta sem lista de colunas").arg(consulta.name()));
    const QString sqlChaves =
        QStringLiteral("select ") + m_colunasChave + QLatin1Char(' ') + sql.mid(m.capturedStart(1));

    QSqlQuery &q = consulta.prepareDerived(sqlChaves);
    executar(q);
    while (q.next()) {
        for (int c = 0; c < m_colunas; ++c) {
            const QVariant v = q.value(c);
            // NULL keys become kNula so the array stays flat, with m_colunas values per row in row
            // order.
            m_chaves.append(v.isNull() ? kNula : v.toLongLong());
        }
    }
    // next() returning false can also mean a failed read; the partial keys are dropped so total()
    // never reports half a search.
    const bool falhou = q.lastError().isValid() && q.lastError().type() != QSqlError::NoError;
    const QString erro = falhou ? SqlConnection::messageOf(q.lastError()) : QString();
    q.finish();
    if (falhou) {
        limpar();
        throw AppError(erro);
    }
}

QVariant ConsultaPorChaves::chave(int linha, int coluna) const
{
    if (linha < 0 || linha >= total() || coluna < 0 || coluna >= m_colunas)
        return {};
    // Flat index: with 2 key columns, row 3 column 1 is entry 7.
    const qint64 k = m_chaves[qsizetype(linha) * m_colunas + coluna];
    return k == kNula ? QVariant() : QVariant(k);
}

void ConsultaPorChaves::vincular(QSqlQuery &q, const QString &sql, int linha) const
{
    // Binds only as many keys as the text has marks; a NULL key is bound as a null of type long
    // long, and "= NULL" matches no row.
    const int marcas = qMin(int(sql.count(QLatin1Char('?'))), m_colunas);
    for (int c = 0; c < marcas; ++c) {
        const QVariant k = chave(linha, c);
        q.bindValue(c, k.isValid() ? k : QVariant(QMetaType(QMetaType::LongLong)));
    }
}

QVector<QVariant> ConsultaPorChaves::resumo(int linha)
{
    if (linha < 0 || linha >= total() || !m_conn)
        return {};
    // Row 130 lies in block 2, which holds rows 128 up to min(total, 192).
    const int numero = linha / TamanhoBloco;
    const int primeira = numero * TamanhoBloco;
    if (const auto *bloco = m_blocos.object(numero))
        return bloco->value(linha - primeira);

    // One block of rows, each read by its keys with one prepared statement.
    auto *bloco = new QVector<QVector<QVariant>>;
    const int ultima = qMin(total(), primeira + TamanhoBloco);
    bloco->reserve(ultima - primeira);
    QSqlQuery &q = m_conn->statement(m_sqlResumo);
    for (int i = primeira; i < ultima; ++i) {
        vincular(q, m_sqlResumo, i);
        executar(q);
        QVector<QVariant> colunas;
        // A row gone since the search adds an empty vector, so its columns read as invalid values.
        if (q.next()) {
            const int n = q.record().count();
            colunas.reserve(n);
            for (int c = 0; c < n; ++c)
                colunas.append(q.value(c));
        }
        q.finish();
        bloco->append(std::move(colunas));
    }
    // The row is copied out before insert hands the block to the cache, which owns it and may
    // later delete it.
    const QVector<QVariant> r = bloco->value(linha - primeira);
    m_blocos.insert(numero, bloco);
    return r;
}

QVector<QVariant> ConsultaPorChaves::ler(int linha, const QString &sql)
{
    if (linha < 0 || linha >= total() || !m_conn)
        return {};
    QSqlQuery &q = m_conn->statement(sql);
    vincular(q, sql, linha);
    executar(q);
    QVector<QVariant> colunas;
    if (q.next()) {
        const int n = q.record().count();
        colunas.reserve(n);
        for (int c = 0; c < n; ++c)
            colunas.append(q.value(c));
    }
    q.finish();
    return colunas;
}
