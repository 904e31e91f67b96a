#pragma once
// The city page: a search in the IBGE municipality list and the list of the
// municipalities found (name, and the state to its right). A tap on a city
// reports its name and IBGE code; the back image reports a return without a
// choice. The customer editor and the order screen's customer registration
// both use it.

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QVector>
#include <QWidget>

class DataSet;
class QLineEdit;
class QListView;
class TClickLabel;
class TdmPrincipal;
class TRoundRect;

class TModeloCidades : public QAbstractListModel {
    Q_OBJECT
public:
    enum Papel { PapelCodigo = Qt::UserRole + 1, PapelUf };
    explicit TModeloCidades(QObject *parent = nullptr);
    // Copies NOME_CIDADE, NOME_UF and ID_CIDADE of every row found.
    void carregar(DataSet &cidades);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    struct Linha {
        QString nome, uf, codigo;
    };
    QVector<Linha> m_linhas;
};

class TDelegateCidade : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

class TframeBuscaCidade : public QWidget {
    Q_OBJECT
public:
    // `dm` null: the application-wide principal data module.
    TframeBuscaCidade(TdmPrincipal *dm, QColor corCabecalho, QWidget *parent = nullptr);

    QLineEdit *edtPesquisaCidade() const { return m_pesquisa; }
    QListView *lvcidade() const { return m_lista; }
    TClickLabel *imgVoltaCidade() const { return m_voltar; }
    TRoundRect *btnPesquisarCidade() const { return m_pesquisar; }
    TModeloCidades *modelo() const { return m_modelo; }

    // The search button: at least three characters, else the message.
    void Rectangle3Click();
    void lvcidadeItemClick(const QModelIndex &index);
    void imgVoltaCidadeClick();

signals:
    void cidadeEscolhida(const QString &nome, const QString &codigo);
    void voltar();

private:
    TdmPrincipal *m_dm;
    QLineEdit *m_pesquisa;
    TRoundRect *m_pesquisar;
    QListView *m_lista;
    TClickLabel *m_voltar;
    TModeloCidades *m_modelo;
};
