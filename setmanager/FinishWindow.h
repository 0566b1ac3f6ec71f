#pragma once
// The create task's last step: the catalogue with the new account set.
#include "setmanager/WizardWindow.h"

class QStandardItemModel;
class QTableView;

namespace setmanager {

class FinishWindow : public WizardWindow {
    Q_OBJECT
public:
    explicit FinishWindow(Wizard &wizard);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStandardItemModel *m_model;
    QTableView *m_grid;
};

}  // namespace setmanager
