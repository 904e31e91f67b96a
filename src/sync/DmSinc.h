#pragma once
// The sync module: everything that reads or writes the central database.
// It holds the company key CNPJ, the scratch queries, the fixed queries of
// the transfers, the connectivity probe and the credential check, the users
// sync of the sign-in, every table transfer, and the fixed sequences of the
// sync runs (the screens add their overlays and dialogs around them).

#include "Configuracao.h"
#include "DataSet.h"
#include "SqlConnection.h"

#include <QAtomicInt>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class TdmPrincipal;

class TdmSinc : public QObject {
    Q_OBJECT
public:
    explicit TdmSinc(TdmPrincipal *principal, QObject *parent = nullptr);

    // Creation handler: reads EMITENTE_CNPJ of the stored account into CNPJ.
    void DataModuleCreate();
    // Points the central connection and the probe at these settings.
    void aplicarConfiguracao(const ConfigCentral &config);
    const ConfigCentral &configuracao() const { return m_config; }

    // True when a TCP connection to the probe address can be made (2000 ms
    // connect and read timeouts); false, never an error, on any failure.
    bool TemInternet();
    // What the last probe found: -1 none made yet, 0 no answer, 1 answered.
    int ultimaSonda() const { return m_ultimaSonda.loadAcquire(); }
    // True when the central user table holds this e-mail with this password.
    bool validarSenha(const QString &user, const QString &senha);
    // Brings the user's account, company picture and permissions down.
    void SincronizaUsuarios(const QString &email, const QString &senha);

    // Transfers.
    void SincPessoasUp();
    void SincPessoasDown();
    void SincProdutosUp();
    void SincProdutosDown();
    void SincTabelaPrecoDown();
    void SincTabelaPrecoFixoDown();
    void SincVendasUp();
    void SincVendasItensUp();
    void SincVendasDown();
    void SincVendasItensDown();
    void SincContasReceberUp();
    void SincContasReceberDown();
    void SincDataAtt();
    // The sign-out's last upload: every pending table, nothing downloaded.
    void SincronizarLogout();

    // Reopens the signed-in account's configuration row and copies its
    // EMITENTE_CNPJ into CNPJ (done by every run before its first transfer).
    void recarregarCNPJ();

    // One step of a run: its progress label and its transfer.
    struct Passo {
        QString rotulo;
        void (TdmSinc::*procedimento)();
    };
    enum class Execucao { Menu, Clientes, Produtos, Vendas, ContasReceber, Logout };
    static QVector<Passo> sequencia(Execucao execucao);
    // Runs the steps in order on the calling thread, reporting each label
    // before its transfer; the first error stops the sequence and propagates.
    void executar(const QVector<Passo> &passos, const std::function<void(const QString &)> &aoIniciarPasso = {});
    // The same, also reporting each finished step with the rows it moved.
    void executar(const QVector<Passo> &passos, const std::function<void(const QString &)> &aoIniciarPasso,
                  const std::function<void(const Passo &, int)> &aoConcluirPasso);
    // What every run does before its first transfer: opens the central
    // connection of the calling thread and reloads CNPJ (recarregarCNPJ).
    void iniciarExecucao();

    // Rows moved by the last transfer procedure called from outside (one per
    // row copied, whichever the direction; a procedure that calls others,
    // such as SincronizarLogout, counts theirs together), for the
    // command-line tool and the benchmark.
    int linhasMovidas() const { return m_linhas; }

    // Progress of the step executar() is running, readable from any thread
    // while the step runs: rows gone through, and rows found so far in the
    // source sets the step has opened. Both start at 0 with each step.
    int progressoFeitas() const { return m_progressoFeitas.loadRelaxed(); }
    int progressoTotal() const { return m_progressoTotal.loadRelaxed(); }

    QString CNPJ;

    // Points where a test steps in as another user of either database could,
    // at moments a test cannot reach from outside: after a batch of pending
    // device rows is read and before it is marked sent, and after the
    // central rows of a batch (or of one row) are looked up and before they
    // are written. Called with the table's name; empty in the application.
    std::function<void(const QString &tabela)> aoLerPendentes;
    std::function<void(const QString &tabela)> aoProcurarCentral;

    // The central MySQL/MariaDB connection, configured by aplicarConfiguracao.
    // Declared before the queries that run on it.
    SqlConnection connRemoto{QStringLiteral("connRemoto")};

    DataSet qryOnlineExecutaGeral;
    DataSet qryLocalExecutaGeral;
    DataSet qryBuscaFoto;
    // The permission row, held by the principal data module's Permissoes.
    DataSet &qryPermissoes;

    DataSet qrySubirPessoas;
    DataSet qryReceberPessoaOnline;
    DataSet qryBuscaPessoaOnline;
    DataSet qryBuscaEmailOnline;
    DataSet qryBuscaPessoaFoneOnline;
    DataSet qryBuscaProdutosOnlineSinc;
    DataSet qryDeletaProdutosInativos;
    DataSet qrySobeVendas;

    // The text with which the sign-in loads qryConfiguracoes (parameter
    // "email").
    static const QString SqlConfiguracaoPorEmail;

private:
    bool sondar();
    // The fixed texts of the transfers' queries.
    static const QString SqlSubirPessoas;
    static const QString SqlReceberPessoaOnline;
    static const QString SqlBuscaPessoaOnline;
    static const QString SqlBuscaEmailOnline;
    static const QString SqlBuscaPessoaFoneOnline;
    static const QString SqlBuscaProdutosOnlineSinc;
    static const QString SqlDeletaProdutosInativos;
    static const QString SqlSobeVendas;

    // How each table travels: the engine below runs every upload and
    // download from one of these descriptions (Transferencia.cpp).
    enum class Tipo { Numero, Texto, Data, Blob, DataComoTexto };
    // What a missing (NULL) source value becomes.
    enum class Nulos {
        Manter,       // stays missing
        ZeroOuVazio,  // number -> 0, text -> empty text; dates and blobs stay missing
        TextoVazio    // text and blob -> empty; numbers and dates stay missing
    };
    struct Coluna {
        QString nome;
        Tipo tipo;
    };
    // Column makers for the descriptions: the kind decides how a value
    // travels (valorDe).
    static Coluna numero(const QString &nome) { return {nome, Tipo::Numero}; }
    static Coluna texto(const QString &nome) { return {nome, Tipo::Texto}; }
    static Coluna data(const QString &nome) { return {nome, Tipo::Data}; }
    static Coluna blob(const QString &nome) { return {nome, Tipo::Blob}; }
    // A date sent on as the device's short date-time text.
    static Coluna dataComoTexto(const QString &nome) { return {nome, Tipo::DataComoTexto}; }
    struct ValorFixo {
        QString nome;
        QVariant valor;
        // When set, an upload writes the value only for the rows whose
        // column `seColuna` holds exactly `seValor`; the others keep the
        // copied value.
        QString seColuna = {};
        QString seValor = {};
    };
    // Every transfer matches rows by GUID: an upload looks for the central
    // rows of the pending rows' GUIDs within the company (the first by the
    // central key is the one updated), a download for the device row of each
    // central row's GUID (the first by rowid is the one written).
    struct Subida {
        QString tabela;
        DataSet TdmSinc::*pendentes;        // local rows in state -2, read once
        QString sqlPendentes;
        bool editaSoComGuid;                // edit only a found row with a non-empty GUID
        QString chaveCentral;               // primary key naming exactly one central row
        QVector<Coluna> colunas;
        QVector<ValorFixo> fixos;
        Nulos nulos;
    };
    struct Descida {
        QString tabela;
        DataSet TdmSinc::*origem;           // the company's central rows
        QString sqlOrigem;
        QString paramCnpj;
        QVector<ValorFixo> outrosParametros;
        QString chaveCentral;               // central primary key: rows are read in its order
        QString colunaChave;                // rows where it is empty are skipped; empty: no check
        QVector<Coluna> colunas;
        Nulos nulos;
    };
    static const Subida &subidaPessoas();
    static const Subida &subidaPessoasEmail();
    static const Subida &subidaPessoasFone();
    static const Subida &subidaProdutos();
    static const Subida &subidaVendas();
    static const Subida &subidaVendasItens();
    static const Subida &subidaContasReceber();
    static const Descida &descidaPessoas();
    static const Descida &descidaPessoasEmail();
    static const Descida &descidaPessoasFone();
    static const Descida &descidaProdutos();
    static const Descida &descidaTabelaPreco();
    static const Descida &descidaTabelaPrecoFixo();
    static const Descida &descidaContasReceber();
    static QVector<Coluna> colunasContato(const QString &valor);
    static QVector<Coluna> colunasContasReceber();

    // The engine: one upload or one download of one table (Transferencia.cpp).
    void subir(const Subida &d);
    void baixar(const Descida &d);
    struct Pendente;
    void subirLista(const Subida &d, const QStringList &nomes, const QVector<Pendente> &linhas);
    void subirLote(const Subida &d, const QStringList &nomes, const QVector<Pendente> &linhas, qsizetype de,
                   qsizetype ate);
    void subirLinha(const Subida &d, const QStringList &nomes, const Pendente &linha);
    void escreverCentral(const Subida &d, const QStringList &nomes, const QVector<const Pendente *> &linhas);
    bool marcarEnviada(const Subida &d, const Pendente &linha);
    struct Afinidades;
    int baixarPagina(const Descida &d, DataSet &central, bool linhaALinha, const Afinidades &afinidades);

    // Counts the rows of an outermost transfer call (see linhasMovidas).
    class Contagem {
    public:
        explicit Contagem(TdmSinc *s) : m_s(s) { if (m_s->m_profundidade++ == 0) m_s->m_linhas = 0; }
        ~Contagem() { --m_s->m_profundidade; }
    private:
        TdmSinc *m_s;
    };
    // Runs a central step of a transfer, again after a certification
    // conflict or a lost server (on the next server), bounded (Repeticao.h).
    void repetir(const std::function<void()> &passo);
    static QVariant valorDe(const DataSet &origem, const Coluna &c, Nulos nulos, int campo = -1);
    void exigirCNPJ() const;
    void reabrirConfiguracao();
    void renovarConexoes();

    TdmPrincipal *m_dm;
    ConfigCentral m_config;
    int m_linhas = 0;
    // Per upload table: the condition under which a row still holds what was
    // read (built once, used for every row marked sent).
    QHash<const Subida *, QString> m_condicaoEnviada;
    int m_profundidade = 0;
    QAtomicInt m_progressoFeitas;
    QAtomicInt m_progressoTotal;
    QAtomicInt m_ultimaSonda{-1};
};

// The application-wide instance.
TdmSinc *dmSinc();
