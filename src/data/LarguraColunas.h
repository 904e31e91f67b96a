#pragma once
// The widths of the device database's text columns, as its tables declare
// them (VARCHAR(n)): the most characters a column of the design holds, and
// so the most an edit box writing that column may take. The central
// database's columns are at least as wide, so a row typed within these
// widths is never refused there for its length.
//
// Read once per table from the schema of the open device database (PRAGMA
// table_info) and kept for the life of the process: the design does not
// change while the program runs. Safe to call from any thread.

#include <QString>

class SqlConnection;

namespace LarguraColunas {

// Width of a column that cannot be known yet: no database is open to ask.
inline constexpr int Desconhecida = -1;

// The width of `tabela`.`coluna` (names in any case) on this connection's
// database; 0 when the column declares no width (numbers, dates, blobs) or
// the table or the column does not exist; Desconhecida when the connection
// is not open on the calling thread.
int largura(SqlConnection &conexao, const QString &tabela, const QString &coluna);

// The same on the application-wide principal data module's connection;
// Desconhecida when there is none yet.
int largura(const QString &tabela, const QString &coluna);

// The width a declared type gives: "VARCHAR(100)" -> 100, "char(2)" -> 2,
// anything without a length -> 0.
int larguraDeclarada(const QString &tipo);

// `texto` cut to at most `largura` UTF-16 units (0: not cut), never in the
// middle of a character made of two units.
QString cortar(const QString &texto, int largura);

// Forgets what was read (tests that change the schema).
void esquecer();

} // namespace LarguraColunas
