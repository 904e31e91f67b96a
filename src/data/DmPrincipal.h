#pragma once
// The principal data module: the local database connection, the
// signed-in user's permission flags, fresh row identifiers, the
// dashboard counts, and the customer and city searches that several screens
// share. It has no screen.

#include "ConsultaPorChaves.h"
#include "DataSet.h"
#include "Permissoes.h"
#include "SqlConnection.h"

#include <QMutex>
#include <QObject>
#include <QtGlobal>

using ArgbColor = quint32;

class TdmPrincipal : public QObject {
    Q_OBJECT
public:
    explicit TdmPrincipal(QObject *parent = nullptr);

    // Creation handler: opens the local database under the current
    // directory; raises "Erro de conexão com o banco de dados: ..." when it
    // cannot.
    void DataModuleCreate();

    // Path of the device database: <current directory>/bd/mirto.s3db.
    static QString caminhoBanco();

    // A new row identifier: 36 upper-case hexadecimal characters in groups
    // 8-4-4-4-12, without braces (orders and order items).
    static QString GetGerarId();
    // The braced 38-character form, for customers, their telephones and
    // e-mails, and products made on the device.
    static QString GetGerarIdChaves();
    static ArgbColor PadraoCor() { return 0xFF5933AA; }

    int retornaTotalDeClientes();
    int retornaTotalDeProdutos();
    int retornaTotalDeVendas();
    int retornaContasReceber();
    int retornaTotalDeOS();
    int verificaDB();
    // Rows on the device still waiting for upload (state -2), in every table
    // a sync uploads and in the products made on the device.
    int totalPendentes();

    // The local reset, each statement committed on its own. apagarConta
    // deletes the account and its permissions and lets go of the signed-in
    // row (qryConfiguracoes is closed, every flag denies); apagarDadosLocais
    // deletes every business table. IBGE is never touched.
    void apagarConta();
    void apagarDadosLocais();

    // The stored account as the sign-in page shows it: its e-mail (empty
    // when no account is stored), and the company's picture (false when no
    // account is stored).
    QString emailGuardado();
    bool fotoRevendaGuardada(QByteArray *foto);

    // Why a customer cannot be saved with these names: empty when it can. A
    // customer needs a name (razão social or fantasia); without one it
    // could never be found by a search.
    static QString recusaCliente(const QString &razao, const QString &fantasia);

    // The customer search. qryClienteLista holds its rows as a record set
    // whose current row is read only when one of its fields is asked for;
    // what the lists show comes from resumoCliente (below). Both hold only
    // the rows' keys, so "%" over thousands of customers with photos costs
    // little memory.
    void ListarClientes(const QString &chavePesquisa);
    void EditarClienteSelecionado();

    // What a customer list shows of row `linha` of the last customer search.
    struct ResumoCliente {
        qint64 chave = -1;   // the customer's row on the device (shared by its rows)
        QString guid, razao, fantasia, fone, cidade;
    };
    int totalClientesListados() const { return m_clientes.total(); }
    ResumoCliente resumoCliente(int linha);
    // The customer's row key of row `linha` (as in its summary), read from
    // the search's keys alone; -1 outside the search.
    qint64 chaveCliente(int linha) const
    {
        const QVariant k = m_clientes.chave(linha);
        return k.isValid() ? k.toLongLong() : -1;
    }
    // The stored picture of the customer of row `linha`, read now.
    QByteArray fotoCliente(int linha);
    // Makes row `linha` of the customer search its current row when it is
    // still the customer `guid`; otherwise the first row of that customer.
    // False, leaving the current row as it was, when the search holds no
    // such customer.
    bool posicionarCliente(int linha, const QString &guid);
    void ListarCidadeIbge(const QString &chavePesquisa);
    // The value of column `campo` of the municipality `CodigoIbge`; empty
    // when there is none. Only columns of IBGE are accepted.
    QString retornaCodigoCidade(const QString &CodigoIbge, const QString &campo);

    SqlConnection connLocal{QStringLiteral("connLocal")};

    // The signed-in user's permission flags (read on the local connection).
    Permissoes permissoes{&connLocal};

    DataSet qryConfiguracoes{&connLocal, QStringLiteral("qryConfiguracoes")};
    DataSet qryClienteLista{&connLocal, QStringLiteral("qryClienteLista")};
    DataSet qryClienteDetalhe{&connLocal, QStringLiteral("qryClienteDetalhe")};
    DataSet qryFoneContatoCADASTRO{&connLocal, QStringLiteral("qryFoneContatoCADASTRO")};
    DataSet qryEmailContatoCadastro{&connLocal, QStringLiteral("qryEmailContatoCadastro")};
    DataSet qryListaCidades{&connLocal, QStringLiteral("qryListaCidades")};
    DataSet qryListaCidadeExato{&connLocal, QStringLiteral("qryListaCidadeExato")};
    DataSet qryProcuraCNPJ{&connLocal, QStringLiteral("qryProcuraCNPJ")};
    DataSet qryBuscaRevendaFoto{&connLocal, QStringLiteral("qryBuscaRevendaFoto")};
    DataSet qryTrazCNPJ{&connLocal, QStringLiteral("qryTrazCNPJ")};
    DataSet qryIDVENDEDOR{&connLocal, QStringLiteral("qryIDVENDEDOR")};
    DataSet qryTrazerLogin{&connLocal, QStringLiteral("qryTrazerLogin")};
    DataSet qryApagarTudo{&connLocal, QStringLiteral("qryApagarTudo")};

    static const QString SqlClienteLista;

signals:
    // The customer search was run again (its rows are new).
    void clientesListados();

private:
    int contar(DataSet &qry, const QString &sql);

    // The counts may run on a worker thread while the main thread counts
    // too; their work record sets are used by one thread at a time.
    QMutex m_lock;
    DataSet qryContaRegistrosCARD{&connLocal, QStringLiteral("qryContaRegistrosCARD")};
    DataSet qryContaContasReceber{&connLocal, QStringLiteral("qryContaContasReceber")};
    DataSet qryVerificaDB{&connLocal, QStringLiteral("qryVerificaDB")};
    DataSet qryPesquisaAleatoria{&connLocal, QStringLiteral("qryPesquisaAleatoria")};

    // The keys of the customer search's rows: the customer, its telephone
    // row and its e-mail row.
    ConsultaPorChaves m_clientes;
};

// The application-wide instance.
TdmPrincipal *dmPrincipal();

// The device connection of `dm`, or of the registered principal module when
// `dm` is null: the connection every other data module's queries run on.
// Throws when there is no principal module.
SqlConnection *conexaoLocal(TdmPrincipal *dm = nullptr);
