#pragma once

// Text helpers for what the salesperson types in the customer, order and
// receivables screens: cleaning, masking and checking Brazilian taxpayer
// numbers (CPF, CNPJ), telephone numbers, postcodes (CEP), e-mail addresses,
// names and search texts.
//
// Every function is pure: no state, no database, no user interface. None of
// them fails on any input. A "digit" is always one of the ASCII characters
// '0' to '9'; other Unicode digits (Arabic-Indic, full-width, ...) are treated
// like any other non-digit character. Lengths are counted in UTF-16 units.

#include <QString>
#include <QStringView>

#include <array>

// Connectives kept in lower case inside a capitalised name, each with one
// space on either side. Each entry is both the text searched for (ignoring
// case) and its replacement; they are applied in this order.
inline constexpr std::array<QStringView, 6> PalavrasMinusculas = {
    QStringView(u" da "),  QStringView(u" de "),  QStringView(u" do "),
    QStringView(u" das "), QStringView(u" dos "), QStringView(u" e "),
};

// True when the search text has at least 3 characters (spaces count).
bool ValidaTamanhoPesquisa(const QString &texto);

// True when the text contains an at sign ('@'); nothing else is examined.
bool ValidaEmail(const QString &texto);

// Lower-cases the text, upper-cases the first character and every character
// that follows a space (only the space separates words), then puts the
// connectives of PalavrasMinusculas back in lower case. A connective at the
// very start or end has no surrounding space and stays capitalised.
// "MARIA DA SILVA E SOUZA" -> "Maria da Silva e Souza".
QString PrimeiraLetraMaiuscula(const QString &texto);

// The digits of the text, in order; "0" when there are none.
QString SomenteNumeros(const QString &texto);

// Removes '.', '-' and '/' and masks what remains as a CPF (11 characters:
// 000.000.000-00) or a CNPJ (14 characters: 00.000.000/0000-00). Any other
// length comes back without separators. Idempotent.
QString FormatarCpfCnpj(const QString &texto);

// Masks a telephone number by its digit count after dropping one leading
// trunk zero (which is put back in front of the result):
//   8  -> 0000-0000            9  -> 0 0000-0000
//   10 -> (00) 0000-0000       11 -> (00) 0 0000-0000
//   12 -> 00(00)0000-0000      13 -> 00(00)0 0000-0000
// Any other count returns the argument unchanged; a text without digits
// gives the empty text.
QString FormatarTelefone(const QString &texto);

// The digits of the text masked as 00.000-000 when there are exactly 8 of
// them; otherwise the bare digits (possibly the empty text).
QString FormatarCEP(const QString &texto);

// CNPJ check: the digits of the text (other characters are skipped) must be
// at least 14, not all equal, and the 13th and 14th must be the check digits
// of the first 12. Digits after the 14th do not take part in the check.
bool ValidaCNPJ(const QString &cnpj);

// CPF check on the masked form 000.000.000-00 (14 characters, digits at
// every digit position): the last two digits must be the check digits of
// the first nine, and the eleven digits must not all be equal (such numbers
// pass the arithmetic but are never issued). Unmasked text gives false.
bool ValidaCPF(const QString &cpf);
