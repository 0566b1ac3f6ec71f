#pragma once
// "人员权限": the operators of the account set with their data and, per
// operator, the navigation items they may use. The writes go through
// OperatorService; the stored password is never read into the window.
#include "client/masterdata/MasterWindow.h"
#include "platform/db/DbError.h"

#include <functional>

class DataGrid;
class OversellPolicyBox;
class OperatorService;
class RecordFormModel;
class RecordInspector;
class RightsModel;
class QTabWidget;

class RightsWindow : public MasterWindow {
    Q_OBJECT
public:
    enum class Editing { None, Operator, Rights };

    explicit RightsWindow(DataModule *dm, QWidget *parent = nullptr);
    ~RightsWindow() override;

    bool isEditing() const override { return m_editing != Editing::None; }
    Editing editing() const { return m_editing; }

    QTabWidget *leftPages() const { return m_left; }
    QTabWidget *rightPages() const { return m_right; }
    DataGrid *operatorList() const { return m_list; }
    RecordInspector *editor() const { return m_editor; }
    DataGrid *rightsGrid() const { return m_rightsGrid; }
    RightsModel *rightsModel() const { return m_rights; }
    OversellPolicyBox *oversellPolicy() const { return m_policy; }

    static QString deleteQuestion(const QString &name);  // "是否删除用户" + name + "？"

protected:
    void add() override;
    void modify() override;
    void remove() override;
    void save() override;
    void cancel() override;
    void opened() override;
    void tabChanged(QTabWidget *tabs, int index) override;

private:
    void showStatus();      // Button6
    void attachList();      // Button7
    void setCaptions();     // Button10
    void createRights();    // Button11
    void showOperator();
    void loadRights();
    void setOperatorEditable(bool editable);
    void finishOperator();
    void finishRights();
    // Runs a step of the service as the logged-in operator; refused when nobody is.
    db::Result asOperator(const std::function<db::Result(OperatorService &)> &step) const;
    int currentOperatorId() const;

    Dataset *m_operators;
    Dataset *m_rightRows;
    QTabWidget *m_left;
    QTabWidget *m_right;
    DataGrid *m_list;
    RecordInspector *m_editor;
    RecordFormModel *m_form;
    DataGrid *m_rightsGrid;
    RightsModel *m_rights;
    OversellPolicyBox *m_policy;
    Editing m_editing = Editing::None;
    bool m_adding = false;
};
