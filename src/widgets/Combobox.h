#pragma once
// A full-screen list of choices that slides in from the right over a form:
// a title, an optional subtitle, a back button and one tappable row per
// option. A tap on a row records its code and text and calls the owner's
// callback; the back button empties them and slides the list out without
// calling back. It replaces a drop-down list on a phone-sized screen.
//
// The picker is a plain object owned by the form: it builds its pieces on
// the form (the overlay is a child of the form, everything else a child of
// the overlay or of its scroll box) and keeps references to them. Rows are
// never removed; a screen that needs another list builds another picker.
//
// Font colours and row colours are taken when a label or a row is built;
// the background colour, the two texts and the two title font sizes are
// applied again at every ShowMenu.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QLabel;
class QScrollArea;
class QToolButton;
class QVariantAnimation;
class QVBoxLayout;
class QWidget;
class TClickLabel;

// Callback of a tapped row; `Sender` is the row's label.
using TExecutaClickWin = std::function<void(QObject *Sender)>;

class TCustomCombobox : public QObject {
    Q_OBJECT
public:
    // Builds the hidden overlay on `Frm` (Create).
    explicit TCustomCombobox(QWidget *Frm);
    ~TCustomCombobox() override;

    // --- properties
    QString TitleMenuText() const { return FTitleMenuText; }
    void setTitleMenuText(const QString &v) { FTitleMenuText = v; }
    int TitleFontSize() const { return FTitleFontSize; }
    void setTitleFontSize(int v) { FTitleFontSize = v; }
    quint32 TitleFontColor() const { return FTitleFontColor; }
    void setTitleFontColor(quint32 v) { FTitleFontColor = v; }
    QString SubTitleMenuText() const { return FSubTitleMenuText; }
    void setSubTitleMenuText(const QString &v) { FSubTitleMenuText = v; }
    int SubTitleFontSize() const { return FSubTitleFontSize; }
    void setSubTitleFontSize(int v) { FSubTitleFontSize = v; }
    quint32 SubTitleFontColor() const { return FSubTitleFontColor; }
    void setSubTitleFontColor(quint32 v) { FSubTitleFontColor = v; }
    int ItemFontSize() const { return FItemFontSize; }
    void setItemFontSize(int v) { FItemFontSize = v; }
    quint32 ItemFontColor() const { return FItemFontColor; }
    void setItemFontColor(quint32 v) { FItemFontColor = v; }
    quint32 ItemBackgroundColor() const { return FItemBackgroundColor; }
    void setItemBackgroundColor(quint32 v) { FItemBackgroundColor = v; }
    quint32 BackgroundColor() const { return FBackgroundColor; }
    void setBackgroundColor(quint32 v) { FBackgroundColor = v; }
    bool Visible() const { return FVisible; }
    void setVisible(bool v) { FVisible = v; }
    QString CodItem() const { return FCodItem; }
    void setCodItem(const QString &v) { FCodItem = v; }
    QString DescrItem() const { return FDescrItem; }
    void setDescrItem(const QString &v) { FDescrItem = v; }
    TExecutaClickWin OnClick() const { return ACallBack; }
    void setOnClick(TExecutaClickWin callback) { ACallBack = std::move(callback); }

    // --- operations
    // Appends one row showing `itemText`; `codItem` is the caller's key.
    void AddItem(const QString &codItem, const QString &itemText);
    // Slides the overlay in, scrolled back to the first row.
    void ShowMenu();
    // Slides the overlay out; it is hidden when the slide ends.
    void HideMenu();
    // Tap on a row label: records its code and text, then calls back.
    void ItemClick(QObject *Sender);
    // Tap on the back button: empties code and text and hides; no call back.
    void ClickCancel(QObject *Sender);
    // Animation step and end.
    void ProcessFade(QObject *Sender);
    void FinishFade(QObject *Sender);

    // --- the pieces, for the screens and tests
    QWidget *rectFundo() const { return m_rectFundo; }
    QWidget *rectItem() const { return m_rectItem; }
    QScrollArea *vert() const { return m_vert; }
    QVariantAnimation *ani() const { return m_ani; }
    QToolButton *btnBack() const { return m_btnBack; }
    QLabel *lblTitulo() const { return m_lblTitulo; }
    QLabel *lblSubTitulo() const { return m_lblSubTitulo; }
    QLabel *lblItem() const { return m_lblItem; }
    // Margins of the title and subtitle lines, as the last ShowMenu set them.
    int margemTopoTitulo() const { return m_tituloTopo; }
    int margemBaseTitulo() const { return m_tituloBase; }
    int margemTopoSubTitulo() const { return m_subTopo; }
    int margemBaseSubTitulo() const { return m_subBase; }
    // The overlay's right and left margins (the slide).
    double margemDireita() const { return m_margemDireita; }
    double margemEsquerda() const { return m_margemEsquerda; }

    // Lays the pieces out inside the overlay (run when the overlay or the
    // form changes size).
    void posicionar();

    static constexpr int DuracaoMs = 300;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ajustarAoFormulario();

    QPointer<QWidget> m_form;
    QWidget *m_rectFundo = nullptr;
    QWidget *m_rectItem = nullptr;
    QScrollArea *m_vert = nullptr;
    QWidget *m_conteudo = nullptr;
    QVBoxLayout *m_linhas = nullptr;
    QVariantAnimation *m_ani = nullptr;
    QToolButton *m_btnBack = nullptr;
    QLabel *m_lblTitulo = nullptr;
    QLabel *m_lblSubTitulo = nullptr;
    QLabel *m_lblItem = nullptr;

    QString FTitleMenuText;
    QString FSubTitleMenuText;
    QString FCodItem;
    QString FDescrItem;
    int FTitleFontSize = 18;
    int FItemFontSize = 15;
    int FSubTitleFontSize = 15;
    quint32 FBackgroundColor = 0xFF112F77;
    quint32 FTitleFontColor = 0xFF1F2035;
    quint32 FSubTitleFontColor = 0xFF9E9EB4;
    quint32 FItemFontColor = 0xFF1F2035;
    quint32 FItemBackgroundColor = 0xFFFFFFFF;
    bool FVisible = false;
    TExecutaClickWin ACallBack;

    // Layout of the overlay (design units = pixels).
    int m_alturaTitulo = 50;
    int m_tituloTopo = 0;
    int m_tituloBase = 0;
    int m_alturaSub = 20;
    int m_subTopo = 0;
    int m_subBase = 0;
    double m_margemDireita = 0;
    double m_margemEsquerda = 0;
    double m_inicioSlide = 0;
    // Font colours of the two title lines, as they were at construction.
    quint32 m_corTitulo = 0;
    quint32 m_corSubTitulo = 0;   // -(form width + 100), taken at construction
};
