#pragma once
// The sync module: everything that reads or writes the central database.
// It holds the company key CNPJ, the scratch queries, the fixed queries of
// the transfers, the connectivity probe and the credential check, the users
// sync of the sign-in, every table transfer, and the fixed sequences of the
// sync runs (the screens add their overlays and dialogs around them).

#include "Configuracao.h"
#include "DataSet.h"

#include <QObject>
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
    // True when the central user table holds this e-mail with this password.
    bool validarSenha(const QString &user, const QString &senha);
    // Brings the user's account, company picture and permissions down.
    void SincronizaUsuarios(const QString &email, const QString &senha);

    // The password verifier stored in CONFIGURACAO.SENHA: a salted
    // PBKDF2-HMAC-SHA256 hash, and its check.
    static QString hashSenha(const QString &senha);
    static bool verificarSenha(const QString &senha, const QString &hashGuardado);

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
    // Reopens qryPermissoes.
    void reabrirPermissoes();
    // True when the current permission row holds exactly "S" in `flag`.
    bool permite(const QString &flag) const;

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

    // Rows written by the last transfer (both sides), for the command-line
    // tool and the benchmark.
    int linhasMovidas() const { return m_linhas; }

    QString CNPJ;

    DataSet qryOnlineExecutaGeral;
    DataSet qryLocalExecutaGeral;
    DataSet qryBuscaFoto;
    DataSet qryPermissoes;

    DataSet qrySubirPessoas;
    DataSet qryReceberPessoaOnline;
    DataSet qryBuscaPessoaOnline;
    DataSet qryBuscaEmailOnline;
    DataSet qryBuscaPessoaFoneOnline;
    DataSet qryBuscaProdutosOnlineSinc;
    DataSet qryDeletaProdutosInativos;
    DataSet qrySobeVendas;

private:
    TdmPrincipal *m_dm;
    ConfigCentral m_config;
    int m_linhas = 0;
};

// The application-wide instance.
TdmSinc *dmSinc();
