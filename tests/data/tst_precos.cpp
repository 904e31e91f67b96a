// Tests of the money texts and the price-table rule, under the Brazilian and
// the US number formats.

#include "Precos.h"

#include <QLocale>
#include <QTest>

class TstPrecos : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls cleanup after every test function, so the en_US default that textos sets for
    // its last rows is put back to pt_BR and does not reach a later test.
    void cleanup() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void precoPorTabela_data();
    void precoPorTabela();

    void textos_data();
    void textos();
};

void TstPrecos::precoPorTabela_data()
{
    QTest::addColumn<double>("venda");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<double>("percentual");
    QTest::addColumn<double>("esperado");

    // Only this exact text counts as a discount. The rows that follow expect every other type to
    // add the percentage, including an empty type, a lower-case first letter and a missing accent.
    // For example, 100 with 10% gives 90 or 110.
    const QString desconto = QStringLiteral("Desconto sobre o preço de venda");
    QTest::newRow("desconto 10%") << 100.0 << desconto << 10.0 << 90.0;
    QTest::newRow("acrescimo 10%") << 100.0 << QStringLiteral("Acréscimo sobre o preço de venda") << 10.0 << 110.0;
    QTest::newRow("zero por cento") << 100.0 << desconto << 0.0 << 100.0;
    QTest::newRow("tipo vazio") << 100.0 << QString() << 10.0 << 110.0;
    QTest::newRow("so difere na caixa") << 100.0 << QStringLiteral("desconto sobre o preço de venda") << 10.0 << 110.0;
    QTest::newRow("so difere no acento") << 100.0 << QStringLiteral("Desconto sobre o preco de venda") << 10.0 << 110.0;
    // 10 * (1 + 3.333 / 100) = 10.3333. The 1e-9 tolerance means precoPorTabela must return the
    // unrounded price, not one cut to cents.
    QTest::newRow("acrescimo 3,333%") << 10.0 << QStringLiteral("Acréscimo") << 3.333 << 10.3333;
}

void TstPrecos::precoPorTabela()
{
    QFETCH(double, venda);
    QFETCH(QString, tipo);
    QFETCH(double, percentual);
    QFETCH(double, esperado);
    // The comparison allows a tiny tolerance because the percentage arithmetic is floating point
    // and could miss the expected value by its last bit.
    QVERIFY(qAbs(Precos::precoPorTabela(venda, tipo, percentual) - esperado) < 1e-9);
}

void TstPrecos::textos_data()
{
    QTest::addColumn<QString>("localidade");
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("centavos");
    QTest::addColumn<QString>("dinheiro");
    QTest::addColumn<QString>("curto");

    // centavos is the value rounded to two places. dinheiro is "R$ " plus grouped digits with
    // exactly two decimals, in the default locale's separators. curto has no grouping and no
    // trailing zeros.
    QTest::newRow("pt-BR milhar") << "pt_BR" << 1234.56 << 1234.56 << "R$ 1.234,56" << "1234,56";
    QTest::newRow("pt-BR uma casa") << "pt_BR" << 1234.5 << 1234.5 << "R$ 1.234,50" << "1234,5";
    QTest::newRow("pt-BR acrescimo arredondado") << "pt_BR" << 10.3333 << 10.33 << "R$ 10,33" << "10,3333";
    // 1.005 has no exact binary form, yet this row demands 1.01, so the half-cent case must round
    // up despite the representation.
    QTest::newRow("pt-BR meio centavo") << "pt_BR" << 1.005 << 1.01 << "R$ 1,01" << "1,005";
    QTest::newRow("pt-BR inteiro") << "pt_BR" << 150.0 << 150.0 << "R$ 150,00" << "150";
    QTest::newRow("pt-BR zero") << "pt_BR" << 0.0 << 0.0 << "R$ 0,00" << "0";
    // The sum carries a binary error. centavos must still give 25.5, and curto must not show the
    // stray digits.
    QTest::newRow("pt-BR soma de parcelas") << "pt_BR" << (10.1 + 10.2 + 5.2) << 25.5 << "R$ 25,50" << "25,5";
    // A negative value rounds away from zero (-2.345 to -2.35), and the minus sign comes after the
    // "R$ " prefix.
    QTest::newRow("pt-BR negativo") << "pt_BR" << -2.345 << -2.35 << "R$ -2,35" << "-2,345";
    // Under en_US the symbol stays R$, while the group and decimal separators follow the default
    // locale.
    QTest::newRow("en-US milhar") << "en_US" << 1234.56 << 1234.56 << "R$ 1,234.56" << "1234.56";
    // The product is not exactly 3703680 in binary, yet curto must print it as a whole number.
    QTest::newRow("en-US milhoes") << "en_US" << 3703.68 * 1000 << 3703680.0 << "R$ 3,703,680.00" << "3703680";
}

void TstPrecos::textos()
{
    QFETCH(QString, localidade);
    QFETCH(double, valor);
    QFETCH(double, centavos);
    QFETCH(QString, dinheiro);
    QFETCH(QString, curto);
    // The expected texts differ only by this default locale, so the Precos functions are expected
    // to read QLocale's default.
    QLocale::setDefault(QLocale(localidade));
    QCOMPARE(Precos::centavos(valor), centavos);
    QCOMPARE(Precos::dinheiro(valor), dinheiro);
    QCOMPARE(Precos::curto(valor), curto);
}

QTEST_GUILESS_MAIN(TstPrecos)
#include "tst_precos.moc"
