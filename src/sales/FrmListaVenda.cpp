#include "FrmListaVenda.h"

#include "Registry.h"

TfrmListaVenda::TfrmListaVenda(QWidget *parent) : TForm(QStringLiteral("frmListaVenda"), QStringLiteral("Lista de pedidos"), parent)
{
    setOpensMaximized(true);
}

TfrmListaVenda *TfrmListaVenda::abrirNova()
{
    auto *tela = new TfrmListaVenda;
    QObject *antiga = Registry::replace(QStringLiteral("frmListaVenda"), tela);
    if (antiga && antiga != tela) {
        if (auto *w = qobject_cast<QWidget *>(antiga))
            w->hide();
        antiga->deleteLater();
    }
    tela->FormCreate();
    tela->Show();
    return tela;
}

TfrmListaVenda *frmListaVenda()
{
    return Registry::get<TfrmListaVenda>(QStringLiteral("frmListaVenda"));
}
