/*
 * Keeps the sales orders stored on the device: it creates orders, adds, edits and deletes their
 * items, prices them from the price tables, and keeps the order totals in step. Every record set
 * runs on the principal module's local connection, so emTransacao's transaction on that connection
 * covers any of them. New orders and items are written with SINCRONIZAR_REGISTRO -2 and stamped
 * with the account's CNPJ, which cnpjEmitente and codigoVendedor read from the principal module's
 * configuration record sets. The usual flow is abrirOuCriarPedido, then adicionarItem for each
 * product, then finalizarPedido. Items can later be edited through lerItem, gravarItem and
 * gravarTotalPedido.
 */
#include "DmVenda.h"

#include "LikeSemAcento.h"
#include "AppError.h"
#include "DmPrincipal.h"
#include "Precos.h"
#include "Registry.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <cmath>

namespace {

// Each fragment becomes its own line of SQL text. An empty fragment yields a blank line, and
// trailing or leading spaces in a fragment are kept.
QString linhas(std::initializer_list<const char *> texto)
{
    QStringList out;
    for (const char *l : texto)
        out << QString::fromUtf8(l);
    return out.join(QLatin1Char('\n'));
}

// An integer column value from its decimal text; NULL when there is none.
QVariant inteiroOuNulo(const QString &texto)
{
    bool ok = false;
    // Surrounding blanks are ignored, so " 12 " gives 12. An empty or non-numeric text such as
    // "abc" gives NULL.
    const qlonglong v = texto.trimmed().toLongLong(&ok);
    return ok ? QVariant(v) : QVariant();
}

} // namespace

const QString TdmVenda::StatusPendente = QStringLiteral("Pendente, aguardando faturamento");

// Every record set asks conexaoLocal for the connection. This throws when neither dm nor a
// registered principal module exists.
TdmVenda::TdmVenda(TdmPrincipal *dm, QObject *parent)
    : QObject(parent),
      qryClientes(conexaoLocal(dm), QStringLiteral("qryClientes")),
      qryTabelaPreco(conexaoLocal(dm), QStringLiteral("qryTabelaPreco")),
      qryInserirPedido(conexaoLocal(dm), QStringLiteral("qryInserirPedido")),
      qryEditaPedido(conexaoLocal(dm), QStringLiteral("qryEditaPedido")),
      qryProdutos(conexaoLocal(dm), QStringLiteral("qryProdutos")),
      qryEditaProduto(conexaoLocal(dm), QStringLiteral("qryEditaProduto")),
      qryBuscaPrecoNaTabela(conexaoLocal(dm), QStringLiteral("qryBuscaPrecoNaTabela")),
      qryTabelaPrecoDin(conexaoLocal(dm), QStringLiteral("qryTabelaPrecoDin")),
      qryInserirItensPedido(conexaoLocal(dm), QStringLiteral("qryInserirItensPedido")),
      qryBuscaUndMed(conexaoLocal(dm), QStringLiteral("qryBuscaUndMed")),
      qryListaVendas(conexaoLocal(dm), QStringLiteral("qryListaVendas")),
      qryBuscaGuidCliente(conexaoLocal(dm), QStringLiteral("qryBuscaGuidCliente")),
      qryBuscaNomeTabela(conexaoLocal(dm), QStringLiteral("qryBuscaNomeTabela")),
      qryGeral(conexaoLocal(dm), QStringLiteral("qryGeral")),
      qryListaItensPedido(conexaoLocal(dm), QStringLiteral("qryListaItensPedido")),
      qryEditaItemPedido(conexaoLocal(dm), QStringLiteral("qryEditaItemPedido")),
      m_dm(dm)
{
    setObjectName(QStringLiteral("dmVenda"));
    // The same search text is tried against razão, CNPJ and fantasia, with backslash as the LIKE
    // escape, as in the principal module's customer list.
    qryClientes.setSql(linhas({"select", "pessoas.* ", "from ", " pessoas", "where ",
                               "pessoas.razao      like '%' || :pesquisa|| '%' escape '\\' or",
                               "pessoas.cnpj       like '%' || :pesquisa|| '%' escape '\\' or",
                               "pessoas.fantasia   like '%' || :pesquisa|| '%' escape '\\'"}));
    qryTabelaPreco.setSql(QStringLiteral("select * from PRODUTOS_TABELA_PRECO"));
    qryInserirPedido.setSql(QStringLiteral("select * from VENDAS where GUID = :guid"));
    qryEditaPedido.setSql(QStringLiteral("select * from vendas where guid = :GUID"));
    // At most 50 products come back, whatever the number of matches.
    qryProdutos.setSql(linhas({"select * from ", "produtos", "", "where",
                               "descricao like '%' || :pesquisa ||'%' escape '\\' or ", "codigo like '%' || :pesquisa ||'%' escape '\\' or",
                               "referencia like '%' || :pesquisa ||'%' escape '\\'", "LIMIT 50"}));
    qryEditaProduto.setSql(linhas({"select * from produtos", "where", "CODIGO = :codigo"}));
    qryBuscaPrecoNaTabela.setSql(linhas({"select * from PRODUTOS_TABELA_PRECO_FIXO", "where",
                                         "ID_PRODUTO = :id and", "ID_TABELA = :tabela"}));
    qryTabelaPrecoDin.setSql(linhas({"select * from PRODUTOS_TABELA_PRECO", "WHERE", "ID = :id_tabela"}));
    // The condition is never true, so opening this record set yields no rows. It is used only to
    // append a new item row.
    qryInserirItensPedido.setSql(QStringLiteral("select * from VENDAS_ITENS where 1=2"));
    qryBuscaUndMed.setSql(linhas({"select ID_UND_MEDIDA from ", "produtos", "", "where", "GUID =  :GUID"}));
    qryListaVendas.setSql(QStringLiteral("select * from vendas where SINCRONIZAR_REGISTRO = -2"));
    qryBuscaGuidCliente.setSql(QStringLiteral("SELECT GUID_CLIENTE, CLIENTE_NOME FROM VENDAS WHERE GUID = :guid"));
    qryBuscaNomeTabela.setSql(linhas({"SELECT * FROM PRODUTOS_TABELA_PRECO ", "WHERE ID = :id"}));
    // Items whose product has left the local catalogue are listed too, by
    // their own description: they still exist and are still uploaded.
    qryListaItensPedido.setSql(linhas({"select", "coalesce(produtos.DESCRICAO, vendas_itens.PRODUTO_DESCRICAO) as DESCRICAO,",
                                       "produtos.FOTO,", "produtos.GUID as PRODUTO_GUID,", "vendas_itens.* ", "from ",
                                       "VENDAS_ITENS", "left join produtos on produtos.GUID = vendas_itens.GUID_PRODUTO",
                                       "where ", "GUID_VENDA = :guidVenda"}));
    qryEditaItemPedido.setSql(linhas({"select produtos.DESCRICAO, vendas_itens.* from vendas_itens",
                                      "left join produtos on produtos.ID = vendas_itens.ID_PRODUTO", "where",
                                      "vendas_itens.guid = :GuidItem"}));
}

TdmPrincipal *TdmVenda::dm() const
{
    // This falls back to the registered principal module when none was given at construction.
    return m_dm ? m_dm : dmPrincipal();
}

// qryGeral shares the connection of every other record set here, so it is the one used to find the
// database handle for transactions.
SqlConnection *TdmVenda::conexao() const
{
    return qryGeral.connection();
}

// The steps run between begin and commit. Any exception rolls back and is rethrown unchanged. A
// failed begin throws before any step runs.
template <typename F> void TdmVenda::emTransacao(F passos)
{
    QSqlDatabase db = conexao()->database();
    if (!db.transaction())
        throw AppError(SqlConnection::messageOf(db.lastError()));
    try {
        passos();
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        // The commit error is captured before rollback, because the rollback may replace the
        // connection's last error.
        const QString erro = SqlConnection::messageOf(db.lastError());
        db.rollback();
        throw AppError(erro);
    }
}

QString TdmVenda::cnpjEmitente()
{
    // The signed-in account's row when it is held open, else the stored one.
    DataSet &config = dm()->qryConfiguracoes;
    // hasField is checked because qryConfiguracoes may be open on SQL that lacks EMITENTE_CNPJ. In
    // that case, or when it is closed or empty, the stored configuration row is read instead.
    if (config.active() && !config.eof() && config.hasField(QStringLiteral("EMITENTE_CNPJ")))
        return config.asString(QStringLiteral("EMITENTE_CNPJ"));
    DataSet &traz = dm()->qryTrazCNPJ;
    traz.close();
    traz.open();
    const QString cnpj = traz.isEmpty() ? QString() : traz.asString(QStringLiteral("EMITENTE_CNPJ"));
    traz.close();
    return cnpj;
}

QVariant TdmVenda::codigoVendedor()
{
    DataSet &q = dm()->qryIDVENDEDOR;
    q.close();
    q.open();
    // With no configuration row the result is an invalid QVariant, which is then written as a NULL
    // ID_VENDEDOR.
    const QVariant codigo = q.isEmpty() ? QVariant() : q.value(QStringLiteral("COD_VENDEDOR"));
    q.close();
    return codigo;
}

// ---------------------------------------------------------------- searches

void TdmVenda::pesquisarClientes(const QString &pesquisa)
{
    qryClientes.close();
    qryClientes.setParam(QStringLiteral("pesquisa"), LikeSemAcento::literal(pesquisa));
    qryClientes.open();
}

void TdmVenda::abrirTabelasPreco()
{
    qryTabelaPreco.close();
    qryTabelaPreco.open();
}

void TdmVenda::pesquisarProdutos(const QString &pesquisa)
{
    qryProdutos.close();
    qryProdutos.setParam(QStringLiteral("pesquisa"), LikeSemAcento::literal(pesquisa));
    qryProdutos.open();
}

// The product is left open in qryEditaProduto for the caller to read. The return value only says
// whether the code matched.
bool TdmVenda::abrirProduto(const QString &codigo)
{
    qryEditaProduto.close();
    qryEditaProduto.setParam(QStringLiteral("codigo"), codigo);
    qryEditaProduto.open();
    return !qryEditaProduto.isEmpty();
}

// ---------------------------------------------------------------- pricing

double TdmVenda::precoUnitario(const QVariant &idProduto, double precoVenda, const QString &idTabela)
{
    // An empty table ID means the product's own sale price is used, with no table lookup.
    if (idTabela.isEmpty())
        return Precos::centavos(precoVenda);
    const QVariant tabela = inteiroOuNulo(idTabela);

    qryBuscaPrecoNaTabela.close();
    // A NULL product ID or a non-numeric table ID becomes a NULL parameter. With "= NULL" matching
    // nothing, both lookups come back empty.
    qryBuscaPrecoNaTabela.setParam(QStringLiteral("id"), idProduto.isNull() ? QVariant() : QVariant(idProduto.toLongLong()));
    qryBuscaPrecoNaTabela.setParam(QStringLiteral("tabela"), tabela);
    qryBuscaPrecoNaTabela.open();
    // A fixed price for this product in this table takes precedence over the table's percentage
    // rule.
    if (!qryBuscaPrecoNaTabela.isEmpty()) {
        const double fixo = qryBuscaPrecoNaTabela.asFloat(QStringLiteral("VALOR"));
        qryBuscaPrecoNaTabela.close();
        return Precos::centavos(fixo);
    }
    qryBuscaPrecoNaTabela.close();

    qryTabelaPrecoDin.close();
    qryTabelaPrecoDin.setParam(QStringLiteral("id_tabela"), tabela);
    qryTabelaPrecoDin.open();
    QString tipo;
    double percentual = 0;
    // When the table is not found, tipo stays empty and percentual stays 0 when passed to
    // precoPorTabela.
    if (!qryTabelaPrecoDin.isEmpty()) {
        tipo = qryTabelaPrecoDin.asString(QStringLiteral("TIPO"));
        percentual = qryTabelaPrecoDin.asFloat(QStringLiteral("PERCENTUAL"));
    }
    qryTabelaPrecoDin.close();
    return Precos::centavos(Precos::precoPorTabela(precoVenda, tipo, percentual));
}

// ---------------------------------------------------------------- orders

TdmVenda::PedidoAberto TdmVenda::abrirOuCriarPedido(const NovoPedido &p)
{
    PedidoAberto r;
    qryInserirPedido.close();
    qryInserirPedido.setParam(QStringLiteral("guid"), p.guid);
    qryInserirPedido.open();
    // An order that already exists is reused. Its ID is returned and criado stays false.
    if (!qryInserirPedido.isEmpty()) {
        r.id = qryInserirPedido.asInteger(QStringLiteral("ID"));
        return r;
    }
    // The new order gets a negative ID one past the number of pending orders; for example, 3
    // pending orders give -4. The count is taken before posting, because the new row is itself
    // pending (-2) and would otherwise be counted.
    r.id = -(dm()->retornaTotalDeVendas() + 1);
    const QString cnpj = cnpjEmitente();
    const QVariant vendedor = codigoVendedor();
    DataSet &q = qryInserirPedido;
    q.append();
    q.setValue(QStringLiteral("ID"), r.id);
    q.setValue(QStringLiteral("ID_CFOP"), 1);
    q.setValue(QStringLiteral("GUID_CLIENTE"), p.guidCliente);
    q.setValue(QStringLiteral("PLANO_CONTAS"), QStringLiteral("2.1"));
    // The placeholder order number and the zero totals are written now. adicionarItem and
    // finalizarPedido fill the totals later.
    q.setValue(QStringLiteral("VENDA"), QStringLiteral("000000"));
    q.setValue(QStringLiteral("STATUS"), StatusPendente);
    q.setValue(QStringLiteral("DATA_EMISSAO"), QDateTime::currentDateTime());
    q.setValue(QStringLiteral("ADICIONAIS"), p.adicionais);
    q.setValue(QStringLiteral("VALOR_DESPESAS"), 0.0);
    q.setValue(QStringLiteral("ORIGEM"), QStringLiteral("Mobile"));
    q.setValue(QStringLiteral("GUID"), p.guid);
    q.setValue(QStringLiteral("SINCRONIZAR_REGISTRO"), -2);
    q.setValue(QStringLiteral("EMITENTE_CNPJ"), cnpj);
    q.setValue(QStringLiteral("CLIENTE_NOME"), p.clienteNome);
    // An empty or non-numeric table ID is stored as NULL.
    q.setValue(QStringLiteral("ID_TABELA_PRECO"), inteiroOuNulo(p.idTabela));
    q.setValue(QStringLiteral("TOTAL_VENDA"), 0.0);
    q.setValue(QStringLiteral("TOTAL_PRODUTOS"), 0.0);
    q.setValue(QStringLiteral("DESCONTO"), 0.0);
    q.setValue(QStringLiteral("ID_VENDEDOR"), vendedor);
    q.post();
    r.criado = true;
    return r;
}

double TdmVenda::adicionarItem(const NovoItem &item)
{
    const double unitario = Precos::centavos(item.precoUnitario);
    // The line value is quantity times the already-rounded unit price, passed through
    // Precos::centavos again; for example, 3 × 2.50 gives 7.50.
    const double linha = Precos::centavos(unitario * item.quantidade);
    // The item ID is one more than the count of every VENDAS row, taken before the transaction
    // starts.
    const int idItem = dm()->retornaTotalDeOS() + 1;
    const QString cnpj = cnpjEmitente();

    qryBuscaUndMed.close();
    qryBuscaUndMed.setParam(QStringLiteral("GUID"), item.guidProduto);
    qryBuscaUndMed.open();
    const QVariant undMedida = qryBuscaUndMed.isEmpty() ? QVariant() : qryBuscaUndMed.value(QStringLiteral("ID_UND_MEDIDA"));
    qryBuscaUndMed.close();

    // The insert and the order-total update form one transaction. If the order GUID is not found,
    // the throw rolls back the new item as well.
    emTransacao([&] {
        DataSet &q = qryInserirItensPedido;
        q.close();
        q.open();
        q.append();
        q.setValue(QStringLiteral("GUID"), TdmPrincipal::GetGerarId());
        q.setValue(QStringLiteral("PRODUTO_DESCRICAO"), item.descricao);
        q.setValue(QStringLiteral("QUANTIDADE"), double(item.quantidade));
        q.setValue(QStringLiteral("VALOR_UNITARIO"), unitario);
        q.setValue(QStringLiteral("ID_VENDA"), item.idVenda);
        q.setValue(QStringLiteral("GUID_VENDA"), item.guidVenda);
        q.setValue(QStringLiteral("GUID_PRODUTO"), item.guidProduto);
        q.setValue(QStringLiteral("ID_PRODUTO"), inteiroOuNulo(item.idProduto));
        q.setValue(QStringLiteral("VALOR_TOTAL"), linha);
        q.setValue(QStringLiteral("ID"), idItem);
        q.setValue(QStringLiteral("EMITENTE_CNPJ"), cnpj);
        q.setValue(QStringLiteral("SINCRONIZAR_REGISTRO"), -2);
        q.setValue(QStringLiteral("ID_UND_MEDIDA"), undMedida);
        q.post();
        q.close();

        DataSet &pedido = qryEditaPedido;
        pedido.close();
        pedido.setParam(QStringLiteral("GUID"), item.guidVenda);
        pedido.open();
        if (pedido.isEmpty())
            throw AppError(QStringLiteral("Pedido não encontrado"));
        pedido.edit();
        // Both running totals grow by the same line value. For an order at 10.00, adding a 7.50
        // line leaves TOTAL_VENDA and TOTAL_PRODUTOS at 17.50.
        pedido.setValue(QStringLiteral("TOTAL_VENDA"),
                        Precos::centavos(pedido.asFloat(QStringLiteral("TOTAL_VENDA")) + linha));
        pedido.setValue(QStringLiteral("TOTAL_PRODUTOS"),
                        Precos::centavos(pedido.asFloat(QStringLiteral("TOTAL_PRODUTOS")) + linha));
        pedido.post();
        pedido.close();
    });
    return linha;
}

// This overwrites both totals with the caller's figure rather than summing the items, and it runs
// outside any transaction.
void TdmVenda::finalizarPedido(const QString &guidVenda, double total, const QString &adicionais)
{
    DataSet &pedido = qryEditaPedido;
    pedido.close();
    pedido.setParam(QStringLiteral("GUID"), guidVenda);
    pedido.open();
    if (pedido.isEmpty())
        throw AppError(QStringLiteral("Pedido não encontrado"));
    pedido.edit();
    pedido.setValue(QStringLiteral("TOTAL_VENDA"), Precos::centavos(total));
    pedido.setValue(QStringLiteral("TOTAL_PRODUTOS"), Precos::centavos(total));
    pedido.setValue(QStringLiteral("ADICIONAIS"), adicionais);
    pedido.post();
    pedido.close();
}

TdmVenda::DadosPedido TdmVenda::lerPedido(const QString &guidVenda)
{
    DadosPedido d;
    qryBuscaGuidCliente.close();
    qryBuscaGuidCliente.setParam(QStringLiteral("guid"), guidVenda);
    qryBuscaGuidCliente.open();
    // An unknown GUID returns a DadosPedido with existe false and nothing else read.
    if (qryBuscaGuidCliente.isEmpty())
        return d;
    d.existe = true;
    d.guidCliente = qryBuscaGuidCliente.asString(QStringLiteral("GUID_CLIENTE"));
    d.nomeCliente = qryBuscaGuidCliente.asString(QStringLiteral("CLIENTE_NOME"));
    qryBuscaGuidCliente.close();

    qryEditaPedido.close();
    qryEditaPedido.setParam(QStringLiteral("GUID"), guidVenda);
    qryEditaPedido.open();
    d.total = qryEditaPedido.asFloat(QStringLiteral("TOTAL_VENDA"));
    d.adicionais = qryEditaPedido.asString(QStringLiteral("ADICIONAIS"));
    // The table ID read here selects the table whose DESCRICAO becomes nomeTabela. When no table
    // matches, nomeTabela stays empty.
    d.idTabela = qryEditaPedido.asInteger(QStringLiteral("ID_TABELA_PRECO"));
    qryEditaPedido.close();

    qryBuscaNomeTabela.close();
    qryBuscaNomeTabela.setParam(QStringLiteral("id"), d.idTabela);
    qryBuscaNomeTabela.open();
    if (!qryBuscaNomeTabela.isEmpty())
        d.nomeTabela = qryBuscaNomeTabela.asString(QStringLiteral("DESCRICAO"));
    qryBuscaNomeTabela.close();
    return d;
}

// ---------------------------------------------------------------- order list

void TdmVenda::listarPedidosPendentes()
{
    qryListaVendas.close();
    // The SQL is set again so the list shows pending orders even if this record set's text was
    // changed elsewhere.
    qryListaVendas.setSql(QStringLiteral("select * from vendas where SINCRONIZAR_REGISTRO = -2"));
    qryListaVendas.open();
}

void TdmVenda::excluirPedido(const QString &guidVenda)
{
    // Items are deleted before their order, inside one transaction, so either both go or neither
    // does.
    emTransacao([&] {
        qryGeral.close();
        qryGeral.setSql(QStringLiteral("DELETE FROM VENDAS_ITENS WHERE GUID_VENDA = :guid"));
        qryGeral.setParam(QStringLiteral("guid"), guidVenda);
        qryGeral.execSql();
        qryGeral.setSql(QStringLiteral("DELETE FROM VENDAS WHERE GUID = :guid"));
        qryGeral.setParam(QStringLiteral("guid"), guidVenda);
        qryGeral.execSql();
    });
}

// ---------------------------------------------------------------- item editor

QVector<TdmVenda::ItemLista> TdmVenda::itensDoPedido(const QString &guidVenda)
{
    QVector<ItemLista> itens;
    qryListaItensPedido.close();
    qryListaItensPedido.setParam(QStringLiteral("guidVenda"), guidVenda);
    qryListaItensPedido.open();
    // Each item's line is computed here without rounding; for example, 3 × 2.00 − 0.50 gives 5.50.
    for (; !qryListaItensPedido.eof(); qryListaItensPedido.next()) {
        ItemLista i;
        i.guid = qryListaItensPedido.asString(QStringLiteral("GUID"));
        i.descricao = qryListaItensPedido.asString(QStringLiteral("DESCRICAO"));
        i.foto = qryListaItensPedido.asBytes(QStringLiteral("FOTO"));
        i.valorUnitario = qryListaItensPedido.asFloat(QStringLiteral("VALOR_UNITARIO"));
        i.quantidade = qryListaItensPedido.asFloat(QStringLiteral("QUANTIDADE"));
        i.desconto = qryListaItensPedido.asFloat(QStringLiteral("DESCONTO_VALOR"));
        i.linha = i.valorUnitario * i.quantidade - i.desconto;
        // PRODUTO_GUID comes from the left join, so it is NULL exactly when the item's product is
        // no longer in the local catalogue.
        i.semProduto = qryListaItensPedido.isNull(QStringLiteral("PRODUTO_GUID"));
        itens << i;
    }
    qryListaItensPedido.close();
    return itens;
}

double TdmVenda::gravarTotalPedido(const QString &guidVenda)
{
    double total = 0;
    // The item lines are summed first and rounded once at the end. Only TOTAL_VENDA is written;
    // TOTAL_PRODUTOS is left unchanged.
    for (const ItemLista &i : itensDoPedido(guidVenda))
        total += i.linha;
    total = Precos::centavos(total);
    qryGeral.close();
    qryGeral.setSql(QStringLiteral("update VENDAS set TOTAL_VENDA = :vlrTotal where GUID = :CodigoVenda"));
    qryGeral.setParam(QStringLiteral("vlrTotal"), total);
    qryGeral.setParam(QStringLiteral("CodigoVenda"), guidVenda);
    qryGeral.execSql();
    return total;
}

TdmVenda::ItemEdicao TdmVenda::lerItem(const QString &guidItem)
{
    ItemEdicao e;
    qryEditaItemPedido.close();
    qryEditaItemPedido.setParam(QStringLiteral("GuidItem"), guidItem);
    qryEditaItemPedido.open();
    if (qryEditaItemPedido.isEmpty())
        return e;
    e.existe = true;
    // The description is the item's own stored one, not the catalogue product's.
    e.descricao = qryEditaItemPedido.asString(QStringLiteral("PRODUTO_DESCRICAO"));
    e.quantidade = qryEditaItemPedido.asFloat(QStringLiteral("QUANTIDADE"));
    e.valorUnitario = qryEditaItemPedido.asFloat(QStringLiteral("VALOR_UNITARIO"));
    e.desconto = qryEditaItemPedido.asFloat(QStringLiteral("DESCONTO_VALOR"));
    qryEditaItemPedido.close();
    return e;
}

double TdmVenda::subtotal(double quantidade, double valorUnitario, double desconto)
{
    // Quantity and discount are scaled by 10000 and rounded before the arithmetic. For 2 × 3.50 −
    // 1.00: qf = 20000, 3.50 × 20000 = 70000, minus 10000 gives 60000, and 60000 / 10000 = 6.00.
    const double qf = std::round(quantidade * 10000.0);
    return (std::round(valorUnitario * qf) - std::round(desconto * 10000.0)) / 10000.0;
}

void TdmVenda::gravarItem(const QString &guidItem, double quantidade, double valorUnitario, double desconto)
{
    const double sub = subtotal(quantidade, valorUnitario, desconto);
    // A discount above the item's value is rejected before anything is read or written; for
    // example, 1 × 5.00 − 6.00 = −1.00 throws.
    if (sub < 0)
        throw AppError(QStringLiteral("O desconto não pode ser maior que o valor do item."));
    qryGeral.close();
    qryGeral.setSql(QStringLiteral("select * from VENDAS_ITENS  where  VENDAS_ITENS.GUID = :GuidItem"));
    qryGeral.setParam(QStringLiteral("GuidItem"), guidItem);
    qryGeral.open();
    if (qryGeral.isEmpty())
        throw AppError(QStringLiteral("Item não encontrado"));
    // Only the item row changes here. The order's totals stay as they were until gravarTotalPedido
    // recomputes TOTAL_VENDA.
    qryGeral.edit();
    qryGeral.setValue(QStringLiteral("QUANTIDADE"), quantidade);
    qryGeral.setValue(QStringLiteral("VALOR_UNITARIO"), valorUnitario);
    qryGeral.setValue(QStringLiteral("DESCONTO_VALOR"), desconto);
    qryGeral.setValue(QStringLiteral("VALOR_TOTAL"), Precos::centavos(sub));
    qryGeral.post();
    qryGeral.close();
}

void TdmVenda::excluirItem(const QString &guidItem)
{
    // Deleting an item also leaves the order totals as they were. A GUID that matches nothing
    // deletes nothing.
    qryGeral.close();
    qryGeral.setSql(QStringLiteral("delete from vendas_itens where guid = :CodItem"));
    qryGeral.setParam(QStringLiteral("CodItem"), guidItem);
    qryGeral.execSql();
}

TdmVenda *dmVenda()
{
    return Registry::get<TdmVenda>(QStringLiteral("dmVenda"));
}
