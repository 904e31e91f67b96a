#include "VerificadorSenha.h"

#include "AppError.h"

#include <QRandomGenerator>
#include <QStringList>
#include <openssl/evp.h>

namespace {

// Password verifier: "pbkdf2-sha256$<iterations>$<base64 salt>$<base64 hash>",
// 90 characters with these sizes.
const QString kEsquemaSenha = QStringLiteral("pbkdf2-sha256");
constexpr int kIteracoes = 100000;
constexpr int kTamanhoSal = 16;
constexpr int kTamanhoHash = 32;
// Bounds accepted when checking a stored verifier, so that a damaged or
// forged value cannot make the check run for minutes.
constexpr int kIteracoesMaximas = 10000000;

// PBKDF2-HMAC-SHA256 through OpenSSL: a sign-in derives the key two or three
// times, and OpenSSL does 100,000 iterations in about 100 ms on a desktop.
QByteArray derivar(const QString &senha, const QByteArray &sal, int iteracoes, int tamanho)
{
    const QByteArray utf8 = senha.toUtf8();
    QByteArray chave(tamanho, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char *>(sal.constData()),
                          int(sal.size()), iteracoes, EVP_sha256(), tamanho,
                          reinterpret_cast<unsigned char *>(chave.data()))
        != 1)
        throw AppError(QStringLiteral("Falha ao calcular o resumo da senha"));
    return chave;
}

} // namespace


QString VerificadorSenha::gerar(const QString &senha)
{
    return gerar(senha, kIteracoes);
}

QString VerificadorSenha::gerar(const QString &senha, int iteracoes)
{
    if (iteracoes < 1 || iteracoes > kIteracoesMaximas)
        throw AppError(QStringLiteral("Número de iterações da senha fora do intervalo"));
    QByteArray sal(kTamanhoSal, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(sal.data()), kTamanhoSal / 4);
    const QByteArray hash = derivar(senha, sal, iteracoes, kTamanhoHash);
    return kEsquemaSenha + QLatin1Char('$') + QString::number(iteracoes) + QLatin1Char('$')
           + QString::fromLatin1(sal.toBase64()) + QLatin1Char('$') + QString::fromLatin1(hash.toBase64());
}

bool VerificadorSenha::confere(const QString &senha, const QString &hashGuardado)
{
    const QStringList partes = hashGuardado.split(QLatin1Char('$'));
    if (partes.size() != 4 || partes[0] != kEsquemaSenha)
        return false;
    bool ok = false;
    const int iteracoes = partes[1].toInt(&ok);
    if (!ok || iteracoes < 1 || iteracoes > kIteracoesMaximas)
        return false;
    const auto salDecodificado =
        QByteArray::fromBase64Encoding(partes[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hashDecodificado =
        QByteArray::fromBase64Encoding(partes[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salDecodificado || !hashDecodificado)
        return false;
    const QByteArray &sal = *salDecodificado;
    const QByteArray &esperado = *hashDecodificado;
    if (sal.isEmpty() || esperado.size() < 16 || esperado.size() > 64)
        return false;
    const QByteArray calculado = derivar(senha, sal, iteracoes, int(esperado.size()));
    // Constant-time comparison: every byte is looked at whatever differs.
    unsigned char diferenca = 0;
    for (qsizetype i = 0; i < calculado.size(); ++i)
        diferenca |= static_cast<unsigned char>(calculado[i] ^ esperado[i]);
    return calculado.size() == esperado.size() && diferenca == 0;
}

