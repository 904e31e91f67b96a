/*
 * Renders one complete order into an A4 PDF and picks where to save it. salvar checks the order,
 * creates the folder, derives a file name from the client and the order date, and finds a free
 * path. gerar then paints the header, client, items, totals and remarks in that order through
 * Folhas, which tracks the vertical position and turns pages. The PDF's title carries the order
 * GUID, so a later save recognises that order's file and overwrites it instead of adding a
 * numbered copy. Amounts are always formatted for pt-BR, whatever the process locale.
 */
#include "PedidoPdf.h"

#include "Precos.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextLayout>
#include <QTextOption>
#include <functional>

namespace PedidoPdf {

namespace {

// Page geometry in points (the writer runs at 72 dots per inch).
constexpr qreal kMargem = 40;
// Height reserved above the bottom margin for the footer; body blocks stop above it.
constexpr qreal kRodape = 28;
const QColor kRoxo(0x82, 0x03, 0xDC);
const QColor kAzul(0x11, 0x2F, 0x77);
const QColor kEscuro(0x22, 0x28, 0x3E);
const QColor kCinza(0x6B, 0x70, 0x7C);
const QColor kLinha(0xD8, 0xDC, 0xE4);
const QColor kFundoCabecalho(0xF1, 0xEE, 0xF8);

// pt-BR whatever the process locale, so the document reads the same on any device; built once.
const QLocale &br()
{
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

// Unlike Precos::dinheiro, which follows the process locale, this always writes pt-BR separators,
// after rounding to cents.
QString dinheiro(double v)
{
    return QStringLiteral("R$ ") + br().toString(Precos::centavos(v), 'f', 2);
}

QString quantidade(double q)
{
    // Whole quantities without decimals, others with up to three.
    QString t = br().toString(q, 'f', 3);
    const QChar virgula = br().decimalPoint().at(0);
    // Example: 2.5 becomes "2,500" and then "2,5"; 3 becomes "3,000" and then "3". Zeros are
    // stripped only when a decimal comma is present, so "10" stays whole.
    if (t.contains(virgula)) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(virgula))
            t.chop(1);
    }
    return t;
}

QString dataHora(const QDateTime &dt)
{
    // An invalid date gives empty text, leaving the label on its own.
    return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
}

QString rotuloDocumento(const QString &documento)
{
    // Only digits are counted, so punctuation does not matter: 11 digits read CPF, 14 read CNPJ,
    // and any other count gets the combined label.
    int digitos = 0;
    for (QChar c : documento)
        digitos += c.isDigit() ? 1 : 0;
    if (digitos == 11)
        return QStringLiteral("CPF");
    if (digitos == 14)
        return QStringLiteral("CNPJ");
    return QStringLiteral("CPF/CNPJ");
}

QString marcador(const QString &guid)
{
    // The PDF title; pertenceAoPedido looks for this same text to tell whether an existing file
    // belongs to the order.
    return QStringLiteral("Pedido ") + guid;
}

QFont fonte(qreal pontos, bool negrito = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

// Lines of `texto` broken to `largura` with `f`; blank lines kept.
QStringList quebrar(const QString &texto, const QFont &f, qreal largura)
{
    QStringList linhas;
    QString normal = texto;
    // CRLF and lone CR line ends become LF first, so each paragraph splits on one character.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &paragrafo : normal.split(QLatin1Char('\n'))) {
        // An empty paragraph stays as a blank line, keeping the remark's spacing.
        if (paragrafo.isEmpty()) {
            linhas << QString();
            continue;
        }
        QTextLayout layout(paragrafo, f);
        QTextOption opcao;
        // Breaking anywhere as a fallback keeps a long word without spaces, such as a code, within
        // the width.
        opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opcao);
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(largura);
            // Trimming drops the space left at the end of a line broken at a word boundary.
            linhas << paragrafo.mid(l.textStart(), l.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return linhas;
}

// Paints on the writer's pages, top to bottom, starting a new page (with
// the footer on the old one) when the next block does not fit.
class Folhas {
public:
    // The writer's width and height are in points because gerar sets 72 dpi: A4 gives about 595 by
    // 842, so the text width is 515 and limite is 774.
    Folhas(QPdfWriter &w, QPainter &p, QString rodape)
        : m_w(w), m_p(p), m_rodape(std::move(rodape)),
          m_largura(w.width()), m_altura(w.height()), m_y(kMargem)
    {
    }

    QPainter &p() { return m_p; }
    qreal x() const { return kMargem; }
    qreal largura() const { return m_largura - 2 * kMargem; }
    qreal &y() { return m_y; }
    qreal limite() const { return m_altura - kMargem - kRodape; }

    // Room for `altura` more points, or a new page (whose top is redrawn by
    // `aoVirar`, e.g. a table's header).
    void garantir(qreal altura)
    {
        // Callers ask for a whole block's height before drawing it, so the block moves whole to
        // the next page instead of being split.
        if (m_y + altura <= limite())
            return;
        // The footer goes on the page being left, with that page's number, before the counter is
        // incremented.
        rodape();
        m_w.newPage();
        ++m_pagina;
        m_y = kMargem;
        // aoVirar redraws what must head a new page, such as the items table header; its setter
        // clears it when the table ends.
        if (aoVirar)
            aoVirar();
    }

    void texto(const QRectF &caixa, const QString &t, const QFont &f, const QColor &cor,
               Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignTop)
    {
        m_p.setFont(f);
        m_p.setPen(cor);
        m_p.drawText(caixa, int(alinhamento), t);
    }

    // garantir draws only the footers of pages it leaves, so gerar must call this once at the end
    // for the last page.
    void finalizar() { rodape(); }

    std::function<void()> aoVirar;

private:
    void rodape()
    {
        const QFont f = fonte(7.5);
        // The footer rule sits 10 points into the reserved band, below limite, so body text never
        // overlaps it.
        const qreal topo = m_altura - kMargem - kRodape + 10;
        m_p.setPen(QPen(kLinha, 0.6));
        m_p.drawLine(QPointF(x(), topo), QPointF(x() + largura(), topo));
        texto(QRectF(x(), topo + 4, largura(), 14), m_rodape, f, kCinza);
        texto(QRectF(x(), topo + 4, largura(), 14), QStringLiteral("Página %1").arg(m_pagina), f, kCinza,
              Qt::AlignRight | Qt::AlignTop);
    }

    QPdfWriter &m_w;
    QPainter &m_p;
    QString m_rodape;
    qreal m_largura;
    qreal m_altura;
    qreal m_y;
    // Starts at 1 and counts each newPage.
    int m_pagina = 1;
};

void desenharCabecalho(Folhas &f, const TdmHistorico::PedidoCompleto &d)
{
    QPainter &p = f.p();
    const qreal topo = f.y();
    qreal xTexto = f.x();
    QImage logo;
    if (!d.logo.isEmpty() && logo.loadFromData(d.logo)) {
        // The logo is scaled to fit a 64-point square, keeping its proportions, and the title
        // column starts 14 points after it.
        const QSizeF alvo = QSizeF(logo.size()).scaled(QSizeF(64, 64), Qt::KeepAspectRatio);
        p.drawImage(QRectF(f.x(), topo, alvo.width(), alvo.height()), logo);
        xTexto += alvo.width() + 14;
    }
    // The left column takes 58% of the width less the logo's room; the right 42% holds the date,
    // status and table, right-aligned.
    const qreal larguraEsq = f.largura() * 0.58 - (xTexto - f.x());
    f.texto(QRectF(xTexto, topo, larguraEsq, 22), QStringLiteral("Pedido de venda"), fonte(17, true), kRoxo);
    qreal y = topo + 26;
    if (!d.cnpjEmitente.isEmpty()) {
        f.texto(QRectF(xTexto, y, larguraEsq, 14), QStringLiteral("Empresa: CNPJ ") + d.cnpjEmitente, fonte(9), kEscuro);
        y += 14;
    }
    if (!d.vendedor.isEmpty()) {
        f.texto(QRectF(xTexto, y, larguraEsq, 14), QStringLiteral("Vendedor: ") + d.vendedor, fonte(9), kEscuro);
        y += 14;
    }

    const qreal xDir = f.x() + f.largura() * 0.58;
    const qreal larguraDir = f.largura() * 0.42;
    const auto direita = Qt::AlignRight | Qt::AlignTop;
    qreal yd = topo + 2;
    f.texto(QRectF(xDir, yd, larguraDir, 14), QStringLiteral("Emissão: ") + dataHora(d.pedido.data), fonte(9.5, true),
            kEscuro, direita);
    yd += 15;
    f.texto(QRectF(xDir, yd, larguraDir, 14),
            QStringLiteral("Situação: ") + (d.pedido.enviado ? QStringLiteral("enviado") : QStringLiteral("pendente de envio")),
            fonte(9), kEscuro, direita);
    yd += 14;
    if (!d.tabelaPreco.isEmpty()) {
        f.texto(QRectF(xDir, yd, larguraDir, 14), QStringLiteral("Tabela de preço: ") + d.tabelaPreco, fonte(9), kEscuro,
                direita);
        yd += 14;
    }
    // The header ends below whichever is lowest (the left texts, the right texts or the 64-point
    // logo), plus 10 points before the rule.
    f.y() = qMax(qMax(y, yd), logo.isNull() ? topo : topo + 64) + 10;
    p.setPen(QPen(kRoxo, 1.2));
    p.drawLine(QPointF(f.x(), f.y()), QPointF(f.x() + f.largura(), f.y()));
    f.y() += 12;
}

void desenharCliente(Folhas &f, const TdmHistorico::PedidoCompleto &d)
{
    const TdmHistorico::Cliente &c = d.cliente;
    QStringList linhas;
    // The trade name is shown only when it differs from the legal name, which is already printed
    // large.
    if (!c.fantasia.isEmpty() && c.fantasia != c.razao)
        linhas << c.fantasia;
    QStringList doc;
    if (!c.documento.isEmpty())
        doc << rotuloDocumento(c.documento) + QStringLiteral(": ") + c.documento;
    if (!c.ie.isEmpty())
        doc << QStringLiteral("IE: ") + c.ie;
    if (!doc.isEmpty())
        linhas << doc.join(QStringLiteral("    "));
    QString endereco = c.logradouro;
    if (!c.numero.isEmpty())
        endereco += (endereco.isEmpty() ? QString() : QStringLiteral(", ")) + c.numero;
    if (!c.bairro.isEmpty())
        endereco += (endereco.isEmpty() ? QString() : QStringLiteral(" - ")) + c.bairro;
    if (!endereco.isEmpty())
        linhas << endereco;
    QStringList local;
    if (!c.cep.isEmpty())
        local << QStringLiteral("CEP ") + c.cep;
    if (!c.cidade.isEmpty())
        local << c.cidade + (c.uf.isEmpty() ? QString() : QStringLiteral("/") + c.uf);
    if (!local.isEmpty())
        linhas << local.join(QStringLiteral(" - "));
    QStringList contato;
    if (!c.fone.isEmpty())
        contato << QStringLiteral("Fone: ") + c.fone;
    if (!c.email.isEmpty())
        contato << QStringLiteral("E-mail: ") + c.email;
    if (!contato.isEmpty())
        linhas << contato.join(QStringLiteral("    "));

    const QFont nome = fonte(12, true);
    const QFont normal = fonte(9.5);
    const QStringList linhasNome = quebrar(c.razao, nome, f.largura());
    f.garantir(14 + linhasNome.size() * 16 + linhas.size() * 13.5);
    f.texto(QRectF(f.x(), f.y(), f.largura(), 12), QStringLiteral("CLIENTE"), fonte(7.5, true), kCinza);
    f.y() += 13;
    for (const QString &l : linhasNome) {
        f.texto(QRectF(f.x(), f.y(), f.largura(), 16), l, nome, kEscuro);
        f.y() += 16;
    }
    for (const QString &l : linhas) {
        f.texto(QRectF(f.x(), f.y(), f.largura(), 14), l, normal, kEscuro);
        f.y() += 13.5;
    }
    f.y() += 12;
}

void desenharItens(Folhas &f, const TdmHistorico::PedidoCompleto &d)
{
    // Columns: description, quantity, unit price, discount, line total.
    const qreal wQtd = 46, wUnit = 78, wDesc = 70, wTotal = 84;
    // The description column takes what the fixed numeric columns leave: with the 515-point width
    // that is 237 points.
    const qreal wNome = f.largura() - wQtd - wUnit - wDesc - wTotal;
    const qreal xQtd = f.x() + wNome, xUnit = xQtd + wQtd, xDesc = xUnit + wUnit, xTotal = xDesc + wDesc;
    const QFont cab = fonte(8.5, true);
    const QFont corpo = fonte(9.5);
    const auto dir = Qt::AlignRight | Qt::AlignTop;

    auto cabecalho = [&] {
        QPainter &p = f.p();
        p.fillRect(QRectF(f.x(), f.y(), f.largura(), 20), kFundoCabecalho);
        const qreal y = f.y() + 5;
        f.texto(QRectF(f.x() + 6, y, wNome - 6, 12), QStringLiteral("Produto"), cab, kAzul);
        f.texto(QRectF(xQtd, y, wQtd - 4, 12), QStringLiteral("Qtd."), cab, kAzul, dir);
        f.texto(QRectF(xUnit, y, wUnit - 4, 12), QStringLiteral("Unitário"), cab, kAzul, dir);
        f.texto(QRectF(xDesc, y, wDesc - 4, 12), QStringLiteral("Desconto"), cab, kAzul, dir);
        f.texto(QRectF(xTotal, y, wTotal - 6, 12), QStringLiteral("Total"), cab, kAzul, dir);
        f.y() += 24;
    };
    // Room for the header (24) plus one row (18), so the header is never left alone at the foot of
    // a page.
    f.garantir(24 + 18);
    cabecalho();
    // Each page turned while items are drawn repeats the column header.
    f.aoVirar = cabecalho;

    if (d.pedido.itens.isEmpty()) {
        f.texto(QRectF(f.x() + 6, f.y(), f.largura(), 14), QStringLiteral("Nenhum item neste pedido."), corpo, kCinza);
        f.y() += 18;
    }
    for (const TdmHistorico::Item &i : d.pedido.itens) {
        const QStringList nome = quebrar(i.descricao, corpo, wNome - 12);
        // A row is as tall as its wrapped description, with at least one line: a two-line name
        // gives 2 x 13 + 6 = 32 points.
        const qreal altura = qMax<qsizetype>(1, nome.size()) * 13 + 6;
        f.garantir(altura);
        qreal y = f.y();
        for (const QString &l : nome) {
            f.texto(QRectF(f.x() + 6, y, wNome - 12, 13), l, corpo, kEscuro);
            y += 13;
        }
        // The numbers align with the description's first line, since only the local y moved down.
        const qreal y0 = f.y();
        f.texto(QRectF(xQtd, y0, wQtd - 4, 13), quantidade(i.quantidade), corpo, kEscuro, dir);
        f.texto(QRectF(xUnit, y0, wUnit - 4, 13), dinheiro(i.valorUnitario), corpo, kEscuro, dir);
        // A zero discount prints a dash instead of an amount.
        f.texto(QRectF(xDesc, y0, wDesc - 4, 13), i.desconto != 0 ? dinheiro(i.desconto) : QStringLiteral("-"), corpo,
                kEscuro, dir);
        f.texto(QRectF(xTotal, y0, wTotal - 6, 13), dinheiro(i.total), fonte(9.5, true), kEscuro, dir);
        f.y() += altura;
        f.p().setPen(QPen(kLinha, 0.5));
        // The separator falls 3 points above the next row, inside this row's 6-point padding.
        f.p().drawLine(QPointF(f.x(), f.y() - 3), QPointF(f.x() + f.largura(), f.y() - 3));
    }
    // Cleared so that later blocks turning pages do not repeat the header, and before the locals
    // the lambda refers to go out of scope.
    f.aoVirar = nullptr;
    f.y() += 6;
}

void desenharTotais(Folhas &f, const TdmHistorico::PedidoCompleto &d)
{
    // The gross and discount sums feed only the two breakdown lines; the highlighted total is the
    // stored order total, not recomputed here.
    double bruto = 0, descontos = 0;
    for (const TdmHistorico::Item &i : d.pedido.itens) {
        bruto += i.valorUnitario * i.quantidade;
        descontos += i.desconto;
    }
    const auto dir = Qt::AlignRight | Qt::AlignTop;
    const qreal wValor = 110;
    // Labels sit in a 170-point band left of the 110-point value column, both flush with the right
    // edge.
    const qreal xRotulo = f.x() + f.largura() - wValor - 170;
    // 70 points with the breakdown lines, 40 for the total alone.
    f.garantir(descontos != 0 ? 70 : 40);
    if (descontos != 0) {
        f.texto(QRectF(xRotulo, f.y(), 164, 14), QStringLiteral("Soma dos itens"), fonte(9.5), kEscuro, dir);
        f.texto(QRectF(f.x() + f.largura() - wValor, f.y(), wValor - 6, 14), dinheiro(bruto), fonte(9.5), kEscuro, dir);
        f.y() += 15;
        f.texto(QRectF(xRotulo, f.y(), 164, 14), QStringLiteral("Descontos"), fonte(9.5), kEscuro, dir);
        f.texto(QRectF(f.x() + f.largura() - wValor, f.y(), wValor - 6, 14), QStringLiteral("- ") + dinheiro(descontos),
                fonte(9.5), kEscuro, dir);
        f.y() += 17;
    }
    f.p().fillRect(QRectF(xRotulo, f.y(), f.x() + f.largura() - xRotulo, 26), kFundoCabecalho);
    f.texto(QRectF(xRotulo, f.y() + 6, 164, 16), QStringLiteral("Total do pedido"), fonte(11, true), kAzul, dir);
    f.texto(QRectF(f.x() + f.largura() - wValor, f.y() + 6, wValor - 6, 16), dinheiro(d.pedido.total), fonte(11, true),
            kRoxo, dir);
    f.y() += 40;
}

void desenharObservacoes(Folhas &f, const TdmHistorico::PedidoCompleto &d)
{
    // Blank remarks draw nothing, not even the label.
    if (d.pedido.adicionais.trimmed().isEmpty())
        return;
    const QFont corpo = fonte(9.5);
    const QStringList linhas = quebrar(d.pedido.adicionais.trimmed(), corpo, f.largura());
    // Room for the label and up to three lines, so the label never ends a page alone.
    f.garantir(14 + 13 * qMin<qsizetype>(3, linhas.size()));
    f.texto(QRectF(f.x(), f.y(), f.largura(), 12), QStringLiteral("OBSERVAÇÕES"), fonte(7.5, true), kCinza);
    f.y() += 14;
    // A long remark runs on to the next pages, line by line.
    for (const QString &l : linhas) {
        f.garantir(13);
        f.texto(QRectF(f.x(), f.y(), f.largura(), 13), l, corpo, kEscuro);
        f.y() += 13;
    }
}

} // namespace

QString pastaDocumentos()
{
    // An environment variable, when set, overrides the folder; otherwise the user's documents
    // location, or the home folder when that location is unknown.
    const QString definida = qEnvironmentVariable("MIRTO_DOCUMENTOS");
    if (!definida.isEmpty())
        return definida;
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documentos.isEmpty() ? QDir::homePath() : documentos;
}

QString nomeArquivo(const QString &cliente, const QDate &data)
{
    QString nome;
    // Compatibility decomposition splits accented letters into a base letter plus a mark, and the
    // marks are dropped: "São José Ltda." becomes "Sao-Jose-Ltda".
    for (QChar c : cliente.normalized(QString::NormalizationForm_KD)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        // Anything other than ASCII letters and digits becomes a single dash, never leading and
        // never doubled.
        const bool simples = c.unicode() < 128 && c.isLetterOrNumber();
        if (simples)
            nome += c;
        else if (!nome.isEmpty() && !nome.endsWith(QLatin1Char('-')))
            nome += QLatin1Char('-');
    }
    // The name is cut to 60 characters before trailing dashes are removed, so a cut that ends on a
    // dash is tidied too.
    nome = nome.left(60);
    while (nome.endsWith(QLatin1Char('-')))
        nome.chop(1);
    if (nome.isEmpty())
        nome = QStringLiteral("Cliente");
    // An invalid date puts "sem-data" in place of the day.
    const QString dia = data.isValid() ? data.toString(QStringLiteral("dd-MM-yyyy")) : QStringLiteral("sem-data");
    return QStringLiteral("Pedido-%1-%2.pdf").arg(nome, dia);
}

bool pertenceAoPedido(const QString &caminho, const QString &guidPedido)
{
    // Without a GUID no existing file can be claimed, so only free names are chosen.
    if (guidPedido.isEmpty())
        return false;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The writer keeps the document's title as UTF-16 (big-endian) text in
    // the information dictionary near the end of the file.
    const QString titulo = marcador(guidPedido);
    // Each UTF-16 unit is written high byte first, to match that encoding.
    QByteArray utf16;
    for (QChar c : titulo) {
        utf16.append(char(c.unicode() >> 8));
        utf16.append(char(c.unicode() & 0xFF));
    }
    const QByteArray conteudo = f.readAll();
    // The file must begin with the PDF signature; the title's UTF-8 form is accepted as well.
    return conteudo.startsWith("%PDF") && (conteudo.contains(utf16) || conteudo.contains(titulo.toUtf8()));
}

QString caminhoLivre(const QString &pasta, const QString &nome, const QString &guidPedido)
{
    const QDir dir(pasta);
    const QString base = nome.endsWith(QStringLiteral(".pdf")) ? nome.chopped(4) : nome;
    // Tries base.pdf, then base-2.pdf, base-3.pdf and so on up to 9999. An existing file is reused
    // only when it already holds this order, so saving the same order again overwrites its own
    // file.
    for (int n = 1; n < 10000; ++n) {
        const QString candidato =
            dir.filePath(n == 1 ? base + QStringLiteral(".pdf") : QStringLiteral("%1-%2.pdf").arg(base).arg(n));
        if (!QFileInfo::exists(candidato) || pertenceAoPedido(candidato, guidPedido))
            return candidato;
    }
    // Empty when all 9999 names are taken by other files; salvar reports it.
    return {};
}

bool gerar(const TdmHistorico::PedidoCompleto &d, const QString &caminho, QString *erro)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // render leaves any earlier file untouched.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly)) {
        if (erro)
            *erro = arquivo.errorString();
        return false;
    }
    {
        // The painter and the writer live in this block, so both are finished before the file is
        // committed.
        QPdfWriter w(&arquivo);
        w.setPageSize(QPageSize(QPageSize::A4));
        // Zero page margins and 72 dpi make the painter's units points across the whole sheet;
        // Folhas applies its own margin.
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        w.setResolution(72);
        w.setTitle(marcador(d.pedido.guid));
        w.setCreator(QStringLiteral("Mirto Vendas"));
        QPainter p;
        if (!p.begin(&w)) {
            if (erro)
                *erro = QStringLiteral("Não foi possível iniciar o PDF.");
            // cancelWriting discards the temporary file, so a partial document is never committed.
            arquivo.cancelWriting();
            return false;
        }
        p.setRenderHint(QPainter::Antialiasing);
        // The footer timestamp is the time of generation, not the order's date.
        const QString rodape = QStringLiteral("Mirto Vendas - gerado em %1")
                                   .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        Folhas folhas(w, p, rodape);
        desenharCabecalho(folhas, d);
        desenharCliente(folhas, d);
        desenharItens(folhas, d);
        desenharTotais(folhas, d);
        desenharObservacoes(folhas, d);
        folhas.finalizar();
        p.end();
    }
    if (!arquivo.commit()) {
        if (erro)
            *erro = arquivo.errorString();
        return false;
    }
    return true;
}

QString salvar(const TdmHistorico::PedidoCompleto &d, const QString &pasta, QString *erro)
{
    // The checks run in order (the order exists, the folder can be created, a free name exists);
    // each failure sets erro when it is given and returns an empty path.
    if (!d.existe) {
        if (erro)
            *erro = QStringLiteral("Pedido não encontrado.");
        return {};
    }
    if (!QDir().mkpath(pasta)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(pasta));
        return {};
    }
    // The order's own client name is preferred; the customer record's legal name fills in when it
    // is empty.
    const QString cliente = d.nomeCliente.isEmpty() ? d.cliente.razao : d.nomeCliente;
    const QString caminho = caminhoLivre(pasta, nomeArquivo(cliente, d.pedido.data.date()), d.pedido.guid);
    if (caminho.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("Não há nome livre para o arquivo na pasta %1.").arg(QDir::toNativeSeparators(pasta));
        return {};
    }
    if (!gerar(d, caminho, erro))
        return {};
    return caminho;
}

} // namespace PedidoPdf
