#include "Repeticao.h"

#include "AppError.h"

#include <QStringList>
#include <QThread>

namespace Repeticao {

Falha classificar(const QString &mensagem)
{
    // The server's and the client library's own texts (English whatever
    // the device's language), and the TLS check's refusal to connect.
    static const QStringList conflitos{
        QStringLiteral("Deadlock found"),               // 1213, a certification conflict on Galera
        QStringLiteral("Lock wait timeout exceeded"),   // 1205
    };
    static const QStringList conexao{
        QStringLiteral("server has gone away"),         // 2006
        QStringLiteral("Lost connection to"),           // 2013
        QStringLiteral("Can't connect to"),             // 2002, 2003
        QStringLiteral("Connection refused"),
        QStringLiteral("Server shutdown in progress"),  // 1053
        QStringLiteral("Connection was killed"),        // 1927
        QStringLiteral("WSREP has not yet prepared node"),  // 1047
        QStringLiteral("Não foi possível conectar ao servidor central"),
    };
    for (const QString &t : conflitos)
        if (mensagem.contains(t, Qt::CaseInsensitive))
            return Falha::Conflito;
    for (const QString &t : conexao)
        if (mensagem.contains(t, Qt::CaseInsensitive))
            return Falha::ConexaoPerdida;
    return Falha::Outra;
}

void executar(const std::function<void()> &passo, const std::function<void()> &reconectar,
              const Politica &politica)
{
    const int tentativas = qMax(1, politica.tentativas);
    int pausa = qMax(0, politica.pausaInicialMs);
    for (int tentativa = 1;; ++tentativa) {
        try {
            passo();
            return;
        } catch (const AppError &e) {
            const Falha falha = classificar(e.message());
            if (falha == Falha::Outra || tentativa >= tentativas)
                throw;
            if (pausa > 0)
                QThread::msleep(ulong(pausa));
            pausa = qMin(pausa * 2, qMax(politica.pausaMaximaMs, 0));
            if (falha == Falha::ConexaoPerdida && reconectar) {
                try {
                    reconectar();
                } catch (const AppError &) {
                    // Connecting again is part of the next run: its failure
                    // is that run's.
                }
            }
        }
    }
}

} // namespace Repeticao
