#pragma once
// The order as a PDF, for the customer: the company's picture and CNPJ, the
// salesperson, the customer with document and address, the date, one line
// per item (quantity, unit price, discount, line total), the order total and
// the remarks. A4, text kept as text (fonts embedded by Qt), money and dates
// in the Brazilian form whatever the device's locale. Long orders and long
// remarks continue on further pages.
//
// Files go into the user's documents folder as "Pedido-<cliente>-<data>.pdf",
// the customer's name reduced to plain letters, digits and hyphens. A file of
// that name made for another order is never replaced: the next free name
// ("...-2.pdf", "-3", ...) is used instead; the same order shared again
// replaces its own file. Each file carries its order's GUID in its metadata,
// which is how a file is known to be the order's own.
//
// Needs a QGuiApplication (fonts), not widgets.

#include "DmHistorico.h"

#include <QDate>
#include <QString>

namespace PedidoPdf {

// Where order files go: $MIRTO_DOCUMENTOS when set (tests, kiosks), else the
// user's documents folder, else the home folder.
QString pastaDocumentos();

// "Pedido-Padaria-Pao-Quente-Ltda-03-12-2026.pdf" for "Padaria Pão Quente
// Ltda" on 03/12/2026: accents dropped, anything but letters and digits
// turned into one hyphen, at most 60 characters of name ("Cliente" when
// nothing is left).
QString nomeArquivo(const QString &cliente, const QDate &data);

// The path in `pasta` for the order `guidPedido`: `nome` when it is free or
// already holds this order, otherwise the first free "<base>-N.pdf".
QString caminhoLivre(const QString &pasta, const QString &nome, const QString &guidPedido);

// True when the file at `caminho` is a PDF made for the order `guidPedido`.
bool pertenceAoPedido(const QString &caminho, const QString &guidPedido);

// Writes the order's PDF to `caminho` (through a temporary file, so a failed
// write leaves no half file behind). False, with the reason in `erro`, when
// it cannot be written.
bool gerar(const TdmHistorico::PedidoCompleto &pedido, const QString &caminho, QString *erro = nullptr);

// nomeArquivo + caminhoLivre in `pasta` (created when missing) + gerar.
// Returns the file's path, or an empty text with the reason in `erro`.
QString salvar(const TdmHistorico::PedidoCompleto &pedido, const QString &pasta, QString *erro = nullptr);

} // namespace PedidoPdf
