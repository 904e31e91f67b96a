/*
 * Wraps the single USUARIOS_MODULOS row in a DataSet and answers flag queries from it; reabrir
 * must run after that row changes.
 */
#include "Permissoes.h"

#include "DmPrincipal.h"

const QString Permissoes::Sql = QStringLiteral("SELECT * FROM USUARIOS_MODULOS");

Permissoes::Permissoes(SqlConnection *local) : qryPermissoes(local, QStringLiteral("qryPermissoes"))
{
    qryPermissoes.setSql(Sql);
}

void Permissoes::reabrir()
{
    qryPermissoes.close();
    qryPermissoes.setSql(Sql);
    qryPermissoes.open();
}

bool Permissoes::permite(const QString &flag) const
{
    // A closed query, no row or an unknown column all deny.
    if (!qryPermissoes.active() || qryPermissoes.eof() || !qryPermissoes.hasField(flag))
        return false;
    return qryPermissoes.asString(flag) == QLatin1String("S");
}

bool permite(const QString &flag)
{
    TdmPrincipal *dm = dmPrincipal();
    return dm && dm->permissoes.permite(flag);
}
