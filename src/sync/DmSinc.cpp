#include "DmSinc.h"

#include "AppError.h"
#include "ConexaoSegura.h"
#include "DmPrincipal.h"
#include "Registry.h"
#include "Repeticao.h"
#include "VerificadorSenha.h"

#include <QDateTime>
#include <QTcpSocket>

namespace {

constexpr int kTempoLimiteTeste = 2000;   // ms, connectivity probe

// Device permission column -> central USUARIOS_MODULOS column.
const QVector<QPair<QString, QString>> &mapaPermissoes()
{
    static const QVector<QPair<QString, QString>> m = {
        {QStringLiteral("CONTAS_EDITAR"), QStringLiteral("RECEBER_EDITAR")},
        {QStringLiteral("VENDAS_EDITAR"), QStringLiteral("VENDAS_EDITAR")},
        {QStringLiteral("ESTOQUE_ADICIONAR"), QStringLiteral("ESTOQUE_ADICIONAR")},
        {QStringLiteral("PESSOAS_EDITAR"), QStringLiteral("PESSOAS_EDITAR")},
        {QStringLiteral("VENDAS_EXCLUIR"), QStringLiteral("VENDAS_EXCLUIR")},
        {QStringLiteral("VENDAS_ADICIONAR"), QStringLiteral("VENDAS_ADICIONAR")},
        {QStringLiteral("PESSOAS_ADICIONAR"), QStringLiteral("PESSOAS_ADICIONAR")},
        {QStringLiteral("PESSOAS"), QStringLiteral("PESSOAS")},
        {QStringLiteral("ESTOQUE"), QStringLiteral("ESTOQUE")},
        {QStringLiteral("VENDAS"), QStringLiteral("VENDAS")},
        {QStringLiteral("CONTAS"), QStringLiteral("RECEBER")},
        {QStringLiteral("TABELA_PRECO"), QStringLiteral("TABELA_PRECO")},
    };
    return m;
}

// Value of a column of the current row, or missing when the set is empty.
QVariant valorOuNulo(const DataSet &q, const QString &coluna)
{
    return q.isEmpty() ? QVariant() : q.value(coluna);
}

} // namespace

TdmSinc::TdmSinc(TdmPrincipal *principal, QObject *parent)
    : QObject(parent),
      qryOnlineExecutaGeral(&connRemoto, QStringLiteral("qryOnlineExecutaGeral")),
      qryLocalExecutaGeral(&principal->connLocal, QStringLiteral("qryLocalExecutaGeral")),
      qryBuscaFoto(&connRemoto, QStringLiteral("qryBuscaFoto")),
      qryPermissoes(principal->permissoes.qryPermissoes),
      qrySubirPessoas(&principal->connLocal, QStringLiteral("qrySubirPessoas")),
      qryReceberPessoaOnline(&connRemoto, QStringLiteral("qryReceberPessoaOnline")),
      qryBuscaPessoaOnline(&connRemoto, QStringLiteral("qryBuscaPessoaOnline")),
      qryBuscaEmailOnline(&connRemoto, QStringLiteral("qryBuscaEmailOnline")),
      qryBuscaPessoaFoneOnline(&connRemoto, QStringLiteral("qryBuscaPessoaFoneOnline")),
      qryBuscaProdutosOnlineSinc(&connRemoto, QStringLiteral("qryBuscaProdutosOnlineSinc")),
      qryDeletaProdutosInativos(&principal->connLocal, QStringLiteral("qryDeletaProdutosInativos")),
      qrySobeVendas(&principal->connLocal, QStringLiteral("qrySobeVendas")),
      m_dm(principal)
{
    setObjectName(QStringLiteral("dmSinc"));
    qrySubirPessoas.setSql(SqlSubirPessoas);
    qryReceberPessoaOnline.setSql(SqlReceberPessoaOnline);
    qryBuscaPessoaOnline.setSql(SqlBuscaPessoaOnline);
    qryBuscaEmailOnline.setSql(SqlBuscaEmailOnline);
    qryBuscaPessoaFoneOnline.setSql(SqlBuscaPessoaFoneOnline);
    qryBuscaProdutosOnlineSinc.setSql(SqlBuscaProdutosOnlineSinc);
    qryDeletaProdutosInativos.setSql(SqlDeletaProdutosInativos);
    qrySobeVendas.setSql(SqlSobeVendas);
}

void TdmSinc::DataModuleCreate()
{
    m_dm->qryTrazCNPJ.close();
    m_dm->qryTrazCNPJ.open();
    CNPJ = m_dm->qryTrazCNPJ.isEmpty() ? QString() : m_dm->qryTrazCNPJ.asString(QStringLiteral("EMITENTE_CNPJ"));
}

void TdmSinc::aplicarConfiguracao(const ConfigCentral &config)
{
    m_config = config;
    SqlConnection &c = connRemoto;
    c.close();
    c.setDriver(QStringLiteral("QMYSQL"));
    c.setHostName(config.ServidorRemoto);
    c.setPort(config.PortaRemota);
    // One server or several (ServidorRemoto=a:p1,b:p2,...): a connection
    // uses the first that answers.
    QVector<SqlConnection::Address> servidores;
    for (const EnderecoServidor &e : config.servidores())
        servidores << SqlConnection::Address{e.host, e.porta};
    c.setAddresses(servidores);
    // Several servers make a cluster (Galera): a device that moves to
    // another server after a failure must read what the previous one
    // committed before it looks its rows up by GUID again.
    c.setInitStatements(servidores.size() > 1 ? QStringList{QStringLiteral("SET SESSION wsrep_sync_wait = 1")}
                                              : QStringList{});
    c.setDatabaseName(config.BancoRemoto);
    c.setUserName(config.UsuarioRemoto);
    c.setPassword(config.SenhaRemota);
    // Seconds. A dead server or a lost link ends the operation with the
    // driver's message instead of holding the run forever; the read limit
    // leaves room for the largest download set. The server counts the rows
    // an UPDATE matched, not only those it changed, so that the transfers
    // can check that each write reached exactly its rows (writing a row's
    // own values again is no failure).
    QString opcoes = QStringLiteral(
        "MYSQL_OPT_CONNECT_TIMEOUT=10;MYSQL_OPT_READ_TIMEOUT=120;MYSQL_OPT_WRITE_TIMEOUT=120;CLIENT_FOUND_ROWS=1");
    // TLS with the server verified around every physical connection, and a
    // credential store that could not be read refusing every connection.
    const QString opcoesTls = ConexaoSegura::aplicar(c, config);
    if (!opcoesTls.isEmpty())
        opcoes += QLatin1Char(';') + opcoesTls;
    c.setConnectOptions(opcoes);
}

// ---------------------------------------------------------------------------
// Connectivity probe and credential check
// ---------------------------------------------------------------------------

bool TdmSinc::TemInternet()
{
    const bool respondeu = sondar();
    m_ultimaSonda.storeRelease(respondeu ? 1 : 0);
    return respondeu;
}

bool TdmSinc::sondar()
{
    try {
        // Each address of the setting in turn; the first that accepts a
        // connection is enough.
        for (const EnderecoServidor &e : m_config.enderecosTeste()) {
            if (e.porta <= 0 || e.porta > 65535)
                continue;
            QTcpSocket socket;
            socket.connectToHost(e.host, quint16(e.porta));
            if (!socket.waitForConnected(kTempoLimiteTeste)) {
                socket.abort();
                continue;
            }
            // Nothing is sent or read: closing at once loses nothing.
            socket.abort();
            return true;
        }
        return false;
    } catch (...) {
        return false;
    }
}

bool TdmSinc::validarSenha(const QString &user, const QString &senha)
{
    qryOnlineExecutaGeral.close();
    qryOnlineExecutaGeral.setSql(QStringLiteral("select * from USUARIOS where EMAIL = :email and Senha = :senha"));
    qryOnlineExecutaGeral.setParam(QStringLiteral("email"), user);
    qryOnlineExecutaGeral.setParam(QStringLiteral("senha"), senha);
    qryOnlineExecutaGeral.open();
    return !qryOnlineExecutaGeral.isEmpty();
}

// ---------------------------------------------------------------------------
// Users, company and permissions
// ---------------------------------------------------------------------------

void TdmSinc::SincronizaUsuarios(const QString &email, const QString &senha)
{
    if (!TemInternet())
        return;

    // The user (the first row; every value missing when there is none).
    qryOnlineExecutaGeral.close();
    qryOnlineExecutaGeral.setSql(QStringLiteral("select * from USUARIOS where EMAIL = :email and SENHA = :senha"));
    qryOnlineExecutaGeral.setParam(QStringLiteral("email"), email);
    qryOnlineExecutaGeral.setParam(QStringLiteral("senha"), senha);
    qryOnlineExecutaGeral.open();
    const bool temUsuario = !qryOnlineExecutaGeral.isEmpty();
    const QVariant idUsuario = valorOuNulo(qryOnlineExecutaGeral, QStringLiteral("ID"));
    const QVariant nomeUsuario = valorOuNulo(qryOnlineExecutaGeral, QStringLiteral("USUARIO"));
    const QVariant emailUsuario = valorOuNulo(qryOnlineExecutaGeral, QStringLiteral("EMAIL"));
    const QVariant ativo = valorOuNulo(qryOnlineExecutaGeral, QStringLiteral("ATIVO"));
    const QVariant cnpjUsuario = valorOuNulo(qryOnlineExecutaGeral, QStringLiteral("EMITENTE_CNPJ"));
    const QString senhaCentral = temUsuario ? qryOnlineExecutaGeral.asString(QStringLiteral("SENHA")) : QString();

    // The company.
    qryBuscaFoto.close();
    qryBuscaFoto.setSql(QStringLiteral("select * from EMITENTE where CNPJ = :cnpj"));
    qryBuscaFoto.setParam(QStringLiteral("cnpj"), cnpjUsuario);
    qryBuscaFoto.open();

    // The device's configuration row for this e-mail.
    qryLocalExecutaGeral.close();
    qryLocalExecutaGeral.setSql(QStringLiteral("select * from configuracao where EMAIL = :email"));
    qryLocalExecutaGeral.setParam(QStringLiteral("email"), email);
    qryLocalExecutaGeral.open();
    qryLocalExecutaGeral.edit();   // a new row when there is none
    qryLocalExecutaGeral.setValue(QStringLiteral("ID_USUARIO"), idUsuario);
    qryLocalExecutaGeral.setValue(QStringLiteral("NOME_VENDEDOR"), nomeUsuario);
    qryLocalExecutaGeral.setValue(QStringLiteral("EMAIL"), emailUsuario);
    qryLocalExecutaGeral.setValue(QStringLiteral("SENHA"), temUsuario ? QVariant(VerificadorSenha::gerar(senhaCentral)) : QVariant());
    qryLocalExecutaGeral.setValue(QStringLiteral("CREDENCIADO"), ativo);
    qryLocalExecutaGeral.setValue(QStringLiteral("EMITENTE_CNPJ"), cnpjUsuario);
    qryLocalExecutaGeral.setValue(QStringLiteral("REVENDA_FOTO"), valorOuNulo(qryBuscaFoto, QStringLiteral("REVENDA_FOTO")));

    // The user's permissions and salesperson code.
    qryOnlineExecutaGeral.close();
    qryOnlineExecutaGeral.setSql(
        QStringLiteral("select * from USUARIOS_MODULOS where EMITENTE_CNPJ = :cnpj and ID_USUARIO = :id"));
    qryOnlineExecutaGeral.setParam(QStringLiteral("cnpj"), cnpjUsuario);
    qryOnlineExecutaGeral.setParam(QStringLiteral("id"), idUsuario);
    qryOnlineExecutaGeral.open();
    const bool temModulos = !qryOnlineExecutaGeral.isEmpty();
    qryLocalExecutaGeral.setValue(QStringLiteral("COD_VENDEDOR"),
                                  temModulos ? qryOnlineExecutaGeral.asInteger(QStringLiteral("VENDAS_ID_PESSOA")) : 0);

    // The device's writes in one transaction: a sign-in cut short (a full
    // disk, the app killed) leaves the former permission row and account
    // whole instead of a device without permissions.
    m_dm->connLocal.begin();
    try {
        // Exactly one permission row afterwards.
        qryPermissoes.close();
        qryPermissoes.setSql(QStringLiteral("DELETE FROM usuarios_modulos"));
        qryPermissoes.execSql();
        qryPermissoes.setSql(Permissoes::Sql);
        qryPermissoes.open();
        qryPermissoes.append();
        for (const auto &[local, central] : mapaPermissoes())
            qryPermissoes.setValue(local, valorOuNulo(qryOnlineExecutaGeral, central));
        qryPermissoes.post();

        qryLocalExecutaGeral.post();

        // A row emptied earlier, when the central database stopped knowing
        // the user, can no longer be signed in with; once the account is
        // stored again it would only stand first in the table, before the
        // real one.
        if (temUsuario) {
            DataSet limpeza(&m_dm->connLocal, QStringLiteral("qryLimpaConfiguracao"));
            limpeza.setSql(QStringLiteral("DELETE FROM configuracao WHERE coalesce(EMAIL, '') = ''"));
            limpeza.execSql();
        }
        m_dm->connLocal.commit();
    } catch (...) {
        m_dm->connLocal.rollback();
        throw;
    }
}

// ---------------------------------------------------------------------------
// Transfers
// ---------------------------------------------------------------------------

void TdmSinc::SincPessoasUp()
{
    Contagem contagem(this);
    subir(subidaPessoas());
    renovarConexoes();
    subir(subidaPessoasEmail());
    subir(subidaPessoasFone());
}

void TdmSinc::SincPessoasDown()
{
    Contagem contagem(this);
    baixar(descidaPessoas());
    baixar(descidaPessoasEmail());
    baixar(descidaPessoasFone());
}

void TdmSinc::SincProdutosUp()
{
    Contagem contagem(this);
    subir(subidaProdutos());
}

void TdmSinc::SincProdutosDown()
{
    Contagem contagem(this);
    baixar(descidaProdutos());
    qryDeletaProdutosInativos.close();
    qryDeletaProdutosInativos.setSql(SqlDeletaProdutosInativos);
    qryDeletaProdutosInativos.execSql();
}

void TdmSinc::SincTabelaPrecoDown()
{
    Contagem contagem(this);
    baixar(descidaTabelaPreco());
}

void TdmSinc::SincTabelaPrecoFixoDown()
{
    Contagem contagem(this);
    baixar(descidaTabelaPrecoFixo());
}

void TdmSinc::SincVendasUp()
{
    Contagem contagem(this);
    subir(subidaVendas());
}

void TdmSinc::SincVendasItensUp()
{
    Contagem contagem(this);
    subir(subidaVendasItens());
}

void TdmSinc::SincVendasDown()
{
    // Orders never come back to the device.
    Contagem contagem(this);
}

void TdmSinc::SincVendasItensDown()
{
    Contagem contagem(this);
}

void TdmSinc::SincContasReceberUp()
{
    Contagem contagem(this);
    subir(subidaContasReceber());
}

void TdmSinc::SincContasReceberDown()
{
    Contagem contagem(this);
    baixar(descidaContasReceber());
}

void TdmSinc::SincDataAtt()
{
    Contagem contagem(this);
    DataSet &cfg = m_dm->qryConfiguracoes;
    // Only the signed-in account's row is stamped; never a new, empty row.
    if (!cfg.active() || cfg.isEmpty())
        throw AppError(QStringLiteral("Nenhum usuário conectado: entre no aplicativo antes de sincronizar."));
    // Whole seconds: the value kept in the open row is the one stored.
    QDateTime agora = QDateTime::currentDateTime();
    agora.setTime(QTime(agora.time().hour(), agora.time().minute(), agora.time().second()));
    cfg.edit();
    cfg.setValue(QStringLiteral("DATA_ULTIMA_SINCRONIZACAO"), agora);
    cfg.post();
}

void TdmSinc::SincronizarLogout()
{
    Contagem contagem(this);
    SincPessoasUp();
    SincProdutosUp();
    SincVendasUp();
    SincVendasItensUp();
    SincContasReceberUp();
}

// ---------------------------------------------------------------------------
// Account row, connections, permissions
// ---------------------------------------------------------------------------

void TdmSinc::reabrirConfiguracao()
{
    DataSet &cfg = m_dm->qryConfiguracoes;
    if (cfg.sql().trimmed().isEmpty())
        throw AppError(QStringLiteral("Nenhum usuário conectado: entre no aplicativo antes de sincronizar."));
    cfg.close();
    cfg.open();
}

void TdmSinc::recarregarCNPJ()
{
    reabrirConfiguracao();
    DataSet &cfg = m_dm->qryConfiguracoes;
    CNPJ = cfg.isEmpty() ? QString() : cfg.asString(QStringLiteral("EMITENTE_CNPJ"));
}

void TdmSinc::renovarConexoes()
{
    connRemoto.close();
    connRemoto.open();
    m_dm->qryConfiguracoes.close();
    // Closing the local connection closes the queries open on it.
    for (DataSet *q : {&qryLocalExecutaGeral, &qryPermissoes, &qrySubirPessoas, &qryDeletaProdutosInativos,
                       &qrySobeVendas})
        q->close();
    m_dm->connLocal.close();
    m_dm->connLocal.open();
    recarregarCNPJ();
}

void TdmSinc::repetir(const std::function<void()> &passo)
{
    Repeticao::executar(passo, [this] {
        // The server is gone: the next use connects again, from the next
        // server of the setting.
        connRemoto.close();
        connRemoto.nextAddress();
    });
}

void TdmSinc::iniciarExecucao()
{
    connRemoto.open();
    recarregarCNPJ();
}


// ---------------------------------------------------------------------------
// Runs
// ---------------------------------------------------------------------------

QVector<TdmSinc::Passo> TdmSinc::sequencia(Execucao execucao)
{
    const QString prefixo = QStringLiteral("Aguarde, estamos sincronizando informações ");
    const Passo pessoasUp{prefixo + QStringLiteral("Pessoas Up..."), &TdmSinc::SincPessoasUp};
    const Passo pessoasDown{prefixo + QStringLiteral("Pessoas Down..."), &TdmSinc::SincPessoasDown};
    const Passo produtosUp{prefixo + QStringLiteral("Produtos Up..."), &TdmSinc::SincProdutosUp};
    const Passo produtosDown{prefixo + QStringLiteral("Produtos Down..."), &TdmSinc::SincProdutosDown};
    const Passo tabelaFixo{prefixo + QStringLiteral("Tabela Preço Fixo..."), &TdmSinc::SincTabelaPrecoFixoDown};
    const Passo tabela{prefixo + QStringLiteral("Tabela Preço..."), &TdmSinc::SincTabelaPrecoDown};
    const Passo vendasUp{prefixo + QStringLiteral("Vendas Up..."), &TdmSinc::SincVendasUp};
    const Passo itensUp{prefixo + QStringLiteral("Vendas Itens Up..."), &TdmSinc::SincVendasItensUp};
    const Passo contasUp{prefixo + QStringLiteral("Contas Receber Up..."), &TdmSinc::SincContasReceberUp};
    const Passo contasDown{prefixo + QStringLiteral("Contas Receber Down..."), &TdmSinc::SincContasReceberDown};
    const Passo dataAtt{prefixo + QStringLiteral("última data att..."), &TdmSinc::SincDataAtt};

    switch (execucao) {
    case Execucao::Menu:
        // A pending product goes up before the download rewrites it.
        return {pessoasUp, pessoasDown, produtosUp, produtosDown, tabelaFixo, tabela, vendasUp, itensUp, contasUp,
                contasDown, dataAtt};
    case Execucao::Clientes:
        return {pessoasUp, pessoasDown};
    case Execucao::Produtos:
        return {produtosUp, produtosDown, tabelaFixo, tabela};
    case Execucao::Vendas:
        return {pessoasUp, vendasUp, itensUp};
    case Execucao::ContasReceber:
        return {pessoasUp, pessoasDown, contasUp, contasDown};
    case Execucao::Logout:
        return {pessoasUp, produtosUp, vendasUp, itensUp, contasUp};
    }
    return {};
}

void TdmSinc::executar(const QVector<Passo> &passos, const std::function<void(const QString &)> &aoIniciarPasso)
{
    executar(passos, aoIniciarPasso, {});
}

void TdmSinc::executar(const QVector<Passo> &passos, const std::function<void(const QString &)> &aoIniciarPasso,
                       const std::function<void(const Passo &, int)> &aoConcluirPasso)
{
    for (const Passo &passo : passos) {
        m_progressoFeitas.storeRelaxed(0);
        m_progressoTotal.storeRelaxed(0);
        if (aoIniciarPasso)
            aoIniciarPasso(passo.rotulo);
        (this->*passo.procedimento)();
        if (aoConcluirPasso)
            aoConcluirPasso(passo, m_linhas);
    }
}

TdmSinc *dmSinc()
{
    return Registry::get<TdmSinc>(QStringLiteral("dmSinc"));
}
