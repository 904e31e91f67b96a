#pragma once
// A stand-in for Facebook on 127.0.0.1, answering the requests the sign-in
// makes: the OAuth dialog (a page with "Continuar" and "Agora não"), its
// redirect to the login-success page (with a token, a refusal, a token on
// another page or a wrong state), the Graph API profile and the picture.
// It records every request it receives.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUrlQuery>

class QTcpSocket;

class FacebookFalso : public QObject {
    Q_OBJECT
public:
    // Where "Continuar" sends the browser ("Agora não" always refuses).
    enum class Redirecionamento { Token, TokenOutraPagina, StateErrado };
    // What the picture address answers.
    enum class Foto { Imagem, NaoEncontrada, ErroServidor, NaoImagem, GrandeDemais };

    struct Pedido {
        QByteArray alvo;   // path and query, as sent
        QHash<QByteArray, QByteArray> cabecalhos;   // names in lower case
    };

    static const QByteArray kToken;

    explicit FacebookFalso(QObject *parent = nullptr);
    bool iniciar();
    QString base() const;   // http://127.0.0.1:<port>
    QString enderecoGraph() const { return base() + QStringLiteral("/v19.0"); }
    QString urlFoto() const { return base() + QStringLiteral("/foto/150.jpg"); }

    Redirecionamento redirecionamento = Redirecionamento::Token;
    Foto foto = Foto::Imagem;
    QByteArray perfil;   // body of the profile answer
    int statusPerfil = 200;
    // Holds the profile answer until liberarPerfil().
    bool segurarPerfil = false;
    void liberarPerfil();

    const QList<Pedido> &pedidos() const { return m_pedidos; }
    QList<Pedido> pedidosEm(const QByteArray &caminho) const;
    // The query of the last OAuth dialog request.
    QUrlQuery ultimoDialogo() const { return m_dialogo; }

private:
    void novaConexao();
    void ler(QTcpSocket *s);
    void responder(QTcpSocket *s, const Pedido &p);
    static void enviar(QTcpSocket *s, int status, const QByteArray &tipo, const QByteArray &corpo,
                       const QByteArray &extra = {});

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<Pedido> m_pedidos;
    QUrlQuery m_dialogo;
    QPointer<QTcpSocket> m_perfilSeguro;
};
