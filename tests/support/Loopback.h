#pragma once
// Plain TCP sockets on 127.0.0.1 for the tests' relays (blocking calls).

#include <QtGlobal>

namespace Loopback {

// A listening socket on 127.0.0.1 at a port the system picks, which goes to
// `porta`; -1 on failure.
int ouvir(quint16 *porta, int fila);
// A socket connected to 127.0.0.1:`porta`; -1 on failure.
int conectar(quint16 porta);
// Sends all `n` bytes (no SIGPIPE); false when the peer is gone.
bool enviarTudo(int fd, const void *dados, qint64 n);

} // namespace Loopback
