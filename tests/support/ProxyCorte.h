#pragma once
// A loopback TCP relay for fault tests, on a thread of its own, in front of
// a server on 127.0.0.1 (the central MariaDB; it relays TLS as it relays
// anything, byte for byte). It counts the bytes that pass, both directions
// and every connection together, and can be armed to act when the count
// reaches N:
//
//   Cortar    forwards exactly up to byte N, then closes both sides of every
//             open connection (the network drops);
//   Congelar  forwards exactly up to byte N, calls the trigger's callback
//             (which may kill the client process), and then forwards nothing
//             more on the open connections, closing each when either side
//             closes;
//   Avisar    calls the callback at byte N and goes on relaying the
//             server's bytes, but from then on drops whatever the client
//             sends: the test acts on its own clock (e.g. kills the client a
//             moment later), and a client quicker than that clock waits for
//             an answer that never comes instead of running on to its end.
//
// Either way the trigger fires once; until zerar(), connections made
// afterwards are relayed normally (after Avisar, only their server's side).
// It keeps a trace of the bytes in order (which side sent them), so
// a test can find where each phase of a conversation lies. The relay stops
// by itself after `vidaMaximaMs`, and at destruction.

#include <QVector>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

class ProxyCorte {
public:
    enum class Acao { Cortar, Congelar, Avisar };
    struct Trecho {
        qint64 inicio = 0;   // offset of its first byte in the count
        qint64 tamanho = 0;
        bool doCliente = false;   // sent by the client (else by the server)
        qint64 usInicio = 0;      // when its first and last chunks arrived (see usAgora)
        qint64 usFim = 0;
    };

    explicit ProxyCorte(quint16 portaDestino, int vidaMaximaMs = 15 * 60 * 1000);
    ~ProxyCorte();
    ProxyCorte(const ProxyCorte &) = delete;
    ProxyCorte &operator=(const ProxyCorte &) = delete;

    bool ok() const { return m_porta != 0; }
    quint16 porta() const { return m_porta; }

    // Acts when `bytes` have passed since the last zerar(). The callback runs
    // on the relay's thread, before anything else passes. With `respostas`
    // >= 0 it acts later: byte N passes and so do `respostas` more answers
    // of the server (runs of its bytes after the client's), and the trigger
    // is the first chunk of the next answer, of which nothing passes: the
    // request reached the server and was done, the client never hears.
    void armar(qint64 bytes, Acao acao, std::function<void()> aoDisparar = {}, int respostas = -1);
    // Counts from zero again, forgets the trace and disarms.
    void zerar();
    // Holds every chunk the client sends for this long before forwarding it
    // (0: none), so that a watcher of the client sees each phase begin
    // before its bytes pass.
    void setAtrasoDoCliente(int ms);

    qint64 total() const;
    bool disparou() const;
    // Microseconds since the last zerar(); when the trigger fired (-1: not yet).
    qint64 usAgora() const;
    qint64 usDisparo() const;
    // Bytes the client sent after the trigger fired.
    qint64 doClienteAposDisparo() const;
    QVector<Trecho> trechos() const;

private:
    struct Par;
    void executar();

    quint16 m_destino;
    int m_ouvinte = -1;
    quint16 m_porta = 0;
    qint64 m_vidaMaximaMs;
    std::atomic<bool> m_parar{false};
    std::thread m_thread;

    mutable std::mutex m_lock;
    qint64 m_total = 0;
    qint64 m_gatilho = -1;   // -1: disarmed
    int m_respostas = -1;
    bool m_alcancado = false;        // byte N passed (when waiting for answers)
    bool m_ultimoDoCliente = false;  // the last bytes that passed were the client's
    Acao m_acao = Acao::Cortar;
    std::function<void()> m_aoDisparar;
    bool m_disparou = false;
    qint64 m_usDisparo = -1;
    qint64 m_doClienteApos = 0;
    std::chrono::steady_clock::time_point m_zero = std::chrono::steady_clock::now();
    int m_atrasoCliente = 0;
    QVector<Trecho> m_trechos;
};
