#pragma once
// The receivable editor: records on the device that one open receivable was
// paid. It works on the current row of the receivables data module's list
// (put into edit state when the editor is shown): the customer's name, the
// document, "Recebido" ("Sim" shows the receipt group: date of receipt, the
// value, the observations), and the save and cancel questions. What a save
// writes is the data module's rule (TdmContasReceber::salvarConta).
//
// The receivables screen creates a new editor for every receivable it
// opens; the editor deletes itself when closed.

#include "Form.h"

#include <QDate>

class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;
class TClickLabel;
class TdmContasReceber;
class TFieldBox;

class TFrmEditaContasReceber : public TForm {
    Q_OBJECT
public:
    // `dm` null: the application-wide receivables data module.
    explicit TFrmEditaContasReceber(QWidget *parent = nullptr);
    explicit TFrmEditaContasReceber(TdmContasReceber *dm, QWidget *parent = nullptr);

    // Handlers.
    void statusBoxChange();
    void statusBoxExit();
    void ImgSalvarClick();
    void ImgVoltarClick();
    // The "Sim" answers of the save and cancel questions.
    void confirmarSalvar();
    void confirmarCancelar();

    // How many more characters the observations box takes (negative when
    // the text, or the receipt note alone, does not fit).
    int caracteresRestantes() const;

    // Margin kept below the boxes while one of them has the focus, so that
    // the on-screen keyboard does not cover it.
    static constexpr int MargemTeclado = 250;

protected:
    void FormShow() override;
    void FormClose() override;
    void FormKeyUp(int &key) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montar();
    void observacoesMudaram();
    void mostrarRestantes();
    void recusarObservacaoLonga();
    TdmContasReceber *dm() const;

    TdmContasReceber *m_dm = nullptr;
    TClickLabel *m_imgVoltar = nullptr;
    TClickLabel *m_imgSalvar = nullptr;
    TFieldBox *m_nome = nullptr;
    TFieldBox *m_documento = nullptr;
    QComboBox *m_status = nullptr;
    QWidget *m_grupo = nullptr;
    QDateEdit *m_data = nullptr;
    QLabel *m_valor = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QLabel *m_restantes = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_campos = nullptr;

    QDate m_hoje;                 // the date named by the receipt note
    int m_limite = 0;             // characters the observations may have
    QString m_textoAceito;        // the observations as last accepted
    bool m_concluido = false;     // saved or cancelled
    bool m_editando = false;      // the receivable is in edit state
};
