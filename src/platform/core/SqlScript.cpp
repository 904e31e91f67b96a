/*
 * Splits a script into statements in one pass over its lines, carrying the open quote character
 * across lines so that a quoted text spanning several lines keeps its line breaks and its dashes.
 */
#include "SqlScript.h"

#include "AppError.h"

namespace SqlScript {

QStringList dividir(const QString &script)
{
    QStringList comandos;
    QString atual;
    QChar aspa;   // the quote of the text being read, or none
    for (const QString &linhaBruta : script.split(QLatin1Char('\n'))) {
        QString linha;
        for (qsizetype i = 0; i < linhaBruta.size(); ++i) {
            const QChar c = linhaBruta.at(i);
            if (!aspa.isNull()) {
                // Inside quotes a backslash keeps itself and the next character, so an escaped
                // quote does not end the text.
                if (c == QLatin1Char('\\') && i + 1 < linhaBruta.size()) {
                    linha.append(c);
                    linha.append(linhaBruta.at(++i));
                    continue;
                }
                if (c == aspa)
                    aspa = QChar();
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
                aspa = c;
            } else if (c == QLatin1Char('-') && i + 1 < linhaBruta.size() && linhaBruta.at(i + 1) == QLatin1Char('-')) {
                break;
            }
            linha.append(c);
        }
        // Inside quoted text the line is kept as it is.
        if (aspa.isNull())
            linha = linha.trimmed();
        // A blank line inside quoted text is kept, as part of that text.
        if (linha.isEmpty() && aspa.isNull())
            continue;
        if (!atual.isEmpty())
            atual.append(QLatin1Char('\n'));
        atual.append(linha);
        // Only a ";" ending a line ends a statement: "select 1; select 2;" on one line yields the
        // single statement "select 1; select 2".
        if (aspa.isNull() && linha.endsWith(QLatin1Char(';'))) {
            atual.chop(1);
            atual = atual.trimmed();
            if (!atual.isEmpty())
                comandos.append(atual);
            atual.clear();
        }
    }
    if (!atual.trimmed().isEmpty())
        throw AppError(QStringLiteral("o script SQL termina sem \";\" no comando: %1").arg(atual.trimmed().left(80)));
    return comandos;
}

} // namespace SqlScript
