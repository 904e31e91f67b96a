// The transfer engine and the description of every table it moves.
//
// An upload walks the device's pending rows of one table, finds each row's
// central copy by GUID and company, edits it (or appends a new one), writes
// the table's upload columns with SINCRONIZAR_REGISTRO -2 and the company's
// CNPJ, posts it, and then marks the device row 2. A download reads the
// company's central rows of one table, skips those whose key column is empty,
// finds each row's device copy by GUID, edits it (or appends a new one),
// writes the download columns with SINCRONIZAR_REGISTRO 2 and posts it.
// Every post is committed on its own.
//
// The SQL texts stay the same from row to row (only the bound values
// change), so each statement is prepared once per thread and reused.

#include "AppError.h"
#include "DmPrincipal.h"
#include "DmSinc.h"

#include <QLocale>

namespace {

const QString kGuid = QStringLiteral("GUID");
const QString kSincronizar = QStringLiteral("SINCRONIZAR_REGISTRO");
const QString kEmitente = QStringLiteral("EMITENTE_CNPJ");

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

#define N(c) TdmSinc::Coluna{QStringLiteral(c), TdmSinc::Tipo::Numero}
#define X(c) TdmSinc::Coluna{QStringLiteral(c), TdmSinc::Tipo::Texto}
#define D(c) TdmSinc::Coluna{QStringLiteral(c), TdmSinc::Tipo::Data}
#define B(c) TdmSinc::Coluna{QStringLiteral(c), TdmSinc::Tipo::Blob}

const TdmSinc::Subida &TdmSinc::subidaPessoas()
{
    static const Subida d{
        QStringLiteral("PESSOAS"),
        &T::qrySubirPessoas, SqlSubirPessoas,
        &T::qryReceberPessoaOnline, SqlReceberPessoaOnline, QStringLiteral("Guid"), QStringLiteral("CNPJ"),
        true,
        // The central system numbers people itself.
        {QStringLiteral("ID")},
        {X("GUID"), X("TIPO"), X("RAZAO"), X("CNPJ"), X("IE"), X("FANTASIA"), N("ID_FONE"), N("ID_EMAIL"),
         X("CEP"), N("ID_IBGE"), X("BAIRRO"), X("LOGRADOURO"), X("NUMERO"), B("FOTO")},
        {{QStringLiteral("RELACAO"), QStringLiteral("Cliente")}, {QStringLiteral("ATIVO"), QStringLiteral("S")}},
        Nulos::TextoVazio};
    return d;
}

QVector<TdmSinc::Coluna> TdmSinc::colunasContato(const QString &valor)
{
    return {N("ID"), X("GUID"), X("GUID_PESSOA"), N("ID_PESSOA"), Coluna{valor, Tipo::Texto}, X("TIPO")};
}

const TdmSinc::Subida &TdmSinc::subidaPessoasEmail()
{
    static const Subida d{
        QStringLiteral("PESSOAS_EMAIL"),
        &T::qryLocalExecutaGeral, QStringLiteral("SELECT * FROM PESSOAS_EMAIL WHERE SINCRONIZAR_REGISTRO = -2"),
        &T::qryOnlineExecutaGeral,
        QStringLiteral("select * from PESSOAS_EMAIL where GUID = :guid AND EMITENTE_CNPJ = :CNPJ"),
        QStringLiteral("guid"), QStringLiteral("CNPJ"),
        false,
        {QStringLiteral("CHAVE")},
        colunasContato(QStringLiteral("EMAIL")),
        {},
        Nulos::Manter};
    return d;
}

const TdmSinc::Subida &TdmSinc::subidaPessoasFone()
{
    static const Subida d{
        QStringLiteral("PESSOAS_FONE"),
        &T::qryLocalExecutaGeral, QStringLiteral("SELECT * FROM PESSOAS_FONE WHERE SINCRONIZAR_REGISTRO = -2"),
        &T::qryOnlineExecutaGeral,
        QStringLiteral("select * from PESSOAS_FONE where GUID = :guid AND EMITENTE_CNPJ = :CNPJ"),
        QStringLiteral("guid"), QStringLiteral("CNPJ"),
        false,
        {QStringLiteral("CHAVE")},
        colunasContato(QStringLiteral("FONE")),
        {},
        Nulos::Manter};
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
        QStringLiteral("PRODUTOS"),
        &T::qryLocalExecutaGeral, QStringLiteral("SELECT * FROM PRODUTOS WHERE SINCRONIZAR_REGISTRO = -2"),
        &T::qryOnlineExecutaGeral,
        QStringLiteral("SELECT * FROM PRODUTOS WHERE GUID = :guid AND EMITENTE_CNPJ = :CNPJ"),
        QStringLiteral("guid"), QStringLiteral("CNPJ"),
        true,
        {QStringLiteral("ID")},
        {X("CODIGO"), X("REFERENCIA"), X("BARRAS"), X("DESCRICAO"), N("ID_FORNECEDOR"), N("PRECO_VENDA"),
         N("ESTOQUE"), N("ID_UND_MEDIDA"), N("ID_CATEGORIA"), X("ATIVO"), X("USA_KIT"), X("KIT_DESMEMBRAR"),
         D("DATA_VALIDADE"), X("GUID"), N("ID_TIPO"), B("FOTO")},
        {},
        Nulos::Manter};
    return d;
}

const TdmSinc::Subida &TdmSinc::subidaVendas()
{
    static const Subida d{
        QStringLiteral("VENDAS"),
        &T::qrySobeVendas, SqlSobeVendas,
        &T::qryOnlineExecutaGeral,
        QStringLiteral("SELECT * FROM VENDAS WHERE GUID = :guid AND EMITENTE_CNPJ = :CNPJ"),
        QStringLiteral("guid"), QStringLiteral("CNPJ"),
        false,
        {QStringLiteral("CHAVE")},
        {N("ID"), X("VENDA"), X("STATUS"), D("DATA_EMISSAO"), N("ID_CLIENTE"), X("CLIENTE_NOME"), N("ID_VENDEDOR"),
         N("ID_CFOP"), X("PLANO_CONTAS"), X("ADICIONAIS"), N("VALOR_DESPESAS"), N("TOTAL_PRODUTOS"), N("DESCONTO"),
         N("TOTAL_VENDA"), X("ORIGEM"), N("ID_TABELA_PRECO"), X("GUID"), X("GUID_CLIENTE")},
        {},
        Nulos::ZeroOuVazio};
    return d;
}

const TdmSinc::Subida &TdmSinc::subidaVendasItens()
{
    static const Subida d{
        QStringLiteral("VENDAS_ITENS"),
        &T::qryLocalExecutaGeral, QStringLiteral("SELECT * FROM VENDAS_ITENS WHERE SINCRONIZAR_REGISTRO = -2"),
        &T::qryOnlineExecutaGeral,
        QStringLiteral("SELECT * FROM VENDAS_ITENS WHERE GUID = :guid AND EMITENTE_CNPJ = :CNPJ"),
        QStringLiteral("guid"), QStringLiteral("CNPJ"),
        false,
        {QStringLiteral("CHAVE")},
        {N("ID"), N("ID_VENDA"), X("GUID_VENDA"), N("ID_PRODUTO"), X("GUID_PRODUTO"), X("PRODUTO_DESCRICAO"),
         N("ID_UND_MEDIDA"), N("VALOR_UNITARIO"), N("QUANTIDADE"), N("DESCONTO_VALOR"), N("DESCONTO_PORCENTO"),
         N("VALOR_TOTAL"), N("TIPO"), X("GUID")},
        {},
        Nulos::Manter};
    return d;
}

// The receivable columns both directions carry; the upload adds OBSERVACAO,
// the download EMITENTE_CNPJ.
QVector<TdmSinc::Coluna> TdmSinc::colunasContasReceber()
{
    return {N("ID"), N("ID_NOTA"), N("ID_VENDA"), N("ID_ORDEM"), N("ID_COMPRA"), X("SELECIONADO"), X("DOCUMENTO"),
            N("ID_PESSOA"), X("PLANO_CONTAS"), N("ID_CONTA"), X("ESPECIE"), N("VALOR"), D("DATA_EMISSAO"),
            D("DATA_VENCIMENTO"), D("DATA_RECEBIMENTO"), N("DESCONTO"), N("ACRESCIMO"), N("VALOR_RECEBIDO"),
            B("CONTATOS"), X("RECEBIDO"), X("NOSSO_NUMERO"), X("NOSSO_NUMERO_DIG"), X("GERAR_REMESSA"),
            N("ID_RECEBIMENTO"), X("AVISO_ANTES_VENCIMENTO"), X("AVISO_DIA_VENCIMENTO"), X("AVISO_APOS_VENCIMENTO"),
            X("GUID"), X("RECEBIDO_MOBILE")};
}

const TdmSinc::Subida &TdmSinc::subidaContasReceber()
{
    static const Subida d{
        QStringLiteral("CONTAS_RECEBER"),
        &T::qryLocalExecutaGeral, QStringLiteral("SELECT * FROM CONTAS_RECEBER where SINCRONIZAR_REGISTRO = -2"),
        &T::qryOnlineExecutaGeral,
        QStringLiteral("select *  from CONTAS_RECEBER where guid = :guid AND EMITENTE_CNPJ = :cnpj"),
        QStringLiteral("guid"), QStringLiteral("cnpj"),
        false,
        {QStringLiteral("CHAVE")},
        colunasContasReceber() << X("OBSERVACAO"),
        {},
        Nulos::Manter};
    return d;
}

const TdmSinc::Descida &TdmSinc::descidaPessoas()
{
    static const Descida d{
        QStringLiteral("PESSOAS"),
        &T::qryBuscaPessoaOnline, SqlBuscaPessoaOnline, QStringLiteral("CNPJ"), {},
        QStringLiteral("GUID"),
        &T::qryLocalExecutaGeral, QStringLiteral("select * from PESSOAS where guid = :guid"),
        {N("ID"), X("GUID"), X("SELECIONADO"), Coluna{QStringLiteral("CADASTRO"), Tipo::DataComoTexto}, X("TIPO"),
         X("RAZAO"), X("CNPJ"), X("IE"), X("FANTASIA"), X("RELACAO"), N("ID_FONE"), N("ID_EMAIL"), X("CEP"),
         N("ID_IBGE"), X("BAIRRO"), X("LOGRADOURO"), X("NUMERO"), D("AGENDAR_CONTATO"), X("NOME_CONTATO"),
         N("CREDITO_LIMITE"), D("FUNDACAO"), B("CONTATOS_REALIZADOS"), B("OBS"), X("ATIVO"), X("SIMPLES_MEI"),
         X("ISENTO"), X("NAO_CONTRIBUINTE"), N("COBRANCA_ANTES"), X("COBRANCA_ANTES_EMAIL"),
         X("COBRANCA_ANTES_WHATS"), X("COBRANCA_VENCIMENTO_EMAIL"), X("COBRANCA_VENCIMENTO_WHATS"),
         N("COBRANCA_APOS"), X("COBRANCA_APOS_EMAIL"), X("COBRANCA_APOS_WHATS"), X("EMITENTE_CNPJ")},
        Nulos::ZeroOuVazio};
    return d;
}

const TdmSinc::Descida &TdmSinc::descidaPessoasEmail()
{
    static const Descida d{
        QStringLiteral("PESSOAS_EMAIL"),
        &T::qryBuscaEmailOnline, SqlBuscaEmailOnline, QStringLiteral("CNPJ"), {},
        QStringLiteral("GUID_PESSOA"),
        &T::qryLocalExecutaGeral, QStringLiteral("select * from PESSOAS_EMAIL where guid = :guid"),
        colunasContato(QStringLiteral("EMAIL")) << X("EMITENTE_CNPJ"),
        Nulos::ZeroOuVazio};
    return d;
}

const TdmSinc::Descida &TdmSinc::descidaPessoasFone()
{
    static const Descida d{
        QStringLiteral("PESSOAS_FONE"),
        &T::qryBuscaPessoaFoneOnline, SqlBuscaPessoaFoneOnline, QStringLiteral("CNPJ"), {},
        QStringLiteral("GUID_PESSOA"),
        &T::qryLocalExecutaGeral, QStringLiteral("select * from PESSOAS_FONE where guid = :guid"),
        colunasContato(QStringLiteral("FONE")) << X("EMITENTE_CNPJ"),
        Nulos::ZeroOuVazio};
    return d;
}

const TdmSinc::Descida &TdmSinc::descidaProdutos()
{
    static const Descida d{
        QStringLiteral("PRODUTOS"),
        &T::qryBuscaProdutosOnlineSinc, SqlBuscaProdutosOnlineSinc, QStringLiteral("CNPJ"), {},
        QStringLiteral("GUID"),
        &T::qryLocalExecutaGeral, QStringLiteral("select *  from PRODUTOS where guid = :guid"),
        {N("ID"), X("CODIGO"), X("REFERENCIA"), X("BARRAS"), X("DESCRICAO"), N("ID_FORNECEDOR"), N("PRECO_VENDA"),
         N("ESTOQUE"), N("ID_UND_MEDIDA"), N("ID_CATEGORIA"), X("ATIVO"), X("USA_KIT"), X("KIT_DESMEMBRAR"),
         D("DATA_VALIDADE"), X("GUID"), X("EMITENTE_CNPJ"), N("ID_TIPO")},
        Nulos::ZeroOuVazio};
    return d;
}

const TdmSinc::Descida &TdmSinc::descidaTabelaPreco()
{
    static const Descida d{
        QStringLiteral("PRODUTOS_TABELA_PRECO"),
        &T::qryOnlineExecutaGeral, QStringLiteral("SELECT * FROM PRODUTOS_TABELA_PRECO WHERE EMITENTE_CNPJ = :CNPJ"),
        QStringLiteral("CNPJ"), {},
        QString(),
        &T::qryLocalExecutaGeral, QStringLiteral("select *  from PRODUTOS_TABELA_PRECO where guid = :guid"),
        {N("ID"), X("DESCRICAO"), X("TIPO"), N("PERCENTUAL"), X("ATIVO"), X("GUID"), X("EMITENTE_CNPJ")},
        Nulos::Manter};
    return d;
}

const TdmSinc::Descida &TdmSinc::descidaTabelaPrecoFixo()
{
    static const Descida d{
        QStringLiteral("PRODUTOS_TABELA_PRECO_FIXO"),
        &T::qryOnlineExecutaGeral,
        QStringLiteral("SELECT * FROM PRODUTOS_TABELA_PRECO_FIXO WHERE EMITENTE_CNPJ = :CNPJ"),
        QStringLiteral("CNPJ"), {},
        QString(),
        &T::qryLocalExecutaGeral, QStringLiteral("select *  from PRODUTOS_TABELA_PRECO_FIXO where guid = :guid"),
        {N("ID"), N("ID_TABELA"), N("ID_PRODUTO"), N("VALOR"), X("GUID"), X("EMITENTE_CNPJ")},
        Nulos::Manter};
    return d;
}

const TdmSinc::Descida &TdmSinc::descidaContasReceber()
{
    static const Descida d{
        QStringLiteral("CONTAS_RECEBER"),
        &T::qryOnlineExecutaGeral,
        QStringLiteral("SELECT * FROM CONTAS_RECEBER WHERE EMITENTE_CNPJ = :cnpj AND RECEBIDO != :recebido"),
        QStringLiteral("cnpj"), {{QStringLiteral("recebido"), QStringLiteral("Sim")}},
        QString(),
        &T::qryLocalExecutaGeral, QStringLiteral("select *  from CONTAS_RECEBER where guid = :guid"),
        colunasContasReceber() << X("EMITENTE_CNPJ"),
        Nulos::Manter};
    return d;
}

#undef N
#undef X
#undef D
#undef B

// ---------------------------------------------------------------------------
// The engine
// ---------------------------------------------------------------------------

QVariant TdmSinc::valorDe(const DataSet &origem, const Coluna &c, Nulos nulos)
{
    // One look-up of the column per row and column; the conversions below
    // are those of the record set's typed readers.
    const QVariant v = origem.value(c.nome);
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

void TdmSinc::subir(const Subida &d)
{
    exigirCNPJ();
    DataSet &local = this->*d.pendentes;
    DataSet &central = this->*d.buscaCentral;

    local.close();
    local.setSql(d.sqlPendentes);
    local.open();
    // A post of an edited central row names that row by its primary key, so
    // it never touches another row carrying the same GUID.
    central.setKeyFields(d.chaveCentral);

    for (; !local.eof(); local.next()) {
        central.close();
        central.setSql(d.sqlBuscaCentral);
        central.setParam(d.paramGuid, local.isNull(kGuid) ? QVariant() : QVariant(local.asString(kGuid)));
        central.setParam(d.paramCnpj, CNPJ);
        central.open();

        const bool editar = !central.isEmpty() && (!d.editaSoComGuid || !central.asString(kGuid).isEmpty());
        if (editar)
            central.edit();
        else
            central.append();
        for (const Coluna &c : d.colunas)
            central.setValue(c.nome, valorDe(local, c, d.nulos));
        for (const ValorFixo &f : d.fixos)
            central.setValue(f.nome, f.valor);
        central.setValue(kSincronizar, -2);
        central.setValue(kEmitente, CNPJ);
        central.post();

        local.edit();
        local.setValue(kSincronizar, 2);
        local.post();
        ++m_linhas;
    }
}

void TdmSinc::baixar(const Descida &d)
{
    exigirCNPJ();
    DataSet &central = this->*d.origem;
    DataSet &local = this->*d.buscaLocal;

    central.close();
    central.setSql(d.sqlOrigem);
    central.setParam(d.paramCnpj, CNPJ);
    for (const ValorFixo &p : d.outrosParametros)
        central.setParam(p.nome, p.valor);
    central.open();

    for (; !central.eof(); central.next()) {
        if (!d.colunaChave.isEmpty() && central.asString(d.colunaChave).isEmpty())
            continue;
        local.close();
        local.setSql(d.sqlBuscaLocal);
        // Bound as text: the central GUID columns compare as exact strings
        // (binary collation) and the driver hands them over as bytes, which
        // SQLite would bind as a blob that never equals a text.
        local.setParam(QStringLiteral("guid"),
                       central.isNull(kGuid) ? QVariant() : QVariant(central.asString(kGuid)));
        local.open();
        local.edit();   // a new row when the device has none with this GUID
        for (const Coluna &c : d.colunas)
            local.setValue(c.nome, valorDe(central, c, d.nulos));
        local.setValue(kSincronizar, 2);
        local.post();
        ++m_linhas;
    }
}
