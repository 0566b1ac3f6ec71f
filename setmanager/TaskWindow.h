#pragma once
// First step: which task to run.
#include "setmanager/WizardWindow.h"

class QRadioButton;

namespace setmanager {

class TaskWindow : public WizardWindow {
    Q_OBJECT
public:
    explicit TaskWindow(Wizard &wizard);

private:
    void next();

    QRadioButton *m_create;
    QRadioButton *m_delete;
    QRadioButton *m_backup;
    QRadioButton *m_restore;
};

}  // namespace setmanager
