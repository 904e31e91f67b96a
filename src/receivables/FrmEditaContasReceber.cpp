/*
 * Edits the receivables module's current receivable: its document, whether it was received, and
 * for a receipt the date and observations. FormShow starts the edit in the module and fills the
 * fields from the receivables query. Saving and going back each ask first, then call salvarConta
 * or cancelarEdicao. Any other close cancels, tracked by m_editando and m_concluido. The
 * observations are capped at a limit computed from the customer name and the date, so they fit
 * with the receipt note. An event filter reveals the receipt fields on leaving the status box and
 * scrolls the focused text boxes above the on-screen keyboard.
 */
#include "FrmEditaContasReceber.h"

#include "LimiteColuna.h"
#include "Cabecalho.h"
#include "Controls.h"
#include "CoresContas.h"
#include "DmContasReceber.h"
#include "Precos.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>

// The arrow of the pickers lives in this library's resources; a static
// library has to register them itself.
static void registrarRecursos()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, hence this file-scope function. The
    // static local makes the registration happen once per process however many editors are built.
    static const bool feito = [] {
        Q_INIT_RESOURCE(contas);
        return true;
    }();
    Q_UNUSED(feito);
}

namespace {

// Compared with the combo's current text exactly, so only these spellings count as an answer.
const QString kSim = QStringLiteral("Sim");
const QString kNao = QStringLiteral("Não");

QColor cor(unsigned argb) { return QColor::fromRgba(QRgb(argb)); }

// Field captions in the soft text colour.
QLabel *rotulo(const QString &texto, QWidget *parent)
{
    auto *l = new QLabel(texto, parent);
    l->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: bold; background: transparent;")
                         .arg(cor(CoresContas::TextoSuave).name()));
    return l;
}

// White rounded boxes for the picker, the combo, the value and the memo.
QString estiloCaixas()
{
    return QStringLiteral(
        "QComboBox, QDateEdit, QPlainTextEdit, QLabel#lblValorConta {"
        "  background: white; border: 1px solid #808080; border-radius: 10px; padding: 4px 10px;"
        "  font-size: 15px; color: #22283E; }"
        "QComboBox, QDateEdit, QLabel#lblValorConta { min-height: 36px; }"
        "QComboBox::drop-down, QDateEdit::drop-down { border: none; width: 32px; }"
        "QComboBox::down-arrow, QDateEdit::down-arrow { image: url(:/contas/seta_baixo.svg); width: 18px; height: 18px; }"
        "QLabel#lblValorConta { font-weight: bold; color: #0B8601; }");
}

} // namespace

// Delegates with a null module, so dm() resolves to the application-wide one.
TFrmEditaContasReceber::TFrmEditaContasReceber(QWidget *parent) : TFrmEditaContasReceber(nullptr, parent) {}

TFrmEditaContasReceber::TFrmEditaContasReceber(TdmContasReceber *dm, QWidget *parent)
    : TForm(QStringLiteral("FrmEditaContasReceber"), QStringLiteral("Cadastro contas a receber"), parent), m_dm(dm)
{
    setOpensMaximized(true);
    // Registered before montar, whose stylesheet refers to the arrow image.
    registrarRecursos();
    montar();
}

TdmContasReceber *TFrmEditaContasReceber::dm() const
{
    return m_dm ? m_dm : dmContasReceber();
}

void TFrmEditaContasReceber::montar()
{
    setStyleSheet(QStringLiteral("TFrmEditaContasReceber { background: %1; }").arg(cor(CoresContas::Fundo).name()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_imgVoltar = imagemBotao(QStringLiteral("ImgVoltar"), QStringLiteral("back"), this);
    m_imgSalvar = imagemBotao(QStringLiteral("ImgSalvar"), QStringLiteral("save"), this);
    layout->addWidget(montarCabecalho(this, QStringLiteral("Conta a Receber"), cor(CoresContas::Cabecalho), m_imgVoltar,
                                      m_imgSalvar));

    // Kept in m_scroll for the keyboard avoidance in eventFilter.
    auto *scroll = m_scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("VertScrollBox1"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(barraRolagemFina());
    auto *conteudo = new QWidget(scroll);
    conteudo->setObjectName(QStringLiteral("conteudoConta"));
    // Without WA_StyledBackground a plain QWidget would not paint its stylesheet background.
    conteudo->setAttribute(Qt::WA_StyledBackground);
    conteudo->setStyleSheet(QStringLiteral("QWidget#conteudoConta { background: %1; }").arg(cor(CoresContas::Fundo).name())
                            + estiloCaixas());
    // Kept in m_campos because eventFilter changes its bottom margin.
    auto *campos = m_campos = new QVBoxLayout(conteudo);
    campos->setContentsMargins(14, 14, 14, 14);
    campos->setSpacing(6);

    m_nome = new TFieldBox(QStringLiteral("recNomeCliente"), QStringLiteral("EdtNomeCliente"),
                           QStringLiteral("Nome do Cliente"), conteudo);
    m_nome->setFixedHeight(46);
    // Only shown: the customer is not changed here, and the receipt note
    // names the customer as registered.
    m_nome->edit()->setReadOnly(true);
    m_documento = new TFieldBox(QStringLiteral("recDocumento"), QStringLiteral("EdtDocumento"),
                                QStringLiteral("Documento do cliente"), conteudo);
    m_documento->setFixedHeight(46);
    // The document box is bound to the DOCUMENTO column through LimiteColuna.
    LimiteColuna::aplicar(m_documento->edit(), QStringLiteral("CONTAS_RECEBER"), QStringLiteral("DOCUMENTO"));
    campos->addWidget(rotulo(QStringLiteral("Cliente"), conteudo));
    campos->addWidget(m_nome);
    campos->addSpacing(4);
    campos->addWidget(rotulo(QStringLiteral("Documento"), conteudo));
    campos->addWidget(m_documento);
    campos->addSpacing(4);

    campos->addWidget(rotulo(QStringLiteral("Recebido"), conteudo));
    m_status = new QComboBox(conteudo);
    m_status->setObjectName(QStringLiteral("statusBox"));
    m_status->setEditable(true);
    // Editable, but typed text is never added as a new item.
    m_status->setInsertPolicy(QComboBox::NoInsert);
    // What is typed is what counts: no completion turns "s" into "Sim".
    m_status->setCompleter(nullptr);
    m_status->addItems({kSim, kNao});
    // Index 1 is kNao, so the default answer is "not received".
    m_status->setCurrentIndex(1);
    m_status->installEventFilter(this);
    // Both the combo and its line edit are watched, because the focus can leave from either one.
    m_status->lineEdit()->installEventFilter(this);
    // What is typed decides the receipt state kept on the device.
    LimiteColuna::aplicar(m_status, QStringLiteral("CONTAS_RECEBER"), QStringLiteral("RECEBIDO_MOBILE"));
    campos->addWidget(m_status);
    campos->addSpacing(4);

    // The date, value and observations appear only while the status reads kSim.
    m_grupo = new QWidget(conteudo);
    m_grupo->setObjectName(QStringLiteral("Layout1"));
    auto *grupo = new QVBoxLayout(m_grupo);
    grupo->setContentsMargins(0, 0, 0, 0);
    grupo->setSpacing(6);
    grupo->addWidget(rotulo(QStringLiteral("Data de Recebimento"), m_grupo));
    m_data = new QDateEdit(m_grupo);
    m_data->setObjectName(QStringLiteral("edtDataRecebimento"));
    m_data->setCalendarPopup(true);
    m_data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_data->setDate(QDate::currentDate());
    grupo->addWidget(m_data);
    grupo->addSpacing(4);
    grupo->addWidget(rotulo(QStringLiteral("Valor"), m_grupo));
    m_valor = new QLabel(QStringLiteral("R$ 0,00"), m_grupo);
    m_valor->setObjectName(QStringLiteral("lblValorConta"));
    grupo->addWidget(m_valor);
    grupo->addSpacing(4);
    grupo->addWidget(rotulo(QStringLiteral("Observações:"), m_grupo));
    m_memo = new QPlainTextEdit(m_grupo);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setFixedHeight(110);
    // Tab moves focus instead of typing a tab character.
    m_memo->setTabChangesFocus(true);
    grupo->addWidget(m_memo);
    m_restantes = new QLabel(m_grupo);
    m_restantes->setObjectName(QStringLiteral("lblCaracteresRestantes"));
    m_restantes->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grupo->addWidget(m_restantes);
    m_grupo->hide();
    campos->addWidget(m_grupo);
    campos->addStretch(1);

    scroll->setWidget(conteudo);
    layout->addWidget(scroll, 1);

    // Keyboard avoidance of the boxes that take typing.
    for (QWidget *w : {static_cast<QWidget *>(m_documento->edit()), static_cast<QWidget *>(m_memo)})
        w->installEventFilter(this);

    connect(m_imgVoltar, &TClickLabel::clicked, this, &TFrmEditaContasReceber::ImgVoltarClick);
    connect(m_imgSalvar, &TClickLabel::clicked, this, &TFrmEditaContasReceber::ImgSalvarClick);
    // Choosing an item and typing in the box both change its text.
    connect(m_status, &QComboBox::currentTextChanged, this, &TFrmEditaContasReceber::statusBoxChange);
    // Both signals lead to the same handler, so the group follows the text however it changed.
    connect(m_status, &QComboBox::editTextChanged, this, &TFrmEditaContasReceber::statusBoxChange);
    connect(m_memo, &QPlainTextEdit::textChanged, this, &TFrmEditaContasReceber::observacoesMudaram);
}

void TFrmEditaContasReceber::FormShow()
{
    // Reset on every show, so no earlier answer carries over.
    m_data->setDate(QDate::currentDate());
    m_status->setCurrentIndex(m_status->findText(kNao));
    m_grupo->hide();
    m_concluido = false;

    TdmContasReceber *modulo = dm();
    // iniciarEdicao returns the customer name. m_editando is set right after it, so from here on a
    // close without save or cancel is undone in FormClose.
    m_nome->edit()->setText(modulo->iniciarEdicao());
    m_editando = true;
    const DataSet &conta = modulo->qryBuscaContasPorCliente;
    LimiteColuna::mostrar(m_documento->edit(), conta.asString(QStringLiteral("DOCUMENTO")));
    // The receivable's VALOR shown after "R$ " through Precos::curto.
    m_valor->setText(QStringLiteral("R$ ") + Precos::curto(conta.asFloat(QStringLiteral("VALOR"))));

    // The observations box takes what fits with the receipt note.
    m_hoje = QDate::currentDate();
    // The limit may come out negative when the customer name alone leaves no room;
    // recusarObservacaoLonga words its message for that case.
    m_limite = TdmContasReceber::limiteObservacoes(m_nome->edit()->text(), m_hoje);
    {
        // Blocked so the stored text is not checked by observacoesMudaram. Stored text over the
        // limit is kept, and the counter then shows how far over it is.
        const QSignalBlocker bloqueio(m_memo);
        m_memo->setPlainText(conta.asString(QStringLiteral("OBSERVACAO")));
    }
    // The stored text becomes the accepted text that later edits are measured against.
    m_textoAceito = m_memo->toPlainText();
    mostrarRestantes();
}

void TFrmEditaContasReceber::FormClose()
{
    // Closing the window any other way is a cancel: the receivable does not
    // stay half edited.
    if (m_editando && !m_concluido) {
        // m_concluido is false here, so the edit was neither saved nor cancelled through the
        // dialogs; the module's edit is cancelled.
        if (TdmContasReceber *modulo = dm())
            modulo->cancelarEdicao();
    }
    m_editando = false;
}

void TFrmEditaContasReceber::FormKeyUp(int &key)
{
    // Adds nothing to the base handling.
    TForm::FormKeyUp(key);
}

bool TFrmEditaContasReceber::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the status box, from the combo or its line edit, may reveal the receipt fields.
    if ((watched == m_status || watched == m_status->lineEdit()) && event->type() == QEvent::FocusOut)
        statusBoxExit();
    if (watched == m_documento->edit() || watched == m_memo) {
        if (event->type() == QEvent::FocusIn) {
            // The extra bottom margin gives the scroll area enough range to lift the focused box
            // above the keyboard.
            m_campos->setContentsMargins(14, 14, 14, MargemTeclado);
            // Let the scroll box learn its new height before it is moved.
            m_campos->activate();
            // Sent at once instead of posted, so the scroll bar's maximum already covers the new
            // margin; setValue would otherwise be clamped to the old range.
            QEvent pedido(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(m_scroll, &pedido);
            const int topo = static_cast<QWidget *>(watched)->mapTo(m_scroll->widget(), QPoint(0, 0)).y();
            // The focused box ends up 90 pixels below the top of the visible area.
            m_scroll->verticalScrollBar()->setValue(topo - 90);
        } else if (event->type() == QEvent::FocusOut) {
            // The normal margin is restored and applied at once, so the extra space disappears as
            // soon as the box loses focus.
            m_campos->setContentsMargins(14, 14, 14, 14);
            m_campos->activate();
            QEvent pedido(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(m_scroll, &pedido);
        }
    }
    // The event is always passed on; nothing is swallowed here.
    return TForm::eventFilter(watched, event);
}

void TFrmEditaContasReceber::statusBoxChange()
{
    // Follows the text both ways: any text other than kSim hides the group.
    m_grupo->setVisible(m_status->currentText() == kSim);
}

void TFrmEditaContasReceber::statusBoxExit()
{
    // Only shows the group, never hides it.
    if (m_status->currentText() == kSim)
        m_grupo->show();
}

int TFrmEditaContasReceber::caracteresRestantes() const
{
    // Negative when the memo is over the limit.
    return m_limite - int(m_memo->toPlainText().size());
}

void TFrmEditaContasReceber::observacoesMudaram()
{
    const QString texto = m_memo->toPlainText();
    // Text that would not fit with the note is not taken in (as a box with
    // a maximum length refuses it); shortening is always allowed.
    if (texto.size() > m_limite && texto.size() > m_textoAceito.size()) {
        // The cursor is moved back by the number of characters added. Limit 10, accepted text of
        // 10, pasting "XYZ" at the end: cursor 13 minus 3 gives position 10 in the restored text.
        const int posicao = qMax(0, int(m_memo->textCursor().position() - (texto.size() - m_textoAceito.size())));
        {
            const QSignalBlocker bloqueio(m_memo);
            // Blocked so restoring the accepted text does not re-enter this handler.
            m_memo->setPlainText(m_textoAceito);
        }
        QTextCursor cursor = m_memo->textCursor();
        cursor.setPosition(qMin(posicao, int(m_textoAceito.size())));
        m_memo->setTextCursor(cursor);
    } else {
        m_textoAceito = texto;
    }
    mostrarRestantes();
}

void TFrmEditaContasReceber::mostrarRestantes()
{
    const int restantes = caracteresRestantes();
    QString texto;
    // E.g. 1 gives "Resta 1 caractere", 0 gives "Restam 0 caracteres" and -3 gives "3 caracteres
    // além do limite", shown in red.
    if (restantes == 1)
        texto = QStringLiteral("Resta 1 caractere");
    else if (restantes >= 0)
        texto = QStringLiteral("Restam %1 caracteres").arg(restantes);
    else
        texto = QStringLiteral("%1 caracteres além do limite").arg(-restantes);
    m_restantes->setText(texto);
    m_restantes->setStyleSheet(QStringLiteral("font-size: 12px; background: transparent; color: %1;")
                                   .arg(restantes < 0 ? QStringLiteral("#D32F2F") : cor(CoresContas::TextoSuave).name()));
}

void TFrmEditaContasReceber::recusarObservacaoLonga()
{
    // A negative m_limite means the name alone does not fit, so deleting observations would not
    // help. Otherwise the message says how many characters to delete.
    const QString texto =
        m_limite < 0
            ? QStringLiteral("O nome do cliente é longo demais para a nota do recebimento: a observação da conta "
                             "guarda %1 caracteres.")
                  .arg(TdmContasReceber::TamanhoObservacao)
            : QStringLiteral("As observações e a nota do recebimento passam dos %1 caracteres da observação da "
                             "conta. Apague %2 caractere(s) das observações.")
                  .arg(TdmContasReceber::TamanhoObservacao)
                  .arg(-caracteresRestantes());
    dialog()->Show(TIconDialog::Error, QStringLiteral("Aviso!"), texto, QStringLiteral("OK"));
}

void TFrmEditaContasReceber::ImgSalvarClick()
{
    // A receipt whose note cannot fit is refused before the question.
    if (m_status->currentText() == kSim && caracteresRestantes() < 0) {
        recusarObservacaoLonga();
        return;
    }
    // Saving continues in confirmarSalvar only on kSim; kNao leaves the editor open as it was.
    dialog()->Show(TIconDialog::Question, QStringLiteral("Pergunta"),
                   QStringLiteral("Quer mesmo alterar essa conta? As mudanças são irreversíveis"), kSim,
                   [this] { confirmarSalvar(); }, kNao, [] {});
}

void TFrmEditaContasReceber::confirmarSalvar()
{
    TdmContasReceber::Edicao edicao;
    edicao.recebido = m_status->currentText();
    edicao.dataRecebimento = m_data->date();
    edicao.observacoes = m_memo->toPlainText();
    edicao.documento = m_documento->edit()->text();
    edicao.nomeCliente = m_nome->edit()->text();
    // Today's date is read again at save time, not taken from m_hoje.
    edicao.hoje = QDate::currentDate();
    // On ObservacaoLonga the editor stays open with the message. On any other result the edit
    // counts as concluded and the window closes.
    if (dm()->salvarConta(edicao) == TdmContasReceber::Resultado::ObservacaoLonga) {
        recusarObservacaoLonga();
        return;
    }
    // Set before close(), so the check in FormClose does not cancel an edit that was saved.
    m_concluido = true;
    m_editando = false;
    close();
}

void TFrmEditaContasReceber::ImgVoltarClick()
{
    // Cancelling continues in confirmarCancelar only on kSim.
    dialog()->Show(TIconDialog::Question, QStringLiteral("Pergunta"),
                   QStringLiteral("Quer mesmo cancelar as alterações dessa conta?"), kSim,
                   [this] { confirmarCancelar(); }, kNao, [] {});
}

void TFrmEditaContasReceber::confirmarCancelar()
{
    // Cancelled here and then marked concluded, so FormClose does not cancel a second time.
    dm()->cancelarEdicao();
    m_concluido = true;
    m_editando = false;
    close();
}
