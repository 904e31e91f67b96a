#pragma once
// The customer's history page of the order screen: the customer's orders on
// this device, newest first, each a card with its date, total, state
// (pending or sent), remarks and items. Read-only. The orders come from
// TdmHistorico; this page only shows them.

#include "DmHistorico.h"

#include <QLabel>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

// A small rounded caption acting as a button inside another button (the
// customer row): it takes the tap for itself, so the row under it does not
// react too.
class TBotaoPilula : public QLabel {
    Q_OBJECT
public:
    TBotaoPilula(const QString &nome, const QString &texto, QWidget *parent = nullptr);
signals:
    void clicked();
protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

class TframeHistoricoCliente : public QWidget {
    Q_OBJECT
public:
    explicit TframeHistoricoCliente(QColor cabecalho, QWidget *parent = nullptr);

    // Shows `pedidos` of the customer `nome`, replacing what was shown.
    void carregar(const QString &nome, const QVector<TdmHistorico::Pedido> &pedidos);
    int quantidadeCartoes() const;

    // "Pendente" or "Enviado", and the card's texts, as shown.
    static QString textoSituacao(const TdmHistorico::Pedido &p);
    static QString textoItem(const TdmHistorico::Item &i);

signals:
    void voltar();

private:
    QWidget *cartao(const TdmHistorico::Pedido &p, int posicao);

    QLabel *m_lblCliente = nullptr;
    QScrollArea *m_lista = nullptr;
    QWidget *m_cartoes = nullptr;
    QVBoxLayout *m_layoutCartoes = nullptr;
    QLabel *m_vazio = nullptr;
    QLabel *m_textoVazio = nullptr;
};
