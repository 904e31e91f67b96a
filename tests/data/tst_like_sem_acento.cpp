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

class TstLikeSemAcento : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalDbFixture> m_fx;
    std::unique_ptr<TdmPrincipal> m_dm;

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
        QCOMPARE(q.value(0).toInt(), esperado ? 1 : 0);
    }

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

    // The searches of the data modules, query texts unchanged.
    void pesquisas_data()
    {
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
    }
    void pesquisas()
    {
        QFETCH(QString, onde);
        QFETCH(QString, chave);
        QFETCH(int, esperado);
        exec(QStringLiteral("insert into PESSOAS (GUID, RAZAO, FANTASIA, CNPJ) values ('{G1}', 'Armazém Boa Vista Ltda', "
                            "'Armazém', '123')"));
        exec(QStringLiteral("insert into PESSOAS (GUID, RAZAO, FANTASIA, CNPJ) values ('{G2}', 'Padaria Central', "
                            "'Padaria', '456')"));
        exec(QStringLiteral("insert into PRODUTOS (ID, CODIGO, DESCRICAO, REFERENCIA, GUID) values "
                            "(1, '001', 'Açúcar cristal 1kg', 'R1', 'P1'), (2, '002', 'Café torrado', 'R2', 'P2')"));
        int achados = -1;
        if (onde == QLatin1String("clientes")) {
            m_dm->ListarClientes(chave);
            achados = m_dm->qryClienteLista.recordCount();
        } else if (onde == QLatin1String("cidades")) {
            m_dm->ListarCidadeIbge(chave);
            achados = m_dm->qryListaCidades.recordCount();
        } else if (onde == QLatin1String("produtos")) {
            TdmCadastroProduto produtos(m_dm.get());
            produtos.ListarProdutos(chave);
            achados = produtos.totalListado();
        } else {
            TdmVenda venda(m_dm.get());
            DataSet &qry = onde == QLatin1String("pedido-clientes") ? venda.qryClientes : venda.qryProdutos;
            qry.close();
            qry.setParam(QStringLiteral("pesquisa"), chave);
            qry.open();
            achados = qry.recordCount();
        }
        QCOMPARE(achados, esperado);
    }
};

QTEST_GUILESS_MAIN(TstLikeSemAcento)
#include "tst_like_sem_acento.moc"
