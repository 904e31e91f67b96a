// The principal data module on a fresh copy of the prepared database.

#include "AppError.h"
#include "DmPrincipal.h"
#include "TestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

// Each test gets a new fixture and a new data module: init checks the fixture and then calls
// DataModuleCreate, and cleanup releases both. Rows inserted by one test are therefore never seen
// by the next.
class TstDmPrincipal : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalDbFixture> m_fx;
    // Reset before the fixture in cleanup, so the module and the connection it holds are released
    // first.
    std::unique_ptr<TdmPrincipal> m_dm;

    // Runs a statement on the module's own connection, so the rows it writes are the ones the
    // module's queries read next. A failure reports the statement text itself.
    void exec(const QString &sql)
    {
        QSqlQuery q(m_dm->connLocal.database());
        QVERIFY2(q.exec(sql), qPrintable(sql));
    }

    // Customers for the searches below: two telephones and two e-mails
    // (four rows), nothing joined, a photo, and enough others to span
    // several blocks of the lazy reading.
    void inserirClientesVariados()
    {
        // Three hand-made customers: {A} has a city and a photo, {B} has a document but no city,
        // and {C} has no RAZAO, only a trade name and a city.
        exec(QStringLiteral("insert into PESSOAS (GUID, RAZAO, FANTASIA, CNPJ, ID_IBGE, FOTO) values "
                            "('{A}', 'Ana Souza', 'Mercearia da Ana', '123.456.789-09', 4106902, x'FFD8FFE0'),"
                            "('{B}', 'Bruno Lima', 'Bar do Bruno', '11.222.333/0001-81', NULL, NULL),"
                            "('{C}', NULL, 'Casa Sem Razão', NULL, 3550308, NULL)"));
        // {A} gets two telephones, {C} one and {B} none, so {B} comes out of the joins with those
        // columns empty.
        exec(QStringLiteral("insert into PESSOAS_FONE (GUID, GUID_PESSOA, FONE) values "
                            "('{F1}', '{A}', '(41) 3333-4444'), ('{F2}', '{A}', '(41) 9 9999-8888'),"
                            "('{F3}', '{C}', '(11) 2222-1111')"));
        // Both e-mails belong to {A}. With its two telephones, the joined search yields 2 × 2 = 4
        // rows for that one customer.
        exec(QStringLiteral("insert into PESSOAS_EMAIL (GUID, GUID_PESSOA, EMAIL) values "
                            "('{E1}', '{A}', 'ana@x.com'), ('{E2}', '{A}', 'ana2@x.com')"));
        // One prepared statement, rebound 150 times, adds the filler customers. With them, a
        // listing of everyone has 4 + 1 + 1 + 150 = 156 rows, the count the data rows below
        // expect.
        QSqlQuery q(m_dm->connLocal.database());
        QVERIFY(q.prepare(QStringLiteral("insert into PESSOAS (GUID, RAZAO, FANTASIA) values (?, ?, ?)")));
        for (int i = 0; i < 150; ++i) {
            q.bindValue(0, QStringLiteral("{X%1}").arg(i));
            q.bindValue(1, QStringLiteral("Cliente %1").arg(i));
            q.bindValue(2, QStringLiteral("Loja %1").arg(i));
            QVERIFY(q.exec());
        }
    }

private slots:
    // A failed fixture stops the test here with the fixture's own error text, before
    // DataModuleCreate opens the connection.
    void init()
    {
        m_fx = std::make_unique<LocalDbFixture>();
        QVERIFY2(m_fx->ok(), qPrintable(m_fx->error()));
        m_dm = std::make_unique<TdmPrincipal>();
        m_dm->DataModuleCreate();
    }
    void cleanup()
    {
        m_dm.reset();
        m_fx.reset();
    }

    // The database file is bd/mirto.s3db under the current folder. The connection is opened with
    // synchronous level 1 and journal mode wal.
    void opensTheDatabaseUnderTheCurrentFolder()
    {
        QCOMPARE(TdmPrincipal::caminhoBanco(), QDir::currentPath() + QStringLiteral("/bd/mirto.s3db"));
        QVERIFY(m_dm->connLocal.connected());
        QSqlQuery q(m_dm->connLocal.database());
        QVERIFY(q.exec(QStringLiteral("PRAGMA synchronous")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1); // NORMAL
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
    }

    // Run from an empty temporary folder, opening must throw AppError. Its message must be the
    // fixed prefix followed by some detail, and no bd folder may be created there.
    void withoutTheFolderTheConnectionErrorIsRaised()
    {
        QTemporaryDir empty;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(empty.path());
        TdmPrincipal dm;
        try {
            dm.DataModuleCreate();
            // The previous folder is restored on every path before any check. QFAIL and a failed
            // QVERIFY return at once and would otherwise leave later tests in the temporary
            // folder.
            QDir::setCurrent(previous);
            QFAIL("no error");
        } catch (const AppError &e) {
            QDir::setCurrent(previous);
            QVERIFY2(e.message().startsWith(QStringLiteral("Erro de conexão com o banco de dados: ")),
                     qPrintable(e.message()));
            // A strictly longer message means some detail text follows the prefix.
            QVERIFY(e.message().size() > QStringLiteral("Erro de conexão com o banco de dados: ").size());
        }
        QVERIFY(!QFile::exists(empty.path() + QStringLiteral("/bd")));
    }

    // verificaDB gives 0 on the empty database and 1 once one customer exists. It gives 3 once
    // products, orders and receivables are added; the totals after it show which rows each count
    // takes.
    void countsAndVerificaDB()
    {
        QCOMPARE(m_dm->retornaTotalDeClientes(), 0);
        QCOMPARE(m_dm->verificaDB(), 0);
        exec(QStringLiteral("insert into PESSOAS (GUID, RAZAO) values ('{A}', 'Ana')"));
        QCOMPARE(m_dm->verificaDB(), 1);
        exec(QStringLiteral("insert into PRODUTOS (GUID) values ('p1'), ('p2')"));
        // Two of the three orders have SINCRONIZAR_REGISTRO = -2, and those two are what
        // retornaTotalDeVendas counts. retornaTotalDeOS ignores the flag.
        exec(QStringLiteral("insert into VENDAS (GUID, SINCRONIZAR_REGISTRO) values ('v1', -2), ('v2', 2), ('v3', -2)"));
        exec(QStringLiteral("insert into CONTAS_RECEBER (GUID, RECEBIDO_MOBILE) values ('c1', 'N'), ('c2', 'S')"));
        QCOMPARE(m_dm->retornaTotalDeClientes(), 1);
        QCOMPARE(m_dm->retornaTotalDeProdutos(), 2);
        QCOMPARE(m_dm->retornaTotalDeVendas(), 2);  // pending only
        QCOMPARE(m_dm->retornaTotalDeOS(), 3);      // every order
        QCOMPARE(m_dm->retornaContasReceber(), 2);  // received or not
        QCOMPARE(m_dm->verificaDB(), 3);
    }

    // 'ana' matches only {A}. Its one e-mail and two telephones give two rows, each with the same
    // GUID, e-mail and city. The city name is read from IBGE through ID_IBGE 4106902.
    void customerSearchJoinsTelephonesEmailsAndCity()
    {
        exec(QStringLiteral("insert into PESSOAS (GUID, RAZAO, FANTASIA, CNPJ, ID_IBGE) values "
                            "('{A}', 'Ana Souza', 'Mercearia da Ana', '123.456.789-09', 4106902),"
                            "('{B}', 'Bruno Lima', 'Bar do Bruno', '11.222.333/0001-81', NULL)"));
        exec(QStringLiteral("insert into PESSOAS_FONE (GUID, GUID_PESSOA, FONE) values "
                            "('{F1}', '{A}', '(41) 3333-4444'), ('{F2}', '{A}', '(41) 9 9999-8888')"));
        exec(QStringLiteral("insert into PESSOAS_EMAIL (GUID, GUID_PESSOA, EMAIL) values ('{E1}', '{A}', 'ana@x.com')"));

        m_dm->ListarClientes(QStringLiteral("ana"));
        QCOMPARE(m_dm->qryClienteLista.recordCount(), 2);
        QSet<QString> fones;
        // The loop walks the module's list query itself. Telephone and telephone GUID are
        // concatenated so each row's pair can be compared as a set, without depending on row
        // order.
        for (auto &q = m_dm->qryClienteLista; !q.eof(); q.next()) {
            QCOMPARE(q.asString(QStringLiteral("GUID")), QStringLiteral("{A}"));
            QCOMPARE(q.asString(QStringLiteral("NOME_CIDADE")), QStringLiteral("Curitiba"));
            QCOMPARE(q.asInteger(QStringLiteral("ID_CIDADE")), 4106902);
            QCOMPARE(q.asString(QStringLiteral("EMAIL")), QStringLiteral("ana@x.com"));
            QCOMPARE(q.asString(QStringLiteral("EMAILGUID")), QStringLiteral("{E1}"));
            fones << q.asString(QStringLiteral("FONE")) + q.asString(QStringLiteral("FONEGUID"));
        }
        QCOMPARE(fones, (QSet<QString>{QStringLiteral("(41) 3333-4444{F1}"), QStringLiteral("(41) 9 9999-8888{F2}")}));

        // By document; the customer without telephone, e-mail or city is
        // listed once with those columns empty.
        m_dm->ListarClientes(QStringLiteral("0001-81"));
        // '0001-81' matches only {B}'s CNPJ.
        QCOMPARE(m_dm->qryClienteLista.recordCount(), 1);
        QVERIFY(m_dm->qryClienteLista.isNull(QStringLiteral("FONE")));
        QVERIFY(m_dm->qryClienteLista.isNull(QStringLiteral("EMAIL")));
        QVERIFY(m_dm->qryClienteLista.isNull(QStringLiteral("NOME_CIDADE")));

        // "%" and an empty key list everyone (three rows: two for Ana).
        m_dm->ListarClientes(QStringLiteral("%"));
        QCOMPARE(m_dm->qryClienteLista.recordCount(), 3);
        // A null key lists the same rows as '%'.
        m_dm->ListarClientes(QString());
        QCOMPARE(m_dm->qryClienteLista.recordCount(), 3);
        // A key that matches nothing gives an empty list.
        m_dm->ListarClientes(QStringLiteral("ninguém"));
        QVERIFY(m_dm->qryClienteLista.isEmpty());
    }

    // The keys run against the rows of inserirClientesVariados. '%' and a null key list all 156
    // rows, 'ana' the four rows of {A} and '0001-81' {B}'s single row. 'Sem Raz' finds {C}'s one
    // row through FANTASIA, since its RAZAO is null.
    void customerSearchReadLazilyListsWhatTheFullSearchLists_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<int>("linhas");
        QTest::newRow("everyone") << QStringLiteral("%") << 156;
        QTest::newRow("empty key") << QString() << 156;
        QTest::newRow("one customer, four rows") << QStringLiteral("ana") << 4;
        QTest::newRow("by document") << QStringLiteral("0001-81") << 1;
        QTest::newRow("by trade name only") << QStringLiteral("Sem Raz") << 1;
        QTest::newRow("nobody") << QStringLiteral("ninguém") << 0;
    }
    // The reference is a plain DataSet over TdmPrincipal::SqlClienteLista with the same key,
    // opened fully. The module's list must match it in count, total, column names and every value,
    // whether read by index through the summaries or by moving the record set.
    void customerSearchReadLazilyListsWhatTheFullSearchLists()
    {
        QFETCH(QString, chave);
        QFETCH(int, linhas);
        inserirClientesVariados();
        DataSet completa(&m_dm->connLocal, QStringLiteral("completa"));
        completa.setSql(TdmPrincipal::SqlClienteLista);
        completa.setParam(QStringLiteral("chavePesquisa"), chave);
        completa.open();
        QCOMPARE(completa.recordCount(), linhas);

        m_dm->ListarClientes(chave);
        DataSet &lista = m_dm->qryClienteLista;
        QCOMPARE(lista.recordCount(), linhas);
        QCOMPARE(m_dm->totalClientesListados(), linhas);
        QCOMPARE(lista.fieldNames(), completa.fieldNames());
        // Row by row, in the same order, every column: through the record
        // set (read row by row) and through the list's summaries (read in
        // blocks), read backwards so that the blocks come out of order.
        QHash<QString, qint64> chaves;
        // Going from the last row down makes resumoCliente ask for the highest block first. The
        // reference reaches the same row by first() followed by i calls to next().
        for (int i = linhas - 1; i >= 0; --i) {
            const TdmPrincipal::ResumoCliente r = m_dm->resumoCliente(i);
            completa.first();
            for (int k = 0; k < i; ++k)
                completa.next();
            QCOMPARE(r.guid, completa.asString(QStringLiteral("GUID")));
            QCOMPARE(r.razao, completa.asString(QStringLiteral("RAZAO")));
            QCOMPARE(r.fantasia, completa.asString(QStringLiteral("FANTASIA")));
            QCOMPARE(r.fone, completa.asString(QStringLiteral("FONE")));
            QCOMPARE(r.cidade, completa.asString(QStringLiteral("NOME_CIDADE")));
            QCOMPARE(m_dm->fotoCliente(i), completa.asBytes(QStringLiteral("FOTO")));
            QCOMPARE(m_dm->chaveCliente(i), r.chave);
            // The rows of one customer share its key; different customers don't.
            QCOMPARE(chaves.value(r.guid, r.chave), r.chave);
            chaves.insert(r.guid, r.chave);
        }
        // A set of the keys drops duplicates, so equal sizes mean no two GUIDs were given the same
        // key.
        QCOMPARE(QSet<qint64>(chaves.cbegin(), chaves.cend()).size(), chaves.size());
        int i = 0;
        // Both walk forward in step. The list must not end before the reference, every column must
        // agree on nullness and text, and both must end together after exactly linhas rows.
        for (lista.first(), completa.first(); !completa.eof(); lista.next(), completa.next(), ++i) {
            QVERIFY(!lista.eof());
            for (const QString &campo : completa.fieldNames()) {
                QCOMPARE(lista.isNull(campo), completa.isNull(campo));
                QCOMPARE(lista.asString(campo), completa.asString(campo));
            }
        }
        QVERIFY(lista.eof());
        QCOMPARE(i, linhas);
        // Outside the search: nothing.
        QCOMPARE(m_dm->resumoCliente(linhas).guid, QString());
        QCOMPARE(m_dm->chaveCliente(-1), qint64(-1));
        QVERIFY(m_dm->fotoCliente(linhas).isEmpty());
    }

    // Positions in the '%' listing are found through the summaries: {B}'s single row, and the
    // first and last of {A}'s four rows, which must differ.
    void positioningTheCustomerSearch()
    {
        inserirClientesVariados();
        m_dm->ListarClientes(QStringLiteral("%"));
        int linhaB = -1, primeiraA = -1, ultimaA = -1;
        for (int i = 0; i < m_dm->totalClientesListados(); ++i) {
            const QString g = m_dm->resumoCliente(i).guid;
            if (g == QStringLiteral("{B}"))
                linhaB = i;
            if (g == QStringLiteral("{A}")) {
                if (primeiraA < 0)
                    primeiraA = i;
                ultimaA = i;
            }
        }
        QVERIFY(linhaB >= 0 && primeiraA >= 0 && ultimaA > primeiraA);

        // The row shown is still that customer: that very row.
        QVERIFY(m_dm->posicionarCliente(ultimaA, QStringLiteral("{A}")));
        QCOMPARE(m_dm->qryClienteLista.recNo(), ultimaA);
        QCOMPARE(m_dm->qryClienteLista.asString(QStringLiteral("GUID")), QStringLiteral("{A}"));
        // A row that now holds another customer: the customer's first row.
        QVERIFY(m_dm->posicionarCliente(linhaB, QStringLiteral("{A}")));
        QCOMPARE(m_dm->qryClienteLista.recNo(), primeiraA);
        // A customer the search does not hold: false, the current row kept.
        QVERIFY(m_dm->posicionarCliente(linhaB, QStringLiteral("{B}")));
        QVERIFY(!m_dm->posicionarCliente(0, QStringLiteral("{Z}")));
        QCOMPARE(m_dm->qryClienteLista.asString(QStringLiteral("GUID")), QStringLiteral("{B}"));
        // Editing opens the detail query on the current row, {B}. The edit is cancelled so nothing
        // is written.
        m_dm->EditarClienteSelecionado();
        QCOMPARE(m_dm->qryClienteDetalhe.asString(QStringLiteral("RAZAO")), QStringLiteral("Bruno Lima"));
        m_dm->qryClienteDetalhe.cancel();

        // Each new search is announced (the lists showing it follow it).
        QSignalSpy avisos(m_dm.get(), &TdmPrincipal::clientesListados);
        m_dm->ListarClientes(QStringLiteral("Bruno"));
        // Exactly one clientesListados signal for one ListarClientes call.
        QCOMPARE(avisos.count(), 1);
        QCOMPARE(m_dm->totalClientesListados(), 1);
        // The 'Bruno' search holds only {B}, so {A} can no longer be positioned.
        QVERIFY(!m_dm->posicionarCliente(primeiraA, QStringLiteral("{A}")));
    }

    // An edit of the selected row is posted to the database, so a new search for the new name
    // finds it once.
    void editingTheSelectedCustomer()
    {
        exec(QStringLiteral("insert into PESSOAS (GUID, RAZAO) values ('{A}', 'Ana'), ('{B}', 'Bia')"));
        m_dm->ListarClientes(QStringLiteral("Bia"));
        m_dm->EditarClienteSelecionado();
        // The search for 'Bia' holds one row, and the detail opens in Edit state on that row.
        QCOMPARE(m_dm->qryClienteDetalhe.state(), DataSet::State::Edit);
        QCOMPARE(m_dm->qryClienteDetalhe.asString(QStringLiteral("RAZAO")), QStringLiteral("Bia"));
        m_dm->qryClienteDetalhe.setValue(QStringLiteral("RAZAO"), QStringLiteral("Beatriz"));
        m_dm->qryClienteDetalhe.post();
        m_dm->ListarClientes(QStringLiteral("Beatriz"));
        QCOMPARE(m_dm->qryClienteLista.recordCount(), 1);

        // With an empty list the edit starts a new row.
        m_dm->ListarClientes(QStringLiteral("ninguém"));
        m_dm->EditarClienteSelecionado();
        QCOMPARE(m_dm->qryClienteDetalhe.state(), DataSet::State::Insert);
    }

    // A partial name finds Curitiba among the cities. retornaCodigoCidade returns the named IBGE
    // column for a code and accepts the column name in lower case too.
    void citySearches()
    {
        m_dm->ListarCidadeIbge(QStringLiteral("Curitib"));
        QVERIFY(m_dm->qryListaCidades.recordCount() >= 1);
        bool found = false;
        for (auto &q = m_dm->qryListaCidades; !q.eof(); q.next())
            found |= q.asString(QStringLiteral("NOME_CIDADE")) == QStringLiteral("Curitiba");
        QVERIFY(found);
        QCOMPARE(m_dm->retornaCodigoCidade(QStringLiteral("3550308"), QStringLiteral("NOME_CIDADE")),
                 QStringLiteral("São Paulo"));
        QCOMPARE(m_dm->retornaCodigoCidade(QStringLiteral("3550308"), QStringLiteral("uf")), QStringLiteral("SP"));
    }

    // A real IBGE column name gives its value, or an empty string for an unknown or empty code.
    // Anything else given as the column must throw AppError: another table's column, a trailing
    // statement, a subquery or nothing.
    void cityCodeLookupRefusesAnythingButIbgeColumns_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unknown code") << "9999999" << "NOME_CIDADE" << false << "";
        QTest::newRow("empty code") << "" << "NOME_CIDADE" << false << "";
        QTest::newRow("state name") << "4106902" << "NOME_UF" << false << "Paraná";
        QTest::newRow("other table's column") << "4106902" << "RAZAO" << true << "";
        QTest::newRow("injection") << "4106902" << "NOME_CIDADE from IBGE; DELETE FROM IBGE; --" << true << "";
        QTest::newRow("subquery") << "4106902" << "(select SENHA from CONFIGURACAO)" << true << "";
        QTest::newRow("empty column") << "4106902" << "" << true << "";
    }
    void cityCodeLookupRefusesAnythingButIbgeColumns()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, campo);
        QFETCH(bool, refused);
        QFETCH(QString, expected);
        if (refused) {
            QVERIFY_THROWS_EXCEPTION(AppError, m_dm->retornaCodigoCidade(codigo, campo));
        } else {
            QCOMPARE(m_dm->retornaCodigoCidade(codigo, campo), expected);
        }
        // After every row the IBGE table must still hold 5570 rows, so no column text, refused or
        // not, altered it.
        QSqlQuery q(m_dm->connLocal.database());
        QVERIFY(q.exec(QStringLiteral("select count(*) from IBGE")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 5570);
    }

    // A thousand rounds of both generators. The plain form is 36 upper-case hexadecimal characters
    // in 8-4-4-4-12 groups, and the braced form is the same inside braces, 38 in all. All 2000
    // values must be distinct.
    void generatedIdentifiers()
    {
        static const QRegularExpression shape(
            QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
        QSet<QString> seen;
        for (int i = 0; i < 1000; ++i) {
            const QString id = TdmPrincipal::GetGerarId();
            QCOMPARE(id.size(), 36);
            QVERIFY2(shape.match(id).hasMatch(), qPrintable(id));
            QCOMPARE(id.at(8), QLatin1Char('-'));
            QCOMPARE(id.at(23), QLatin1Char('-'));
            seen << id;
            const QString braced = TdmPrincipal::GetGerarIdChaves();
            QCOMPARE(braced.size(), 38);
            QVERIFY(braced.startsWith(QLatin1Char('{')) && braced.endsWith(QLatin1Char('}')));
            QVERIFY(shape.match(braced.mid(1, 36)).hasMatch());
            seen << braced;
        }
        QCOMPARE(seen.size(), 2000);
        QCOMPARE(TdmPrincipal::PadraoCor(), 0xFF5933AAu);
    }
};

// Runs the tests with a core application only, without a GUI.
QTEST_GUILESS_MAIN(TstDmPrincipal)
#include "tst_dmprincipal.moc"
