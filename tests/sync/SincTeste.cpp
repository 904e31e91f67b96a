/*
 * Implements the shared sync-test environment. AmbienteSinc opens the device and central fixtures,
 * a probe listener and two uniquely named Qt SQL connections, then builds the principal and sync
 * modules on top, setting m_ok only when every step has succeeded. The helpers read tables into
 * dumps of "COL=value" strings, build expected rows in the same form, and list the differences
 * position by position. Row generation asks each database for its column types, reduces them to
 * INT, DOUBLE, TEXT, DATETIME or BLOB, and derives values from the row number and a hash of the
 * column name; converter then reshapes those values for the other side.
 */
#include "SincTeste.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QHostAddress>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace {

// Any failure is fatal, so a test never goes on with a half-applied setup; values bind by position
// to the ? placeholders in order.
QSqlQuery executar(QSqlDatabase db, const QString &sql, const QVariantList &valores = {})
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        qFatal("prepare failed: %s\n%s", qPrintable(q.lastError().text()), qPrintable(sql));
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores[i]);
    if (!q.exec())
        qFatal("statement failed: %s\n%s", qPrintable(q.lastError().text()), qPrintable(sql));
    return q;
}

// `textos` names the columns whose values are texts even when the driver
// hands them over as bytes (the central binary-collated GUID columns).
Tabela ler(QSqlDatabase db, const QString &sql, const QStringList &textos = {})
{
    QSqlQuery q = executar(db, sql);
    Tabela t;
    const QSqlRecord rec = q.record();
    while (q.next()) {
        Linha l;
        for (int c = 0; c < rec.count(); ++c) {
            // Names are upper-cased so dumps match the upper-case column lists whatever case the
            // driver reports.
            const QString nome = rec.fieldName(c).toUpper();
            QVariant v = q.value(c);
            // Only non-null byte values in the named columns are turned into text; other byte
            // columns still dump as x'hex'.
            if (!v.isNull() && v.metaType().id() == QMetaType::QByteArray && textos.contains(nome))
                v = QString::fromUtf8(v.toByteArray());
            l << nome + QLatin1Char('=') + formatarValor(v);
        }
        t << l;
    }
    return t;
}

QStringList colunas(QSqlDatabase db, const QString &tabela)
{
    // WHERE 1 = 0 returns no rows but still yields the record, so the names come out in the
    // table's column order.
    QSqlQuery q = executar(db, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(tabela));
    QStringList out;
    const QSqlRecord rec = q.record();
    for (int c = 0; c < rec.count(); ++c)
        out << rec.fieldName(c).toUpper();
    return out;
}

QVariant valor(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q = executar(db, sql);
    return q.next() ? q.value(0) : QVariant();
}

} // namespace

QString formatarValor(const QVariant &v)
{
    // Invalid and null both dump as NULL, so a key missing in montarLinha and a stored NULL
    // compare equal.
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    switch (v.metaType().id()) {
    case QMetaType::QString:
        // Quotes are added without escaping, which keeps texts apart from numbers in a dump: '12'
        // against 12.
        return QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
    case QMetaType::QByteArray:
        return QStringLiteral("x'") + QString::fromLatin1(v.toByteArray().toHex()) + QLatin1Char('\'');
    case QMetaType::QDateTime:
        // Date-times are unquoted, while device date-times stored as text appear quoted, so the
        // two forms never compare equal.
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits: 85.75 prints as 85.75.
        return QString::number(v.toDouble(), 'g', 15);
    default:
        return v.toString();
    }
}

Linha montarLinha(const QStringList &colunas, const Valores &valores)
{
    Linha l;
    // Values follow the table's column order, not the map's key order, so the result lines up with
    // a dump column for column.
    for (const QString &c : colunas)
        l << c + QLatin1Char('=') + formatarValor(valores.value(c));
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        if (!colunas.contains(it.key()))
            l << QStringLiteral("COLUNA DESCONHECIDA ") + it.key();
    return l;
}

QString diferencas(const Tabela &obtida, const Tabela &esperada)
{
    QStringList out;
    // Rows are compared by position, so both dumps must use the same order; lerLocal and
    // lerCentral supply a fixed one.
    if (obtida.size() != esperada.size())
        out << QStringLiteral("rows: got %1, expected %2").arg(obtida.size()).arg(esperada.size());
    const qsizetype n = qMax(obtida.size(), esperada.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (i >= obtida.size()) {
            out << QStringLiteral("row %1 missing: %2").arg(i).arg(esperada[i].join(QStringLiteral(", ")));
            continue;
        }
        if (i >= esperada.size()) {
            out << QStringLiteral("row %1 unexpected: %2").arg(i).arg(obtida[i].join(QStringLiteral(", ")));
            continue;
        }
        const Linha &a = obtida[i];
        const Linha &b = esperada[i];
        const qsizetype m = qMax(a.size(), b.size());
        for (qsizetype c = 0; c < m; ++c) {
            const QString va = a.value(c, QStringLiteral("<none>"));
            const QString vb = b.value(c, QStringLiteral("<none>"));
            if (va != vb)
                out << QStringLiteral("row %1: got %2, expected %3").arg(i).arg(va, vb);
        }
    }
    return out.join(QLatin1Char('\n'));
}

AmbienteSinc::AmbienteSinc(bool demo) : m_central(demo)
{
    // Each early return records its message and leaves m_ok false, which erro() then reports.
    if (!m_local.ok()) {
        m_erro = m_local.error();
        return;
    }
    if (!m_central.ok()) {
        m_erro = m_central.error();
        return;
    }
    // Port 0 lets the system choose a free port, which config() later hands to the probe.
    if (!m_sonda.listen(QHostAddress::LocalHost, 0)) {
        m_erro = QStringLiteral("probe listener: ") + m_sonda.errorString();
        return;
    }
    // A fresh UUID keeps the connection names distinct from those of any other environment.
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    m_conLocal = QStringLiteral("teste-local-") + id;
    m_conCentral = QStringLiteral("teste-central-") + id;
    {
        QSqlDatabase l = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_conLocal);
        l.setDatabaseName(m_local.dbPath());
        // Waits up to 8000 ms on a locked database file instead of failing at once, since other
        // connections to the same file may hold a lock.
        l.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=8000"));
        if (!l.open()) {
            m_erro = l.lastError().text();
            return;
        }
        const CentralSettings &s = m_central.settings();
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_conCentral);
        c.setHostName(s.host);
        c.setPort(s.port);
        c.setUserName(s.user);
        c.setPassword(s.password);
        c.setDatabaseName(s.database);
        c.setConnectOptions(QStringLiteral("SSL_CA=") + s.ca);
        if (!c.open()) {
            m_erro = c.lastError().text();
            return;
        }
    }
    m_dm = std::make_unique<TdmPrincipal>();
    // The principal module is created before TdmSinc, which is built on it, and the configuration
    // is applied before the sync module's own DataModuleCreate.
    m_dm->DataModuleCreate();
    m_sinc = std::make_unique<TdmSinc>(m_dm.get());
    m_sinc->aplicarConfiguracao(config());
    m_sinc->DataModuleCreate();
    m_ok = true;
}

AmbienteSinc::~AmbienteSinc()
{
    // The sync module goes first because it was built on the principal module.
    m_sinc.reset();
    m_dm.reset();
    for (const QString &nome : {m_conLocal, m_conCentral}) {
        // A name is empty when the constructor stopped before creating it; those are skipped.
        if (nome.isEmpty())
            continue;
        {
            // The handle is closed and dropped inside its own scope, so no QSqlDatabase copy is
            // alive when removeDatabase runs.
            QSqlDatabase db = QSqlDatabase::database(nome, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(nome);
    }
}

ConfigCentral AmbienteSinc::config() const
{
    const CentralSettings &s = m_central.settings();
    ConfigCentral c;
    c.ServidorRemoto = s.host;
    c.PortaRemota = s.port;
    c.BancoRemoto = s.database;
    c.UsuarioRemoto = s.user;
    c.SenhaRemota = s.password;
    // Over TLS, the server verified against the test authority, as for a
    // server that is not on loopback.
    c.UsarTLS = true;
    c.ArquivoCA = s.ca;
    // The probe dials the environment's own loopback listener, so desligarSonda makes it fail.
    c.EnderecoTesteInternet = QStringLiteral("127.0.0.1");
    c.PortaTesteInternet = m_sonda.serverPort();
    return c;
}

void AmbienteSinc::desligarSonda()
{
    m_sonda.close();
}

void AmbienteSinc::entrar(const QString &email, const QString &cnpj)
{
    inserirLocal(QStringLiteral("CONFIGURACAO"), {{QStringLiteral("EMAIL"), email},
                                                  {QStringLiteral("EMITENTE_CNPJ"), cnpj},
                                                  {QStringLiteral("CREDENCIADO"), QStringLiteral("Sim")},
                                                  {QStringLiteral("NOME_VENDEDOR"), QStringLiteral("Vendedor")},
                                                  {QStringLiteral("COD_VENDEDOR"), 7}});
    // Reopening the configuration query filtered by this email loads the row just inserted.
    DataSet &cfg = m_dm->qryConfiguracoes;
    cfg.close();
    cfg.setSql(QStringLiteral("select * from CONFIGURACAO where EMAIL = :email"));
    cfg.setParam(QStringLiteral("email"), email);
    cfg.open();
    m_sinc->recarregarCNPJ();
}

void AmbienteSinc::inserirLocal(const QString &tabela, const Valores &valores)
{
    inserirBd(QSqlDatabase::database(m_conLocal, false), tabela, valores);
}

void AmbienteSinc::inserirCentral(const QString &tabela, const Valores &valores)
{
    inserirBd(QSqlDatabase::database(m_conCentral, false), tabela, valores);
}

void AmbienteSinc::execLocal(const QString &sql)
{
    executar(QSqlDatabase::database(m_conLocal, false), sql);
}

void AmbienteSinc::execCentral(const QString &sql)
{
    executar(QSqlDatabase::database(m_conCentral, false), sql);
}

QStringList AmbienteSinc::colunasLocal(const QString &tabela)
{
    return colunas(QSqlDatabase::database(m_conLocal, false), tabela);
}

QStringList AmbienteSinc::colunasCentral(const QString &tabela)
{
    return colunas(QSqlDatabase::database(m_conCentral, false), tabela);
}

Tabela AmbienteSinc::lerLocal(const QString &tabela)
{
    const QStringList cols = colunasLocal(tabela);
    // Rows with a GUID sort by GUID, then ID, with rowid breaking the remaining ties in insertion
    // order; tables without GUID use insertion order alone.
    const QString ordem = cols.contains(QStringLiteral("GUID")) ? QStringLiteral("GUID, ID, rowid")
                                                                : QStringLiteral("rowid");
    return ler(QSqlDatabase::database(m_conLocal, false),
               QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(tabela, ordem));
}

Tabela AmbienteSinc::lerCentral(const QString &tabela)
{
    const QStringList cols = colunasCentral(tabela);
    // CHAVE when the table has it, else ID, with GUID first when present, e.g. "GUID, CHAVE".
    QString ordem = cols.contains(QStringLiteral("CHAVE")) ? QStringLiteral("CHAVE") : QStringLiteral("ID");
    if (cols.contains(QStringLiteral("GUID")))
        ordem = QStringLiteral("GUID, ") + ordem;
    QStringList textos;
    // Every TEXT-classified column counts as text, so GUID columns the driver returns as bytes
    // dump as quoted text, like the device's.
    const auto tipos = tiposCentral(tabela);
    for (auto it = tipos.cbegin(); it != tipos.cend(); ++it)
        if (it.value().tipo == QLatin1String("TEXT"))
            textos << it.key();
    return ler(QSqlDatabase::database(m_conCentral, false),
               QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(tabela, ordem), textos);
}

Linha AmbienteSinc::linhaLocal(const QString &tabela, const Valores &valores)
{
    return montarLinha(colunasLocal(tabela), valores);
}

Linha AmbienteSinc::linhaCentral(const QString &tabela, const Valores &valores)
{
    return montarLinha(colunasCentral(tabela), valores);
}

QVariant AmbienteSinc::valorLocal(const QString &sql)
{
    return valor(QSqlDatabase::database(m_conLocal, false), sql);
}

QVariant AmbienteSinc::valorCentral(const QString &sql)
{
    return valor(QSqlDatabase::database(m_conCentral, false), sql);
}

// ---------------------------------------------------------------------------
// Generated rows
// ---------------------------------------------------------------------------

Valores pegar(const Valores &valores, const QStringList &colunas)
{
    // Columns absent from valores are left out, not set to null.
    Valores out;
    for (const QString &c : colunas)
        if (valores.contains(c))
            out.insert(c, valores.value(c));
    return out;
}

Valores com(Valores base, const Valores &mudancas)
{
    // insert replaces existing keys, so mudancas wins; base is taken by value and returned
    // changed.
    for (auto it = mudancas.cbegin(); it != mudancas.cend(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

namespace {

int somaDe(const QString &s)
{
    // Polynomial hash kept in 0..100002; for "ID", 'I' (73) gives 73, then 73*31+68 = 2331.
    int h = 0;
    for (QChar c : s)
        h = (h * 31 + c.unicode()) % 100003;
    return h;
}

QString textoQueCabe(const QString &coluna, int n, int tamanho)
{
    const QString completo = QStringLiteral("%1 %2").arg(coluna.toLower()).arg(n);
    // Size 0 means no known limit, so the full form such as "cep 12" is used; it is also used
    // whenever it fits.
    if (tamanho <= 0 || completo.size() <= tamanho)
        return completo;
    const QString numero = QString::number(n);
    // When the number plus at least one character fits, for example "CEP", n = 12 and width 4, the
    // result is the column's start plus the number: "CE12".
    if (tamanho > numero.size() + 1)
        return coluna.left(tamanho - numero.size()) + numero;
    // Narrower columns get one letter chosen from the column hash plus n, followed by the number's
    // last width-1 digits: width 2 with n = 12 gives a letter and "2".
    static const QString letras = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString s(letras.at((somaDe(coluna) + n) % letras.size()));
    if (tamanho > 1)
        s += numero.right(tamanho - 1);
    return s;
}

} // namespace

QMap<QString, AmbienteSinc::TipoColuna> AmbienteSinc::tiposLocal(const QString &tabela)
{
    QMap<QString, TipoColuna> out;
    QSqlQuery q = executar(QSqlDatabase::database(m_conLocal, false),
                           QStringLiteral("PRAGMA table_info(%1)").arg(tabela));
    // Captures the first parenthesised number in the declared type, e.g. 60 in VARCHAR(60); no
    // size gives 0.
    static const QRegularExpression tam(QStringLiteral(R"(\((\d+)\))"));
    while (q.next()) {
        const QString nome = q.value(1).toString().toUpper();
        const QString decl = q.value(2).toString().toUpper();
        TipoColuna t;
        // Tests run in this order, so a declaration containing INT anywhere is INT, and anything
        // unmatched, an empty declaration included, is TEXT.
        if (decl.contains(QLatin1String("INT")))
            t.tipo = QStringLiteral("INT");
        else if (decl.contains(QLatin1String("DOUB")) || decl.contains(QLatin1String("REAL")))
            t.tipo = QStringLiteral("DOUBLE");
        else if (decl.contains(QLatin1String("DATE")))
            t.tipo = QStringLiteral("DATETIME");
        else if (decl.contains(QLatin1String("BLOB")))
            t.tipo = QStringLiteral("BLOB");
        else
            t.tipo = QStringLiteral("TEXT");
        const auto m = tam.match(decl);
        t.tamanho = m.hasMatch() ? m.captured(1).toInt() : 0;
        out.insert(nome, t);
    }
    return out;
}

QMap<QString, AmbienteSinc::TipoColuna> AmbienteSinc::tiposCentral(const QString &tabela)
{
    QMap<QString, TipoColuna> out;
    QSqlDatabase db = QSqlDatabase::database(m_conCentral, false);
    // Filtered by the fixture's schema, so same-named tables in other schemas are ignored.
    QSqlQuery q = executar(db,
                           QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH "
                                          "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ? AND TABLE_NAME = ?"),
                           {m_central.settings().database, tabela});
    while (q.next()) {
        const QString tipo = q.value(1).toString().toUpper();
        TipoColuna t;
        // Same reduction as tiposLocal, except that DOUBLE needs the exact name DOUBLE or FLOAT,
        // so DECIMAL, for example, falls to TEXT.
        if (tipo.contains(QLatin1String("INT")))
            t.tipo = QStringLiteral("INT");
        else if (tipo == QLatin1String("DOUBLE") || tipo == QLatin1String("FLOAT"))
            t.tipo = QStringLiteral("DOUBLE");
        else if (tipo.contains(QLatin1String("DATE")))
            t.tipo = QStringLiteral("DATETIME");
        else if (tipo.contains(QLatin1String("BLOB")))
            t.tipo = QStringLiteral("BLOB");
        else
            t.tipo = QStringLiteral("TEXT");
        // CHARACTER_MAXIMUM_LENGTH is NULL for non-text types, which toInt turns into 0.
        t.tamanho = q.value(2).toInt();
        out.insert(q.value(0).toString().toUpper(), t);
    }
    return out;
}

Valores AmbienteSinc::gerar(const QStringList &colunas, const QMap<QString, TipoColuna> &tipos, int n, bool local,
                            const QStringList &excluir)
{
    Valores out;
    for (const QString &c : colunas) {
        if (excluir.contains(c))
            continue;
        // A column missing from tipos gets an empty type and falls through to the text branch.
        const TipoColuna t = tipos.value(c);
        const int h = somaDe(c);
        if (t.tipo == QLatin1String("INT")) {
            // For "ID" (hash 2331) and n = 3 this gives 3331; the thousands follow n, so rows with
            // different n differ.
            out.insert(c, n * 1000 + h % 1000);
        } else if (t.tipo == QLatin1String("DOUBLE")) {
            // Quarter steps are exact in binary, so the value survives both databases and the dump
            // unchanged: for ID with n = 3, 3 + 331/4 = 85.75.
            out.insert(c, n + (h % 400) / 4.0);
        } else if (t.tipo == QLatin1String("DATETIME")) {
            // The day stays within 1..28 so every month is valid, and the year cycles through
            // 2020..2025 with n.
            const QDateTime dt(QDate(2020 + n % 6, 1 + h % 12, 1 + h % 28), QTime(h % 24, h % 60, (h / 7) % 60));
            out.insert(c, local ? QVariant(dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))) : QVariant(dt));
        } else if (t.tipo == QLatin1String("BLOB")) {
            // Ends with a zero byte and a 0xff byte, which no valid UTF-8 text contains, so the
            // value cannot be mistaken for text.
            out.insert(c, QStringLiteral("%1#%2").arg(c.toLower()).arg(n).toUtf8() + QByteArray("\x00\xff", 2));
        } else {
            out.insert(c, textoQueCabe(c, n, t.tamanho));
        }
    }
    return out;
}

Valores AmbienteSinc::converter(const QMap<QString, TipoColuna> &tipos, const Valores &valores, bool local)
{
    Valores out;
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        const QVariant &v = it.value();
        const QString tipo = tipos.value(it.key()).tipo;
        // Branches are tried in order and the first match decides; a QDateTime bound for the
        // device becomes text whatever the column type.
        if (v.isNull()) {
            out.insert(it.key(), v);
        } else if (v.metaType().id() == QMetaType::QDateTime && local) {
            out.insert(it.key(), v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        } else if (v.metaType().id() == QMetaType::QString && !local && tipo == QLatin1String("DATETIME")) {
            out.insert(it.key(), QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        } else if (tipo == QLatin1String("TEXT") && v.metaType().id() != QMetaType::QString
                   && v.metaType().id() != QMetaType::QByteArray) {
            out.insert(it.key(), v.toString());
        } else if (!local && tipo == QLatin1String("INT") && v.metaType().id() == QMetaType::QString
                   && !v.toString().isEmpty()) {
            // A device text column holding a number (PRODUTOS.ID_FORNECEDOR)
            // is an integer centrally.
            bool ok = false;
            const qlonglong n = v.toString().toLongLong(&ok);
            // Text that is not a whole number is kept unchanged.
            out.insert(it.key(), ok ? QVariant(n) : v);
        } else {
            out.insert(it.key(), v);
        }
    }
    return out;
}

Valores AmbienteSinc::gerarLocal(const QString &tabela, int n, const QStringList &excluir)
{
    return gerar(colunasLocal(tabela), tiposLocal(tabela), n, true, excluir);
}

Valores AmbienteSinc::gerarCentral(const QString &tabela, int n, const QStringList &excluir)
{
    return gerar(colunasCentral(tabela), tiposCentral(tabela), n, false, excluir);
}

Valores AmbienteSinc::paraLocal(const QString &tabela, const Valores &valores)
{
    return converter(tiposLocal(tabela), valores, true);
}

Valores AmbienteSinc::paraCentral(const QString &tabela, const Valores &valores)
{
    return converter(tiposCentral(tabela), valores, false);
}
