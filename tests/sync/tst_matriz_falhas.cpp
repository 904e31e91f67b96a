// The command-line sync killed (SIGKILL) or its central connection cut at
// many points of a full run, over every table and both directions; after
// each fault a full run completes and leaves both sides exactly as an
// uninterrupted run does: each GUID once per table and company, nothing
// pending on the device, every device change central, and a device file that
// passes PRAGMA integrity_check.
//
// The run goes through a loopback relay (ProxyCorte) that counts its bytes.
// A first, uninterrupted run from the prepared state measures where each
// step's bytes lie; the faults are then placed over each step: kills and
// cuts at byte N, kills and cuts at the server's answer to an upload's COMMIT
// (done centrally, never heard by the device), and kills a moment after a
// download page arrived (while the device works on it). Before each point
// both sides go back to the prepared state (a copy of the device file, the
// central tables reloaded from copies). Each step is one data row; the last
// function prints the matrix of points tried and recovered.

#include "SincTeste.h"
#include "ProxyCorte.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTcpServer>
#include <QTest>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <signal.h>

namespace {

const QString kCnpjDemo = QStringLiteral("27450318000120");
const QString kEmail = QStringLiteral("vendedor@demo.com.br");
const QString kSenha = QStringLiteral("demo123");

// The tables a run writes centrally (reloaded before each point), and those
// it fills on the device.
const QStringList kCentraisEscritas{QStringLiteral("PESSOAS"),      QStringLiteral("PESSOAS_EMAIL"),
                                    QStringLiteral("PESSOAS_FONE"), QStringLiteral("PRODUTOS"),
                                    QStringLiteral("VENDAS"),       QStringLiteral("VENDAS_ITENS"),
                                    QStringLiteral("CONTAS_RECEBER")};
const QStringList kLocais{QStringLiteral("PESSOAS"),        QStringLiteral("PESSOAS_EMAIL"),
                          QStringLiteral("PESSOAS_FONE"),   QStringLiteral("PRODUTOS"),
                          QStringLiteral("PRODUTOS_TABELA_PRECO"), QStringLiteral("PRODUTOS_TABELA_PRECO_FIXO"),
                          QStringLiteral("VENDAS"),         QStringLiteral("VENDAS_ITENS"),
                          QStringLiteral("CONTAS_RECEBER"), QStringLiteral("USUARIOS_MODULOS"),
                          QStringLiteral("CONFIGURACAO")};
// The uploaded tables.
const QStringList kSobem{QStringLiteral("PESSOAS"),  QStringLiteral("PESSOAS_EMAIL"), QStringLiteral("PESSOAS_FONE"),
                         QStringLiteral("PRODUTOS"), QStringLiteral("VENDAS"),        QStringLiteral("VENDAS_ITENS"),
                         QStringLiteral("CONTAS_RECEBER")};

// Columns left out of the end-state comparison: keys the central server
// numbers (a rolled-back insert burns its numbers, so a recovered run may
// get others), their copies on the device, and the account's stamps.
QStringList excluidasCentral(const QString &tabela)
{
    if (tabela == QLatin1String("PESSOAS") || tabela == QLatin1String("PRODUTOS"))
        return {QStringLiteral("ID")};
    return {QStringLiteral("CHAVE")};
}

QStringList excluidasLocal(const QString &tabela)
{
    if (tabela == QLatin1String("PESSOAS") || tabela == QLatin1String("PRODUTOS"))
        return {QStringLiteral("ID")};
    if (tabela == QLatin1String("CONFIGURACAO"))
        return {QStringLiteral("SENHA"), QStringLiteral("DATA_ULTIMA_SINCRONIZACAO")};
    return {};
}

QString texto(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

QSqlQuery consultar(const QSqlDatabase &db, const QString &sql, const QVariantList &valores = {})
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        qFatal("prepare: %s\n%s", qPrintable(q.lastError().text()), qPrintable(sql));
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores[i]);
    if (!q.exec())
        qFatal("exec: %s\n%s", qPrintable(q.lastError().text()), qPrintable(sql));
    return q;
}

QStringList coluna(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q = consultar(db, sql);
    QStringList out;
    while (q.next())
        out << texto(q.value(0));
    return out;
}

// Every row of a table as one sorted text each, without `excluir`.
QStringList despejar(const QSqlDatabase &db, const QString &tabela, const QStringList &excluir)
{
    QSqlQuery q = consultar(db, QStringLiteral("SELECT * FROM %1").arg(tabela));
    const QSqlRecord r = q.record();
    QStringList out;
    while (q.next()) {
        QStringList l;
        for (int c = 0; c < r.count(); ++c) {
            const QString nome = r.fieldName(c).toUpper();
            if (!excluir.contains(nome))
                l << nome + QLatin1Char('=') + formatarValor(q.value(c));
        }
        out << l.join(QStringLiteral(", "));
    }
    out.sort();
    return out;
}

// The device file opened for the checks, closed again at the end of scope.
class Arquivo {
public:
    explicit Arquivo(const QString &caminho)
        : m_nome(QStringLiteral("matriz-arquivo-") + QUuid::createUuid().toString(QUuid::Id128))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_nome);
        db.setDatabaseName(caminho);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=8000"));
        if (!db.open())
            qFatal("open %s: %s", qPrintable(caminho), qPrintable(db.lastError().text()));
    }
    ~Arquivo()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_nome, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_nome);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_nome, false); }

private:
    QString m_nome;
};

struct Execucao {
    bool iniciou = false;
    bool terminou = false;   // within the time limit
    bool morto = false;      // ended by a signal
    int codigo = -1;
    QString saida;
    QString erro;
    // The relay's count when each step's label appeared on the output.
    QVector<qint64> inicioDosPassos;
    QVector<qint64> msDosPassos;   // and the time since the start
};

struct Segmento {
    QString nome;
    qint64 de = 0;
    qint64 ate = 0;
};

struct Ponto {
    int segmento = 0;
    qint64 bytes = 0;
    ProxyCorte::Acao acao = ProxyCorte::Acao::Congelar;
    qint64 atrasoUs = 0;   // Avisar: the kill comes this long after byte N
    int respostas = -1;    // >= 0: at the answer after this many more (see ProxyCorte::armar)
};

struct Contagem {
    int tentados = 0;
    int recuperados = 0;
    int antesDoPedido = 0;   // killed before the client sent its next request
    int semMarca = 0;        // left rows written centrally and still pending on the device
};

} // namespace

class TstMatrizFalhas : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void falhas_data();
    void falhas();
    void matriz();
    void cleanupTestCase();

private:
    bool preparar();
    Execucao rodar(const QString &pasta, qint64 matarAposUs = -1);
    void restaurar();
    QStringList conferir(bool comReferencia);
    QStringList conferirAposMorte();
    int centraisAindaPendentes();
    QMap<QString, QStringList> estado();

    std::unique_ptr<AmbienteSinc> m_amb;
    std::unique_ptr<ProxyCorte> m_proxy;
    QTcpServer m_sonda;
    QString m_raiz;
    QString m_ini;
    QString m_base;    // the prepared device file
    QString m_ponto;   // the folder each point runs in
    QString m_conCentral;
    std::atomic<qint64> m_pid{0};
    QMap<QString, QStringList> m_pendentes;     // table -> GUIDs pending in the prepared state
    QMap<QString, QStringList> m_referencia;    // both sides after an uninterrupted run
    QElapsedTimer m_duracao;
    qint64 m_total = 0;
    qint64 m_totalSemAtraso = 0;
    QVector<Segmento> m_segmentos;
    QVector<Ponto> m_pontos;
    // Per step: kills and cuts at byte N, kills after a page arrived, kills
    // and cuts at the answer to an upload's COMMIT.
    QVector<Contagem> m_mortes, m_mortesAtrasadas, m_cortes, m_mortesNaResposta, m_cortesNaResposta;
    int m_naoAlcancados = 0;
};

Execucao TstMatrizFalhas::rodar(const QString &pasta, qint64 matarAposUs)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MIRTO_CONFIG"), m_ini);
    env.insert(QStringLiteral("MIRTO_SENHA_REMOTA"), m_amb->config().SenhaRemota);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(pasta);
    Execucao r;
    m_pid = 0;
    p.start(QStringLiteral(MIRTO_SINCRONIZAR), {QStringLiteral("--email"), kEmail, QStringLiteral("--senha-stdin")});
    if (!p.waitForStarted(30000))
        return r;
    r.iniciou = true;
    m_pid = p.processId();
    p.write(kSenha.toUtf8() + '\n');
    p.closeWriteChannel();

    const QVector<TdmSinc::Passo> passos = TdmSinc::sequencia(TdmSinc::Execucao::Menu);
    QElapsedTimer relogio;
    relogio.start();
    bool matou = false;
    while (p.state() != QProcess::NotRunning && relogio.elapsed() < 120000) {
        if (matarAposUs >= 0 && !matou) {
            // A kill on the relay's clock: polled finely, not in the 5 ms wait.
            const qint64 disparo = m_proxy->usDisparo();
            if (disparo >= 0 && m_proxy->usAgora() >= disparo + matarAposUs) {
                p.kill();
                matou = true;
            } else {
                p.waitForReadyRead(0);
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        } else {
            p.waitForReadyRead(5);
        }
        r.saida += QString::fromUtf8(p.readAllStandardOutput());
        while (r.inicioDosPassos.size() < passos.size()
               && r.saida.contains(passos[r.inicioDosPassos.size()].rotulo)) {
            r.inicioDosPassos << m_proxy->total();
            r.msDosPassos << relogio.elapsed();
        }
        // The connectivity probe only connects: its connections are taken
        // off the queue so that it never fills.
        QCoreApplication::processEvents();
        while (m_sonda.hasPendingConnections())
            delete m_sonda.nextPendingConnection();
    }
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(10000);
        return r;
    }
    r.terminou = true;
    r.msDosPassos << relogio.elapsed();
    r.saida += QString::fromUtf8(p.readAllStandardOutput());
    r.erro = QString::fromUtf8(p.readAllStandardError());
    r.morto = p.exitStatus() == QProcess::CrashExit;
    r.codigo = r.morto ? -1 : p.exitCode();
    m_pid = 0;
    return r;
}

// Both sides back to the prepared state.
void TstMatrizFalhas::restaurar()
{
    QSqlDatabase c = QSqlDatabase::database(m_conCentral, false);
    for (const QString &t : kCentraisEscritas) {
        consultar(c, QStringLiteral("DELETE FROM %1").arg(t));
        consultar(c, QStringLiteral("INSERT INTO %1 SELECT * FROM BASE_%1").arg(t));
    }
    const QString arquivo = m_ponto + QStringLiteral("/bd/mirto.s3db");
    for (const QString &sufixo : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(arquivo + sufixo);
    if (!QFile::copy(m_base, arquivo))
        qFatal("cannot copy the prepared device file");
}

QMap<QString, QStringList> TstMatrizFalhas::estado()
{
    QMap<QString, QStringList> out;
    QSqlDatabase c = QSqlDatabase::database(m_conCentral, false);
    for (const QString &t : kCentraisEscritas)
        out.insert(QStringLiteral("central ") + t, despejar(c, t, excluidasCentral(t)));
    Arquivo a(m_ponto + QStringLiteral("/bd/mirto.s3db"));
    for (const QString &t : kLocais)
        out.insert(QStringLiteral("aparelho ") + t, despejar(a.db(), t, excluidasLocal(t)));
    return out;
}

// What must hold after a full run: the file sound, nothing pending, no GUID
// twice, every prepared change central, and both sides as the reference.
QStringList TstMatrizFalhas::conferir(bool comReferencia)
{
    QStringList falhas;
    QSqlDatabase c = QSqlDatabase::database(m_conCentral, false);
    {
        Arquivo a(m_ponto + QStringLiteral("/bd/mirto.s3db"));
        const QString integridade = coluna(a.db(), QStringLiteral("PRAGMA integrity_check")).join(QLatin1Char(' '));
        if (integridade != QLatin1String("ok"))
            falhas << QStringLiteral("integrity_check: ") + integridade;
        for (const QString &t : kLocais) {
            if (t == QLatin1String("CONFIGURACAO") || t == QLatin1String("USUARIOS_MODULOS"))
                continue;
            const QStringList pendentes = coluna(
                a.db(), QStringLiteral("SELECT GUID FROM %1 WHERE SINCRONIZAR_REGISTRO = -2").arg(t));
            if (!pendentes.isEmpty())
                falhas << QStringLiteral("%1: %2 pendente(s) no aparelho").arg(t).arg(pendentes.size());
            const QStringList repetidos = coluna(
                a.db(), QStringLiteral("SELECT GUID FROM %1 WHERE GUID IS NOT NULL GROUP BY GUID HAVING COUNT(*) > 1").arg(t));
            if (!repetidos.isEmpty())
                falhas << QStringLiteral("%1: GUID repetido no aparelho: %2").arg(t, repetidos.join(QLatin1Char(' ')));
        }
    }
    for (const QString &t : kCentraisEscritas) {
        const QStringList repetidos = coluna(
            c, QStringLiteral("SELECT CONCAT(EMITENTE_CNPJ, ' ', GUID) FROM %1 WHERE GUID IS NOT NULL "
                              "GROUP BY EMITENTE_CNPJ, GUID HAVING COUNT(*) > 1").arg(t));
        if (!repetidos.isEmpty())
            falhas << QStringLiteral("%1: GUID repetido no central: %2").arg(t, repetidos.join(QLatin1Char(' ')));
    }
    for (const QString &t : kSobem) {
        const QStringList centrais =
            coluna(c, QStringLiteral("SELECT GUID FROM %1 WHERE EMITENTE_CNPJ = '%2'").arg(t, kCnpjDemo));
        for (const QString &g : m_pendentes.value(t))
            if (!centrais.contains(g))
                falhas << QStringLiteral("%1: mudança %2 do aparelho não chegou ao central").arg(t, g);
    }
    if (comReferencia) {
        const QMap<QString, QStringList> agora = estado();
        for (auto it = m_referencia.cbegin(); it != m_referencia.cend(); ++it) {
            const QStringList &obtido = agora.value(it.key());
            if (obtido == it.value())
                continue;
            QStringList so, falta;
            for (const QString &l : obtido)
                if (!it.value().contains(l))
                    so << l;
            for (const QString &l : it.value())
                if (!obtido.contains(l))
                    falta << l;
            falhas << QStringLiteral("%1 difere de uma execução sem falhas (%2 linhas, esperadas %3); a mais: %4; "
                                     "faltando: %5")
                          .arg(it.key())
                          .arg(obtido.size())
                          .arg(it.value().size())
                          .arg(so.mid(0, 2).join(QStringLiteral(" | ")), falta.mid(0, 2).join(QStringLiteral(" | ")));
        }
    }
    return falhas;
}

// Right after a kill: the file opens sound (the open rolls a hot journal
// back), and every prepared change the device already counts as sent is
// central.
QStringList TstMatrizFalhas::conferirAposMorte()
{
    QStringList falhas;
    QSqlDatabase c = QSqlDatabase::database(m_conCentral, false);
    Arquivo a(m_ponto + QStringLiteral("/bd/mirto.s3db"));
    const QString integridade = coluna(a.db(), QStringLiteral("PRAGMA integrity_check")).join(QLatin1Char(' '));
    if (integridade != QLatin1String("ok"))
        falhas << QStringLiteral("integrity_check logo após a morte: ") + integridade;
    for (const QString &t : kSobem) {
        const QStringList enviados = coluna(a.db(), QStringLiteral("SELECT GUID FROM %1 WHERE SINCRONIZAR_REGISTRO = 2").arg(t));
        const QStringList centrais =
            coluna(c, QStringLiteral("SELECT GUID FROM %1 WHERE EMITENTE_CNPJ = '%2'").arg(t, kCnpjDemo));
        for (const QString &g : m_pendentes.value(t))
            if (enviados.contains(g) && !centrais.contains(g))
                falhas << QStringLiteral("%1: %2 marcado como enviado sem estar no central").arg(t, g);
    }
    return falhas;
}

// Prepared changes written centrally but still pending on the device: what
// a lost answer to the COMMIT leaves (the next run sends them again, onto the
// same central rows).
int TstMatrizFalhas::centraisAindaPendentes()
{
    int n = 0;
    QSqlDatabase c = QSqlDatabase::database(m_conCentral, false);
    Arquivo a(m_ponto + QStringLiteral("/bd/mirto.s3db"));
    for (const QString &t : kSobem) {
        const QStringList pendentes =
            coluna(a.db(), QStringLiteral("SELECT GUID FROM %1 WHERE SINCRONIZAR_REGISTRO = -2").arg(t));
        const QStringList centrais =
            coluna(c, QStringLiteral("SELECT GUID FROM %1 WHERE EMITENTE_CNPJ = '%2'").arg(t, kCnpjDemo));
        for (const QString &g : pendentes)
            if (m_pendentes.value(t).contains(g) && centrais.contains(g))
                ++n;
    }
    return n;
}

bool TstMatrizFalhas::preparar()
{
    m_amb = std::make_unique<AmbienteSinc>(true);
    if (!m_amb->ok()) {
        qWarning("%s", qPrintable(m_amb->erro()));
        return false;
    }
    if (!m_sonda.listen(QHostAddress::LocalHost, 0))
        return false;
    const CentralSettings &s = m_amb->central().settings();
    m_proxy = std::make_unique<ProxyCorte>(quint16(s.port));
    if (!m_proxy->ok())
        return false;

    m_conCentral = QStringLiteral("matriz-central-") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_conCentral);
        c.setHostName(s.host);
        c.setPort(s.port);
        c.setUserName(s.user);
        c.setPassword(s.password);
        c.setDatabaseName(s.database);
        c.setConnectOptions(QStringLiteral("SSL_CA=") + s.ca);
        if (!c.open()) {
            qWarning("%s", qPrintable(c.lastError().text()));
            return false;
        }
        // A large page of fixed prices for the device to write.
        for (int bloco = 0; bloco < 6; ++bloco) {
            QStringList linhas;
            for (int i = 0; i < 200; ++i) {
                const int n = bloco * 200 + i;
                linhas << QStringLiteral("(%1, 1, %2, %3, '%4', 1, '%5')")
                              .arg(100000 + n)
                              .arg(1 + n % 50)
                              .arg(10 + n % 97)
                              .arg(guid(500000 + n), kCnpjDemo);
            }
            consultar(c, QStringLiteral("INSERT INTO PRODUTOS_TABELA_PRECO_FIXO "
                                        "(ID, ID_TABELA, ID_PRODUTO, VALOR, GUID, SINCRONIZAR_REGISTRO, EMITENTE_CNPJ) "
                                        "VALUES %1").arg(linhas.join(QLatin1Char(','))));
        }
    }

    m_raiz = m_amb->local().dir();
    m_ini = m_raiz + QStringLiteral("/mirto.ini");
    {
        QSettings ini(m_ini, QSettings::IniFormat);
        const ConfigCentral c = m_amb->config();
        ini.beginGroup(QStringLiteral("central"));
        ini.setValue(QStringLiteral("ServidorRemoto"), QStringLiteral("127.0.0.1"));
        ini.setValue(QStringLiteral("PortaRemota"), m_proxy->porta());
        ini.setValue(QStringLiteral("BancoRemoto"), c.BancoRemoto);
        ini.setValue(QStringLiteral("UsuarioRemoto"), c.UsuarioRemoto);
        ini.setValue(QStringLiteral("UsarTLS"), QStringLiteral("sim"));
        ini.setValue(QStringLiteral("ArquivoCA"), c.ArquivoCA);
        ini.setValue(QStringLiteral("NomeServidorTLS"), c.ServidorRemoto);
        ini.setValue(QStringLiteral("EnderecoTesteInternet"), QStringLiteral("127.0.0.1"));
        ini.setValue(QStringLiteral("PortaTesteInternet"), m_sonda.serverPort());
        ini.endGroup();
    }

    // The device after a first sync, with changes of its own in every
    // uploaded table: new rows and edits of rows that came down.
    const QString pastaBase = m_raiz + QStringLiteral("/base");
    m_ponto = m_raiz + QStringLiteral("/ponto");
    QDir().mkpath(pastaBase + QStringLiteral("/bd"));
    QDir().mkpath(m_ponto + QStringLiteral("/bd"));
    m_base = pastaBase + QStringLiteral("/bd/mirto.s3db");
    if (!QFile::copy(m_amb->local().dbPath(), m_base))
        return false;
    const Execucao primeira = rodar(pastaBase);
    if (primeira.codigo != 0) {
        qWarning("first sync: %s %s", qPrintable(primeira.saida), qPrintable(primeira.erro));
        return false;
    }
    {
        Arquivo a(m_base);
        QSqlDatabase db = a.db();
        auto novo = [&](const QString &tabela, int n, const Valores &fixos) {
            Valores v = m_amb->gerarLocal(tabela, n);
            for (auto it = fixos.cbegin(); it != fixos.cend(); ++it)
                v.insert(it.key(), it.value());
            v.insert(kSinc, -2);
            v.insert(kEmitente, kCnpjDemo);
            inserirBd(db, tabela, v);
        };
        for (int n = 1; n <= 20; ++n) {
            novo(QStringLiteral("PESSOAS"), n, {{kGuid, chave(n)}, {QStringLiteral("ATIVO"), QStringLiteral("S")}});
            novo(QStringLiteral("PESSOAS_EMAIL"), n, {{kGuid, chave(100 + n)}, {QStringLiteral("GUID_PESSOA"), chave(n)}});
            novo(QStringLiteral("PESSOAS_FONE"), n, {{kGuid, chave(200 + n)}, {QStringLiteral("GUID_PESSOA"), chave(n)}});
        }
        for (int n = 1; n <= 10; ++n) {
            novo(QStringLiteral("PRODUTOS"), n, {{kGuid, chave(300 + n)}, {QStringLiteral("ATIVO"), QStringLiteral("S")},
                  {QStringLiteral("ID_FORNECEDOR"), QString::number(n)}});
            novo(QStringLiteral("VENDAS"), n, {{kGuid, guid(400 + n)}, {QStringLiteral("GUID_CLIENTE"), chave(n)}});
            for (int i = 1; i <= 3; ++i)
                novo(QStringLiteral("VENDAS_ITENS"), n * 10 + i,
                     {{kGuid, guid(1000 + n * 10 + i)}, {QStringLiteral("GUID_VENDA"), guid(400 + n)}});
        }
        for (int n = 1; n <= 3; ++n)
            novo(QStringLiteral("CONTAS_RECEBER"), n,
                 {{kGuid, guid(2000 + n)}, {QStringLiteral("RECEBIDO"), QStringLiteral("Não")},
                  {QStringLiteral("RECEBIDO_MOBILE"), QStringLiteral("N")}});
        consultar(db, QStringLiteral("UPDATE PESSOAS SET FANTASIA = 'editada ' || rowid, SINCRONIZAR_REGISTRO = -2 "
                                     "WHERE rowid IN (SELECT rowid FROM PESSOAS WHERE SINCRONIZAR_REGISTRO = 2 LIMIT 3)"));
        consultar(db, QStringLiteral("UPDATE PRODUTOS SET ESTOQUE = 77, SINCRONIZAR_REGISTRO = -2 "
                                     "WHERE rowid IN (SELECT rowid FROM PRODUTOS WHERE SINCRONIZAR_REGISTRO = 2 LIMIT 2)"));
        consultar(db, QStringLiteral("UPDATE CONTAS_RECEBER SET RECEBIDO_MOBILE = 'S', VALOR_RECEBIDO = VALOR, "
                                     "SINCRONIZAR_REGISTRO = -2 WHERE rowid IN "
                                     "(SELECT rowid FROM CONTAS_RECEBER WHERE SINCRONIZAR_REGISTRO = 2 LIMIT 3)"));
        for (const QString &t : kSobem) {
            m_pendentes.insert(t, coluna(db, QStringLiteral("SELECT GUID FROM %1 WHERE SINCRONIZAR_REGISTRO = -2").arg(t)));
            if (m_pendentes.value(t).isEmpty()) {
                qWarning("no pending row in %s", qPrintable(t));
                return false;
            }
        }
    }
    // The central state the points start from.
    QSqlDatabase c = QSqlDatabase::database(m_conCentral, false);
    for (const QString &t : kCentraisEscritas) {
        consultar(c, QStringLiteral("CREATE TABLE BASE_%1 LIKE %1").arg(t));
        consultar(c, QStringLiteral("INSERT INTO BASE_%1 SELECT * FROM %1").arg(t));
    }
    return true;
}

void TstMatrizFalhas::initTestCase()
{
    m_duracao.start();
    QVERIFY(preparar());
    {
        // The device file is in WAL mode: a killed writer leaves its
        // uncommitted frames unused, and with synchronous=NORMAL a power cut
        // can cost the last commits but never the file's integrity.
        Arquivo a(m_base);
        QCOMPARE(coluna(a.db(), QStringLiteral("PRAGMA journal_mode")).value(0), QStringLiteral("wal"));
    }

    // The reference: an uninterrupted run, watched step by step. The relay
    // holds each client chunk a little, so each step's label shows on the
    // output before that step's bytes pass.
    restaurar();
    m_proxy->zerar();
    m_proxy->setAtrasoDoCliente(15);
    const Execucao ref = rodar(m_ponto);
    m_proxy->setAtrasoDoCliente(0);
    const QVector<ProxyCorte::Trecho> trechosRef = m_proxy->trechos();
    QVERIFY2(ref.codigo == 0, qPrintable(ref.saida + ref.erro));
    m_total = m_proxy->total();
    const QStringList falhasRef = conferir(false);
    QVERIFY2(falhasRef.isEmpty(), qPrintable(falhasRef.join(QLatin1Char('\n'))));
    m_referencia = estado();

    // The same run again without the delay: the count does not depend on it.
    restaurar();
    m_proxy->zerar();
    const Execucao semAtraso = rodar(m_ponto);
    QCOMPARE(semAtraso.codigo, 0);
    m_totalSemAtraso = m_proxy->total();
    const QVector<ProxyCorte::Trecho> trechos = m_proxy->trechos();
    qInfo("An uninterrupted run: %lld bytes, %lld ms", m_totalSemAtraso, semAtraso.msDosPassos.last());

    const QVector<TdmSinc::Passo> passos = TdmSinc::sequencia(TdmSinc::Execucao::Menu);
    QCOMPARE(ref.inicioDosPassos.size(), passos.size());
    m_segmentos = {{QStringLiteral("Entrada e conexão"), 0, ref.inicioDosPassos.value(0)}};
    for (int i = 0; i < passos.size(); ++i)
        m_segmentos << Segmento{passos[i].rotulo.section(QLatin1Char(' '), 4).remove(QStringLiteral("...")),
                                ref.inicioDosPassos[i], i + 1 < passos.size() ? ref.inicioDosPassos[i + 1] : m_total};

    // The points. In each step's range, kills and cuts spread evenly. In an
    // upload step, a kill and a cut at the server's answer to the step's
    // last request (its COMMIT): the request was done centrally and the
    // client never hears of it; it is found from the step's largest request
    // (the batch's INSERT, large enough for the run-to-run drift of a few
    // hundred bytes) and the answers between the two. In a download step,
    // kills a moment after its largest page has arrived, spread over the time
    // the device took to work on it before its next request.
    for (int s = 0; s < m_segmentos.size(); ++s) {
        const Segmento &seg = m_segmentos[s];
        const qint64 tamanho = seg.ate - seg.de;
        if (tamanho < 16)
            continue;
        const int nMortes = tamanho < 1024 ? 2 : 4, nCortes = tamanho < 1024 ? 1 : 2;
        for (int i = 0; i < nMortes; ++i)
            m_pontos << Ponto{s, seg.de + tamanho * (2 * i + 1) / (2 * nMortes), ProxyCorte::Acao::Congelar};
        for (int i = 0; i < nCortes; ++i)
            m_pontos << Ponto{s, seg.de + tamanho * (2 * i + 1) / (2 * nCortes), ProxyCorte::Acao::Cortar};

        auto dentro = [&seg](const ProxyCorte::Trecho &t) { return t.inicio >= seg.de && t.inicio < seg.ate; };
        if (seg.nome.endsWith(QLatin1String(" Up"))) {
            qsizetype ultimo = -1;
            for (qsizetype i = 0; i + 1 < trechosRef.size(); ++i)
                if (trechosRef[i].doCliente && dentro(trechosRef[i]) && dentro(trechosRef[i + 1]))
                    ultimo = i;
            qsizetype ancora = -1;
            for (qsizetype i = qMax<qsizetype>(0, ultimo - 8); i < ultimo; ++i)
                if (trechosRef[i].doCliente && (ancora < 0 || trechosRef[i].tamanho > trechosRef[ancora].tamanho))
                    ancora = i;
            if (ancora >= 0) {
                const qint64 n = trechosRef[ancora].inicio + trechosRef[ancora].tamanho / 2;
                const int respostas = int((ultimo - ancora) / 2);
                m_pontos << Ponto{s, n, ProxyCorte::Acao::Congelar, 0, respostas}
                         << Ponto{s, n, ProxyCorte::Acao::Cortar, 0, respostas};
            }
            continue;
        }
        if (!seg.nome.contains(QLatin1String("Down")) && !seg.nome.startsWith(QLatin1String("Tabela")))
            continue;
        // The page, in the run without the watching delay (its timing is the
        // one the points will see).
        qsizetype maior = -1;
        for (qsizetype i = 0; i + 1 < trechos.size(); ++i)
            if (!trechos[i].doCliente && dentro(trechos[i]) && (maior < 0 || trechos[i].tamanho > trechos[maior].tamanho))
                maior = i;
        if (maior < 0 || trechos[maior].tamanho < 2048)
            continue;
        const ProxyCorte::Trecho &pagina = trechos[maior];
        const qint64 janela = trechos[maior + 1].usInicio - pagina.usFim;
        qInfo("%s: a page of %lld bytes, then %lld us until the next request", qPrintable(seg.nome), pagina.tamanho,
              janela);
        const QList<double> fracoes = seg.nome.contains(QLatin1String("Fixo")) ? QList<double>{0.25, 0.75}
                                                                               : QList<double>{0.5};
        for (double f : fracoes)
            m_pontos << Ponto{s, pagina.inicio + pagina.tamanho - 512, ProxyCorte::Acao::Avisar, qint64(janela * f)};
    }
    m_mortes.resize(m_segmentos.size());
    m_mortesAtrasadas.resize(m_segmentos.size());
    m_cortes.resize(m_segmentos.size());
    m_mortesNaResposta.resize(m_segmentos.size());
    m_cortesNaResposta.resize(m_segmentos.size());
}

void TstMatrizFalhas::falhas_data()
{
    QTest::addColumn<int>("segmento");
    for (int s = 0; s < m_segmentos.size(); ++s)
        if (std::any_of(m_pontos.cbegin(), m_pontos.cend(), [s](const Ponto &p) { return p.segmento == s; }))
            QTest::newRow(qPrintable(m_segmentos[s].nome)) << s;
}

// Each point of one step: the fault, then a full run, then the checks.
void TstMatrizFalhas::falhas()
{
    QFETCH(int, segmento);
    QStringList falhas;
    for (const Ponto &p : std::as_const(m_pontos)) {
        if (p.segmento != segmento)
            continue;
        QElapsedTimer tPonto;
        tPonto.start();
        restaurar();
        m_proxy->zerar();
        if (p.acao == ProxyCorte::Acao::Congelar)
            m_proxy->armar(
                p.bytes, p.acao,
                [this] {
                    if (const qint64 pid = m_pid.load(); pid > 0)
                        ::kill(pid_t(pid), SIGKILL);
                },
                p.respostas);
        else
            m_proxy->armar(p.bytes, p.acao, {}, p.respostas);
        const Execucao falha = rodar(m_ponto, p.acao == ProxyCorte::Acao::Avisar ? p.atrasoUs : -1);
        const QString nome = QStringLiteral("%1 at byte %2%3")
                                 .arg(p.acao == ProxyCorte::Acao::Cortar ? QStringLiteral("cut") : QStringLiteral("kill"))
                                 .arg(p.bytes)
                                 .arg(p.acao == ProxyCorte::Acao::Avisar ? QStringLiteral(" + %1 us").arg(p.atrasoUs)
                                      : p.respostas >= 0 ? QStringLiteral(", at the answer after %1 more").arg(p.respostas)
                                                         : QString());
        if (!m_proxy->disparou()) {
            // The run ended before byte N: no fault happened there.
            ++m_naoAlcancados;
            qInfo("%s: not reached (the run moved %lld bytes)", qPrintable(nome), m_proxy->total());
            continue;
        }
        const bool corte = p.acao == ProxyCorte::Acao::Cortar;
        Contagem &cont = p.respostas >= 0 ? (corte ? m_cortesNaResposta[segmento] : m_mortesNaResposta[segmento])
                         : corte          ? m_cortes[segmento]
                         : p.acao == ProxyCorte::Acao::Avisar ? m_mortesAtrasadas[segmento]
                                                              : m_mortes[segmento];
        ++cont.tentados;
        QStringList desta;
        if (!falha.terminou)
            desta << QStringLiteral("the interrupted run did not end");
        if (p.acao != ProxyCorte::Acao::Cortar && !falha.morto)
            desta << QStringLiteral("the process was not killed (exit %1)").arg(falha.codigo);
        const bool antesDoPedido = p.acao == ProxyCorte::Acao::Avisar && m_proxy->doClienteAposDisparo() == 0;
        if (antesDoPedido)
            ++cont.antesDoPedido;
        if (falha.morto)
            desta << conferirAposMorte();
        const int semMarca = p.respostas >= 0 ? centraisAindaPendentes() : 0;
        if (semMarca > 0)
            ++cont.semMarca;
        if (!falha.morto && falha.codigo == 0)
            desta << conferir(true);   // a run that says it finished must have finished

        m_proxy->zerar();
        const Execucao completa = rodar(m_ponto);
        if (completa.codigo != 0)
            desta << QStringLiteral("the next full run failed: %1").arg(completa.erro.trimmed());
        else
            desta << conferir(true);
        qInfo("%s: %s%s%s, interrupted run exit %s (%lld ms for the point)", qPrintable(nome),
              desta.isEmpty() ? "recovered" : "NOT recovered", antesDoPedido ? ", killed before its next request" : "",
              semMarca > 0 ? qPrintable(QStringLiteral(", %1 rows central but still pending").arg(semMarca)) : "",
              falha.morto ? "by SIGKILL" : qPrintable(QString::number(falha.codigo)), tPonto.elapsed());
        if (desta.isEmpty())
            ++cont.recuperados;
        else
            falhas << nome + QStringLiteral(": ") + desta.join(QStringLiteral("; "));
    }
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(QLatin1Char('\n'))));
}

// The matrix, in the log.
void TstMatrizFalhas::matriz()
{
    qInfo("Fault matrix: %lld bytes per full run (%lld without the watching delay), %lld points, %d not reached",
          m_total, m_totalSemAtraso, qlonglong(m_pontos.size()), m_naoAlcancados);
    qInfo("| Etapa | Bytes | Morte no byte N | Morte na resposta ao COMMIT (linhas já centrais) | Morte após a página "
          "(antes do próximo pedido) | Corte no byte N | Corte na resposta ao COMMIT (linhas já centrais) |");
    qInfo("|---|---|---|---|---|---|---|");
    auto celula = [](const Contagem &c, int extra = -1) {
        if (c.tentados == 0)
            return QStringLiteral("—");
        const QString s = QStringLiteral("%1/%2").arg(c.tentados).arg(c.recuperados);
        return extra < 0 ? s : s + QStringLiteral(" (%1)").arg(extra);
    };
    QVector<Contagem> total(5);
    for (int s = 0; s < m_segmentos.size(); ++s) {
        const QVector<const Contagem *> linha{&m_mortes[s], &m_mortesNaResposta[s], &m_mortesAtrasadas[s], &m_cortes[s],
                                              &m_cortesNaResposta[s]};
        for (int k = 0; k < linha.size(); ++k) {
            total[k].tentados += linha[k]->tentados;
            total[k].recuperados += linha[k]->recuperados;
            total[k].antesDoPedido += linha[k]->antesDoPedido;
            total[k].semMarca += linha[k]->semMarca;
        }
        qInfo("| %s | %lld–%lld | %s | %s | %s | %s | %s |", qPrintable(m_segmentos[s].nome), m_segmentos[s].de,
              m_segmentos[s].ate, qPrintable(celula(*linha[0])), qPrintable(celula(*linha[1], linha[1]->semMarca)),
              qPrintable(celula(*linha[2], linha[2]->antesDoPedido)), qPrintable(celula(*linha[3])),
              qPrintable(celula(*linha[4], linha[4]->semMarca)));
    }
    qInfo("| Total | 0–%lld | %s | %s | %s | %s | %s |", m_total, qPrintable(celula(total[0])),
          qPrintable(celula(total[1], total[1].semMarca)), qPrintable(celula(total[2], total[2].antesDoPedido)),
          qPrintable(celula(total[3])), qPrintable(celula(total[4], total[4].semMarca)));
    qInfo("(tried/recovered)  Test duration: %.1f s", m_duracao.elapsed() / 1000.0);

    int mortes = 0, cortes = 0, recuperados = 0, tentados = 0;
    for (int k = 0; k < total.size(); ++k) {
        (k < 3 ? mortes : cortes) += total[k].tentados;
        tentados += total[k].tentados;
        recuperados += total[k].recuperados;
    }
    QVERIFY2(mortes >= 50, "fewer than 50 kills happened");
    QVERIFY2(cortes >= 20, "fewer than 20 cuts happened");
    QCOMPARE(recuperados, tentados);
}

void TstMatrizFalhas::cleanupTestCase()
{
    m_proxy.reset();
    if (!m_conCentral.isEmpty()) {
        {
            QSqlDatabase c = QSqlDatabase::database(m_conCentral, false);
            c.close();
        }
        QSqlDatabase::removeDatabase(m_conCentral);
    }
    m_amb.reset();
}

QTEST_GUILESS_MAIN(TstMatrizFalhas)
#include "tst_matriz_falhas.moc"
