#include "LarguraColunas.h"

#include "DmPrincipal.h"
#include "SqlConnection.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlQuery>

namespace LarguraColunas {

namespace {

QMutex g_trava;
// table (upper case) -> column (upper case) -> width
QHash<QString, QHash<QString, int>> g_tabelas;

QHash<QString, int> lerTabela(SqlConnection &conexao, const QString &tabela)
{
    QHash<QString, int> colunas;
    static const QRegularExpression nomeValido(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // A name that is not a plain identifier yields no columns, so it reads as an unknown table.
    if (!nomeValido.match(tabela).hasMatch())
        return colunas;
    QSqlQuery q(conexao.database());
    // The table name cannot be bound in a PRAGMA; it was checked above.
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(tabela)))
        return colunas;
    while (q.next())
        colunas.insert(q.value(1).toString().toUpper(), larguraDeclarada(q.value(2).toString()));
    return colunas;
}

} // namespace

int larguraDeclarada(const QString &tipo)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(?:national\\s+)?(?:var)?char(?:acter)?\\s*\\(\\s*(\\d+)\\s*\\)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(tipo);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

int largura(SqlConnection &conexao, const QString &tabela, const QString &coluna)
{
    const QString t = tabela.toUpper();
    QMutexLocker trava(&g_trava);
    auto it = g_tabelas.constFind(t);
    if (it == g_tabelas.constEnd()) {
        QHash<QString, int> colunas;
        if (!conexao.connected())
            return Desconhecida;   // nothing to ask yet, nothing kept
        try {
            colunas = lerTabela(conexao, t);
        } catch (...) {
            return Desconhecida;
        }
        // An unknown or unreadable table is not cached, so a table created later is read on its
        // next lookup.
        if (colunas.isEmpty())
            return 0;
        it = g_tabelas.insert(t, colunas);
    }
    return it->value(coluna.toUpper(), 0);
}

int largura(const QString &tabela, const QString &coluna)
{
    TdmPrincipal *dm = dmPrincipal();
    return dm ? largura(dm->connLocal, tabela, coluna) : Desconhecida;
}

QString cortar(const QString &texto, int largura)
{
    if (largura <= 0 || texto.size() <= largura)
        return texto;
    qsizetype n = largura;
    // If the cut would leave a high surrogate last, it is dropped too: cutting a two-unit
    // character at width 3 yields 2 units.
    if (texto.at(n - 1).isHighSurrogate())
        --n;
    return texto.left(n);
}

void esquecer()
{
    QMutexLocker trava(&g_trava);
    g_tabelas.clear();
}

} // namespace LarguraColunas
