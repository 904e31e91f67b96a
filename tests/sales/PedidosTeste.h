#pragma once
// Orders written straight into the device database, with the dates, states
// and prices a test needs (the history, the last prices and the order PDF
// read them back).

#include "DmPrincipal.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <QVector>

namespace PedidosTeste {

struct Item {
    QString guidProduto;
    QString descricao;
    double quantidade;
    double unitario;
    double desconto = 0;
};

// Runs one statement; aborts the test program on failure (a broken fixture).
inline void exec(TdmPrincipal *dm, const QString &sql, const QVariantList &valores = {})
{
    QSqlQuery q(dm->connLocal.database());
    if (!q.prepare(sql))
        qFatal("%s", qPrintable(q.lastError().text()));
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores[i]);
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
}

// An order of the customer `guidCliente` issued at `emissao` ("yyyy-MM-dd
// hh:mm:ss"), pending (-2) or sent (2), with its items; TOTAL_VENDA is the
// sum of the lines.
inline void pedido(TdmPrincipal *dm, const QString &guid, const QString &guidCliente, const QString &nomeCliente,
                   const QString &emissao, int estado, const QVector<Item> &itens, const QString &obs = {},
                   const QVariant &idTabela = {})
{
    double total = 0;
    for (const Item &i : itens)
        total += i.quantidade * i.unitario - i.desconto;
    exec(dm,
         QStringLiteral("INSERT INTO VENDAS (ID, VENDA, STATUS, DATA_EMISSAO, CLIENTE_NOME, ADICIONAIS, TOTAL_PRODUTOS, "
                        "TOTAL_VENDA, DESCONTO, ORIGEM, GUID, SINCRONIZAR_REGISTRO, EMITENTE_CNPJ, GUID_CLIENTE, "
                        "ID_TABELA_PRECO) VALUES (-1, '000000', ?, ?, ?, ?, ?, ?, 0, 'Mobile', ?, ?, "
                        "'11.222.333/0001-81', ?, ?)"),
         {estado == -2 ? QStringLiteral("Pendente, aguardando faturamento") : QStringLiteral("Faturado"), emissao,
          nomeCliente, obs, total, total, guid, estado, guidCliente, idTabela});
    int n = 0;
    for (const Item &i : itens)
        exec(dm,
             QStringLiteral("INSERT INTO VENDAS_ITENS (ID, ID_VENDA, ID_PRODUTO, PRODUTO_DESCRICAO, VALOR_UNITARIO, "
                            "QUANTIDADE, DESCONTO_VALOR, VALOR_TOTAL, GUID, SINCRONIZAR_REGISTRO, GUID_VENDA, "
                            "GUID_PRODUTO) VALUES (?, -1, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {++n, i.descricao, i.unitario, i.quantidade, i.desconto, i.quantidade * i.unitario - i.desconto,
              guid + QStringLiteral("-I%1").arg(n), estado, guid, i.guidProduto});
}

} // namespace PedidosTeste
