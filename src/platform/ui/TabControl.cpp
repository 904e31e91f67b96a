/*
 * Keeps pages in a stack with no visible tabs. Pages are added by name and switched only in code.
 */
#include "TabControl.h"

TTabControl::TTabControl(QWidget *parent) : QStackedWidget(parent) {}

QWidget *TTabControl::addTab(const QString &name)
{
    auto *page = new QWidget(this);
    page->setObjectName(name);
    addWidget(page);
    return page;
}

void TTabControl::actMudarAba(QWidget *tab)
{
    // A null tab, or one that is not a page of this control, is ignored and the current page
    // stays.
    if (tab && indexOf(tab) >= 0)
        setCurrentWidget(tab);
}
