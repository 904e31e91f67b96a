// Boxes limited to a column's width, driven as typing and pasting reach
// them: one-line boxes stop at the width, multi-line boxes cut what was
// pasted past it (keeping the text around the cursor), and neither leaves
// half of a two-unit character (emoji) at the cut.

#include "LimiteColuna.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

class TstLimiteColuna : public QObject {
    Q_OBJECT

private slots:
    void linha_data()
    {
        QTest::addColumn<int>("largura");
        QTest::addColumn<QString>("antes");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("colado");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("cabe") << 10 << u""_s << 0 << u"abc"_s << u"abc"_s;
        QTest::newRow("corta no fim") << 5 << u""_s << 0 << u"abcdefgh"_s << u"abcde"_s;
        QTest::newRow("emoji inteiro") << 5 << u""_s << 0 << QString::fromUtf8("a😀😀😀") << QString::fromUtf8("a😀😀");
        QTest::newRow("emoji sem metade") << 4 << u""_s << 0 << QString::fromUtf8("a😀😀") << QString::fromUtf8("a😀");
        QTest::newRow("no meio") << 6 << u"abcd"_s << 2 << u"XYZW"_s << u"abXYcd"_s;
    }
    void linha()
    {
        QFETCH(int, largura);
        QFETCH(QString, antes);
        QFETCH(int, cursor);
        QFETCH(QString, colado);
        QFETCH(QString, esperado);
        QLineEdit e;
        LimiteColuna::limitar(&e, largura);
        e.setText(antes);
        e.setCursorPosition(cursor);
        e.insert(colado);
        QCOMPARE(e.text(), esperado);
        // Typed key by key, the same (QTest types ASCII only).
        if (std::any_of(colado.cbegin(), colado.cend(), [](QChar ch) { return ch.unicode() > 0x7f; }))
            return;
        QLineEdit t;
        LimiteColuna::limitar(&t, largura);
        t.show();
        t.setText(antes);
        t.setCursorPosition(cursor);
        QTest::keyClicks(&t, colado);
        QCOMPARE(t.text(), esperado);
    }

    void memo_data() { linha_data(); }
    void memo()
    {
        QFETCH(int, largura);
        QFETCH(QString, antes);
        QFETCH(int, cursor);
        QFETCH(QString, colado);
        QFETCH(QString, esperado);
        QPlainTextEdit m;
        LimiteColuna::limitar(&m, largura);
        QCOMPARE(LimiteColuna::limiteDe(&m), largura);
        m.setPlainText(antes);
        QTextCursor c = m.textCursor();
        c.setPosition(cursor);
        m.setTextCursor(c);
        int avisos = 0;
        QString visto;
        connect(&m, &QPlainTextEdit::textChanged, &m, [&] {
            ++avisos;
            visto = m.toPlainText();
        });
        m.insertPlainText(colado);
        QCOMPARE(m.toPlainText(), esperado);
        // The screen's own handlers end seeing the cut text.
        QCOMPARE(visto, esperado);
        QVERIFY(avisos >= 1);
    }

    // A text set from code that is too long is cut too (a row read back).
    void memoTextoDoBanco()
    {
        QPlainTextEdit m;
        LimiteColuna::limitar(&m, 3);
        m.setPlainText(u"abcdef"_s);
        QCOMPARE(m.toPlainText(), u"abc"_s);
        QPlainTextEdit n;
        n.setPlainText(u"abcdef"_s);
        LimiteColuna::limitar(&n, 4);
        QCOMPARE(n.toPlainText(), u"abcd"_s);
    }
};

QTEST_MAIN(TstLimiteColuna)
#include "tst_limite_coluna.moc"
