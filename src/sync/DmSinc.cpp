#include "DmSinc.h"

#include "AppError.h"
#include "DmPrincipal.h"
#include "Registry.h"

TdmSinc::TdmSinc(TdmPrincipal *principal, QObject *parent)
    : QObject(parent),
      qryOnlineExecutaGeral(&principal->connRemoto, QStringLiteral("qryOnlineExecutaGeral")),
      qryLocalExecutaGeral(&principal->connLocal, QStringLiteral("qryLocalExecutaGeral")),
      qryBuscaFoto(&principal->connRemoto, QStringLiteral("qryBuscaFoto")),
      qryPermissoes(&principal->connLocal, QStringLiteral("qryPermissoes")),
      qrySubirPessoas(&principal->connLocal, QStringLiteral("qrySubirPessoas")),
      qryReceberPessoaOnline(&principal->connRemoto, QStringLiteral("qryReceberPessoaOnline")),
      qryBuscaPessoaOnline(&principal->connRemoto, QStringLiteral("qryBuscaPessoaOnline")),
      qryBuscaEmailOnline(&principal->connRemoto, QStringLiteral("qryBuscaEmailOnline")),
      qryBuscaPessoaFoneOnline(&principal->connRemoto, QStringLiteral("qryBuscaPessoaFoneOnline")),
      qryBuscaProdutosOnlineSinc(&principal->connRemoto, QStringLiteral("qryBuscaProdutosOnlineSinc")),
      qryDeletaProdutosInativos(&principal->connLocal, QStringLiteral("qryDeletaProdutosInativos")),
      qrySobeVendas(&principal->connLocal, QStringLiteral("qrySobeVendas")),
      m_dm(principal)
{
    setObjectName(QStringLiteral("dmSinc"));
    qryPermissoes.setSql(QStringLiteral("SELECT * FROM USUARIOS_MODULOS"));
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
}

void TdmSinc::reabrirPermissoes()
{
    qryPermissoes.close();
    qryPermissoes.setSql(QStringLiteral("SELECT * FROM USUARIOS_MODULOS"));
    qryPermissoes.open();
}

bool TdmSinc::permite(const QString &flag) const
{
    if (!qryPermissoes.active() || qryPermissoes.eof() || !qryPermissoes.hasField(flag))
        return false;
    return qryPermissoes.asString(flag) == QLatin1String("S");
}

TdmSinc *dmSinc()
{
    return Registry::get<TdmSinc>(QStringLiteral("dmSinc"));
}
