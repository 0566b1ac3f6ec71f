#pragma once
// Restore task: bring the chosen account set back from a backup file.
#include "setmanager/FileTaskWindow.h"

namespace setmanager {

class RestoreWindow : public FileTaskWindow {
    Q_OBJECT
public:
    explicit RestoreWindow(Wizard &wizard);

private:
    void browse() override;
    void back() override;
    void next() override;
    bool restore();

    QString m_chosenFile;
};

}  // namespace setmanager
