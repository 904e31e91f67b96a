#pragma once
// The sales data module: the queries of the order screens (order entry,
// product search, order list and item editor) and the rules that write
// orders and their items. The screens show and collect; what a unit price
// is under a price table, and what each step writes to VENDAS and
// VENDAS_ITENS, is decided here.
//
// Money written to the database is rounded to cents. Statements that change
// several rows together (an item with the order's totals, an order with its
// items) run in one transaction: either all of them are stored or none.

#include "DataSet.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

class SqlConnection;
class TdmPrincipal;

class TdmVenda : public QObject {
    Q_OBJECT
public:
    // `dm` null: the application-wide principal data module, whose local
    // connection the queries use.
    explicit TdmVenda(TdmPrincipal *dm = nullptr, QObject *parent = nullptr);

    static const QString StatusPendente;   // "Pendente, aguardando faturamento"

    // --- order entry: searches
    // Customers whose legal name, document or trade name contain the text.
    void pesquisarClientes(const QString &pesquisa);
    // Every price table, active or not, in the table's order.
    void abrirTabelasPreco();
    // At most 50 products whose description, code or reference contain the
    // text (an empty text matches every product).
    void pesquisarProdutos(const QString &pesquisa);
    // The product of code `codigo` into qryEditaProduto; false when none.
    bool abrirProduto(const QString &codigo);

    // --- pricing
    // Unit price of a product under the price table `idTabela` (the decimal
    // text of the table's ID; empty: no table chosen), rounded to cents:
    // the product's fixed price in that table when there is one, else its
    // sale price less (kind "Desconto sobre o preço de venda", compared
    // exactly) or plus the table's percentage; a table that does not exist
    // leaves the sale price.
    double precoUnitario(const QVariant &idProduto, double precoVenda, const QString &idTabela);

    // --- the order row
    struct NovoPedido {
        QString guid;          // the order's GUID (made by the screen)
        QString guidCliente;
        QString clienteNome;
        QString idTabela;      // decimal text of the table ID; empty: none
        QString adicionais;
    };
    struct PedidoAberto {
        int id = 0;
        bool criado = false;   // false: the order already existed
    };
    // Finds the order `p.guid`, or writes it: provisional ID -(pending + 1),
    // the salesperson's code, the company CNPJ, totals 0, pending upload.
    PedidoAberto abrirOuCriarPedido(const NovoPedido &p);

    // --- items
    struct NovoItem {
        QString guidVenda;
        int idVenda = 0;
        QString guidProduto;
        QString idProduto;     // decimal text of the product ID
        QString descricao;
        int quantidade = 0;
        double precoUnitario = 0;   // already rounded to cents
    };
    // Writes one item row and adds its line total to the order's
    // TOTAL_VENDA and TOTAL_PRODUTOS, in one transaction. Returns the line
    // total (unit price x quantity, rounded to cents).
    double adicionarItem(const NovoItem &item);

    // Stores the order's totals and remarks ("Finalizar Pedido").
    void finalizarPedido(const QString &guidVenda, double total, const QString &adicionais);

    // --- an existing order opened again
    struct DadosPedido {
        bool existe = false;
        QString guidCliente;
        QString nomeCliente;
        int idTabela = 0;        // 0 when the order has no table
        QString nomeTabela;      // empty when it has none
        double total = 0;
        QString adicionais;
    };
    DadosPedido lerPedido(const QString &guidVenda);

    // --- order list
    // The orders not yet uploaded, in the table's order.
    void listarPedidosPendentes();
    // Deletes the order and its items together.
    void excluirPedido(const QString &guidVenda);

    // --- item editor
    struct ItemLista {
        QString guid;
        QString descricao;       // the product's, or the item's own when the
                                 // product has left the catalogue
        QByteArray foto;
        double valorUnitario = 0;
        double quantidade = 0;
        double desconto = 0;
        double linha = 0;        // unit value x quantity - discount
        bool semProduto = false; // the product is no longer on the device
    };
    // The items of an order, those whose product is gone included.
    QVector<ItemLista> itensDoPedido(const QString &guidVenda);
    // Sum of the lines of the order's items, rounded to cents, written to
    // the order's TOTAL_VENDA; returns it.
    double gravarTotalPedido(const QString &guidVenda);
    struct ItemEdicao {
        bool existe = false;
        QString descricao;
        double quantidade = 0;
        double valorUnitario = 0;
        double desconto = 0;
    };
    ItemEdicao lerItem(const QString &guidItem);
    // Quantity x unit value - discount, each operand in fixed point with
    // four decimals (scaled by 10000 and rounded before being combined).
    static double subtotal(double quantidade, double valorUnitario, double desconto);
    // Stores the edited item; a negative subtotal (a discount larger than
    // the line, or a negative quantity) is refused with an AppError and
    // nothing is written.
    void gravarItem(const QString &guidItem, double quantidade, double valorUnitario, double desconto);
    void excluirItem(const QString &guidItem);

    // --- queries
    DataSet qryClientes;
    DataSet qryTabelaPreco;
    DataSet qryInserirPedido;
    DataSet qryEditaPedido;
    DataSet qryProdutos;
    DataSet qryEditaProduto;
    DataSet qryBuscaPrecoNaTabela;
    DataSet qryTabelaPrecoDin;
    DataSet qryInserirItensPedido;
    DataSet qryBuscaUndMed;
    DataSet qryListaVendas;
    DataSet qryBuscaGuidCliente;
    DataSet qryBuscaNomeTabela;
    DataSet qryGeral;
    DataSet qryListaItensPedido;
    DataSet qryEditaItemPedido;

private:
    TdmPrincipal *dm() const;
    SqlConnection *conexao() const;
    QString cnpjEmitente();
    QVariant codigoVendedor();
    // Runs `passos` inside one transaction of the local connection.
    template <typename F> void emTransacao(F passos);

    TdmPrincipal *m_dm;
};

// The application-wide instance.
TdmVenda *dmVenda();
