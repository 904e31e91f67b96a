#pragma once
// Colours of the receivables screens (ARGB).

namespace CoresContas {
constexpr unsigned Cabecalho = 0xFF0B8601;
constexpr unsigned Fundo = 0xFFE4EBE3;
constexpr unsigned Botao = 0xFF0B8601;
constexpr unsigned Texto = 0xFF22283E;
constexpr unsigned TextoSuave = 0xFF5C6270;
} // namespace CoresContas
