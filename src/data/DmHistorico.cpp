/*
 * Answers read-only questions about a customer's orders kept on the device. Each public method
 * closes its query, binds a customer or order GUID, walks the rows, and closes the query again
 * before returning, so the DataSet members hold no open cursor between calls. lerPedido and
 * lerItem turn rows into Pedido and Item, and both the history and the printing path use them.
 * Item totals and last prices are rounded through Precos::centavos.
 */
#include "DmHistorico.h"

#include "AppError.h"
#include "DmPrincipal.h"
#include "Precos.h"

#include <QLocale>
#include <QSet>

namespace {

// The description an item was sold under; the catalogue's when the item
// carries none.
const char *kDescricaoItem =
    "coalesce(nullif(i.PRODUTO_DESCRICAO, ''),"
    " (select p.DESCRICAO from PRODUTOS p where p.GUID = i.GUID_PRODUTO limit 1), '') as DESCRICAO";

} // namespace

TdmHistorico::TdmHistorico(TdmPrincipal *dm, QObject *parent)
    : QObject(parent),
      qryUltimosPrecos(conexaoLocal(dm), QStringLiteral("qryUltimosPrecos")),
      qryHistoricoPedidos(conexaoLocal(dm), QStringLiteral("qryHistoricoPedidos")),
      qryHistoricoItens(conexaoLocal(dm), QStringLiteral("qryHistoricoItens")),
      qryPedidoImpressao(conexaoLocal(dm), QStringLiteral("qryPedidoImpressao")),
      qryItensImpressao(conexaoLocal(dm), QStringLiteral("qryItensImpressao")),
      qryClienteImpressao(conexaoLocal(dm), QStringLiteral("qryClienteImpressao")),
      qryEmitenteImpressao(conexaoLocal(dm), QStringLiteral("qryEmitenteImpressao"))
{
    setObjectName(QStringLiteral("dmHistorico"));
    // The product list travels as one text, "|GUID1|GUID2|...|", so one
    // statement serves any list; the customer's orders are reached through
    // the index on VENDAS.GUID_CLIENTE and their items through GUID_VENDA.
    qryUltimosPrecos.setSql(QStringList{
        QStringLiteral("select i.GUID_PRODUTO, i.VALOR_UNITARIO, i.QUANTIDADE, i.DESCONTO_VALOR, v.DATA_EMISSAO"),
        QStringLiteral("from VENDAS v"),
        QStringLiteral("join VENDAS_ITENS i on i.GUID_VENDA = v.GUID"),
        QStringLiteral("where v.GUID_CLIENTE = :cliente"),
        QStringLiteral("  and v.GUID <> :ignorar"),
        QStringLiteral("  and i.QUANTIDADE > 0"),
        QStringLiteral("  and instr(:produtos, '|' || i.GUID_PRODUTO || '|') > 0"),
        QStringLiteral("order by v.DATA_EMISSAO desc, v.rowid desc, i.rowid desc")});
    // Orders with the same DATA_EMISSAO fall back to rowid descending, so the row inserted last
    // comes first.
    qryHistoricoPedidos.setSql(QStringList{
        QStringLiteral("select v.GUID, v.DATA_EMISSAO, v.TOTAL_VENDA, v.SINCRONIZAR_REGISTRO, v.STATUS, v.ADICIONAIS"),
        QStringLiteral("from VENDAS v"),
        QStringLiteral("where v.GUID_CLIENTE = :cliente"),
        QStringLiteral("order by v.DATA_EMISSAO desc, v.rowid desc")});
    // Fetches the items of all the customer's orders in one query. Ordering by rowid keeps each
    // order's items in insertion order once historico groups them by GUID_VENDA.
    qryHistoricoItens.setSql(QStringList{
        QStringLiteral("select i.GUID_VENDA, i.QUANTIDADE, i.VALOR_UNITARIO, i.DESCONTO_VALOR,"),
        QString::fromUtf8(kDescricaoItem),
        QStringLiteral("from VENDAS v"),
        QStringLiteral("join VENDAS_ITENS i on i.GUID_VENDA = v.GUID"),
        QStringLiteral("where v.GUID_CLIENTE = :cliente"),
        QStringLiteral("order by i.rowid")});
    // The price table's name comes from a subquery, so an order with no matching table still
    // returns its row.
    qryPedidoImpressao.setSql(QStringList{
        QStringLiteral("select v.*,"),
        QStringLiteral(" (select t.DESCRICAO from PRODUTOS_TABELA_PRECO t where t.ID = v.ID_TABELA_PRECO limit 1) as NOME_TABELA"),
        QStringLiteral("from VENDAS v"),
        QStringLiteral("where v.GUID = :guid")});
    qryItensImpressao.setSql(QStringList{
        QStringLiteral("select i.QUANTIDADE, i.VALOR_UNITARIO, i.DESCONTO_VALOR,"),
        QString::fromUtf8(kDescricaoItem),
        QStringLiteral("from VENDAS_ITENS i"),
        QStringLiteral("where i.GUID_VENDA = :guid"),
        QStringLiteral("order by i.rowid")});
    // The left join keeps a customer whose ID_IBGE matches no city. The phone and e-mail are each
    // the first such row by rowid.
    qryClienteImpressao.setSql(QStringList{
        QStringLiteral("select p.RAZAO, p.FANTASIA, p.CNPJ, p.IE, p.LOGRADOURO, p.NUMERO, p.BAIRRO, p.CEP,"),
        QStringLiteral(" c.NOME_CIDADE, c.UF,"),
        QStringLiteral(" (select f.FONE from PESSOAS_FONE f where f.GUID_PESSOA = p.GUID order by f.rowid limit 1) as FONE,"),
        QStringLiteral(" (select e.EMAIL from PESSOAS_EMAIL e where e.GUID_PESSOA = p.GUID order by e.rowid limit 1) as EMAIL"),
        QStringLiteral("from PESSOAS p"),
        QStringLiteral("left join IBGE c on c.ID_CIDADE = p.ID_IBGE"),
        QStringLiteral("where p.GUID = :guid"),
        QStringLiteral("limit 1")});
    // Takes the first CONFIGURACAO row; the query has no parameters.
    qryEmitenteImpressao.setSql(
        QStringLiteral("select EMITENTE_CNPJ, NOME_VENDEDOR, REVENDA_FOTO from CONFIGURACAO limit 1"));
}

// ---------------------------------------------------------------- last price

QHash<QString, TdmHistorico::UltimoPreco> TdmHistorico::ultimosPrecos(const QString &guidCliente,
                                                                        const QStringList &produtos,
                                                                        const QString &ignorarPedido)
{
    QHash<QString, UltimoPreco> out;
    // An empty customer GUID or an empty product list returns an empty answer without running a
    // query.
    if (guidCliente.isEmpty() || produtos.isEmpty())
        return out;
    // Each row is checked again against this exact set, so only GUIDs that were asked for enter
    // the answer.
    const QSet<QString> procurados(produtos.cbegin(), produtos.cend());
    DataSet &q = qryUltimosPrecos;
    q.close();
    q.setParam(QStringLiteral("cliente"), guidCliente);
    q.setParam(QStringLiteral("ignorar"), ignorarPedido);
    // Example: ["A", "B"] becomes "|A|B|", and an item of product "A" matches because "|A|" occurs
    // in it.
    q.setParam(QStringLiteral("produtos"), QLatin1Char('|') + produtos.join(QLatin1Char('|')) + QLatin1Char('|'));
    q.open();
    // Newest first: the first row of each product is its last sale.
    for (; !q.eof(); q.next()) {
        const QString produto = q.asString(QStringLiteral("GUID_PRODUTO"));
        // Rows come newest first, so the first row kept for each product is its last sale and
        // later rows for it are skipped.
        if (out.contains(produto) || !procurados.contains(produto))
            continue;
        const double quantidade = q.asFloat(QStringLiteral("QUANTIDADE"));
        // Example: 3 units at 10.00 with a 1.50 discount give 28.50, and 28.50 / 3 = 9.50. The SQL
        // keeps only QUANTIDADE > 0, so the division never divides by zero.
        const double linha = q.asFloat(QStringLiteral("VALOR_UNITARIO")) * quantidade
                             - q.asFloat(QStringLiteral("DESCONTO_VALOR"));
        UltimoPreco u;
        u.valor = Precos::centavos(linha / quantidade);
        u.data = q.asDateTime(QStringLiteral("DATA_EMISSAO"));
        out.insert(produto, u);
    }
    q.close();
    return out;
}

QString TdmHistorico::textoUltimoPreco(const UltimoPreco &u)
{
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // The value is formatted pt-BR with a decimal comma and two decimals. The date pattern is
    // fixed, whatever the process's locale.
    return QStringLiteral("Último: R$ %1 em %2")
        .arg(br.toString(Precos::centavos(u.valor), 'f', 2), u.data.date().toString(QStringLiteral("dd/MM/yyyy")));
}

// ---------------------------------------------------------------- history

TdmHistorico::Item TdmHistorico::lerItem(const DataSet &q)
{
    Item i;
    i.descricao = q.asString(QStringLiteral("DESCRICAO"));
    i.quantidade = q.asFloat(QStringLiteral("QUANTIDADE"));
    i.valorUnitario = q.asFloat(QStringLiteral("VALOR_UNITARIO"));
    i.desconto = q.asFloat(QStringLiteral("DESCONTO_VALOR"));
    // Example: 2 × 4.99 − 0.50 = 9.48.
    i.total = Precos::centavos(i.valorUnitario * i.quantidade - i.desconto);
    return i;
}

TdmHistorico::Pedido TdmHistorico::lerPedido(const DataSet &q)
{
    Pedido p;
    p.guid = q.asString(QStringLiteral("GUID"));
    p.data = q.asDateTime(QStringLiteral("DATA_EMISSAO"));
    p.total = q.asFloat(QStringLiteral("TOTAL_VENDA"));
    // Any value other than -2 counts as already sent.
    p.enviado = q.asInteger(QStringLiteral("SINCRONIZAR_REGISTRO")) != -2;
    p.status = q.asString(QStringLiteral("STATUS"));
    p.adicionais = q.asString(QStringLiteral("ADICIONAIS"));
    return p;
}

QVector<TdmHistorico::Pedido> TdmHistorico::historico(const QString &guidCliente)
{
    QVector<Pedido> pedidos;
    if (guidCliente.isEmpty())
        return pedidos;
    // Maps each order's GUID to its index in `pedidos`, so each item row is routed to its order
    // with a single lookup.
    QHash<QString, int> posicao;
    DataSet &q = qryHistoricoPedidos;
    q.close();
    q.setParam(QStringLiteral("cliente"), guidCliente);
    q.open();
    for (; !q.eof(); q.next()) {
        pedidos << lerPedido(q);
        posicao.insert(pedidos.last().guid, int(pedidos.size()) - 1);
    }
    q.close();

    DataSet &itens = qryHistoricoItens;
    itens.close();
    itens.setParam(QStringLiteral("cliente"), guidCliente);
    itens.open();
    for (; !itens.eof(); itens.next()) {
        // An item whose GUID_VENDA is not in the map is dropped.
        const auto it = posicao.constFind(itens.asString(QStringLiteral("GUID_VENDA")));
        if (it != posicao.constEnd())
            pedidos[*it].itens << lerItem(itens);
    }
    itens.close();
    return pedidos;
}

// ---------------------------------------------------------------- one order

TdmHistorico::PedidoCompleto TdmHistorico::pedidoCompleto(const QString &guidVenda)
{
    PedidoCompleto d;
    DataSet &q = qryPedidoImpressao;
    q.close();
    q.setParam(QStringLiteral("guid"), guidVenda);
    q.open();
    // When the order is not found, existe stays false and every other field keeps its default.
    if (q.isEmpty()) {
        q.close();
        return d;
    }
    d.existe = true;
    d.pedido = lerPedido(q);
    // CLIENTE_NOME and GUID_CLIENTE come from v.*. The customer GUID is read before the query
    // closes, since the customer lookup below needs it.
    d.nomeCliente = q.asString(QStringLiteral("CLIENTE_NOME"));
    d.tabelaPreco = q.asString(QStringLiteral("NOME_TABELA"));
    const QString guidCliente = q.asString(QStringLiteral("GUID_CLIENTE"));
    q.close();

    DataSet &itens = qryItensImpressao;
    itens.close();
    itens.setParam(QStringLiteral("guid"), guidVenda);
    itens.open();
    for (; !itens.eof(); itens.next())
        d.pedido.itens << lerItem(itens);
    itens.close();

    // The customer is looked up by the GUID the order carries. When no customer row is found,
    // every Cliente field stays empty.
    DataSet &c = qryClienteImpressao;
    c.close();
    c.setParam(QStringLiteral("guid"), guidCliente);
    c.open();
    if (!c.isEmpty()) {
        Cliente &k = d.cliente;
        k.razao = c.asString(QStringLiteral("RAZAO"));
        k.fantasia = c.asString(QStringLiteral("FANTASIA"));
        k.documento = c.asString(QStringLiteral("CNPJ"));
        k.ie = c.asString(QStringLiteral("IE"));
        k.logradouro = c.asString(QStringLiteral("LOGRADOURO"));
        k.numero = c.asString(QStringLiteral("NUMERO"));
        k.bairro = c.asString(QStringLiteral("BAIRRO"));
        k.cep = c.asString(QStringLiteral("CEP"));
        k.cidade = c.asString(QStringLiteral("NOME_CIDADE"));
        k.uf = c.asString(QStringLiteral("UF"));
        k.fone = c.asString(QStringLiteral("FONE"));
        k.email = c.asString(QStringLiteral("EMAIL"));
    }
    c.close();
    // This covers both a missing customer row and an empty RAZAO: the name stored on the order is
    // used instead.
    if (d.cliente.razao.isEmpty())
        d.cliente.razao = d.nomeCliente;

    DataSet &e = qryEmitenteImpressao;
    e.close();
    e.open();
    if (!e.isEmpty()) {
        d.cnpjEmitente = e.asString(QStringLiteral("EMITENTE_CNPJ"));
        d.vendedor = e.asString(QStringLiteral("NOME_VENDEDOR"));
        // Left empty when the configuration row is missing.
        d.logo = e.asBytes(QStringLiteral("REVENDA_FOTO"));
    }
    e.close();
    return d;
}
