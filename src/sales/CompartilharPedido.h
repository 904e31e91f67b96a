#pragma once
// "Compartilhar pedido": the order's PDF saved in the user's documents
// folder (PedidoPdf), opened with the system's viewer, and a message saying
// where the file is. On a phone this is the step before the share sheet.
//
// The viewer is reached through an opener that tests replace, so a test run
// never starts a program.

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class TForm;

namespace CompartilharPedido {

using Abridor = std::function<bool(const QUrl &)>;
// Replaces the opener (QDesktopServices::openUrl by default); an empty
// function restores the default.
void definirAbridor(Abridor abridor);

// Makes and opens the PDF of the order `guidVenda`, then tells the user
// where it is (or why it could not be made) in `tela`'s dialog.
// `adicionais`, when given, are the remarks on the screen, not yet stored.
// Returns the file's path, empty on failure.
QString executar(TForm *tela, const QString &guidVenda, const std::optional<QString> &adicionais = std::nullopt);

} // namespace CompartilharPedido
