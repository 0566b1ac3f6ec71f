#pragma once
// Delete, backup and restore start here: which account set.
#include "setmanager/WizardWindow.h"

class QStandardItemModel;
class QTableView;

namespace setmanager {

class SetChoiceWindow : public WizardWindow {
    Q_OBJECT
public:
    explicit SetChoiceWindow(Wizard &wizard);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void back();
    void next();

    QStandardItemModel *m_model;
    QTableView *m_grid;
};

}  // namespace setmanager
