// Tests of the customer text helpers: search length, e-mail, name
// capitalisation, digit extraction, the CPF/CNPJ, telephone and CEP masks and
// the CPF/CNPJ check digits.
//
// The check-digit vectors were computed apart from this code. They include
// well-known real numbers (11.222.333/0001-81, Banco do Brasil's
// 00.000.000/0001-91, Petrobras' 33.000.167/0001-01, 111.444.777-35), numbers
// whose check digits come from each branch of the modulus-11 rule
// (remainder 0 -> 0, remainder 1 -> 0, otherwise 11 - r), and wrong numbers
// built to fool common slips: a second check digit computed over a wrong
// first one, and 11 reduced to 1 instead of 0.

#include "Funcoes.h"

#include <QStringList>
#include <QTest>

using namespace Qt::StringLiterals;

// Each private slot is a QtTest test function, and a slot named X_data fills the rows that QFETCH
// reads in the slot X, which runs once per row.
class TstFuncoes : public QObject
{
    Q_OBJECT

private slots:
    void palavrasMinusculas();

    void validaTamanhoPesquisa_data();
    void validaTamanhoPesquisa();

    void validaEmail_data();
    void validaEmail();

    void somenteNumeros_data();
    void somenteNumeros();

    void primeiraLetraMaiuscula_data();
    void primeiraLetraMaiuscula();

    void formatarCpfCnpj_data();
    void formatarCpfCnpj();

    void formatarTelefone_data();
    void formatarTelefone();

    void formatarCEP_data();
    void formatarCEP();

    void validaCNPJ_data();
    void validaCNPJ();

    void validaCPF_data();
    void validaCPF();

    void documentoDigitado_data();
    void documentoDigitado();
};

// Copies the PalavrasMinusculas table into a list so that its order and exact contents, with the
// spaces, are checked in one comparison.
void TstFuncoes::palavrasMinusculas()
{
    QStringList tabela;
    for (const QStringView palavra : PalavrasMinusculas)
        tabela << palavra.toString();
    // Each connective carries a space on both sides, so it only matches as a whole word between
    // two spaces. That is why the capitalisation rows expect a connective at the start or end of a
    // name to stay capitalised.
    const QStringList esperado = {u" da "_s, u" de "_s, u" do "_s,
                                  u" das "_s, u" dos "_s, u" e "_s};
    QCOMPARE(tabela, esperado);
}

// ---------------------------------------------------------------------------

void TstFuncoes::validaTamanhoPesquisa_data()
{
    // The expectation is three or more QString units, with any characters counted.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("esperado");

    QTest::newRow("vazio") << QString() << false;
    QTest::newRow("1 caractere") << u"a"_s << false;
    QTest::newRow("2 caracteres") << u"ab"_s << false;
    QTest::newRow("3 caracteres") << u"abc"_s << true;
    QTest::newRow("4 caracteres") << u"abcd"_s << true;
    QTest::newRow("tres espacos") << u"   "_s << true;
    QTest::newRow("espaco no meio conta") << u"a b"_s << true;
    // "ção" is three units, so it passes, while the two units of "çã" fall one short, like "ab".
    QTest::newRow("acentos contam um cada") << u"ção"_s << true;
    QTest::newRow("dois acentuados") << u"çã"_s << false;
}

void TstFuncoes::validaTamanhoPesquisa()
{
    QFETCH(QString, texto);
    QFETCH(bool, esperado);
    // The returned bool is compared directly with the row's expectation.
    QCOMPARE(ValidaTamanhoPesquisa(texto), esperado);
}

// ---------------------------------------------------------------------------

void TstFuncoes::validaEmail_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("esperado");

    // The rows expect true exactly when an ASCII '@' appears anywhere, so a lone "@" passes and
    // look-alike at signs do not.
    QTest::newRow("vazio") << QString() << false;
    QTest::newRow("arroba sozinha") << u"@"_s << true;
    QTest::newRow("endereco comum") << u"maria@exemplo.com.br"_s << true;
    QTest::newRow("arroba no fim") << u"maria@"_s << true;
    QTest::newRow("arroba no inicio") << u"@exemplo.com"_s << true;
    QTest::newRow("sem arroba") << u"maria.exemplo.com"_s << false;
    QTest::newRow("arroba de largura total nao conta") << u"maria\uFF20exemplo.com"_s << false;
    QTest::newRow("arroba pequena nao conta") << u"maria\uFE6Bexemplo.com"_s << false;
}

void TstFuncoes::validaEmail()
{
    QFETCH(QString, texto);
    QFETCH(bool, esperado);
    QCOMPARE(ValidaEmail(texto), esperado);
}

// ---------------------------------------------------------------------------

void TstFuncoes::somenteNumeros_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");

    // With no ASCII digit the result is "0", not an empty string. The "007" row keeps its zeros,
    // so this is not a numeric conversion.
    QTest::newRow("vazio") << QString() << u"0"_s;
    QTest::newRow("so letras") << u"abc"_s << u"0"_s;
    QTest::newRow("so separadores") << u".-/ ()"_s << u"0"_s;
    QTest::newRow("mascara de numero") << u"12.345-6"_s << u"123456"_s;
    QTest::newRow("telefone mascarado") << u"(41) 3333-4444"_s << u"4133334444"_s;
    QTest::newRow("zeros a esquerda ficam") << u"007"_s << u"007"_s;
    QTest::newRow("um zero") << u"0"_s << u"0"_s;
    QTest::newRow("digitos entre letras") << u"a1b2c3"_s << u"123"_s;
    QTest::newRow("digitos arabico-indicos nao contam")
        << u"\u0661\u0662\u0663"_s << u"0"_s;
    QTest::newRow("arabico-indicos misturados") << u"\u06612\u06634"_s << u"24"_s;
    QTest::newRow("digitos de largura total nao contam") << u"\uFF11\uFF12"_s << u"0"_s;
    QTest::newRow("sobrescrito nao conta") << u"x\u00B2"_s << u"0"_s;
    QTest::newRow("devanagari nao conta") << u"\u09675"_s << u"5"_s;
}

void TstFuncoes::somenteNumeros()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    // The result is compared as text, so leading zeros and the "0" fallback both matter.
    QCOMPARE(SomenteNumeros(texto), esperado);
}

// ---------------------------------------------------------------------------

void TstFuncoes::primeiraLetraMaiuscula_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");

    // An empty input maps to an empty output; no "0" fallback here.
    QTest::newRow("vazio") << QString() << QString();
    QTest::newRow("uma letra") << u"a"_s << u"A"_s;
    // Every letter is lowered, then the first letter of each space-separated word is raised.
    // Connectives from the table are then lowered again wherever both of their spaces are present.
    QTest::newRow("tudo maiusculo com conectivos")
        << u"MARIA DA SILVA E SOUZA"_s << u"Maria da Silva e Souza"_s;
    QTest::newRow("acento e dos") << u"josé dos santos"_s << u"José dos Santos"_s;
    QTest::newRow("mistura de caixa") << u"mArIa dA sIlVa"_s << u"Maria da Silva"_s;

    // Each connective of the table.
    QTest::newRow("de") << u"luiz de souza"_s << u"Luiz de Souza"_s;
    // The connective rows together cover every entry of the PalavrasMinusculas table.
    QTest::newRow("do") << u"ana do carmo"_s << u"Ana do Carmo"_s;
    QTest::newRow("das") << u"MARIA DAS DORES"_s << u"Maria das Dores"_s;
    QTest::newRow("dos") << u"PEDRO DOS ANJOS"_s << u"Pedro dos Anjos"_s;
    QTest::newRow("e entre palavras") << u"joão e maria"_s << u"João e Maria"_s;
    QTest::newRow("E maiusculo entre palavras") << u"JOÃO E MARIA"_s << u"João e Maria"_s;

    // Connectives without a space on one side stay capitalised.
    QTest::newRow("conectivo no inicio") << u"da silva"_s << u"Da Silva"_s;
    // With no space before it, " e " cannot match, so the leading "e" keeps its capital.
    QTest::newRow("e no inicio") << u"e maria"_s << u"E Maria"_s;
    QTest::newRow("conectivo no fim") << u"maria da"_s << u"Maria Da"_s;
    QTest::newRow("e no fim") << u"maria e"_s << u"Maria E"_s;
    QTest::newRow("dos no fim") << u"ana dos"_s << u"Ana Dos"_s;
    // The leading space completes " da ", so it is lowered even at the start of the text. The word
    // after it is still capitalised.
    QTest::newRow("espaco antes do conectivo inicial") << u" da silva"_s << u" da Silva"_s;
    QTest::newRow("dois espacos antes do conectivo")
        << u"maria  da silva"_s << u"Maria  da Silva"_s;

    // Matches do not overlap: the space closing one cannot open the next.
    QTest::newRow("da da") << u"maria da da silva"_s << u"Maria da Da Silva"_s;
    // In "maria e e joão" the first " e " uses the space between the two e's, so the second has no
    // opening space left and stays "E".
    QTest::newRow("e e") << u"maria e e joão"_s << u"Maria e E João"_s;
    // The matches are found left to right: " da " at the first and third places, with the middle
    // one skipped.
    QTest::newRow("da da da") << u"a da da da b"_s << u"A da Da da B"_s;
    // Different connectives are searched in separate passes, so both lower.
    QTest::newRow("de da") << u"maria de da silva"_s << u"Maria de da Silva"_s;

    // Connective letters inside longer words are not connectives.
    QTest::newRow("da dentro de palavra") << u"dona daniela"_s << u"Dona Daniela"_s;
    // A capital is applied per word, and "eduarda" does not match " e " because no space follows
    // the e.
    QTest::newRow("e inicial de palavra") << u"ana eduarda"_s << u"Ana Eduarda"_s;
    QTest::newRow("da nao casa das") << u"maria dasilva"_s << u"Maria Dasilva"_s;

    // Unicode-aware case mapping.
    QTest::newRow("maiusculas acentuadas")
        << u"ÁLVARO ÉDSON ÇÃO"_s << u"Álvaro Édson Ção"_s;
    QTest::newRow("minuscula acentuada no inicio") << u"élida ônix"_s << u"Élida Ônix"_s;
    // The letter outside the basic plane is stored as a surrogate pair, so the case change must
    // map the whole code point and not one unit.
    QTest::newRow("fora do plano basico")
        << u"\U00010428\U00010428 \U00010428"_s << u"\U00010400\U00010428 \U00010400"_s;

    // Only the space separates words.
    QTest::newRow("hifen") << u"joão-pedro"_s << u"João-pedro"_s;
    // After the apostrophe no new word begins, so "ÁVILA" is only lowered, giving "ávila".
    QTest::newRow("apostrofo") << u"ÉRICA D'ÁVILA"_s << u"Érica D'ávila"_s;
    QTest::newRow("tabulacao") << u"ana\tmaria"_s << u"Ana\tmaria"_s;
    QTest::newRow("ponto") << u"j.r. silva"_s << u"J.r. Silva"_s;
    QTest::newRow("quebra de linha") << u"ana\nmaria"_s << u"Ana\nmaria"_s;
    QTest::newRow("tab antes de conectivo") << u"ana\tda silva"_s << u"Ana\tda Silva"_s;
    // A non-breaking space is not the plain space, so "maria" stays lower.
    QTest::newRow("espaco nao separavel") << u"ana\u00A0maria"_s << u"Ana\u00A0maria"_s;

    // A word that starts with a digit is left as it is, and the next word is still capitalised.
    QTest::newRow("numeros") << u"123 abc"_s << u"123 Abc"_s;
}

void TstFuncoes::primeiraLetraMaiuscula()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(PrimeiraLetraMaiuscula(texto), esperado);
}

// ---------------------------------------------------------------------------

void TstFuncoes::formatarCpfCnpj_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");

    // ".", "-" and "/" are stripped first. Exactly 11 remaining characters get the CPF mask
    // 3.3.3-2, and exactly 14 get the CNPJ mask 2.3.3/4-2.
    QTest::newRow("cpf sem mascara") << u"12345678909"_s << u"123.456.789-09"_s;
    QTest::newRow("cnpj sem mascara") << u"11222333000181"_s << u"11.222.333/0001-81"_s;
    QTest::newRow("cpf ja mascarado") << u"123.456.789-09"_s << u"123.456.789-09"_s;
    QTest::newRow("cnpj ja mascarado") << u"11.222.333/0001-81"_s << u"11.222.333/0001-81"_s;
    // Wherever the separators were, the 11 remaining characters are re-masked into the CPF
    // positions.
    QTest::newRow("separadores fora do lugar") << u"1234/5678.909"_s << u"123.456.789-09"_s;
    QTest::newRow("cnpj com separadores de cpf")
        << u"112.223.330-00181"_s << u"11.222.333/0001-81"_s;

    QTest::newRow("vazio") << QString() << QString();
    QTest::newRow("10 caracteres") << u"1234567890"_s << u"1234567890"_s;
    // With any other count the stripped text comes back. Here 13 characters lose three separators
    // and leave 10, which is returned without them.
    QTest::newRow("10 apos tirar separadores") << u"123.456.789-0"_s << u"1234567890"_s;
    QTest::newRow("12 caracteres") << u"123456789012"_s << u"123456789012"_s;
    // The space is not stripped, so the count is 12 and the text is returned unchanged.
    QTest::newRow("espaco e cpf: 12 caracteres")
        << u" 12345678909"_s << u" 12345678909"_s;
    QTest::newRow("13 caracteres") << u"1234567890123"_s << u"1234567890123"_s;
    QTest::newRow("13 apos tirar separadores") << u"11.222.333/0001-8"_s << u"1122233300018"_s;
    QTest::newRow("15 caracteres") << u"112223330001819"_s << u"112223330001819"_s;

    // Any character fills a position; only ".", "-" and "/" are removed.
    QTest::newRow("letras em 11") << u"abcdefghijk"_s << u"abc.def.ghi-jk"_s;
    QTest::newRow("letras em 14") << u"ABCDEFGHIJKLMN"_s << u"AB.CDE.FGH/IJKL-MN"_s;
    // The spaces fill positions. The 11 characters "123 456 789" are cut as 3, 3, 3 and 2, giving
    // "123. 45.6 7-89".
    QTest::newRow("espacos contam") << u"123 456 789"_s << u"123. 45.6 7-89"_s;
    QTest::newRow("digito arabico-indico e um caractere")
        << u"\u06612345678909"_s << u"\u066123.456.789-09"_s;
}

void TstFuncoes::formatarCpfCnpj()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    const QString resultado = FormatarCpfCnpj(texto);
    QCOMPARE(resultado, esperado);
    // Masking the result again must change nothing. For example, "123.456.789-09" strips back to
    // 11 characters and gets the same mask, and a 12-character result is returned as it stands.
    QCOMPARE(FormatarCpfCnpj(resultado), resultado); // idempotent
}

// ---------------------------------------------------------------------------

void TstFuncoes::formatarTelefone_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("vazio") << QString() << QString();
    // Unlike SomenteNumeros, no ASCII digit gives an empty string here.
    QTest::newRow("sem digitos") << u"abc"_s << QString();
    QTest::newRow("so digitos arabico-indicos")
        << u"\u0664\u0661\u0663\u0663\u0663\u0663\u0664\u0664\u0664\u0664"_s << QString();
    QTest::newRow("um zero") << u"0"_s << u"0"_s;
    QTest::newRow("dois zeros") << u"00"_s << u"00"_s;

    // Digit counts without a trunk zero.
    QTest::newRow("7 digitos") << u"3334444"_s << u"3334444"_s;
    // Fewer than 8 digits (after a leading trunk zero is set aside) return the whole input
    // untouched, text included.
    QTest::newRow("7 digitos com texto, devolvido igual") << u"tel 333-4444"_s
                                                          << u"tel 333-4444"_s;
    QTest::newRow("8 digitos") << u"33334444"_s << u"3333-4444"_s;
    // The count of ASCII digits picks the mask. For 9 digits the first digit is set apart before
    // the 4-4 groups.
    QTest::newRow("9 digitos") << u"999998888"_s << u"9 9999-8888"_s;
    QTest::newRow("10 digitos") << u"4133334444"_s << u"(41) 3333-4444"_s;
    QTest::newRow("11 digitos") << u"41999998888"_s << u"(41) 9 9999-8888"_s;
    // At 12 and 13 digits the first two form a prefix, and the area code gets parentheses with no
    // spaces around them.
    QTest::newRow("12 digitos") << u"554133334444"_s << u"55(41)3333-4444"_s;
    QTest::newRow("13 digitos") << u"5541999998888"_s << u"55(41)9 9999-8888"_s;
    // 14 or more digits are returned unchanged, as the next row shows with its mask kept.
    QTest::newRow("14 digitos") << u"55419999988881"_s << u"55419999988881"_s;
    QTest::newRow("14 digitos com mascara, devolvido igual")
        << u"+55 (41) 99999-88881"_s << u"+55 (41) 99999-88881"_s;

    // With a trunk zero: the count is taken after dropping it.
    QTest::newRow("0 + 7 digitos") << u"0800123"_s << u"0800123"_s;
    QTest::newRow("0 + 7 digitos com texto") << u"0 800-1234"_s << u"0 800-1234"_s;
    // A single leading zero is removed before counting and put back in front of the mask. For
    // example, "033334444" is counted as 8 digits, masked as "3333-4444" and returned as
    // "03333-4444".
    QTest::newRow("0 + 8 digitos") << u"033334444"_s << u"03333-4444"_s;
    QTest::newRow("0 + 9 digitos") << u"0999998888"_s << u"09 9999-8888"_s;
    QTest::newRow("0 + 10 digitos") << u"04133334444"_s << u"0(41) 3333-4444"_s;
    QTest::newRow("0 + 11 digitos") << u"041999998888"_s << u"0(41) 9 9999-8888"_s;
    QTest::newRow("0 + 12 digitos") << u"0554133334444"_s << u"055(41)3333-4444"_s;
    QTest::newRow("0 + 13 digitos") << u"05541999998888"_s << u"055(41)9 9999-8888"_s;
    QTest::newRow("0 + 14 digitos") << u"055419999988881"_s << u"055419999988881"_s;

    // Only one zero is a trunk prefix; the second belongs to the number.
    QTest::newRow("dois zeros + 8") << u"0033334444"_s << u"00 3333-4444"_s;
    // Only the first zero is set aside, which leaves "04133334444" as 11 digits. Those take the
    // 11-digit mask "(04) 1 3333-4444", and the zero goes back in front of it.
    QTest::newRow("dois zeros + 10") << u"004133334444"_s << u"0(04) 1 3333-4444"_s;
    QTest::newRow("dois zeros + 6") << u"00333444"_s << u"00333444"_s;

    // Existing masks and other characters are discarded when a mask applies.
    QTest::newRow("ja mascarado") << u"(41) 3333-4444"_s << u"(41) 3333-4444"_s;
    QTest::newRow("ja mascarado com zero") << u"0(41) 3333-4444"_s << u"0(41) 3333-4444"_s;
    QTest::newRow("internacional digitado") << u"+55 (41) 99999-8888"_s
                                            << u"55(41)9 9999-8888"_s;
    // When a mask applies, all other characters, including the words around the number, are
    // dropped.
    QTest::newRow("texto em volta") << u"fone: 41 3333 4444 ramal"_s << u"(41) 3333-4444"_s;
    QTest::newRow("digito arabico-indico ignorado")
        << u"41\u06613333-4444"_s << u"(41) 3333-4444"_s;
}

void TstFuncoes::formatarTelefone()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    const QString resultado = FormatarTelefone(texto);
    QCOMPARE(resultado, esperado);
    // Every result fed back must stay the same. For example, "55(41)9 9999-8888" again gives 13
    // digits and the same mask, and an unmasked 14-digit result is returned unchanged.
    QCOMPARE(FormatarTelefone(resultado), resultado); // idempotent
}

// ---------------------------------------------------------------------------

void TstFuncoes::formatarCEP_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("vazio") << QString() << QString();
    // Like the telephone mask, no digits give an empty string.
    QTest::newRow("sem digitos") << u"abc"_s << QString();
    QTest::newRow("8 digitos") << u"80010000"_s << u"80.010-000"_s;
    QTest::newRow("mascara comum") << u"80010-000"_s << u"80.010-000"_s;
    QTest::newRow("ja mascarado") << u"80.010-000"_s << u"80.010-000"_s;
    QTest::newRow("texto em volta") << u"CEP 80010 000"_s << u"80.010-000"_s;
    QTest::newRow("zeros a esquerda") << u"01001000"_s << u"01.001-000"_s;
    // Only exactly 8 ASCII digits get the 2.3-3 mask. Other counts return just the digits, with
    // the separators and text dropped.
    QTest::newRow("7 digitos") << u"8001-000"_s << u"8001000"_s;
    QTest::newRow("9 digitos") << u"80010-0001"_s << u"800100001"_s;
    QTest::newRow("digitos arabico-indicos")
        << u"\u0668\u0660\u0660\u0661\u0660\u0660\u0660\u0660"_s << QString();
    // The Arabic-Indic zero is dropped, so only 7 digits remain and no mask is applied.
    QTest::newRow("7 ascii e 1 arabico-indico") << u"8001000\u0660"_s << u"8001000"_s;
}

void TstFuncoes::formatarCEP()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    const QString resultado = FormatarCEP(texto);
    QCOMPARE(resultado, esperado);
    // A masked CEP reduces to the same 8 digits, and an unmasked 7- or 9-digit string has nothing
    // left to drop.
    QCOMPARE(FormatarCEP(resultado), resultado); // idempotent
}

// ---------------------------------------------------------------------------

void TstFuncoes::validaCNPJ_data()
{
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<bool>("esperado");

    // Check: the weights 5,4,3,2,9,8,7,6,5,4,3,2 over 112223330001 sum to 102, remainder 3, giving
    // digit 8. The weights 6,5,4,3,2,9,8,7,6,5,4,3,2 over 1122233300018 sum to 120, remainder 10,
    // giving digit 1.
    QTest::newRow("valido mascarado") << u"11.222.333/0001-81"_s << true;
    QTest::newRow("valido sem mascara") << u"11222333000181"_s << true;
    QTest::newRow("zeros a esquerda (Banco do Brasil)") << u"00.000.000/0001-91"_s << true;
    QTest::newRow("1o dv de resto 0 (Petrobras)") << u"33.000.167/0001-01"_s << true;
    QTest::newRow("1o dv de resto 1") << u"45.957.117/0001-04"_s << true;
    QTest::newRow("2o dv de resto 0") << u"24.402.685/0001-60"_s << true;
    QTest::newRow("2o dv de resto 1") << u"92.815.901/0001-50"_s << true;

    QTest::newRow("2o dv errado") << u"11.222.333/0001-82"_s << false;
    QTest::newRow("1o dv errado") << u"11.222.333/0001-91"_s << false;
    // 73 comes from taking 7 as the first digit and computing the second over it. This row catches
    // code that checks only the second digit against its own first.
    QTest::newRow("1o dv errado, 2o calculado sobre ele") << u"11.222.333/0001-73"_s << false;
    QTest::newRow("dvs trocados") << u"11.222.333/0001-18"_s << false;
    QTest::newRow("digito da base alterado") << u"11.222.334/0001-81"_s << false;
    // 0 is correct for remainder 0, and a slip that keeps 11 as 1 would give "10" instead.
    QTest::newRow("1o dv 11 tomado como 1") << u"33.000.167/0001-10"_s << false;

    // With all zeros every weighted sum is 0 and both check digits come out 0, so the arithmetic
    // alone would accept it. The false result needs a separate rejection.
    QTest::newRow("zeros") << u"00.000.000/0000-00"_s << false;
    QTest::newRow("zeros com espaco antes") << u" 00.000.000/0000-00"_s << false;
    QTest::newRow("zeros sem mascara") << u"00000000000000"_s << false;
    QTest::newRow("uns") << u"11111111111111"_s << false;

    QTest::newRow("vazio") << QString() << false;
    QTest::newRow("13 digitos") << u"11.222.333/0001-8"_s << false;
    QTest::newRow("13 digitos sem mascara") << u"1122233300018"_s << false;
    // The Arabic-Indic digit is not counted, so only 13 digits remain and the input is rejected.
    QTest::newRow("digito arabico-indico nao conta") << u"11.222.333/0001-8\u0661"_s << false;

    // Unlike the CPF rows, the CNPJ is read as its first 14 ASCII digits wherever they are. Later
    // digits and any letters are ignored.
    QTest::newRow("digito apos o 14o ignorado") << u"112223330001819"_s << true;
    QTest::newRow("digitos apos o 14o ignorados") << u"11.222.333/0001-81 99"_s << true;
    QTest::newRow("letras entre digitos ignoradas") << u"11a222b333c0001d81"_s << true;
}

void TstFuncoes::validaCNPJ()
{
    QFETCH(QString, cnpj);
    QFETCH(bool, esperado);
    // The row's column is named cnpj, so QFETCH uses that name.
    QCOMPARE(ValidaCNPJ(cnpj), esperado);
}

// ---------------------------------------------------------------------------

void TstFuncoes::validaCPF_data()
{
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<bool>("esperado");

    // Check: the first nine digits weighted 10 down to 2 sum to 210, remainder 1, giving digit 0.
    // Weighted 11 down to 2 with that 0 added, they sum to 255, remainder 2, giving 11-2=9.
    QTest::newRow("valido") << u"123.456.789-09"_s << true;
    QTest::newRow("valido 2") << u"111.444.777-35"_s << true;
    QTest::newRow("1o dv de resto 0") << u"083.016.613-05"_s << true;
    QTest::newRow("1o dv de resto 1") << u"526.018.159-06"_s << true;
    QTest::newRow("2o dv de resto 0") << u"996.030.824-30"_s << true;
    QTest::newRow("2o dv de resto 1") << u"768.426.846-50"_s << true;

    QTest::newRow("2o dv errado") << u"123.456.789-08"_s << false;
    QTest::newRow("1o dv errado") << u"123.456.789-19"_s << false;
    QTest::newRow("dvs trocados") << u"111.444.777-53"_s << false;
    QTest::newRow("digito da base alterado") << u"123.456.788-09"_s << false;
    QTest::newRow("1o dv errado, 2o calculado sobre ele") << u"123.456.789-17"_s << false;
    // 083.016.613 has a first remainder of 0, so its correct digit is 0 ("05"). The row "13" comes
    // from a slip that turns 11 into 1.
    QTest::newRow("1o dv 11 tomado como 1") << u"083.016.613-13"_s << false;

    // Eleven equal digits pass the arithmetic but are never valid.
    for (char d = '0'; d <= '9'; ++d) {
        // Builds the masked CPF with the digit repeated, so d='1' gives "111.111.111-11".
        const QString cpf = QString(3, QLatin1Char(d)) + u'.' + QString(3, QLatin1Char(d))
                            + u'.' + QString(3, QLatin1Char(d)) + u'-'
                            + QString(2, QLatin1Char(d));
        // addRow formats the name with %c, which gives each of the ten rows a distinct name.
        QTest::addRow("digitos iguais %c", d) << cpf << false;
    }

    QTest::newRow("vazio") << QString() << false;
    // A CPF is only accepted in its 14-character masked form. An unmasked 11-digit string fails
    // even when its digits are right.
    QTest::newRow("sem mascara") << u"12345678909"_s << false;
    QTest::newRow("13 caracteres") << u"123.456.789-0"_s << false;
    QTest::newRow("15 caracteres") << u"123.456.789-091"_s << false;
    // A space at either end changes the length, so the digit positions no longer line up.
    QTest::newRow("espaco antes") << u" 123.456.789-09"_s << false;
    QTest::newRow("espaco depois") << u"123.456.789-09 "_s << false;
    QTest::newRow("formato de cnpj") << u"11.222.333/0001-81"_s << false;

    QTest::newRow("letra na base") << u"12a.456.789-09"_s << false;
    QTest::newRow("letra no dv") << u"123.456.789-0x"_s << false;
    QTest::newRow("espaco numa posicao de digito") << u"123.456.789- 9"_s << false;
    QTest::newRow("digito arabico-indico") << u"\u066123.456.789-09"_s << false;
    QTest::newRow("digito de largura total") << u"\uFF1123.456.789-09"_s << false;

    // Only the digit positions are examined.
    QTest::newRow("outros separadores") << u"123 456 789 09"_s << true;
}

void TstFuncoes::validaCPF()
{
    QFETCH(QString, cpf);
    QFETCH(bool, esperado);
    QCOMPARE(ValidaCPF(cpf), esperado);
}

// ---------------------------------------------------------------------------

// The document field's exit handler: mask what was typed, count the digits,
// then check it as a CNPJ (14 digits) or a CPF (11 digits).
void TstFuncoes::documentoDigitado_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("formatado");
    QTest::addColumn<bool>("valido");

    // Each row gives the raw typing, the mask expected on it and whether that masked text
    // validates.
    QTest::newRow("cpf sem mascara") << u"52998224725"_s << u"529.982.247-25"_s << true;
    // 12 characters with one "-" strip to 11, so the CPF mask applies.
    QTest::newRow("cpf meio mascarado") << u"529982247-25"_s << u"529.982.247-25"_s << true;
    QTest::newRow("cpf errado") << u"52998224726"_s << u"529.982.247-26"_s << false;
    QTest::newRow("cpf de uns") << u"11111111111"_s << u"111.111.111-11"_s << false;
    QTest::newRow("cnpj sem mascara") << u"33000167000101"_s << u"33.000.167/0001-01"_s << true;
    QTest::newRow("cnpj errado") << u"33000167000102"_s << u"33.000.167/0001-02"_s << false;
}

void TstFuncoes::documentoDigitado()
{
    QFETCH(QString, digitado);
    QFETCH(QString, formatado);
    QFETCH(bool, valido);

    // Validation runs on the masked result, since ValidaCPF only accepts the 14-character masked
    // form.
    const QString resultado = FormatarCpfCnpj(digitado);
    QCOMPARE(resultado, formatado);
    const qsizetype digitos = SomenteNumeros(resultado).size();
    // The row must yield a document length, because the next line treats any count other than 14
    // as a CPF.
    QVERIFY(digitos == 11 || digitos == 14);
    // Here 14 digits choose the CNPJ check and 11 choose the CPF check, matching the field's exit
    // handler described above.
    QCOMPARE(digitos == 14 ? ValidaCNPJ(resultado) : ValidaCPF(resultado), valido);
}

// The test runs without an application object, since these helpers work on strings alone.
QTEST_APPLESS_MAIN(TstFuncoes)

#include "tst_funcoes.moc"
