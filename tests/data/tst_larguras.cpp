// The widths of the device database's text columns: read from the prepared
// database as its tables declare them, cut without splitting a character,
// and never wider than the central database's columns of the same name
// (both schema scripts read as written).

#include "DmPrincipal.h"
#include "LarguraColunas.h"
#include "TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

// table -> column -> declared type (upper case), from a schema script.
using Esquema = QMap<QString, QMap<QString, QString>>;

// Reads a schema script line by line into table -> column -> declared type. Comment lines are
// skipped, a CREATE TABLE line opens a table, and column lines are kept until a line starting with
// ')' closes it. Names and types are upper-cased with spaces removed, so 'varchar( 7 )' becomes
// 'VARCHAR(7)'. erro is written only when the file cannot be opened, and the map is then empty.
Esquema lerEsquema(const QString &caminho, QString *erro)
{
    Esquema out;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        *erro = caminho + QStringLiteral(": ") + f.errorString();
        return out;
    }
    static const QRegularExpression criar(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?`?(\\w+)`?"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Captures a column name, optionally in backticks, and its first type word with an optional
    // parenthesised number. From '  `FANTASIA` varchar(100) not null' it takes FANTASIA and
    // 'varchar(100)'.
    static const QRegularExpression coluna(QStringLiteral("^\\s*`?(\\w+)`?\\s+(\\w+(?:\\s*\\(\\s*\\d+\\s*\\))?)"));
    static const QRegularExpression fim(QStringLiteral("^\\s*\\)"));
    QString tabela;
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString &linha : linhas) {
        if (linha.trimmed().startsWith(QLatin1String("--")))
            continue;
        if (const auto m = criar.match(linha); m.hasMatch()) {
            tabela = m.captured(1).toUpper();
            // Creates the table's entry even when no column follows, so contains() sees every
            // table the script declares.
            out[tabela];
            continue;
        }
        if (tabela.isEmpty())
            continue;
        // A line starting with ')' ends the table, and lines are then ignored until the next
        // CREATE TABLE.
        if (fim.match(linha).hasMatch()) {
            tabela.clear();
            continue;
        }
        if (const auto m = coluna.match(linha); m.hasMatch()) {
            const QString nome = m.captured(1).toUpper();
            // Table-level clauses begin with these words and would otherwise be read as columns.
            if (nome != u"PRIMARY" && nome != u"KEY" && nome != u"UNIQUE" && nome != u"CONSTRAINT" && nome != u"INDEX")
                out[tabela][nome] = m.captured(2).toUpper().remove(QLatin1Char(' '));
        }
    }
    return out;
}

// Paths are resolved under MIRTO_SOURCE_DIR. When it is unset the path starts at '/', and the read
// fails with the file's own error.
QString fonte(const QString &relativo)
{
    return qEnvironmentVariable("MIRTO_SOURCE_DIR") + QLatin1Char('/') + relativo;
}

} // namespace

class TstLarguras : public QObject {
    Q_OBJECT

private slots:
    // Only character types get a width, VARCHAR and CHAR in any case and spacing. Numeric, blob,
    // date, empty and even DECIMAL(10) give 0.
    void larguraDeclarada_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("largura");
        QTest::newRow("varchar") << "VARCHAR(100)" << 100;
        QTest::newRow("minusculas e espacos") << "varchar( 7 )" << 7;
        QTest::newRow("char") << "CHAR(2)" << 2;
        QTest::newRow("inteiro") << "INTEGER" << 0;
        QTest::newRow("real") << "DOUBLE" << 0;
        QTest::newRow("blob") << "BLOB" << 0;
        QTest::newRow("data") << "DATETIME" << 0;
        QTest::newRow("vazio") << "" << 0;
        QTest::newRow("decimal nao e texto") << "DECIMAL(10)" << 0;
    }
    void larguraDeclarada()
    {
        QFETCH(QString, tipo);
        QFETCH(int, largura);
        QCOMPARE(LarguraColunas::larguraDeclarada(tipo), largura);
    }

    // Read from the prepared device database, in any case of the names.
    void larguraNoBanco_data()
    {
        // Names are matched in any case. Non-text columns, unknown columns, unknown tables and a
        // table name carrying a statement all give 0.
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<int>("largura");
        QTest::newRow("fantasia") << "PESSOAS" << "FANTASIA" << 100;
        QTest::newRow("minusculas") << "pessoas" << "fantasia" << 100;
        QTest::newRow("bairro") << "PESSOAS" << "BAIRRO" << 60;
        QTest::newRow("telefone") << "PESSOAS_FONE" << "FONE" << 30;
        QTest::newRow("observacoes do pedido") << "VENDAS" << "ADICIONAIS" << 1000;
        QTest::newRow("observacao da conta") << "CONTAS_RECEBER" << "OBSERVACAO" << 120;
        QTest::newRow("cidade") << "IBGE" << "NOME_CIDADE" << 100;
        QTest::newRow("numero sem largura") << "PESSOAS" << "ID" << 0;
        QTest::newRow("blob sem largura") << "PESSOAS" << "FOTO" << 0;
        QTest::newRow("coluna inexistente") << "PESSOAS" << "NAO_EXISTE" << 0;
        QTest::newRow("tabela inexistente") << "NAO_EXISTE" << "X" << 0;
        QTest::newRow("nome hostil") << "PESSOAS); DROP TABLE PESSOAS; --" << "FANTASIA" << 0;
    }
    // Each row opens its own prepared database. After every lookup, including the one with a
    // statement in the table name, PESSOAS.RAZAO must still read 100, so that name reached no
    // table.
    void larguraNoBanco()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, coluna);
        QFETCH(int, largura);
        LocalDbFixture fx;
        QVERIFY2(fx.ok(), qPrintable(fx.error()));
        TdmPrincipal dm;
        dm.DataModuleCreate();
        QCOMPARE(LarguraColunas::largura(dm.connLocal, tabela, coluna), largura);
        // The hostile name reached nothing.
        QCOMPARE(LarguraColunas::largura(dm.connLocal, QStringLiteral("PESSOAS"), QStringLiteral("RAZAO")), 100);
    }

    // The width counts UTF-16 units, and 'a😀b' is 4 units. Width 3 keeps 'a' and both units of the
    // emoji, while 2 would split the pair and so leaves only 'a'. Width 0 means no cut.
    void cortar_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("largura");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("cabe") << "abc" << 3 << "abc";
        QTest::newRow("corta") << "abcdef" << 4 << "abcd";
        QTest::newRow("sem limite") << "abcdef" << 0 << "abcdef";
        QTest::newRow("emoji inteiro") << QString::fromUtf8("a😀b") << 3 << QString::fromUtf8("a😀");
        QTest::newRow("emoji nao partido") << QString::fromUtf8("a😀b") << 2 << "a";
    }
    void cortar()
    {
        QFETCH(QString, texto);
        QFETCH(int, largura);
        QFETCH(QString, esperado);
        QCOMPARE(LarguraColunas::cortar(texto, largura), esperado);
    }

    // Every text column of the device that the central database has as
    // text too is at least as wide there: what a box lets through is never
    // refused centrally for its length.
    void centralNuncaMaisEstreita()
    {
        // erro starts empty and lerEsquema writes it only on failure, so checking it after each
        // read tells whether that script opened.
        QString erro;
        const Esquema local = lerEsquema(fonte(QStringLiteral("db/local/schema.sql")), &erro);
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        const Esquema central = lerEsquema(fonte(QStringLiteral("db/central/schema.sql")), &erro);
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        QVERIFY(local.contains(QStringLiteral("PESSOAS")) && central.contains(QStringLiteral("PESSOAS")));
        QCOMPARE(LarguraColunas::larguraDeclarada(local[QStringLiteral("PESSOAS")][QStringLiteral("FANTASIA")]), 100);

        QStringList estreitas;
        int comparadas = 0;
        for (auto t = local.cbegin(); t != local.cend(); ++t) {
            const auto ct = central.constFind(t.key());
            if (ct == central.cend())
                continue;   // device-only tables (CONFIGURACAO, IBGE)
            for (auto c = t->cbegin(); c != t->cend(); ++c) {
                const int n = LarguraColunas::larguraDeclarada(c.value());
                // A column the central table lacks comes back as an empty type, width 0, and is
                // skipped along with the non-text ones.
                const int m = LarguraColunas::larguraDeclarada(ct->value(c.key()));
                if (n == 0 || m == 0)
                    continue;   // not text on one of the sides
                ++comparadas;
                // Each narrower central column is collected with both widths, so a single failure
                // names every such column.
                if (m < n)
                    estreitas << QStringLiteral("%1.%2: %3 no aparelho, %4 no central").arg(t.key(), c.key()).arg(n).arg(m);
            }
        }
        QVERIFY2(estreitas.isEmpty(), qPrintable(estreitas.join(QLatin1Char('\n'))));
        // The scripts were read: the customer, order and receivable texts
        // at least.
        QVERIFY2(comparadas > 40, qPrintable(QString::number(comparadas)));
    }
};

QTEST_GUILESS_MAIN(TstLarguras)
#include "tst_larguras.moc"
