#pragma once
// Data module of the receivables screens: a customer's open receivables,
// the customer of the receivable being edited, and the rule of what saving
// the receivable editor writes (a receipt, or only the edited boxes).
//
// A receivable is open on the device while its RECEBIDO_MOBILE is "N". A
// receipt recorded here sets RECEBIDO_MOBILE "S", the date of receipt, the
// observations followed by the receipt note, and marks the row pending
// upload (-2); RECEBIDO, VALOR and VALOR_RECEBIDO are left as they are (the
// receivables upload sends RECEBIDO "Sim" for such a row).

#include "DataSet.h"

#include <QDate>
#include <QObject>
#include <QVariant>

class TdmPrincipal;

class TdmContasReceber : public QObject {
    Q_OBJECT
public:
    // `principal` null: the application-wide principal data module.
    explicit TdmContasReceber(TdmPrincipal *principal = nullptr, QObject *parent = nullptr);

    // "select * from CONTAS_RECEBER" / "where id_pessoa = :id_pessoa AND
    // recebido_mobile = 'N'" / "order by data_vencimento".
    static const QString SqlBuscaContasPorCliente;
    // "SELECT * FROM PESSOAS WHERE ID = :id_cliente".
    static const QString SqlBuscaClienteEdtCR;
    // Characters OBSERVACAO holds (on the device and centrally).
    static constexpr int TamanhoObservacao = 120;
    // What separates the observations from the receipt note.
    static const QString QuebraLinha;   // CR LF

    // The open receivables of one customer, earliest due date first; the
    // receivable editor works on its current row.
    DataSet qryBuscaContasPorCliente;
    // The customer of the receivable being edited (only its name is shown).
    DataSet qryBuscaClienteEdtCR;

    // Reopens the open receivables of the customer whose numeric ID is
    // `idPessoa`; true when there is at least one. A customer made on the
    // device (ID -1, shared by every such customer, or no ID at all) has none
    // of its own: the list is left empty instead of showing whatever
    // receivables carry that ID.
    bool ListarContasDoCliente(const QVariant &idPessoa);
    // Makes the receivable with `guid` the current row, looking first at
    // position `linha`; false when the list no longer holds it.
    bool posicionarConta(int linha, const QString &guid);

    // True when a RECEBIDO value means received centrally: "Sim" in any
    // letter case ("SIM", "Sim", "sim").
    static bool contaRecebida(const QString &recebido);
    // The same for the current receivable.
    bool contaAtualRecebida() const;

    // --- the receivable editor

    // Reopens the customer of the current receivable (by its ID_PESSOA),
    // puts the receivable into edit state and returns the customer's RAZAO
    // (empty when the customer is not on the device).
    QString iniciarEdicao();

    // "Recebido de <nome> em <hoje> através do Mobile.", the date in the
    // process's short date format; a name too long for the note to fit
    // OBSERVACAO on its own is shortened and ends in "…".
    static QString notaRecebimento(const QString &nomeCliente, const QDate &hoje);
    // The observations followed by CR LF and the receipt note.
    static QString observacaoComNota(const QString &observacoes, const QString &nomeCliente, const QDate &hoje);
    // How many characters the observations may have so that they, CR LF and
    // the note fit OBSERVACAO (never negative: the note alone always fits).
    static int limiteObservacoes(const QString &nomeCliente, const QDate &hoje);

    // What the editor holds when it is saved.
    struct Edicao {
        QString recebido;          // text of the "Recebido" box; only "Sim" records a receipt
        QDate dataRecebimento;     // the date picker
        QString observacoes;       // the observations box
        QString documento;         // the document box
        QString nomeCliente;       // the name box, named by the receipt note
        QDate hoje = QDate::currentDate();
    };
    enum class Resultado {
        Salvo,
        ObservacaoLonga   // nothing written; the row stays in edit state
    };
    // Writes the edited receivable: with "Sim", the receipt (RECEBIDO_MOBILE
    // "S", DATA_RECEBIMENTO, OBSERVACAO with the note, SINCRONIZAR_REGISTRO
    // -2); in every case a changed document, and without a receipt a changed
    // observations text (such changes alone are not marked for upload).
    // Refuses, writing nothing, when OBSERVACAO would pass its 120
    // characters. Database errors propagate with the row still in edit state.
    Resultado salvarConta(const Edicao &edicao);
    // Drops the pending changes of the receivable.
    void cancelarEdicao();

private:
    void editarContaAtual();
};

// The application-wide instance.
TdmContasReceber *dmContasReceber();
