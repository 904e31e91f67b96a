#pragma once
// What the sync tests share: a device database and a fresh central schema
// with the principal and sync modules pointed at them, a loopback listener
// for the connectivity probe, direct connections to both databases for
// setting rows up, and table dumps to compare whole end states.
//
// A dumped row lists every column of the table, in the table's order, as
// "COL=value": NULL, 'text', x'hex' for bytes, numbers as they are and
// central date-times as yyyy-MM-dd hh:mm:ss. Local rows are ordered by GUID,
// ID and insertion; central rows by GUID and CHAVE (or ID).

#include "DmPrincipal.h"
#include "DmSinc.h"
#include "TestSupport.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QTcpServer>
#include <QVariantMap>
#include <memory>

using Valores = QVariantMap;     // column (upper case) -> value
using Linha = QStringList;       // "COL=value" for every column
using Tabela = QList<Linha>;

// The company of the tests, another company, and the columns every
// synchronised table has.
inline const QString kCnpj = QStringLiteral("11222333000181");
inline const QString kOutra = QStringLiteral("99888777000166");
inline const QString kGuid = QStringLiteral("GUID");
inline const QString kSinc = QStringLiteral("SINCRONIZAR_REGISTRO");
inline const QString kEmitente = QStringLiteral("EMITENTE_CNPJ");

// Braced GUIDs (people, products) and plain ones (orders); they sort in the
// order of their numbers.
inline QString chave(int n)
{
    return QStringLiteral("{%1-AAAA-BBBB-CCCC-DDDDDDDDDDDD}").arg(n, 8, 10, QLatin1Char('0'));
}
inline QString guid(int n)
{
    return QStringLiteral("%1-AAAA-BBBB-CCCC-DDDDDDDDDDDD").arg(n, 8, 10, QLatin1Char('0'));
}

class AmbienteSinc {
public:
    explicit AmbienteSinc(bool demo = false);
    ~AmbienteSinc();
    AmbienteSinc(const AmbienteSinc &) = delete;
    AmbienteSinc &operator=(const AmbienteSinc &) = delete;

    bool ok() const { return m_ok; }
    QString erro() const { return m_erro; }

    TdmPrincipal &dm() { return *m_dm; }
    TdmSinc &sinc() { return *m_sinc; }
    LocalDbFixture &local() { return m_local; }
    CentralDbFixture &central() { return m_central; }

    // The central settings with the probe pointed at the loopback listener.
    ConfigCentral config() const;
    // Stops the probe's listener: TemInternet is false from then on.
    void desligarSonda();

    // Writes the account row of `email` for company `cnpj` and loads it as
    // the sign-in does, then reloads the sync module's CNPJ.
    void entrar(const QString &email, const QString &cnpj);

    void inserirLocal(const QString &tabela, const Valores &valores);
    void inserirCentral(const QString &tabela, const Valores &valores);
    void execLocal(const QString &sql);
    void execCentral(const QString &sql);

    Tabela lerLocal(const QString &tabela);
    Tabela lerCentral(const QString &tabela);
    QStringList colunasLocal(const QString &tabela);
    QStringList colunasCentral(const QString &tabela);
    // Expected rows: every column of the table, NULL where `valores` names none.
    Linha linhaLocal(const QString &tabela, const Valores &valores);
    Linha linhaCentral(const QString &tabela, const Valores &valores);
    // Reads one value straight from the database.
    QVariant valorLocal(const QString &sql);
    QVariant valorCentral(const QString &sql);

    // A row with every column of the table filled from `n`: numbers, texts
    // that fit the column, date-times and bytes, different from column to
    // column and from one `n` to another, in the side's own representation
    // (local date-times as text). `excluir` names columns left out.
    Valores gerarLocal(const QString &tabela, int n, const QStringList &excluir = {});
    Valores gerarCentral(const QString &tabela, int n, const QStringList &excluir = {});
    // The same values as the other side stores them: date-times as text
    // locally and as date-times centrally, numbers as text in text columns.
    Valores paraLocal(const QString &tabela, const Valores &valores);
    Valores paraCentral(const QString &tabela, const Valores &valores);

private:
    struct TipoColuna {
        QString tipo;   // INT, DOUBLE, TEXT, DATETIME, BLOB
        int tamanho = 0;
    };
    QMap<QString, TipoColuna> tiposLocal(const QString &tabela);
    QMap<QString, TipoColuna> tiposCentral(const QString &tabela);
    static Valores gerar(const QStringList &colunas, const QMap<QString, TipoColuna> &tipos, int n, bool local,
                         const QStringList &excluir);
    static Valores converter(const QMap<QString, TipoColuna> &tipos, const Valores &valores, bool local);

    LocalDbFixture m_local;
    CentralDbFixture m_central;
    QTcpServer m_sonda;
    QString m_conLocal;
    QString m_conCentral;
    std::unique_ptr<TdmPrincipal> m_dm;
    std::unique_ptr<TdmSinc> m_sinc;
    bool m_ok = false;
    QString m_erro;
};

// `valores` restricted to `colunas`.
Valores pegar(const Valores &valores, const QStringList &colunas);
// `base` with `mudancas` applied.
Valores com(Valores base, const Valores &mudancas);

// The dump form of one value.
QString formatarValor(const QVariant &v);
// Row of `colunas` with the named values, NULL elsewhere; a name that is not
// a column shows up as a column of its own, so the comparison fails.
Linha montarLinha(const QStringList &colunas, const Valores &valores);
// Readable differences between two dumps; empty when they are equal.
QString diferencas(const Tabela &obtida, const Tabela &esperada);

#define COMPARAR_TABELA(obtida, esperada)                                                                     \
    do {                                                                                                       \
        const QString _d = diferencas((obtida), (esperada));                                                  \
        QVERIFY2(_d.isEmpty(), qPrintable(_d));                                                               \
    } while (false)
