// The sync against a three-node MariaDB Galera cluster (started by the
// central_cluster fixture, scripts/central-cluster.sh): the device's setting
// lists the three servers. A full menu run; two devices of the same company
// uploading at the same time through different servers; a certification
// conflict met by an upload (another server writing the same row meanwhile);
// one server stopped in the middle of a run. After each: every GUID once per
// table and company on every server, nothing pending on the devices, every
// device change on every server.

#include "AppError.h"
#include "ProxyAtraso.h"
#include "Repeticao.h"
#include "SincTeste.h"

#include <QDir>
#include <QHostAddress>
#include <QProcess>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>

namespace {

const QStringList kTabelas{QStringLiteral("PESSOAS"),       QStringLiteral("PESSOAS_EMAIL"),
                           QStringLiteral("PESSOAS_FONE"),  QStringLiteral("PRODUTOS"),
                           QStringLiteral("PRODUTOS_TABELA_PRECO"), QStringLiteral("PRODUTOS_TABELA_PRECO_FIXO"),
                           QStringLiteral("VENDAS"),        QStringLiteral("VENDAS_ITENS"),
                           QStringLiteral("CONTAS_RECEBER")};

using Guids = QMap<QString, QStringList>;   // table -> GUIDs

// The cluster's settings, from the env file the start script wrote.
struct Cluster {
    QVector<int> portas;   // client port of nodes 1, 2, 3
    QString pasta;
    QString erro;

    bool ler()
    {
        const QString caminho = QStringLiteral(MIRTO_CLUSTER_ENV);
        const QString texto = readTextFile(caminho);
        if (texto.isEmpty()) {
            erro = QStringLiteral("cluster not running: no settings in %1 (run through ctest, whose "
                                  "central_cluster fixture starts it with scripts/central-cluster.sh)").arg(caminho);
            return false;
        }
        for (QString linha : texto.split(QLatin1Char('\n'))) {
            linha = linha.trimmed().remove(QStringLiteral("export "));
            const qsizetype igual = linha.indexOf(QLatin1Char('='));
            if (igual <= 0)
                continue;
            QString v = linha.mid(igual + 1);
            if (v.startsWith(QLatin1Char('\'')))
                v = v.mid(1, v.size() - 2);
            const QString nome = linha.left(igual);
            if (nome == QLatin1String("MIRTO_PORTAS_NOS"))
                for (const QString &p : v.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    portas << p.toInt();
            else if (nome == QLatin1String("MIRTO_CLUSTER_DIR"))
                pasta = v;
        }
        if (portas.size() != 3 || pasta.isEmpty()) {
            erro = QStringLiteral("incomplete cluster settings in %1").arg(caminho);
            return false;
        }
        return true;
    }

    // "127.0.0.1:P" of node `no` (1-3).
    QString endereco(int no) const { return QStringLiteral("127.0.0.1:%1").arg(portas[no - 1]); }
    // The ServidorRemoto setting listing the nodes in this order.
    QString lista(std::initializer_list<int> nos) const
    {
        QStringList l;
        for (int n : nos)
            l << endereco(n);
        return l.join(QLatin1Char(','));
    }

    QStringList comandoNo(const QString &acao, int no) const
    {
        return {qEnvironmentVariable("MIRTO_SOURCE_DIR") + QStringLiteral("/scripts/central-cluster.sh"), acao,
                QStringLiteral("--dir"), pasta, QStringLiteral("--node"), QString::number(no)};
    }
    // Runs node-stop or node-start and waits for it; the script's own time
    // limits bound it.
    QString noAcao(const QString &acao, int no) const
    {
        QProcess p;
        p.start(QStringLiteral("bash"), comandoNo(acao, no));
        if (!p.waitForFinished(180000) || p.exitCode() != 0)
            return QStringLiteral("%1 of node %2 failed: %3").arg(acao).arg(no).arg(QString::fromUtf8(p.readAllStandardError()));
        return {};
    }
};

Cluster &cluster()
{
    static Cluster c;
    return c;
}

// A device: its own database file, principal and sync modules, signed in to
// the tests' company, pointed at the cluster's servers in a given order.
class Aparelho {
public:
    Aparelho(const ConfigCentral &base, const QString &servidores)
    {
        if (!m_local.ok()) {
            m_erro = m_local.error();
            return;
        }
        m_con = QStringLiteral("aparelho-") + QUuid::createUuid().toString(QUuid::Id128);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_con);
        db.setDatabaseName(m_local.dbPath());
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=8000"));
        if (!db.open()) {
            m_erro = db.lastError().text();
            return;
        }
        dm = std::make_unique<TdmPrincipal>();
        dm->DataModuleCreate();
        sinc = std::make_unique<TdmSinc>(dm.get());
        ConfigCentral c = base;
        c.ServidorRemoto = servidores;
        sinc->aplicarConfiguracao(c);
        sinc->DataModuleCreate();
        inserir(QStringLiteral("CONFIGURACAO"), {{QStringLiteral("EMAIL"), QStringLiteral("ana@x.com")},
                                                 {kEmitente, kCnpj},
                                                 {QStringLiteral("CREDENCIADO"), QStringLiteral("Sim")},
                                                 {QStringLiteral("NOME_VENDEDOR"), QStringLiteral("Vendedor")},
                                                 {QStringLiteral("COD_VENDEDOR"), 7}});
        DataSet &cfg = dm->qryConfiguracoes;
        cfg.close();
        cfg.setSql(TdmSinc::SqlConfiguracaoPorEmail);
        cfg.setParam(QStringLiteral("email"), QStringLiteral("ana@x.com"));
        cfg.open();
        sinc->recarregarCNPJ();
        m_ok = true;
    }
    ~Aparelho()
    {
        sinc.reset();
        dm.reset();
        if (!m_con.isEmpty()) {
            {
                QSqlDatabase db = QSqlDatabase::database(m_con, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(m_con);
        }
    }

    bool ok() const { return m_ok; }
    QString erro() const { return m_erro; }

    QSqlDatabase db() const { return QSqlDatabase::database(m_con, false); }
    void inserir(const QString &tabela, const Valores &valores) { inserirBd(db(), tabela, valores); }
    int pendentes()
    {
        int n = 0;
        for (const QString &t : kTabelas)
            n += linhasBd(db(), QStringLiteral("SELECT COUNT(*) AS N FROM %1 WHERE SINCRONIZAR_REGISTRO = -2").arg(t))
                     .first().value(QStringLiteral("N")).toInt();
        return n;
    }
    QSet<QString> guidsLocais(const QString &tabela)
    {
        QSet<QString> s;
        for (const QVariantMap &l : linhasBd(db(), QStringLiteral("SELECT GUID FROM %1").arg(tabela)))
            s << l.value(kGuid).toString();
        return s;
    }

    // Runs a run's steps as its worker does, on a thread of its own; the
    // error's message, empty on success.
    QString executar(TdmSinc::Execucao execucao, const std::function<void(const QString &)> &aoIniciar = {})
    {
        QString erro;
        std::unique_ptr<QThread> t(QThread::create([&] {
            try {
                sinc->iniciarExecucao();
                sinc->executar(TdmSinc::sequencia(execucao), aoIniciar);
            } catch (const AppError &e) {
                erro = e.message().isEmpty() ? QStringLiteral("(erro sem mensagem)") : e.message();
            } catch (const std::exception &e) {
                erro = QString::fromUtf8(e.what());
            }
        }));
        t->start();
        t->wait();
        return erro;
    }
    // The same run on a thread not yet started, for runs at the same time.
    QThread *iniciar(TdmSinc::Execucao execucao, QString *erro)
    {
        return QThread::create([this, execucao, erro] {
            try {
                sinc->iniciarExecucao();
                sinc->executar(TdmSinc::sequencia(execucao));
            } catch (const AppError &e) {
                *erro = e.message().isEmpty() ? QStringLiteral("(erro sem mensagem)") : e.message();
            }
        });
    }

    std::unique_ptr<TdmPrincipal> dm;
    std::unique_ptr<TdmSinc> sinc;

private:
    LocalDbFixture m_local;
    QString m_con;
    bool m_ok = false;
    QString m_erro;
};

// Pending rows of every uploaded table on a device, numbered from `base`:
// people with an e-mail and a telephone each, a product, orders with their
// lines and receipts. Returns the GUIDs by table.
Guids criarPendentes(AmbienteSinc &amb, Aparelho &ap, int base, int pedidos, int itensPorPedido)
{
    Guids g;
    execBd(ap.db(), QStringLiteral("BEGIN"));
    for (int i = 0; i < 3; ++i) {
        const QString pessoa = chave(base + i);
        ap.inserir(QStringLiteral("PESSOAS"), com(amb.gerarLocal(QStringLiteral("PESSOAS"), base + i),
                                                  {{kGuid, pessoa}, {kSinc, -2}, {QStringLiteral("ID"), -1}}));
        g[QStringLiteral("PESSOAS")] << pessoa;
        ap.inserir(QStringLiteral("PESSOAS_EMAIL"),
                   com(amb.gerarLocal(QStringLiteral("PESSOAS_EMAIL"), base + i),
                       {{kGuid, chave(base + 100 + i)}, {kSinc, -2}, {QStringLiteral("GUID_PESSOA"), pessoa}}));
        g[QStringLiteral("PESSOAS_EMAIL")] << chave(base + 100 + i);
        ap.inserir(QStringLiteral("PESSOAS_FONE"),
                   com(amb.gerarLocal(QStringLiteral("PESSOAS_FONE"), base + i),
                       {{kGuid, chave(base + 200 + i)}, {kSinc, -2}, {QStringLiteral("GUID_PESSOA"), pessoa}}));
        g[QStringLiteral("PESSOAS_FONE")] << chave(base + 200 + i);
    }
    ap.inserir(QStringLiteral("PRODUTOS"), com(amb.gerarLocal(QStringLiteral("PRODUTOS"), base),
                                               {{kGuid, chave(base + 300)}, {kSinc, -2}, {QStringLiteral("ID_FORNECEDOR"), QStringLiteral("12")},
                                                {QStringLiteral("ATIVO"), QStringLiteral("S")}}));
    g[QStringLiteral("PRODUTOS")] << chave(base + 300);
    for (int v = 0; v < pedidos; ++v) {
        const QString pedido = guid(base + 1000 + v);
        ap.inserir(QStringLiteral("VENDAS"), com(amb.gerarLocal(QStringLiteral("VENDAS"), v),
                                                 {{kGuid, pedido}, {kSinc, -2}, {QStringLiteral("GUID_CLIENTE"), chave(base)}}));
        g[QStringLiteral("VENDAS")] << pedido;
        for (int i = 0; i < itensPorPedido; ++i) {
            const QString item = guid(base + 100000 + v * itensPorPedido + i);
            ap.inserir(QStringLiteral("VENDAS_ITENS"), com(amb.gerarLocal(QStringLiteral("VENDAS_ITENS"), i),
                                                           {{kGuid, item}, {kSinc, -2}, {QStringLiteral("GUID_VENDA"), pedido}}));
            g[QStringLiteral("VENDAS_ITENS")] << item;
        }
    }
    for (int i = 0; i < 5; ++i) {
        const QString conta = guid(base + 50000 + i);
        ap.inserir(QStringLiteral("CONTAS_RECEBER"),
                   com(amb.gerarLocal(QStringLiteral("CONTAS_RECEBER"), base + i),
                       {{kGuid, conta}, {kSinc, -2}, {QStringLiteral("RECEBIDO_MOBILE"), QStringLiteral("S")}}));
        g[QStringLiteral("CONTAS_RECEBER")] << conta;
    }
    execBd(ap.db(), QStringLiteral("COMMIT"));
    return g;
}

void juntar(Guids &a, const Guids &b)
{
    for (auto it = b.cbegin(); it != b.cend(); ++it)
        a[it.key()] << it.value();
}

// Opens a connection to node `no` (1-3) on the tests' database, over TLS.
QString abrirNo(AmbienteSinc &amb, int no)
{
    const CentralSettings &s = amb.central().settings();
    const QString nome = QStringLiteral("no%1-%2").arg(no).arg(s.database);
    if (QSqlDatabase::contains(nome))
        return nome;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nome);
    db.setHostName(QStringLiteral("127.0.0.1"));
    db.setPort(cluster().portas[no - 1]);
    db.setUserName(s.user);
    db.setPassword(s.password);
    db.setDatabaseName(s.database);
    db.setConnectOptions(QStringLiteral("SSL_CA=") + s.ca);
    if (!db.open())
        qFatal("node %d: %s", no, qPrintable(db.lastError().text()));
    return nome;
}

void fecharNos()
{
    for (const QString &nome : QSqlDatabase::connectionNames()) {
        if (!nome.startsWith(QLatin1String("no")))
            continue;
        {
            QSqlDatabase db = QSqlDatabase::database(nome, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(nome);
    }
}

// On every node: no GUID twice within a table and company, the same number
// of rows in each table on every node, and each of `enviados` once, for the
// tests' company, in the state an upload leaves (-2).
void verificarNos(AmbienteSinc &amb, const Guids &enviados)
{
    QMap<QString, int> totais;
    for (int no = 1; no <= 3; ++no) {
        QSqlDatabase db = QSqlDatabase::database(abrirNo(amb, no), false);
        for (const QString &t : kTabelas) {
            const QList<QVariantMap> repetidos = linhasBd(
                db, QStringLiteral("SELECT EMITENTE_CNPJ, GUID, COUNT(*) AS N FROM %1 WHERE GUID IS NOT NULL "
                                   "GROUP BY EMITENTE_CNPJ, GUID HAVING COUNT(*) > 1").arg(t));
            QVERIFY2(repetidos.isEmpty(), qPrintable(QStringLiteral("node %1, %2: GUID %3 %4 times")
                                                         .arg(no).arg(t)
                                                         .arg(repetidos.value(0).value(kGuid).toString())
                                                         .arg(repetidos.value(0).value(QStringLiteral("N")).toInt())));
            const int total = linhasBd(db, QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(t)).first()
                                  .value(QStringLiteral("N")).toInt();
            if (no == 1)
                totais[t] = total;
            else
                QVERIFY2(totais[t] == total, qPrintable(QStringLiteral("%1: node 1 has %2 rows, node %3 has %4")
                                                            .arg(t).arg(totais[t]).arg(no).arg(total)));
            QSet<QString> noServidor;
            for (const QVariantMap &l : linhasBd(db, QStringLiteral("SELECT GUID FROM %1 WHERE EMITENTE_CNPJ = ? "
                                                                    "AND SINCRONIZAR_REGISTRO = -2").arg(t), {kCnpj}))
                noServidor << QString::fromUtf8(l.value(kGuid).toByteArray());
            for (const QString &g : enviados.value(t))
                QVERIFY2(noServidor.contains(g),
                         qPrintable(QStringLiteral("node %1, %2: device row %3 missing").arg(no).arg(t, g)));
        }
    }
}

// Local transactions of node `no` the cluster refused: failed certification
// or aborted by a conflicting write replicated from another node.
int conflitosNo(AmbienteSinc &amb, int no)
{
    QSqlDatabase db = QSqlDatabase::database(abrirNo(amb, no), false);
    int n = 0;
    for (const QVariantMap &l : linhasBd(db, QStringLiteral("SHOW GLOBAL STATUS WHERE Variable_name IN "
                                                            "('wsrep_local_cert_failures', 'wsrep_local_bf_aborts')")))
        n += l.value(QStringLiteral("VALUE")).toInt();
    return n;
}

// Starts node `no` again when a test leaves it stopped.
struct ReligarNo {
    int no;
    ~ReligarNo()
    {
        const QString e = cluster().noAcao(QStringLiteral("node-start"), no);
        if (!e.isEmpty())
            qWarning("%s", qPrintable(e));
    }
};

} // namespace

class TstSincCluster : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void execucaoDoMenu();
    void doisAparelhosAoMesmoTempo();
    void conflitoDeCertificacao();
    void servidorParadoNoMeio();
};

void TstSincCluster::initTestCase()
{
    QVERIFY2(cluster().ler(), qPrintable(cluster().erro));
    // The per-test schemas are made on node 1 and reach the others.
    qputenv("MIRTO_CENTRAL_ENV", QByteArray(MIRTO_CLUSTER_ENV));
    QProcess status;
    status.start(QStringLiteral("bash"), {qEnvironmentVariable("MIRTO_SOURCE_DIR") + QStringLiteral("/scripts/central-cluster.sh"),
                                          QStringLiteral("status"), QStringLiteral("--dir"), cluster().pasta});
    QVERIFY(status.waitForFinished(60000));
    QVERIFY2(status.exitCode() == 0, qPrintable(QStringLiteral("the cluster is not whole: ")
                                                 + QString::fromUtf8(status.readAllStandardError())));
}

void TstSincCluster::cleanup()
{
    fecharNos();
}

void TstSincCluster::execucaoDoMenu()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    // The first server of the list does not answer: the device goes on with
    // the next.
    QTcpServer fechado;
    QVERIFY(fechado.listen(QHostAddress::LocalHost, 0));
    const QString servidorFechado = QStringLiteral("127.0.0.1:%1").arg(fechado.serverPort());
    fechado.close();
    Aparelho ap(amb.config(), servidorFechado + QLatin1Char(',') + cluster().lista({3, 1, 2}));
    QVERIFY2(ap.ok(), qPrintable(ap.erro()));
    const Guids enviados = criarPendentes(amb, ap, 10, 20, 4);

    // The company's central rows, numbered by the cluster itself.
    Guids centrais;
    auto central = [&](const QString &t, int n, const QString &g, const QString &pk, const Valores &mais = {}) {
        amb.inserirCentral(t, com(amb.gerarCentral(t, n, {pk}), com({{kGuid, g}, {kEmitente, kCnpj}}, mais)));
        centrais[t] << g;
    };
    for (int i = 0; i < 5; ++i) {
        central(QStringLiteral("PESSOAS"), i, chave(500 + i), QStringLiteral("ID"), {{QStringLiteral("ATIVO"), QStringLiteral("S")}});
        central(QStringLiteral("PESSOAS_FONE"), i, chave(600 + i), QStringLiteral("CHAVE"), {{QStringLiteral("GUID_PESSOA"), chave(500 + i)}});
        central(QStringLiteral("PRODUTOS"), i, chave(700 + i), QStringLiteral("ID"), {{QStringLiteral("ATIVO"), QStringLiteral("S")}});
        central(QStringLiteral("PRODUTOS_TABELA_PRECO_FIXO"), i, chave(800 + i), QStringLiteral("ID"));
        central(QStringLiteral("CONTAS_RECEBER"), i, guid(900 + i), QStringLiteral("CHAVE"), {{QStringLiteral("RECEBIDO"), QStringLiteral("Não")}});
    }
    central(QStringLiteral("PRODUTOS_TABELA_PRECO"), 1, chave(850), QStringLiteral("ID"));

    const QString erro = ap.executar(TdmSinc::Execucao::Menu);
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    QCOMPARE(ap.sinc->connRemoto.currentAddress(), cluster().endereco(3));

    QCOMPARE(ap.pendentes(), 0);
    for (auto it = centrais.cbegin(); it != centrais.cend(); ++it) {
        const QSet<QString> locais = ap.guidsLocais(it.key());
        for (const QString &g : it.value())
            QVERIFY2(locais.contains(g), qPrintable(QStringLiteral("%1 %2 not downloaded").arg(it.key(), g)));
    }
    verificarNos(amb, enviados);
}

void TstSincCluster::doisAparelhosAoMesmoTempo()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    Aparelho a(amb.config(), cluster().lista({1, 2, 3}));
    QVERIFY2(a.ok(), qPrintable(a.erro()));
    Aparelho b(amb.config(), cluster().lista({2, 3, 1}));
    QVERIFY2(b.ok(), qPrintable(b.erro()));
    Guids enviados = criarPendentes(amb, a, 10, 150, 5);
    juntar(enviados, criarPendentes(amb, b, 20000, 150, 5));

    // Both devices changed the same customer, which the central database
    // already has: the two servers write the same row at about the same time.
    const QString comum = chave(9999);
    amb.inserirCentral(QStringLiteral("PESSOAS"), com(amb.gerarCentral(QStringLiteral("PESSOAS"), 1, {QStringLiteral("ID")}),
                                                      {{kGuid, comum}, {kEmitente, kCnpj}}));
    for (Aparelho *ap : {&a, &b})
        ap->inserir(QStringLiteral("PESSOAS"), com(amb.gerarLocal(QStringLiteral("PESSOAS"), 77),
                                                   {{kGuid, comum}, {kSinc, -2}, {QStringLiteral("ID"), -1}}));
    enviados[QStringLiteral("PESSOAS")] << comum;

    QString erroA, erroB;
    std::unique_ptr<QThread> ta(a.iniciar(TdmSinc::Execucao::Logout, &erroA));
    std::unique_ptr<QThread> tb(b.iniciar(TdmSinc::Execucao::Logout, &erroB));
    ta->start();
    tb->start();
    QVERIFY(ta->wait(QDeadlineTimer(300000)));
    QVERIFY(tb->wait(QDeadlineTimer(300000)));
    QVERIFY2(erroA.isEmpty(), qPrintable(erroA));
    QVERIFY2(erroB.isEmpty(), qPrintable(erroB));
    QCOMPARE(a.sinc->connRemoto.currentAddress(), cluster().endereco(1));
    QCOMPARE(b.sinc->connRemoto.currentAddress(), cluster().endereco(2));

    QCOMPARE(a.pendentes(), 0);
    QCOMPARE(b.pendentes(), 0);
    verificarNos(amb, enviados);
}

void TstSincCluster::conflitoDeCertificacao()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    // The device reaches node 2 through a link of 100 ms each way, so each
    // of its upload transactions stays open for several round trips.
    ProxyAtraso link(cluster().portas[1], std::chrono::milliseconds(100), std::chrono::seconds(300));
    QVERIFY(link.porta() > 0);
    Aparelho ap(amb.config(), QStringLiteral("127.0.0.1:%1").arg(link.porta()));
    QVERIFY2(ap.ok(), qPrintable(ap.erro()));

    // A customer the central database has, changed on the device.
    const QString comum = chave(9999);
    amb.inserirCentral(QStringLiteral("PESSOAS"), com(amb.gerarCentral(QStringLiteral("PESSOAS"), 1, {QStringLiteral("ID")}),
                                                      {{kGuid, comum}, {kEmitente, kCnpj}}));
    const QString fantasia = QStringLiteral("Mudado no aparelho");
    ap.inserir(QStringLiteral("PESSOAS"), com(amb.gerarLocal(QStringLiteral("PESSOAS"), 5),
                                              {{kGuid, comum}, {kSinc, -2}, {QStringLiteral("ID"), -1},
                                               {QStringLiteral("FANTASIA"), fantasia}}));

    // While the people go up, node 1 keeps committing changes to the same
    // row for a second: the device's transaction on node 2 loses the
    // certification and must run again.
    const int antes = conflitosNo(amb, 2);
    const CentralSettings s = amb.central().settings();
    std::atomic<bool> parar{false};
    std::unique_ptr<QThread> martelo;
    const QString erro = ap.executar(TdmSinc::Execucao::Clientes, [&](const QString &rotulo) {
        if (!rotulo.endsWith(QStringLiteral("Pessoas Up...")))
            return;
        martelo.reset(QThread::create([&] {
            const QString nome = QStringLiteral("martelo-") + QUuid::createUuid().toString(QUuid::Id128);
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nome);
                db.setHostName(QStringLiteral("127.0.0.1"));
                db.setPort(cluster().portas[0]);
                db.setUserName(s.user);
                db.setPassword(s.password);
                db.setDatabaseName(s.database);
                db.setConnectOptions(QStringLiteral("SSL_CA=") + s.ca);
                if (db.open()) {
                    QSqlQuery q(db);
                    QDeadlineTimer fim(1500);
                    for (int i = 0; !fim.hasExpired() && !parar; ++i) {
                        q.exec(QStringLiteral("UPDATE PESSOAS SET FANTASIA = 'Mudado no servidor %1' WHERE GUID = '%2'")
                                   .arg(i).arg(comum));
                        QThread::msleep(10);
                    }
                }
            }
            QSqlDatabase::removeDatabase(nome);
        }));
        martelo->start();
    });
    parar = true;
    if (martelo)
        martelo->wait();
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    QVERIFY2(conflitosNo(amb, 2) > antes, "no conflict met: the case did not run as meant");

    // The device's change, sent again after the conflict, is the one kept.
    QCOMPARE(ap.pendentes(), 0);
    for (int no = 1; no <= 3; ++no) {
        const QList<QVariantMap> linhas = linhasBd(QSqlDatabase::database(abrirNo(amb, no), false),
                                                   QStringLiteral("SELECT FANTASIA FROM PESSOAS WHERE GUID = ?"), {comum});
        QCOMPARE(linhas.size(), 1);
        QCOMPARE(linhas.first().value(QStringLiteral("FANTASIA")).toString(), fantasia);
    }
    verificarNos(amb, {{QStringLiteral("PESSOAS"), {comum}}});
}

void TstSincCluster::servidorParadoNoMeio()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    Aparelho ap(amb.config(), cluster().lista({2, 3, 1}));
    QVERIFY2(ap.ok(), qPrintable(ap.erro()));
    const Guids enviados = criarPendentes(amb, ap, 10, 400, 6);

    // Node 2, the device's server, begins to shut down as the orders go up
    // and is surely down before the receivables do.
    ReligarNo religar{2};
    const QString prefixo = QStringLiteral("Aguarde, estamos sincronizando informações ");
    // The stop runs beside the worker, on a thread of its own.
    QString falhaParada = QStringLiteral("node 2 was never stopped");
    std::unique_ptr<QThread> parada;
    QString erro = ap.executar(TdmSinc::Execucao::Menu, [&](const QString &rotulo) {
        if (rotulo == prefixo + QStringLiteral("Vendas Up...")) {
            parada.reset(QThread::create([&] { falhaParada = cluster().noAcao(QStringLiteral("node-stop"), 2); }));
            parada->start();
        } else if (rotulo == prefixo + QStringLiteral("Contas Receber Up...") && parada) {
            parada->wait();
        }
    });
    if (parada)
        parada->wait();
    QVERIFY2(falhaParada.isEmpty(), qPrintable(falhaParada));
    qInfo("run with node 2 stopping: %s; ended on %s", erro.isEmpty() ? "completed" : qPrintable(erro),
          qPrintable(ap.sinc->connRemoto.currentAddress()));
    if (!erro.isEmpty()) {
        // A run may end with the lost server's own message; the next one
        // completes on the servers left.
        QVERIFY2(Repeticao::classificar(erro) == Repeticao::Falha::ConexaoPerdida, qPrintable(erro));
        erro = ap.executar(TdmSinc::Execucao::Menu);
    }
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    QVERIFY(ap.sinc->connRemoto.currentAddress() != cluster().endereco(2));
    QCOMPARE(ap.pendentes(), 0);

    // Back in the cluster, node 2 catches up: every node holds the same rows.
    const QString e = cluster().noAcao(QStringLiteral("node-start"), 2);
    QVERIFY2(e.isEmpty(), qPrintable(e));
    verificarNos(amb, enviados);
}

QTEST_GUILESS_MAIN(TstSincCluster)
#include "tst_sinc_cluster.moc"
