#pragma once
// A TCP relay on the loopback interface that holds every chunk of bytes for
// a fixed time before passing it on, in each direction: a stand-in for a
// phone link to the central server, for the benchmark only.
//
// It listens on 127.0.0.1 (a port the system picks) and relays each
// connection to a port of 127.0.0.1; it refuses any other target. Chunks keep
// their order, and chunks in flight overlap, so the link adds latency, not a
// bandwidth limit. It is bounded: at most kMaxConexoes connections, and it
// stops by itself after `limite` even if nobody stops it; the destructor
// stops it and joins every thread.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class ProxyAtraso {
public:
    using Relogio = std::chrono::steady_clock;

    ProxyAtraso(int portaDestino, std::chrono::milliseconds atraso, std::chrono::seconds limite)
        : m_portaDestino(portaDestino), m_atraso(atraso), m_fim(Relogio::now() + limite)
    {
        m_escuta = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_escuta < 0)
            throw std::runtime_error("proxy: socket");
        int um = 1;
        ::setsockopt(m_escuta, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
        sockaddr_in a = enderecoLoopback(0);
        if (::bind(m_escuta, reinterpret_cast<sockaddr *>(&a), sizeof a) < 0 || ::listen(m_escuta, 8) < 0)
            throw std::runtime_error("proxy: bind/listen em 127.0.0.1");
        socklen_t n = sizeof a;
        ::getsockname(m_escuta, reinterpret_cast<sockaddr *>(&a), &n);
        m_porta = ntohs(a.sin_port);
        m_aceitador = std::thread([this] { aceitar(); });
    }

    ~ProxyAtraso()
    {
        m_parar = true;
        m_aceitador.join();
        ::close(m_escuta);
        for (auto &c : m_conexoes)
            c->parar();
    }

    int porta() const { return m_porta; }

private:
    static constexpr int kMaxConexoes = 16;
    static constexpr int kPassoMs = 50;   // how often the loops look at the stop flags

    static sockaddr_in enderecoLoopback(int porta)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(porta));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }

    bool acabou() const { return m_parar || Relogio::now() >= m_fim; }

    // One direction: a reader that stamps each chunk and a writer that
    // sends it once its time has come.
    struct Sentido {
        std::mutex m;
        std::condition_variable cv;
        std::deque<std::pair<Relogio::time_point, std::string>> fila;
        bool fechado = false;
    };

    class Conexao {
    public:
        Conexao(ProxyAtraso *p, int cliente, int servidor) : m_p(p), m_cliente(cliente), m_servidor(servidor)
        {
            m_threads.emplace_back([this] { ler(m_cliente, m_ida); });
            m_threads.emplace_back([this] { escrever(m_servidor, m_ida); });
            m_threads.emplace_back([this] { ler(m_servidor, m_volta); });
            m_threads.emplace_back([this] { escrever(m_cliente, m_volta); });
        }
        void parar()
        {
            for (Sentido *s : {&m_ida, &m_volta}) {
                std::lock_guard<std::mutex> l(s->m);
                s->fechado = true;
                s->cv.notify_all();
            }
            for (auto &t : m_threads)
                t.join();
            ::close(m_cliente);
            ::close(m_servidor);
        }

    private:
        void ler(int fd, Sentido &s)
        {
            char buf[65536];
            while (!m_p->acabou()) {
                {
                    std::lock_guard<std::mutex> l(s.m);
                    if (s.fechado)
                        break;
                }
                pollfd pf{fd, POLLIN, 0};
                const int r = ::poll(&pf, 1, kPassoMs);
                if (r == 0)
                    continue;
                const ssize_t n = r > 0 ? ::recv(fd, buf, sizeof buf, 0) : -1;
                if (n <= 0)
                    break;
                std::lock_guard<std::mutex> l(s.m);
                s.fila.emplace_back(Relogio::now() + m_p->m_atraso, std::string(buf, size_t(n)));
                s.cv.notify_all();
            }
            std::lock_guard<std::mutex> l(s.m);
            s.fechado = true;
            s.cv.notify_all();
        }
        void escrever(int fd, Sentido &s)
        {
            std::unique_lock<std::mutex> l(s.m);
            while (!m_p->acabou()) {
                if (s.fila.empty()) {
                    if (s.fechado)
                        break;
                    s.cv.wait_for(l, std::chrono::milliseconds(kPassoMs));
                    continue;
                }
                const auto quando = s.fila.front().first;
                if (Relogio::now() < quando) {
                    s.cv.wait_until(l, quando);
                    continue;
                }
                std::string dados = std::move(s.fila.front().second);
                s.fila.pop_front();
                l.unlock();
                size_t feito = 0;
                while (feito < dados.size()) {
                    const ssize_t n = ::send(fd, dados.data() + feito, dados.size() - feito, MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    feito += size_t(n);
                }
                l.lock();
                if (feito < dados.size())
                    break;
            }
            s.fechado = true;
            ::shutdown(fd, SHUT_WR);
        }

        ProxyAtraso *m_p;
        int m_cliente, m_servidor;
        Sentido m_ida, m_volta;
        std::vector<std::thread> m_threads;
    };

    void aceitar()
    {
        while (!acabou() && int(m_conexoes.size()) < kMaxConexoes) {
            pollfd pf{m_escuta, POLLIN, 0};
            if (::poll(&pf, 1, kPassoMs) <= 0)
                continue;
            const int cliente = ::accept(m_escuta, nullptr, nullptr);
            if (cliente < 0)
                continue;
            const int servidor = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a = enderecoLoopback(m_portaDestino);
            if (servidor < 0 || ::connect(servidor, reinterpret_cast<sockaddr *>(&a), sizeof a) < 0) {
                ::close(cliente);
                if (servidor >= 0)
                    ::close(servidor);
                continue;
            }
            int um = 1;
            ::setsockopt(cliente, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
            ::setsockopt(servidor, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
            m_conexoes.push_back(std::make_unique<Conexao>(this, cliente, servidor));
        }
    }

    int m_portaDestino;
    std::chrono::milliseconds m_atraso;
    Relogio::time_point m_fim;
    int m_escuta = -1;
    int m_porta = 0;
    std::atomic<bool> m_parar{false};
    std::thread m_aceitador;
    std::vector<std::unique_ptr<Conexao>> m_conexoes;
};
