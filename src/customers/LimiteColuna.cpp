#include "LimiteColuna.h"

#include "DmPrincipal.h"
#include "LarguraColunas.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace LimiteColuna {

namespace {

const char *const kPropriedade = "mirtoLimiteColuna";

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

} // namespace

void limitar(QLineEdit *caixa, int largura)
{
    if (!caixa || largura <= 0)
        return;
    caixa->setMaxLength(largura);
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
    if (primeira) {
        // Connected before the screen's own handlers are (boxes are limited
        // as they are made), so those see the text already cut.
        QObject::connect(caixa, &QPlainTextEdit::textChanged, caixa,
                         [caixa] { cortarMemo(caixa, caixa->property(kPropriedade).toInt()); });
    }
    cortarMemo(caixa, largura);
}

int limiteDe(const QPlainTextEdit *caixa)
{
    return caixa ? caixa->property(kPropriedade).toInt() : 0;
}

int aplicar(QLineEdit *caixa, const QString &tabela, const QString &coluna, TdmPrincipal *dm)
{
    const int n = largura(tabela, coluna, dm);
    limitar(caixa, n);
    return n;
}

int aplicar(QComboBox *caixa, const QString &tabela, const QString &coluna, TdmPrincipal *dm)
{
    return caixa && caixa->lineEdit() ? aplicar(caixa->lineEdit(), tabela, coluna, dm) : 0;
}

int aplicar(QPlainTextEdit *caixa, const QString &tabela, const QString &coluna, TdmPrincipal *dm)
{
    const int n = largura(tabela, coluna, dm);
    limitar(caixa, n);
    return n;
}

} // namespace LimiteColuna
