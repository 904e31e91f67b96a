#pragma once
// The sync run of a list screen (the rectangle `Z` of the customer, product,
// order-list and receivables screens). A screen's ZClick is one line:
//
//     SincronizacaoTela::executar(this, TdmSinc::Execucao::Clientes);
//
// It checks connectivity on the main thread ("Opss :(" and nothing else when
// there is none), covers the screen with the busy overlay ("Aguarde,
// sincronizando informações") and runs the screen's sequence of transfers on
// a worker thread of its own. On success it removes the overlay, closes the
// central connection, runs the screen's closing action (the dashboard
// refresh and/or closing the screen, back to the menu) and shows "Sucesso" /
// "Dados Sincronizados!" on the menu the user is back on. On failure it
// removes the overlay and, one second later, shows the run-failed message
// with the error's own text on the screen, which stays open. Every screen
// change is handed to the main thread.

#include "DmSinc.h"

class TForm;
class QThread;

namespace SincronizacaoTela {

// Starts the run; returns the worker thread (null when the run did not start
// for lack of connectivity).
QThread *executar(TForm *tela, TdmSinc::Execucao execucao);

// The texts of the runs.
extern const QString kTituloFalha;      // "Opss :("
extern const QString kSemConexao;       // no connectivity
extern const QString kFalhaPrimeiraLinha;   // first line of the run-failed message
extern const QString kAguarde;          // the busy overlay's text

// The run-failed message for an error's own text: the fixed first line, a
// line break (CR LF), then the error's message.
QString mensagemFalha(const QString &erro);

} // namespace SincronizacaoTela
