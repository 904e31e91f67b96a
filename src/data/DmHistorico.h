#pragma once
// A customer's past on this device: the last unit price each product was
// sold to the customer for, the customer's orders with their items, and
// everything a printed order shows. Read-only; every answer comes from the
// orders kept on the device (pending upload and already sent), matched by
// the customer's GUID.
//
// Each answer costs a fixed number of queries, whatever the number of
// products or orders: the last prices of a whole product list are one query,
// a customer's history is two (orders, then all their items).

#include "DataSet.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class TdmPrincipal;

class TdmHistorico : public QObject {
    Q_OBJECT
public:
    // `dm` null: the application-wide principal data module.
    explicit TdmHistorico(TdmPrincipal *dm = nullptr, QObject *parent = nullptr);

    // --- last price
    struct UltimoPreco {
        double valor = 0;      // unit price net of the item's discount, in cents
        QDateTime data;        // issue date of the order
    };
    // For each product GUID in `produtos` that the customer bought before,
    // the unit price of the newest such sale (ties: the order written last).
    // Items of `ignorarPedido` (the order being filled) and items of no
    // quantity do not count. Products never sold to the customer are absent.
    QHash<QString, UltimoPreco> ultimosPrecos(const QString &guidCliente, const QStringList &produtos,
                                              const QString &ignorarPedido = {});
    // "Último: R$ 9,90 em 03/12/2026" (pt-BR money and date).
    static QString textoUltimoPreco(const UltimoPreco &u);

    // --- history
    struct Item {
        QString descricao;
        double quantidade = 0;
        double valorUnitario = 0;
        double desconto = 0;
        double total = 0;      // quantity x unit price - discount, in cents
    };
    struct Pedido {
        QString guid;
        QDateTime data;
        double total = 0;      // the order's TOTAL_VENDA
        bool enviado = false;  // already uploaded (not pending)
        QString status;        // the order's STATUS text
        QString adicionais;
        QVector<Item> itens;   // in the order they were added
    };
    // The customer's orders, newest first (ties: the order written last).
    QVector<Pedido> historico(const QString &guidCliente);

    // --- one order, for printing
    struct Cliente {
        QString razao, fantasia, documento, ie;
        QString logradouro, numero, bairro, cep, cidade, uf;
        QString fone, email;
    };
    struct PedidoCompleto {
        bool existe = false;
        Pedido pedido;
        Cliente cliente;
        QString nomeCliente;     // the name the order carries
        QString tabelaPreco;     // the price table's name; empty: none
        QString cnpjEmitente;    // the company's CNPJ
        QString vendedor;        // the salesperson's name
        QByteArray logo;         // the company's picture; empty: none
    };
    PedidoCompleto pedidoCompleto(const QString &guidVenda);

    DataSet qryUltimosPrecos;
    DataSet qryHistoricoPedidos;
    DataSet qryHistoricoItens;
    DataSet qryPedidoImpressao;
    DataSet qryItensImpressao;
    DataSet qryClienteImpressao;
    DataSet qryEmitenteImpressao;

private:
    static Item lerItem(const DataSet &q);
    static Pedido lerPedido(const DataSet &q);
};
