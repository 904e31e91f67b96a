#pragma once
// Controls of the main menu that the platform's set does not have: a picture
// that keeps its proportions, the logo area of the sign-in page, a label that
// shortens long texts with an ellipsis, a dashboard card, and the overlay that
// covers the menu while a sync or the sign-out upload works.

#include <QByteArray>
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

class QTimer;

// The drawn pictures of the menu.
namespace MenuArte {
// Renders one of the SVG pictures of the menu's resources at `size`.
QPixmap svg(const QString &nome, QSize size);
// The application's default logo (sign-in page without a stored account).
QPixmap logoPadrao(int lado);
// The illustration of the dashboard header.
QPixmap ilustracao(QSize size);
// The strip of the overlay's animation: `quadros` frames side by side.
QPixmap faixaAnimacao(int lado, int quadros);
} // namespace MenuArte

// A picture shown whole, centred and scaled to fit without distortion.
class TImagem : public QWidget {
    Q_OBJECT
public:
    explicit TImagem(const QString &name, QWidget *parent = nullptr);
    void setImagem(const QPixmap &pixmap);
    // Loads a picture from its stored bytes (JPEG, PNG...); empty or
    // unreadable bytes leave the picture empty.
    void setBytes(const QByteArray &bytes);
    void limpar() { setImagem(QPixmap()); }
    const QPixmap &imagem() const { return m_pixmap; }
    bool temImagem() const { return !m_pixmap.isNull(); }
    void setCantos(qreal raio) { m_raio = raio; update(); }
signals:
    void clicked();
protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
private:
    QPixmap m_pixmap;
    qreal m_raio = 0;
};

// The logo area of the sign-in page: its fill is a picture of its own (the
// default logo) or nothing; the company picture is a child over it.
class TAreaLogo : public QWidget {
    Q_OBJECT
public:
    explicit TAreaLogo(const QString &name, QWidget *parent = nullptr);
    void setFill(const QPixmap &pixmap);
    void limparFill() { setFill(QPixmap()); }
    bool temFill() const { return !m_fill.isNull(); }
protected:
    void paintEvent(QPaintEvent *event) override;
private:
    QPixmap m_fill;
};

// A dashboard card: a coloured rounded rectangle with an icon, a title and a
// count below it; a tap anywhere on it is a tap on the card.
class TCartao : public QFrame {
    Q_OBJECT
public:
    TCartao(const QString &name, const QString &titulo, QColor fill, const QString &icone,
            const QString &nomeContagem, QWidget *parent = nullptr);
    QLabel *titulo() const { return m_titulo; }
    QLabel *contagem() const { return m_contagem; }
    QColor fill() const { return m_fill; }
signals:
    void clicked();
protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
private:
    QColor m_fill;
    QLabel *m_titulo;
    QLabel *m_contagem;
};

// A black backdrop whose opacity its user sets.
class TFundo : public QWidget {
    Q_OBJECT
public:
    explicit TFundo(const QString &name, QWidget *parent = nullptr);
    void setOpacity(qreal opacity);
    qreal opacity() const { return m_opacity; }
protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
private:
    qreal m_opacity = 0.7;
};

// A picture animated from a strip of frames, one cycle every `cicloMs`,
// looping while it is visible.
class TAnimacao : public QWidget {
    Q_OBJECT
public:
    TAnimacao(const QString &name, const QPixmap &faixa, int quadros, int cicloMs, QWidget *parent = nullptr);
    int quadroAtual() const { return m_quadro; }
    int quadros() const { return m_quadros; }
    bool rodando() const;
protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
private:
    QPixmap m_faixa;
    int m_quadros;
    int m_quadro = 0;
    QTimer *m_timer;
};

// The menu's overlay: the backdrop over the whole layout and, centred over
// it, a white box with the animation and the label of the current step. Its
// users place it, size it and set its texts.
class TSobreposicao : public QWidget {
    Q_OBJECT
public:
    explicit TSobreposicao(const QString &name, QWidget *parent = nullptr);
    TFundo *recFundo() const { return m_fundo; }
    QWidget *caixa() const { return m_caixa; }
    TAnimacao *animacao() const { return m_animacao; }
    QLabel *lblSincronizando() const { return m_rotulo; }
    // The second line under the step: the rows done in that step.
    QLabel *lblLinhas() const { return m_linhas; }
protected:
    void resizeEvent(QResizeEvent *event) override;
private:
    void posicionar();
    TFundo *m_fundo;
    QWidget *m_caixa;
    TAnimacao *m_animacao;
    QLabel *m_rotulo;
    QLabel *m_linhas;
};
