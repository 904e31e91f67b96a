#pragma once
// Cadastrar Produto: registers a new product on the device with its barcode,
// reference, description, sale and cost prices, stock and a photo. The
// product list starts a new row of its search before showing this screen;
// the save fills and posts that row (pending upload), the back image asks
// before dropping it.

#include "Form.h"

#include <QImage>
#include <QPointer>

class QScrollArea;
class T99Permissions;
class TClickLabel;
class TFieldBox;
class TFundoFoto;
class TRoundRect;
class TTakePhotoFromCameraAction;
class TTakePhotoFromLibraryAction;

class TfrmCriarProduto : public TForm {
    Q_OBJECT
public:
    // Margin kept below the boxes while one has the focus, and how far above
    // the focused box the scroll box is moved.
    static constexpr int MargemTeclado = 250;
    static constexpr int DistanciaTopo = 90;

    explicit TfrmCriarProduto(QWidget *parent = nullptr);
    void FormCreate() override;

    TFundoFoto *fundoFoto() const { return m_fundoFoto; }
    QWidget *foco() const { return m_foco; }
    int margemInferior() const;
    T99Permissions *permissao() const;
    TTakePhotoFromCameraAction *actCamera() const { return m_actCamera; }
    TTakePhotoFromLibraryAction *actGaleria() const { return m_actGaleria; }

    // Handlers.
    void Image2Click();   // save
    void Image1Click();   // back
    void Rectangle3Click();   // photo library
    void SincronizarClick();  // camera
    void ActCameraDidFinishTaking(const QImage &imagem);
    void ActGaleriaDidFinishTaking(const QImage &imagem);
    void TrataErroPermissao();
    // Enter and exit of the six boxes (keyboard avoidance).
    void caixaEnter(TFieldBox *caixa);
    void caixaExit();

protected:
    void FormClose() override;
    void FormKeyUp(int &key) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fotoEntregue(const QImage &imagem);

    TClickLabel *m_image1 = nullptr;
    TClickLabel *m_image2 = nullptr;
    QScrollArea *m_scroll = nullptr;
    QList<TFieldBox *> m_caixas;
    TFieldBox *m_codigo = nullptr;
    TFieldBox *m_referencia = nullptr;
    TFieldBox *m_descricao = nullptr;
    TFieldBox *m_precoVenda = nullptr;
    TFieldBox *m_precoCusto = nullptr;
    TFieldBox *m_estoque = nullptr;
    TRoundRect *m_btnGaleria = nullptr;
    TRoundRect *m_btnCamera = nullptr;
    TFundoFoto *m_fundoFoto = nullptr;
    QPointer<QWidget> m_foco;
    QPointer<T99Permissions> m_permissao;
    TTakePhotoFromCameraAction *m_actCamera = nullptr;
    TTakePhotoFromLibraryAction *m_actGaleria = nullptr;
    bool m_concluido = false;
};
