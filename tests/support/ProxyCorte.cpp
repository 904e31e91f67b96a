/*
 * A TCP relay that runs on its own thread and can inject faults. The constructor starts executar,
 * which polls the listening socket and every client/server pair, forwards chunks, counts the
 * forwarded bytes under m_lock and fires the armed trigger. The test thread reaches the same state
 * only through armar, zerar and the getters, all under m_lock. m_parar is the one lock-free
 * signal, and the destructor sets it before joining. Callbacks and sends run with the lock
 * released.
 */
#include "ProxyCorte.h"

#include "Loopback.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

struct ProxyCorte::Par {
    int cliente = -1;
    int servidor = -1;
    bool congelado = false;   // after the trigger: nothing more is forwarded
};


ProxyCorte::ProxyCorte(quint16 portaDestino, int vidaMaximaMs)
    : m_destino(portaDestino), m_vidaMaximaMs(vidaMaximaMs)
{
    // If listening fails, no thread starts and m_porta stays 0, so ok() reports false.
    m_ouvinte = Loopback::ouvir(&m_porta, 64);
    if (m_ouvinte < 0)
        return;
    m_thread = std::thread([this] { executar(); });
}

ProxyCorte::~ProxyCorte()
{
    // The loop rechecks m_parar after each poll of at most 50 ms, plus any client delay. The
    // listener is closed only after join, so the thread never polls a closed descriptor.
    m_parar = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_ouvinte >= 0)
        ::close(m_ouvinte);
}

void ProxyCorte::armar(qint64 bytes, Acao acao, std::function<void()> aoDisparar, int respostas)
{
    std::lock_guard<std::mutex> g(m_lock);
    // m_total is left alone, so `bytes` counts from the last zerar, not from this call; m_disparou
    // is reset so the trigger can fire again.
    m_gatilho = bytes;
    m_respostas = respostas;
    m_alcancado = false;
    m_acao = acao;
    m_aoDisparar = std::move(aoDisparar);
    m_disparou = false;
}

void ProxyCorte::zerar()
{
    std::lock_guard<std::mutex> g(m_lock);
    m_total = 0;
    m_gatilho = -1;
    m_respostas = -1;
    m_alcancado = false;
    m_ultimoDoCliente = false;
    m_aoDisparar = {};
    m_disparou = false;
    m_usDisparo = -1;
    m_doClienteApos = 0;
    m_trechos.clear();
    // All microsecond times (usAgora, usDisparo, the trace) are measured from here.
    m_zero = std::chrono::steady_clock::now();
}

void ProxyCorte::setAtrasoDoCliente(int ms)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_atrasoCliente = ms;
}

qint64 ProxyCorte::total() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_total;
}

bool ProxyCorte::disparou() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_disparou;
}

qint64 ProxyCorte::usAgora() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - m_zero).count();
}

qint64 ProxyCorte::usDisparo() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_usDisparo;
}

qint64 ProxyCorte::doClienteAposDisparo() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_doClienteApos;
}

QVector<ProxyCorte::Trecho> ProxyCorte::trechos() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_trechos;
}

void ProxyCorte::executar()
{
    using Relogio = std::chrono::steady_clock;
    const auto fim = Relogio::now() + std::chrono::milliseconds(m_vidaMaximaMs);
    std::vector<Par> pares;
    char buf[16384];
    while (!m_parar && Relogio::now() < fim) {
        // Index 0 is the listener, and pair k sits at 1+2k (client) and 2+2k (server). pares
        // changes only after the read loop, so these indices stay valid for the whole round.
        std::vector<pollfd> fds{{m_ouvinte, POLLIN, 0}};
        for (const Par &p : pares) {
            fds.push_back({p.cliente, POLLIN, 0});
            fds.push_back({p.servidor, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), 50) <= 0)
            continue;
        std::vector<bool> fechar(pares.size(), false);
        bool fecharTodos = false;
        for (size_t k = 0; k < pares.size() && !fecharTodos; ++k) {
            for (int lado = 0; lado < 2 && !fechar[k]; ++lado) {
                const pollfd &f = fds[1 + 2 * k + size_t(lado)];
                if (!(f.revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const bool doCliente = lado == 0;
                // 0 (peer closed) or an error marks the pair for closing after the round.
                const ssize_t n = ::recv(f.fd, buf, sizeof buf, 0);
                if (n <= 0) {
                    fechar[k] = true;
                    continue;
                }
                const auto chegada = Relogio::now();
                int atraso = 0;
                bool avisado = false;
                {
                    std::lock_guard<std::mutex> g(m_lock);
                    // Client bytes after the trigger are counted here even when they are then
                    // dropped.
                    if (doCliente && m_disparou)
                        m_doClienteApos += n;
                    avisado = m_disparou && m_acao == Acao::Avisar;
                    atraso = doCliente ? m_atrasoCliente : 0;
                }
                // Dropped chunks are still read so the sockets keep draining; they never reach
                // m_total or the trace.
                if (pares[k].congelado || (doCliente && avisado))
                    continue;   // read and dropped

                // The sleep runs outside the lock but stalls the whole thread, so every pair
                // waits.
                if (atraso > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(atraso));

                // How much of the chunk passes: all of it, or up to the trigger.
                qint64 passa = n;
                bool dispara = false;
                Acao acao = Acao::Cortar;
                std::function<void()> aoDisparar;
                {
                    std::lock_guard<std::mutex> g(m_lock);
                    const qint64 us =
                        std::chrono::duration_cast<std::chrono::microseconds>(chegada - m_zero).count();
                    // With answers to wait for, byte N only starts the count:
                    // the trigger is the first chunk of the server's answer
                    // after that many more, of which nothing passes.
                    bool chegou = false;
                    // Example, armar(100, Cortar, cb, 1): a client chunk taking the total from 0
                    // to 120 sets m_alcancado and passes whole. The server's next chunk follows
                    // client bytes, so m_respostas goes from 1 to 0, and that chunk passes. The
                    // client's next request passes. The server's first chunk after it sets chegou,
                    // and passa is 0.
                    if (m_gatilho >= 0 && m_respostas >= 0) {
                        if (m_alcancado && !doCliente && m_ultimoDoCliente) {
                            if (m_respostas == 0)
                                chegou = true;
                            else
                                --m_respostas;
                        }
                        if (m_total + n >= m_gatilho)
                            m_alcancado = true;
                    } else if (m_gatilho >= 0 && m_total + n >= m_gatilho) {
                        chegou = true;
                    }
                    if (chegou) {
                        m_usDisparo = us;
                        // Avisar lets the whole chunk through.
                        passa = m_acao == Acao::Avisar ? n
                                : m_respostas >= 0     ? 0
                                                       : qMax<qint64>(0, m_gatilho - m_total);
                        dispara = true;
                        acao = m_acao;
                        // The callback is moved out and run only after the lock is released and
                        // the allowed bytes are sent, so it can call the getters.
                        aoDisparar = std::move(m_aoDisparar);
                        m_aoDisparar = {};
                        m_gatilho = -1;
                        m_disparou = true;
                    }
                    if (passa > 0) {
                        // Consecutive chunks from the same side merge into one Trecho that keeps
                        // its first usInicio.
                        if (!m_trechos.isEmpty() && m_trechos.last().doCliente == doCliente) {
                            m_trechos.last().tamanho += passa;
                            m_trechos.last().usFim = us;
                        } else {
                            m_trechos.append({m_total, passa, doCliente, us, us});
                        }
                        m_total += passa;
                        m_ultimoDoCliente = doCliente;
                    }
                }
                const int destino = doCliente ? pares[k].servidor : pares[k].cliente;
                // A failed send closes only this pair.
                if (passa > 0 && !Loopback::enviarTudo(destino, buf, passa)) {
                    fechar[k] = true;
                    continue;
                }
                if (dispara) {
                    if (aoDisparar)
                        aoDisparar();
                    if (acao == Acao::Cortar) {
                        // Setting fecharTodos stops the scan of the remaining pairs for this
                        // round.
                        fecharTodos = true;
                    } else if (acao == Acao::Congelar) {
                        for (Par &p : pares)
                            p.congelado = true;
                    }
                }
            }
        }
        // Walking backwards lets erase run without shifting pairs not yet visited; fechar still
        // matches pares because accept comes later.
        for (size_t k = pares.size(); k-- > 0;) {
            if (fecharTodos || fechar[k]) {
                ::shutdown(pares[k].cliente, SHUT_RDWR);
                ::shutdown(pares[k].servidor, SHUT_RDWR);
                ::close(pares[k].cliente);
                ::close(pares[k].servidor);
                pares.erase(pares.begin() + long(k));
            }
        }
        // A pair accepted here was not in this round's fds, so it is first polled in the next
        // round.
        if (fds[0].revents & POLLIN) {
            const int cliente = ::accept(m_ouvinte, nullptr, nullptr);
            if (cliente < 0)
                continue;
            // Each accepted client gets its own new, blocking connection to the destination.
            const int servidor = Loopback::conectar(m_destino);
            if (servidor < 0) {
                ::close(cliente);
                continue;
            }
            pares.push_back({cliente, servidor, false});
        }
    }
    for (const Par &p : pares) {
        ::close(p.cliente);
        ::close(p.servidor);
    }
}
