/*
 * Blocking IPv4 TCP helpers on 127.0.0.1. ouvir and conectar both build their address through
 * endereco, and each closes its socket and returns -1 when any step fails.
 */
#include "Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Loopback {

namespace {

sockaddr_in endereco(quint16 porta)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(porta);
    return a;
}

} // namespace

int ouvir(quint16 *porta, int fila)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    const int um = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    // Port 0 lets bind pick a free port, and getsockname then reads the chosen port back into the
    // same struct.
    sockaddr_in a = endereco(0);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(fd, fila) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        ::close(fd);
        return -1;
    }
    *porta = ntohs(a.sin_port);
    return fd;
}

int conectar(quint16 porta)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    const sockaddr_in a = endereco(porta);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool enviarTudo(int fd, const void *dados, qint64 n)
{
    auto *p = static_cast<const char *>(dados);
    while (n > 0) {
        // send may write only part of the buffer, so the loop moves past each partial write; a
        // return of 0 also counts as failure.
        const ssize_t w = ::send(fd, p, size_t(n), MSG_NOSIGNAL);
        if (w <= 0)
            return false;
        p += w;
        n -= w;
    }
    return true;
}

} // namespace Loopback
