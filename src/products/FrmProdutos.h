#pragma once
// Lista de Produtos: search the catalogue held on the device, open a product
// to see its description, its base price and (with the price-table
// permission) its price under every fixed price and every active price
// table; replace its photo from the camera or a picture file and queue it
// for upload. Two pages on a tab control with hidden tabs: the list and the
// product.

#include "Form.h"

#include <QImage>
#include <QPointer>

class QLabel;
class QListView;
class QListWidget;
class T99Permissions;
class TClickLabel;
class TFieldBox;
class TFundoFoto;
class TModeloProdutos;
class TRoundRect;
class TTabControl;
class TTakePhotoFromCameraAction;
class TTakePhotoFromLibraryAction;
class TfrmCriarProduto;

// Header colour of the product screens (ARGB).
constexpr unsigned kCorProdutos = 0xFFE2001F;

class TfrmProdutos : public TForm {
    Q_OBJECT
public:
    explicit TfrmProdutos(QWidget *parent = nullptr);
    void FormCreate() override;

    TTabControl *tabControl() const { return m_tabs; }
    QWidget *tbListaItem() const { return m_tbListaItem; }
    QWidget *tbEditaItem() const { return m_tbEditaItem; }
    TModeloProdutos *modeloProdutos() const { return m_modelo; }
    TFundoFoto *fundoFoto() const { return m_fundoFoto; }
    // The price rows shown: description and value texts.
    QList<QPair<QString, QString>> linhasDePreco() const;
    // The GUID of the product last opened.
    QString produtoAberto() const { return m_guidProduto; }
    // The creation screen opened by the add image, while it is open.
    TfrmCriarProduto *criarProduto() const;
    T99Permissions *permissao();
    TTakePhotoFromCameraAction *actCamera() const { return m_actCamera; }
    TTakePhotoFromLibraryAction *actGaleria() const { return m_actGaleria; }

    // Handlers.
    void btnPesquisarClick();
    void img_fecharClick();
    void img_addClick();
    void lvProdutosItemClick(const QModelIndex &index);
    void img_voltarClick();
    void ImgSalvarClick();
    void Rectangle3Click();    // photo library
    void SincronizarClick();   // camera
    void actCameraDidFinishTaking(const QImage &imagem);
    void actGaleriaDidFinishTaking(const QImage &imagem);
    void TrataErroPermissao();
    // "Sincronizar produtos": the product sync run of this screen.
    void ZClick();

protected:
    void FormClose() override;
    void FormKeyUp(int &key) override;

private:
    void montarLista();
    void montarProduto();
    void fotoEntregue(const QImage &imagem);
    void listarDeNovo();

    TTabControl *m_tabs = nullptr;
    QWidget *m_tbListaItem = nullptr;
    QWidget *m_tbEditaItem = nullptr;

    TClickLabel *m_imgFechar = nullptr;
    TClickLabel *m_imgAdd = nullptr;
    TFieldBox *m_pesquisa = nullptr;
    TRoundRect *m_btnPesquisar = nullptr;
    QListView *m_lvProdutos = nullptr;
    TModeloProdutos *m_modelo = nullptr;
    TRoundRect *m_z = nullptr;

    TClickLabel *m_imgVoltar = nullptr;
    TClickLabel *m_imgSalvar = nullptr;
    TFundoFoto *m_fundoFoto = nullptr;
    TRoundRect *m_btnGaleria = nullptr;
    TRoundRect *m_btnCamera = nullptr;
    QLabel *m_lblDescricao = nullptr;
    QLabel *m_lblPrecoPadrao = nullptr;
    QListWidget *m_lvListaPrecos = nullptr;

    QString m_guidProduto;
    QPointer<T99Permissions> m_permissao;
    TTakePhotoFromCameraAction *m_actCamera = nullptr;
    TTakePhotoFromLibraryAction *m_actGaleria = nullptr;
    QPointer<TfrmCriarProduto> m_criar;
};

TfrmProdutos *frmProdutos();
