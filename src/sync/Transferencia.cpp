// The transfer engine and the description of every table it moves.
//
// An upload takes the device's pending rows of one table, finds each row's
// central copy by GUID and company, updates it (or inserts a new one) with
// the table's upload columns, SINCRONIZAR_REGISTRO -2 and the company's CNPJ,
// and marks the device row 2. A download reads the company's central rows of
// one table, skips those whose key column is empty, finds each row's device
// copy by GUID, updates it (or inserts a new one) with the download columns
// and SINCRONIZAR_REGISTRO 2. Rows move in batches (see "The engine" below);
// a batch that fails goes again row by row.

#include "AppError.h"
#include "DmPrincipal.h"
#include "DmSinc.h"
#include "RecusaCentral.h"
#include "Repeticao.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>
#include <limits>

namespace {

const QString kGuid = QStringLiteral("GUID");
const QString kSincronizar = QStringLiteral("SINCRONIZAR_REGISTRO");
const QString kEmitente = QStringLiteral("EMITENTE_CNPJ");
const QString kLinhaLocal = QStringLiteral("MIRTO_LINHA__");   // a pending row's rowid, read along

// A non-null empty text, so that it is stored as '' and not as NULL.
QString textoVazio()
{
    return QStringLiteral("");
}

QByteArray bytesVazios()
{
    return QByteArray("", 0);
}

} // namespace

// ---------------------------------------------------------------------------
// Fixed query texts
// ---------------------------------------------------------------------------

const QString TdmSinc::SqlSubirPessoas = QStringLiteral("select * from pessoas where SINCRONIZAR_REGISTRO = -2");
const QString TdmSinc::SqlReceberPessoaOnline =
    QStringLiteral("select * from PESSOAS where guid = :Guid AND EMITENTE_CNPJ = :CNPJ");
const QString TdmSinc::SqlBuscaPessoaOnline =
    QStringList{QStringLiteral("select * from PESSOAS"), QStringLiteral("where EMITENTE_CNPJ = :CNPJ "),
                QStringLiteral("AND"), QStringLiteral("ATIVO = 'S'")}
        .join(QLatin1Char('\n'));
const QString TdmSinc::SqlBuscaEmailOnline =
    QStringList{QStringLiteral("select * from PESSOAS_EMAIL"), QStringLiteral("where EMITENTE_CNPJ = :CNPJ")}
        .join(QLatin1Char('\n'));
const QString TdmSinc::SqlBuscaPessoaFoneOnline =
    QStringList{QStringLiteral("select * from PESSOAS_FONE"), QStringLiteral("where EMITENTE_CNPJ = :CNPJ")}
        .join(QLatin1Char('\n'));
const QString TdmSinc::SqlBuscaProdutosOnlineSinc =
    QStringList{QStringLiteral("SELECT * FROM PRODUTOS "), QStringLiteral("WHERE EMITENTE_CNPJ =:CNPJ "),
                QStringLiteral("ORDER BY ID")}
        .join(QLatin1Char('\n'));
const QString TdmSinc::SqlDeletaProdutosInativos = QStringLiteral("DELETE FROM PRODUTOS WHERE ATIVO = 'N'");
const QString TdmSinc::SqlSobeVendas = QStringLiteral("select * from VENDAS where SINCRONIZAR_REGISTRO = -2");
const QString TdmSinc::SqlConfiguracaoPorEmail = QStringLiteral("select * from CONFIGURACAO where EMAIL = :email");

// ---------------------------------------------------------------------------
// Table descriptions
// ---------------------------------------------------------------------------

using T = TdmSinc;

const TdmSinc::Subida &TdmSinc::subidaPessoas()
{
    static const Subida d{
        .tabela = QStringLiteral("PESSOAS"),
        .pendentes = &T::qrySubirPessoas,
        .sqlPendentes = SqlSubirPessoas,
        .editaSoComGuid = true,
        // The central system numbers people itself.
        .chaveCentral = QStringLiteral("ID"),
        .colunas = {texto("GUID"), texto("TIPO"), texto("RAZAO"), texto("CNPJ"), texto("IE"), texto("FANTASIA"),
                    numero("ID_FONE"), numero("ID_EMAIL"), texto("CEP"), numero("ID_IBGE"), texto("BAIRRO"),
                    texto("LOGRADOURO"), texto("NUMERO"), blob("FOTO")},
        .fixos = {{QStringLiteral("RELACAO"), QStringLiteral("Cliente")},
                  {QStringLiteral("ATIVO"), QStringLiteral("S")}},
        .nulos = Nulos::TextoVazio,
    };
    return d;
}

QVector<TdmSinc::Coluna> TdmSinc::colunasContato(const QString &valor)
{
    return {numero("ID"),        texto("GUID"),        texto("GUID_PESSOA"),
            numero("ID_PESSOA"), texto(valor), texto("TIPO")};
}

const TdmSinc::Subida &TdmSinc::subidaPessoasEmail()
{
    static const Subida d{
        .tabela = QStringLiteral("PESSOAS_EMAIL"),
        .pendentes = &T::qryLocalExecutaGeral,
        .sqlPendentes = QStringLiteral("SELECT * FROM PESSOAS_EMAIL WHERE SINCRONIZAR_REGISTRO = -2"),
        .editaSoComGuid = false,
        .chaveCentral = QStringLiteral("CHAVE"),
        .colunas = colunasContato(QStringLiteral("EMAIL")),
        .fixos = {},
        .nulos = Nulos::Manter,
    };
    return d;
}

const TdmSinc::Subida &TdmSinc::subidaPessoasFone()
{
    static const Subida d{
        .tabela = QStringLiteral("PESSOAS_FONE"),
        .pendentes = &T::qryLocalExecutaGeral,
        .sqlPendentes = QStringLiteral("SELECT * FROM PESSOAS_FONE WHERE SINCRONIZAR_REGISTRO = -2"),
        .editaSoComGuid = false,
        .chaveCentral = QStringLiteral("CHAVE"),
        .colunas = colunasContato(QStringLiteral("FONE")),
        .fixos = {},
        .nulos = Nulos::Manter,
    };
    return d;
}

const TdmSinc::Subida &TdmSinc::subidaProdutos()
{
    // A product made or changed on the device (its photo, a new product) is
    // sent before the download rewrites the row, so the device's change is
    // kept and a product made here is never lost at sign-out. The columns
    // are those the download carries, and the photo; the central system
    // numbers a new product itself, so the device's ID is not sent (the next
    // download brings the central ID back).
    static const Subida d{
        .tabela = QStringLiteral("PRODUTOS"),
        .pendentes = &T::qryLocalExecutaGeral,
        .sqlPendentes = QStringLiteral("SELECT * FROM PRODUTOS WHERE SINCRONIZAR_REGISTRO = -2"),
        .editaSoComGuid = true,
        .chaveCentral = QStringLiteral("ID"),
        .colunas = {texto("CODIGO"), texto("REFERENCIA"), texto("BARRAS"), texto("DESCRICAO"),
                    numero("ID_FORNECEDOR"), numero("PRECO_VENDA"), numero("ESTOQUE"), numero("ID_UND_MEDIDA"),
                    numero("ID_CATEGORIA"), texto("ATIVO"), texto("USA_KIT"), texto("KIT_DESMEMBRAR"),
                    data("DATA_VALIDADE"), texto("GUID"), numero("ID_TIPO"), blob("FOTO")},
        .fixos = {},
        .nulos = Nulos::Manter,
    };
    return d;
}

const TdmSinc::Subida &TdmSinc::subidaVendas()
{
    static const Subida d{
        .tabela = QStringLiteral("VENDAS"),
        .pendentes = &T::qrySobeVendas,
        .sqlPendentes = SqlSobeVendas,
        .editaSoComGuid = false,
        .chaveCentral = QStringLiteral("CHAVE"),
        .colunas = {numero("ID"), texto("VENDA"), texto("STATUS"), data("DATA_EMISSAO"), numero("ID_CLIENTE"),
                    texto("CLIENTE_NOME"), numero("ID_VENDEDOR"), numero("ID_CFOP"), texto("PLANO_CONTAS"),
                    texto("ADICIONAIS"), numero("VALOR_DESPESAS"), numero("TOTAL_PRODUTOS"), numero("DESCONTO"),
                    numero("TOTAL_VENDA"), texto("ORIGEM"), numero("ID_TABELA_PRECO"), texto("GUID"),
                    texto("GUID_CLIENTE")},
        .fixos = {},
        .nulos = Nulos::ZeroOuVazio,
    };
    return d;
}

const TdmSinc::Subida &TdmSinc::subidaVendasItens()
{
    static const Subida d{
        .tabela = QStringLiteral("VENDAS_ITENS"),
        .pendentes = &T::qryLocalExecutaGeral,
        .sqlPendentes = QStringLiteral("SELECT * FROM VENDAS_ITENS WHERE SINCRONIZAR_REGISTRO = -2"),
        .editaSoComGuid = false,
        .chaveCentral = QStringLiteral("CHAVE"),
        .colunas = {numero("ID"), numero("ID_VENDA"), texto("GUID_VENDA"), numero("ID_PRODUTO"), texto("GUID_PRODUTO"),
                    texto("PRODUTO_DESCRICAO"), numero("ID_UND_MEDIDA"), numero("VALOR_UNITARIO"), numero("QUANTIDADE"),
                    numero("DESCONTO_VALOR"), numero("DESCONTO_PORCENTO"), numero("VALOR_TOTAL"), numero("TIPO"),
                    texto("GUID")},
        .fixos = {},
        .nulos = Nulos::Manter,
    };
    return d;
}

// The receivable columns both directions carry; the upload adds OBSERVACAO,
// the download EMITENTE_CNPJ.
QVector<TdmSinc::Coluna> TdmSinc::colunasContasReceber()
{
    return {numero("ID"),
            numero("ID_NOTA"),
            numero("ID_VENDA"),
            numero("ID_ORDEM"),
            numero("ID_COMPRA"),
            texto("SELECIONADO"),
            texto("DOCUMENTO"),
            numero("ID_PESSOA"),
            texto("PLANO_CONTAS"),
            numero("ID_CONTA"),
            texto("ESPECIE"),
            numero("VALOR"),
            data("DATA_EMISSAO"),
            data("DATA_VENCIMENTO"),
            data("DATA_RECEBIMENTO"),
            numero("DESCONTO"),
            numero("ACRESCIMO"),
            numero("VALOR_RECEBIDO"),
            blob("CONTATOS"),
            texto("RECEBIDO"),
            texto("NOSSO_NUMERO"),
            texto("NOSSO_NUMERO_DIG"),
            texto("GERAR_REMESSA"),
            numero("ID_RECEBIMENTO"),
            texto("AVISO_ANTES_VENCIMENTO"),
            texto("AVISO_DIA_VENCIMENTO"),
            texto("AVISO_APOS_VENCIMENTO"),
            texto("GUID"),
            texto("RECEBIDO_MOBILE")};
}

const TdmSinc::Subida &TdmSinc::subidaContasReceber()
{
    static const Subida d{
        .tabela = QStringLiteral("CONTAS_RECEBER"),
        .pendentes = &T::qryLocalExecutaGeral,
        .sqlPendentes = QStringLiteral("SELECT * FROM CONTAS_RECEBER where SINCRONIZAR_REGISTRO = -2"),
        .editaSoComGuid = false,
        .chaveCentral = QStringLiteral("CHAVE"),
        .colunas = colunasContasReceber() << texto("OBSERVACAO"),
        // A receipt recorded on the device goes up as received, so that the
        // download of the same run no longer selects it.
        .fixos = {{.nome = QStringLiteral("RECEBIDO"),
                   .valor = QStringLiteral("Sim"),
                   .seColuna = QStringLiteral("RECEBIDO_MOBILE"),
                   .seValor = QStringLiteral("S")}},
        .nulos = Nulos::Manter,
    };
    return d;
}

const TdmSinc::Descida &TdmSinc::descidaPessoas()
{
    static const Descida d{
        .tabela = QStringLiteral("PESSOAS"),
        .origem = &T::qryBuscaPessoaOnline,
        .sqlOrigem = SqlBuscaPessoaOnline,
        .paramCnpj = QStringLiteral("CNPJ"),
        .outrosParametros = {},
        .chaveCentral = QStringLiteral("ID"),
        .colunaChave = QStringLiteral("GUID"),
        .colunas = {numero("ID"),
                    texto("GUID"),
                    texto("SELECIONADO"),
                    dataComoTexto("CADASTRO"),
                    texto("TIPO"),
                    texto("RAZAO"),
                    texto("CNPJ"),
                    texto("IE"),
                    texto("FANTASIA"),
                    texto("RELACAO"),
                    numero("ID_FONE"),
                    numero("ID_EMAIL"),
                    texto("CEP"),
                    numero("ID_IBGE"),
                    texto("BAIRRO"),
                    texto("LOGRADOURO"),
                    texto("NUMERO"),
                    data("AGENDAR_CONTATO"),
                    texto("NOME_CONTATO"),
                    numero("CREDITO_LIMITE"),
                    data("FUNDACAO"),
                    blob("CONTATOS_REALIZADOS"),
                    blob("OBS"),
                    texto("ATIVO"),
                    texto("SIMPLES_MEI"),
                    texto("ISENTO"),
                    texto("NAO_CONTRIBUINTE"),
                    numero("COBRANCA_ANTES"),
                    texto("COBRANCA_ANTES_EMAIL"),
                    texto("COBRANCA_ANTES_WHATS"),
                    texto("COBRANCA_VENCIMENTO_EMAIL"),
                    texto("COBRANCA_VENCIMENTO_WHATS"),
                    numero("COBRANCA_APOS"),
                    texto("COBRANCA_APOS_EMAIL"),
                    texto("COBRANCA_APOS_WHATS"),
                    texto("EMITENTE_CNPJ")},
        .nulos = Nulos::ZeroOuVazio,
    };
    return d;
}

const TdmSinc::Descida &TdmSinc::descidaPessoasEmail()
{
    static const Descida d{
        .tabela = QStringLiteral("PESSOAS_EMAIL"),
        .origem = &T::qryBuscaEmailOnline,
        .sqlOrigem = SqlBuscaEmailOnline,
        .paramCnpj = QStringLiteral("CNPJ"),
        .outrosParametros = {},
        .chaveCentral = QStringLiteral("CHAVE"),
        .colunaChave = QStringLiteral("GUID_PESSOA"),
        .colunas = colunasContato(QStringLiteral("EMAIL")) << texto("EMITENTE_CNPJ"),
        .nulos = Nulos::ZeroOuVazio,
    };
    return d;
}

const TdmSinc::Descida &TdmSinc::descidaPessoasFone()
{
    static const Descida d{
        .tabela = QStringLiteral("PESSOAS_FONE"),
        .origem = &T::qryBuscaPessoaFoneOnline,
        .sqlOrigem = SqlBuscaPessoaFoneOnline,
        .paramCnpj = QStringLiteral("CNPJ"),
        .outrosParametros = {},
        .chaveCentral = QStringLiteral("CHAVE"),
        .colunaChave = QStringLiteral("GUID_PESSOA"),
        .colunas = colunasContato(QStringLiteral("FONE")) << texto("EMITENTE_CNPJ"),
        .nulos = Nulos::ZeroOuVazio,
    };
    return d;
}

const TdmSinc::Descida &TdmSinc::descidaProdutos()
{
    static const Descida d{
        .tabela = QStringLiteral("PRODUTOS"),
        .origem = &T::qryBuscaProdutosOnlineSinc,
        .sqlOrigem = SqlBuscaProdutosOnlineSinc,
        .paramCnpj = QStringLiteral("CNPJ"),
        .outrosParametros = {},
        .chaveCentral = QStringLiteral("ID"),
        .colunaChave = QStringLiteral("GUID"),
        .colunas = {numero("ID"), texto("CODIGO"), texto("REFERENCIA"), texto("BARRAS"), texto("DESCRICAO"),
                    numero("ID_FORNECEDOR"), numero("PRECO_VENDA"), numero("ESTOQUE"), numero("ID_UND_MEDIDA"),
                    numero("ID_CATEGORIA"), texto("ATIVO"), texto("USA_KIT"), texto("KIT_DESMEMBRAR"),
                    data("DATA_VALIDADE"), texto("GUID"), texto("EMITENTE_CNPJ"), numero("ID_TIPO")},
        .nulos = Nulos::ZeroOuVazio,
    };
    return d;
}

const TdmSinc::Descida &TdmSinc::descidaTabelaPreco()
{
    static const Descida d{
        .tabela = QStringLiteral("PRODUTOS_TABELA_PRECO"),
        .origem = &T::qryOnlineExecutaGeral,
        .sqlOrigem = QStringLiteral("SELECT * FROM PRODUTOS_TABELA_PRECO WHERE EMITENTE_CNPJ = :CNPJ"),
        .paramCnpj = QStringLiteral("CNPJ"),
        .outrosParametros = {},
        .chaveCentral = QStringLiteral("ID"),
        .colunaChave = QString(),
        .colunas = {numero("ID"), texto("DESCRICAO"), texto("TIPO"), numero("PERCENTUAL"), texto("ATIVO"),
                    texto("GUID"), texto("EMITENTE_CNPJ")},
        .nulos = Nulos::Manter,
    };
    return d;
}

const TdmSinc::Descida &TdmSinc::descidaTabelaPrecoFixo()
{
    static const Descida d{
        .tabela = QStringLiteral("PRODUTOS_TABELA_PRECO_FIXO"),
        .origem = &T::qryOnlineExecutaGeral,
        .sqlOrigem = QStringLiteral("SELECT * FROM PRODUTOS_TABELA_PRECO_FIXO WHERE EMITENTE_CNPJ = :CNPJ"),
        .paramCnpj = QStringLiteral("CNPJ"),
        .outrosParametros = {},
        .chaveCentral = QStringLiteral("ID"),
        .colunaChave = QString(),
        .colunas = {numero("ID"), numero("ID_TABELA"), numero("ID_PRODUTO"), numero("VALOR"), texto("GUID"),
                    texto("EMITENTE_CNPJ")},
        .nulos = Nulos::Manter,
    };
    return d;
}

const TdmSinc::Descida &TdmSinc::descidaContasReceber()
{
    static const Descida d{
        .tabela = QStringLiteral("CONTAS_RECEBER"),
        .origem = &T::qryOnlineExecutaGeral,
        .sqlOrigem =
            QStringLiteral("SELECT * FROM CONTAS_RECEBER WHERE EMITENTE_CNPJ = :cnpj AND RECEBIDO != :recebido"),
        .paramCnpj = QStringLiteral("cnpj"),
        .outrosParametros = {{QStringLiteral("recebido"), QStringLiteral("Sim")}},
        .chaveCentral = QStringLiteral("CHAVE"),
        .colunaChave = QString(),
        .colunas = colunasContasReceber() << texto("EMITENTE_CNPJ"),
        .nulos = Nulos::Manter,
    };
    return d;
}

// ---------------------------------------------------------------------------
// The engine
// ---------------------------------------------------------------------------
//
// Rows travel in batches. An upload reads the table's pending list once,
// then for each batch of it: marks the device rows 2 inside a device
// transaction, looks up the central rows of the batch's GUIDs in one query,
// inserts the new rows in one multi-row INSERT and updates the found ones by
// their primary key in one statement, commits the central transaction and
// then the device one. A download reads the company's central rows a page
// at a time in the order of their primary key (so the central set is never
// held whole), reads the device rows of the page's GUIDs in one query, and
// writes, in one device transaction, only the rows that are new or would
// change: a row the device already holds exactly as the download would
// write it (values, NULL and fixed-value rules, state 2) is left alone.
//
// A device row is marked sent only while it still holds exactly the values
// that were read for the upload: one changed again in the meantime stays
// pending and goes up with the next run.
//
// Every write checks that it reached exactly the rows it meant to (the
// central connection counts rows matched, not rows changed, so writing a
// row's own values counts too); any other count is an error that stops the
// transfer with the row named, the device row still pending.
//
// When a batch or page fails, whatever it wrote is rolled back and it is
// done again row by row, each row committed by itself as before: the rows
// before the failing one end complete on both sides, the failing row stops
// the transfer with an error that names it, and the rows after it keep their
// states. The first central row of a GUID is the one with the lowest key and
// the first device row the one with the lowest rowid, in both modes.

namespace {

constexpr qsizetype kLinhasPorLote = 500;          // pending rows per central round of an upload
constexpr qint64 kBytesPorLote = 4 * 1024 * 1024;  // and about this much data at most
constexpr int kLinhasPorPagina = 2000;             // central rows per read of a download
constexpr int kPaginasPorTransacao = 25;           // and pages per device transaction

// What the central GUID comparison sees: its collation ignores trailing
// spaces, so "X" and "X " name the same central rows.
QString comparavel(const QString &guid)
{
    qsizetype n = guid.size();
    while (n > 0 && guid.at(n - 1) == QLatin1Char(' '))
        --n;
    return guid.left(n);
}

QString textoDe(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

qint64 tamanhoDe(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QByteArray:
        return v.toByteArray().size();
    case QMetaType::QString:
        return v.toString().size() * 2;
    default:
        return 8;
    }
}

// "(?,?,?)" for `n` values.
QString marcas(qsizetype n)
{
    QString s(QLatin1Char('('));
    for (qsizetype i = 0; i < n; ++i)
        s += i ? QStringLiteral(",?") : QStringLiteral("?");
    return s + QLatin1Char(')');
}

// Runs a prepared statement with these positional values (then `extra`,
// when valid), bound as a record set would bind them.
QSqlQuery &rodarPreparado(QSqlQuery &q, bool sqlite, const QVector<QVariant> &valores, const QVariant &extra = {})
{
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, DataSet::paraBanco(valores[i], sqlite));
    if (extra.isValid())
        q.bindValue(int(valores.size()), DataSet::paraBanco(extra, sqlite));
    if (!q.exec()) {
        const QString mensagem = SqlConnection::messageOf(q.lastError());
        q.finish();
        throw AppError(mensagem);
    }
    return q;
}

// Runs a statement prepared on the calling thread's connection with these
// positional values, bound as a record set would bind them.
QSqlQuery &rodarSql(SqlConnection &conexao, const QString &sql, const QVector<QVariant> &valores)
{
    return rodarPreparado(conexao.statement(sql), conexao.isSqlite(), valores);
}

QString nomeDoRegistro(const QString &tabela, const QVariant &guid)
{
    return guid.isNull() ? QStringLiteral("%1, registro sem GUID").arg(tabela)
                         : QStringLiteral("%1, registro %2").arg(tabela, guid.toString());
}

// "A IS ? AND B IS ?" for these columns.
QString mesmosValores(const QStringList &colunas)
{
    QStringList partes;
    for (const QString &c : colunas)
        partes << c + QStringLiteral(" IS ?");
    return partes.join(QStringLiteral(" AND "));
}

// How the device database converts a value stored into a column, after the
// column's declared type (the database's own rules, in their order).
enum class Afinidade { Inteiro, Texto, Nenhuma, Real, Numerica };

Afinidade afinidadeDe(const QString &tipoDeclarado)
{
    const QString t = tipoDeclarado.toUpper();
    if (t.contains(QLatin1String("INT")))
        return Afinidade::Inteiro;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
        return Afinidade::Texto;
    if (t.isEmpty() || t.contains(QLatin1String("BLOB")))
        return Afinidade::Nenhuma;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
        return Afinidade::Real;
    return Afinidade::Numerica;
}

// A value as the device stores it: missing, an integer, a real, a text or
// bytes. `Incerto` where this code does not follow the conversion exactly;
// such a value is never taken as equal to anything.
struct Guardado {
    enum Tipo { Nulo, Inteiro, Real, Texto, Bytes, Incerto } tipo = Nulo;
    qint64 inteiro = 0;
    double real = 0;
    QString texto;
    QByteArray bytes;
};

// A value read from the device, as stored.
Guardado lido(const QVariant &v)
{
    Guardado g;
    if (!v.isValid() || v.isNull())
        return g;
    switch (v.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        g.tipo = Guardado::Inteiro;
        g.inteiro = v.toLongLong();
        break;
    case QMetaType::Double:
        g.tipo = Guardado::Real;
        g.real = v.toDouble();
        break;
    case QMetaType::QString:
        g.tipo = Guardado::Texto;
        g.texto = v.toString();
        break;
    case QMetaType::QByteArray:
        g.tipo = Guardado::Bytes;
        g.bytes = v.toByteArray();
        break;
    default:
        g.tipo = Guardado::Incerto;
    }
    return g;
}

// What the device would store for a value bound into a column of this
// affinity: the bound kinds of the device driver (integers of int, bool,
// unsigned int and long long; doubles; bytes; everything else as text),
// then the column's conversion. Only the conversions that leave no doubt are
// followed; the rest give `Incerto`, so the row is written.
Guardado aGuardar(const QVariant &valor, Afinidade afinidade)
{
    Guardado g;
    const QVariant v = DataSet::paraBanco(valor, true);
    if (!v.isValid() || v.isNull())
        return g;
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::LongLong: {
        const qint64 i = v.toLongLong();
        if (afinidade == Afinidade::Texto) {
            g.tipo = Guardado::Texto;
            g.texto = QString::number(i);
        } else if (afinidade == Afinidade::Real) {
            g.tipo = Guardado::Real;
            g.real = double(i);
            if (qint64(g.real) != i)
                g.tipo = Guardado::Incerto;
        } else {
            g.tipo = Guardado::Inteiro;
            g.inteiro = i;
        }
        return g;
    }
    case QMetaType::Double: {
        const double r = v.toDouble();
        if (afinidade == Afinidade::Texto) {
            g.tipo = Guardado::Incerto;   // the database's own rendering of a real
        } else if ((afinidade == Afinidade::Inteiro || afinidade == Afinidade::Numerica) && r == std::floor(r)
                   && r >= -9.0e18 && r <= 9.0e18) {
            g.tipo = Guardado::Inteiro;   // a real that is a whole number is stored as an integer
            g.inteiro = qint64(r);
        } else {
            g.tipo = Guardado::Real;
            g.real = r;
        }
        return g;
    }
    case QMetaType::QByteArray:
        g.tipo = Guardado::Bytes;
        g.bytes = v.toByteArray();
        return g;
    default:
        // A text stays a text unless the column turns it into a number; a
        // device value stored as a text was never such a number, so two equal
        // texts mean the same stored value.
        g.tipo = Guardado::Texto;
        g.texto = v.toString();
        return g;
    }
}

bool iguais(const Guardado &a, const Guardado &b)
{
    if (a.tipo != b.tipo || a.tipo == Guardado::Incerto)
        return false;
    switch (a.tipo) {
    case Guardado::Nulo:
        return true;
    case Guardado::Inteiro:
        return a.inteiro == b.inteiro;
    case Guardado::Real:
        return a.real == b.real;
    case Guardado::Texto:
        return a.texto == b.texto;
    case Guardado::Bytes:
        return a.bytes == b.bytes;
    case Guardado::Incerto:
        break;
    }
    return false;
}

} // namespace

QVariant TdmSinc::valorDe(const DataSet &origem, const Coluna &c, Nulos nulos, int campo)
{
    // One read of the column per row and column (by its position when the
    // caller knows it); the conversions below are those of the record set's
    // typed readers.
    const QVariant v = campo >= 0 ? origem.value(campo) : origem.value(c.nome);
    if (!v.isValid() || v.isNull()) {
        switch (c.tipo) {
        case Tipo::Numero:
            return nulos == Nulos::ZeroOuVazio ? QVariant(0) : QVariant();
        case Tipo::Texto:
            return nulos == Nulos::Manter ? QVariant() : QVariant(textoVazio());
        case Tipo::Blob:
            return nulos == Nulos::TextoVazio ? QVariant(bytesVazios()) : QVariant();
        case Tipo::Data:
        case Tipo::DataComoTexto:
            return QVariant();
        }
        return QVariant();
    }
    const int tipo = v.metaType().id();
    switch (c.tipo) {
    case Tipo::Numero:
        return v;
    case Tipo::Texto:
        if (tipo == QMetaType::QString)   // an empty text stays a text, never NULL
            return v.toString().isNull() ? QVariant(textoVazio()) : v;
        if (tipo == QMetaType::QByteArray)   // binary-collated central texts
            return QString::fromUtf8(v.toByteArray());
        return origem.asString(c.nome);
    case Tipo::Blob: {
        const QByteArray b = v.toByteArray();
        return b.isNull() ? QVariant(bytesVazios()) : QVariant(b);
    }
    case Tipo::Data:
    case Tipo::DataComoTexto: {
        const QDateTime dt = tipo == QMetaType::QDateTime ? v.toDateTime() : origem.asDateTime(c.nome);
        if (!dt.isValid())   // a text that is no date-time goes as it is
            return c.tipo == Tipo::Data ? v : QVariant(origem.asString(c.nome));
        return c.tipo == Tipo::Data ? QVariant(dt) : QVariant(QLocale::system().toString(dt, QLocale::ShortFormat));
    }
    }
    return QVariant();
}

void TdmSinc::exigirCNPJ() const
{
    // Without the company key an upload would stamp rows with an empty CNPJ
    // and a download would look for nothing; refuse before writing anything.
    if (CNPJ.trimmed().isEmpty())
        throw AppError(QStringLiteral("Empresa do usuário não identificada (CNPJ vazio). "
                                      "Entre novamente no aplicativo e sincronize outra vez."));
}

// ---------------------------------------------------------------------------
// Upload
// ---------------------------------------------------------------------------

// One pending device row as it will be written centrally.
struct TdmSinc::Pendente {
    qint64 rowid = -1;
    QVariant guid;              // text, or missing
    bool procura = false;       // looked up centrally (else always a new central row)
    QVector<QVariant> valores;  // in the order of the upload's column names
    QVector<QVariant> lidos;    // the device row as read, in the order of colunasConferidas
    qint64 bytes = 0;
};

namespace {

// The device columns a row must still hold as read to be marked sent: those
// the upload copies, those that decide a fixed value, and the state.
QStringList colunasConferidas(const QVector<QString> &copiadas, const QStringList &decidem)
{
    QStringList nomes;
    for (const QString &n : copiadas)
        if (!nomes.contains(n, Qt::CaseInsensitive))
            nomes << n;
    for (const QString &n : decidem)
        if (!n.isEmpty() && !nomes.contains(n, Qt::CaseInsensitive))
            nomes << n;
    if (!nomes.contains(kSincronizar, Qt::CaseInsensitive))
        nomes << kSincronizar;
    return nomes;
}

} // namespace

void TdmSinc::subir(const Subida &d)
{
    exigirCNPJ();
    DataSet &local = this->*d.pendentes;

    // The columns written: the table's, the fixed ones, the state and the
    // company key (a fixed value or the two stamps replace a copied one).
    QStringList nomes;
    for (const Coluna &c : d.colunas)
        nomes << c.nome;
    for (const QString &n : QStringList{kSincronizar, kEmitente})
        if (!nomes.contains(n, Qt::CaseInsensitive))
            nomes << n;
    for (const ValorFixo &f : d.fixos)
        if (!nomes.contains(f.nome, Qt::CaseInsensitive))
            nomes << f.nome;
    auto indice = [&nomes](const QString &n) {
        for (int i = 0; i < nomes.size(); ++i)
            if (nomes[i].compare(n, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    const int iSinc = indice(kSincronizar);
    const int iEmitente = indice(kEmitente);
    QVector<QString> copiadas;
    for (const Coluna &c : d.colunas)
        copiadas << c.nome;
    QStringList decidem;
    for (const ValorFixo &f : d.fixos)
        decidem << f.seColuna;
    const QStringList conferidas = colunasConferidas(copiadas, decidem);

    // The list is read once, as the rowids of the pending rows (the
    // table's own text, reading the rowid only): a row that becomes pending
    // from here on waits for the next run. The rows themselves are read a
    // batch at a time, so a long list is never held whole.
    static const QRegularExpression selecionaTudo(QStringLiteral(R"(^\s*select\s+\*)"),
                                                  QRegularExpression::CaseInsensitiveOption);
    QString sqlChaves = d.sqlPendentes;
    sqlChaves.replace(selecionaTudo, QStringLiteral("select rowid"));
    if (sqlChaves == d.sqlPendentes)
        throw AppError(QStringLiteral("%1: lista de pendentes sem chave para atualização").arg(d.tabela));
    QVector<qint64> chaves;
    {
        QSqlQuery &q = rodarSql(m_dm->connLocal, sqlChaves, {});
        while (q.next())
            chaves << q.value(0).toLongLong();
        q.finish();
    }
    m_progressoTotal.fetchAndAddRelaxed(int(chaves.size()));

    for (qsizetype inicio = 0; inicio < chaves.size(); inicio += kLinhasPorLote) {
        QStringList lista;
        for (qsizetype i = inicio; i < qMin(chaves.size(), inicio + kLinhasPorLote); ++i)
            lista << QString::number(chaves[i]);
        local.close();
        local.setSql(QStringLiteral("select rowid AS %1, * from %2 where rowid in (%3) order by rowid")
                         .arg(kLinhaLocal, d.tabela, lista.join(QLatin1Char(','))));
        local.open();
        QVector<int> camposConferidos;
        for (const QString &n : conferidas)
            camposConferidos << local.fieldIndex(n);
        QVector<Pendente> linhas;
        linhas.reserve(local.recordCount());
        for (; !local.eof(); local.next()) {
            Pendente p;
            p.rowid = local.value(kLinhaLocal).toLongLong();
            p.guid = local.isNull(kGuid) ? QVariant() : QVariant(local.asString(kGuid));
            p.procura = !p.guid.isNull() && (!d.editaSoComGuid || !p.guid.toString().isEmpty());
            p.valores.resize(nomes.size());
            for (int i = 0; i < d.colunas.size(); ++i)
                p.valores[i] = valorDe(local, d.colunas[i], d.nulos);
            for (const ValorFixo &f : d.fixos)
                if (f.seColuna.isEmpty() || local.asString(f.seColuna) == f.seValor)
                    p.valores[indice(f.nome)] = f.valor;
            p.valores[iSinc] = -2;
            p.valores[iEmitente] = CNPJ;
            p.lidos.reserve(camposConferidos.size());
            for (int campo : std::as_const(camposConferidos))
                p.lidos << local.value(campo);
            for (const QVariant &v : std::as_const(p.valores))
                p.bytes += tamanhoDe(v);
            linhas.append(std::move(p));
        }
        local.close();
        if (aoLerPendentes)
            aoLerPendentes(d.tabela);
        subirLista(d, nomes, linhas);
    }
    // The statement of the list is left as the table's own text.
    local.setSql(d.sqlPendentes);
}

void TdmSinc::subirLista(const Subida &d, const QStringList &nomes, const QVector<Pendente> &linhas)
{
    qsizetype de = 0;
    while (de < linhas.size()) {
        // A batch ends at its size, at its data limit, or before a second
        // row of a GUID already in it (that row must find the central row
        // the first one writes).
        qsizetype ate = de;
        qint64 bytes = 0;
        QSet<QString> guids;
        while (ate < linhas.size() && ate - de < kLinhasPorLote) {
            const Pendente &p = linhas[ate];
            if (ate > de && bytes + p.bytes > kBytesPorLote)
                break;
            if (p.procura) {
                const QString g = comparavel(p.guid.toString());
                if (guids.contains(g))
                    break;
                guids.insert(g);
            }
            bytes += p.bytes;
            ++ate;
        }
        // A conflict or a lost server repeats the batch or the row (repetir).
        try {
            repetir([&] { subirLote(d, nomes, linhas, de, ate); });
        } catch (const AppError &e) {
            // Still a conflict or no server after every try: the run fails
            // with that error, without going through the rows one by one.
            if (Repeticao::classificar(e.message()) != Repeticao::Falha::Outra)
                throw;
            for (qsizetype i = de; i < ate; ++i)
                repetir([&] { subirLinha(d, nomes, linhas[i]); });
        }
        de = ate;
    }
}

void TdmSinc::subirLote(const Subida &d, const QStringList &nomes, const QVector<Pendente> &linhas, qsizetype de,
                        qsizetype ate)
{
    SqlConnection &conLocal = m_dm->connLocal;
    QVector<const Pendente *> lote;
    for (qsizetype i = de; i < ate; ++i)
        lote << &linhas[i];

    // The device rows are marked first, in a transaction committed only
    // after the central one: a refusal on the device stops the batch before
    // anything is written centrally.
    conLocal.begin();
    try {
        for (const Pendente *p : std::as_const(lote))
            marcarEnviada(d, *p);
        connRemoto.begin();
        try {
            escreverCentral(d, nomes, lote);
            connRemoto.commit();
        } catch (...) {
            connRemoto.rollback();
            throw;
        }
        conLocal.commit();
    } catch (...) {
        conLocal.rollback();
        throw;
    }
    m_linhas += int(lote.size());
    m_progressoFeitas.fetchAndAddRelaxed(int(lote.size()));
}

void TdmSinc::subirLinha(const Subida &d, const QStringList &nomes, const Pendente &linha)
{
    // As the rules state it for one row: the central post, committed, then
    // the device row marked 2, committed.
    try {
        escreverCentral(d, nomes, {&linha});
        marcarEnviada(d, linha);
    } catch (const AppError &e) {
        throw AppError(RecusaCentral::mensagem(m_dm->connLocal, d.tabela, linha.guid, e.message()));
    }
    ++m_linhas;
    m_progressoFeitas.fetchAndAddRelaxed(1);
}

bool TdmSinc::marcarEnviada(const Subida &d, const Pendente &linha)
{
    // Only while the row holds exactly what was read (and sent): a row
    // changed again since then stays pending, and its new values go up with
    // the next run, onto the same central row.
    QString &condicao = m_condicaoEnviada[&d];
    if (condicao.isEmpty()) {
        QVector<QString> copiadas;
        for (const Coluna &c : d.colunas)
            copiadas << c.nome;
        QStringList decidem;
        for (const ValorFixo &f : d.fixos)
            decidem << f.seColuna;
        condicao = QStringLiteral("rowid = ? AND %1").arg(mesmosValores(colunasConferidas(copiadas, decidem)));
    }
    const QVector<QVariant> valores = QVector<QVariant>{linha.rowid} << linha.lidos;

    SqlConnection &conLocal = m_dm->connLocal;
    QSqlQuery &q =
        rodarSql(conLocal, QStringLiteral("UPDATE %1 SET %2 = 2 WHERE %3").arg(d.tabela, kSincronizar, condicao), valores);
    const int marcadas = q.numRowsAffected();
    q.finish();
    if (marcadas == 1)
        return true;
    if (marcadas == 0) {
        QSqlQuery &c =
            rodarSql(conLocal, QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(d.tabela, condicao), valores);
        const bool igual = c.next() && c.value(0).toInt() > 0;
        c.finish();
        if (!igual)
            return false;   // changed since it was read: waits for the next run
    }
    throw AppError(QStringLiteral("o aparelho marcou %1 linhas como enviadas em vez de 1; o registro continua pendente")
                       .arg(marcadas));
}

void TdmSinc::escreverCentral(const Subida &d, const QStringList &nomes, const QVector<const Pendente *> &linhas)
{
    // The central rows of the batch's GUIDs within the company, the first
    // of each GUID by the central key.
    QVector<QVariant> procura{CNPJ};
    for (const Pendente *p : linhas)
        if (p->procura)
            procura << p->guid;
    QHash<QString, QVariant> encontradas;
    if (procura.size() > 1) {
        QSqlQuery &q = rodarSql(connRemoto,
                                QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND %2 IN %5 ORDER BY %1")
                                    .arg(d.chaveCentral, kGuid, d.tabela, kEmitente, marcas(procura.size() - 1)),
                                procura);
        while (q.next()) {
            const QString g = comparavel(textoDe(q.value(1)));
            if (!encontradas.contains(g))
                encontradas.insert(g, q.value(0));
        }
        q.finish();
    }
    if (aoProcurarCentral)
        aoProcurarCentral(d.tabela);

    QVector<QVariant> novos, editados;
    qsizetype nNovos = 0, nEditados = 0;
    for (const Pendente *p : linhas) {
        const QVariant chave = p->procura ? encontradas.value(comparavel(p->guid.toString())) : QVariant();
        if (chave.isValid()) {
            editados << chave << p->valores;
            ++nEditados;
        } else {
            novos << p->valores;
            ++nNovos;
        }
    }
    // Each statement must reach exactly its rows. The connection counts rows
    // matched, so an update that writes a row's own values counts it too.
    auto conferir = [](QSqlQuery &q, qsizetype esperadas, const QString &oque) {
        const int obtidas = q.numRowsAffected();
        q.finish();
        if (obtidas != esperadas)
            throw AppError(QStringLiteral("%1 no servidor central alcançou %2 linhas em vez de %3 (a linha central "
                                          "mudou ou foi removida durante a sincronização); o registro continua "
                                          "pendente")
                               .arg(oque)
                               .arg(obtidas)
                               .arg(esperadas));
    };
    const QString colunas = nomes.join(QLatin1Char(','));
    if (nNovos > 0) {
        QStringList linhasSql(nNovos, marcas(nomes.size()));
        conferir(rodarSql(connRemoto,
                          QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                              .arg(d.tabela, colunas, linhasSql.join(QLatin1Char(','))),
                          novos),
                 nNovos, QStringLiteral("a inclusão"));
    }
    if (nEditados == 1) {
        // One row: by its key; the key goes last.
        QStringList atribuicoes;
        for (const QString &n : nomes)
            atribuicoes << QStringLiteral("%1=?").arg(n);
        QVector<QVariant> valores = editados.mid(1);
        valores << editados.first();
        conferir(rodarSql(connRemoto,
                          QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                              .arg(d.tabela, atribuicoes.join(QLatin1Char(',')), d.chaveCentral),
                          valores),
                 1, QStringLiteral("a atualização"));
    } else if (nEditados > 1) {
        // Several rows in one statement: the table joined, by its key, to
        // the batch's rows given as a derived table; every row updated is
        // one of them, and none can be inserted.
        const QString chaveLote = QStringLiteral("mirto_chave__");
        QStringList primeira{QStringLiteral("? AS %1").arg(chaveLote)}, atribuicoes;
        for (const QString &n : nomes) {
            primeira << QStringLiteral("? AS `%1`").arg(n);
            atribuicoes << QStringLiteral("t.`%1`=v.`%1`").arg(n);
        }
        QStringList selecoes{QStringLiteral("SELECT ") + primeira.join(QLatin1Char(','))};
        const QString outra = QStringLiteral("SELECT ") + QStringList(nomes.size() + 1, QStringLiteral("?")).join(QLatin1Char(','));
        for (qsizetype i = 1; i < nEditados; ++i)
            selecoes << outra;
        conferir(rodarSql(connRemoto,
                          QStringLiteral("UPDATE %1 AS t JOIN (%2) AS v ON t.%3 = v.%4 SET %5")
                              .arg(d.tabela, selecoes.join(QStringLiteral(" UNION ALL ")), d.chaveCentral, chaveLote,
                                   atribuicoes.join(QLatin1Char(','))),
                          editados),
                 nEditados, QStringLiteral("a atualização"));
    }
}

// ---------------------------------------------------------------------------
// Download
// ---------------------------------------------------------------------------

// The affinity of each device column of a table, by upper-case name.
struct TdmSinc::Afinidades {
    QHash<QString, Afinidade> porColuna;
    Afinidade de(const QString &coluna) const { return porColuna.value(coluna.toUpper(), Afinidade::Nenhuma); }
};

void TdmSinc::baixar(const Descida &d)
{
    exigirCNPJ();
    DataSet &central = this->*d.origem;
    auto parametros = [&] {
        central.setParam(d.paramCnpj, CNPJ);
        for (const ValorFixo &p : d.outrosParametros)
            central.setParam(p.nome, p.valor);
    };

    // How the device stores what is written into each column, so that a row
    // it already holds as the download would write it is recognised.
    Afinidades afinidades;
    {
        QSqlQuery &q = rodarSql(m_dm->connLocal, QStringLiteral("PRAGMA table_info(%1)").arg(d.tabela), {});
        while (q.next())
            afinidades.porColuna.insert(q.value(1).toString().toUpper(), afinidadeDe(q.value(2).toString()));
        q.finish();
    }

    // The rows-done line counts against the whole set, counted first.
    central.close();
    central.setSql(QStringLiteral("select count(*) AS TOTAL from (\n%1\n) AS origem").arg(d.sqlOrigem));
    parametros();
    repetir([&] { central.open(); });
    m_progressoTotal.fetchAndAddRelaxed(central.isEmpty() ? 0 : central.asInteger(QStringLiteral("TOTAL")));

    // Pages in the order of the central key: the last row of a GUID is the
    // one that stays on the device, whatever the size of the pages.
    central.close();
    central.setSql(QStringLiteral("select * from (\n%1\n) AS origem\nwhere %2 > :ultimaChave\norder by %2\nlimit %3")
                       .arg(d.sqlOrigem, d.chaveCentral)
                       .arg(kLinhasPorPagina));
    //
    // Several pages share one device transaction: a commit writes every
    // index page the rows touched, so fewer commits keep the cost of a row
    // flat as the tables grow. When a page of a group fails, the group is
    // rolled back and read again a page at a time, each page committed by
    // itself and a failing page row by row: the rows before the failing one
    // end written, as without groups.
    SqlConnection &conLocal = m_dm->connLocal;
    QVariant ultima = qlonglong(std::numeric_limits<qint64>::min());
    QVariant inicioDoGrupo = ultima;
    bool emGrupos = true;
    int paginasNoGrupo = 0, escritasNoGrupo = 0, lidasNoGrupo = 0;
    auto fecharGrupo = [&] {
        if (paginasNoGrupo > 0) {
            conLocal.commit();
            m_linhas += escritasNoGrupo;
        }
        paginasNoGrupo = escritasNoGrupo = lidasNoGrupo = 0;
        inicioDoGrupo = ultima;
    };
    try {
        for (;;) {
            central.close();
            parametros();
            central.setParam(QStringLiteral("ultimaChave"), ultima);
            try {
                repetir([&] { central.open(); });
            } catch (...) {
                // The pages read so far were written whole: they stay.
                if (emGrupos)
                    fecharGrupo();
                throw;
            }
            if (central.isEmpty())
                break;
            if (emGrupos) {
                if (paginasNoGrupo == 0)
                    conLocal.begin();
                try {
                    escritasNoGrupo += baixarPagina(d, central, false, afinidades);
                } catch (const AppError &) {
                    conLocal.rollback();
                    m_progressoFeitas.fetchAndAddRelaxed(-lidasNoGrupo);   // gone through again
                    paginasNoGrupo = escritasNoGrupo = lidasNoGrupo = 0;
                    emGrupos = false;
                    ultima = inicioDoGrupo;
                    continue;
                }
                ++paginasNoGrupo;
                lidasNoGrupo += central.recordCount();
                m_progressoFeitas.fetchAndAddRelaxed(central.recordCount());
            } else {
                conLocal.begin();
                int escritas = 0;
                try {
                    escritas = baixarPagina(d, central, false, afinidades);
                    conLocal.commit();
                    m_linhas += escritas;
                    m_progressoFeitas.fetchAndAddRelaxed(central.recordCount());
                } catch (const AppError &) {
                    conLocal.rollback();
                    baixarPagina(d, central, true, afinidades);
                }
            }
            const int lidas = central.recordCount();
            ultima = central.value(d.chaveCentral);   // the page's last row, current after the walk
            central.close();
            if (emGrupos && paginasNoGrupo >= kPaginasPorTransacao)
                fecharGrupo();
            if (lidas < kLinhasPorPagina)
                break;
        }
        if (emGrupos)
            fecharGrupo();
    } catch (...) {
        if (emGrupos && paginasNoGrupo > 0)
            conLocal.rollback();
        throw;
    }
}

// One page: inside the caller's device transaction, returning the rows it
// wrote (the caller counts them once it commits); or row by row, each row
// committed and counted by itself.
int TdmSinc::baixarPagina(const Descida &d, DataSet &central, bool linhaALinha, const Afinidades &afinidades)
{
    SqlConnection &conLocal = m_dm->connLocal;
    QStringList nomes, atribuicoes;
    QVector<int> campos;
    QVector<Afinidade> afinidade;
    for (const Coluna &c : d.colunas) {
        nomes << c.nome;
        atribuicoes << c.nome + QStringLiteral("=?");
        campos << central.fieldIndex(c.nome);
        afinidade << afinidades.de(c.nome);
    }
    nomes << kSincronizar;
    atribuicoes << kSincronizar + QStringLiteral("=?");
    afinidade << afinidades.de(kSincronizar);
    const int campoGuid = central.fieldIndex(kGuid);
    const int campoChave = d.colunaChave.isEmpty() ? -1 : central.fieldIndex(d.colunaChave);
    const QString inserir = QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                .arg(d.tabela, nomes.join(QLatin1Char(',')), marcas(nomes.size()));
    const QString atualizar =
        QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(d.tabela, atribuicoes.join(QLatin1Char(',')));
    auto texto = [&central](int campo) {
        const QVariant v = campo >= 0 ? central.value(campo) : QVariant();
        return v.isNull() ? QVariant() : QVariant(textoDe(v));
    };
    // Each device write must reach exactly its one row.
    auto conferir = [](QSqlQuery &q, const QString &oque) {
        const int obtidas = q.numRowsAffected();
        if (obtidas != 1) {
            q.finish();
            throw AppError(QStringLiteral("%1 no aparelho alcançou %2 linhas em vez de 1").arg(oque).arg(obtidas));
        }
    };

    int escritas = 0;
    {
        // The device rows of the page's GUIDs, with the values of the
        // columns the download writes, in one query: the first by rowid of
        // each GUID is the one a central row is written onto. A row this
        // page writes is found by the later rows of its GUID (its values
        // then count as unknown: those rows are written).
        struct NoAparelho {
            qint64 rowid = -1;
            QVector<QVariant> valores;   // as stored; empty once the page wrote the row
        };
        QHash<QString, NoAparelho> noAparelho;
        {
            QVector<QVariant> guids;
            for (central.first(); !central.eof(); central.next())
                if (const QVariant g = texto(campoGuid); !g.isNull())
                    guids << g;
            if (!guids.isEmpty()) {
                QSqlQuery &q = rodarSql(conLocal,
                                        QStringLiteral("SELECT %1, rowid, %2 FROM %3 WHERE %1 IN %4 ORDER BY rowid")
                                            .arg(kGuid, nomes.join(QLatin1Char(',')), d.tabela, marcas(guids.size())),
                                        guids);
                while (q.next()) {
                    const QString g = q.value(0).toString();
                    if (noAparelho.contains(g))
                        continue;
                    NoAparelho &a = noAparelho[g];
                    a.rowid = q.value(1).toLongLong();
                    a.valores.reserve(nomes.size());
                    for (int i = 0; i < nomes.size(); ++i)
                        a.valores << q.value(2 + i);
                }
                q.finish();
            }
        }
        // The two statements run once per row, taken from the connection's
        // cache once per page (the third call keeps both in it).
        QSqlQuery *qInserir = &conLocal.statement(inserir);
        QSqlQuery *qAtualizar = &conLocal.statement(atualizar);
        qInserir = &conLocal.statement(inserir);
        QVector<QVariant> valores(nomes.size());
        for (central.first();;) {
            const QVariant guid = texto(campoGuid);
            if (campoChave < 0 || !textoDe(central.value(campoChave)).isEmpty()) {
                try {
                    for (int i = 0; i < d.colunas.size(); ++i)
                        valores[i] = valorDe(central, d.colunas[i], d.nulos, campos[i]);
                    valores[d.colunas.size()] = 2;
                    const auto achada = guid.isNull() ? noAparelho.end() : noAparelho.find(guid.toString());
                    NoAparelho *existente = achada == noAparelho.end() ? nullptr : &achada.value();
                    if (existente) {
                        bool mesma = !existente->valores.isEmpty();
                        for (int i = 0; mesma && i < nomes.size(); ++i)
                            mesma = iguais(aGuardar(valores[i], afinidade[i]), lido(existente->valores[i]));
                        if (!mesma) {
                            QSqlQuery &q = rodarPreparado(*qAtualizar, true, valores, existente->rowid);
                            conferir(q, QStringLiteral("a atualização"));
                            q.finish();
                            existente->valores.clear();
                        }
                    } else {
                        QSqlQuery &q = rodarPreparado(*qInserir, true, valores);
                        conferir(q, QStringLiteral("a inclusão"));
                        if (!guid.isNull())
                            noAparelho.insert(guid.toString(), {q.lastInsertId().toLongLong(), {}});
                        q.finish();
                    }
                } catch (const AppError &e) {
                    if (!linhaALinha)
                        throw;
                    throw AppError(QStringLiteral("%1: %2").arg(nomeDoRegistro(d.tabela, guid), e.message()));
                }
                ++escritas;
                if (linhaALinha)
                    ++m_linhas;
            }
            if (linhaALinha)
                m_progressoFeitas.fetchAndAddRelaxed(1);
            // Stay on the last row: the caller reads the page's last key.
            if (central.recNo() + 1 >= central.recordCount())
                break;
            central.next();
        }
    }
    return escritas;
}
