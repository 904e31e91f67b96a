/*
 * Product registration data: a keyed product search behind the lazily read list, the price lines
 * of one product, updates to the photo and send mark of one product found by GUID, and the
 * insertion of a new product. ListarProdutos sets the search parameter and fills a
 * ConsultaPorChaves with rowids, so the list reads summaries in blocks and photos only on demand,
 * while qryProdutosLista itself is opened only for an insert. An insert runs as IncluirProduto,
 * then optionally definirFotoNovo, then GravarNovoProduto or CancelarNovoProduto. A null principal
 * module falls back to the application-wide one.
 */
#include "DmCadastroProduto.h"

#include "LikeSemAcento.h"
#include "AppError.h"
#include "DmPrincipal.h"
#include "Precos.h"
#include "Registry.h"

#include <QLocale>
#include <cmath>

namespace {

// The one parameter name used both in the search text and in setParam.
const QString kChavePesquisa = QStringLiteral("chavePesquisa");

// The newline is what separates the fragments: "or" followed by "descricao" would otherwise read
// "ordescricao".
QString linhas(const QStringList &l)
{
    return l.join(QLatin1Char('\n'));
}

} // namespace

// The same text serves the key search (ConsultaPorChaves puts rowid in place of "*") and the
// insert. The escape clause makes a backslash in the parameter take the next % or _ literally, and
// an empty parameter matches every non-null value.
const QString TdmCadastroProduto::SqlProdutosLista =
    linhas({QStringLiteral("select * from produtos "), QStringLiteral("where "),
            QStringLiteral("codigo     like '%' || :chavePesquisa|| '%' escape '\\' or"),
            QStringLiteral("descricao  like '%' || :chavePesquisa|| '%' escape '\\' or"),
            QStringLiteral("referencia like '%' || :chavePesquisa|| '%' escape '\\'"), QStringLiteral("ORDER BY"),
            QStringLiteral("codigo     ")});

TdmCadastroProduto::TdmCadastroProduto(TdmPrincipal *principal, QObject *parent)
    : QObject(parent),
      qryProdutosLista(conexaoLocal(principal), QStringLiteral("qryProdutosLista")),
      qryProdutoPreco_FIXO(conexaoLocal(principal), QStringLiteral("qryProdutoPreco_FIXO")),
      qryProdutoTabelaPreco(conexaoLocal(principal), QStringLiteral("qryProdutoTabelaPreco")),
      qryEditaFoto(conexaoLocal(principal), QStringLiteral("qryEditaFoto")),
      m_dm(principal),
      m_lista(QStringLiteral("rowid"),
              QStringLiteral("select ID, CODIGO, REFERENCIA, DESCRICAO, ESTOQUE from PRODUTOS where rowid = ?"))
{
    // dmCadastroProduto() finds this module by this name.
    setObjectName(QStringLiteral("dmCadastroProduto"));
    qryProdutosLista.setSql(SqlProdutosLista);
    qryProdutosLista.setParam(kChavePesquisa, QStringLiteral(""));
    qryProdutoPreco_FIXO.setSql(QStringList{
        QStringLiteral("select PRODUTOS_TABELA_PRECO.DESCRICAO, PRODUTOS_TABELA_PRECO_FIXO.* "),
        QStringLiteral("from PRODUTOS_TABELA_PRECO_FIXO"),
        QStringLiteral("INNER JOIN PRODUTOS_TABELA_PRECO ON (PRODUTOS_TABELA_PRECO.ID = PRODUTOS_TABELA_PRECO_FIXO.ID_TABELA)"),
        QStringLiteral("where PRODUTOS_TABELA_PRECO_FIXO.id_produto = :idProduto")});
    qryProdutoTabelaPreco.setSql(QStringList{QStringLiteral("select * "), QStringLiteral("from produtos_tabela_preco "),
                                             QStringLiteral("where "), QStringLiteral("ativo = 'S'")});
    qryEditaFoto.setSql(QStringLiteral("SELECT * FROM PRODUTOS WHERE GUID = :produtoid"));
}

TdmPrincipal *TdmCadastroProduto::dm() const
{
    return m_dm ? m_dm : dmPrincipal();
}

// ---------------------------------------------------------------- search

QString TdmCadastroProduto::chavePesquisa() const
{
    return m_chave;
}

void TdmCadastroProduto::ListarProdutos(const QString &chavePesquisa)
{
    qryProdutosLista.close();
    // A null key is kept as the empty text, so chavePesquisa() never returns a null QString.
    m_chave = chavePesquisa.isNull() ? QStringLiteral("") : chavePesquisa;
    qryProdutosLista.setParam(kChavePesquisa,
                              chavePesquisa.isNull() ? QStringLiteral("") : LikeSemAcento::literal(chavePesquisa));
    m_lista.limpar();
    // The search's own text, asking for the row keys instead of every
    // column: same condition, same order, and no picture is read.
    m_lista.pesquisar(qryProdutosLista);
}

TdmCadastroProduto::Resumo TdmCadastroProduto::resumo(int linha)
{
    // An invalid key means the row is outside the search, and the result is a default Resumo.
    const QVariant chave = m_lista.chave(linha);
    if (!chave.isValid())
        return {};
    // Columns are taken in the order of the summary SQL. When the row was deleted after the
    // search, the vector is empty, so every field is zero or empty while chave stays set.
    const QVector<QVariant> v = m_lista.resumo(linha);
    Resumo r;
    r.chave = chave.toLongLong();
    r.id = v.value(0).toInt();
    r.codigo = v.value(1).toString();
    r.referencia = v.value(2).toString();
    r.descricao = v.value(3).toString();
    r.estoque = v.value(4).toDouble();
    return r;
}

QByteArray TdmCadastroProduto::foto(int linha)
{
    return m_lista.ler(linha, QStringLiteral("select FOTO from PRODUTOS where rowid = ?")).value(0).toByteArray();
}

TdmCadastroProduto::Produto TdmCadastroProduto::produto(int linha)
{
    Produto p;
    const QVector<QVariant> v =
        m_lista.ler(linha, QStringLiteral("select ID, GUID, DESCRICAO, PRECO_VENDA, FOTO from PRODUTOS where rowid = ?"));
    // An empty result leaves existe false, which tells a vanished product apart from one whose
    // fields are empty.
    if (v.isEmpty())
        return p;
    p.existe = true;
    p.id = v.value(0).toInt();
    p.guid = v.value(1).toString();
    p.descricao = v.value(2).toString();
    p.precoVenda = v.value(3).toDouble();
    p.foto = v.value(4).toByteArray();
    return p;
}

// ---------------------------------------------------------------- prices

QVector<TdmCadastroProduto::LinhaPreco> TdmCadastroProduto::precos(int idProduto, double precoVenda)
{
    // Fixed-price lines come first, then one line per active price table.
    QVector<LinhaPreco> out;
    qryProdutoPreco_FIXO.close();
    qryProdutoPreco_FIXO.setParam(QStringLiteral("idProduto"), idProduto);
    qryProdutoPreco_FIXO.open();
    for (; !qryProdutoPreco_FIXO.eof(); qryProdutoPreco_FIXO.next())
        out.append({qryProdutoPreco_FIXO.asString(QStringLiteral("DESCRICAO")) + QStringLiteral(" (Preço Fixo)"),
                    qryProdutoPreco_FIXO.asFloat(QStringLiteral("VALOR"))});

    qryProdutoTabelaPreco.close();
    qryProdutoTabelaPreco.open();
    for (; !qryProdutoTabelaPreco.eof(); qryProdutoTabelaPreco.next()) {
        const QString tipo = qryProdutoTabelaPreco.asString(QStringLiteral("TIPO"));
        // Each table price is computed from the precoVenda argument with the table's TIPO and
        // PERCENTUAL; the table gives no price of its own.
        out.append({qryProdutoTabelaPreco.asString(QStringLiteral("DESCRICAO")) + QStringLiteral(" - ") + tipo,
                    Precos::precoPorTabela(precoVenda, tipo, qryProdutoTabelaPreco.asFloat(QStringLiteral("PERCENTUAL")))});
    }
    return out;
}

// ---------------------------------------------------------------- photo and save

bool TdmCadastroProduto::gravarFoto(const QString &guid, const QByteArray &jpeg)
{
    // qryEditaFoto is shared with marcarParaEnvio, and each call closes it and reopens it on its
    // own GUID.
    qryEditaFoto.close();
    qryEditaFoto.setParam(QStringLiteral("produtoid"), guid);
    qryEditaFoto.open();
    // Without the product there is nothing to change (editing an empty set
    // would add a stray row).
    if (qryEditaFoto.isEmpty())
        return false;
    qryEditaFoto.edit();
    if (jpeg.isEmpty())
        return true;   // nothing delivered: the row stays being edited
    qryEditaFoto.setValue(QStringLiteral("FOTO"), jpeg);
    qryEditaFoto.post();
    return true;
}

bool TdmCadastroProduto::marcarParaEnvio(const QString &guid)
{
    qryEditaFoto.close();
    qryEditaFoto.setParam(QStringLiteral("produtoid"), guid);
    qryEditaFoto.open();
    if (qryEditaFoto.isEmpty())
        return false;
    qryEditaFoto.edit();
    // The same mark GravarNovoProduto writes on a new product.
    qryEditaFoto.setValue(QStringLiteral("SINCRONIZAR_REGISTRO"), -2);
    qryEditaFoto.post();
    return true;
}

// ---------------------------------------------------------------- new product

void TdmCadastroProduto::IncluirProduto()
{
    // Only the record set is opened for the insert; the list keeps its keys in m_lista and keeps
    // working.
    qryProdutosLista.close();
    qryProdutosLista.openForInsert();
    qryProdutosLista.append();
}

void TdmCadastroProduto::definirFotoNovo(const QByteArray &jpeg)
{
    // Ignored when no insert is pending or the picture is empty.
    if (!incluindo() || jpeg.isEmpty())
        return;
    qryProdutosLista.setValue(QStringLiteral("FOTO"), jpeg);
}

bool TdmCadastroProduto::lerNumero(const QString &texto, double *valor)
{
    // Blank counts as zero, so optional number fields may be left empty.
    const QString t = texto.trimmed();
    if (t.isEmpty()) {
        *valor = 0;
        return true;
    }
    // Under the process's locale, without thousands separators: on a
    // Brazilian device "12,50" is 12.5, and "1.5" is refused rather than
    // read as fifteen.
    QLocale local;
    local.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = local.toDouble(t, &ok);
    // std::isfinite also refuses infinities and NaN that the locale might accept.
    if (!ok || !std::isfinite(v))
        return false;
    *valor = v;
    return true;
}

void TdmCadastroProduto::GravarNovoProduto(const NovoProduto &novo)
{
    if (!incluindo())
        throw AppError(QStringLiteral("Nenhum produto sendo cadastrado."));

    // Every number is checked before anything is written.
    double custo = 0, venda = 0, estoque = 0;
    // The entries refer to novo's texts and to the locals above. Entering "abc" as the sale price
    // raises: "abc" não é um número válido em Preco de Venda.
    const struct {
        const QString &texto;
        double *valor;
        const char *caixa;
    } numeros[] = {{novo.precoCusto, &custo, "Preco de Custo"},
                   {novo.precoVenda, &venda, "Preco de Venda"},
                   {novo.estoque, &estoque, "Quantidade Estoque"}};
    for (const auto &n : numeros) {
        if (!lerNumero(n.texto, n.valor))
            throw AppError(QStringLiteral("\"%1\" não é um número válido em %2.")
                               .arg(n.texto.trimmed(), QString::fromUtf8(n.caixa)));
    }

    DataSet &cfg = dm()->qryConfiguracoes;
    // Reads the CNPJ only when the configuration set is open and on a row; otherwise a null text
    // is written.
    const QString cnpj = cfg.active() && !cfg.eof() ? cfg.asString(QStringLiteral("EMITENTE_CNPJ")) : QString();

    DataSet &q = qryProdutosLista;
    q.setValue(QStringLiteral("BARRAS"), novo.barras);
    q.setValue(QStringLiteral("CODIGO"), QStringLiteral("000000"));
    q.setValue(QStringLiteral("REFERENCIA"), novo.referencia);
    q.setValue(QStringLiteral("DESCRICAO"), novo.descricao);
    q.setValue(QStringLiteral("ID"), 0);
    // The same GUID that gravarFoto and marcarParaEnvio later search by.
    q.setValue(QStringLiteral("GUID"), TdmPrincipal::GetGerarIdChaves());
    q.setValue(QStringLiteral("SINCRONIZAR_REGISTRO"), -2);
    q.setValue(QStringLiteral("EMITENTE_CNPJ"), cnpj);
    q.setValue(QStringLiteral("PRECO_CUSTO"), custo);
    q.setValue(QStringLiteral("PRECO_VENDA"), venda);
    q.setValue(QStringLiteral("ESTOQUE"), estoque);
    // The new product is not in m_lista until ListarProdutos runs again, since the keys were taken
    // at search time.
    q.post();
}

void TdmCadastroProduto::CancelarNovoProduto()
{
    // Dropping the pending row also drops any picture set by definirFotoNovo.
    qryProdutosLista.cancel();
}

TdmCadastroProduto *dmCadastroProduto()
{
    // Looks the module up by the object name the constructor sets.
    return Registry::get<TdmCadastroProduto>(QStringLiteral("dmCadastroProduto"));
}
