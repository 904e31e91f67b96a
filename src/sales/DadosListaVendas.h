#pragma once
// The summary of one order as a card of the order list shows it.

#include <QString>

struct TVenda {
    QString codigoPedido;   // "Pedido #" + the card's position, from 0
    QString nomeCliente;
    QString ValorVenda;     // "R$ " + the total in the shortest decimal form
    QString DataEmissao;    // the date in the short date format
    QString Obs;
    QString statusPedido;
    QString guid;
};
