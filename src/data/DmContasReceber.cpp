/*
 * Backs the receivables screens with two queries: a customer's open receivables and the customer
 * of the current receivable. ListarContasDoCliente opens the list, posicionarConta moves its
 * cursor to a chosen row, iniciarEdicao loads that row's customer and puts the row into edit
 * state, and salvarConta or cancelarEdicao ends the edit. The receipt note and the observation
 * limit are static functions, so the screen can size its box with the same arithmetic that
 * salvarConta checks against TamanhoObservacao.
 */
#include "DmContasReceber.h"

#include "AppError.h"
#include "DmPrincipal.h"
#include "Registry.h"

#include <QLocale>

namespace {

// Column names shared by the reads and the writes of the receivable row.
const QString kGuid = QStringLiteral("GUID");
const QString kIdPessoa = QStringLiteral("ID_PESSOA");
const QString kDocumento = QStringLiteral("DOCUMENTO");
const QString kObservacao = QStringLiteral("OBSERVACAO");
const QString kRecebido = QStringLiteral("RECEBIDO");
const QString kRecebidoMobile = QStringLiteral("RECEBIDO_MOBILE");
const QString kDataRecebimento = QStringLiteral("DATA_RECEBIMENTO");
const QString kSincronizar = QStringLiteral("SINCRONIZAR_REGISTRO");

} // namespace

const QString TdmContasReceber::SqlBuscaContasPorCliente =
    QStringList{QStringLiteral("select * from CONTAS_RECEBER"),
                QStringLiteral("where id_pessoa = :id_pessoa AND recebido_mobile = 'N'"),
                QStringLiteral("order by data_vencimento")}
        .join(QLatin1Char('\n'));
const QString TdmContasReceber::SqlBuscaClienteEdtCR = QStringLiteral("SELECT * FROM PESSOAS WHERE ID = :id_cliente");
const QString TdmContasReceber::QuebraLinha = QStringLiteral("\r\n");

TdmContasReceber::TdmContasReceber(TdmPrincipal *principal, QObject *parent)
    : QObject(parent),
      qryBuscaContasPorCliente(conexaoLocal(principal), QStringLiteral("qryBuscaContasPorCliente")),
      qryBuscaClienteEdtCR(conexaoLocal(principal), QStringLiteral("qryBuscaClienteEdtCR"))
{
    setObjectName(QStringLiteral("dmContasReceber"));
    qryBuscaContasPorCliente.setSql(SqlBuscaContasPorCliente);
    qryBuscaClienteEdtCR.setSql(SqlBuscaClienteEdtCR);
}

bool TdmContasReceber::ListarContasDoCliente(const QVariant &idPessoa)
{
    DataSet &contas = qryBuscaContasPorCliente;
    contas.close();
    // Customers made on the device all carry ID -1 until the central copy
    // exists, so that value names no particular customer.
    const bool semId = !idPessoa.isValid() || idPessoa.isNull() || idPessoa.toLongLong() < 0;
    // A null parameter makes "id_pessoa = :id_pessoa" false for every row, so the list opens
    // empty. For example, idPessoa -1 gives semId true, the parameter is null, and no rows are
    // returned.
    contas.setParam(QStringLiteral("id_pessoa"), semId ? QVariant() : QVariant(idPessoa.toLongLong()));
    contas.open();
    return !contas.isEmpty();
}

bool TdmContasReceber::posicionarConta(int linha, const QString &guid)
{
    DataSet &contas = qryBuscaContasPorCliente;
    if (!contas.active())
        return false;
    // The remembered position is tried first, so the usual case costs at most `linha` steps. The
    // full scan from the top covers a list that has been reopened or reordered since that position
    // was taken.
    contas.first();
    for (int i = 0; i < linha && !contas.eof(); ++i)
        contas.next();
    if (!contas.eof() && contas.asString(kGuid) == guid)
        return true;
    for (contas.first(); !contas.eof(); contas.next()) {
        if (contas.asString(kGuid) == guid)
            return true;
    }
    // On failure the cursor is left on the first row, not past the end.
    contas.first();
    return false;
}

bool TdmContasReceber::contaRecebida(const QString &recebido)
{
    // Surrounding spaces are ignored too, so " sim " counts as received.
    return recebido.trimmed().compare(QStringLiteral("Sim"), Qt::CaseInsensitive) == 0;
}

bool TdmContasReceber::contaAtualRecebida() const
{
    return contaRecebida(qryBuscaContasPorCliente.asString(kRecebido));
}

QString TdmContasReceber::iniciarEdicao()
{
    DataSet &conta = qryBuscaContasPorCliente;
    DataSet &cliente = qryBuscaClienteEdtCR;
    cliente.close();
    // A receivable with no ID_PESSOA binds null, so no customer matches and the returned name is
    // empty.
    cliente.setParam(QStringLiteral("id_cliente"), conta.isNull(kIdPessoa) ? QVariant() : QVariant(conta.asLargeInt(kIdPessoa)));
    cliente.open();
    // The row goes into edit state even when the customer is not found; only the returned name is
    // empty.
    editarContaAtual();
    return cliente.isEmpty() ? QString() : cliente.asString(QStringLiteral("RAZAO"));
}

void TdmContasReceber::editarContaAtual()
{
    DataSet &conta = qryBuscaContasPorCliente;
    // Only an existing receivable is edited: receivables are never created
    // on the device.
    if (!conta.active() || (conta.state() == DataSet::State::Browse && conta.eof()))
        throw AppError(QStringLiteral("Nenhuma conta selecionada"));
    conta.edit();
}

QString TdmContasReceber::notaRecebimento(const QString &nomeCliente, const QDate &hoje)
{
    const QString inicio = QStringLiteral("Recebido de ");
    const QString fim = QStringLiteral(" em ") + QLocale::system().toString(hoje, QLocale::ShortFormat)
                      + QStringLiteral(" através do Mobile.");
    // The note alone must always fit OBSERVACAO after CR LF, or a customer
    // with a long name could never have a receipt recorded: a name too long
    // for it is shortened, ending in "…".
    const qsizetype cabe = TamanhoObservacao - QuebraLinha.size() - inicio.size() - fim.size();
    QString nome = nomeCliente;
    if (nome.size() > cabe) {
        qsizetype n = qMax<qsizetype>(0, cabe - 1);
        // If the cut would leave a high surrogate without its pair, it is dropped as well, so the
        // shortened name is one character shorter.
        if (n > 0 && nome.at(n - 1).isHighSurrogate())
            --n;   // never half of a character
        nome = nome.left(n) + QStringLiteral("…");
    }
    return inicio + nome + fim;
}

QString TdmContasReceber::observacaoComNota(const QString &observacoes, const QString &nomeCliente, const QDate &hoje)
{
    return observacoes + QuebraLinha + notaRecebimento(nomeCliente, hoje);
}

int TdmContasReceber::limiteObservacoes(const QString &nomeCliente, const QDate &hoje)
{
    // Example: a 10-character name with a 10-character date gives a 55-character note, so the
    // limit is 120 - 2 - 55 = 63.
    return TamanhoObservacao - int(QuebraLinha.size()) - int(notaRecebimento(nomeCliente, hoje).size());
}

TdmContasReceber::Resultado TdmContasReceber::salvarConta(const Edicao &e)
{
    DataSet &conta = qryBuscaContasPorCliente;
    editarContaAtual();
    // Only the exact text "Sim" records a receipt here, unlike the case-insensitive test in
    // contaRecebida.
    const bool recibo = e.recebido == QStringLiteral("Sim");
    const QString observacao = recibo ? observacaoComNota(e.observacoes, e.nomeCliente, e.hoje) : e.observacoes;
    // With a receipt the observation always counts as changed, because the note is appended to it.
    const bool observacaoMudou = recibo || observacao != conta.asString(kObservacao);
    // The user's text is never cut: a note that does not fit is refused.
    if (observacaoMudou && observacao.size() > TamanhoObservacao)
        return Resultado::ObservacaoLonga;

    if (e.documento != conta.asString(kDocumento))
        conta.setValue(kDocumento, e.documento);
    if (recibo) {
        conta.setValue(kRecebidoMobile, QStringLiteral("S"));
        conta.setValue(kDataRecebimento, QDateTime(e.dataRecebimento, QTime(0, 0)));
        conta.setValue(kObservacao, observacao);
        // -2 marks the row pending upload.
        conta.setValue(kSincronizar, -2);
    } else if (observacaoMudou) {
        conta.setValue(kObservacao, observacao);
    }
    // Posts even when no field was set.
    conta.post();
    return Resultado::Salvo;
}

void TdmContasReceber::cancelarEdicao()
{
    qryBuscaContasPorCliente.cancel();
}

TdmContasReceber *dmContasReceber()
{
    return Registry::get<TdmContasReceber>(QStringLiteral("dmContasReceber"));
}
