// Benchmark of the product search with the device database's forgiving
// LIKE (not a test): fills a device database with N products (50,000 by
// default), each with a photo blob of about 30 KB so the rows are as large
// as real ones, then times the searches the screens run: the product list's
// (keys of every match, as the list reads them) and the order screen's
// (first 50 matches), each with a key typed without accents that matches
// accented descriptions, a key that matches nothing, and the empty key.
// Each search is run several times; the median and the worst are reported,
// against a budget of 50 ms for the product list's search.
//
//   bench_busca_produtos [--produtos N] [--foto-kb K] [--repeticoes R] [--pasta DIR]

#include "DmCadastroProduto.h"
#include "DmPrincipal.h"
#include "DmVenda.h"
#include "Registry.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

QTextStream saida(stdout);

// Each description pairs word i % 16 with word (i / 16) % 16 in lower case, so the 256 pairs
// repeat every 256 rows; for example, i = 16 gives "Açúcar café tipo 16".
const char *const kPalavras[] = {"Açúcar", "Café", "Feijão", "Arroz", "Macarrão", "Óleo", "Sabão", "Pão",
                                 "Leite", "Manteiga", "Farinha", "Maçã", "Limão", "Salsicha", "Presunto", "Água"};

// Returns false if the template cannot be copied, the database cannot be opened or any insert
// fails. The old file is removed first because QFile::copy will not overwrite an existing file.
bool preparar(const QString &pasta, int n, int fotoKb)
{
    QDir().mkpath(pasta + QStringLiteral("/bd"));
    const QString banco = pasta + QStringLiteral("/bd/mirto.s3db");
    QFile::remove(banco);
    if (!QFile::copy(QStringLiteral(MIRTO_TEMPLATE_DB), banco)) {
        saida << "cannot copy " << MIRTO_TEMPLATE_DB << Qt::endl;
        return false;
    }
    // QFile::copy carries the template's permissions over; this makes the copy writable by its
    // owner.
    QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);
    {
        // The connection has its own name so it does not clash with the data modules' connection.
        // The enclosing block destroys db and q before removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("preparo"));
        db.setDatabaseName(banco);
        if (!db.open())
            return false;
        QSqlQuery q(db);
        // The file is rebuilt on every run, so giving up the journal and syncing to speed up the
        // bulk fill costs nothing here.
        q.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
        q.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        // All n inserts go into one transaction and are committed once.
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, REFERENCIA, DESCRICAO, PRECO_VENDA, ESTOQUE, ATIVO, "
                                 "FOTO, GUID, SINCRONIZAR_REGISTRO) VALUES (?, ?, ?, ?, ?, ?, 'S', ?, ?, 2)"));
        QRandomGenerator g(11);
        // One blob is reused for every row. Only its first 16 bytes are redrawn per row, which
        // keeps each row's photo distinct without building a new 30 KB buffer each time. With
        // --foto-kb 0 the blob is empty and the inner loop does nothing.
        QByteArray foto(fotoKb * 1024, '\0');
        for (int i = 0; i < n; ++i) {
            for (int k = 0; k < 16 && k < foto.size(); ++k)
                foto[k] = char(g.bounded(256));
            const QString descricao = QStringLiteral("%1 %2 tipo %3")
                                          .arg(QString::fromUtf8(kPalavras[i % 16]),
                                               QString::fromUtf8(kPalavras[(i / 16) % 16]).toLower())
                                          .arg(i);
            q.bindValue(0, i + 1);
            // The code is zero-padded to six digits; i = 41 gives "000042".
            q.bindValue(1, QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')));
            q.bindValue(2, QStringLiteral("REF-%1").arg(g.bounded(100000)));
            q.bindValue(3, descricao);
            q.bindValue(4, 10.0 + (i % 500));
            q.bindValue(5, double(i % 80));
            q.bindValue(6, foto);
            q.bindValue(7, QStringLiteral("{%1-0000-0000-0000-000000000000}").arg(i, 8, 10, QLatin1Char('0')));
            if (!q.exec()) {
                saida << q.lastError().text() << Qt::endl;
                return false;
            }
        }
        db.commit();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("preparo"));
    saida << "database: " << n << " products, " << QFileInfo(banco).size() / (1024 * 1024) << " MB" << Qt::endl;
    return true;
}

struct Medida {
    double mediana = 0, pior = 0;
    int linhas = 0;
};

template <typename F> Medida medir(int repeticoes, F &&buscar)
{
    std::vector<double> ms;
    Medida m;
    // Its row count is kept only until the timed runs overwrite it.
    m.linhas = buscar();   // the first run warms the page cache
    for (int i = 0; i < repeticoes; ++i) {
        QElapsedTimer t;
        t.start();
        m.linhas = buscar();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    // This takes the upper middle of the sorted times: with 15 runs it is index 7, the 8th
    // fastest. The vector is never empty because main forces at least one run.
    m.mediana = ms[ms.size() / 2];
    m.pior = ms.back();
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption optProdutos(QStringLiteral("produtos"), QStringLiteral("products"), QStringLiteral("N"),
                                   QStringLiteral("50000"));
    QCommandLineOption optFoto(QStringLiteral("foto-kb"), QStringLiteral("photo size"), QStringLiteral("K"),
                               QStringLiteral("30"));
    QCommandLineOption optRep(QStringLiteral("repeticoes"), QStringLiteral("runs"), QStringLiteral("R"),
                              QStringLiteral("15"));
    QCommandLineOption optPasta(QStringLiteral("pasta"), QStringLiteral("folder"), QStringLiteral("DIR"));
    parser.addOptions({optProdutos, optFoto, optRep, optPasta});
    parser.process(app);
    const int n = parser.value(optProdutos).toInt();
    // The minimum of 1 keeps medir from indexing an empty vector.
    const int repeticoes = qMax(1, parser.value(optRep).toInt());
    QTemporaryDir temp;
    // Without --pasta, the temporary folder is used and is deleted when temp goes out of scope at
    // the end of main.
    const QString pasta = parser.isSet(optPasta) ? parser.value(optPasta) : temp.path();
    if (!preparar(pasta, n, parser.value(optFoto).toInt()))
        return 1;
    // The data modules below are created only after the working folder is pasta, where preparar
    // put bd/mirto.s3db.
    QDir::setCurrent(pasta);

    auto *dm = new TdmPrincipal;
    // The module is registered under "dmPrincipal" before DataModuleCreate runs. At the end,
    // Registry::clear comes before delete dm.
    Registry::add(QStringLiteral("dmPrincipal"), dm);
    dm->DataModuleCreate();
    TdmCadastroProduto produtos(dm);
    TdmVenda venda(dm);

    const double limite = 50.0;
    bool dentro = true;
    saida << "search                              rows   median ms   worst ms" << Qt::endl;
    // The fifth key is the empty string, which is reported but left out of the budget check below.
    for (const QString &chave : {QStringLiteral("acucar"), QStringLiteral("FEIJAO ARROZ"), QStringLiteral("maca"),
                                 QStringLiteral("nada disso"), QString()}) {
        const Medida lista = medir(repeticoes, [&] {
            produtos.ListarProdutos(chave);
            return produtos.totalListado();
        });
        const Medida pedido = medir(repeticoes, [&] {
            // Closing first makes each timed run reopen the query with the key bound again,
            // instead of reusing an open result.
            venda.qryProdutos.close();
            venda.qryProdutos.setParam(QStringLiteral("pesquisa"), chave);
            venda.qryProdutos.open();
            return venda.qryProdutos.recordCount();
        });
        // The key is quoted, so the empty key prints as "".
        const QString nome = QStringLiteral("\"%1\"").arg(chave);
        // A width of -28 left-aligns the key. The row count and times are right-aligned in 6 and
        // 10 columns to line up under the header.
        saida << QStringLiteral("list  %1 %2 %3 %4")
                     .arg(nome, -28)
                     .arg(lista.linhas, 6)
                     .arg(lista.mediana, 10, 'f', 1)
                     .arg(lista.pior, 10, 'f', 1)
              << Qt::endl;
        saida << QStringLiteral("order %1 %2 %3 %4")
                     .arg(nome, -28)
                     .arg(pedido.linhas, 6)
                     .arg(pedido.mediana, 10, 'f', 1)
                     .arg(pedido.pior, 10, 'f', 1)
              << Qt::endl;
        // Only the median of the product list's search counts against the budget, and never for
        // the empty key.
        if (!chave.isEmpty() && lista.mediana > limite)
            dentro = false;
    }
    saida << (dentro ? "every product-list search within " : "a product-list search over ") << limite << " ms"
          << Qt::endl;
    Registry::clear();
    delete dm;
    // The exit code is 0 within budget and 2 over it; a failed preparation has already returned 1.
    return dentro ? 0 : 2;
}
