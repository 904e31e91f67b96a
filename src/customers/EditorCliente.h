#pragma once
// What the customer editor does with its boxes, apart from where they sit:
// the checks run when a box is left (document with the duplicate lookup,
// telephone, e-mail, exact city lookup, postcode, capitalised names), the
// keyboard avoidance of the scroll box, the city code carried by the city
// box, the photo from the camera or the photo library, and the rules that
// write a new or an edited customer with its telephone and e-mail rows
// through the principal data module's record sets.
//
// The customer screen and the order screen's customer registration page
// both drive their boxes with it.
//
// The checks only colour borders and show messages; they never block a save.

#include "Controls.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>

class QLabel;
class QScrollArea;
class T99Permissions;
class TdmPrincipal;
class TForm;
class TTakePhotoFromCameraAction;
class TTakePhotoFromLibraryAction;

// The controls of a customer registration, wherever they are laid out. The
// eleven boxes and the scroll box are required; the search image, the photo
// buttons and the photo boxes may be left out.
struct CamposCliente {
    TFieldBox *documento = nullptr;
    TFieldBox *razaoSocial = nullptr;
    TFieldBox *fantasia = nullptr;
    TFieldBox *inscricaoOuRg = nullptr;
    TFieldBox *endereco = nullptr;
    TFieldBox *numero = nullptr;
    TFieldBox *cep = nullptr;
    TFieldBox *bairro = nullptr;
    TFieldBox *cidade = nullptr;   // its tag string holds the IBGE code
    TFieldBox *email = nullptr;
    TFieldBox *fone = nullptr;
    TClickLabel *buscaCidade = nullptr;   // search image inside the city box
    TRoundRect *botaoCamera = nullptr;
    TRoundRect *botaoGaleria = nullptr;
    QLabel *foto = nullptr;         // the photo box
    QLabel *fotoPadrao = nullptr;   // hidden placeholder portrait
    QScrollArea *scroll = nullptr;

    // The eleven boxes, top to bottom.
    QList<TFieldBox *> caixas() const;
};

class EditorCliente : public QObject {
    Q_OBJECT
public:
    struct Opcoes {
        // Leaving the number box re-formats the postcode (the customer
        // screen); otherwise it only ends the keyboard avoidance.
        bool numeroFormataCep = true;
        // Border of a city name that is not found.
        QRgb corCidadeNaoEncontrada = BorderColor::Invalid;
    };

    // Margin kept below the boxes while one has the focus, and how far above
    // the focused box the scroll box is moved.
    static constexpr int MargemTeclado = 250;
    static constexpr int DistanciaTopo = 90;

    // `dm` null: the application-wide principal data module.
    EditorCliente(TForm *form, TdmPrincipal *dm, const CamposCliente &campos);
    EditorCliente(TForm *form, TdmPrincipal *dm, const CamposCliente &campos, const Opcoes &opcoes);

    const CamposCliente &campos() const { return m_campos; }

    // --- keyboard avoidance
    // Entering a box: remembers its container as `foco`, enlarges the scroll
    // box's bottom margin and brings the box near the top.
    void entrar(TFieldBox *caixa);
    // Leaving a box: the bottom margin goes back to 0.
    void sair();
    TFieldBox *foco() const { return m_foco; }
    int margemInferior() const;

    // --- checks run when a box is left
    void edtDocumentoExit();
    void edtFoneExit();
    void EdtEmailExit();
    void edtCidadeExit();
    void EdtCEPExit();
    void nomeExit(QLineEdit *edit);

    // The city code (IBGE ID_CIDADE) held by the city box.
    QString codigoCidade() const;
    // A city chosen on the city page: name and code, border unchanged.
    void definirCidade(const QString &nome, const QString &codigo);

    // --- the record
    // Empties the eleven boxes and the city code.
    void limpar();
    // Starts a new customer: empty boxes, a blank detail row in insert
    // state holding the placeholder portrait (also shown), and the
    // telephone and e-mail record sets reopened.
    void novoCliente();
    // Opens the customer of the current row of the customer search for
    // editing: the detail row in edit state, its telephone and e-mail rows,
    // the boxes filled, the city name and code, the row's picture.
    void editarSelecionado();

    enum class Resultado { NadaAFazer, SemPermissao, SemNome, Salvo };
    // Writes the customer being added or edited with its telephone and
    // e-mail rows, every row pending upload (-2). Nothing when no customer
    // is being added or edited (a second tap after a save); SemPermissao,
    // with its message, when an edited customer may not be changed;
    // SemNome, with its dialog and nothing written, when neither the razão
    // social nor the fantasia holds a name.
    Resultado salvar();
    // Borders of the four checked boxes back to grey.
    void bordasNeutras();
    // The editor scrolled back to its first box.
    void irAoTopo();

    // --- photo
    void Image3Click();   // camera
    void Image4Click();   // photo library
    void TrataErroPermissao();
    void ActCameraDidFinishTaking(const QImage &imagem);
    void ActGaleriaDidFinishTaking(const QImage &imagem);

    T99Permissions *permissao() const { return m_permissao; }
    TTakePhotoFromCameraAction *actCamera() const { return m_actCamera; }
    TTakePhotoFromLibraryAction *actGaleria() const { return m_actGaleria; }

signals:
    // The document is already registered for another customer; the message
    // has been shown. The screen decides where to go.
    void documentoDuplicado(const QString &documento);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Limits every box to the width of the column it writes.
    void limitarCaixas();
    void sairDe(TFieldBox *caixa);
    void guardarFoto(const QImage &imagem);
    void escreverNovoContato(class DataSet &qry, const QString &guidPessoa, const QString &coluna,
                             const QString &valor, const QString &tipo);
    void mensagem(const QString &texto);
    TdmPrincipal *dm() const;

    TForm *m_form;
    TdmPrincipal *m_dm;
    CamposCliente m_campos;
    Opcoes m_opcoes;
    QPointer<TFieldBox> m_foco;
    T99Permissions *m_permissao;
    TTakePhotoFromCameraAction *m_actCamera;
    TTakePhotoFromLibraryAction *m_actGaleria;
};
