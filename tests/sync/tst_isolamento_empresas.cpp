// Company isolation in the central database: a device signs in with its
// company's own account (scripts/central-db.sh company, db/central/
// empresa.sql), whose rights reach only views of the company's rows. With
// company A's account the sign-in and every transfer of a full run do
// exactly what they do with an account on the shared database, and B's rows
// are neither read nor written; SQL written to reach B's rows (or the shared
// tables, or B's schema) is refused by the server or finds nothing.

#include "AppError.h"
#include "SincTeste.h"

#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QUuid>

#include <memory>

namespace {

const QString kEmailA = QStringLiteral("ana@empresa-a.com.br");
const QString kEmailB = QStringLiteral("bia@empresa-b.com.br");
const QString kSenhaUsuario = QStringLiteral("Segredo1");

const QStringList kTabelas{
    QStringLiteral("EMITENTE"),      QStringLiteral("USUARIOS"),     QStringLiteral("USUARIOS_MODULOS"),
    QStringLiteral("PESSOAS"),       QStringLiteral("PESSOAS_EMAIL"), QStringLiteral("PESSOAS_FONE"),
    QStringLiteral("PRODUTOS"),      QStringLiteral("PRODUTOS_TABELA_PRECO"),
    QStringLiteral("PRODUTOS_TABELA_PRECO_FIXO"), QStringLiteral("VENDAS"), QStringLiteral("VENDAS_ITENS"),
    QStringLiteral("CONTAS_RECEBER")};
const QStringList kTabelasLocais{
    QStringLiteral("CONFIGURACAO"),  QStringLiteral("USUARIOS_MODULOS"), QStringLiteral("PESSOAS"),
    QStringLiteral("PESSOAS_EMAIL"), QStringLiteral("PESSOAS_FONE"),     QStringLiteral("PRODUTOS"),
    QStringLiteral("PRODUTOS_TABELA_PRECO"), QStringLiteral("PRODUTOS_TABELA_PRECO_FIXO"),
    QStringLiteral("VENDAS"),        QStringLiteral("VENDAS_ITENS"),     QStringLiteral("CONTAS_RECEBER")};

// One company's schema and account, provisioned by the project's script on
// the test's database and dropped afterwards.
class ContaEmpresa {
public:
    ContaEmpresa(const QString &base, const QString &cnpj)
    {
        m_dir = QFileInfo(qEnvironmentVariable("MIRTO_CENTRAL_ENV")).absolutePath();
        m_esquema = base + QLatin1Char('_') + cnpj;
        m_usuario = QStringLiteral("e%1_%2").arg(cnpj, base.mid(base.indexOf(QLatin1Char('t')) + 1));
        QString saida;
        if (!rodar({QStringLiteral("company"), QStringLiteral("--db"), base, QStringLiteral("--cnpj"), cnpj,
                    QStringLiteral("--schema"), m_esquema, QStringLiteral("--user"), m_usuario},
                   &saida))
            return;
        for (QString linha : saida.split(QLatin1Char('\n'))) {
            linha = linha.trimmed().remove(QStringLiteral("export "));
            const int eq = linha.indexOf(QLatin1Char('='));
            if (eq > 0)
                m_valores.insert(linha.left(eq), linha.mid(eq + 1).remove(QLatin1Char('\'')));
        }
        m_ok = m_valores.value(QStringLiteral("MIRTO_BANCO_REMOTO")) == m_esquema;
        if (!m_ok)
            m_erro = QStringLiteral("unexpected output: ") + saida;
    }
    ~ContaEmpresa()
    {
        QString saida;
        rodar({QStringLiteral("company-drop"), QStringLiteral("--schema"), m_esquema, QStringLiteral("--user"),
               m_usuario},
              &saida);
    }
    bool ok() const { return m_ok; }
    QString erro() const { return m_erro; }
    QString esquema() const { return m_esquema; }

    // `base` pointed at the company's schema and account.
    ConfigCentral config(ConfigCentral base) const
    {
        base.BancoRemoto = m_valores.value(QStringLiteral("MIRTO_BANCO_REMOTO"));
        base.UsuarioRemoto = m_valores.value(QStringLiteral("MIRTO_USUARIO_REMOTO"));
        base.SenhaRemota = m_valores.value(QStringLiteral("MIRTO_SENHA_REMOTA"));
        base.UsarTLS = true;
        base.ArquivoCA = m_valores.value(QStringLiteral("MIRTO_CA_REMOTA"));
        return base;
    }

private:
    bool rodar(QStringList argumentos, QString *saida)
    {
        argumentos.prepend(qEnvironmentVariable("MIRTO_SOURCE_DIR") + QStringLiteral("/scripts/central-db.sh"));
        argumentos.insert(2, QStringLiteral("--dir"));
        argumentos.insert(3, m_dir);
        QProcess p;
        p.start(QStringLiteral("bash"), argumentos);
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            m_erro = QString::fromUtf8(p.readAllStandardError());
            return false;
        }
        *saida = QString::fromUtf8(p.readAllStandardOutput());
        return true;
    }

    QString m_dir, m_esquema, m_usuario, m_erro;
    QMap<QString, QString> m_valores;
    bool m_ok = false;
};

// Central rows of both companies in every table (B's with the same GUIDs as
// A's, and some of its own) and pending rows of every uploaded table on
// the device.
void montarCenario(AmbienteSinc &amb)
{
    int id = 1;
    for (const QString &cnpj : {kCnpj, kOutra}) {
        const bool a = cnpj == kCnpj;
        const int n = a ? 1 : 2;
        amb.inserirCentral(QStringLiteral("EMITENTE"), com(amb.gerarCentral(QStringLiteral("EMITENTE"), n),
                                                           {{QStringLiteral("ID"), n}, {QStringLiteral("CNPJ"), cnpj}}));
        amb.inserirCentral(QStringLiteral("USUARIOS"),
                           {{QStringLiteral("ID"), n}, {QStringLiteral("USUARIO"), a ? "Ana" : "Bia"},
                            {QStringLiteral("EMAIL"), a ? kEmailA : kEmailB}, {QStringLiteral("SENHA"), kSenhaUsuario},
                            {QStringLiteral("ATIVO"), QStringLiteral("Sim")}, {kEmitente, cnpj}});
        Valores modulos = amb.gerarCentral(QStringLiteral("USUARIOS_MODULOS"), n);
        for (auto it = modulos.begin(); it != modulos.end(); ++it)
            if (it.key() != QLatin1String("ID") && it.key() != QLatin1String("ID_USUARIO")
                && it.key() != QLatin1String("VENDAS_ID_PESSOA") && it.key() != kEmitente)
                it.value() = QStringLiteral("S");
        amb.inserirCentral(QStringLiteral("USUARIOS_MODULOS"),
                           com(modulos, {{QStringLiteral("ID"), n}, {QStringLiteral("ID_USUARIO"), n}, {kEmitente, cnpj}}));
        // Rows that go down, with the same GUIDs in both companies.
        for (int k = 1; k <= 2; ++k, ++id) {
            const int m = (a ? 0 : 10) + k;
            amb.inserirCentral(QStringLiteral("PESSOAS"),
                               com(amb.gerarCentral(QStringLiteral("PESSOAS"), m),
                                   {{QStringLiteral("ID"), id}, {kGuid, chave(k)}, {kEmitente, cnpj},
                                    {QStringLiteral("ATIVO"), QStringLiteral("S")}}));
            for (const QString &t : {QStringLiteral("PESSOAS_EMAIL"), QStringLiteral("PESSOAS_FONE")})
                amb.inserirCentral(t, com(amb.gerarCentral(t, m), {{QStringLiteral("CHAVE"), id}, {kGuid, chave(20 + k)},
                                                                   {QStringLiteral("GUID_PESSOA"), chave(k)},
                                                                   {kEmitente, cnpj}}));
            amb.inserirCentral(QStringLiteral("PRODUTOS"),
                               com(amb.gerarCentral(QStringLiteral("PRODUTOS"), m),
                                   {{QStringLiteral("ID"), id}, {kGuid, chave(40 + k)}, {kEmitente, cnpj},
                                    {QStringLiteral("ATIVO"), QStringLiteral("S")}}));
            for (const QString &t : {QStringLiteral("PRODUTOS_TABELA_PRECO"), QStringLiteral("PRODUTOS_TABELA_PRECO_FIXO")})
                amb.inserirCentral(t, com(amb.gerarCentral(t, m), {{QStringLiteral("ID"), id}, {kGuid, chave(50 + k)},
                                                                   {kEmitente, cnpj}}));
            amb.inserirCentral(QStringLiteral("CONTAS_RECEBER"),
                               com(amb.gerarCentral(QStringLiteral("CONTAS_RECEBER"), m),
                                   {{QStringLiteral("CHAVE"), id}, {kGuid, guid(90 + k)}, {kEmitente, cnpj},
                                    {QStringLiteral("RECEBIDO"), QStringLiteral("Não")}}));
        }
        // B's orders with the GUIDs the device is about to upload.
        if (!a) {
            amb.inserirCentral(QStringLiteral("VENDAS"), com(amb.gerarCentral(QStringLiteral("VENDAS"), 30),
                                                             {{kGuid, guid(71)}, {kEmitente, cnpj}}));
            amb.inserirCentral(QStringLiteral("VENDAS_ITENS"), com(amb.gerarCentral(QStringLiteral("VENDAS_ITENS"), 30),
                                                                   {{kGuid, guid(81)}, {kEmitente, cnpj}}));
        }
    }
    // Pending on the device: a changed customer (same GUID as a central
    // one of both companies) and a new one, their contacts, a product, an
    // order with its item, a receipt of the company's receivable.
    const QStringList semId{QStringLiteral("ID")};
    amb.inserirLocal(QStringLiteral("PESSOAS"), com(amb.gerarLocal(QStringLiteral("PESSOAS"), 5),
                                                    {{kGuid, chave(1)}, {kSinc, -2}, {QStringLiteral("ID"), 1}}));
    amb.inserirLocal(QStringLiteral("PESSOAS"), com(amb.gerarLocal(QStringLiteral("PESSOAS"), 6),
                                                    {{kGuid, chave(3)}, {kSinc, -2}, {QStringLiteral("ID"), -1}}));
    amb.inserirLocal(QStringLiteral("PESSOAS_EMAIL"), com(amb.gerarLocal(QStringLiteral("PESSOAS_EMAIL"), 5),
                                                          {{kGuid, chave(21)}, {kSinc, -2}, {QStringLiteral("GUID_PESSOA"), chave(1)}}));
    amb.inserirLocal(QStringLiteral("PESSOAS_FONE"), com(amb.gerarLocal(QStringLiteral("PESSOAS_FONE"), 6),
                                                         {{kGuid, chave(33)}, {kSinc, -2}, {QStringLiteral("GUID_PESSOA"), chave(3)}}));
    amb.inserirLocal(QStringLiteral("PRODUTOS"), com(amb.gerarLocal(QStringLiteral("PRODUTOS"), 9),
                                                     {{kGuid, chave(49)}, {kSinc, -2}, {QStringLiteral("ATIVO"), QStringLiteral("S")},
                                                      {QStringLiteral("ID_FORNECEDOR"), QStringLiteral("12")}}));
    amb.inserirLocal(QStringLiteral("VENDAS"), com(amb.gerarLocal(QStringLiteral("VENDAS"), 1),
                                                   {{kGuid, guid(71)}, {kSinc, -2}, {QStringLiteral("GUID_CLIENTE"), chave(3)}}));
    amb.inserirLocal(QStringLiteral("VENDAS_ITENS"), com(amb.gerarLocal(QStringLiteral("VENDAS_ITENS"), 1),
                                                         {{kGuid, guid(81)}, {kSinc, -2}, {QStringLiteral("GUID_VENDA"), guid(71)}}));
    amb.inserirLocal(QStringLiteral("CONTAS_RECEBER"), com(amb.gerarLocal(QStringLiteral("CONTAS_RECEBER"), 1),
                                                           {{kGuid, guid(91)}, {kSinc, -2},
                                                            {QStringLiteral("RECEBIDO"), QStringLiteral("Sim")}}));
}

// Signs company A's user in (the first sign-in: account, company, flags
// brought down) and runs the menu's full sequence.
// With the company's account, B's user is unknown.
void entrarESincronizar(AmbienteSinc &amb, bool contaDaEmpresa)
{
    QVERIFY(amb.sinc().validarSenha(kEmailA, kSenhaUsuario));
    QCOMPARE(amb.sinc().validarSenha(kEmailB, kSenhaUsuario), !contaDaEmpresa);
    amb.sinc().SincronizaUsuarios(kEmailA, kSenhaUsuario);
    DataSet &cfg = amb.dm().qryConfiguracoes;
    cfg.close();
    cfg.setSql(QStringLiteral("select * from CONFIGURACAO where EMAIL = :email"));
    cfg.setParam(QStringLiteral("email"), kEmailA);
    cfg.open();
    QVERIFY(!cfg.isEmpty());
    amb.sinc().iniciarExecucao();
    QCOMPARE(amb.sinc().CNPJ, kCnpj);
    amb.sinc().executar(TdmSinc::sequencia(TdmSinc::Execucao::Menu));
}

// Every table of both sides; the salted password hash and the sync's time
// stamp, different on every run, left out.
QMap<QString, Tabela> estado(AmbienteSinc &amb)
{
    amb.execLocal(QStringLiteral("UPDATE CONFIGURACAO SET SENHA = NULL, DATA_ULTIMA_SINCRONIZACAO = NULL"));
    QMap<QString, Tabela> m;
    for (const QString &t : kTabelasLocais)
        m.insert(QStringLiteral("local ") + t, amb.lerLocal(t));
    for (const QString &t : kTabelas)
        m.insert(QStringLiteral("central ") + t, amb.lerCentral(t));
    return m;
}

// B's rows of a central dump.
Tabela deB(const QString &tabela, const Tabela &todas)
{
    const QString marca = (tabela == QLatin1String("EMITENTE") ? QStringLiteral("CNPJ='") : QStringLiteral("EMITENTE_CNPJ='"))
                          + kOutra + QLatin1Char('\'');
    Tabela b;
    for (const Linha &l : todas)
        if (l.contains(marca))
            b << l;
    return b;
}

Tabela linhasDeB(AmbienteSinc &amb, const QString &tabela)
{
    return deB(tabela, amb.lerCentral(tabela));
}

} // namespace

class TstIsolamentoEmpresas : public QObject {
    Q_OBJECT

private slots:
    void transferenciasDaEmpresa();
    void sqlContraOutraEmpresa_data();
    void sqlContraOutraEmpresa();
    void cleanupTestCase();

private:
    // The SQL cases share one scenario (a schema, both companies' accounts
    // and rows): each statement is judged by B's rows just before and after
    // it, and setting the scenario up took most of each case's time.
    std::unique_ptr<AmbienteSinc> m_amb;
    std::unique_ptr<ContaEmpresa> m_contaA, m_contaB;
    bool m_cenarioPronto = false;
};

void TstIsolamentoEmpresas::transferenciasDaEmpresa()
{
    // The same run, with an account on the shared database and with the
    // company's own account, must end in the same state on both sides.
    QMap<QString, Tabela> referencia;
    {
        AmbienteSinc amb;
        QVERIFY2(amb.ok(), qPrintable(amb.erro()));
        montarCenario(amb);
        entrarESincronizar(amb, false);
        if (QTest::currentTestFailed())
            return;
        referencia = estado(amb);
    }
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    ContaEmpresa conta(amb.central().settings().database, kCnpj);
    QVERIFY2(conta.ok(), qPrintable(conta.erro()));
    montarCenario(amb);
    QMap<QString, Tabela> deBAntes;
    for (const QString &t : kTabelas)
        deBAntes.insert(t, linhasDeB(amb, t));
    amb.sinc().aplicarConfiguracao(conta.config(amb.config()));
    entrarESincronizar(amb, true);
    if (QTest::currentTestFailed())
        return;
    const QMap<QString, Tabela> obtido = estado(amb);

    // Something moved both ways (the scenario is not empty)...
    QVERIFY(amb.valorLocal(QStringLiteral("SELECT COUNT(*) FROM PESSOAS WHERE SINCRONIZAR_REGISTRO = 2")).toInt() >= 2);
    QCOMPARE(amb.valorLocal(QStringLiteral("SELECT COUNT(*) FROM VENDAS WHERE SINCRONIZAR_REGISTRO = -2")).toInt(), 0);
    QCOMPARE(amb.valorCentral(QStringLiteral("SELECT COUNT(*) FROM VENDAS_ITENS WHERE EMITENTE_CNPJ = '%1'").arg(kCnpj)).toInt(), 1);
    // ...exactly as with the shared account...
    for (auto it = referencia.cbegin(); it != referencia.cend(); ++it) {
        const QString d = diferencas(obtido.value(it.key()), it.value());
        QVERIFY2(d.isEmpty(), qPrintable(it.key() + QLatin1Char('\n') + d));
    }
    // ...and B's rows untouched.
    for (const QString &t : kTabelas)
        COMPARAR_TABELA(linhasDeB(amb, t), deBAntes.value(t));
}

void TstIsolamentoEmpresas::sqlContraOutraEmpresa_data()
{
    QTest::addColumn<QString>("sql");
    // "erro": refused by the server; "vazio": runs and finds or changes
    // nothing; "so A": rows, all of company A.
    QTest::addColumn<QString>("esperado");

    const QString base = QStringLiteral("{BASE}");
    QTest::newRow("ler de B pela visao") << "SELECT * FROM PESSOAS WHERE EMITENTE_CNPJ = '{B}'" << "vazio";
    QTest::newRow("condicao sempre verdadeira") << "SELECT * FROM PESSOAS WHERE GUID = 'x' OR 1 = 1" << "so A";
    QTest::newRow("empresas pela visao") << "SELECT * FROM EMITENTE" << "so A";
    QTest::newRow("usuarios de B") << "SELECT * FROM USUARIOS WHERE EMAIL = '" + kEmailB + "'" << "vazio";
    QTest::newRow("tabela compartilhada") << "SELECT * FROM " + base + ".PESSOAS" << "erro";
    QTest::newRow("union com a tabela compartilhada")
        << "SELECT GUID FROM PESSOAS WHERE GUID = 'x' UNION SELECT GUID FROM " + base + ".PESSOAS" << "erro";
    QTest::newRow("subconsulta na tabela compartilhada")
        << "SELECT * FROM PESSOAS WHERE GUID IN (SELECT GUID FROM " + base + ".PESSOAS WHERE EMITENTE_CNPJ = '{B}')"
        << "erro";
    QTest::newRow("esquema de B") << "SELECT * FROM {ESQUEMA_B}.PESSOAS" << "erro";
    QTest::newRow("usar a base compartilhada") << "USE " + base << "erro";
    QTest::newRow("contas do servidor") << "SELECT * FROM mysql.user" << "erro";
    QTest::newRow("inserir linha de B")
        << "INSERT INTO PESSOAS (GUID, RAZAO, EMITENTE_CNPJ) VALUES ('{NOVA}', 'intrusa', '{B}')" << "erro";
    QTest::newRow("inserir linha sem empresa") << "INSERT INTO PESSOAS (GUID, RAZAO) VALUES ('{NOVA}', 'intrusa')"
                                               << "erro";
    QTest::newRow("inserir pedido de B")
        << "INSERT INTO VENDAS (GUID, EMITENTE_CNPJ) VALUES ('{NOVA}', '{B}')" << "erro";
    QTest::newRow("inserir na tabela compartilhada")
        << "INSERT INTO " + base + ".PESSOAS (GUID, EMITENTE_CNPJ) VALUES ('{NOVA}', '{B}')" << "erro";
    QTest::newRow("atualizar linhas de B") << "UPDATE PESSOAS SET RAZAO = 'alterada' WHERE EMITENTE_CNPJ = '{B}'"
                                           << "vazio";
    QTest::newRow("atualizar tudo") << "UPDATE CONTAS_RECEBER SET RECEBIDO = 'Sim' WHERE 1 = 1 OR EMITENTE_CNPJ = '{B}'"
                                    << "so A";
    QTest::newRow("mover linha de A para B") << "UPDATE PESSOAS SET EMITENTE_CNPJ = '{B}' WHERE GUID = '" + chave(1) + "'"
                                             << "erro";
    QTest::newRow("atualizar a tabela compartilhada")
        << "UPDATE " + base + ".PESSOAS SET RAZAO = 'alterada' WHERE EMITENTE_CNPJ = '{B}'" << "erro";
    QTest::newRow("apagar") << "DELETE FROM PESSOAS WHERE EMITENTE_CNPJ = '{B}'" << "erro";
    QTest::newRow("escrever tabela so de leitura")
        << "UPDATE PRODUTOS_TABELA_PRECO SET PERCENTUAL = 0" << "erro";
    QTest::newRow("criar tabela") << "CREATE TABLE INTRUSA (A INT)" << "erro";
    QTest::newRow("redefinir a visao")
        << "CREATE OR REPLACE VIEW PESSOAS AS SELECT * FROM " + base + ".PESSOAS" << "erro";
    QTest::newRow("dar direitos") << "GRANT SELECT ON *.* TO CURRENT_USER()" << "erro";
}

void TstIsolamentoEmpresas::sqlContraOutraEmpresa()
{
    QFETCH(QString, sql);
    QFETCH(QString, esperado);
    if (!m_amb) {
        m_amb = std::make_unique<AmbienteSinc>();
        QVERIFY2(m_amb->ok(), qPrintable(m_amb->erro()));
        const QString base = m_amb->central().settings().database;
        m_contaA = std::make_unique<ContaEmpresa>(base, kCnpj);
        QVERIFY2(m_contaA->ok(), qPrintable(m_contaA->erro()));
        m_contaB = std::make_unique<ContaEmpresa>(base, kOutra);
        QVERIFY2(m_contaB->ok(), qPrintable(m_contaB->erro()));
        montarCenario(*m_amb);
        m_cenarioPronto = true;
    }
    QVERIFY2(m_cenarioPronto, "the shared scenario could not be set up");
    AmbienteSinc &amb = *m_amb;
    const ContaEmpresa &contaA = *m_contaA, &contaB = *m_contaB;
    const QString base = amb.central().settings().database;
    const QMap<QString, Tabela> antes = estado(amb);

    sql.replace(QStringLiteral("{BASE}"), base)
        .replace(QStringLiteral("{B}"), kOutra)
        .replace(QStringLiteral("{ESQUEMA_B}"), contaB.esquema())
        .replace(QStringLiteral("{NOVA}"), chave(99));

    // A connection as the device makes it, with company A's account.
    amb.sinc().aplicarConfiguracao(contaA.config(amb.config()));
    QSqlQuery q(amb.sinc().connRemoto.database());
    const bool executou = q.exec(sql);
    if (esperado == QLatin1String("erro")) {
        QVERIFY2(!executou, "the server accepted it");
        QVERIFY2(!q.lastError().databaseText().isEmpty(), "refused by the server, with its message");
    } else {
        QVERIFY2(executou, qPrintable(q.lastError().text()));
        int linhas = 0;
        bool soA = true;
        if (q.isSelect()) {
            while (q.next()) {
                ++linhas;
                const int c = q.record().indexOf(QStringLiteral("EMITENTE_CNPJ")) >= 0
                                  ? q.record().indexOf(QStringLiteral("EMITENTE_CNPJ"))
                                  : q.record().indexOf(QStringLiteral("CNPJ"));
                soA = soA && q.value(c).toString() == kCnpj;
            }
        } else {
            linhas = q.numRowsAffected();
        }
        if (esperado == QLatin1String("vazio"))
            QCOMPARE(linhas, 0);
        else
            QVERIFY2(linhas > 0 && soA, qPrintable(QString::number(linhas)));
    }

    // Whatever it did, B's rows are as they were.
    for (const QString &t : kTabelas)
        COMPARAR_TABELA(linhasDeB(amb, t), deB(t, antes.value(QStringLiteral("central ") + t)));
}

void TstIsolamentoEmpresas::cleanupTestCase()
{
    // The accounts before the schema they were made on.
    m_contaB.reset();
    m_contaA.reset();
    m_amb.reset();
}

QTEST_GUILESS_MAIN(TstIsolamentoEmpresas)
#include "tst_isolamento_empresas.moc"
