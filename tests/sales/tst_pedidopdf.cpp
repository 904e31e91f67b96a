// The order as a PDF, without screens: what the file says (read back with
// pdftotext from poppler-utils), its page size and embedded fonts (pdfinfo,
// pdffonts), its safe file name, and that two orders never overwrite each
// other's file. The first page is rendered to a PNG (pdftoppm) into
// $MIRTO_ARTIFACTS to be looked at.

#include "DmHistorico.h"
#include "DmPrincipal.h"
#include "PedidoPdf.h"
#include "PedidosTeste.h"
#include "Registry.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using PedidosTeste::Item;

namespace {
// The customer GUID, used both for the PESSOAS row and for both orders.
const QString kCliente = u"{AAAAAAAA-0000-0000-0000-000000000001}"_s;
// Accents and "&" in the name exercise the file-name cleaning checked in nomeArquivo.
const QString kNome = u"José Conceição & Filhos Ltda"_s;

// Runs a poppler tool; its standard output, or a failure of the test.
QString poppler(const QString &programa, const QStringList &args, bool *ok)
{
    *ok = false;
    const QString caminho = QStandardPaths::findExecutable(programa);
    // A missing tool only warns and returns empty, and the caller's QVERIFY(ok) fails the test.
    if (caminho.isEmpty()) {
        qWarning("%s not found: install poppler-utils (scripts/instalar-dependencias.sh)", qPrintable(programa));
        return {};
    }
    QProcess p;
    p.start(caminho, args);
    // Any timeout after 60 s, crash or nonzero exit code counts as a failure, and the tool's
    // stderr goes into the warning.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(programa), p.readAllStandardError().constData());
        return {};
    }
    *ok = true;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Builds a small PNG in memory with the text "MV". init stores it as the reseller picture in
// CONFIGURACAO.
QByteArray logoPng()
{
    QImage img(120, 80, QImage::Format_ARGB32);
    img.fill(QColor(0x82, 0x03, 0xDC));
    QPainter p(&img);
    p.setPen(Qt::white);
    QFont f;
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, u"MV"_s);
    p.end();
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}
} // namespace

class TstPedidoPdf : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nomeArquivo_data();
    void nomeArquivo();
    void textoDoPdf();
    void doisPedidosNaoSeSobrescrevem();
    void pastaQueNaoPodeSerCriada();
    void primeiraPaginaEmPng();

private:
    // Loads the full order through TdmHistorico and saves it into the temporary folder. It returns
    // an empty path without calling PedidoPdf when the order does not exist.
    QString salvar(const QString &guid, QString *erro = nullptr);

    std::unique_ptr<LocalDbFixture> m_db;
    // A fresh temporary folder per test, so the file counts in the tests start from zero. It is
    // removed when reset.
    std::unique_ptr<QTemporaryDir> m_pasta;
    TdmPrincipal *m_dm = nullptr;
    TdmHistorico *m_hist = nullptr;
    QString m_observacao;
};

void TstPedidoPdf::init()
{
    // The device's locale must not matter: the PDF is in pt-BR.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_db = std::make_unique<LocalDbFixture>();
    QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
    // Created per test in init and deleted with its contents in cleanup.
    m_pasta = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pasta->isValid());
    m_dm = new TdmPrincipal;
    Registry::add(u"dmPrincipal"_s, m_dm);
    m_dm->DataModuleCreate();
    m_hist = new TdmHistorico(m_dm);

    // The customer whose name, trade name, CNPJ, address and phone the PDF text is checked for.
    PedidosTeste::exec(m_dm,
                       u"INSERT INTO PESSOAS (ID, GUID, RAZAO, FANTASIA, CNPJ, IE, LOGRADOURO, NUMERO, BAIRRO, CEP, ID_IBGE) "
                       "VALUES (1, ?, ?, 'Armazém do Zé', '11.222.333/0001-81', 'ISENTO', 'Avenida São João', '1200', "
                       "'Vila Operária', '88010-000', 4205407)"_s,
                       {kCliente, kNome});
    PedidosTeste::exec(m_dm, u"INSERT INTO PESSOAS_FONE (GUID, GUID_PESSOA, FONE) VALUES ('F1', ?, '(48) 3222-1100')"_s,
                       {kCliente});
    // Seller name, issuer CNPJ and logo, read back from the PDF text except the logo.
    PedidosTeste::exec(m_dm, u"INSERT INTO CONFIGURACAO (EMAIL, NOME_VENDEDOR, EMITENTE_CNPJ, REVENDA_FOTO) "
                             "VALUES ('v@x.com', 'Vera Vendedora', '99.888.777/0001-66', ?)"_s,
                       {logoPng()});
    // Price table 3, referred to by order V-1's last argument, so "Atacado" appears in the PDF.
    PedidosTeste::exec(m_dm, u"INSERT INTO PRODUTOS_TABELA_PRECO (ID, DESCRICAO, TIPO, PERCENTUAL) "
                             "VALUES (3, 'Atacado', 'Desconto sobre o preço de venda', 10)"_s);

    // A remark long enough to run on to a second page.
    QStringList partes;
    // 60 numbered lines plus a closing line, joined by newlines. textoDoPdf expects this remark to
    // push the PDF to two pages.
    for (int i = 1; i <= 60; ++i)
        partes << u"Linha %1 da observação: entregar no depósito dos fundos, após às 14h."_s.arg(i);
    partes << u"Fim da observação — assinatura do responsável."_s;
    m_observacao = partes.join(u"\n"_s);
    // Line totals: 3 x 21.9 = 65.70, 10 x 18.5 - 5 = 180.00 and 1049.86. Their sum, 1295.56, is
    // the order total the text must show.
    PedidosTeste::pedido(m_dm, u"V-1"_s, kCliente, kNome, u"2026-12-03 15:30:00"_s, -2,
                         {{u"{P1}"_s, u"Açúcar cristal 5 kg"_s, 3, 21.9},
                          {u"{P2}"_s, u"Café torrado e moído extraforte 500 g"_s, 10, 18.5, 5.0},
                          {u"{P3}"_s, u"Óleo de soja 900 ml"_s, 1, 1049.86}},
                         m_observacao, 3);
    // Same customer and same day as V-1, so both orders get the same plain file name.
    PedidosTeste::pedido(m_dm, u"V-2"_s, kCliente, kNome, u"2026-12-03 17:00:00"_s, -2,
                         {{u"{P4}"_s, u"Farinha de mandioca 1 kg"_s, 2, 7.25}});
}

void TstPedidoPdf::cleanup()
{
    Registry::clear();
    delete m_hist;
    m_hist = nullptr;
    delete m_dm;
    m_dm = nullptr;
    m_db.reset();
    m_pasta.reset();
    // Puts the default locale back to pt-BR after init switched it to en-US.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

QString TstPedidoPdf::salvar(const QString &guid, QString *erro)
{
    const auto d = m_hist->pedidoCompleto(guid);
    if (!d.existe)
        return {};
    return PedidoPdf::salvar(d, m_pasta->path(), erro);
}

void TstPedidoPdf::nomeArquivo_data()
{
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("esperado");
    // Accents are turned into plain letters, "&" and spaces become single hyphens, and the date is
    // appended as dd-MM-yyyy.
    QTest::newRow("acentos e símbolos") << kNome << u"Pedido-Jose-Conceicao-Filhos-Ltda-03-12-2026.pdf"_s;
    // Dots and slashes are dropped, so the name cannot climb out of the folder.
    QTest::newRow("barras e pontos não sobem de pasta") << u"../../etc/passwd"_s << u"Pedido-etc-passwd-03-12-2026.pdf"_s;
    QTest::newRow("barra invertida e dois-pontos") << u"C:\\Loja: \"A\" <B>|*?"_s << u"Pedido-C-Loja-A-B-03-12-2026.pdf"_s;
    // When nothing usable is left, "Cliente" is used instead.
    QTest::newRow("nada que sobre") << u"  ### "_s << u"Pedido-Cliente-03-12-2026.pdf"_s;
    // 100 characters are cut to 60.
    QTest::newRow("nome longo cortado") << QString(100, u'x') << u"Pedido-"_s + QString(60, u'x') + u"-03-12-2026.pdf"_s;
}

void TstPedidoPdf::nomeArquivo()
{
    QFETCH(QString, cliente);
    QFETCH(QString, esperado);
    QCOMPARE(PedidoPdf::nomeArquivo(cliente, QDate(2026, 12, 3)), esperado);
}

void TstPedidoPdf::textoDoPdf()
{
    QString erro;
    const QString caminho = salvar(u"V-1"_s, &erro);
    QVERIFY2(!caminho.isEmpty(), qPrintable(erro));
    // The name comes from the customer and the order's date, and the file lands directly in the
    // given folder.
    QCOMPARE(QFileInfo(caminho).fileName(), u"Pedido-Jose-Conceicao-Filhos-Ltda-03-12-2026.pdf"_s);
    QCOMPARE(QFileInfo(caminho).absolutePath(), QFileInfo(m_pasta->path()).absoluteFilePath());

    bool ok = false;
    // -layout keeps the table's columns on their lines, and "-" sends the text to standard output.
    const QString texto = poppler(u"pdftotext"_s, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, caminho, u"-"_s}, &ok);
    QVERIFY(ok);
    // The text is text: the customer, each item, the total, the date.
    for (const QString &esperado :
         {kNome, u"Armazém do Zé"_s, u"CNPJ: 11.222.333/0001-81"_s, u"Avenida São João, 1200 - Vila Operária"_s,
          u"Florianópolis/SC"_s, u"(48) 3222-1100"_s, u"Açúcar cristal 5 kg"_s, u"Óleo de soja 900 ml"_s,
          u"R$ 1.049,86"_s, u"R$ 65,70"_s, u"R$ 5,00"_s, u"R$ 180,00"_s, u"R$ 1.295,56"_s, u"03/12/2026"_s,
          u"Vera Vendedora"_s, u"99.888.777/0001-66"_s, u"Atacado"_s, u"Linha 1 da observação"_s,
          u"Fim da observação — assinatura do responsável."_s}) {
        QVERIFY2(texto.contains(esperado), qPrintable(u"ausente: "_s + esperado));
    }
    // A description longer than its column wraps inside it, whole.
    QVERIFY2(texto.contains(u"Café torrado e moído"_s), qPrintable(texto.left(3000)));
    // Checks for the total's label. Its value, R$ 1.295,56, is in the list above.
    QVERIFY(texto.contains(u"Total do pedido"_s));

    const QString info = poppler(u"pdfinfo"_s, {caminho}, &ok);
    QVERIFY(ok);
    QVERIFY2(info.contains(u"(A4)"_s), qPrintable(info));
    // The long remark must make exactly two pages.
    QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+2\\b"_s)), qPrintable(info));
    const QString fontes = poppler(u"pdffonts"_s, {caminho}, &ok);
    QVERIFY(ok);
    // Skips pdffonts' header and ruler lines.
    const QStringList linhasFontes = fontes.split(u'\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY(!linhasFontes.isEmpty());
    for (const QString &l : linhasFontes) {
        const QStringList c = l.split(u' ', Qt::SkipEmptyParts);
        // The "emb" column is counted fifth from the end because font type names can contain
        // spaces. Counting from the left would shift with them.
        QVERIFY2(c.size() >= 5 && c.at(c.size() - 5) == u"yes"_s, qPrintable(u"fonte não embutida: "_s + l));
    }
}

void TstPedidoPdf::doisPedidosNaoSeSobrescrevem()
{
    // The same customer on the same day: the same plain name for both.
    const QString primeiro = salvar(u"V-1"_s);
    const QString segundo = salvar(u"V-2"_s);
    QVERIFY(!primeiro.isEmpty());
    QVERIFY(!segundo.isEmpty());
    QVERIFY(primeiro != segundo);
    // The second order gets the -2 suffix instead of replacing the first order's file.
    QCOMPARE(QFileInfo(segundo).fileName(), u"Pedido-Jose-Conceicao-Filhos-Ltda-03-12-2026-2.pdf"_s);
    QVERIFY(PedidoPdf::pertenceAoPedido(primeiro, u"V-1"_s));
    QVERIFY(!PedidoPdf::pertenceAoPedido(primeiro, u"V-2"_s));
    QVERIFY(PedidoPdf::pertenceAoPedido(segundo, u"V-2"_s));

    bool ok = false;
    QVERIFY(poppler(u"pdftotext"_s, {primeiro, u"-"_s}, &ok).contains(u"Açúcar cristal"_s));
    QVERIFY(ok);
    QVERIFY(poppler(u"pdftotext"_s, {segundo, u"-"_s}, &ok).contains(u"Farinha de mandioca"_s));

    // Sharing an order again replaces its own file, no third one appears.
    QCOMPARE(salvar(u"V-1"_s), primeiro);
    QCOMPARE(salvar(u"V-2"_s), segundo);
    // A file of someone else's with the plain name is left alone.
    QFile::remove(primeiro);
    QFile alheio(primeiro);
    QVERIFY(alheio.open(QIODevice::WriteOnly));
    alheio.write("documento de outra pessoa");
    alheio.close();
    const QString terceiro = salvar(u"V-1"_s);
    // The plain name now holds someone else's file, and -2 belongs to V-2, so V-1 goes to -3. The
    // other file is left byte for byte as it was.
    QCOMPARE(QFileInfo(terceiro).fileName(), u"Pedido-Jose-Conceicao-Filhos-Ltda-03-12-2026-3.pdf"_s);
    QFile lido(primeiro);
    QVERIFY(lido.open(QIODevice::ReadOnly));
    QCOMPARE(lido.readAll(), QByteArray("documento de outra pessoa"));
    // Three files: the other file, V-2's and V-1's new one.
    QCOMPARE(QDir(m_pasta->path()).entryList(QDir::Files).size(), 3);
}

void TstPedidoPdf::pastaQueNaoPodeSerCriada()
{
    // A file where the folder should be: reported, nothing written.
    const QString ocupado = m_pasta->filePath(u"ocupado"_s);
    QFile f(ocupado);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QString erro;
    const auto d = m_hist->pedidoCompleto(u"V-1"_s);
    // The target folder would sit under a regular file, so it cannot be created. An empty path and
    // an error message come back.
    QVERIFY(PedidoPdf::salvar(d, ocupado + u"/sub"_s, &erro).isEmpty());
    QVERIFY(!erro.isEmpty());
    // A missing order is reported with its own message.
    QVERIFY(PedidoPdf::salvar(m_hist->pedidoCompleto(u"NAO-EXISTE"_s), m_pasta->path(), &erro).isEmpty());
    QCOMPARE(erro, u"Pedido não encontrado."_s);
    // Neither failure wrote anything next to the blocking file.
    QCOMPARE(QDir(m_pasta->path()).entryList(QDir::Files), QStringList{u"ocupado"_s});
}

void TstPedidoPdf::primeiraPaginaEmPng()
{
    const QString artefatos = qEnvironmentVariable("MIRTO_ARTIFACTS");
    QVERIFY(!artefatos.isEmpty());
    QVERIFY(QDir().mkpath(artefatos));
    const QString caminho = salvar(u"V-1"_s);
    QVERIFY(!caminho.isEmpty());
    bool ok = false;
    const QString prefixo = artefatos + u"/pedido_pdf"_s;
    // Renders pages 1 to 2 at 80 dpi. pdftoppm appends "-1", "-2" to the prefix for each page.
    poppler(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"80"_s, u"-f"_s, u"1"_s, u"-l"_s, u"2"_s, caminho, prefixo}, &ok);
    QVERIFY(ok);
    QImage pagina(prefixo + u"-1.png"_s);
    QVERIFY(!pagina.isNull());
    // A4 portrait (210 x 297 mm) at 80 dpi, give or take a rounded pixel.
    QVERIFY2(qAbs(pagina.width() - 661) <= 1 && qAbs(pagina.height() - 935) <= 1,
             qPrintable(u"%1 x %2"_s.arg(pagina.width()).arg(pagina.height())));
}

int main(int argc, char **argv)
{
    // A GUI application without widgets is enough for the QPainter and font use in logoPng.
    QGuiApplication app(argc, argv);
    TstPedidoPdf t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_pedidopdf.moc"
