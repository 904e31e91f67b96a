#pragma once
// A loopback TCP relay in front of the central server, on a thread of its
// own (the connections it relays are made by blocking calls on the test's
// thread). It can play the attacker who strips TLS: it clears the TLS flag of
// the server's greeting, so a client that does not insist on TLS goes on in
// plain text; on every connection, or only on the second of each pair (a
// verified central connection is the check's handshake, then the driver's).
// It counts the connections it accepted.

#include <QtGlobal>

#include <atomic>
#include <thread>

class ProxyMysql {
public:
    enum class RetirarTls { Nunca, Sempre, SoDoDriver };
    ProxyMysql(quint16 portaDestino, RetirarTls retirar);
    ~ProxyMysql();
    ProxyMysql(const ProxyMysql &) = delete;
    ProxyMysql &operator=(const ProxyMysql &) = delete;

    bool ok() const { return m_porta != 0; }
    quint16 porta() const { return m_porta; }
    int conexoes() const { return m_conexoes.load(); }

private:
    void executar();

    quint16 m_destino;
    RetirarTls m_retirar;
    int m_ouvinte = -1;
    quint16 m_porta = 0;
    std::atomic<bool> m_parar{false};
    std::atomic<int> m_conexoes{0};
    std::thread m_thread;
};
