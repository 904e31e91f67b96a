#pragma once
// The round action menu of the order list and the item editor: a menu
// button at the bottom right and action buttons stacked behind it, each
// with a caption box. Opening slides the buttons up to their places and
// grows the captions to 26; closing slides them back behind the menu button
// (+4) and shrinks the captions to 0 at once. Slides last 0.2 s, linear.

#include <QColor>
#include <QObject>
#include <QVector>

class QLabel;
class QVariantAnimation;
class QWidget;
class TRoundRect;

class TMenuAcoes : public QObject {
    Q_OBJECT
public:
    static constexpr int DuracaoMs = 200;

    // The menu button `btnMenu` (59 x 59, medium blue) on `pagina`.
    TMenuAcoes(QWidget *pagina, const QString &nomeMenu);

    // An action button (51 x 51) with its caption box; `deslocamento` is
    // how far above the menu button it stops (60, 119, 180).
    TRoundRect *adicionar(const QString &nome, QColor cor, const QString &icone, const QString &nomeRotulo,
                          const QString &rotulo, int deslocamento);

    TRoundRect *btnMenu() const { return m_menu; }
    bool aberto() const { return m_aberto; }
    // Opens when closed, closes when open.
    void alternar();
    void abrir();
    void fechar();
    // Back to the closed place at once (the buttons hidden behind the menu).
    void posicionarFechado();
    // Places the menu button at the bottom right of the page.
    void posicionar();
    void setVisivel(bool visivel);
    void setHabilitado(bool habilitado);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Acao {
        TRoundRect *botao;
        QLabel *rotulo;
        int deslocamento;
        QVariantAnimation *ani;
    };
    void mover(Acao &a, int alvoY, int alturaRotulo, bool animar);

    QWidget *m_pagina;
    TRoundRect *m_menu;
    QVector<Acao> m_acoes;
    bool m_aberto = false;
};
