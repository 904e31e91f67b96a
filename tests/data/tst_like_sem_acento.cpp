// The forgiving LIKE of the device database: case and accents ignored, the
// rest of LIKE kept (wildcards, ESCAPE, NULL), on the main thread's
// connection and on a worker's, and through the searches of the data
// modules.

#include "DmCadastroProduto.h"
#include "DmPrincipal.h"
#include "DmVenda.h"
#include "LikeSemAcento.h"
#include "TestSupport.h"
#include "Threads.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

// Tests the accent- and case-insensitive LIKE both as a plain function and as the engine's LIKE on
// the module's connection. Each test runs on a new prepared database.
class TstLikeSemAcento : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalDbFixture> m_fx;
    std::unique_ptr<TdmPrincipal> m_dm;

    // Evaluates one expression with a bare select. A failed statement returns the text 'erro: '
    // plus the error message instead of a value, so an isNull check on it fails rather than
    // passing by accident.
    QVariant avaliar(const QString &expr, SqlConnection &conn)
    {
        QSqlQuery q(conn.database());
        if (!q.exec(QStringLiteral("select ") + expr) || !q.next())
            return QStringLiteral("erro: ") + q.lastError().text();
        return q.value(0);
    }

    void exec(const QString &sql)
    {
        QSqlQuery q(m_dm->connLocal.database());
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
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

    // Rows cover accents and case on either side, patterns without wildcards that must match the
    // whole text, '_' as exactly one character, '%' matching empty text and an empty pattern
    // matching only empty text. They also cover backtracking ('%ab' against 'aab'), a backslash
    // escape making '%' and '_' literal, and case folding outside the Latin script.
    void compara_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("padrao");
        QTest::addColumn<QString>("escape");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("sem acento acha acento") << "São José" << "%sao jose%" << "" << true;
        QTest::newRow("maiusculas") << "Armazém Central" << "%ARMAZEM%" << "" << true;
        QTest::newRow("acento no padrao") << "ACAI DO PARA" << "%açaí%" << "" << true;
        QTest::newRow("cedilha") << "Calçados Conceição" << "%calcados conceicao" << "" << true;
        QTest::newRow("til maiusculo") << "JOÃO" << "joao" << "" << true;
        QTest::newRow("texto diferente") << "São José" << "%sao paulo%" << "" << false;
        QTest::newRow("sem curinga e exato") << "Belém" << "belem" << "" << true;
        QTest::newRow("sem curinga mais longo") << "Belém do Pará" << "belem" << "" << false;
        QTest::newRow("sublinhado um caractere") << "Pão" << "p_o" << "" << true;
        QTest::newRow("sublinhado nao vazio") << "Po" << "p_o" << "" << false;
        QTest::newRow("porcento no meio") << "Rio de Janeiro" << "rio%iro" << "" << true;
        QTest::newRow("porcento vazio") << "" << "%" << "" << true;
        QTest::newRow("padrao vazio") << "x" << "" << "" << false;
        QTest::newRow("retrocesso") << "aab" << "%ab" << "" << true;
        QTest::newRow("escape porcento literal") << "10% off" << "10\\%%" << "\\" << true;
        QTest::newRow("escape porcento sem literal") << "100 off" << "10\\%%" << "\\" << false;
        QTest::newRow("escape sublinhado") << "a_b" << "a\\_b" << "\\" << true;
        QTest::newRow("escape sublinhado nao curinga") << "axb" << "a\\_b" << "\\" << false;
        QTest::newRow("outros alfabetos por igual") << "Ωmega" << "ωmega" << "" << true;
    }
    // An empty escape column becomes a null QChar for the function and drops the ESCAPE clause
    // from the SQL, so both paths see the same pattern with or without an escape.
    void compara()
    {
        QFETCH(QString, texto);
        QFETCH(QString, padrao);
        QFETCH(QString, escape);
        QFETCH(bool, esperado);
        const QChar esc = escape.isEmpty() ? QChar() : escape.at(0);
        QCOMPARE(LikeSemAcento::corresponde(texto, padrao, esc), esperado);

        // The same through the engine, as the queries use it.
        QSqlQuery q(m_dm->connLocal.database());
        QVERIFY(q.prepare(escape.isEmpty() ? QStringLiteral("select ? like ?")
                                           : QStringLiteral("select ? like ? escape ?")));
        q.addBindValue(texto);
        q.addBindValue(padrao);
        if (!escape.isEmpty())
            q.addBindValue(escape);
        QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
        // The engine returns 1 for a match and 0 otherwise.
        QCOMPARE(q.value(0).toInt(), esperado ? 1 : 0);
    }

    // A NULL on either side yields NULL, as in standard LIKE, and an escape longer than one
    // character makes the statement fail.
    void nuloEEscapeInvalido()
    {
        QVERIFY(avaliar(QStringLiteral("null like 'a'"), m_dm->connLocal).isNull());
        QVERIFY(avaliar(QStringLiteral("'a' like null"), m_dm->connLocal).isNull());
        QSqlQuery q(m_dm->connLocal.database());
        QVERIFY(!q.exec(QStringLiteral("select 'a' like 'a' escape 'xy'")));
    }

    // A worker thread's own connection gets the function too.
    void conexaoDeOutraThread()
    {
        TdmPrincipal *dm = m_dm.get();
        QVariant resultado;
        // resultado is captured by reference and read only after wait() returns, so the two
        // threads never use it at once. If the query fails it stays invalid and toInt gives 0.
        QThread *t = QThread::create([dm, &resultado] {
            QSqlQuery q(dm->connLocal.database());
            if (q.exec(QStringLiteral("select 'São José' like '%SAO JOSE%'")) && q.next())
                resultado = q.value(0);
        });
        t->start();
        QVERIFY(t->wait(10000));
        delete t;
        QCOMPARE(resultado.toInt(), 1);
    }

    // A typed key made literal matches itself inside a "%key%" pattern
    // with the searches' escape character, and nothing else.
    void literal_data()
    {
        // literal escapes a key's wildcard and escape characters. '50%' then needs a real '%',
        // 'a_b' a real underscore, and a backslash before '%' stays a backslash followed by a
        // literal '%'. Accents are still folded, and a key made only of '%' still matches any
        // text.
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("casa");
        QTest::newRow("porcento acha porcento") << "50%" << "desconto de 50% hoje" << true;
        QTest::newRow("porcento nao acha 500") << "50%" << "lote 500" << false;
        QTest::newRow("sublinhado acha sublinhado") << "a_b" << "xa_by" << true;
        QTest::newRow("sublinhado nao acha outro") << "a_b" << "axb" << false;
        QTest::newRow("barra invertida") << "c:\\x" << "em c:\\x\\y" << true;
        QTest::newRow("barra invertida antes de porcento") << "\\%" << "a\\%b" << true;
        QTest::newRow("barra invertida nao curinga") << "\\%" << "a\\b" << false;
        QTest::newRow("acento continua ignorado") << "sao_jose" << "SÃO_JOSÉ" << true;
        QTest::newRow("so porcento lista tudo") << "%" << "qualquer" << true;
        QTest::newRow("so porcentos listam tudo") << "%%%" << "qualquer" << true;
    }
    void literal()
    {
        QFETCH(QString, chave);
        QFETCH(QString, texto);
        QFETCH(bool, casa);
        // The key is wrapped in '%' on both sides, as the searches do, and matched with
        // LikeSemAcento::Escape.
        const QString padrao = QLatin1Char('%') + LikeSemAcento::literal(chave) + QLatin1Char('%');
        QCOMPARE(LikeSemAcento::corresponde(texto, padrao, LikeSemAcento::Escape), casa);
        // And through the engine, as the searches run it.
        QSqlQuery q(m_dm->connLocal.database());
        // In SQL the pattern is concatenated around the bound literal key, with one backslash as
        // the escape character.
        QVERIFY(q.prepare(QStringLiteral("select ? like '%' || ? || '%' escape '\\'")));
        q.addBindValue(texto);
        q.addBindValue(LikeSemAcento::literal(chave));
        QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
        QCOMPARE(q.value(0).toInt(), casa ? 1 : 0);
    }

    // The searches of the data modules: case and accents ignored, and what
    // the user types taken literally ("%", "_" and the escape character
    // match themselves), except a key of only "%", which lists everything.
    void pesquisas_data()
    {
        // The seeded rows give five customers, so '%' and '%%%' count 5. '50%' matches only
        // 'Desconto 50% Ltda', '0%d' matches nothing, and 'lote_5' matches 'Lote_5' but not 'Lote
        // 5'. '100%' and '00%' each find only 'Suco 100% laranja', never 'Suco 1000 ml'.
        QTest::addColumn<QString>("onde");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<int>("esperado");
        QTest::newRow("clientes acento") << "clientes" << "armazem" << 1;
        QTest::newRow("clientes maiusculas") << "clientes" << "ARMAZÉM" << 1;
        QTest::newRow("clientes nada") << "clientes" << "inexistente" << 0;
        QTest::newRow("cidades") << "cidades" << "sao jose dos campos" << 1;
        QTest::newRow("cidades nada") << "cidades" << "xyzw" << 0;
        QTest::newRow("produtos") << "produtos" << "acucar" << 1;
        QTest::newRow("produtos maiusculas") << "produtos" << "AÇÚCAR" << 1;
        QTest::newRow("pedido clientes") << "pedido-clientes" << "armazem" << 1;
        QTest::newRow("pedido produtos") << "pedido-produtos" << "acucar" << 1;
        QTest::newRow("clientes porcento literal") << "clientes" << "50%" << 1;
        QTest::newRow("clientes porcento no meio") << "clientes" << "0%d" << 0;
        QTest::newRow("clientes sublinhado literal") << "clientes" << "lote_5" << 1;
        QTest::newRow("clientes sublinhado nao curinga") << "clientes" << "lot_" << 0;
        QTest::newRow("clientes barra invertida") << "clientes" << "c:\\pasta" << 1;
        QTest::newRow("clientes so porcento lista todos") << "clientes" << "%" << 5;
        QTest::newRow("clientes tres porcentos listam todos") << "clientes" << "%%%" << 5;
        QTest::newRow("clientes aspas e sql") << "clientes" << "x'); DROP TABLE PESSOAS; --" << 0;
        QTest::newRow("cidades sublinhado") << "cidades" << "s_o paulo" << 0;
        QTest::newRow("produtos porcento literal") << "produtos" << "100%" << 1;
        QTest::newRow("produtos porcento nao acha 1000") << "produtos" << "00%" << 1;
        QTest::newRow("produtos sublinhado literal") << "produtos" << "5_8" << 1;
        QTest::newRow("pedido clientes porcento literal") << "pedido-clientes" << "50%" << 1;
        QTest::newRow("pedido clientes sublinhado") << "pedido-clientes" << "lote_5" << 1;
        QTest::newRow("pedido produtos porcento literal") << "pedido-produtos" << "100%" << 1;
        QTest::newRow("pedido produtos sublinhado") << "pedido-produtos" << "5_8" << 1;
    }
    // Seeds customers and products whose texts set literal '%', '_' and backslash against
    // look-alikes. It then runs the search named by onde and counts what that search lists.
    void pesquisas()
    {
        QFETCH(QString, onde);
        QFETCH(QString, chave);
        QFETCH(int, esperado);
        exec(QStringLiteral("insert into PESSOAS (GUID, RAZAO, FANTASIA, CNPJ) values ('{G1}', 'Armazém Boa Vista Ltda', "
                            "'Armazém', '123')"));
        exec(QStringLiteral("insert into PESSOAS (GUID, RAZAO, FANTASIA, CNPJ) values ('{G2}', 'Padaria Central', "
                            "'Padaria', '456')"));
        // 'c:\\pasta' in the C++ source is a single backslash, and the stored text keeps it as it
        // is.
        exec(QStringLiteral("insert into PESSOAS (GUID, RAZAO, FANTASIA, CNPJ) values ('{G3}', 'Desconto 50% Ltda', "
                            "'Lote_5', '789'), ('{G4}', 'Loja 500 Ltda', 'Lote 5', '790'), "
                            "('{G5}', 'Arquivo c:\\pasta', 'Lotex', '791')"));
        exec(QStringLiteral("insert into PRODUTOS (ID, CODIGO, DESCRICAO, REFERENCIA, GUID) values "
                            "(1, '001', 'Açúcar cristal 1kg', 'R1', 'P1'), (2, '002', 'Café torrado', 'R2', 'P2'), "
                            "(3, '003', 'Suco 100% laranja', 'R3', 'P3'), (4, '004', 'Suco 1000 ml', 'R4', 'P4'), "
                            "(5, '005', 'Parafuso 5_8', 'R5', 'P5'), (6, '006', 'Parafuso 5x8', 'R6', 'P6')"));
        int achados = -1;
        if (onde == QLatin1String("clientes")) {
            m_dm->ListarClientes(chave);
            achados = m_dm->qryClienteLista.recordCount();
        } else if (onde == QLatin1String("cidades")) {
            m_dm->ListarCidadeIbge(chave);
            achados = m_dm->qryListaCidades.recordCount();
        } else if (onde == QLatin1String("produtos")) {
            // The product search is counted through totalListado and the order module's searches
            // through their own queries, each module built on the principal one.
            TdmCadastroProduto produtos(m_dm.get());
            produtos.ListarProdutos(chave);
            achados = produtos.totalListado();
        } else {
            TdmVenda venda(m_dm.get());
            if (onde == QLatin1String("pedido-clientes")) {
                venda.pesquisarClientes(chave);
                achados = venda.qryClientes.recordCount();
            } else {
                venda.pesquisarProdutos(chave);
                achados = venda.qryProdutos.recordCount();
            }
        }
        QCOMPARE(achados, esperado);
    }
};

QTEST_GUILESS_MAIN(TstLikeSemAcento)
#include "tst_like_sem_acento.moc"
