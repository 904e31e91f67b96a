#include "Funcoes.h"

#include <algorithm>

namespace {

// Only the ASCII digits count: a CPF, CNPJ, CEP or telephone typed with
// other Unicode digits is not accepted as one.
bool ehDigito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int valorDigito(QChar c)
{
    return c.unicode() - u'0';
}

// The digits of the text in order, without the "0" substitute of
// SomenteNumeros.
QString extrairDigitos(const QString &texto)
{
    QString digitos;
    digitos.reserve(texto.size());
    for (const QChar c : texto) {
        if (ehDigito(c))
            digitos.append(c);
    }
    return digitos;
}

// Places the characters of `valor`, in order, into the '9' slots of `mascara`;
// every other character of the mask is copied as a literal. The caller makes
// sure that `valor` has exactly as many characters as the mask has slots.
QString aplicarMascara(QStringView mascara, QStringView valor)
{
    QString resultado;
    resultado.reserve(mascara.size());
    qsizetype proximo = 0;
    for (const QChar c : mascara) {
        if (c == u'9')
            resultado.append(valor[proximo++]);
        else
            resultado.append(c);
    }
    return resultado;
}

// Check digit of the CPF/CNPJ modulus-11 scheme: 11 minus the remainder,
// where 10 and 11 become 0.
int digitoVerificador(int soma)
{
    const int digito = 11 - soma % 11;
    return digito >= 10 ? 0 : digito;
}

bool todosIguais(QStringView digitos)
{
    return std::all_of(digitos.begin(), digitos.end(),
                       [primeiro = digitos.front()](QChar c) { return c == primeiro; });
}

} // namespace

bool ValidaTamanhoPesquisa(const QString &texto)
{
    return texto.size() >= 3;
}

bool ValidaEmail(const QString &texto)
{
    return texto.contains(u'@');
}

QString PrimeiraLetraMaiuscula(const QString &texto)
{
    QString resultado = texto.toLower();

    // Upper-case the first character and every character right after a
    // space. A character outside the Basic Multilingual Plane is a surrogate
    // pair and is mapped as one code point.
    const qsizetype tamanho = resultado.size();
    for (qsizetype i = 0; i < tamanho; ++i) {
        const bool inicioDePalavra = i == 0 || resultado.at(i - 1) == u' ';
        const QChar c = resultado.at(i);
        if (c.isHighSurrogate() && i + 1 < tamanho && resultado.at(i + 1).isLowSurrogate()) {
            if (inicioDePalavra) {
                const char32_t maiuscula =
                    QChar::toUpper(QChar::surrogateToUcs4(c, resultado.at(i + 1)));
                resultado[i] = QChar::highSurrogate(maiuscula);
                resultado[i + 1] = QChar::lowSurrogate(maiuscula);
            }
            ++i;
            continue;
        }
        if (inicioDePalavra)
            resultado[i] = c.toUpper();
    }

    // Put the connectives back in lower case. QString::replace searches left
    // to right and resumes after each match, so matches never overlap: in
    // "Maria Da Da Silva" the space closing the first " Da " cannot open a
    // second one.
    for (const QStringView palavra : PalavrasMinusculas) {
        const QString p = palavra.toString();
        resultado.replace(p, p, Qt::CaseInsensitive);
    }
    return resultado;
}

QString SomenteNumeros(const QString &texto)
{
    const QString digitos = extrairDigitos(texto);
    return digitos.isEmpty() ? QStringLiteral("0") : digitos;
}

QString FormatarCpfCnpj(const QString &texto)
{
    QString limpo = texto;
    limpo.remove(u'.');
    limpo.remove(u'-');
    limpo.remove(u'/');

    // Any character fills a slot here, letters and spaces included; only the
    // length decides between the CPF and the CNPJ shape.
    switch (limpo.size()) {
    case 11:
        return aplicarMascara(u"999.999.999-99", limpo);
    case 14:
        return aplicarMascara(u"99.999.999/9999-99", limpo);
    default:
        return limpo;
    }
}

QString FormatarTelefone(const QString &texto)
{
    QString digitos = extrairDigitos(texto);
    if (digitos.isEmpty())
        return QString();

    // One leading zero is a trunk prefix: it is dropped to choose the mask
    // and put back in front of the masked number.
    const bool zeroRemovido = digitos.front() == u'0';
    if (zeroRemovido)
        digitos.remove(0, 1);

    // Indexed by digit count minus 8.
    static constexpr std::array<QStringView, 6> mascaras = {
        QStringView(u"9999-9999"),       QStringView(u"9 9999-9999"),
        QStringView(u"(99) 9999-9999"),  QStringView(u"(99) 9 9999-9999"),
        QStringView(u"99(99)9999-9999"), QStringView(u"99(99)9 9999-9999"),
    };
    const qsizetype quantidade = digitos.size();
    if (quantidade < 8 || quantidade > 13)
        return texto;

    QString formatado = aplicarMascara(mascaras[quantidade - 8], digitos);
    if (zeroRemovido)
        formatado.prepend(u'0');
    return formatado;
}

QString FormatarCEP(const QString &texto)
{
    const QString digitos = extrairDigitos(texto);
    if (digitos.size() != 8)
        return digitos;
    return aplicarMascara(u"99.999-999", digitos);
}

bool ValidaCNPJ(const QString &cnpj)
{
    const QString digitos = extrairDigitos(cnpj);
    if (digitos.size() < 14)
        return false;
    if (todosIguais(digitos))
        return false;

    int d[14];
    for (int i = 0; i < 14; ++i)
        d[i] = valorDigito(digitos.at(i));

    static constexpr int pesos1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int soma = 0;
    for (int i = 0; i < 12; ++i)
        soma += pesos1[i] * d[i];
    const int c1 = digitoVerificador(soma);
    if (c1 != d[12])
        return false;

    static constexpr int pesos2[12] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3};
    soma = 2 * c1;
    for (int i = 0; i < 12; ++i)
        soma += pesos2[i] * d[i];
    return digitoVerificador(soma) == d[13];
}

bool ValidaCPF(const QString &cpf)
{
    // Positions of the eleven digits in 000.000.000-00; the nine base digits
    // come first, then the two check digits. The separator positions are not
    // examined.
    static constexpr int posicoes[11] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13};
    if (cpf.size() != 14)
        return false;

    int a[11];
    for (int i = 0; i < 11; ++i) {
        const QChar c = cpf.at(posicoes[i]);
        if (!ehDigito(c))
            return false;
        a[i] = valorDigito(c);
    }

    // Eleven equal digits satisfy the arithmetic below for every digit but
    // are not valid CPFs.
    if (std::all_of(a + 1, a + 11, [&a](int x) { return x == a[0]; }))
        return false;

    int soma = 0;
    for (int i = 0; i < 9; ++i)
        soma += (10 - i) * a[i];
    const int c1 = digitoVerificador(soma);

    soma = 2 * c1;
    for (int i = 0; i < 9; ++i)
        soma += (11 - i) * a[i];
    const int c2 = digitoVerificador(soma);

    return c1 == a[9] && c2 == a[10];
}
