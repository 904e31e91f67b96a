#pragma once
// A receipt recorded on the device the way the receivable editor records
// it, through the receivables data module, for the sync tests that send
// receipts up.

#include "DmContasReceber.h"
#include "SincTeste.h"

#include <QDate>

// Inserts `conta` on the device as an open receivable that came down (state
// 2, RECEBIDO "Não", RECEBIDO_MOBILE "N", no note), records its receipt on
// `data` with `observacoes` for customer `nome`, and returns the row as it
// then stands.
inline Valores registrarRecibo(AmbienteSinc &amb, Valores conta, const QDate &data, const QString &observacoes,
                               const QString &nome = QStringLiteral("Cliente"))
{
    const QString T = QStringLiteral("CONTAS_RECEBER");
    conta[QStringLiteral("RECEBIDO")] = QStringLiteral("Não");
    conta[QStringLiteral("RECEBIDO_MOBILE")] = QStringLiteral("N");
    conta[QStringLiteral("OBSERVACAO")] = QVariant();
    conta[kSinc] = 2;
    amb.inserirLocal(T, conta);

    TdmContasReceber contas(&amb.dm());
    if (!contas.ListarContasDoCliente(conta.value(QStringLiteral("ID_PESSOA")))
        || !contas.posicionarConta(0, conta.value(kGuid).toString()))
        qFatal("receivable %s not listed", qPrintable(conta.value(kGuid).toString()));
    contas.iniciarEdicao();
    TdmContasReceber::Edicao e;
    e.recebido = QStringLiteral("Sim");
    e.dataRecebimento = data;
    e.observacoes = observacoes;
    e.documento = conta.value(QStringLiteral("DOCUMENTO")).toString();
    e.nomeCliente = nome;
    if (contas.salvarConta(e) != TdmContasReceber::Resultado::Salvo)
        qFatal("receipt refused");
    return com(conta, {{QStringLiteral("RECEBIDO_MOBILE"), QStringLiteral("S")},
                       {QStringLiteral("DATA_RECEBIMENTO"), data.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")},
                       {QStringLiteral("OBSERVACAO"), TdmContasReceber::observacaoComNota(observacoes, nome, e.hoje)},
                       {kSinc, -2}});
}
