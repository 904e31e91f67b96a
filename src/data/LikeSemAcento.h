#pragma once
// The LIKE operator of the device database, replaced on every connection by
// one that ignores letter case and accents: "sao jose" finds "São José",
// "ARMAZEM" finds "Armazém". Everything else is LIKE as SQLite has it: "%"
// any run of characters, "_" exactly one character, and the ESCAPE
// character taking the next one literally. A NULL operand gives NULL.
//
// The queries keep their texts: the engine calls this function for every
// `x like y` once it is registered on the connection.

#include <QString>
#include <QStringView>

class QSqlDatabase;

namespace LikeSemAcento {

// Registers like(pattern, text) and like(pattern, text, escape) on the
// connection's SQLite handle. False when the connection is not SQLite or
// the engine refused.
bool registrar(const QSqlDatabase &db);

// The comparison itself, as the registered function does it. `escape`
// null: no escape character.
bool corresponde(QStringView texto, QStringView padrao, QChar escape = QChar());

// The escape character of the screens' searches, whose queries read
// "like '%' || :chave || '%' escape '\'".
inline constexpr QChar Escape = u'\\';

// A typed search key made literal for those queries: "%", "_" and the
// escape character match themselves, so "50%" does not find "500" and
// "a_b" does not find "axb". A key made only of "%" is kept as it is (it
// lists everything, as it always has).
QString literal(const QString &chave);

// A character without case and accent ("Ã" -> "a", "Ç" -> "c").
char32_t dobrar(char32_t c);

} // namespace LikeSemAcento
