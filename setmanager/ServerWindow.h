#pragma once
// Second step: which database server, and the catalogue on it.
#include "setmanager/WizardWindow.h"

class QComboBox;
class QLabel;
class QRadioButton;

namespace setmanager {

class ServerWindow : public WizardWindow {
    Q_OBJECT
public:
    explicit ServerWindow(Wizard &wizard);

private:
    void chooseLocal();
    void chooseNetwork();
    void back();
    void next();
    bool takeServer(const QString &name);

    QRadioButton *m_network;
    QRadioButton *m_local;
    QLabel *m_nameLabel;
    QComboBox *m_name;
    QLabel *m_busy;
};

}  // namespace setmanager
