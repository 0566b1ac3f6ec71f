#pragma once
// "尺码资料": size groups with the sizes they contain (at most eight, each
// taking the next position), and the list of all sizes.
#include "client/masterdata/PagedMasterWindow.h"

class DataGrid;
class MasterPage;
class RecordInspector;
class QStackedWidget;

class SizeWindow : public PagedMasterWindow {
    Q_OBJECT
public:
    // The pages, in the order they are counted.
    enum class Context { Group, GroupSizes, Size };

    explicit SizeWindow(DataModule *dm, QWidget *parent = nullptr);

    Context context() const { return Context(currentPage()); }

    QTabWidget *leftTabs() const { return m_left; }
    QTabWidget *groupPages() const { return m_groupPages; }
    RecordInspector *groupEditor() const;
    RecordInspector *sizeEditor() const;
    DataGrid *groupList() const;
    DataGrid *sizeList() const;
    DataGrid *groupSizeGrid() const { return m_groupSizeGrid; }

protected:
    int currentPage() const override;
    void opened() override;
    void tabChanged(QTabWidget *tabs, int index) override;
    void finishEditing(bool stored) override;
    void refreshStatus() override;
    void closeCellEditors() override;

private:
    PageActions groupSizesPage();
    void pickSize();
    void openSizeCell();

    Dataset *m_groups;
    Dataset *m_sizes;
    Dataset *m_groupSizes;
    MasterPage *m_groupPage;
    MasterPage *m_sizePage;
    QTabWidget *m_left;
    QStackedWidget *m_right;
    QTabWidget *m_groupPages;
    QTabWidget *m_sizePages;
    DataGrid *m_groupSizeGrid;
    int m_nextNo = 0;  // of the row being added
};
