// The principal data module on a fresh copy of the prepared database.

#include "AppError.h"
#include "DmPrincipal.h"
#include "TestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QtTest>

class TstDmPrincipal : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalDbFixture> m_fx;
    std::unique_ptr<TdmPrincipal> m_dm;

    void exec(const QString &sql)
    {
        QSqlQuery q(m_dm->connLocal.database());
        QVERIFY2(q.exec(sql), qPrintable(sql));
    }

private slots:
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

    void withoutTheFolderTheConnectionErrorIsRaised()
    {
        QTemporaryDir empty;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(empty.path());
        TdmPrincipal dm;
        try {
            dm.DataModuleCreate();
            QDir::setCurrent(previous);
            QFAIL("no error");
        } catch (const AppError &e) {
            QDir::setCurrent(previous);
            QVERIFY2(e.message().startsWith(QStringLiteral("Erro de conexão com o banco de dados: ")),
                     qPrintable(e.message()));
            QVERIFY(e.message().size() > QStringLiteral("Erro de conexão com o banco de dados: ").size());
        }
        QVERIFY(!QFile::exists(empty.path() + QStringLiteral("/bd")));
    }

    void countsAndVerificaDB()
    {
        QCOMPARE(m_dm->retornaTotalDeClientes(), 0);
        QCOMPARE(m_dm->verificaDB(), 0);
        exec(QStringLiteral("insert into PESSOAS (GUID, RAZAO) values ('{A}', 'Ana')"));
        QCOMPARE(m_dm->verificaDB(), 1);
        exec(QStringLiteral("insert into PRODUTOS (GUID) values ('p1'), ('p2')"));
        exec(QStringLiteral("insert into VENDAS (GUID, SINCRONIZAR_REGISTRO) values ('v1', -2), ('v2', 2), ('v3', -2)"));
        exec(QStringLiteral("insert into CONTAS_RECEBER (GUID, RECEBIDO_MOBILE) values ('c1', 'N'), ('c2', 'S')"));
        QCOMPARE(m_dm->retornaTotalDeClientes(), 1);
        QCOMPARE(m_dm->retornaTotalDeProdutos(), 2);
        QCOMPARE(m_dm->retornaTotalDeVendas(), 2);  // pending only
        QCOMPARE(m_dm->retornaTotalDeOS(), 3);      // every order
        QCOMPARE(m_dm->retornaContasReceber(), 2);  // received or not
        QCOMPARE(m_dm->verificaDB(), 3);
    }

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
        QCOMPARE(m_dm->qryClienteLista.recordCount(), 1);
        QVERIFY(m_dm->qryClienteLista.isNull(QStringLiteral("FONE")));
        QVERIFY(m_dm->qryClienteLista.isNull(QStringLiteral("EMAIL")));
        QVERIFY(m_dm->qryClienteLista.isNull(QStringLiteral("NOME_CIDADE")));

        // "%" and an empty key list everyone (three rows: two for Ana).
        m_dm->ListarClientes(QStringLiteral("%"));
        QCOMPARE(m_dm->qryClienteLista.recordCount(), 3);
        m_dm->ListarClientes(QString());
        QCOMPARE(m_dm->qryClienteLista.recordCount(), 3);
        m_dm->ListarClientes(QStringLiteral("ninguém"));
        QVERIFY(m_dm->qryClienteLista.isEmpty());
    }

    void editingTheSelectedCustomer()
    {
        exec(QStringLiteral("insert into PESSOAS (GUID, RAZAO) values ('{A}', 'Ana'), ('{B}', 'Bia')"));
        m_dm->ListarClientes(QStringLiteral("Bia"));
        m_dm->EditarClienteSelecionado();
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
        QSqlQuery q(m_dm->connLocal.database());
        QVERIFY(q.exec(QStringLiteral("select count(*) from IBGE")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 5570);
    }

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

QTEST_GUILESS_MAIN(TstDmPrincipal)
#include "tst_dmprincipal.moc"
