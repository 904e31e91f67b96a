#pragma once
// The field status the dashboard shows under the date of the last sync: how
// many changes wait on the device to be sent, and whether the central
// server's probe answered ("sem conexão" when it did not).

#include <QString>

class TdmPrincipal;
class TdmSinc;

struct SituacaoCampo {
    int pendentes = 0;
    // -1 no probe yet, 0 no answer, 1 answered.
    int sonda = -1;

    // "3 alterações aguardando envio · sem conexão".
    QString texto() const;

    // Counts the pending rows and, with `sondar`, probes the server now
    // (up to the probe's timeout); otherwise the last probe's result. Safe
    // on a worker thread.
    static SituacaoCampo ler(TdmPrincipal *dm, TdmSinc *sinc, bool sondar);
};
