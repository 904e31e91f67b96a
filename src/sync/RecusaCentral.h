#pragma once
// The message of a row that could not be uploaded (the central server
// refused it), worded
// for the person who has to fix it: which record (the customer by its
// names, an order by its customer and date, an item by its product and
// order, a receivable by its document and customer, a product by its
// description), which field when the server names a column, and what to do.
// The table, the GUID and the server's own text follow, for support.
//
// The record is read from the device row that was being sent; when it
// cannot be read, the message still names the table and the GUID.

#include <QString>
#include <QVariant>

class SqlConnection;

namespace RecusaCentral {

// The message for the device row `guid` of `tabela` refused with
// `erroServidor`, reading the record's names on `local`.
QString mensagem(SqlConnection &local, const QString &tabela, const QVariant &guid, const QString &erroServidor);

// The column the server's text names ("Data too long for column 'FANTASIA'
// at row 1", "... for column `db`.`PESSOAS`.`CEP` at row 1", "Column 'X'
// cannot be null"), in upper case; empty when it names none.
QString colunaCitada(const QString &erroServidor);

// How a column is called on the screens ("Fantasia" for FANTASIA); the
// column's own name when no screen shows it.
QString nomeDoCampo(const QString &tabela, const QString &coluna);

} // namespace RecusaCentral
