#pragma once
// The category window: a list tab per described table on the left, its
// record editor on the right, and the add, modify, save, cancel and delete
// flow with the texts of the description. Serves suppliers, customers,
// warehouses, departments, employees, brands and the other code tables.
#include "client/masterdata/PagedMasterWindow.h"
#include "client/masterdata/PageDescription.h"

class MasterPage;
class QStackedWidget;

class CategoryWindow : public PagedMasterWindow {
    Q_OBJECT
public:
    CategoryWindow(DataModule *dm, const CategoryDescription &description, QWidget *parent = nullptr);

    const CategoryDescription &description() const { return m_description; }
    MasterPage *page(int index) const { return m_pages.value(index); }
    int currentPage() const override;
    QTabWidget *listTabs() const { return m_lists; }

protected:
    void opened() override;
    void tabChanged(QTabWidget *tabs, int index) override;
    void finishEditing(bool stored) override;
    void refreshStatus() override;

private:
    MasterPage *current() const { return m_pages.value(currentPage()); }

    CategoryDescription m_description;
    QList<MasterPage *> m_pages;
    QTabWidget *m_lists;
    QStackedWidget *m_editors;
};
