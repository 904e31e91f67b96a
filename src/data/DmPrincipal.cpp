/*
 * Owns the device database connection and the shared record sets that the screens and other data
 * modules query through it. DataModuleCreate must run before any query: it sets up the SQLite
 * connection and makes sure each thread's connection can run the accent-free LIKE. The count
 * helpers share a few private record sets and serialise on m_lock. The customer search keeps only
 * the rowids of each result row in m_clientes and reads full rows, summaries and photos from those
 * keys on demand. dmPrincipal and conexaoLocal let other modules reach the registered instance and
 * its connection.
 */
#include "DmPrincipal.h"

#include "AppError.h"
#include "LikeSemAcento.h"

#include <QDir>
#include <QMutexLocker>
#include <QUuid>

namespace {

// The columns of the customer search.
const QString kColunasClienteLista = QStringLiteral(
    "select pessoas.*, ibge.NOME_CIDADE, ibge.ID_CIDADE,\n"
    "       pessoas_fone.FONE, pessoas_fone.GUID as FONEGUID,\n"
    "       pessoas_email.EMAIL, pessoas_email.GUID as EMAILGUID\n");

// One row of the customer search by its keys (the rowids of the customer,
// its telephone row and its e-mail row; a NULL key joins nothing).
const QString kPorChaves = QStringLiteral(
    "from (select ? as PESSOA, ? as FONE, ? as EMAIL) chaves\n"
    "join pessoas on pessoas.rowid = chaves.PESSOA\n"
    "left outer join pessoas_fone on pessoas_fone.rowid = chaves.FONE\n"
    "left outer join pessoas_email on pessoas_email.rowid = chaves.EMAIL\n"
    "left outer join ibge on ibge.ID_CIDADE = pessoas.ID_IBGE");

// Re-reads one complete search row from its three keys. It uses the same column list as
// SqlClienteLista, so a row read this way has the same fields as a row of the search itself.
const QString kClienteCompleto = kColunasClienteLista + kPorChaves;

} // namespace

// Both left joins fan out per customer. A customer with 2 telephones and 3 e-mails yields 6 rows,
// and one with neither yields a single row with NULL FONE and EMAIL. The same :chavePesquisa is
// matched against razão, CNPJ and fantasia, with backslash declared as the LIKE escape.
const QString TdmPrincipal::SqlClienteLista = kColunasClienteLista + QStringLiteral(
    "from pessoas\n"
    "left outer join pessoas_fone on pessoas_fone.GUID_PESSOA = pessoas.GUID\n"
    "left outer join pessoas_email on pessoas_email.GUID_PESSOA = pessoas.GUID\n"
    "left outer join ibge on ibge.ID_CIDADE = pessoas.ID_IBGE\n"
    "where pessoas.razao      like '%' || :chavePesquisa|| '%' escape '\\'\n"
    "   or pessoas.cnpj       like '%' || :chavePesquisa|| '%' escape '\\'\n"
    "   or pessoas.fantasia   like '%' || :chavePesquisa|| '%' escape '\\'");

// The key columns are listed in the same order as the three ? placeholders of kPorChaves (PESSOA,
// FONE, EMAIL). The summary statement reuses kPorChaves, so reordering either side would bind keys
// to the wrong tables.
TdmPrincipal::TdmPrincipal(QObject *parent)
    : QObject(parent),
      m_clientes(QStringLiteral("pessoas.rowid, pessoas_fone.rowid, pessoas_email.rowid"),
                 QStringLiteral("select pessoas.GUID, pessoas.RAZAO, pessoas.FANTASIA, pessoas_fone.FONE, "
                                "ibge.NOME_CIDADE\n")
                     + kPorChaves)
{
    setObjectName(QStringLiteral("dmPrincipal"));
    qryClienteLista.setSql(SqlClienteLista);
    qryClienteDetalhe.setSql(QStringLiteral("SELECT * FROM PESSOAS WHERE GUID = :guid"));
    qryFoneContatoCADASTRO.setSql(QStringLiteral("select * from pessoas_fone where GUID_PESSOA = :guid"));
    qryEmailContatoCadastro.setSql(QStringLiteral("select * from pessoas_email where GUID_PESSOA = :guid"));
    qryListaCidades.setSql(QStringLiteral("select * from ibge where nome_cidade like '%' || :chavePesquisa|| '%' escape '\\'"));
    qryListaCidadeExato.setSql(QStringLiteral("select * from ibge where nome_cidade = :chavePesquisa"));
    qryProcuraCNPJ.setSql(QStringLiteral("select * from PESSOAS WHERE CNPJ = :cnpj"));
    qryBuscaRevendaFoto.setSql(QStringLiteral("select revenda_foto from configuracao"));
    qryTrazCNPJ.setSql(QStringLiteral("SELECT EMITENTE_CNPJ FROM CONFIGURACAO"));
    qryIDVENDEDOR.setSql(QStringLiteral("SELECT COD_VENDEDOR FROM CONFIGURACAO"));
    qryTrazerLogin.setSql(QStringLiteral("SELECT * FROM CONFIGURACAO"));
}

// This depends on the process's current directory when it is called, so changing directory before
// DataModuleCreate changes which file is opened.
QString TdmPrincipal::caminhoBanco()
{
    return QDir::currentPath() + QStringLiteral("/bd/mirto.s3db");
}

void TdmPrincipal::DataModuleCreate()
{
    connLocal.setDriver(QStringLiteral("QSQLITE"));
    connLocal.setDatabaseName(caminhoBanco());
    // Several threads reach the file through connections of their own: a
    // writer waits for another instead of failing at once.
    connLocal.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=8000"));
    connLocal.setInitStatements({QStringLiteral("PRAGMA synchronous=NORMAL")});
    // Every search ignores letter case and accents: each thread's
    // connection gets the forgiving LIKE as it opens.
    connLocal.setOpenChecks({}, [](QSqlDatabase &db) {
        // A failure here aborts the open. The catch below then reports it with the
        // connection-error prefix.
        if (!LikeSemAcento::registrar(db))
            throw AppError(QStringLiteral("Não foi possível preparar a pesquisa do banco de dados"));
    });
    try {
        connLocal.open();
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("Erro de conexão com o banco de dados: ") + e.message());
    }
}

QString TdmPrincipal::GetGerarId()
{
    // QUuid's braced text is 38 characters, for example {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
    // mid(1, 36) drops the two braces and keeps the upper-case groups.
    return GetGerarIdChaves().mid(1, 36);
}

QString TdmPrincipal::GetGerarIdChaves()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

int TdmPrincipal::contar(DataSet &qry, const QString &sql)
{
    // The lock covers close, run and close as one unit, so a second thread cannot swap the SQL of
    // a shared record set between open and read. The result must come from a column aliased qtd.
    QMutexLocker lock(&m_lock);
    qry.close();
    qry.setSql(sql);
    qry.open();
    const int n = qry.asInteger(QStringLiteral("qtd"));
    qry.close();
    return n;
}

QString TdmPrincipal::emailGuardado()
{
    qryTrazerLogin.close();
    qryTrazerLogin.setSql(QStringLiteral("SELECT * FROM CONFIGURACAO"));
    qryTrazerLogin.open();
    return qryTrazerLogin.eof() ? QString() : qryTrazerLogin.asString(QStringLiteral("EMAIL"));
}

bool TdmPrincipal::fotoRevendaGuardada(QByteArray *foto)
{
    qryBuscaRevendaFoto.close();
    qryBuscaRevendaFoto.setSql(QStringLiteral("select revenda_foto from configuracao"));
    qryBuscaRevendaFoto.open();
    if (qryBuscaRevendaFoto.eof())
        return false;
    *foto = qryBuscaRevendaFoto.asBytes(QStringLiteral("REVENDA_FOTO"));
    return true;
}

int TdmPrincipal::retornaTotalDeClientes()
{
    return contar(qryContaRegistrosCARD, QStringLiteral("select Count(*) qtd from PESSOAS"));
}

int TdmPrincipal::retornaTotalDeProdutos()
{
    return contar(qryContaRegistrosCARD, QStringLiteral("select Count(*) qtd from PRODUTOS"));
}

int TdmPrincipal::retornaTotalDeVendas()
{
    return contar(qryContaRegistrosCARD,
                  QStringLiteral("select Count(*) qtd from VENDAS WHERE SINCRONIZAR_REGISTRO = -2"));
}

int TdmPrincipal::retornaContasReceber()
{
    return contar(qryContaContasReceber, QStringLiteral("SELECT COUNT(*) qtd from CONTAS_RECEBER"));
}

int TdmPrincipal::retornaTotalDeOS()
{
    return contar(qryContaRegistrosCARD, QStringLiteral("select Count(*) qtd from VENDAS"));
}

int TdmPrincipal::verificaDB()
{
    // Each count takes and releases the lock on its own. The sum is only zero when both PESSOAS
    // and PRODUTOS are empty.
    return contar(qryVerificaDB, QStringLiteral("select Count(*) qtd from PESSOAS"))
           + contar(qryVerificaDB, QStringLiteral("select Count(*) qtd from PRODUTOS"));
}

int TdmPrincipal::totalPendentes()
{
    int total = 0;
    // Table names come only from this fixed list, because they are pasted into the SQL text rather
    // than bound as parameters.
    for (const char *tabela : {"PESSOAS", "PESSOAS_FONE", "PESSOAS_EMAIL", "PRODUTOS", "VENDAS", "VENDAS_ITENS",
                               "CONTAS_RECEBER"})
        total += contar(qryVerificaDB, QStringLiteral("select Count(*) qtd from %1 where SINCRONIZAR_REGISTRO = -2")
                                           .arg(QLatin1String(tabela)));
    return total;
}

void TdmPrincipal::apagarConta()
{
    // The two DELETEs run one after the other with no transaction around them. If the second one
    // throws, the first has already taken effect.
    for (const QString &sql : {QStringLiteral("DELETE FROM CONFIGURACAO"), QStringLiteral("DELETE FROM usuarios_modulos")}) {
        qryApagarTudo.close();
        qryApagarTudo.setSql(sql);
        qryApagarTudo.execSql();
    }
    qryConfiguracoes.close();
    // Closing qryConfiguracoes first means no screen keeps reading the deleted account row before
    // the permission flags are reloaded.
    permissoes.reabrir();
}

void TdmPrincipal::apagarDadosLocais()
{
    // IBGE is absent from this list on purpose, so the municipality table survives a local reset.
    for (const char *tabela : {"CONTAS_RECEBER", "PESSOAS", "PESSOAS_FONE", "PRODUTOS_TABELA_PRECO",
                               "PRODUTOS_TABELA_PRECO_FIXO", "PESSOAS_EMAIL", "PRODUTOS", "VENDAS", "VENDAS_ITENS"}) {
        qryApagarTudo.close();
        qryApagarTudo.setSql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
        qryApagarTudo.execSql();
    }
}

QString TdmPrincipal::recusaCliente(const QString &razao, const QString &fantasia)
{
    // Whitespace-only names count as empty. Returning an empty string means the customer may be
    // saved.
    if (razao.trimmed().isEmpty() && fantasia.trimmed().isEmpty())
        return QStringLiteral("Informe a razão social ou a fantasia do cliente.");
    return {};
}

void TdmPrincipal::ListarClientes(const QString &chavePesquisa)
{
    // The record set is closed before its parameter changes, and the old keys are dropped before
    // the new search fills them.
    qryClienteLista.close();
    qryClienteLista.setParam(QStringLiteral("chavePesquisa"), LikeSemAcento::literal(chavePesquisa));
    m_clientes.limpar();
    try {
        // The search's own text asking for the keys of its rows; the record
        // set then reads a row (every column) only when it is asked for.
        m_clientes.pesquisar(qryClienteLista);
        qryClienteLista.openDeferred(m_clientes.total(),
                                     [this](int linha) { return m_clientes.ler(linha, kClienteCompleto); });
    } catch (...) {
        // The signal is emitted before rethrowing because m_clientes was already emptied.
        // Listeners must learn that their earlier rows are gone even when the search failed.
        emit clientesListados();
        throw;
    }
    emit clientesListados();
}

TdmPrincipal::ResumoCliente TdmPrincipal::resumoCliente(int linha)
{
    // An invalid key means the row lies outside the last search. The caller then gets a default
    // summary with chave -1 and empty texts.
    const QVariant chave = m_clientes.chave(linha);
    if (!chave.isValid())
        return {};
    // The indexes follow the summary statement's column order: GUID, RAZAO, FANTASIA, FONE,
    // NOME_CIDADE. value() yields an empty QVariant for any missing position.
    const QVector<QVariant> v = m_clientes.resumo(linha);
    ResumoCliente r;
    r.chave = chave.toLongLong();
    r.guid = v.value(0).toString();
    r.razao = v.value(1).toString();
    r.fantasia = v.value(2).toString();
    r.fone = v.value(3).toString();
    r.cidade = v.value(4).toString();
    return r;
}

QByteArray TdmPrincipal::fotoCliente(int linha)
{
    // The picture is read only at call time. When nothing comes back, value(0) is an empty
    // QVariant and the result is an empty array.
    return m_clientes.ler(linha, QStringLiteral("select FOTO from PESSOAS where rowid = ?")).value(0).toByteArray();
}

bool TdmPrincipal::posicionarCliente(int linha, const QString &guid)
{
    if (!qryClienteLista.active())
        return false;
    int alvo = -1;
    // Fast path: the remembered row still holds the same customer. For example, row 5 with the
    // same GUID is used directly without scanning.
    if (linha >= 0 && linha < totalClientesListados() && resumoCliente(linha).guid == guid) {
        alvo = linha;
    } else {
        // The search was run again elsewhere: the customer's first row.
        for (int i = 0; i < totalClientesListados() && alvo < 0; ++i) {
            if (resumoCliente(i).guid == guid)
                alvo = i;
        }
    }
    if (alvo < 0)
        return false;
    // The record set only moves forward from first. Reaching row 2 means first() and then two
    // next() calls, and each step reads that row on demand.
    qryClienteLista.first();
    for (int i = 0; i < alvo; ++i)
        qryClienteLista.next();
    return true;
}

void TdmPrincipal::EditarClienteSelecionado()
{
    qryClienteDetalhe.close();
    QString guid;
    // With no active search or no current row, the GUID parameter is left empty.
    if (qryClienteLista.active() && !qryClienteLista.eof())
        guid = qryClienteLista.asString(QStringLiteral("GUID"));
    qryClienteDetalhe.setParam(QStringLiteral("guid"), guid);
    qryClienteDetalhe.open();
    // The detail record set goes straight into edit mode so the caller can change and post the
    // customer.
    qryClienteDetalhe.edit();
}

void TdmPrincipal::ListarCidadeIbge(const QString &chavePesquisa)
{
    qryListaCidades.close();
    qryListaCidades.setParam(QStringLiteral("chavePesquisa"), LikeSemAcento::literal(chavePesquisa));
    qryListaCidades.open();
}

QString TdmPrincipal::retornaCodigoCidade(const QString &CodigoIbge, const QString &campo)
{
    // The column name becomes part of the SQL text, so only the columns of
    // IBGE are accepted.
    static const QStringList columns{QStringLiteral("ID_CIDADE"), QStringLiteral("NOME_CIDADE"),
                                     QStringLiteral("ID_UF"), QStringLiteral("NOME_UF"), QStringLiteral("UF"),
                                     QStringLiteral("STATUS")};
    // The column name is trimmed and upper-cased before the check, so " uf " becomes "UF" and is
    // accepted.
    const QString column = campo.trimmed().toUpper();
    if (!columns.contains(column))
        throw AppError(QStringLiteral("Coluna inválida para a tabela IBGE: %1").arg(campo));
    // qryPesquisaAleatoria is shared work state, so the same lock as contar guards its SQL swap
    // and read.
    QMutexLocker lock(&m_lock);
    qryPesquisaAleatoria.close();
    qryPesquisaAleatoria.setSql(QStringLiteral("select ") + column + QStringLiteral("  from IBGE where ID_CIDADE = :id"));
    qryPesquisaAleatoria.setParam(QStringLiteral("id"), CodigoIbge);
    qryPesquisaAleatoria.open();
    if (qryPesquisaAleatoria.isEmpty())
        return {};
    return qryPesquisaAleatoria.asString(column);
}

#include "Registry.h"

TdmPrincipal *dmPrincipal()
{
    return Registry::get<TdmPrincipal>(QStringLiteral("dmPrincipal"));
}

SqlConnection *conexaoLocal(TdmPrincipal *dm)
{
    // An explicit module takes precedence. Otherwise the one registered as "dmPrincipal" is used.
    TdmPrincipal *principal = dm ? dm : dmPrincipal();
    if (!principal)
        throw AppError(QStringLiteral("Módulo de dados principal não criado"));
    return &principal->connLocal;
}
