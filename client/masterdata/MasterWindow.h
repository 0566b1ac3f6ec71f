#pragma once
// What the master-data windows share: the commands "增加".."取消" (Button1 to
// Button5), enabled by whether a record is being edited; the datasets opened
// when the window is first shown and closed with it (with any link or order
// the window changed put back); the refusal "数据资料不完整！" of a tab change
// while editing; the question "数据已修改,是否保存？" on closing while
// editing; Esc cancelling an edit; the status bar; and the state commands
// Button9 when shown and Button1 when closed.
#include "engine/data/DataModule.h"
#include "client/frame/DatasetScope.h"
#include "client/frame/BusinessWindow.h"

#include <QPointer>
#include <QStringList>

class Dataset;
class QLabel;
class StatusStrip;
class QTabWidget;

class MasterWindow : public BusinessWindow {
    Q_OBJECT
public:
    bool closeQuery() override;
    int commandNumber(ChildCommand command) const override;
    // A record of the window is being added or modified.
    virtual bool isEditing() const = 0;
    // The text of a status-bar panel.
    QString statusText(int panel) const;

protected:
    MasterWindow(DataModule *dm, const QString &objectName, const QString &caption, QWidget *parent);
    ~MasterWindow() override;

    DataModule *dataModule() const { return m_dm; }
    Dataset *dataset(const QString &name) const;

    // Datasets opened on first showing, in this order, and closed on closing.
    void useDatasets(const QStringList &names);
    // While the window is open, every write to its datasets runs as the
    // logged-in operator and needs the right of navigation item menuId.
    void guardWrites(const QString &menuId) { m_rightItem = menuId; }
    // While the window is open the dataset follows another master (or none);
    // its declared link comes back when the window closes.
    void relink(const QString &name, const QString &master = {}, const QString &masterField = {},
                const QString &detailField = {});
    // Likewise for the order of the dataset's rows.
    void reorder(const QString &name, const QString &field);

    // The commands.
    virtual void add() = 0;
    virtual void modify() = 0;
    virtual void remove() = 0;
    virtual void save() = 0;
    virtual void cancel() = 0;
    // After the datasets have been opened on first showing.
    virtual void opened() {}
    // A guarded tab widget changed its page (not while editing).
    virtual void tabChanged(QTabWidget *tabs, int index);

    // Add, modify, delete off and save, cancel on while editing; the reverse otherwise.
    void setEditingCommands(bool editing);
    // Refuses page changes of the tab widget while a record is edited.
    void guardTabs(QTabWidget *tabs);

    // The widget below which the status bar sits.
    void setContent(QWidget *content);
    StatusStrip *statusBar() const { return m_status; }
    QLabel *statusPanel(int index);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The edit commands every master window carries, and the numbers they
    // have (the main window's "增加".."取消" run them).
    struct EditCommand {
        ChildCommand command;
        int number;
        QString caption;
        void (MasterWindow::*run)();
    };
    static const EditCommand kEditCommands[5];

    void closeDatasets();

    QPointer<DataModule> m_dm;
    StatusStrip *m_status;
    DatasetScope m_scope;
    QStringList m_datasets;
    QString m_rightItem;
    QList<QPointer<Dataset>> m_guarded;
    QStringList m_relinked;
    QStringList m_reordered;
    bool m_opened = false;
    bool m_closed = false;
};
