// Benchmark of the product list (not a test): fills a device database with N
// products, each with a photo of about 30 KB, opens the product screen at
// phone size, runs the empty search and measures the time until the first
// rows are drawn (pictures included), then scrolls the list from top to
// bottom a screenful at a time and reports the process's peak memory.
//
//   bench_lista_produtos [--produtos N] [--pasta DIR] [--manter]
//
// The database is filled by this program and then measured by a fresh copy
// of it (--medir DIR), so the peak memory is that of the screen alone.

#include "ApoioBenchLista.h"
#include "DmCadastroProduto.h"
#include "DmPrincipal.h"
#include "DmSinc.h"
#include "FrmProdutos.h"
#include "ListaProdutos.h"
#include "Registry.h"

#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <cmath>

namespace {

QTextStream saida(stdout);

using bench::memoriaMb;

// Fills <pasta>/bd/mirto.s3db with `n` products, each with its own photo
// bytes (a few dozen pictures, each stored with a tag so no two rows
// are equal).
bool preparar(const QString &pasta, int n)
{
    const QString modelo = QStringLiteral(MIRTO_TEMPLATE_DB);
    QDir().mkpath(pasta + QStringLiteral("/bd"));
    const QString banco = pasta + QStringLiteral("/bd/mirto.s3db");
    QFile::remove(banco);
    if (!QFile::copy(modelo, banco)) {
        saida << "cannot copy " << modelo << Qt::endl;
        return false;
    }
    QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);

    // Pictures of about 30 KB.
    const QVector<QByteArray> fotos = bench::fotosDe(48, 30000.0);
    qint64 soma = 0;
    for (const QByteArray &f : fotos)
        soma += f.size();

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("preparo"));
        db.setDatabaseName(banco);
        if (!db.open())
            return false;
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
        q.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO PRODUTOS (ID, CODIGO, REFERENCIA, BARRAS, DESCRICAO, PRECO_VENDA, ESTOQUE, "
                                 "ATIVO, FOTO, GUID, SINCRONIZAR_REGISTRO, EMITENTE_CNPJ) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, 'S', ?, ?, 2, '11222333000181')"));
        QRandomGenerator g(7);
        for (int i = 0; i < n; ++i) {
            // Codes in an order different from the insertion order.
            const int codigo = int((qint64(i) * 7919) % n) + 1;
            const QByteArray foto = bench::fotoUnica(fotos, i);
            q.bindValue(0, i + 1);
            q.bindValue(1, QStringLiteral("%1").arg(codigo, 6, 10, QLatin1Char('0')));
            q.bindValue(2, QStringLiteral("REF-%1").arg(g.bounded(100000)));
            q.bindValue(3, QStringLiteral("789%1").arg(codigo, 10, 10, QLatin1Char('0')));
            q.bindValue(4, QStringLiteral("Produto de teste número %1").arg(codigo));
            q.bindValue(5, 10.0 + (i % 500));
            q.bindValue(6, double(i % 80));
            q.bindValue(7, foto);
            q.bindValue(8, QStringLiteral("{%1-0000-0000-0000-000000000000}").arg(i, 8, 10, QLatin1Char('0')));
            if (!q.exec()) {
                saida << q.lastError().text() << Qt::endl;
                return false;
            }
        }
        db.commit();
        q.exec(QStringLiteral("ANALYZE"));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("preparo"));
    saida << "database: " << n << " products, photos of " << soma / fotos.size() / 1024 << " KB on average, "
          << QFileInfo(banco).size() / (1024 * 1024) << " MB" << Qt::endl;
    return true;
}

int medir(const QString &pasta)
{
    QDir::setCurrent(pasta);
    const double rssInicial = memoriaMb("VmRSS");
    auto *dm = new TdmPrincipal;
    Registry::add(QStringLiteral("dmPrincipal"), dm);
    dm->DataModuleCreate();
    auto *sinc = new TdmSinc(dm);
    Registry::add(QStringLiteral("dmSinc"), sinc);
    auto *dp = new TdmCadastroProduto;
    Registry::add(QStringLiteral("dmCadastroProduto"), dp);
    {
        QSqlQuery q(dm->connLocal.database());
        q.exec(QStringLiteral("DELETE FROM USUARIOS_MODULOS"));
        q.exec(QStringLiteral("INSERT INTO USUARIOS_MODULOS (ESTOQUE, TABELA_PRECO) VALUES ('S', 'S')"));
    }
    dm->permissoes.reabrir();
    auto *form = new TfrmProdutos;
    Registry::add(QStringLiteral("frmProdutos"), form);
    form->FormCreate();
    form->resize(360, 640);
    form->show();
    QCoreApplication::processEvents();
    auto *lv = form->findChild<QListView *>(QStringLiteral("lvProdutos"));
    const double rssTela = memoriaMb("VmRSS");

    // Empty search: until the first screenful is drawn, pictures included.
    QElapsedTimer t;
    t.start();
    form->findChild<QLineEdit *>(QStringLiteral("edtPesquisa"))->clear();
    form->btnPesquisarClick();
    lv->viewport()->repaint();
    const qint64 primeiras = t.elapsed();
    const int total = form->modeloProdutos()->rowCount();

    // Top to bottom, a screenful at a time, each drawn.
    QScrollBar *barra = lv->verticalScrollBar();
    const int passo = qMax(1, lv->viewport()->height());
    t.restart();
    int telas = 0;
    double maiorRss = memoriaMb("VmRSS");
    for (int v = 0; v <= barra->maximum() + passo && telas < 1000000; v += passo) {
        barra->setValue(qMin(v, barra->maximum()));
        lv->viewport()->repaint();
        QCoreApplication::processEvents();
        if (++telas % 200 == 0)
            maiorRss = qMax(maiorRss, memoriaMb("VmRSS"));
    }
    const qint64 rolagem = t.elapsed();
    maiorRss = qMax(maiorRss, memoriaMb("VmRSS"));
    const QModelIndex ultima = lv->indexAt(QPoint(5, lv->viewport()->height() - 5));

    saida << "products listed: " << total << Qt::endl;
    saida << "empty search, first rows drawn: " << primeiras << " ms" << Qt::endl;
    saida << "scrolled top to bottom: " << telas << " screens in " << rolagem << " ms ("
          << QString::number(rolagem / double(qMax(1, telas)), 'f', 2) << " ms per screen), last row drawn: "
          << (ultima.isValid() ? ultima.row() + 1 : 0) << Qt::endl;
    saida << "pictures decoded: " << form->modeloProdutos()->fotosDecodificadas() << ", kept in cache: "
          << form->modeloProdutos()->fotosEmCache() << Qt::endl;
    saida << "memory: " << QString::number(rssInicial, 'f', 1) << " MB at start, "
          << QString::number(rssTela, 'f', 1) << " MB with the screen open, "
          << QString::number(maiorRss, 'f', 1) << " MB while scrolling, peak (VmHWM) "
          << QString::number(memoriaMb("VmHWM"), 'f', 1) << " MB" << Qt::endl;

    delete form;
    Registry::clear();
    delete dp;
    delete sinc;
    delete dm;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? qgetenv("QT_QPA_PLATFORM") : "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    QCommandLineOption produtos(QStringLiteral("produtos"), QStringLiteral("Products to fill in (50000)."),
                                QStringLiteral("N"), QStringLiteral("50000"));
    QCommandLineOption pastaOp(QStringLiteral("pasta"), QStringLiteral("Working folder (a temporary one)."),
                               QStringLiteral("DIR"));
    QCommandLineOption manter(QStringLiteral("manter"), QStringLiteral("Keep the working folder."));
    QCommandLineOption medirOp(QStringLiteral("medir"), QStringLiteral("Only measure the database in DIR."),
                               QStringLiteral("DIR"));
    p.addOptions({produtos, pastaOp, manter, medirOp});
    p.process(app);

    if (p.isSet(medirOp))
        return medir(p.value(medirOp));

    QTemporaryDir temporaria;
    QString pasta = p.value(pastaOp);
    if (pasta.isEmpty()) {
        if (!temporaria.isValid())
            return 1;
        temporaria.setAutoRemove(!p.isSet(manter));
        pasta = temporaria.path();
    } else {
        QDir().mkpath(pasta);
    }
    QElapsedTimer t;
    t.start();
    if (!preparar(pasta, p.value(produtos).toInt()))
        return 1;
    saida << "filled in " << t.elapsed() / 1000 << " s" << Qt::endl;

    // Measured by a fresh process: its memory is the screen's alone. The
    // file was just written, so it is in the system's file cache, as on a
    // device that has been using it.
    QProcess medicao;
    medicao.setProcessChannelMode(QProcess::ForwardedChannels);
    medicao.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--medir"), pasta});
    medicao.waitForFinished(-1);
    return medicao.exitCode();
}
