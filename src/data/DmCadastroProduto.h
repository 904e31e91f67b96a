#pragma once
// Data module of the product screens: the catalogue search, the prices of
// one product under the fixed prices and the active price tables, the
// product row written by the photo and the save, and the new product made on
// the device.
//
// The catalogue can be large (tens of thousands of products, each with a
// picture of tens of kilobytes), so a search never reads the rows into
// memory. It reads only the ordered row keys of the products it finds; the
// texts of a row are read when the row is asked for (in blocks, kept in a
// bounded cache) and its picture only when the screen draws it.

#include "ConsultaPorChaves.h"
#include "DataSet.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>

class TdmPrincipal;

class TdmCadastroProduto : public QObject {
    Q_OBJECT
public:
    // `principal` null: the application-wide principal data module.
    explicit TdmCadastroProduto(TdmPrincipal *principal = nullptr, QObject *parent = nullptr);

    // --- search
    // Runs the catalogue search with this key (a substring of CODIGO,
    // DESCRICAO or REFERENCIA; empty lists every product), ordered by CODIGO.
    void ListarProdutos(const QString &chavePesquisa);
    // The key of the last search.
    QString chavePesquisa() const;

    // What the list shows of one product of the last search.
    struct Resumo {
        qint64 chave = -1;   // the row's key on the device
        int id = 0;
        QString codigo, referencia, descricao;
        double estoque = 0;
    };
    int totalListado() const { return m_lista.total(); }
    // Row `linha` of the last search; an empty summary outside it.
    Resumo resumo(int linha);
    // The stored picture of row `linha` (empty when it has none), read now.
    QByteArray foto(int linha);

    // --- one product
    struct Produto {
        bool existe = false;
        int id = 0;
        QString guid, descricao;
        double precoVenda = 0;
        QByteArray foto;
    };
    // The product of row `linha` of the last search, read now.
    Produto produto(int linha);

    // One row of the price view: the table's text and the price.
    struct LinhaPreco {
        QString descricao;
        double valor = 0;
    };
    // The product's price under each of its fixed prices (" (Preço Fixo)"),
    // then under each active price table (" - " and the table's kind), in the
    // order the database returns them.
    QVector<LinhaPreco> precos(int idProduto, double precoVenda);

    // Stores the JPEG as the photo of the product with this GUID; the sync
    // state is left as it is. False when no such product exists.
    bool gravarFoto(const QString &guid, const QByteArray &jpeg);
    // Marks the product with this GUID pending upload (-2). False, writing
    // nothing, when no such product exists.
    bool marcarParaEnvio(const QString &guid);

    // --- a new product (the creation screen)
    // Reopens the search with its key for adding, without reading its rows,
    // and starts a new blank row.
    void IncluirProduto();
    bool incluindo() const { return qryProdutosLista.state() == DataSet::State::Insert; }
    // Puts the picture into the new row (written by the save).
    void definirFotoNovo(const QByteArray &jpeg);
    struct NovoProduto {
        QString barras, referencia, descricao, precoVenda, precoCusto, estoque;
    };
    // Fills the new row and posts it. The three numbers are read under the
    // process's locale (empty: 0); a text that is no number raises AppError
    // naming its box, and nothing is written (the row stays being added).
    void GravarNovoProduto(const NovoProduto &novo);
    void CancelarNovoProduto();

    // A number typed in a box of the creation screen; empty is 0. False when
    // the text is not a number under the process's locale.
    static bool lerNumero(const QString &texto, double *valor);

    // The screen's queries.
    DataSet qryProdutosLista;
    DataSet qryProdutoPreco_FIXO;
    DataSet qryProdutoTabelaPreco;
    DataSet qryEditaFoto;

    static const QString SqlProdutosLista;

private:
    TdmPrincipal *dm() const;

    TdmPrincipal *m_dm;
    QString m_chave;   // the last search's key as typed (the query gets it made literal)
    // The last search: row keys, texts in blocks.
    ConsultaPorChaves m_lista;
};

// The application-wide instance.
TdmCadastroProduto *dmCadastroProduto();
