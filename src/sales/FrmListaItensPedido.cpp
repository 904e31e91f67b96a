#include "FrmListaItensPedido.h"

#include "Registry.h"

TfrmListaItensPedido::TfrmListaItensPedido(QWidget *parent) : TForm(QStringLiteral("frmListaItensPedido"), QStringLiteral("Lista de pedidos do item"), parent)
{
    setOpensMaximized(true);
}

TfrmListaItensPedido *TfrmListaItensPedido::abrirNovo(const QString &codigoVenda)
{
    auto *tela = new TfrmListaItensPedido;
    QObject *antiga = Registry::replace(QStringLiteral("frmListaItensPedido"), tela);
    if (antiga && antiga != tela) {
        if (auto *w = qobject_cast<QWidget *>(antiga))
            w->hide();
        antiga->deleteLater();
    }
    tela->codigoVenda = codigoVenda;
    tela->FormCreate();
    tela->Show();
    return tela;
}

TfrmListaItensPedido *frmListaItensPedido()
{
    return Registry::get<TfrmListaItensPedido>(QStringLiteral("frmListaItensPedido"));
}
