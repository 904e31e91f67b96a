// The receivables data module without screens: which receivables a customer
// lists, what counts as received centrally, what saving the editor writes
// (a receipt or only the edited boxes), the 120-character rule of the
// observations with the receipt note, and cancelling.

#include "DmContasReceber.h"
#include "DmPrincipal.h"
#include "Registry.h"
#include "TestSupport.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Linha = QVariantMap;

// Separator between the typed observations and the receipt note in OBSERVACAO.
const QString kCrLf = u"\r\n"_s;

// Formats a date as dd/MM/yyyy, today by default, which is how the receipt note writes it.
QString hojeCurto(const QDate &d = QDate::currentDate())
{
    return d.toString(u"dd/MM/yyyy"_s);
}

} // namespace

// Exercises TdmContasReceber directly against a local database that is built again for every test.
class TstDmContasReceber : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void contaRecebida_data();
    void contaRecebida();
    void contasDoCliente_data();
    void contasDoCliente();
    void notaDoRecebimento();
    void salvar_data();
    void salvar();
    void observacaoCabeOuRecusada_data();
    void observacaoCabeOuRecusada();
    void nomeLongoEncurtadoNaNota_data();
    void nomeLongoEncurtadoNaNota();
    void cancelarDescartaMudancas();

private:
    void exec(const QString &sql, const QVariantList &valores = {});
    QList<Linha> linhas(const QString &sql, const QVariantList &valores = {});
    // First row with that GUID, or an empty map when none exists, because value(0) on an empty
    // list yields a default-constructed map.
    Linha conta(const QString &guid) { return linhas(u"SELECT * FROM CONTAS_RECEBER WHERE GUID = ?"_s, {guid}).value(0); }
    void inserirConta(const QString &guid, const QVariant &idPessoa, const QString &vencimento,
                      const QString &recebido = u"Não"_s, const QString &recebidoMobile = u"N"_s,
                      const QVariant &observacao = {});
    void inserirCliente(const QVariant &id, const QString &razao);
    // Lists customer 7's receivables and makes `guid` the edited one.
    void editar(const QString &guid);

    // The three members depend on one another in declaration order: m_dm is built over
    // m_principal, which is created after the database fixture.
    std::unique_ptr<LocalDbFixture> m_db;
    std::unique_ptr<TdmPrincipal> m_principal;
    std::unique_ptr<TdmContasReceber> m_dm;
};

void TstDmContasReceber::initTestCase()
{
    QCOMPARE(QLocale::system().name(), u"pt_BR"_s);
}

void TstDmContasReceber::init()
{
    // Runs before every test function and before each of its data rows.
    m_db = std::make_unique<LocalDbFixture>();
    QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
    m_principal = std::make_unique<TdmPrincipal>();
    // The main module must be created before the receivables module is constructed over it.
    m_principal->DataModuleCreate();
    m_dm = std::make_unique<TdmContasReceber>(m_principal.get());
}

void TstDmContasReceber::cleanup()
{
    // Torn down in the reverse order of init, so each object goes before the one it was built
    // over.
    m_dm.reset();
    m_principal.reset();
    m_db.reset();
}

void TstDmContasReceber::exec(const QString &sql, const QVariantList &valores)
{
    execBd(m_principal->connLocal.database(), sql, valores);
}

QList<Linha> TstDmContasReceber::linhas(const QString &sql, const QVariantList &valores)
{
    return linhasBd(m_principal->connLocal.database(), sql, valores);
}

void TstDmContasReceber::inserirConta(const QString &guid, const QVariant &idPessoa, const QString &vencimento,
                                      const QString &recebido, const QString &recebidoMobile, const QVariant &observacao)
{
    // Every inserted row has ID 50, document NF 100/1, value 150.5, upload mark 2 and the same
    // CNPJ, so GUID, customer, due date, RECEBIDO, RECEBIDO_MOBILE and OBSERVACAO are all that
    // tell the rows apart.
    exec(u"INSERT INTO CONTAS_RECEBER (ID, GUID, ID_PESSOA, DOCUMENTO, ESPECIE, VALOR, VALOR_RECEBIDO, DATA_VENCIMENTO, "
         "RECEBIDO, RECEBIDO_MOBILE, OBSERVACAO, SINCRONIZAR_REGISTRO, EMITENTE_CNPJ) "
         "VALUES (50, ?, ?, 'NF 100/1', 'Boleto', 150.5, 0, ?, ?, ?, ?, 2, '11222333000181')"_s,
         {guid, idPessoa, vencimento, recebido, recebidoMobile, observacao});
}

void TstDmContasReceber::inserirCliente(const QVariant &id, const QString &razao)
{
    // The GUID is derived from the id, so that id 7 gives "{P-7}".
    exec(u"INSERT INTO PESSOAS (ID, GUID, RAZAO, SINCRONIZAR_REGISTRO) VALUES (?, ?, ?, 2)"_s,
         {id, u"{P-%1}"_s.arg(id.toString()), razao});
}

void TstDmContasReceber::editar(const QString &guid)
{
    // Always customer 7; the state check confirms that iniciarEdicao left the listing dataset in
    // Edit.
    QVERIFY(m_dm->ListarContasDoCliente(7));
    QVERIFY(m_dm->posicionarConta(0, guid));
    m_dm->iniciarEdicao();
    QCOMPARE(m_dm->qryBuscaContasPorCliente.state(), DataSet::State::Edit);
}

// ---------------------------------------------------------------- listing

void TstDmContasReceber::contaRecebida_data()
{
    QTest::addColumn<QString>("recebido");
    QTest::addColumn<bool>("recebida");
    // Only the whole word "sim", in any case, counts as received; "S", "Simm" and an empty value
    // do not.
    QTest::newRow("SIM") << u"SIM"_s << true;
    QTest::newRow("Sim") << u"Sim"_s << true;
    QTest::newRow("sim") << u"sim"_s << true;
    QTest::newRow("Não") << u"Não"_s << false;
    QTest::newRow("vazio") << QString() << false;
    QTest::newRow("S") << u"S"_s << false;
    QTest::newRow("Simm") << u"Simm"_s << false;
}

void TstDmContasReceber::contaRecebida()
{
    QFETCH(QString, recebido);
    QFETCH(bool, recebida);
    QCOMPARE(TdmContasReceber::contaRecebida(recebido), recebida);
    inserirConta(u"G1"_s, 7, u"2024-05-10 00:00:00"_s, recebido);
    QVERIFY(m_dm->ListarContasDoCliente(7));   // listed whatever RECEBIDO holds
    // The flag on the listed row must agree with the static test applied to the same text.
    QCOMPARE(m_dm->contaAtualRecebida(), recebida);
}

void TstDmContasReceber::contasDoCliente_data()
{
    QTest::addColumn<QVariant>("id");
    QTest::addColumn<QStringList>("guids");
    // Customer 7: three open ones out of due-date order, one received on the
    // device; customer 8: one; stray rows under -1 and without a customer.
    QTest::newRow("cliente com contas") << QVariant(7) << QStringList{u"A"_s, u"B"_s, u"C"_s};
    QTest::newRow("outro cliente") << QVariant(8) << QStringList{u"E"_s};
    // Customer 9's only row, F, was received on the device, so nothing is listed and
    // ListarContasDoCliente returns false.
    QTest::newRow("so recebidas no aparelho") << QVariant(9) << QStringList{};
    // G exists under -1 and H has a null customer, yet neither id lists anything.
    QTest::newRow("cliente feito no aparelho") << QVariant(-1) << QStringList{};
    QTest::newRow("cliente sem ID") << QVariant() << QStringList{};
}

void TstDmContasReceber::contasDoCliente()
{
    QFETCH(QVariant, id);
    QFETCH(QStringList, guids);
    inserirConta(u"C"_s, 7, u"2024-07-01 00:00:00"_s);
    inserirConta(u"A"_s, 7, u"2024-01-15 00:00:00"_s);
    inserirConta(u"D"_s, 7, u"2024-02-01 00:00:00"_s, u"Não"_s, u"S"_s);
    inserirConta(u"B"_s, 7, u"2024-03-20 00:00:00"_s, u"SIM"_s);
    inserirConta(u"E"_s, 8, u"2024-03-20 00:00:00"_s);
    inserirConta(u"F"_s, 9, u"2024-03-20 00:00:00"_s, u"Não"_s, u"S"_s);
    inserirConta(u"G"_s, -1, u"2024-03-20 00:00:00"_s);
    inserirConta(u"H"_s, QVariant(), u"2024-03-20 00:00:00"_s);

    // The listing returns true exactly when it found rows, as the empty expected lists in the data
    // rows require.
    QCOMPARE(m_dm->ListarContasDoCliente(id), !guids.isEmpty());
    QStringList obtidos;
    DataSet &contas = m_dm->qryBuscaContasPorCliente;
    for (contas.first(); !contas.eof(); contas.next())
        obtidos << contas.asString(u"GUID"_s);
    QCOMPARE(obtidos, guids);
}

void TstDmContasReceber::notaDoRecebimento()
{
    const QDate dia(2024, 3, 5);
    // With the name "X" the note has 12 + 1 + 4 + 10 + 19 = 46 characters: "Recebido de ", the
    // name, " em ", the date, and " através do Mobile.".
    QCOMPARE(TdmContasReceber::notaRecebimento(u"Padaria Pão Quente"_s, dia),
             u"Recebido de Padaria Pão Quente em 05/03/2024 através do Mobile."_s);
    QCOMPARE(TdmContasReceber::observacaoComNota(u"pago"_s, u"X"_s, dia), u"pago\r\nRecebido de X em 05/03/2024 através do Mobile."_s);
    // 120 less CR LF less the note.
    QCOMPARE(TdmContasReceber::limiteObservacoes(u"X"_s, dia), 120 - 2 - 46);
}

// ---------------------------------------------------------------- saving

void TstDmContasReceber::salvar_data()
{
    QTest::addColumn<QString>("recebido");
    QTest::addColumn<int>("diasAtras");       // receipt date relative to today
    QTest::addColumn<QString>("observacoes");
    QTest::addColumn<QString>("documento");
    QTest::addColumn<bool>("recibo");

    // Unlike contaRecebida, the save records a receipt only for the exact text "Sim"; "sim", "S"
    // and an empty value are saved as not received.
    QTest::newRow("nao grava nada") << u"Não"_s << 0 << QString() << u"NF 100/1"_s << false;
    QTest::newRow("sim sem observacoes") << u"Sim"_s << 0 << QString() << u"NF 100/1"_s << true;
    QTest::newRow("sim com data passada") << u"Sim"_s << 12 << u"Pago em dinheiro"_s << u"NF 100/1"_s << true;
    QTest::newRow("sim com documento mudado") << u"Sim"_s << 1 << u"Pix"_s << u"NF 100/2"_s << true;
    QTest::newRow("texto sim minusculo") << u"sim"_s << 0 << QString() << u"NF 100/1"_s << false;
    QTest::newRow("texto S") << u"S"_s << 0 << QString() << u"NF 100/1"_s << false;
    QTest::newRow("texto vazio") << QString() << 0 << QString() << u"NF 100/1"_s << false;
    QTest::newRow("nao com documento e observacao") << u"Não"_s << 0 << u"ligar depois"_s << u"NF 9"_s << false;
}

void TstDmContasReceber::salvar()
{
    QFETCH(QString, recebido);
    QFETCH(int, diasAtras);
    QFETCH(QString, observacoes);
    QFETCH(QString, documento);
    QFETCH(bool, recibo);
    inserirConta(u"G1"_s, 7, u"2024-05-10 00:00:00"_s);
    inserirConta(u"G2"_s, 7, u"2024-06-10 00:00:00"_s);
    const Linha antes = conta(u"G1"_s);
    const Linha outra = conta(u"G2"_s);
    editar(u"G1"_s);

    const QDate hoje = QDate::currentDate();
    TdmContasReceber::Edicao e;
    e.recebido = recebido;
    e.dataRecebimento = hoje.addDays(-diasAtras);
    e.observacoes = observacoes;
    e.documento = documento;
    e.nomeCliente = u"Mercado Boa Vista"_s;
    e.hoje = hoje;
    // Every data row saves, and the dataset is back in Browse afterwards.
    QCOMPARE(m_dm->salvarConta(e), TdmContasReceber::Resultado::Salvo);
    QCOMPARE(m_dm->qryBuscaContasPorCliente.state(), DataSet::State::Browse);

    // The expected row starts from the stored row and changes only the columns the save should
    // write.
    Linha esperada = antes;
    if (documento != antes.value(u"DOCUMENTO"_s).toString())
        esperada[u"DOCUMENTO"_s] = documento;
    if (recibo) {
        esperada[u"RECEBIDO_MOBILE"_s] = u"S"_s;
        esperada[u"DATA_RECEBIMENTO"_s] = e.dataRecebimento.toString(u"yyyy-MM-dd"_s) + u" 00:00:00"_s;
        // The note names today, whatever the receipt date.
        esperada[u"OBSERVACAO"_s] =
            observacoes + kCrLf + u"Recebido de Mercado Boa Vista em "_s + hojeCurto(hoje) + u" através do Mobile."_s;
        // -2 is the mark the central test sees on a device row that is waiting to upload.
        esperada[u"SINCRONIZAR_REGISTRO"_s] = -2;
    } else if (!observacoes.isEmpty()) {
        // Bound boxes are posted too, without marking the row for upload.
        esperada[u"OBSERVACAO"_s] = observacoes;
    }
    const Linha depois = conta(u"G1"_s);
    // Only the keys of esperada are checked, on text and on nullness, so that a null OBSERVACAO
    // cannot pass as an empty one.
    for (auto it = esperada.cbegin(); it != esperada.cend(); ++it)
        QVERIFY2(depois.value(it.key()).toString() == it.value().toString() && depois.value(it.key()).isNull() == it.value().isNull(),
                 qPrintable(u"%1: got '%2', expected '%3'"_s.arg(it.key(), depois.value(it.key()).toString(), it.value().toString())));
    // RECEBIDO, VALOR and VALOR_RECEBIDO are never touched; nor another row.
    QCOMPARE(depois.value(u"RECEBIDO"_s).toString(), u"Não"_s);
    QCOMPARE(depois.value(u"VALOR"_s).toDouble(), 150.5);
    QCOMPARE(conta(u"G2"_s), outra);
}

void TstDmContasReceber::observacaoCabeOuRecusada_data()
{
    QTest::addColumn<int>("tamanhoNome");
    QTest::addColumn<int>("tamanhoObservacoes");
    QTest::addColumn<bool>("salva");
    // Note: 45 characters besides the name; with CR LF, 47.
    QTest::newRow("cabe exatamente") << 20 << 120 - 47 - 20 << true;
    QTest::newRow("um a mais") << 20 << 120 - 47 - 20 + 1 << false;
    QTest::newRow("so a nota cabe") << 73 << 0 << true;
    QTest::newRow("observacao com nome no limite") << 73 << 1 << false;
}

void TstDmContasReceber::nomeLongoEncurtadoNaNota_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("nomeNaNota");
    // 73 characters of name fit; a longer one keeps 72 and "…".
    QTest::newRow("74") << QString(74, u'N') << QString(72, u'N') + u"…"_s;
    QTest::newRow("150") << QString(150, u'N') << QString(72, u'N') + u"…"_s;
    // An emoji across the cut is dropped whole.
    QTest::newRow("emoji no corte") << QString(71, u'N') + u"😀😀"_s << QString(71, u'N') + u"…"_s;
}

void TstDmContasReceber::nomeLongoEncurtadoNaNota()
{
    // A customer with a long name can still have a receipt recorded: the
    // note shortens the name so that it fits OBSERVACAO on its own.
    QFETCH(QString, nome);
    QFETCH(QString, nomeNaNota);
    inserirConta(u"G1"_s, 7, u"2024-05-10 00:00:00"_s);
    editar(u"G1"_s);
    TdmContasReceber::Edicao e;
    e.recebido = u"Sim"_s;
    e.dataRecebimento = QDate::currentDate();
    e.documento = u"NF 100/1"_s;
    e.nomeCliente = nome;
    // Shortening the name keeps the space left for typed observations from going negative.
    QVERIFY(TdmContasReceber::limiteObservacoes(e.nomeCliente, e.hoje) >= 0);
    QCOMPARE(m_dm->salvarConta(e), TdmContasReceber::Resultado::Salvo);
    const QString observacao = conta(u"G1"_s).value(u"OBSERVACAO"_s).toString();
    // Even with nothing typed, the CR LF separator comes before the note, and notaRecebimento
    // itself does the shortening.
    QCOMPARE(observacao, u"\r\n"_s + TdmContasReceber::notaRecebimento(nome, e.hoje));
    QVERIFY(observacao.contains(u"Recebido de "_s + nomeNaNota + u" em "_s));
    QVERIFY(observacao.size() <= 120);
}

void TstDmContasReceber::observacaoCabeOuRecusada()
{
    QFETCH(int, tamanhoNome);
    QFETCH(int, tamanhoObservacoes);
    QFETCH(bool, salva);
    inserirConta(u"G1"_s, 7, u"2024-05-10 00:00:00"_s);
    const Linha antes = conta(u"G1"_s);
    editar(u"G1"_s);

    TdmContasReceber::Edicao e;
    e.recebido = u"Sim"_s;
    e.dataRecebimento = QDate::currentDate();
    // 'ç' is one QString unit, so the lengths here count characters.
    e.observacoes = QString(tamanhoObservacoes, u'ç');
    e.documento = u"NF 100/1"_s;
    e.nomeCliente = QString(tamanhoNome, u'N');
    // The limit formula is checked for each data row before saving.
    QCOMPARE(TdmContasReceber::limiteObservacoes(e.nomeCliente, e.hoje), 120 - 47 - tamanhoNome);
    const auto resultado = m_dm->salvarConta(e);
    if (salva) {
        QCOMPARE(resultado, TdmContasReceber::Resultado::Salvo);
        // On the boundary rows the stored text is exactly 120 characters long.
        QCOMPARE(conta(u"G1"_s).value(u"OBSERVACAO"_s).toString().size(), 120);
    } else {
        // Nothing written and nothing cut; the row is still being edited.
        QCOMPARE(resultado, TdmContasReceber::Resultado::ObservacaoLonga);
        QCOMPARE(conta(u"G1"_s), antes);
        QCOMPARE(m_dm->qryBuscaContasPorCliente.state(), DataSet::State::Edit);
        QCOMPARE(m_dm->qryBuscaContasPorCliente.asString(u"RECEBIDO_MOBILE"_s), u"N"_s);
    }
}

void TstDmContasReceber::cancelarDescartaMudancas()
{
    inserirConta(u"G1"_s, 7, u"2024-05-10 00:00:00"_s);
    const Linha antes = conta(u"G1"_s);
    editar(u"G1"_s);
    DataSet &c = m_dm->qryBuscaContasPorCliente;
    // The change goes only into the edit buffer of the listing dataset.
    c.setValue(u"DOCUMENTO"_s, u"outro"_s);
    m_dm->cancelarEdicao();
    QCOMPARE(c.state(), DataSet::State::Browse);
    QCOMPARE(c.asString(u"DOCUMENTO"_s), u"NF 100/1"_s);
    // A later post (moving through the list) writes nothing of it.
    c.first();
    // The stored row is unchanged after the cancel and the later move.
    QCOMPARE(conta(u"G1"_s), antes);
}

// The data module tests need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstDmContasReceber)
#include "tst_dmcontasreceber.moc"
