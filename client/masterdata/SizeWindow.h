#pragma once
// "尺码资料": size groups with the sizes they contain (at most eight, each
// taking the next position), and the list of all sizes.
#include "client/masterdata/MasterWindow.h"

class DataGrid;
class MasterPage;
class RecordInspector;
class QStackedWidget;

class SizeWindow : public MasterWindow {
    Q_OBJECT
public:
    enum class Context { Group, GroupSizes, Size };

    explicit SizeWindow(DataModule *dm, QWidget *parent = nullptr);

    bool isEditing() const override;
    Context context() const;

    QTabWidget *leftTabs() const { return m_left; }
    QTabWidget *groupPages() const { return m_groupPages; }
    RecordInspector *groupEditor() const;
    RecordInspector *sizeEditor() const;
    DataGrid *groupList() const;
    DataGrid *sizeList() const;
    DataGrid *groupSizeGrid() const { return m_groupSizeGrid; }

protected:
    void add() override;
    void modify() override;
    void remove() override;
    void save() override;
    void cancel() override;
    void opened() override;
    void tabChanged(QTabWidget *tabs, int index) override;

private:
    void startEditing();
    void finishEditing();
    void refreshStatus();
    void attachList();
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
};
