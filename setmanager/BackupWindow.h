#pragma once
// Backup task: write the chosen account set to a backup file.
#include "setmanager/FileTaskWindow.h"

namespace setmanager {

class BackupWindow : public FileTaskWindow {
    Q_OBJECT
public:
    explicit BackupWindow(Wizard &wizard);

private:
    void browse() override;
    void back() override;
    void next() override;
};

}  // namespace setmanager
