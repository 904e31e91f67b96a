/*
 * Makes the PDF of a stored order and opens it, then tells the user where it was saved. The order
 * is read in full from the history module. The remarks on screen may replace the stored ones in
 * that copy. The PDF is written to the documents folder and opened through a process-wide opener
 * held in a function-local static; when that opener is empty, QDesktopServices::openUrl is used.
 */
#include "CompartilharPedido.h"

#include "DmHistorico.h"
#include "Form.h"
#include "PedidoPdf.h"

#include <QDesktopServices>
#include <QDir>

namespace CompartilharPedido {

namespace {
Abridor &abridor()
{
    static Abridor a;
    return a;
}
} // namespace

void definirAbridor(Abridor a)
{
    abridor() = std::move(a);
}

QString executar(TForm *tela, const QString &guidVenda, const std::optional<QString> &adicionais)
{
    TdmHistorico historico;
    TdmHistorico::PedidoCompleto pedido = historico.pedidoCompleto(guidVenda);
    // The remarks are replaced only in this local copy that goes into the PDF; the stored order is
    // not changed.
    if (adicionais)
        pedido.pedido.adicionais = *adicionais;
    QString erro;
    const QString caminho = PedidoPdf::salvar(pedido, PedidoPdf::pastaDocumentos(), &erro);
    // An empty path means the PDF was not written. The user sees salvar's error text, and nothing
    // is opened.
    if (caminho.isEmpty()) {
        tela->dialog()->Show(TIconDialog::Error, QStringLiteral("Erro"),
                             QStringLiteral("Não foi possível gerar o PDF do pedido: ") + erro, QStringLiteral("OK"));
        return {};
    }
    const QUrl url = QUrl::fromLocalFile(caminho);
    // A viewer that fails to open still counts as success: the path is returned, and the message
    // only adds a hint.
    const bool aberto = abridor() ? abridor()(url) : QDesktopServices::openUrl(url);
    QString texto = QStringLiteral("O PDF do pedido foi salvo em:\n") + QDir::toNativeSeparators(caminho);
    if (!aberto)
        texto += QStringLiteral("\n\nNenhum leitor de PDF abriu o arquivo; abra-o pela pasta Documentos.");
    tela->dialog()->Show(TIconDialog::Success, QStringLiteral("Pedido salvo"), texto, QStringLiteral("OK"));
    return caminho;
}

} // namespace CompartilharPedido
