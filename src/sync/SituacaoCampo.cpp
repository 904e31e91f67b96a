#include "SituacaoCampo.h"

#include "DmPrincipal.h"
#include "DmSinc.h"

QString SituacaoCampo::texto() const
{
    QString out;
    if (pendentes == 0)
        out = QStringLiteral("Nenhuma alteração aguardando envio");
    else if (pendentes == 1)
        out = QStringLiteral("1 alteração aguardando envio");
    else
        out = QStringLiteral("%1 alterações aguardando envio").arg(pendentes);
    if (sonda == 0)
        out += QStringLiteral(" · sem conexão");
    else if (sonda == 1)
        out += QStringLiteral(" · conectado");
    return out;
}

SituacaoCampo SituacaoCampo::ler(TdmPrincipal *dm, TdmSinc *sinc, bool sondar)
{
    SituacaoCampo s;
    if (dm)
        s.pendentes = dm->totalPendentes();
    if (sinc) {
        if (sondar)
            sinc->TemInternet();
        s.sonda = sinc->ultimaSonda();
    }
    return s;
}
