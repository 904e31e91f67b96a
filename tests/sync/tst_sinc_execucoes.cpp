// The fixed sequences of the sync runs, run without screens: the menu run
// end to end, a run that fails half-way, the sign-out's upload, the stamp of
// the last sync, and the fresh connections inside the people upload.

#include "AppError.h"
#include "ColunasSinc.h"
#include "ReciboTeste.h"
#include "SincTeste.h"

#include <QDateTime>
#include <QLocale>
#include <QTest>
#include <QThread>

namespace {

// Account e-mail each test signs in with; the stamp test also finds its CONFIGURACAO row by this
// value, and the worker-thread check leans on the same signed-in account.
const QString kEmail = QStringLiteral("ana@x.com");
// Each label of the menu run is this text followed by the step's name, as in "Pessoas Up...". Only
// the menu row of sequencias_data checks the labels exactly.
const QString kPrefixo = QStringLiteral("Aguarde, estamos sincronizando informações ");

using Procedimento = void (TdmSinc::*)();
using ListaPassos = QList<QPair<QString, Procedimento>>;

// The nine tables compararTudo checks on both sides. A table missing from an expected map is read
// through QMap::value as an empty Tabela, so it must hold no rows on that side.
const QStringList kTabelas{QStringLiteral("PESSOAS"),       QStringLiteral("PESSOAS_EMAIL"),
                           QStringLiteral("PESSOAS_FONE"),  QStringLiteral("PRODUTOS"),
                           QStringLiteral("PRODUTOS_TABELA_PRECO"), QStringLiteral("PRODUTOS_TABELA_PRECO_FIXO"),
                           QStringLiteral("VENDAS"),        QStringLiteral("VENDAS_ITENS"),
                           QStringLiteral("CONTAS_RECEBER")};

// One scenario with rows for every table on both sides; the expected end
// states are built by the tests from these rows.
struct Cenario {
    // p1 and c1 share chave(1), so the people upload updates c1 and adds no central person. c2
    // exists only centrally and reaches the device only through the download.
    Valores p1, c1, c2;        // person pending on the device; its central copy; another active person
    // e1 belongs to p1 through GUID_PESSOA chave(1). f2 belongs to c2 and already holds CHAVE 1
    // centrally.
    Valores e1, f2;            // e-mail pending on the device; central telephone of c2
    // lp is given no ID, so the central database numbers it 3, after pr1 and pr2 (see
    // produtoEnviado). pr2 is inactive, and the menu run ends with it absent from the device.
    Valores lp, pr1, pr2;      // device product pending upload; central active and inactive products
    // t1 and fx1 exist only centrally. Each reaches the device only through its own download step.
    Valores t1, fx1;           // central price table and fixed price
    // i1 points at v1 through GUID_VENDA guid(71), and v1 points at p1 through GUID_CLIENTE
    // chave(1). Neither has a central copy before the upload.
    Valores v1, i1;            // pending order and line
    // r1 and cr1 share guid(91), so the receivables upload updates cr1 and sets it received. cr2
    // stays open and is the only receivable the download writes to the device.
    Valores r1, cr1, cr2;      // receipt pending on the device; its central copy; another open receivable

    // Inserts every row as it builds it, into the device or the central database. Each test builds
    // it after signing in, so the central rows carry kCnpj as their emitter.
    explicit Cenario(AmbienteSinc &amb)
    {
        const QString P = QStringLiteral("PESSOAS");
        // The overrides make p1 pending (-2) with a local ID of -1 and values that differ from
        // what the upload leaves centrally: RELACAO Fornecedor and ATIVO N.
        p1 = com(amb.gerarLocal(P, 1), {{kGuid, chave(1)}, {kSinc, -2}, {QStringLiteral("ID"), -1},
                                         {QStringLiteral("RELACAO"), QStringLiteral("Fornecedor")},
                                         {QStringLiteral("ATIVO"), QStringLiteral("N")}});
        // c1 is inactive centrally. After the upload it holds kFixosPessoa's ATIVO S, and after
        // the people download it comes back to the device.
        c1 = com(amb.gerarCentral(P, 11), {{QStringLiteral("ID"), 30}, {kGuid, chave(1)}, {kEmitente, kCnpj},
                                           {QStringLiteral("ATIVO"), QStringLiteral("N")}});
        c2 = com(amb.gerarCentral(P, 12), {{QStringLiteral("ID"), 31}, {kGuid, chave(2)}, {kEmitente, kCnpj},
                                           {QStringLiteral("ATIVO"), QStringLiteral("S")}});
        amb.inserirLocal(P, p1);
        amb.inserirCentral(P, c1);
        amb.inserirCentral(P, c2);

        // Pending e-mail of p1. The menu run's download later adds the central CHAVE it was given
        // on upload.
        e1 = com(amb.gerarLocal(QStringLiteral("PESSOAS_EMAIL"), 1),
                 {{kGuid, chave(21)}, {kSinc, -2}, {QStringLiteral("GUID_PESSOA"), chave(1)}});
        amb.inserirLocal(QStringLiteral("PESSOAS_EMAIL"), e1);
        // Central telephone only; there is no pending device telephone, so the telephone table
        // gains no central row.
        f2 = com(amb.gerarCentral(QStringLiteral("PESSOAS_FONE"), 2),
                 {{QStringLiteral("CHAVE"), 1}, {kGuid, chave(32)}, {QStringLiteral("GUID_PESSOA"), chave(2)}, {kEmitente, kCnpj}});
        amb.inserirCentral(QStringLiteral("PESSOAS_FONE"), f2);

        // The product's supplier ID is given as text "12". It is pending (-2) and active, so the
        // products upload sends it.
        lp = com(amb.gerarLocal(QStringLiteral("PRODUTOS"), 9), {{kGuid, chave(49)}, {kSinc, -2}, {QStringLiteral("ATIVO"), QStringLiteral("S")},
                                                                 {QStringLiteral("ID_FORNECEDOR"), QStringLiteral("12")}});
        amb.inserirLocal(QStringLiteral("PRODUTOS"), lp);
        // pr1 is active with ID 1 and is the one central product the download keeps on the device
        // besides lp.
        pr1 = com(amb.gerarCentral(QStringLiteral("PRODUTOS"), 1), {{QStringLiteral("ID"), 1}, {kGuid, chave(41)}, {kEmitente, kCnpj},
                                                                    {QStringLiteral("ATIVO"), QStringLiteral("S")}});
        // pr2 with ID 2 and ATIVO N is not expected on the device after the menu run.
        pr2 = com(amb.gerarCentral(QStringLiteral("PRODUTOS"), 2), {{QStringLiteral("ID"), 2}, {kGuid, chave(42)}, {kEmitente, kCnpj},
                                                                    {QStringLiteral("ATIVO"), QStringLiteral("N")}});
        amb.inserirCentral(QStringLiteral("PRODUTOS"), pr1);
        amb.inserirCentral(QStringLiteral("PRODUTOS"), pr2);
        t1 = com(amb.gerarCentral(QStringLiteral("PRODUTOS_TABELA_PRECO"), 1), {{kGuid, chave(51)}, {kEmitente, kCnpj}});
        fx1 = com(amb.gerarCentral(QStringLiteral("PRODUTOS_TABELA_PRECO_FIXO"), 1), {{kGuid, chave(61)}, {kEmitente, kCnpj}});
        amb.inserirCentral(QStringLiteral("PRODUTOS_TABELA_PRECO"), t1);
        amb.inserirCentral(QStringLiteral("PRODUTOS_TABELA_PRECO_FIXO"), fx1);

        // The order uses guid(71) and the line guid(81). Both are pending and are only uploaded;
        // no step downloads them.
        v1 = com(amb.gerarLocal(QStringLiteral("VENDAS"), 1), {{kGuid, guid(71)}, {kSinc, -2}, {QStringLiteral("GUID_CLIENTE"), chave(1)}});
        i1 = com(amb.gerarLocal(QStringLiteral("VENDAS_ITENS"), 1), {{kGuid, guid(81)}, {kSinc, -2}, {QStringLiteral("GUID_VENDA"), guid(71)}});
        amb.inserirLocal(QStringLiteral("VENDAS"), v1);
        amb.inserirLocal(QStringLiteral("VENDAS_ITENS"), i1);

        const QString C = QStringLiteral("CONTAS_RECEBER");
        // registrarRecibo records the receipt as paid on that date. The Valores it returns are
        // what the device holds, and the tests compare against them.
        r1 = registrarRecibo(amb, com(amb.gerarLocal(C, 1), {{kGuid, guid(91)}, {QStringLiteral("ID_PESSOA"), 7}}),
                             QDate(2024, 5, 2), QStringLiteral("pago"));
        // cr1 starts as not received ("Não"). Only the upload of r1 turns it into "Sim" (see
        // centraisAposSubida).
        cr1 = com(amb.gerarCentral(C, 11), {{QStringLiteral("CHAVE"), 5}, {kGuid, guid(91)}, {kEmitente, kCnpj},
                                            {QStringLiteral("RECEBIDO"), QStringLiteral("Não")}});
        cr2 = com(amb.gerarCentral(C, 12), {{QStringLiteral("CHAVE"), 6}, {kGuid, guid(92)}, {kEmitente, kCnpj},
                                            {QStringLiteral("RECEBIDO"), QStringLiteral("Não")}});
        amb.inserirCentral(C, cr1);
        amb.inserirCentral(C, cr2);
    }
};

// Downloaded people hold CADASTRO as text in this form, so the expected row drops the seconds:
// 2024-05-02 14:30:45 becomes "02/05/2024 14:30".
QString textoData(const QVariant &dt)
{
    return dt.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

// Values every uploaded person ends with centrally, whatever the device held. For example, p1's
// Fornecedor and N become Cliente and S.
const Valores kFixosPessoa{{QStringLiteral("RELACAO"), QStringLiteral("Cliente")},
                           {QStringLiteral("ATIVO"), QStringLiteral("S")},
                           {QStringLiteral("SINCRONIZAR_REGISTRO"), -2},
                           {QStringLiteral("EMITENTE_CNPJ"), QStringLiteral("11222333000181")}};
// The other uploaded rows keep state -2 centrally, as the device held them before the upload, and
// take this emitter.
const Valores kFixosSobe{{QStringLiteral("SINCRONIZAR_REGISTRO"), -2},
                         {QStringLiteral("EMITENTE_CNPJ"), QStringLiteral("11222333000181")}};

// The central copy of the device's product after the products upload.
Valores produtoEnviado(AmbienteSinc &amb, const Cenario &c)
{
    // The upload columns of lp, renamed to central names by paraCentral, with the fixed upload
    // values and the central ID 3 on top.
    return com(com(amb.paraCentral(QStringLiteral("PRODUTOS"), pegar(c.lp, kProdutosSobe)), kFixosSobe),
               {{QStringLiteral("ID"), 3}});
}

// The central state after every upload of the scenario (and no download,
// which writes nothing centrally).
QMap<QString, Tabela> centraisAposSubida(AmbienteSinc &amb, const Cenario &c)
{
    QMap<QString, Tabela> m;
    const QString P = QStringLiteral("PESSOAS");
    // c1 with the columns p1 uploads, then kFixosPessoa last, so the fixed person values win over
    // what p1 sent.
    const Valores c1sobe = com(com(c.c1, amb.paraCentral(P, pegar(c.p1, kPessoasSobe))), kFixosPessoa);
    m[P] = {amb.linhaCentral(P, c1sobe), amb.linhaCentral(P, c.c2)};
    // The e-mail is the first central row of its table, so it gets CHAVE 1.
    m[QStringLiteral("PESSOAS_EMAIL")] = {amb.linhaCentral(
        QStringLiteral("PESSOAS_EMAIL"),
        com(com(amb.paraCentral(QStringLiteral("PESSOAS_EMAIL"), pegar(c.e1, kEmailSobe)), kFixosSobe), {{QStringLiteral("CHAVE"), 1}}))};
    // Telephones are not uploaded from the device here, so f2 stays exactly as inserted.
    m[QStringLiteral("PESSOAS_FONE")] = {amb.linhaCentral(QStringLiteral("PESSOAS_FONE"), c.f2)};
    // The device's product is numbered by the central database (after the
    // two central ones).
    m[QStringLiteral("PRODUTOS")] = {amb.linhaCentral(QStringLiteral("PRODUTOS"), c.pr1), amb.linhaCentral(QStringLiteral("PRODUTOS"), c.pr2),
                                     amb.linhaCentral(QStringLiteral("PRODUTOS"), produtoEnviado(amb, c))};
    // Price tables are only ever downloaded, so the central rows are unchanged.
    m[QStringLiteral("PRODUTOS_TABELA_PRECO")] = {amb.linhaCentral(QStringLiteral("PRODUTOS_TABELA_PRECO"), c.t1)};
    m[QStringLiteral("PRODUTOS_TABELA_PRECO_FIXO")] = {amb.linhaCentral(QStringLiteral("PRODUTOS_TABELA_PRECO_FIXO"), c.fx1)};
    // The order and its line are each the first central row of their table: CHAVE 1.
    m[QStringLiteral("VENDAS")] = {amb.linhaCentral(
        QStringLiteral("VENDAS"),
        com(com(amb.paraCentral(QStringLiteral("VENDAS"), pegar(c.v1, kVendasSobe)), kFixosSobe), {{QStringLiteral("CHAVE"), 1}}))};
    m[QStringLiteral("VENDAS_ITENS")] = {amb.linhaCentral(
        QStringLiteral("VENDAS_ITENS"),
        com(com(amb.paraCentral(QStringLiteral("VENDAS_ITENS"), pegar(c.i1, kItensSobe)), kFixosSobe), {{QStringLiteral("CHAVE"), 1}}))};
    const QString C = QStringLiteral("CONTAS_RECEBER");
    // The receipt goes up as received.
    m[C] = {amb.linhaCentral(C, com(com(com(c.cr1, amb.paraCentral(C, pegar(c.r1, kContasSobe))), kFixosSobe),
                                    {{QStringLiteral("RECEBIDO"), QStringLiteral("Sim")}})),
            amb.linhaCentral(C, c.cr2)};
    return m;
}

// Runs the check on both sides of each table before moving on and names the side and table in a
// failure. A failed check returns from this helper only; the calling test goes on, with the
// failure recorded.
void compararTudo(AmbienteSinc &amb, const QMap<QString, Tabela> &locais, const QMap<QString, Tabela> &centrais)
{
    for (const QString &t : kTabelas) {
        const QString dl = diferencas(amb.lerLocal(t), locais.value(t));
        QVERIFY2(dl.isEmpty(), qPrintable(QStringLiteral("local %1:\n%2").arg(t, dl)));
        const QString dc = diferencas(amb.lerCentral(t), centrais.value(t));
        QVERIFY2(dc.isEmpty(), qPrintable(QStringLiteral("central %1:\n%2").arg(t, dc)));
    }
}

} // namespace

// Lets QTest columns and QFETCH carry the run kind and the list of steps.
Q_DECLARE_METATYPE(TdmSinc::Execucao)
Q_DECLARE_METATYPE(ListaPassos)

class TstSincExecucoes : public QObject {
    Q_OBJECT

private slots:
    // The whole class requires the system locale pt_BR. A failure here stops QTest from running
    // the other tests of the class.
    void initTestCase();
    void sequencias_data();
    void sequencias();
    void execucaoDoMenu();
    void falhaInterrompeExecucao();
    void saidaSobeTudoENaoBaixaNada();
    void dataDaUltimaSincronizacao();
    void dataSemUsuarioConectado();
    void pessoasSobemComConexoesNovas();
    void recarregarCNPJ();
    void execucaoEmThreadDeTrabalho();
};

void TstSincExecucoes::initTestCase()
{
    QCOMPARE(QLocale::system().name(), QStringLiteral("pt_BR"));
}

// Only the menu run is checked label by label. The other runs need each step in order with some
// non-empty label. The sign-out run lists uploads only.
void TstSincExecucoes::sequencias_data()
{
    QTest::addColumn<TdmSinc::Execucao>("execucao");
    QTest::addColumn<ListaPassos>("esperados");   // empty label: any label of its own
    QTest::addColumn<bool>("rotulosExatos");

    QTest::newRow("menu") << TdmSinc::Execucao::Menu
                          << ListaPassos{{kPrefixo + QStringLiteral("Pessoas Up..."), &TdmSinc::SincPessoasUp},
                                         {kPrefixo + QStringLiteral("Pessoas Down..."), &TdmSinc::SincPessoasDown},
                                         {kPrefixo + QStringLiteral("Produtos Up..."), &TdmSinc::SincProdutosUp},
                                         {kPrefixo + QStringLiteral("Produtos Down..."), &TdmSinc::SincProdutosDown},
                                         {kPrefixo + QStringLiteral("Tabela Preço Fixo..."), &TdmSinc::SincTabelaPrecoFixoDown},
                                         {kPrefixo + QStringLiteral("Tabela Preço..."), &TdmSinc::SincTabelaPrecoDown},
                                         {kPrefixo + QStringLiteral("Vendas Up..."), &TdmSinc::SincVendasUp},
                                         {kPrefixo + QStringLiteral("Vendas Itens Up..."), &TdmSinc::SincVendasItensUp},
                                         {kPrefixo + QStringLiteral("Contas Receber Up..."), &TdmSinc::SincContasReceberUp},
                                         {kPrefixo + QStringLiteral("Contas Receber Down..."), &TdmSinc::SincContasReceberDown},
                                         {kPrefixo + QStringLiteral("última data att..."), &TdmSinc::SincDataAtt}}
                          << true;
    QTest::newRow("clientes") << TdmSinc::Execucao::Clientes
                              << ListaPassos{{{}, &TdmSinc::SincPessoasUp}, {{}, &TdmSinc::SincPessoasDown}} << false;
    QTest::newRow("produtos") << TdmSinc::Execucao::Produtos
                              << ListaPassos{{{}, &TdmSinc::SincProdutosUp}, {{}, &TdmSinc::SincProdutosDown},
                                             {{}, &TdmSinc::SincTabelaPrecoFixoDown}, {{}, &TdmSinc::SincTabelaPrecoDown}}
                              << false;
    QTest::newRow("vendas") << TdmSinc::Execucao::Vendas
                            << ListaPassos{{{}, &TdmSinc::SincPessoasUp}, {{}, &TdmSinc::SincVendasUp},
                                           {{}, &TdmSinc::SincVendasItensUp}}
                            << false;
    QTest::newRow("contas a receber") << TdmSinc::Execucao::ContasReceber
                                      << ListaPassos{{{}, &TdmSinc::SincPessoasUp}, {{}, &TdmSinc::SincPessoasDown},
                                                     {{}, &TdmSinc::SincContasReceberUp},
                                                     {{}, &TdmSinc::SincContasReceberDown}}
                                      << false;
    QTest::newRow("saida") << TdmSinc::Execucao::Logout
                           << ListaPassos{{{}, &TdmSinc::SincPessoasUp}, {{}, &TdmSinc::SincProdutosUp},
                                          {{}, &TdmSinc::SincVendasUp}, {{}, &TdmSinc::SincVendasItensUp},
                                          {{}, &TdmSinc::SincContasReceberUp}}
                           << false;
}

// Steps are matched by member-function pointer, in order. The index in the message names the step
// that differs.
void TstSincExecucoes::sequencias()
{
    QFETCH(TdmSinc::Execucao, execucao);
    QFETCH(ListaPassos, esperados);
    QFETCH(bool, rotulosExatos);
    const QVector<TdmSinc::Passo> passos = TdmSinc::sequencia(execucao);
    QCOMPARE(passos.size(), esperados.size());
    for (int i = 0; i < passos.size(); ++i) {
        QVERIFY2(passos[i].procedimento == esperados[i].second, qPrintable(QString::number(i)));
        if (rotulosExatos)
            QCOMPARE(passos[i].rotulo, esperados[i].first);
        else
            QVERIFY(!passos[i].rotulo.isEmpty());
    }
}

// Runs the whole menu sequence over the shared scenario and checks both databases, table by table,
// against the expected end state.
void TstSincExecucoes::execucaoDoMenu()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(kEmail, kCnpj);
    const Cenario c(amb);
    const Tabela cfgAntes = amb.lerLocal(QStringLiteral("CONFIGURACAO"));

    QStringList rotulos;
    QList<int> linhas;
    // The stamp is stored to the second, so the window widens one second on each side to take in
    // the truncation.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    // Connects to the central database. executar is only called after it, and the next line checks
    // that the connection is up.
    amb.sinc().iniciarExecucao();
    QVERIFY(amb.sinc().connRemoto.connected());
    // The second argument is called as each step starts and the third as it ends, with the rows
    // that step moved.
    amb.sinc().executar(
        TdmSinc::sequencia(TdmSinc::Execucao::Menu), [&](const QString &r) { rotulos << r; },
        [&](const TdmSinc::Passo &p, int n) {
            QCOMPARE(p.rotulo, rotulos.last());   // reported after its own start
            linhas << n;
        });
    const QDateTime depois = QDateTime::currentDateTime().addSecs(1);

    QStringList esperados;
    for (const TdmSinc::Passo &p : TdmSinc::sequencia(TdmSinc::Execucao::Menu))
        esperados << p.rotulo;
    QCOMPARE(rotulos, esperados);
    // One count per step, in menu order. People up moves 2 (p1, e1), people down 4 (c1, c2, the
    // e-mail, f2), the receivables download 1 (cr2), and the closing date stamp 0.
    QCOMPARE(linhas, (QList<int>{2, 4, 1, 3, 1, 1, 1, 1, 1, 1, 0}));

    // Device: every pending row sent and marked 2; the downloads wrote the
    // company's rows back (people with "Cliente" from the central copy, the
    // device's photo kept); the inactive product is gone; the receipt, now
    // received centrally, is not downloaded again.
    const QMap<QString, Tabela> centrais = centraisAposSubida(amb, c);
    const QString P = QStringLiteral("PESSOAS");
    const Valores c1sobe = com(com(c.c1, amb.paraCentral(P, pegar(c.p1, kPessoasSobe))), kFixosPessoa);
    // Builds a person as the download writes it: central values renamed to local columns, CADASTRO
    // in text form, state 2.
    auto pessoaBaixada = [&](const Valores &central) {
        return com(amb.paraLocal(P, pegar(central, kPessoasDesce)),
                   {{QStringLiteral("CADASTRO"), textoData(central.value(QStringLiteral("CADASTRO")))}, {kSinc, 2}});
    };
    // Same idea for the other tables: the download's columns of a central row, renamed to local
    // ones and marked 2.
    auto baixada = [&](const QString &t, const Valores &central, const QStringList &colunas) {
        return com(amb.paraLocal(t, pegar(central, colunas)), {{kSinc, 2}});
    };
    const QString E = QStringLiteral("PESSOAS_EMAIL");
    const Valores e1central = com(com(amb.paraCentral(E, pegar(c.e1, kEmailSobe)), kFixosSobe), {{QStringLiteral("CHAVE"), 1}});
    QMap<QString, Tabela> locais;
    // p1's own values stay under what the download writes, which keeps columns the download does
    // not carry, such as the photo.
    locais[P] = {amb.linhaLocal(P, com(c.p1, pessoaBaixada(c1sobe))), amb.linhaLocal(P, pessoaBaixada(c.c2))};
    locais[E] = {amb.linhaLocal(E, com(c.e1, baixada(E, e1central, kEmailDesce)))};
    locais[QStringLiteral("PESSOAS_FONE")] = {amb.linhaLocal(QStringLiteral("PESSOAS_FONE"), baixada(QStringLiteral("PESSOAS_FONE"), c.f2, kFoneDesce))};
    // The device's product went up first and came back with its central ID,
    // its photo and its cost kept.
    locais[QStringLiteral("PRODUTOS")] = {amb.linhaLocal(QStringLiteral("PRODUTOS"), baixada(QStringLiteral("PRODUTOS"), c.pr1, kProdutosDesce)),
                                         amb.linhaLocal(QStringLiteral("PRODUTOS"), com(c.lp, baixada(QStringLiteral("PRODUTOS"), produtoEnviado(amb, c), kProdutosDesce)))};
    locais[QStringLiteral("PRODUTOS_TABELA_PRECO")] = {amb.linhaLocal(
        QStringLiteral("PRODUTOS_TABELA_PRECO"), baixada(QStringLiteral("PRODUTOS_TABELA_PRECO"), c.t1, kTabelaDesce))};
    locais[QStringLiteral("PRODUTOS_TABELA_PRECO_FIXO")] = {amb.linhaLocal(
        QStringLiteral("PRODUTOS_TABELA_PRECO_FIXO"), baixada(QStringLiteral("PRODUTOS_TABELA_PRECO_FIXO"), c.fx1, kFixoDesce))};
    // The order and its line are only uploaded, so the device keeps its values and only the state
    // becomes 2.
    locais[QStringLiteral("VENDAS")] = {amb.linhaLocal(QStringLiteral("VENDAS"), com(c.v1, {{kSinc, 2}}))};
    locais[QStringLiteral("VENDAS_ITENS")] = {amb.linhaLocal(QStringLiteral("VENDAS_ITENS"), com(c.i1, {{kSinc, 2}}))};
    const QString C = QStringLiteral("CONTAS_RECEBER");
    // cr1 is not downloaded, since after the upload it is received. The device keeps r1, now
    // marked 2, and gains cr2.
    locais[C] = {amb.linhaLocal(C, com(c.r1, {{kSinc, 2}})), amb.linhaLocal(C, baixada(C, c.cr2, kContasDesce))};
    compararTudo(amb, locais, centrais);

    // The last sync was stamped on the account row, and nothing else changed.
    const QDateTime data = QDateTime::fromString(
        amb.valorLocal(QStringLiteral("SELECT DATA_ULTIMA_SINCRONIZACAO FROM CONFIGURACAO")).toString(),
        QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // The stamp lies inside the window taken around the run, so the stamp step wrote the time of
    // this run.
    QVERIFY2(data >= antes && data <= depois, qPrintable(data.toString()));
    // Clearing the stamp before comparing shows that it was the only change to the account rows.
    amb.execLocal(QStringLiteral("UPDATE CONFIGURACAO SET DATA_ULTIMA_SINCRONIZACAO = NULL"));
    COMPARAR_TABELA(amb.lerLocal(QStringLiteral("CONFIGURACAO")), cfgAntes);
    COMPARAR_TABELA(amb.lerLocal(QStringLiteral("USUARIOS_MODULOS")), Tabela{});
}

// Drops the central fixed-price table so that the fifth step, the fixed-price download, fails
// mid-run.
void TstSincExecucoes::falhaInterrompeExecucao()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(kEmail, kCnpj);
    const Cenario c(amb);
    amb.execCentral(QStringLiteral("DROP TABLE PRODUTOS_TABELA_PRECO_FIXO"));
    const Tabela cfgAntes = amb.lerLocal(QStringLiteral("CONFIGURACAO"));

    QStringList rotulos;
    amb.sinc().iniciarExecucao();
    try {
        // No end callback is passed here; only the starts are recorded.
        amb.sinc().executar(TdmSinc::sequencia(TdmSinc::Execucao::Menu), [&](const QString &r) { rotulos << r; });
        // Reached only if executar returns normally.
        QFAIL("the run did not stop");
    } catch (const AppError &e) {
        // The driver's own message.
        QVERIFY2(e.message().contains(QLatin1String("PRODUTOS_TABELA_PRECO_FIXO"), Qt::CaseInsensitive),
                 qPrintable(e.message()));
    }
    // Five starts: the four people and product steps, then the failing fixed-price download. No
    // later step began.
    QCOMPARE(rotulos.size(), 5);
    QCOMPARE(rotulos.last(), kPrefixo + QStringLiteral("Tabela Preço Fixo..."));

    // The steps before stay done; the later ones did not run.
    QCOMPARE(amb.valorLocal(QStringLiteral("SELECT SINCRONIZAR_REGISTRO FROM PESSOAS WHERE GUID = '%1'").arg(chave(1))).toInt(), 2);
    // The products download (step four) finished, which leaves two device products, as in the menu
    // run.
    QCOMPARE(amb.valorLocal(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")).toInt(), 2);
    // The order upload comes after the failure, so the order is still pending on the device and
    // absent centrally.
    const Tabela vendas{amb.linhaLocal(QStringLiteral("VENDAS"), c.v1)};
    COMPARAR_TABELA(amb.lerLocal(QStringLiteral("VENDAS")), vendas);
    COMPARAR_TABELA(amb.lerCentral(QStringLiteral("VENDAS")), Tabela{});
    // The price-table download comes after the failed step and wrote nothing.
    COMPARAR_TABELA(amb.lerLocal(QStringLiteral("PRODUTOS_TABELA_PRECO")), Tabela{});
    const Tabela contas{amb.linhaLocal(QStringLiteral("CONTAS_RECEBER"), c.r1)};
    COMPARAR_TABELA(amb.lerLocal(QStringLiteral("CONTAS_RECEBER")), contas);
    // No stamp of a complete sync.
    COMPARAR_TABELA(amb.lerLocal(QStringLiteral("CONFIGURACAO")), cfgAntes);
}

// The sign-out sends every pending row of the scenario, downloads nothing, and leaves the account
// row without a stamp.
void TstSincExecucoes::saidaSobeTudoENaoBaixaNada()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(kEmail, kCnpj);
    const Cenario c(amb);
    const Tabela cfgAntes = amb.lerLocal(QStringLiteral("CONFIGURACAO"));

    amb.sinc().SincronizarLogout();
    // Six rows: p1, e1, lp, v1, i1 and r1, one per pending device row.
    QCOMPARE(amb.sinc().linhasMovidas(), 6);   // person, e-mail, product, order, line, receivable

    QMap<QString, Tabela> locais;
    locais[QStringLiteral("PESSOAS")] = {amb.linhaLocal(QStringLiteral("PESSOAS"), com(c.p1, {{kSinc, 2}}))};
    locais[QStringLiteral("PESSOAS_EMAIL")] = {amb.linhaLocal(QStringLiteral("PESSOAS_EMAIL"), com(c.e1, {{kSinc, 2}}))};
    // The device's own product is sent too, not lost to the local reset.
    locais[QStringLiteral("PRODUTOS")] = {amb.linhaLocal(QStringLiteral("PRODUTOS"), com(c.lp, {{kSinc, 2}}))};
    locais[QStringLiteral("VENDAS")] = {amb.linhaLocal(QStringLiteral("VENDAS"), com(c.v1, {{kSinc, 2}}))};
    locais[QStringLiteral("VENDAS_ITENS")] = {amb.linhaLocal(QStringLiteral("VENDAS_ITENS"), com(c.i1, {{kSinc, 2}}))};
    locais[QStringLiteral("CONTAS_RECEBER")] = {amb.linhaLocal(QStringLiteral("CONTAS_RECEBER"), com(c.r1, {{kSinc, 2}}))};
    compararTudo(amb, locais, centraisAposSubida(amb, c));
    // The sign-out run leaves the account rows exactly as they were, so it writes no stamp.
    COMPARAR_TABELA(amb.lerLocal(QStringLiteral("CONFIGURACAO")), cfgAntes);
}

void TstSincExecucoes::dataDaUltimaSincronizacao()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    // Another account row (of an earlier user) is not touched.
    const Valores outra{{QStringLiteral("EMAIL"), QStringLiteral("outra@x.com")},
                        {QStringLiteral("DATA_ULTIMA_SINCRONIZACAO"), QStringLiteral("2023-01-01 00:00:00")}};
    // An older account row stored before sign-in, with its own stamp. It must stay as it is.
    amb.inserirLocal(QStringLiteral("CONFIGURACAO"), outra);
    amb.entrar(kEmail, kCnpj);
    const Tabela antes = amb.lerLocal(QStringLiteral("CONFIGURACAO"));

    const QDateTime inicio = QDateTime::currentDateTime().addSecs(-1);
    amb.sinc().SincDataAtt();
    const QDateTime fim = QDateTime::currentDateTime().addSecs(1);

    const QDateTime data = QDateTime::fromString(
        amb.valorLocal(QStringLiteral("SELECT DATA_ULTIMA_SINCRONIZACAO FROM CONFIGURACAO WHERE EMAIL = '%1'").arg(kEmail)).toString(),
        QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QVERIFY2(data >= inicio && data <= fim, qPrintable(data.toString()));
    // The module's account query shows the same stamp as the table, without being reopened here.
    QCOMPARE(amb.dm().qryConfiguracoes.asDateTime(QStringLiteral("DATA_ULTIMA_SINCRONIZACAO")), data);
    // Clearing only this account's stamp gives back the rows as read before, so the other row was
    // not touched.
    amb.execLocal(QStringLiteral("UPDATE CONFIGURACAO SET DATA_ULTIMA_SINCRONIZACAO = NULL WHERE EMAIL = '%1'").arg(kEmail));
    COMPARAR_TABELA(amb.lerLocal(QStringLiteral("CONFIGURACAO")), antes);
}

void TstSincExecucoes::dataSemUsuarioConectado()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    // The account query holds no row: no stray row is written.
    DataSet &cfg = amb.dm().qryConfiguracoes;
    // No sign-in happened, so this query for kEmail opens with no row.
    cfg.setSql(QStringLiteral("select * from CONFIGURACAO where EMAIL = :email"));
    cfg.setParam(QStringLiteral("email"), kEmail);
    cfg.open();
    // With no account row, the stamp step throws instead of adding a row.
    QVERIFY_THROWS_EXCEPTION(AppError, amb.sinc().SincDataAtt());
    COMPARAR_TABELA(amb.lerLocal(QStringLiteral("CONFIGURACAO")), Tabela{});
}

// Between the people and their e-mails the upload renews both connections,
// reopens the account row with its parameters and reloads the CNPJ from it:
// a change of the stored CNPJ shows in the e-mails, not in the people.
void TstSincExecucoes::pessoasSobemComConexoesNovas()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(kEmail, kCnpj);
    // Opens the permission query, so the test can check afterwards that the upload closed it.
    amb.dm().permissoes.reabrir();
    const Valores p1{{kGuid, chave(1)}, {kSinc, -2}, {QStringLiteral("RAZAO"), QStringLiteral("Pessoa")}};
    const Valores e1{{kGuid, chave(2)}, {kSinc, -2}, {QStringLiteral("EMAIL"), QStringLiteral("p@x.com")}};
    const Valores f1{{kGuid, chave(3)}, {kSinc, -2}, {QStringLiteral("FONE"), QStringLiteral("(41) 3333-4444")}};
    amb.inserirLocal(QStringLiteral("PESSOAS"), p1);
    amb.inserirLocal(QStringLiteral("PESSOAS_EMAIL"), e1);
    amb.inserirLocal(QStringLiteral("PESSOAS_FONE"), f1);
    // Changes the stored CNPJ behind the module's back. The next line shows the module still holds
    // the sign-in value.
    amb.execLocal(QStringLiteral("UPDATE CONFIGURACAO SET EMITENTE_CNPJ = '%1'").arg(kOutra));
    QCOMPARE(amb.sinc().CNPJ, kCnpj);

    amb.sinc().SincPessoasUp();

    // The upload reloaded the CNPJ from the reopened account row.
    QCOMPARE(amb.sinc().CNPJ, kOutra);
    QVERIFY(amb.sinc().connRemoto.connected());
    QVERIFY(amb.dm().connLocal.connected());
    DataSet &cfg = amb.dm().qryConfiguracoes;
    QVERIFY(cfg.active());
    QCOMPARE(cfg.param(QStringLiteral("email")).toString(), kEmail);
    QCOMPARE(cfg.asString(QStringLiteral("EMAIL")), kEmail);
    QCOMPARE(cfg.asString(QStringLiteral("EMITENTE_CNPJ")), kOutra);
    // The permission query was closed with the local connection; the runs
    // reopen it at their end.
    QVERIFY(!amb.sinc().qryPermissoes.active());

    // The person went up with the CNPJ held before the reload, central ID 1, state -2, blanks for
    // the columns it lacked, and kFixosPessoa's RELACAO and ATIVO.
    const Tabela pessoas{amb.linhaCentral(QStringLiteral("PESSOAS"),
                                          {{QStringLiteral("ID"), 1}, {kGuid, chave(1)}, {kSinc, -2}, {kEmitente, kCnpj},
                                           {QStringLiteral("RAZAO"), QStringLiteral("Pessoa")}, {QStringLiteral("TIPO"), QStringLiteral("")},
                                           {QStringLiteral("CNPJ"), QStringLiteral("")}, {QStringLiteral("IE"), QStringLiteral("")},
                                           {QStringLiteral("FANTASIA"), QStringLiteral("")}, {QStringLiteral("CEP"), QStringLiteral("")},
                                           {QStringLiteral("BAIRRO"), QStringLiteral("")}, {QStringLiteral("LOGRADOURO"), QStringLiteral("")},
                                           {QStringLiteral("NUMERO"), QStringLiteral("")}, {QStringLiteral("FOTO"), QByteArray("")},
                                           {QStringLiteral("RELACAO"), QStringLiteral("Cliente")}, {QStringLiteral("ATIVO"), QStringLiteral("S")}})};
    COMPARAR_TABELA(amb.lerCentral(QStringLiteral("PESSOAS")), pessoas);
    // The e-mail and the telephone were sent after the reload, so they carry kOutra.
    const Tabela emails{amb.linhaCentral(QStringLiteral("PESSOAS_EMAIL"),
                                         com(e1, {{QStringLiteral("CHAVE"), 1}, {kEmitente, kOutra}}))};
    COMPARAR_TABELA(amb.lerCentral(QStringLiteral("PESSOAS_EMAIL")), emails);
    const Tabela fones{amb.linhaCentral(QStringLiteral("PESSOAS_FONE"),
                                        com(f1, {{QStringLiteral("CHAVE"), 1}, {kEmitente, kOutra}}))};
    COMPARAR_TABELA(amb.lerCentral(QStringLiteral("PESSOAS_FONE")), fones);
}

void TstSincExecucoes::recarregarCNPJ()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    // Created while the device held no account: CNPJ empty.
    QVERIFY(amb.sinc().CNPJ.isEmpty());
    amb.entrar(kEmail, kCnpj);
    QCOMPARE(amb.sinc().CNPJ, kCnpj);
    amb.execLocal(QStringLiteral("UPDATE CONFIGURACAO SET EMITENTE_CNPJ = '%1'").arg(kOutra));
    // Signing in does not connect to the central database; iniciarExecucao does, and it reloads
    // the CNPJ.
    QVERIFY(!amb.sinc().connRemoto.connected());
    amb.sinc().iniciarExecucao();
    QVERIFY(amb.sinc().connRemoto.connected());
    QCOMPARE(amb.sinc().CNPJ, kOutra);

    // A module created with an account stored reads its CNPJ at creation.
    TdmSinc outro(&amb.dm());
    outro.DataModuleCreate();
    QCOMPARE(outro.CNPJ, kOutra);
}

// The runs do their database work on a worker thread, which gets its own
// connections to both databases; the main thread's stay as they were.
void TstSincExecucoes::execucaoEmThreadDeTrabalho()
{
    AmbienteSinc amb;
    QVERIFY2(amb.ok(), qPrintable(amb.erro()));
    amb.entrar(kEmail, kCnpj);
    const Cenario c(amb);
    // Nothing has connected the main thread's module to the central database yet.
    QVERIFY(!amb.sinc().connRemoto.connected());

    QString erro;
    QStringList rotulos;
    // Exceptions are caught inside the thread and kept as text, so none leaves the thread's
    // function. The main thread checks the text after the join.
    QThread *t = QThread::create([&] {
        try {
            amb.sinc().iniciarExecucao();
            amb.sinc().executar(TdmSinc::sequencia(TdmSinc::Execucao::Vendas), [&](const QString &r) { rotulos << r; });
        } catch (const std::exception &e) {
            erro = errorMessage(e);
        }
    });
    t->start();
    // Waits up to 120000 ms, two minutes. wait returns false if the thread is still running then.
    QVERIFY(t->wait(120000));
    delete t;
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    // The orders run has three steps: people up, orders up, order lines up.
    QCOMPARE(rotulos.size(), 3);
    // The worker's central connection is its own; the main thread's stays unconnected.
    QVERIFY(!amb.sinc().connRemoto.connected());

    // People, orders and lines sent; nothing downloaded.
    QMap<QString, Tabela> locais;
    locais[QStringLiteral("PESSOAS")] = {amb.linhaLocal(QStringLiteral("PESSOAS"), com(c.p1, {{kSinc, 2}}))};
    locais[QStringLiteral("PESSOAS_EMAIL")] = {amb.linhaLocal(QStringLiteral("PESSOAS_EMAIL"), com(c.e1, {{kSinc, 2}}))};
    // lp stays pending; only the products run and the sign-out send products.
    locais[QStringLiteral("PRODUTOS")] = {amb.linhaLocal(QStringLiteral("PRODUTOS"), c.lp)};
    locais[QStringLiteral("VENDAS")] = {amb.linhaLocal(QStringLiteral("VENDAS"), com(c.v1, {{kSinc, 2}}))};
    locais[QStringLiteral("VENDAS_ITENS")] = {amb.linhaLocal(QStringLiteral("VENDAS_ITENS"), com(c.i1, {{kSinc, 2}}))};
    // Receivables are not part of the orders run, so r1 stays pending and both central receivables
    // keep their starting values.
    locais[QStringLiteral("CONTAS_RECEBER")] = {amb.linhaLocal(QStringLiteral("CONTAS_RECEBER"), c.r1)};
    QMap<QString, Tabela> centrais = centraisAposSubida(amb, c);
    centrais[QStringLiteral("CONTAS_RECEBER")] = {amb.linhaCentral(QStringLiteral("CONTAS_RECEBER"), c.cr1),
                                                  amb.linhaCentral(QStringLiteral("CONTAS_RECEBER"), c.cr2)};
    // The orders run does not send products.
    centrais[QStringLiteral("PRODUTOS")] = {amb.linhaCentral(QStringLiteral("PRODUTOS"), c.pr1),
                                           amb.linhaCentral(QStringLiteral("PRODUTOS"), c.pr2)};
    compararTudo(amb, locais, centrais);

    // The main thread's connections still work.
    amb.sinc().SincTabelaPrecoDown();
    // The main thread downloads the one central price table, t1, using its own connections.
    QCOMPARE(amb.sinc().linhasMovidas(), 1);
}

// Runs the class under a QCoreApplication, without any GUI.
QTEST_GUILESS_MAIN(TstSincExecucoes)
#include "tst_sinc_execucoes.moc"
