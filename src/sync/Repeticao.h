#pragma once
// Retrying a central write or read that failed for a passing reason.
//
// With several servers (a Galera cluster, where every server accepts
// writes) two failures are part of normal work and go away when the step
// runs again: a certification conflict, reported as a deadlock (error 1213,
// also a lock wait time-out, 1205), when another server committed a change
// to the same row first; and a lost server (2006 "gone away", 2013 "lost
// connection", 1053 shutdown in progress, 1047 a server not yet in the
// cluster, "can't connect"/refused when connecting again). Such a step runs
// again after a short, growing pause; for a lost server the connection is
// closed first, and the next one starts from the next server of the
// setting. Any other error, and the last failure once the tries run out,
// propagate as they are, with their own message.
//
// Repeating a step is safe for the transfers: an upload batch looks up its
// central rows by GUID and company every time it runs, so a batch whose
// commit reached the server before the connection broke is updated, never
// inserted twice; a download only reads centrally.

#include <QString>
#include <functional>

namespace Repeticao {

enum class Falha {
    Outra,          // not retried
    Conflito,       // run again on the same connection
    ConexaoPerdida  // reconnect (to the next server), then run again
};

// What kind of failure the error message reports.
Falha classificar(const QString &mensagem);

struct Politica {
    int tentativas = 5;        // runs in all, the first included
    int pausaInicialMs = 200;  // before the second run; doubled each time
    int pausaMaximaMs = 2000;
};

// Runs `passo`; on a conflict or a lost connection pauses and runs it again
// (calling `reconectar` first for a lost connection), at most
// `politica.tentativas` runs in all. Raises the last error when every run
// failed, and any other error at once.
void executar(const std::function<void()> &passo, const std::function<void()> &reconectar,
              const Politica &politica = {});

} // namespace Repeticao
