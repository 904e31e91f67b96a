/*
 * Binds a set of customer boxes to the principal data module's customer, telephone and e-mail
 * datasets. The editor filters focus events on each box's edit. Entering a box adds a keyboard
 * margin and scrolls the box near the top; leaving it formats and checks its text. novoCliente or
 * editarSelecionado fill the boxes and put the datasets into editing, and salvar writes the boxes
 * back. The city box's tag string carries the IBGE code between the exact-name lookup,
 * definirCidade, the loaded record and the save. Photos come from the camera or library actions
 * after a permission request and are encoded into FOTO for the next save.
 */
#include "EditorCliente.h"

#include "DmPrincipal.h"
#include "Permissoes.h"
#include "Form.h"
#include "Funcoes.h"
#include "LimiteColuna.h"
#include "Messages.h"
#include "Permissions.h"
#include "PhotoActions.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Column names of the telephone and e-mail rows, used both when loading and when writing them.
const QString kFone = QStringLiteral("FONE");
const QString kEmail = QStringLiteral("EMAIL");

// Lower-cases the ASCII capitals only; accented capitals stay as typed.
QString minusculasAscii(QString texto)
{
    for (QChar &c : texto) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return texto;
}

bool emEdicao(const DataSet &qry)
{
    return qry.state() == DataSet::State::Edit || qry.state() == DataSet::State::Insert;
}

// The city code as stored: an integer, or NULL without a code.
QVariant codigoIbge(const QString &tag)
{
    bool ok = false;
    // Trimmed first, so " 123 " stores 123. An empty or non-numeric tag gives a null QVariant, so
    // ID_IBGE is written as NULL.
    const qlonglong codigo = tag.trimmed().toLongLong(&ok);
    return ok ? QVariant(codigo) : QVariant();
}

QString tipoDoDocumento(const QString &documento)
{
    // Counts digits only: "12.345.678/0001-90" has 14 and gives "J"; 11 digits, any other count or
    // an empty text gives "F".
    return SomenteNumeros(documento).size() == 14 ? QStringLiteral("J") : QStringLiteral("F");
}

} // namespace

QList<TFieldBox *> CamposCliente::caixas() const
{
    // Listed in page order; the focus filter, limpar and the constructor walk this list.
    return {documento, razaoSocial, fantasia, inscricaoOuRg, endereco, numero, cep, bairro, cidade, email, fone};
}

EditorCliente::EditorCliente(TForm *form, TdmPrincipal *dm, const CamposCliente &campos)
    : EditorCliente(form, dm, campos, Opcoes())
{
}

EditorCliente::EditorCliente(TForm *form, TdmPrincipal *dm, const CamposCliente &campos, const Opcoes &opcoes)
    : QObject(form), m_form(form), m_dm(dm), m_campos(campos), m_opcoes(opcoes)
{
    m_permissao = new T99Permissions(this);
    m_actCamera = new TTakePhotoFromCameraAction(form);
    m_actGaleria = new TTakePhotoFromLibraryAction(form);
    connect(m_actCamera, &TTakePhotoAction::didFinishTaking, this, &EditorCliente::ActCameraDidFinishTaking);
    connect(m_actGaleria, &TTakePhotoAction::didFinishTaking, this, &EditorCliente::ActGaleriaDidFinishTaking);
    // The filter goes on the inner edit, because that widget, not the box, receives focus.
    for (TFieldBox *caixa : m_campos.caixas())
        caixa->edit()->installEventFilter(this);
    limitarCaixas();
    if (m_campos.botaoCamera)
        connect(m_campos.botaoCamera, &TRoundRect::clicked, this, &EditorCliente::Image3Click);
    if (m_campos.botaoGaleria)
        connect(m_campos.botaoGaleria, &TRoundRect::clicked, this, &EditorCliente::Image4Click);
}

void EditorCliente::limitarCaixas()
{
    // Each box takes at most what its column holds. The city box names a
    // municipality of the IBGE list; the customer keeps its code.
    struct Limite {
        TFieldBox *caixa;
        const char *tabela;
        const char *coluna;
    };
    const CamposCliente &c = m_campos;
    // Pairs each box with the table and column whose size bounds its length. The city box is
    // bounded by the IBGE city name rather than by a customer column.
    const Limite limites[] = {
        {c.documento, "PESSOAS", "CNPJ"},        {c.razaoSocial, "PESSOAS", "RAZAO"},
        {c.fantasia, "PESSOAS", "FANTASIA"},     {c.inscricaoOuRg, "PESSOAS", "IE"},
        {c.endereco, "PESSOAS", "LOGRADOURO"},   {c.numero, "PESSOAS", "NUMERO"},
        {c.cep, "PESSOAS", "CEP"},               {c.bairro, "PESSOAS", "BAIRRO"},
        {c.cidade, "IBGE", "NOME_CIDADE"},       {c.email, "PESSOAS_EMAIL", "EMAIL"},
        {c.fone, "PESSOAS_FONE", "FONE"},
    };
    for (const Limite &l : limites) {
        if (l.caixa)
            LimiteColuna::aplicar(l.caixa->edit(), QLatin1String(l.tabela), QLatin1String(l.coluna), m_dm);
    }
}

TdmPrincipal *EditorCliente::dm() const
{
    // A null module given to the constructor means the application-wide one, looked up on each
    // call.
    return m_dm ? m_dm : dmPrincipal();
}

void EditorCliente::mensagem(const QString &texto)
{
    ShowMessage(texto, m_form);
}

// ---------------------------------------------------------------- focus

bool EditorCliente::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // A window or a popup coming in front (a message box) is not the
        // user leaving the box, nor its return entering it.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (TFieldBox *caixa : m_campos.caixas()) {
                // Finds the box that owns the watched edit; focus events of other objects fall
                // through untouched.
                if (caixa->edit() != watched)
                    continue;
                if (event->type() == QEvent::FocusIn)
                    entrar(caixa);
                else
                    sairDe(caixa);
                break;
            }
        }
    }
    // Events are never consumed: the edit still gets its focus change after the handlers run.
    return QObject::eventFilter(watched, event);
}

int EditorCliente::margemInferior() const
{
    if (!m_campos.scroll || !m_campos.scroll->widget() || !m_campos.scroll->widget()->layout())
        return 0;
    return m_campos.scroll->widget()->layout()->contentsMargins().bottom();
}

void EditorCliente::entrar(TFieldBox *caixa)
{
    // Remembers the box entered last.
    m_foco = caixa;
    QScrollArea *scroll = m_campos.scroll;
    if (!scroll || !scroll->widget() || !scroll->widget()->layout())
        return;
    QLayout *layout = scroll->widget()->layout();
    QMargins m = layout->contentsMargins();
    // The extra bottom margin lets even the lowest boxes scroll up clear of the on-screen
    // keyboard.
    m.setBottom(MargemTeclado);
    layout->setContentsMargins(m);
    // Let the scroll box learn its new height before it is moved.
    layout->activate();
    // Sent synchronously so the scroll area recomputes its range now. Otherwise setValue below
    // would be clamped to the old, smaller maximum.
    QEvent pedido(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(scroll, &pedido);
    // The box's top in content coordinates, minus DistanciaTopo, so the box lands that many pixels
    // below the viewport's top. For boxes near the top the negative value is clamped to 0 by the
    // scroll bar.
    const int topo = caixa->mapTo(scroll->widget(), QPoint(0, 0)).y();
    scroll->verticalScrollBar()->setValue(topo - DistanciaTopo);
}

void EditorCliente::sair()
{
    QScrollArea *scroll = m_campos.scroll;
    if (!scroll || !scroll->widget() || !scroll->widget()->layout())
        return;
    QLayout *layout = scroll->widget()->layout();
    QMargins m = layout->contentsMargins();
    m.setBottom(0);
    layout->setContentsMargins(m);
}

void EditorCliente::sairDe(TFieldBox *caixa)
{
    // The keyboard margin goes on every focus loss, even when the checks below are skipped.
    sair();
    // A box hidden by a change of page is not being left by the user: the
    // record has just been saved or dropped, or the city page opened.
    if (!caixa->edit()->isVisible())
        return;
    const CamposCliente &c = m_campos;
    // Only one handler runs; leaving the inscription, address or district box just drops the
    // margin.
    if (caixa == c.documento)
        edtDocumentoExit();
    else if (caixa == c.razaoSocial || caixa == c.fantasia)
        nomeExit(caixa->edit());
    else if (caixa == c.cep || (caixa == c.numero && m_opcoes.numeroFormataCep))
        EdtCEPExit();
    else if (caixa == c.cidade)
        edtCidadeExit();
    else if (caixa == c.email)
        EdtEmailExit();
    else if (caixa == c.fone)
        edtFoneExit();
}

// ---------------------------------------------------------------- checks

void EditorCliente::edtDocumentoExit()
{
    TFieldBox *caixa = m_campos.documento;
    // The formatted text is put back in the box before checking. An emptied box returns here with
    // its border unchanged.
    const QString texto = FormatarCpfCnpj(caixa->edit()->text());
    caixa->edit()->setText(texto);
    if (texto.isEmpty())
        return;

    // The digit count chooses the check: 14 means CNPJ, 11 means CPF. For example "123.456.789-0"
    // has 10 digits and gets the format message and the invalid border.
    const int digitos = int(SomenteNumeros(texto).size());
    if (digitos == 14) {
        if (ValidaCNPJ(texto)) {
            caixa->setBorderColor(BorderColor::Valid);
        } else {
            caixa->setBorderColor(BorderColor::Invalid);
            mensagem(QStringLiteral("CNPJ informado é invalido"));
        }
    } else if (digitos == 11) {
        if (ValidaCPF(texto)) {
            caixa->setBorderColor(BorderColor::Valid);
        } else {
            caixa->setBorderColor(BorderColor::Invalid);
            mensagem(QStringLiteral("CPF informado é invalido"));
        }
    } else {
        caixa->setBorderColor(BorderColor::Invalid);
        mensagem(QStringLiteral("Formato incorreto de CNPJ/CPF"));
    }

    // Duplicate lookup, for every document (valid or not). The customer
    // being edited is not a duplicate of itself.
    DataSet &detalhe = dm()->qryClienteDetalhe;
    // Empty when the detail has no GUID, as for a row appended by novoCliente. Then any match at
    // all counts as a duplicate.
    const QString guidAtual =
        detalhe.active() && detalhe.hasField(QStringLiteral("GUID")) ? detalhe.asString(QStringLiteral("GUID")) : QString();
    DataSet &procura = dm()->qryProcuraCNPJ;
    procura.close();
    procura.setParam(QStringLiteral("cnpj"), texto);
    procura.open();
    bool duplicado = false;
    for (; !procura.eof(); procura.next()) {
        if (guidAtual.isEmpty() || procura.asString(QStringLiteral("GUID")) != guidAtual) {
            duplicado = true;
            break;
        }
    }
    // Closed again so the search leaves no open result behind.
    procura.close();
    if (duplicado) {
        mensagem(QStringLiteral("Atenção, Já existe um cadastro com esse CNPJ!"));
        emit documentoDuplicado(texto);
    }
}

void EditorCliente::edtFoneExit()
{
    TFieldBox *caixa = m_campos.fone;
    const QString texto = FormatarTelefone(caixa->edit()->text());
    caixa->edit()->setText(texto);
    if (texto.isEmpty())
        return;
    const int digitos = int(SomenteNumeros(texto).size());
    // A number is accepted with 10 or 11 digits; 9 digits, for example, gets the message.
    if (digitos == 10 || digitos == 11) {
        caixa->setBorderColor(BorderColor::Valid);
    } else {
        caixa->setBorderColor(BorderColor::Invalid);
        mensagem(QStringLiteral("Telefone incorreto!"));
    }
}

void EditorCliente::EdtEmailExit()
{
    TFieldBox *caixa = m_campos.email;
    // Lower-cased and written back before validation, so the stored address is the lower-cased
    // one.
    const QString texto = minusculasAscii(caixa->edit()->text());
    caixa->edit()->setText(texto);
    if (texto.isEmpty())
        return;
    if (ValidaEmail(texto)) {
        caixa->setBorderColor(BorderColor::Valid);
    } else {
        mensagem(QStringLiteral("Email incorreto!"));
        caixa->setBorderColor(BorderColor::Invalid);
    }
}

void EditorCliente::edtCidadeExit()
{
    TFieldBox *caixa = m_campos.cidade;
    const QString texto = PrimeiraLetraMaiuscula(caixa->edit()->text());
    caixa->edit()->setText(texto);
    if (texto.isEmpty()) {
        // An emptied city box holds no city: nothing is stored for it.
        caixa->setTagString(QString());
        return;
    }
    DataSet &exato = dm()->qryListaCidadeExato;
    exato.close();
    // Looks up the exact, capitalised name; the first row's ID_CIDADE becomes the box's tag.
    exato.setParam(QStringLiteral("chavePesquisa"), texto);
    exato.open();
    if (!exato.isEmpty()) {
        caixa->setTagString(exato.asString(QStringLiteral("ID_CIDADE")));
        caixa->setBorderColor(BorderColor::Valid);
    } else {
        mensagem(QStringLiteral("Cidade não encontrada"));
        // The border colour for an unknown city comes from the caller's options.
        caixa->setBorderColor(m_opcoes.corCidadeNaoEncontrada);
    }
    exato.close();
}

void EditorCliente::EdtCEPExit()
{
    QLineEdit *edit = m_campos.cep->edit();
    edit->setText(FormatarCEP(edit->text()));
}

void EditorCliente::nomeExit(QLineEdit *edit)
{
    edit->setText(PrimeiraLetraMaiuscula(edit->text()));
}

// The IBGE code as text, empty when the box holds none.
QString EditorCliente::codigoCidade() const
{
    return m_campos.cidade->tagString();
}

// Fits the name and code pair that the city page's cidadeEscolhida signal reports.
void EditorCliente::definirCidade(const QString &nome, const QString &codigo)
{
    m_campos.cidade->edit()->setText(nome);
    m_campos.cidade->setTagString(codigo);
}

// ---------------------------------------------------------------- record

void EditorCliente::limpar()
{
    // Emptied, each box takes its column's width again.
    for (TFieldBox *caixa : m_campos.caixas())
        LimiteColuna::mostrar(caixa->edit(), QString());
    // Clearing the tag keeps a new customer from inheriting the previous customer's city code.
    m_campos.cidade->setTagString(QString());
}

void EditorCliente::bordasNeutras()
{
    // Only these four boxes get coloured by their exit checks.
    for (TFieldBox *caixa : {m_campos.documento, m_campos.fone, m_campos.email, m_campos.cidade})
        caixa->setBorderColor(BorderColor::Neutral);
}

void EditorCliente::irAoTopo()
{
    // The keyboard margin goes first, so the scroll range is the plain content's when moving to 0.
    sair();
    if (m_campos.scroll)
        m_campos.scroll->verticalScrollBar()->setValue(0);
}

void EditorCliente::novoCliente()
{
    // A new customer starts at the top (the document box first) with
    // neutral borders, whatever the previous one left.
    limpar();
    bordasNeutras();
    irAoTopo();
    DataSet &detalhe = dm()->qryClienteDetalhe;
    // Reopened and given a blank appended row. salvar then sees the Insert state and an empty
    // GUID, and takes the new-customer path.
    detalhe.close();
    detalhe.open();
    detalhe.append();
    // The placeholder portrait becomes the new customer's FOTO. It is shown scaled into the photo
    // box: the 240 by 240 image becomes 200 by 200.
    const QImage retrato = m_campos.fotoPadrao && m_campos.fotoPadrao->pixmap().isNull() == false
                               ? m_campos.fotoPadrao->pixmap().toImage()
                               : QImage();
    if (!retrato.isNull()) {
        detalhe.setValue(QStringLiteral("FOTO"), imagemParaJpeg(retrato));
        if (m_campos.foto)
            m_campos.foto->setPixmap(QPixmap::fromImage(
                retrato.scaled(m_campos.foto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    // The contact sets are reopened so salvar starts from fresh sets before appending the new
    // rows.
    dm()->qryFoneContatoCADASTRO.close();
    dm()->qryFoneContatoCADASTRO.open();
    dm()->qryEmailContatoCadastro.close();
    dm()->qryEmailContatoCadastro.open();
}

void EditorCliente::editarSelecionado()
{
    // The module positions the detail on the selected customer; the list's current row supplies
    // the GUID, city and photo below.
    dm()->EditarClienteSelecionado();
    DataSet &detalhe = dm()->qryClienteDetalhe;
    DataSet &lista = dm()->qryClienteLista;
    // Without a current list row, the contact queries run with an empty GUID and the city and
    // photo come out empty.
    const bool temLinha = lista.active() && !lista.eof();
    const QString guid = temLinha ? lista.asString(QStringLiteral("GUID")) : QString();

    const CamposCliente &c = m_campos;
    LimiteColuna::mostrar(c.documento->edit(), detalhe.asString(QStringLiteral("CNPJ")));
    LimiteColuna::mostrar(c.razaoSocial->edit(), detalhe.asString(QStringLiteral("RAZAO")));
    LimiteColuna::mostrar(c.fantasia->edit(), detalhe.asString(QStringLiteral("FANTASIA")));
    LimiteColuna::mostrar(c.inscricaoOuRg->edit(), detalhe.asString(QStringLiteral("IE")));
    LimiteColuna::mostrar(c.endereco->edit(), detalhe.asString(QStringLiteral("LOGRADOURO")));
    LimiteColuna::mostrar(c.bairro->edit(), detalhe.asString(QStringLiteral("BAIRRO")));
    LimiteColuna::mostrar(c.numero->edit(), detalhe.asString(QStringLiteral("NUMERO")));
    LimiteColuna::mostrar(c.cep->edit(), detalhe.asString(QStringLiteral("CEP")));

    DataSet &fone = dm()->qryFoneContatoCADASTRO;
    fone.close();
    fone.setParam(QStringLiteral("guid"), guid);
    fone.open();
    // Put into editing at once, so salvar finds the contact sets already in Edit state.
    fone.edit();
    LimiteColuna::mostrar(c.fone->edit(), fone.asString(kFone));

    DataSet &email = dm()->qryEmailContatoCadastro;
    email.close();
    email.setParam(QStringLiteral("guid"), guid);
    email.open();
    email.edit();
    LimiteColuna::mostrar(c.email->edit(), email.asString(kEmail));

    // The stored city: its name in the box and its code in the box's tag,
    // so that saving keeps it (or stores the one chosen instead).
    const QString codigo = temLinha ? lista.asString(QStringLiteral("ID_IBGE")) : QString();
    LimiteColuna::mostrar(c.cidade->edit(), dm()->retornaCodigoCidade(codigo, QStringLiteral("NOME_CIDADE")));
    c.cidade->setTagString(detalhe.isNull(QStringLiteral("ID_IBGE")) ? QString()
                                                                     : detalhe.asString(QStringLiteral("ID_IBGE")));

    if (c.foto) {
        // Empty bytes or undecodable data give a null image, and the photo box is cleared.
        const QByteArray bytes = temLinha ? lista.asBytes(QStringLiteral("FOTO")) : QByteArray();
        QImage imagem;
        imagem.loadFromData(bytes);
        if (imagem.isNull())
            c.foto->clear();
        else
            c.foto->setPixmap(QPixmap::fromImage(
                imagem.scaled(c.foto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
}

void EditorCliente::escreverNovoContato(DataSet &qry, const QString &guidPessoa, const QString &coluna,
                                        const QString &valor, const QString &tipo)
{
    // If the set is already in Edit or Insert, the values go into that current row rather than a
    // new one.
    if (!emEdicao(qry)) {
        if (!qry.active())
            qry.open();
        qry.append();
    }
    qry.setValue(QStringLiteral("ID"), -1);
    qry.setValue(coluna, valor);
    // Each contact row gets a fresh key of its own and is tied to its customer through
    // GUID_PESSOA.
    qry.setValue(QStringLiteral("GUID"), TdmPrincipal::GetGerarIdChaves());
    qry.setValue(QStringLiteral("GUID_PESSOA"), guidPessoa);
    qry.setValue(QStringLiteral("ID_PESSOA"), -1);
    qry.setValue(QStringLiteral("TIPO"), tipo);
    qry.setValue(QStringLiteral("SINCRONIZAR_REGISTRO"), -2);
    qry.post();
}

EditorCliente::Resultado EditorCliente::salvar()
{
    DataSet &detalhe = dm()->qryClienteDetalhe;
    // Returns NadaAFazer without writing anything when no customer is open for editing.
    if (!emEdicao(detalhe))
        return Resultado::NadaAFazer;

    const CamposCliente &c = m_campos;
    DataSet &fone = dm()->qryFoneContatoCADASTRO;
    DataSet &email = dm()->qryEmailContatoCadastro;
    const QString documento = c.documento->edit()->text();

    const QString recusa = TdmPrincipal::recusaCliente(c.razaoSocial->edit()->text(), c.fantasia->edit()->text());
    if (!recusa.isEmpty()) {
        // QPointer becomes null if the edit is deleted before the dialog's OK, so the callback
        // cannot touch a destroyed box.
        QPointer<QLineEdit> razao(c.razaoSocial->edit());
        m_form->dialog()->Show(TIconDialog::Error, QStringLiteral("Atenção"), recusa, QStringLiteral("OK"), [razao] {
            if (razao && razao->isVisible())
                razao->setFocus(Qt::OtherFocusReason);
        });
        return Resultado::SemNome;
    }

    // Reads the boxes at call time; both the insert and the edit paths use it.
    auto preencherPessoa = [&] {
        detalhe.setValue(QStringLiteral("CNPJ"), documento);
        detalhe.setValue(QStringLiteral("RAZAO"), c.razaoSocial->edit()->text());
        detalhe.setValue(QStringLiteral("FANTASIA"), c.fantasia->edit()->text());
        detalhe.setValue(QStringLiteral("IE"), c.inscricaoOuRg->edit()->text());
        detalhe.setValue(QStringLiteral("LOGRADOURO"), c.endereco->edit()->text());
        detalhe.setValue(QStringLiteral("BAIRRO"), c.bairro->edit()->text());
        detalhe.setValue(QStringLiteral("NUMERO"), c.numero->edit()->text());
        detalhe.setValue(QStringLiteral("CEP"), c.cep->edit()->text());
        // An empty city tag is stored as NULL, a numeric one as an integer.
        detalhe.setValue(QStringLiteral("ID_IBGE"), codigoIbge(codigoCidade()));
        detalhe.setValue(QStringLiteral("TIPO"), tipoDoDocumento(documento));
        detalhe.setValue(QStringLiteral("SINCRONIZAR_REGISTRO"), -2);
    };

    detalhe.setValue(QStringLiteral("SINCRONIZAR_REGISTRO"), -2);
    // An empty GUID marks the blank row appended by novoCliente.
    if (detalhe.asString(QStringLiteral("GUID")).isEmpty()) {
        // A new customer: its row, then always one telephone row and one
        // e-mail row, even empty ones.
        const QString guidPessoa = TdmPrincipal::GetGerarIdChaves();
        detalhe.setValue(QStringLiteral("GUID"), guidPessoa);
        detalhe.setValue(QStringLiteral("ID"), -1);
        preencherPessoa();
        detalhe.post();

        // Cancel drops any pending change, so escreverNovoContato appends a new row instead of
        // overwriting the current one.
        fone.cancel();
        escreverNovoContato(fone, guidPessoa, kFone, c.fone->edit()->text(), QStringLiteral("Telefone"));
        email.cancel();
        escreverNovoContato(email, guidPessoa, kEmail, c.email->edit()->text(), QStringLiteral("Email"));
        return Resultado::Salvo;
    }

    // Only edits of existing customers need PESSOAS_EDITAR. When it is refused, nothing is posted
    // and the detail stays in editing.
    if (!permite(QStringLiteral("PESSOAS_EDITAR"))) {
        mensagem(QStringLiteral("Você não tem acesso à edição de clientes"));
        return Resultado::SemPermissao;
    }
    const QString guidPessoa = detalhe.asString(QStringLiteral("GUID"));
    preencherPessoa();
    detalhe.post();

    // Telephone and e-mail: the row shown is updated; without one, a row is
    // added only when the box holds something.
    auto gravarContato = [&](DataSet &qry, TFieldBox *caixa, const QString &coluna, const QString &tipo) {
        if (!emEdicao(qry)) {
            if (!qry.active())
                qry.open();
            qry.edit();
        }
        const QString valor = caixa->edit()->text();
        // A GUID marks an existing contact row: it is updated, even with an emptied box.
        if (!qry.asString(QStringLiteral("GUID")).isEmpty()) {
            qry.setValue(coluna, valor);
            qry.setValue(QStringLiteral("SINCRONIZAR_REGISTRO"), -2);
            qry.post();
        } else if (!valor.isEmpty()) {
            escreverNovoContato(qry, guidPessoa, coluna, valor, tipo);
        } else {
            // No existing row and an empty box: the pending edit is dropped and no row is added.
            qry.cancel();
        }
    };
    gravarContato(fone, c.fone, kFone, QStringLiteral("Telefone"));
    gravarContato(email, c.email, kEmail, QStringLiteral("Email"));
    return Resultado::Salvo;
}

// ---------------------------------------------------------------- photo

void EditorCliente::Image3Click()
{
    // The action runs only once permission is granted. Its picture arrives later through
    // didFinishTaking, connected in the constructor.
    m_permissao->Camera([this] { m_actCamera->execute(); }, [this] { TrataErroPermissao(); });
}

void EditorCliente::Image4Click()
{
    m_permissao->PhotoLibrary([this] { m_actGaleria->execute(); }, [this] { TrataErroPermissao(); });
}

void EditorCliente::TrataErroPermissao()
{
    // Shown for refused gallery access too, with the same camera text.
    m_form->dialog()->Show(TIconDialog::Error, QStringLiteral("Atenção"),
                           QStringLiteral("Sem permissão para acessar a câmera"), QStringLiteral("OK"));
}

void EditorCliente::ActCameraDidFinishTaking(const QImage &imagem)
{
    // Camera and gallery results both end in guardarFoto.
    guardarFoto(imagem);
}

void EditorCliente::ActGaleriaDidFinishTaking(const QImage &imagem)
{
    guardarFoto(imagem);
}

void EditorCliente::guardarFoto(const QImage &imagem)
{
    // A null image, as when no picture was taken, leaves everything unchanged.
    if (imagem.isNull())
        return;
    DataSet &detalhe = dm()->qryClienteDetalhe;
    // Encoded first: a picture that cannot be encoded leaves FOTO as it was.
    const QByteArray jpeg = imagemParaJpeg(imagem);
    if (!emEdicao(detalhe))
        return;   // no customer open in the editor
    // Stored by the next save; the photo box keeps what it showed.
    detalhe.setValue(QStringLiteral("FOTO"), jpeg);
}
