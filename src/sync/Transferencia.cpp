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

const TdmSinc::Subida &TdmSinc::subidaPessoas()
{
    static const Subida d{
        .tabela = QStringLiteral("PESSOAS"),
        .pendentes = &T::qrySubirPessoas,
        .sqlPendentes = SqlSubirPessoas,
        .buscaCentral = &T::qryReceberPessoaOnline,
        .sqlBuscaCentral = SqlReceberPessoaOnline,
        .paramGuid = QStringLiteral("Guid"),
        .paramCnpj = QStringLiteral("CNPJ"),
        .editaSoComGuid = true,
        // The central system numbers people itself.
        .chaveCentral = {QStringLiteral("ID")},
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
        .buscaCentral = &T::qryOnlineExecutaGeral,
        .sqlBuscaCentral = QStringLiteral("select * from PESSOAS_EMAIL where GUID = :guid AND EMITENTE_CNPJ = :CNPJ"),
        .paramGuid = QStringLiteral("guid"),
        .paramCnpj = QStringLiteral("CNPJ"),
        .editaSoComGuid = false,
        .chaveCentral = {QStringLiteral("CHAVE")},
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
        .buscaCentral = &T::qryOnlineExecutaGeral,
        .sqlBuscaCentral = QStringLiteral("select * from PESSOAS_FONE where GUID = :guid AND EMITENTE_CNPJ = :CNPJ"),
        .paramGuid = QStringLiteral("guid"),
        .paramCnpj = QStringLiteral("CNPJ"),
        .editaSoComGuid = false,
        .chaveCentral = {QStringLiteral("CHAVE")},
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
        .buscaCentral = &T::qryOnlineExecutaGeral,
        .sqlBuscaCentral = QStringLiteral("SELECT * FROM PRODUTOS WHERE GUID = :guid AND EMITENTE_CNPJ = :CNPJ"),
        .paramGuid = QStringLiteral("guid"),
        .paramCnpj = QStringLiteral("CNPJ"),
        .editaSoComGuid = true,
        .chaveCentral = {QStringLiteral("ID")},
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
        .buscaCentral = &T::qryOnlineExecutaGeral,
        .sqlBuscaCentral = QStringLiteral("SELECT * FROM VENDAS WHERE GUID = :guid AND EMITENTE_CNPJ = :CNPJ"),
        .paramGuid = QStringLiteral("guid"),
        .paramCnpj = QStringLiteral("CNPJ"),
        .editaSoComGuid = false,
        .chaveCentral = {QStringLiteral("CHAVE")},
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
        .buscaCentral = &T::qryOnlineExecutaGeral,
        .sqlBuscaCentral = QStringLiteral("SELECT * FROM VENDAS_ITENS WHERE GUID = :guid AND EMITENTE_CNPJ = :CNPJ"),
        .paramGuid = QStringLiteral("guid"),
        .paramCnpj = QStringLiteral("CNPJ"),
        .editaSoComGuid = false,
        .chaveCentral = {QStringLiteral("CHAVE")},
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
        .buscaCentral = &T::qryOnlineExecutaGeral,
        .sqlBuscaCentral = QStringLiteral("select *  from CONTAS_RECEBER where guid = :guid AND EMITENTE_CNPJ = :cnpj"),
        .paramGuid = QStringLiteral("guid"),
        .paramCnpj = QStringLiteral("cnpj"),
        .editaSoComGuid = false,
        .chaveCentral = {QStringLiteral("CHAVE")},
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
        .colunaChave = QStringLiteral("GUID"),
        .buscaLocal = &T::qryLocalExecutaGeral,
        .sqlBuscaLocal = QStringLiteral("select * from PESSOAS where guid = :guid"),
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
        .colunaChave = QStringLiteral("GUID_PESSOA"),
        .buscaLocal = &T::qryLocalExecutaGeral,
        .sqlBuscaLocal = QStringLiteral("select * from PESSOAS_EMAIL where guid = :guid"),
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
        .colunaChave = QStringLiteral("GUID_PESSOA"),
        .buscaLocal = &T::qryLocalExecutaGeral,
        .sqlBuscaLocal = QStringLiteral("select * from PESSOAS_FONE where guid = :guid"),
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
        .colunaChave = QStringLiteral("GUID"),
        .buscaLocal = &T::qryLocalExecutaGeral,
        .sqlBuscaLocal = QStringLiteral("select *  from PRODUTOS where guid = :guid"),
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
        .colunaChave = QString(),
        .buscaLocal = &T::qryLocalExecutaGeral,
        .sqlBuscaLocal = QStringLiteral("select *  from PRODUTOS_TABELA_PRECO where guid = :guid"),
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
        .colunaChave = QString(),
        .buscaLocal = &T::qryLocalExecutaGeral,
        .sqlBuscaLocal = QStringLiteral("select *  from PRODUTOS_TABELA_PRECO_FIXO where guid = :guid"),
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
        .colunaChave = QString(),
        .buscaLocal = &T::qryLocalExecutaGeral,
        .sqlBuscaLocal = QStringLiteral("select *  from CONTAS_RECEBER where guid = :guid"),
        .colunas = colunasContasReceber() << texto("EMITENTE_CNPJ"),
        .nulos = Nulos::Manter,
    };
    return d;
}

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
    m_progressoTotal.fetchAndAddRelaxed(local.recordCount());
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
        for (const ValorFixo &f : d.fixos) {
            if (f.seColuna.isEmpty() || local.asString(f.seColuna) == f.seValor)
                central.setValue(f.nome, f.valor);
        }
        central.setValue(kSincronizar, -2);
        central.setValue(kEmitente, CNPJ);
        central.post();

        local.edit();
        local.setValue(kSincronizar, 2);
        local.post();
        ++m_linhas;
        m_progressoFeitas.fetchAndAddRelaxed(1);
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
    m_progressoTotal.fetchAndAddRelaxed(central.recordCount());

    for (; !central.eof(); central.next()) {
        m_progressoFeitas.fetchAndAddRelaxed(1);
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
