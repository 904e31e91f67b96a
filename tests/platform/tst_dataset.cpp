// The data set over QtSql on the device database: parameters, walking the
// rows, typed reads, and posts that write exactly one row.

#include "AppError.h"
#include "DataSet.h"
#include "SqlConnection.h"
#include "TestSupport.h"
#include "Threads.h"

#include <QSqlQuery>
#include <QtTest>

// init and cleanup run around every test function, so each test gets a new database and
// connection.
class TstDataSet : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalDbFixture> m_fx;
    // The connection is released before the fixture in cleanup, and it is also declared after
    // m_fx, so it is destroyed first by default as well.
    std::unique_ptr<SqlConnection> m_conn;

    // The query must name its result column "n". The helper opens a separate DataSet and reads the
    // first row.
    int count(const QString &sql)
    {
        DataSet q(m_conn.get());
        q.setSql(sql);
        q.open();
        return q.asInteger(QStringLiteral("n"));
    }

private slots:
    void init()
    {
        // A new fixture per test keeps rows inserted by one test out of the next; counts such as 1
        // and 3 below rely on this.
        m_fx = std::make_unique<LocalDbFixture>();
        QVERIFY2(m_fx->ok(), qPrintable(m_fx->error()));
        m_conn = std::make_unique<SqlConnection>(QStringLiteral("test"));
        m_conn->setDatabaseName(m_fx->dbPath());
        // Init statements are set before open(), which runs them on the new connection.
        m_conn->setInitStatements({QStringLiteral("PRAGMA synchronous=NORMAL")});
        m_conn->open();
    }
    void cleanup()
    {
        m_conn.reset();
        m_fx.reset();
    }

    void namedParametersAreMatchedWithoutCaseAndKept()
    {
        DataSet q(m_conn.get(), QStringLiteral("q"));
        q.setSql(QStringLiteral("select * from ibge where nome_cidade like '%' || :chavePesquisa|| '%' and UF = :uf"));
        // Parameter names are matched ignoring case and with or without the leading colon, as the
        // ":uf" form below shows.
        q.setParam(QStringLiteral("CHAVEPESQUISA"), QStringLiteral("Curitiba"));
        q.setParam(QStringLiteral(":uf"), QStringLiteral("PR"));
        q.open();
        // Field names are read ignoring case too, so "id_cidade" finds ID_CIDADE.
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.asInteger(QStringLiteral("id_cidade")), 4106902);
        // Reopening keeps the parameters it had.
        q.close();
        q.open();
        QCOMPARE(q.asString(QStringLiteral("NOME_CIDADE")), QStringLiteral("Curitiba"));
        // A quoted colon is text, not a parameter.
        q.setSql(QStringLiteral("select ':x' as t, :uf as u"));
        q.open();
        QCOMPARE(q.asString(QStringLiteral("t")), QStringLiteral(":x"));
        // After setSql with a new text, :uf still carries "PR" from before, while ':x' inside
        // quotes stays literal text.
        QCOMPARE(q.asString(QStringLiteral("u")), QStringLiteral("PR"));
    }

    // Opened for adding: the query's columns, none of its rows; the new row
    // is written and can be edited afterwards through its rowid.
    void openForInsertReadsNoRows()
    {
        QSqlQuery ins(m_conn->database());
        QVERIFY(ins.exec(QStringLiteral("insert into PRODUTOS (ID, CODIGO, DESCRICAO, GUID) values "
                                        "(1, '000001', 'Café', 'a'), (2, '000002', 'Chá', 'b')")));
        DataSet q(m_conn.get(), QStringLiteral("q"));
        const QString sql = QStringLiteral("select * from produtos where descricao like '%' || :chave || '%' order by codigo");
        q.setSql(sql);
        q.setParam(QStringLiteral("chave"), QStringLiteral("C"));
        // Both inserted rows contain "C", so an ordinary open would return two rows; opening for
        // insert must return none.
        q.openForInsert();
        QVERIFY(q.active());
        QVERIFY(q.isEmpty());
        // The columns come from the query's select *, even with no row read.
        QVERIFY(q.hasField(QStringLiteral("FOTO")));
        QCOMPARE(q.sql(), sql);
        QCOMPARE(q.param(QStringLiteral("chave")).toString(), QStringLiteral("C"));
        q.append();
        q.setValue(QStringLiteral("GUID"), QStringLiteral("c"));
        q.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("Cacau"));
        q.post();
        // The second post must update the row just added, not insert another. The count of 3, not
        // 4, shows that.
        q.edit();
        q.setValue(QStringLiteral("CODIGO"), QStringLiteral("000003"));
        q.post();
        QCOMPARE(count(QStringLiteral("select count(*) n from PRODUTOS")), 3);
        QCOMPARE(count(QStringLiteral("select count(*) n from PRODUTOS where GUID = 'c' and CODIGO = '000003'")), 1);
        // Opened again normally, it reads its rows.
        q.open();
        // The added "Cacau" also contains "C", so the normal open finds 3 rows.
        QCOMPARE(q.recordCount(), 3);
    }

    void deferredRowsAreReadOneAtATimeWhenAFieldIsAsked()
    {
        DataSet q(m_conn.get(), QStringLiteral("q"));
        q.setSql(QStringLiteral("select ID_CIDADE, NOME_CIDADE from ibge where UF = :uf"));
        q.setParam(QStringLiteral("uf"), QStringLiteral("PR"));
        QVector<int> lidas;
        // The loader gets a zero-based row index and returns that row's values in column order. An
        // empty vector stands for a row that no longer exists.
        q.openDeferred(3, [&](int linha) -> QVector<QVariant> {
            lidas << linha;
            if (linha == 2)
                return {};   // gone since the search
            return {QVariant(100 + linha), QVariant(QStringLiteral("Cidade %1").arg(linha))};
        });
        QVERIFY(q.active());
        // The row count is the number passed to openDeferred, not one taken from running the
        // query.
        QCOMPARE(q.recordCount(), 3);
        QVERIFY(!q.isEmpty());
        // The columns are those of the query; no row is read yet.
        QCOMPARE(q.fieldNames(), (QStringList{QStringLiteral("ID_CIDADE"), QStringLiteral("NOME_CIDADE")}));
        QVERIFY(lidas.isEmpty());

        // Walking reads nothing; the fields of the current row read it once.
        q.next();
        QVERIFY(lidas.isEmpty());
        // Row index 1 yields 100 + 1 = 101.
        QCOMPARE(q.asInteger(QStringLiteral("ID_CIDADE")), 101);
        QCOMPARE(q.asString(QStringLiteral("NOME_CIDADE")), QStringLiteral("Cidade 1"));
        QCOMPARE(lidas, QVector<int>{1});
        q.next();
        // The loader returns nothing for row 2, so every field of that row reads as NULL.
        QVERIFY(q.isNull(QStringLiteral("ID_CIDADE")));   // a row that is gone reads as NULLs
        q.first();
        QCOMPARE(q.asInteger(QStringLiteral("ID_CIDADE")), 100);
        // Each row is loaded at most once. Row 1 is not loaded again when first() moves past it,
        // and the order of loads is the order the fields were asked for.
        QCOMPARE(lidas, (QVector<int>{1, 2, 0}));
        q.next();
        q.next();
        q.next();
        // Three steps from row 0 pass rows 1 and 2, both already loaded, and reach eof. No row is
        // loaded there, which is why the count stays 3.
        QVERIFY(q.eof());
        QVERIFY(q.value(QStringLiteral("ID_CIDADE")).isNull());
        QCOMPARE(lidas.size(), 3);

        // Such rows are for reading only.
        q.first();
        // A failed edit or append leaves the state as it was.
        QVERIFY_THROWS_EXCEPTION(AppError, q.edit());
        QVERIFY_THROWS_EXCEPTION(AppError, q.append());
        QCOMPARE(q.state(), DataSet::State::Browse);

        // Closed and opened again, it holds the rows of the query.
        q.close();
        // close drops the deferred rows. The open that follows runs the SQL with uf still bound to
        // "PR", giving real rows that can be edited.
        QCOMPARE(q.recordCount(), 0);
        q.open();
        QVERIFY(q.recordCount() > 300);
        q.edit();
        QCOMPARE(q.state(), DataSet::State::Edit);
        q.cancel();

        // No rows at all.
        q.openDeferred(0, [&](int) -> QVector<QVariant> { return {}; });
        // With zero rows the loader is never called, and the set is both empty and at eof at once.
        QVERIFY(q.isEmpty());
        QVERIFY(q.eof());
    }

    void rowsWalkInOrderWithTypedReads()
    {
        QSqlQuery ins(m_conn->database());
        // x'FFD8FF' is an SQLite blob literal, read back as bytes through asBytes.
        QVERIFY(ins.exec(QStringLiteral(
            "insert into PRODUTOS (ID, CODIGO, DESCRICAO, PRECO_VENDA, DATA_VALIDADE, FOTO, GUID) values "
            "(1, '000001', 'Café', 12.5, '2026-03-01 10:20:30', x'FFD8FF', 'a'),"
            "(2, '000002', 'Chá', NULL, NULL, NULL, 'b')")));
        DataSet q(m_conn.get());
        q.setSql(QStringLiteral("select * from PRODUTOS order by ID"));
        q.open();
        QCOMPARE(q.recordCount(), 2);
        QVERIFY(!q.eof());
        QCOMPARE(q.asString(QStringLiteral("descricao")), QStringLiteral("Café"));
        QCOMPARE(q.asFloat(QStringLiteral("PRECO_VENDA")), 12.5);
        // The stored text "2026-03-01 10:20:30" is read back as a local QDateTime.
        QCOMPARE(q.asDateTime(QStringLiteral("DATA_VALIDADE")), QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30)));
        QCOMPARE(q.asBytes(QStringLiteral("FOTO")), QByteArray::fromHex("FFD8FF"));
        q.next();
        QCOMPARE(q.asString(QStringLiteral("CODIGO")), QStringLiteral("000002"));
        QVERIFY(q.isNull(QStringLiteral("PRECO_VENDA")));
        // NULL reads as 0.0 through asFloat and as an invalid QDateTime through asDateTime, while
        // isNull tells it apart from a stored zero.
        QCOMPARE(q.asFloat(QStringLiteral("PRECO_VENDA")), 0.0);
        QVERIFY(!q.asDateTime(QStringLiteral("DATA_VALIDADE")).isValid());
        q.next();
        QVERIFY(q.eof());
        // An unknown field name throws AppError instead of reading as NULL.
        QVERIFY_THROWS_EXCEPTION(AppError, q.value(QStringLiteral("NAO_EXISTE")));
    }

    void appendPostsOneInsertWithDatesAsIsoText()
    {
        DataSet q(m_conn.get());
        q.setSql(QStringLiteral("select * from VENDAS where GUID = :guid"));
        q.setParam(QStringLiteral("guid"), QStringLiteral("G1"));
        q.open();
        QVERIFY(q.isEmpty());
        q.append();
        q.setValue(QStringLiteral("GUID"), QStringLiteral("G1"));
        // A negative ID is accepted, which relies on the table having no key.
        q.setValue(QStringLiteral("ID"), -3);
        q.setValue(QStringLiteral("DATA_EMISSAO"), QDateTime(QDate(2026, 12, 16), QTime(9, 5, 7)));
        q.post();
        QCOMPARE(q.state(), DataSet::State::Browse);
        QCOMPARE(count(QStringLiteral("select count(*) n from VENDAS")), 1);
        QSqlQuery check(m_conn->database());
        QVERIFY(check.exec(QStringLiteral("select DATA_EMISSAO, typeof(DATA_EMISSAO), STATUS from VENDAS")));
        QVERIFY(check.next());
        // A QDateTime is written as "yyyy-MM-dd HH:mm:ss" text, and typeof confirms it was stored
        // as text and not converted to a number.
        QCOMPARE(check.value(0).toString(), QStringLiteral("2026-12-16 09:05:07"));
        QCOMPARE(check.value(1).toString(), QStringLiteral("text"));
        QVERIFY(check.value(2).isNull()); // columns not assigned keep the default
        // Editing the row just inserted updates that row, not a new one.
        q.edit();
        q.setValue(QStringLiteral("STATUS"), QStringLiteral("Pendente"));
        q.post();
        QCOMPARE(count(QStringLiteral("select count(*) n from VENDAS where STATUS = 'Pendente'")), 1);
        // Still one row overall, so the edit after the insert updated that row in place.
        QCOMPARE(count(QStringLiteral("select count(*) n from VENDAS")), 1);
    }

    void editUpdatesExactlyTheCurrentRowEvenWithDuplicateGuids()
    {
        QSqlQuery ins(m_conn->database());
        // The two 'X' rows share a GUID, which the table allows because it has no unique key.
        QVERIFY(ins.exec(QStringLiteral("insert into PESSOAS (GUID, RAZAO) values ('X', 'um'), ('X', 'dois'), ('Y', 'três')")));
        DataSet q(m_conn.get());
        q.setSql(QStringLiteral("SELECT * FROM PESSOAS WHERE GUID = :guid"));
        q.setParam(QStringLiteral("guid"), QStringLiteral("X"));
        q.open();
        QCOMPARE(q.recordCount(), 2);
        // The edit moves to the second of the two 'X' rows. An update that matched by GUID would
        // change both rows, so the expected "um, alterado, três" shows only the current row was
        // written.
        q.next();
        q.edit();
        q.setValue(QStringLiteral("RAZAO"), QStringLiteral("alterado"));
        q.post();
        QSqlQuery check(m_conn->database());
        QVERIFY(check.exec(QStringLiteral("select RAZAO from PESSOAS order by rowid")));
        QStringList razoes;
        while (check.next())
            razoes << check.value(0).toString();
        QCOMPARE(razoes, (QStringList{QStringLiteral("um"), QStringLiteral("alterado"), QStringLiteral("três")}));
    }

    void editOnEmptySetStartsNewRowAndCancelWritesNothing()
    {
        DataSet q(m_conn.get());
        q.setSql(QStringLiteral("SELECT * FROM PESSOAS WHERE GUID = :guid"));
        q.setParam(QStringLiteral("guid"), QString());
        q.open();
        // edit on an empty set starts a new row instead of failing, as the Insert state shows.
        q.edit();
        QCOMPARE(q.state(), DataSet::State::Insert);
        q.setValue(QStringLiteral("RAZAO"), QStringLiteral("x"));
        q.cancel();
        QCOMPARE(count(QStringLiteral("select count(*) n from PESSOAS")), 0);
        q.post(); // not editing: nothing
        QCOMPARE(count(QStringLiteral("select count(*) n from PESSOAS")), 0);
    }

    void errorsCarryTheEnginesMessage()
    {
        DataSet q(m_conn.get());
        q.setSql(QStringLiteral("select * from TABELA_QUE_NAO_EXISTE"));
        try {
            q.open();
            QFAIL("no error raised");
        } catch (const AppError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("TABELA_QUE_NAO_EXISTE")), qPrintable(e.message()));
        }
        QVERIFY(!q.active());
        QVERIFY_THROWS_EXCEPTION(AppError, q.edit());
    }

    void emptyTextIsAValueAndOnlyAnInvalidVariantIsNull()
    {
        DataSet q(m_conn.get());
        q.setSql(QStringLiteral("select * from PESSOAS where GUID = :guid"));
        q.setParam(QStringLiteral("guid"), QStringLiteral("{N}"));
        q.open();
        q.append();
        q.setValue(QStringLiteral("GUID"), QStringLiteral("{N}"));
        // An empty QString is stored as '', while only the invalid QVariant on the next line
        // becomes NULL; the count below checks both.
        q.setValue(QStringLiteral("RAZAO"), QString());
        q.setValue(QStringLiteral("ID_IBGE"), QVariant());
        q.post();
        QCOMPARE(count(QStringLiteral("select count(*) n from PESSOAS where RAZAO = '' and ID_IBGE is null")), 1);
        // A null text parameter matches like an empty one.
        DataSet s(m_conn.get());
        s.setSql(QStringLiteral("select count(*) n from PESSOAS where GUID like '%' || :k || '%'"));
        // '%' || NULL || '%' would be NULL and match nothing. A count of 1 shows the null QString
        // is bound as empty text.
        s.setParam(QStringLiteral("k"), QString());
        s.open();
        QCOMPARE(s.asInteger(QStringLiteral("n")), 1);
    }

    void execSqlReportsRowsAffected()
    {
        QSqlQuery ins(m_conn->database());
        QVERIFY(ins.exec(QStringLiteral("insert into PRODUTOS (GUID, ATIVO) values ('a','N'),('b','S'),('c','N')")));
        DataSet q(m_conn.get());
        q.setSql(QStringLiteral("DELETE FROM PRODUTOS WHERE ATIVO = :a"));
        q.setParam(QStringLiteral("a"), QStringLiteral("N"));
        // Only the two rows with ATIVO = 'N' are deleted, and execSql returns that count.
        QCOMPARE(q.execSql(), 2);
    }

    void workerThreadUsesAConnectionOfItsOwn()
    {
        // The same SqlConnection serves a worker through its own physical
        // connection; both see each other's committed rows.
        QSqlQuery ins(m_conn->database());
        QVERIFY(ins.exec(QStringLiteral("insert into PESSOAS (GUID) values ('main')")));
        QString mainName = m_conn->database().connectionName();
        QString workerName;
        int seen = -1;
        QString error;
        // The lambda captures locals by reference. They are read only after wait() returns, once
        // the thread has finished.
        QThread *t = QThread::create([&] {
            try {
                // Asked from the worker thread, database() hands out a connection with a different
                // name from the main thread's.
                workerName = m_conn->database().connectionName();
                DataSet q(m_conn.get());
                q.setSql(QStringLiteral("select count(*) n from PESSOAS"));
                q.open();
                seen = q.asInteger(QStringLiteral("n"));
                q.setSql(QStringLiteral("insert into PESSOAS (GUID) values ('worker')"));
                q.execSql();
            } catch (const AppError &e) {
                error = e.message();
            }
        });
        t->start();
        // The wait is limited to 20 seconds, so a stuck worker fails the test instead of hanging
        // it. The thread is deleted only after it has finished.
        QVERIFY(t->wait(20000));
        delete t;
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The worker counted the main thread's committed row. The final count of 2 shows the main
        // connection sees the worker's insert.
        QCOMPARE(seen, 1);
        QVERIFY(!workerName.isEmpty());
        QVERIFY(workerName != mainName);
        QCOMPARE(count(QStringLiteral("select count(*) n from PESSOAS")), 2);
    }

    void openingAMissingFolderFails()
    {
        SqlConnection c(QStringLiteral("missing"));
        // The folder does not exist, so open() must throw AppError and leave the connection marked
        // as not connected.
        c.setDatabaseName(m_fx->dir() + QStringLiteral("/nao_existe/mirto.s3db"));
        QVERIFY_THROWS_EXCEPTION(AppError, c.open());
        QVERIFY(!c.connected());
    }
};

QTEST_GUILESS_MAIN(TstDataSet)
#include "tst_dataset.moc"
