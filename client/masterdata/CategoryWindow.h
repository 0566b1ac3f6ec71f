#pragma once
// The category window: a list tab per described table on the left, its
// record editor on the right, and the add, modify, save, cancel and delete
// flow with the texts of the description. Serves suppliers, customers,
// warehouses, departments, employees, brands and the other code tables.
#include "client/masterdata/MasterWindow.h"
#include "client/masterdata/PageDescription.h"

class MasterPage;
class QStackedWidget;

class CategoryWindow : public MasterWindow {
    Q_OBJECT
public:
    CategoryWindow(DataModule *dm, const CategoryDescription &description, QWidget *parent = nullptr);

    bool isEditing() const override;
    const CategoryDescription &description() const { return m_description; }
    MasterPage *page(int index) const { return m_pages.value(index); }
    int currentPage() const;
    QTabWidget *listTabs() const { return m_lists; }

protected:
    void add() override;
    void modify() override;
    void remove() override;
    void save() override;
    void cancel() override;
    void opened() override;
    void tabChanged(QTabWidget *tabs, int index) override;

private:
    MasterPage *current() const { return m_pages.value(currentPage()); }
    void startEditing(MasterPage *page);
    void finishEditing(MasterPage *page);
    void refreshStatus();
    void attachList();
    QString missingMaster(MasterPage *page) const;

    CategoryDescription m_description;
    QList<MasterPage *> m_pages;
    QTabWidget *m_lists;
    QStackedWidget *m_editors;
};
