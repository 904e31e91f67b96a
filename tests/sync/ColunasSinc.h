/*
 * Lists, for each table and direction, the column names the sync must write, each built by
 * splitting one space-separated literal. Sobe lists are the device-to-central direction and Desce
 * lists the central-to-device one. The tests pair them with the row builders to form expected
 * dumps. Because they are inline constants in an unnamed namespace, each translation unit that
 * includes the header gets its own copies.
 */
#pragma once
// The columns each direction of each table must write; the tests build
// their expected rows from these lists.

#include <QString>
#include <QStringList>

namespace {

// Splits on single spaces and drops empty pieces, so each adjacent literal below must end with a
// space (or the next must begin with one), or two names would fuse into one; an empty literal
// yields an empty list.
inline QStringList cols(const char *lista)
{
    return QString::fromLatin1(lista).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Columns written by each direction.
inline const QStringList kPessoasSobe = cols("GUID TIPO RAZAO CNPJ IE FANTASIA ID_FONE ID_EMAIL CEP ID_IBGE BAIRRO LOGRADOURO "
                                      "NUMERO FOTO");
// Compared with kPessoasSobe, this adds ID, the device-only flags and reminder settings, and
// EMITENTE_CNPJ, and it lacks FOTO.
inline const QStringList kPessoasDesce =
    cols("ID GUID SELECIONADO TIPO RAZAO CNPJ IE FANTASIA RELACAO ID_FONE ID_EMAIL CEP ID_IBGE BAIRRO "
         "LOGRADOURO NUMERO AGENDAR_CONTATO NOME_CONTATO CREDITO_LIMITE FUNDACAO CONTATOS_REALIZADOS OBS ATIVO "
         "SIMPLES_MEI ISENTO NAO_CONTRIBUINTE COBRANCA_ANTES COBRANCA_ANTES_EMAIL COBRANCA_ANTES_WHATS "
         "COBRANCA_VENCIMENTO_EMAIL COBRANCA_VENCIMENTO_WHATS COBRANCA_APOS COBRANCA_APOS_EMAIL COBRANCA_APOS_WHATS "
         "EMITENTE_CNPJ");   // and CADASTRO, as text
inline const QStringList kEmailSobe = cols("ID GUID GUID_PESSOA ID_PESSOA EMAIL TIPO");
inline const QStringList kFoneSobe = cols("ID GUID GUID_PESSOA ID_PESSOA FONE TIPO");
// The email and phone downloads are their uploads plus the company key; QStringList concatenation
// keeps order, so EMITENTE_CNPJ comes last.
inline const QStringList kEmailDesce = kEmailSobe + cols("EMITENTE_CNPJ");
inline const QStringList kFoneDesce = kFoneSobe + cols("EMITENTE_CNPJ");
inline const QStringList kProdutosDesce = cols("ID CODIGO REFERENCIA BARRAS DESCRICAO ID_FORNECEDOR PRECO_VENDA ESTOQUE "
                                        "ID_UND_MEDIDA ID_CATEGORIA ATIVO USA_KIT KIT_DESMEMBRAR DATA_VALIDADE GUID "
                                        "EMITENTE_CNPJ ID_TIPO");
// The products upload: the download's columns but the ID (numbered
// centrally) and the company key (stamped by the upload), and the photo.
inline const QStringList kProdutosSobe = cols("CODIGO REFERENCIA BARRAS DESCRICAO ID_FORNECEDOR PRECO_VENDA ESTOQUE "
                                       "ID_UND_MEDIDA ID_CATEGORIA ATIVO USA_KIT KIT_DESMEMBRAR DATA_VALIDADE GUID "
                                       "ID_TIPO FOTO");
inline const QStringList kTabelaDesce = cols("ID DESCRICAO TIPO PERCENTUAL ATIVO GUID EMITENTE_CNPJ");
inline const QStringList kFixoDesce = cols("ID ID_TABELA ID_PRODUTO VALOR GUID EMITENTE_CNPJ");
inline const QStringList kVendasSobe = cols("ID VENDA STATUS DATA_EMISSAO ID_CLIENTE CLIENTE_NOME ID_VENDEDOR ID_CFOP "
                                     "PLANO_CONTAS ADICIONAIS VALOR_DESPESAS TOTAL_PRODUTOS DESCONTO TOTAL_VENDA "
                                     "ORIGEM ID_TABELA_PRECO GUID GUID_CLIENTE");
inline const QStringList kItensSobe = cols("ID ID_VENDA GUID_VENDA ID_PRODUTO GUID_PRODUTO PRODUTO_DESCRICAO ID_UND_MEDIDA "
                                    "VALOR_UNITARIO QUANTIDADE DESCONTO_VALOR DESCONTO_PORCENTO VALOR_TOTAL TIPO GUID");
// Columns both receivable directions share: kContasSobe adds OBSERVACAO and kContasDesce adds
// EMITENTE_CNPJ instead, so neither direction's list holds the other's extra column.
inline const QStringList kContasComum =
    cols("ID ID_NOTA ID_VENDA ID_ORDEM ID_COMPRA SELECIONADO DOCUMENTO ID_PESSOA PLANO_CONTAS ID_CONTA ESPECIE VALOR "
         "DATA_EMISSAO DATA_VENCIMENTO DATA_RECEBIMENTO DESCONTO ACRESCIMO VALOR_RECEBIDO CONTATOS RECEBIDO "
         "NOSSO_NUMERO NOSSO_NUMERO_DIG GERAR_REMESSA ID_RECEBIMENTO AVISO_ANTES_VENCIMENTO AVISO_DIA_VENCIMENTO "
         "AVISO_APOS_VENCIMENTO GUID RECEBIDO_MOBILE");
inline const QStringList kContasSobe = kContasComum + cols("OBSERVACAO");
inline const QStringList kContasDesce = kContasComum + cols("EMITENTE_CNPJ");

} // namespace
