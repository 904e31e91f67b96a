#include "FrmMenu.h"

#include "Registry.h"
#include "TabControl.h"

#include <QVBoxLayout>

TfrmMenu::TfrmMenu(QWidget *parent) : TForm(QStringLiteral("frmMenu"), QStringLiteral("App de vendas"), parent)
{
    setOpensMaximized(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new TTabControl(this);
    m_tabs->setObjectName(QStringLiteral("TabControl1"));
    layout->addWidget(m_tabs);
    m_tbLogar = m_tabs->addTab(QStringLiteral("tbLogar"));
    m_tbLogado = m_tabs->addTab(QStringLiteral("tbLogado"));
}

void TfrmMenu::FormShow()
{
    m_tabs->actMudarAba(m_tbLogar);
}

void TfrmMenu::atualizaCards() {}

TfrmMenu *frmMenu()
{
    return Registry::get<TfrmMenu>(QStringLiteral("frmMenu"));
}
