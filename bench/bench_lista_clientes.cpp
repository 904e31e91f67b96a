// Benchmark of the customer list (not a test): fills a device database with
// N customers, each with a photo of about 30 KB, a telephone, an e-mail and
// a city, opens the customer screen at phone size, runs a search that lists
// everyone ("%%%": "%" three times, the screen's minimum length; the same
// rows as "%") and measures the time until the first rows are drawn
// (pictures included), then scrolls the list from top to bottom a screenful
// at a time and reports the process's peak memory. Last, it opens the last
// customer of the list in the editor.
//
//   bench_lista_clientes [--clientes N] [--pasta DIR] [--manter]
//
// The database is filled by this program and then measured by a fresh copy
// of it (--medir DIR), so the peak memory is that of the screen alone.

#include "ApoioBenchLista.h"
#include "DmPrincipal.h"
#include "DmSinc.h"
#include "FrmClientes.h"
#include "ListaClientes.h"
#include "Registry.h"
#include "TabControl.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QTextStream saida(stdout);

using bench::memoriaMb;

// Fills <pasta>/bd/mirto.s3db with `n` customers, each with its own photo
// bytes, one telephone row and one e-mail row.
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

    const QVector<QByteArray> fotos = bench::fotosDe(48, 30000.0);
    qint64 soma = 0;
    for (const QByteArray &f : fotos)
        soma += f.size();

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("preparo"));
        db.setDatabaseName(banco);
        if (!db.open())
            return false;
        QSqlQuery q(db), fone(db), email(db), cidades(db);
        q.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
        q.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        QVector<qint64> ibge;
        cidades.exec(QStringLiteral("select ID_CIDADE from IBGE"));
        while (cidades.next())
            ibge << cidades.value(0).toLongLong();
        cidades.finish();
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO PESSOAS (ID, GUID, SINCRONIZAR_REGISTRO, TIPO, RAZAO, CNPJ, FANTASIA, "
                                 "ID_IBGE, LOGRADOURO, NUMERO, BAIRRO, CEP, FOTO, EMITENTE_CNPJ) "
                                 "VALUES (?, ?, 2, 'J', ?, ?, ?, ?, 'Rua das Flores', ?, 'Centro', '80000-000', ?, "
                                 "'11222333000181')"));
        fone.prepare(QStringLiteral("INSERT INTO PESSOAS_FONE (ID, GUID, GUID_PESSOA, ID_PESSOA, FONE, TIPO, "
                                    "SINCRONIZAR_REGISTRO) VALUES (?, ?, ?, ?, ?, 'Telefone', 2)"));
        email.prepare(QStringLiteral("INSERT INTO PESSOAS_EMAIL (ID, GUID, GUID_PESSOA, ID_PESSOA, EMAIL, TIPO, "
                                     "SINCRONIZAR_REGISTRO) VALUES (?, ?, ?, ?, ?, 'Email', 2)"));
        for (int i = 0; i < n; ++i) {
            const QString guid = QStringLiteral("{%1-0000-0000-0000-000000000000}").arg(i, 8, 10, QLatin1Char('0'));
            q.bindValue(0, i + 1);
            q.bindValue(1, guid);
            q.bindValue(2, QStringLiteral("Cliente de teste número %1 Ltda").arg(i + 1));
            q.bindValue(3, QStringLiteral("%1").arg(10000000000000LL + i * 97LL, 14, 10, QLatin1Char('0')));
            q.bindValue(4, QStringLiteral("Loja %1").arg(i + 1));
            q.bindValue(5, ibge.isEmpty() ? QVariant() : QVariant(ibge[i % ibge.size()]));
            q.bindValue(6, QString::number(i % 2000));
            q.bindValue(7, bench::fotoUnica(fotos, i));
            fone.bindValue(0, i + 1);
            fone.bindValue(1, QStringLiteral("{F%1}").arg(i));
            fone.bindValue(2, guid);
            fone.bindValue(3, i + 1);
            fone.bindValue(4, QStringLiteral("(41) 9 %1-%2").arg(1000 + i % 9000).arg(i % 10000, 4, 10, QLatin1Char('0')));
            email.bindValue(0, i + 1);
            email.bindValue(1, QStringLiteral("{E%1}").arg(i));
            email.bindValue(2, guid);
            email.bindValue(3, i + 1);
            email.bindValue(4, QStringLiteral("cliente%1@exemplo.com.br").arg(i + 1));
            if (!q.exec() || !fone.exec() || !email.exec()) {
                saida << q.lastError().text() << fone.lastError().text() << email.lastError().text() << Qt::endl;
                return false;
            }
        }
        db.commit();
        q.exec(QStringLiteral("ANALYZE"));
        q.finish();
        fone.finish();
        email.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("preparo"));
    saida << "database: " << n << " customers, photos of " << soma / fotos.size() / 1024 << " KB on average, "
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
    {
        QSqlQuery q(dm->connLocal.database());
        q.exec(QStringLiteral("DELETE FROM USUARIOS_MODULOS"));
        q.exec(QStringLiteral("INSERT INTO USUARIOS_MODULOS (PESSOAS, PESSOAS_EDITAR) VALUES ('S', 'S')"));
    }
    dm->permissoes.reabrir();
    auto *form = new TfrmClientes;
    Registry::add(QStringLiteral("frmClientes"), form);
    form->FormCreate();
    form->resize(360, 640);
    form->show();
    QCoreApplication::processEvents();
    auto *lv = form->findChild<QListView *>(QStringLiteral("lvClientes"));
    const double rssTela = memoriaMb("VmRSS");

    // Everyone: until the first screenful is drawn, pictures included.
    QElapsedTimer t;
    t.start();
    form->findChild<QLineEdit *>(QStringLiteral("edtPesquisa"))->setText(QStringLiteral("%%%"));
    form->btnPesquisarClick();
    lv->viewport()->repaint();
    const qint64 primeiras = t.elapsed();
    const int total = form->modeloClientes()->rowCount();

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
        if (++telas % 100 == 0)
            maiorRss = qMax(maiorRss, memoriaMb("VmRSS"));
    }
    const qint64 rolagem = t.elapsed();
    maiorRss = qMax(maiorRss, memoriaMb("VmRSS"));
    const QModelIndex ultima = lv->indexAt(QPoint(5, lv->viewport()->height() - 5));

    // The last customer opened in the editor (the shared search's current
    // row moved to it and read in full, photo included).
    t.restart();
    if (ultima.isValid())
        form->lvClientesItemClick(ultima);
    const qint64 abertura = t.elapsed();
    const bool abriu = form->tabControl()->activeTab() == form->tbEditaItem();

    saida << "customers listed: " << total << Qt::endl;
    saida << "search for everyone, first rows drawn: " << primeiras << " ms" << Qt::endl;
    saida << "scrolled top to bottom: " << telas << " screens in " << rolagem << " ms ("
          << QString::number(rolagem / double(qMax(1, telas)), 'f', 2) << " ms per screen), last row drawn: "
          << (ultima.isValid() ? ultima.row() + 1 : 0) << Qt::endl;
    saida << "pictures decoded: " << form->modeloClientes()->fotosDecodificadas() << ", kept in cache: "
          << form->modeloClientes()->fotosEmCache() << Qt::endl;
    saida << "last customer opened in the editor: " << (abriu ? "yes" : "NO") << ", " << abertura << " ms" << Qt::endl;
    saida << "memory: " << QString::number(rssInicial, 'f', 1) << " MB at start, "
          << QString::number(rssTela, 'f', 1) << " MB with the screen open, "
          << QString::number(maiorRss, 'f', 1) << " MB while scrolling, peak (VmHWM) "
          << QString::number(memoriaMb("VmHWM"), 'f', 1) << " MB" << Qt::endl;

    delete form;
    Registry::clear();
    delete sinc;
    delete dm;
    return abriu ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? qgetenv("QT_QPA_PLATFORM") : "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    QCommandLineOption clientes(QStringLiteral("clientes"), QStringLiteral("Customers to fill in (20000)."),
                                QStringLiteral("N"), QStringLiteral("20000"));
    QCommandLineOption pastaOp(QStringLiteral("pasta"), QStringLiteral("Working folder (a temporary one)."),
                               QStringLiteral("DIR"));
    QCommandLineOption manter(QStringLiteral("manter"), QStringLiteral("Keep the working folder."));
    QCommandLineOption medirOp(QStringLiteral("medir"), QStringLiteral("Only measure the database in DIR."),
                               QStringLiteral("DIR"));
    p.addOptions({clientes, pastaOp, manter, medirOp});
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
    if (!preparar(pasta, p.value(clientes).toInt()))
        return 1;
    saida << "filled in " << t.elapsed() / 1000 << " s" << Qt::endl;

    // Measured by a fresh process: its memory is the screen's alone.
    QProcess medicao;
    medicao.setProcessChannelMode(QProcess::ForwardedChannels);
    medicao.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--medir"), pasta});
    medicao.waitForFinished(-1);
    return medicao.exitCode();
}
