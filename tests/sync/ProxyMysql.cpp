/*
 * Relays each accepted loopback connection to the destination port on one background thread,
 * polling every socket with a 50 ms timeout so the stop flag set by the destructor is noticed
 * soon. Each client/server pair is kept as a Par. Client bytes go straight to the server. On pairs
 * marked for stripping, the server's first bytes are buffered until retirarTls sees a whole
 * greeting, then forwarded with the TLS capability cleared. A failed read, a closed peer or a
 * failed write closes both ends of that pair.
 */
#include "ProxyMysql.h"

#include "Loopback.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

struct Par {
    int cliente = -1;
    int servidor = -1;
    // True only until the greeting has been forwarded; later server bytes pass untouched.
    bool retirarTls = false;
    std::vector<unsigned char> saudacao;   // the server's greeting while it is held back
};

// Clears CLIENT_SSL (0x0800) in a complete greeting packet; false when it is
// not one yet.
bool retirarTls(std::vector<unsigned char> &p)
{
    if (p.size() < 4)
        return false;
    // Three-byte little-endian payload length; the packet is whole once the 4-byte header plus
    // that payload is buffered.
    const size_t tamanho = p[0] | p[1] << 8 | p[2] << 16;
    if (p.size() < 4 + tamanho)
        return false;
    size_t i = 5;   // after the header and the protocol byte
    while (i < p.size() && p[i] != 0)
        ++i;
    // Example: a five-byte version string starting at index 5 puts its NUL at 10, so flags = 24
    // and byte 25 is the high byte of the little-endian lower capability word, where 0x08 is the
    // 0x0800 bit.
    const size_t flags = i + 1 + 4 + 8 + 1;   // version's NUL, id, challenge, filler
    if (flags + 1 < p.size())
        p[flags + 1] &= static_cast<unsigned char>(~0x08);
    return true;
}

} // namespace

ProxyMysql::ProxyMysql(quint16 portaDestino, RetirarTls retirar)
    : m_destino(portaDestino), m_retirar(retirar)
{
    m_ouvinte = Loopback::ouvir(&m_porta, 16);
    if (m_ouvinte < 0)
        return;
    m_thread = std::thread([this] { executar(); });
}

ProxyMysql::~ProxyMysql()
{
    m_parar = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_ouvinte >= 0)
        ::close(m_ouvinte);
}

void ProxyMysql::executar()
{
    std::vector<Par> pares;
    unsigned char buf[16384];
    while (!m_parar) {
        std::vector<pollfd> fds{{m_ouvinte, POLLIN, 0}};
        for (const Par &p : pares) {
            fds.push_back({p.cliente, POLLIN, 0});
            fds.push_back({p.servidor, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), 50) <= 0)
            continue;
        std::vector<size_t> fechar;
        for (size_t k = 0; k < pares.size(); ++k) {
            Par &p = pares[k];
            for (int lado = 0; lado < 2; ++lado) {
                // Slot 0 is the listener, so pair k's client is at 1+2k and its server at 2+2k;
                // lado 1 is the server side, the only one whose greeting is held.
                const pollfd &f = fds[1 + 2 * k + lado];
                if (!(f.revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t n = ::recv(f.fd, buf, sizeof buf, 0);
                const int destino = lado == 0 ? p.servidor : p.cliente;
                bool ok = n > 0;
                if (ok && lado == 1 && p.retirarTls) {
                    p.saudacao.insert(p.saudacao.end(), buf, buf + n);
                    if (retirarTls(p.saudacao)) {
                        ok = Loopback::enviarTudo(destino, p.saudacao.data(), p.saudacao.size());
                        p.saudacao.clear();
                        p.retirarTls = false;
                    }
                } else if (ok) {
                    ok = Loopback::enviarTudo(destino, buf, size_t(n));
                }
                if (!ok) {
                    fechar.push_back(k);
                    // The other side of a failed pair is skipped this round.
                    break;
                }
            }
        }
        // Pairs are erased from the back so the indices still to be erased stay valid.
        for (auto it = fechar.rbegin(); it != fechar.rend(); ++it) {
            ::close(pares[*it].cliente);
            ::close(pares[*it].servidor);
            pares.erase(pares.begin() + long(*it));
        }
        // New pairs are added after the reads because fds was built before them; they are polled
        // from the next iteration.
        if (fds[0].revents & POLLIN) {
            const int cliente = ::accept(m_ouvinte, nullptr, nullptr);
            if (cliente < 0)
                continue;
            const int servidor = Loopback::conectar(m_destino);
            if (servidor < 0) {
                ::close(cliente);
                continue;
            }
            // fetch_add returns the count before this connection, so the first is 0 and SoDoDriver
            // strips the second, fourth and so on.
            const int numero = m_conexoes.fetch_add(1);
            const bool retirar = m_retirar == RetirarTls::Sempre
                                 || (m_retirar == RetirarTls::SoDoDriver && numero % 2 == 1);
            pares.push_back({cliente, servidor, retirar, {}});
        }
    }
    for (const Par &p : pares) {
        ::close(p.cliente);
        ::close(p.servidor);
    }
}
