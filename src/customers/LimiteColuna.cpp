#include "LimiteColuna.h"

#include "DmPrincipal.h"
#include "LarguraColunas.h"

#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <functional>

namespace LimiteColuna {

namespace {

const char *const kPropriedade = "mirtoLimiteColuna";   // the limit in force
const char *const kColuna = "mirtoLarguraColuna";      // the column's own width

// A high surrogate left alone at the end of what was cut in.
void semMetadeDeCaractere(QLineEdit *caixa)
{
    const QString t = caixa->text();
    if (t.size() < caixa->maxLength() || t.isEmpty() || !t.back().isHighSurrogate())
        return;
    const int cursor = caixa->cursorPosition();
    caixa->setText(t.left(t.size() - 1));
    caixa->setCursorPosition(qMin(cursor, int(t.size() - 1)));
}

// Cuts the box's text to `largura`, taking out of what was just typed or
// pasted (the characters before the cursor) so the rest stays as it was.
void cortarMemo(QPlainTextEdit *caixa, int largura)
{
    const QString texto = caixa->toPlainText();
    if (texto.size() <= largura)
        return;
    qsizetype excesso = texto.size() - largura;
    QTextCursor cursor = caixa->textCursor();
    qsizetype fim = cursor.position();
    if (fim < excesso)
        fim = texto.size();   // not an insertion before the cursor: cut the end
    qsizetype inicio = fim - excesso;
    // Never split a character made of two units.
    if (inicio > 0 && texto.at(inicio - 1).isHighSurrogate())
        --inicio;
    // Removing the excess changes the text again: this runs once more and
    // finds it fits.
    cursor.setPosition(int(inicio));
    cursor.setPosition(int(fim), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    caixa->setTextCursor(cursor);
}

int largura(const QString &tabela, const QString &coluna, TdmPrincipal *dm)
{
    return dm ? LarguraColunas::largura(dm->connLocal, tabela, coluna) : LarguraColunas::largura(tabela, coluna);
}

// A box made before the device database was opened (the main menu is made
// first) learns its width when it is first shown or takes the focus, before
// anything can be typed into it.
class LimiteAdiado : public QObject {
public:
    LimiteAdiado(QWidget *caixa, std::function<bool()> aplicar) : QObject(caixa), m_aplicar(std::move(aplicar))
    {
        caixa->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type t = event->type();
        if ((t == QEvent::Show || t == QEvent::FocusIn || t == QEvent::KeyPress) && m_aplicar()) {
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    std::function<bool()> m_aplicar;
};

// Applies the width now or, when it cannot be known yet, as soon as it can.
template <typename Caixa>
int aplicarOuAdiar(Caixa *caixa, const QString &tabela, const QString &coluna, TdmPrincipal *dm)
{
    if (!caixa)
        return 0;
    const int n = largura(tabela, coluna, dm);
    if (n != LarguraColunas::Desconhecida) {
        limitar(caixa, n);
        return n;
    }
    QPointer<TdmPrincipal> modulo(dm);
    const bool comModulo = dm != nullptr;
    new LimiteAdiado(caixa, [caixa, tabela, coluna, modulo, comModulo] {
        if (comModulo && !modulo)
            return true;   // the module is gone: nothing to ask any more
        const int m = largura(tabela, coluna, modulo.data());
        if (m == LarguraColunas::Desconhecida)
            return false;
        limitar(caixa, m);
        return true;
    });
    return 0;
}

} // namespace

void limitar(QLineEdit *caixa, int largura)
{
    if (!caixa || largura <= 0)
        return;
    caixa->setMaxLength(largura);
    caixa->setProperty(kColuna, largura);
    if (!caixa->property(kPropriedade).isValid())
        QObject::connect(caixa, &QLineEdit::textChanged, caixa, [caixa] { semMetadeDeCaractere(caixa); });
    caixa->setProperty(kPropriedade, largura);
}

void limitar(QPlainTextEdit *caixa, int largura)
{
    if (!caixa || largura <= 0)
        return;
    const bool primeira = !caixa->property(kPropriedade).isValid();
    caixa->setProperty(kPropriedade, largura);
    caixa->setProperty(kColuna, largura);
    if (primeira) {
        // Connected before the screen's own handlers are (boxes are limited
        // as they are made), so those see the text already cut.
        QObject::connect(caixa, &QPlainTextEdit::textChanged, caixa,
                         [caixa] { cortarMemo(caixa, caixa->property(kPropriedade).toInt()); });
    }
    cortarMemo(caixa, largura);
}

void mostrar(QLineEdit *caixa, const QString &texto)
{
    if (!caixa)
        return;
    const int coluna = caixa->property(kColuna).toInt();
    if (coluna > 0)
        caixa->setMaxLength(qMax(coluna, int(texto.size())));
    caixa->setText(texto);
}

void mostrar(QPlainTextEdit *caixa, const QString &texto)
{
    if (!caixa)
        return;
    const int coluna = caixa->property(kColuna).toInt();
    if (coluna > 0)
        caixa->setProperty(kPropriedade, qMax(coluna, int(texto.size())));
    caixa->setPlainText(texto);
}

int limiteDe(const QPlainTextEdit *caixa)
{
    return caixa ? caixa->property(kPropriedade).toInt() : 0;
}

int aplicar(QLineEdit *caixa, const QString &tabela, const QString &coluna, TdmPrincipal *dm)
{
    return aplicarOuAdiar(caixa, tabela, coluna, dm);
}

int aplicar(QComboBox *caixa, const QString &tabela, const QString &coluna, TdmPrincipal *dm)
{
    return caixa && caixa->lineEdit() ? aplicar(caixa->lineEdit(), tabela, coluna, dm) : 0;
}

int aplicar(QPlainTextEdit *caixa, const QString &tabela, const QString &coluna, TdmPrincipal *dm)
{
    return aplicarOuAdiar(caixa, tabela, coluna, dm);
}

} // namespace LimiteColuna
