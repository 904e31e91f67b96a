#pragma once
// One card of the order list: a white rounded card with a soft shadow, the
// status picture at the left, the order number and date, the customer and
// the remarks, a detail strip with "+" at the right, and the value with a
// padlock under a separator. A tap on the card or on its detail strip
// reports the order's GUID.

#include "DadosListaVendas.h"

#include <QFrame>
#include <QPixmap>

class QLabel;
class TClickLabel;

class TframeListaVendas : public QFrame {
    Q_OBJECT
public:
    explicit TframeListaVendas(QWidget *parent = nullptr);

    const ::TVenda &TVenda() const { return PVenda; }
    void setTVenda(const ::TVenda &venda);

    // The pictures the card chooses from (drawn here).
    static QPixmap cadeadoAberto();
    static QPixmap cadeadoFechado();
    static QPixmap marcaEnviado();
    static QPixmap marcaPendente();

    void Rectangle1Click();
    void imgDetalheClick();

signals:
    void tocado(const QString &guid);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ::TVenda PVenda;
    QFrame *m_rect = nullptr;
    QLabel *m_lblNumeroPedido, *m_lblDataEmissao, *m_lblNomeCliente, *m_lblObs, *m_lblValor;
    QLabel *m_imgStatus, *m_imgBloqueio;
    TClickLabel *m_imgDetalhe;
};
