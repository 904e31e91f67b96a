// Tests of the password verifier kept on the device instead of the password.

#include "VerificadorSenha.h"

#include "AppError.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTest>

// Exercises VerificadorSenha::gerar and VerificadorSenha::confere together: every verifier that
// gerar writes must be accepted by confere for the same password only, and confere must turn down
// any stored string that has been tampered with or is malformed.
class TstVerificadorSenha : public QObject
{
    Q_OBJECT

private slots:
    void gerarEConferir();
    void verificarSenhaRecusa_data();
    void verificarSenhaRecusa();
};

void TstVerificadorSenha::gerarEConferir()
{
    const QString a = VerificadorSenha::gerar(QStringLiteral("Segredo1"));
    const QString b = VerificadorSenha::gerar(QStringLiteral("Segredo1"));
    // Anchored at both ends with exactly three captures (iteration count, base64 salt, base64
    // hash), so a fifth '$' part or a missing part fails the match.
    static const QRegularExpression forma(QStringLiteral(R"(^pbkdf2-sha256\$(\d+)\$([A-Za-z0-9+/=]+)\$([A-Za-z0-9+/=]+)$)"));
    for (const QString &h : {a, b}) {
        const auto m = forma.match(h);
        QVERIFY2(m.hasMatch(), qPrintable(h));
        // Without an explicit count, gerar writes at least 100000 iterations.
        QVERIFY(m.captured(1).toInt() >= 100000);
        QCOMPARE(QByteArray::fromBase64(m.captured(2).toLatin1()).size(), 16);
        // 16 decoded salt bytes and 32 hash bytes, the SHA-256 output size.
        QCOMPARE(QByteArray::fromBase64(m.captured(3).toLatin1()).size(), 32);
        QVERIFY(h.size() <= 100);
        // The stored text never carries the password itself.
        QVERIFY(!h.contains(QLatin1String("Segredo1")));
    }
    // A fresh salt on every call.
    QVERIFY(a != b);
    QVERIFY(VerificadorSenha::confere(QStringLiteral("Segredo1"), a));
    QVERIFY(VerificadorSenha::confere(QStringLiteral("Segredo1"), b));
    QVERIFY(!VerificadorSenha::confere(QStringLiteral("segredo1"), a));
    // Matching is on the exact text: a change of case or a trailing space is rejected, so confere
    // neither folds case nor trims.
    QVERIFY(!VerificadorSenha::confere(QStringLiteral("Segredo1 "), a));
    QVERIFY(!VerificadorSenha::confere(QString(), a));

    const QString acentos = VerificadorSenha::gerar(QStringLiteral("pão-de-açúcar"));
    QVERIFY(VerificadorSenha::confere(QStringLiteral("pão-de-açúcar"), acentos));
    // Accents are hashed as written, so the same word without them does not match.
    QVERIFY(!VerificadorSenha::confere(QStringLiteral("pao-de-acucar"), acentos));
    // An empty password still gets a full verifier that only the empty password matches.
    const QString vazia = VerificadorSenha::gerar(QString());
    QVERIFY(VerificadorSenha::confere(QString(), vazia));
    QVERIFY(!VerificadorSenha::confere(QStringLiteral("x"), vazia));

    // The published PBKDF2-HMAC-SHA256 vector ("password", "salt", one
    // iteration) pins the algorithm, so stored verifiers stay readable.
    const QString vetor = QStringLiteral("pbkdf2-sha256$1$") + QString::fromLatin1(QByteArray("salt").toBase64())
                          + QLatin1Char('$')
                          + QString::fromLatin1(
                              QByteArray::fromHex("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b")
                                  .toBase64());
    QVERIFY(VerificadorSenha::confere(QStringLiteral("password"), vetor));
    QVERIFY(!VerificadorSenha::confere(QStringLiteral("passwor"), vetor));

    // Another iteration count travels in the verifier; one outside the
    // checked bounds is never written.
    const QString barato = VerificadorSenha::gerar(QStringLiteral("Segredo1"), 1000);
    QVERIFY2(barato.startsWith(QLatin1String("pbkdf2-sha256$1000$")), qPrintable(barato));
    QVERIFY(VerificadorSenha::confere(QStringLiteral("Segredo1"), barato));
    QVERIFY(!VerificadorSenha::confere(QStringLiteral("Segredo2"), barato));
    // Zero, a negative count and one above ten million make gerar throw AppError instead of
    // returning a verifier.
    for (int fora : {0, -1, 10000001})
        QVERIFY_THROWS_EXCEPTION(AppError, VerificadorSenha::gerar(QStringLiteral("x"), fora));
}

void TstVerificadorSenha::verificarSenhaRecusa_data()
{
    QTest::addColumn<QString>("guardado");
    // A genuine verifier for "Segredo1", split on '$' into scheme, iterations, salt and hash, so
    // each row below changes exactly one part.
    const QString bom = VerificadorSenha::gerar(QStringLiteral("Segredo1"));
    const QStringList p = bom.split(QLatin1Char('$'));
    QString trocado = p[3];
    // Swapping the first character between 'A' and 'B' always changes it while keeping valid
    // base64 of the same decoded length, so only the value differs.
    trocado[0] = trocado[0] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    QString salTrocado = p[2];
    salTrocado[0] = salTrocado[0] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');

    QTest::newRow("vazio") << QString();
    // The plain password stored in place of a verifier must not pass.
    QTest::newRow("a propria senha") << QStringLiteral("Segredo1");
    QTest::newRow("hash alterado") << QStringList{p[0], p[1], p[2], trocado}.join(QLatin1Char('$'));
    QTest::newRow("sal alterado") << QStringList{p[0], p[1], salTrocado, p[3]}.join(QLatin1Char('$'));
    // 100001 lies inside the accepted range, so the iteration count itself must feed the
    // derivation for this row to fail.
    QTest::newRow("iteracoes alteradas") << QStringList{p[0], QStringLiteral("100001"), p[2], p[3]}.join(QLatin1Char('$'));
    QTest::newRow("outro esquema") << QStringList{QStringLiteral("pbkdf2-sha1"), p[1], p[2], p[3]}.join(QLatin1Char('$'));
    QTest::newRow("iteracoes zero") << QStringList{p[0], QStringLiteral("0"), p[2], p[3]}.join(QLatin1Char('$'));
    QTest::newRow("iteracoes absurdas") << QStringList{p[0], QStringLiteral("999999999"), p[2], p[3]}.join(QLatin1Char('$'));
    QTest::newRow("iteracoes nao numericas") << QStringList{p[0], QStringLiteral("mil"), p[2], p[3]}.join(QLatin1Char('$'));
    QTest::newRow("base64 invalido") << QStringList{p[0], p[1], QStringLiteral("***"), p[3]}.join(QLatin1Char('$'));
    QTest::newRow("hash curto") << QStringList{p[0], p[1], p[2], QStringLiteral("AAAA")}.join(QLatin1Char('$'));
    QTest::newRow("sal vazio") << QStringList{p[0], p[1], QString(), p[3]}.join(QLatin1Char('$'));
    QTest::newRow("partes a mais") << bom + QStringLiteral("$x");
    QTest::newRow("partes a menos") << QStringList{p[0], p[1], p[2]}.join(QLatin1Char('$'));
}

void TstVerificadorSenha::verificarSenhaRecusa()
{
    QFETCH(QString, guardado);
    // Every row is checked with the correct password, so each rejection comes from the stored
    // string alone.
    QVERIFY(!VerificadorSenha::confere(QStringLiteral("Segredo1"), guardado));
}

// QTEST_GUILESS_MAIN needs no widgets, only a core application.
QTEST_GUILESS_MAIN(TstVerificadorSenha)
#include "tst_verificador_senha.moc"
