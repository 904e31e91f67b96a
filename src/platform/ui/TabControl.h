#pragma once
// A page control whose tabs are hidden: the screen switches pages in code
// through its change-tab action.

#include <QStackedWidget>

class TTabControl : public QStackedWidget {
    Q_OBJECT
public:
    explicit TTabControl(QWidget *parent = nullptr);
    // Adds a page named `name` (its objectName) and returns it.
    QWidget *addTab(const QString &name);
    // The change-tab action.
    void actMudarAba(QWidget *tab);
    QWidget *activeTab() const { return currentWidget(); }
};
