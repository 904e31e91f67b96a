// Splitting of the project's SQL scripts into statements.

#include "AppError.h"
#include "SqlScript.h"

#include <QTest>

class TstSqlScript : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a script with the exact statements dividir is expected to return. The comment
    // row shows the rules together: "--" text outside quotes is dropped, blank and comment-only
    // lines vanish, the indentation of "  X INT" is trimmed, lines of one statement are kept
    // joined by "\n", and the closing ";" is removed.
    void dividir_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("comandos");

        QTest::newRow("dois comandos") << "CREATE TABLE A (X INT);\nCREATE TABLE B (Y INT);\n"
                                       << QStringList{"CREATE TABLE A (X INT)", "CREATE TABLE B (Y INT)"};
        QTest::newRow("comentarios e linhas vazias")
            << "-- cabeçalho\n\nCREATE TABLE A ( -- a tabela\n  X INT\n);\n  -- fim\n"
            << QStringList{"CREATE TABLE A (\nX INT\n)"};
        // A ";" followed by more text on the same line does not split, so both INSERTs come back
        // as one statement with the inner "; " kept.
        QTest::newRow("ponto e virgula no meio da linha") << "INSERT INTO A VALUES (1); INSERT INTO A VALUES (2);\n"
                                                          << QStringList{"INSERT INTO A VALUES (1); INSERT INTO A VALUES (2)"};
        QTest::newRow("traços e ; dentro de aspas")
            << "INSERT INTO A VALUES ('a -- b;');\nINSERT INTO A VALUES (\"c;\");\n"
            << QStringList{"INSERT INTO A VALUES ('a -- b;')", "INSERT INTO A VALUES (\"c;\")"};
        // Both quote escapes, a doubled '' and a backslash quote, keep the string open, so the ";"
        // after "e\'f" stays inside it.
        QTest::newRow("aspas escapadas") << "INSERT INTO A VALUES ('d''a', 'e\\'f;');\n"
                                         << QStringList{"INSERT INTO A VALUES ('d''a', 'e\\'f;')"};
        // Inside a quoted string the newline, the ";" and the "--" line are kept exactly, with no
        // trimming and no comment removal.
        QTest::newRow("texto em varias linhas") << "INSERT INTO A VALUES ('linha 1;\n-- não é comentário\n');\n"
                                                << QStringList{"INSERT INTO A VALUES ('linha 1;\n-- não é comentário\n')"};
        // A script with only blank and comment lines yields an empty list, not an error.
        QTest::newRow("vazio") << "\n-- nada\n" << QStringList{};
    }
    void dividir()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, comandos);
        QCOMPARE(SqlScript::dividir(script), comandos);
    }

    // When the last statement has no terminating ";", dividir must throw AppError, and the message
    // must name the unfinished statement so it can be found in the script.
    void semPontoEVirgulaFinal()
    {
        try {
            SqlScript::dividir(QStringLiteral("CREATE TABLE A (X INT);\nCREATE TABLE B (Y INT)\n"));
            QFAIL("no error");
        } catch (const AppError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("CREATE TABLE B")), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TstSqlScript)
#include "tst_sqlscript.moc"
