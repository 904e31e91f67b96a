#pragma once
// A search read lazily, for lists over large tables with pictures.
//
// The search keeps only the ordered keys of its rows: its own text is run
// with the key columns in place of its select list (same condition, same
// order, same parameters), so no other column, and no picture, is read. What
// a list shows of a row is read when the row is asked for, in blocks kept in
// a bounded cache; anything else of a row (its picture, every column) is
// read by its keys only when it is needed.
//
//   ConsultaPorChaves lista{"rowid", "select CODIGO, DESCRICAO from PRODUTOS where rowid = ?"};
//   lista.pesquisar(qryProdutosLista);                // keys only
//   lista.resumo(i);                                  // CODIGO, DESCRICAO of row i
//   lista.ler(i, "select FOTO from PRODUTOS where rowid = ?");

#include <QCache>
#include <QString>
#include <QVariant>
#include <QVector>

class DataSet;
class SqlConnection;

class ConsultaPorChaves {
public:
    // `colunasChave`: the key columns of one row, comma-separated, put in
    // place of the search's select list ("rowid"; for a search joining
    // several tables, the rowid of each). `sqlResumo`: what a list shows of
    // one row, with one "?" for each key column, in their order.
    ConsultaPorChaves(const QString &colunasChave, const QString &sqlResumo);

    // Runs the search of `consulta` (its text and parameters) for the keys.
    // The record set itself is neither opened nor changed. Raises AppError
    // when the search fails.
    void pesquisar(DataSet &consulta);
    // Forgets the last search.
    void limpar();

    int total() const { return int(m_chaves.size() / qMax(1, m_colunas)); }
    int colunasChave() const { return m_colunas; }
    // Key column `coluna` of row `linha`; an invalid QVariant when the key
    // is NULL (a row the search joined to nothing) or outside the search.
    QVariant chave(int linha, int coluna = 0) const;

    // The columns of `sqlResumo` for row `linha`, from a block of rows read
    // together and kept in the cache; empty outside the search (NULLs when
    // the row is gone since the search).
    QVector<QVariant> resumo(int linha);
    // Runs `sql`, whose "?" take the keys of row `linha` in order (as many
    // as it has), and returns the columns of its first row; empty when it
    // returns none or `linha` is outside the search.
    QVector<QVariant> ler(int linha, const QString &sql);

    // Rows per block and blocks kept.
    static constexpr int TamanhoBloco = 64;
    static constexpr int BlocosGuardados = 64;

private:
    // The statement of `sql` with the keys of `linha` bound.
    void vincular(class QSqlQuery &q, const QString &sql, int linha) const;

    QString m_colunasChave;
    QString m_sqlResumo;
    int m_colunas;
    SqlConnection *m_conn = nullptr;
    QVector<qint64> m_chaves;   // total() rows of m_colunas keys each
    QCache<int, QVector<QVector<QVariant>>> m_blocos{BlocosGuardados};
};
