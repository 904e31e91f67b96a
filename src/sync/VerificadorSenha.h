#pragma once
// The password verifier kept in CONFIGURACAO.SENHA instead of the password:
// a salted PBKDF2-HMAC-SHA256 hash, "pbkdf2-sha256$<iterations>$<salt>$<hash>"
// (salt and hash in base64), and its check.

#include <QString>

class VerificadorSenha {
public:
    // A new verifier of `senha` with a fresh random salt.
    static QString gerar(const QString &senha);
    // The same with another iteration count, which the verifier carries
    // (the tests store cheap ones: their sign-ins check the same format).
    static QString gerar(const QString &senha, int iteracoes);
    // True when `verificador` is a well-formed verifier of `senha`; a damaged
    // or forged verifier is simply refused.
    static bool confere(const QString &senha, const QString &verificador);
};
