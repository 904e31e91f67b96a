#pragma once
// Splitting of the project's SQL scripts (device schema, central schema and
// demo data) into single statements, for drivers that run one at a time.

#include <QStringList>

namespace SqlScript {

// A statement ends at a ";" that closes a line, outside quoted text; "--"
// outside quoted text starts a comment that runs to the end of the line.
// Blank and comment-only lines are dropped, and the ";" is not kept. Raises
// AppError when the script ends inside a statement.
QStringList dividir(const QString &script);

} // namespace SqlScript
