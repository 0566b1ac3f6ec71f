/*
 * Implements the server step of the wizard. The user picks network or local, a name is checked,
 * and then next() tries the server. takeServer() resolves and pings it on the network, or pings
 * the configured local server, and it saves the choice only on success. Creating a set then makes
 * sure the catalogue exists and moves to the create window, while the other tasks move to set
 * choice.
 */
#include "setmanager/ServerWindow.h"

#include "platform/ui/Prompt.h"
#include "setmanager/CreateWindow.h"
#include "setmanager/Messages.h"
#include "setmanager/ServerProbe.h"
#include "setmanager/SetChoiceWindow.h"
#include "setmanager/TaskWindow.h"
#include "setmanager/Wizard.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace setmanager {

ServerWindow::ServerWindow(Wizard &wizard)
    : WizardWindow(wizard, Frame::Window, QStringLiteral("ServerWindow"), QStringLiteral("帐套管理"), QSize(300, 312), 64)
{
    auto *group = new QGroupBox(QStringLiteral("请选择登陆SQL SERVER的信息"), this);
    group->setObjectName(QStringLiteral("serverGroup"));
    auto *grid = new QGridLayout(group);
    m_network = new QRadioButton(QStringLiteral("网络"), group);
    m_network->setObjectName(QStringLiteral("networkRadio"));
    m_local = new QRadioButton(QStringLiteral("单机"), group);
    m_local->setObjectName(QStringLiteral("localRadio"));
    grid->addWidget(m_network, 0, 0);
    grid->addWidget(m_local, 0, 1);
    auto *choice = new QButtonGroup(this);
    choice->addButton(m_network);
    choice->addButton(m_local);
    body()->addWidget(group);

    m_nameLabel = new QLabel(QStringLiteral("服务器名:"), this);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_name = new QComboBox(this);
    m_name->setObjectName(QStringLiteral("nameBox"));
    m_name->setEditable(true);
    m_name->setInsertPolicy(QComboBox::NoInsert);
    const ServerChoice current = wizard.server();
    // Only a PostgreSQL host that does not start with '/' is offered as a past entry.
    if (current.isPostgres() && !current.host.startsWith(u'/'))
        m_name->addItem(current.host);
    // The remembered host stays in the list, but the box starts with no selection and empty text.
    m_name->setCurrentIndex(-1);
    m_name->clearEditText();
    m_nameLabel->setBuddy(m_name);
    auto *row = new QHBoxLayout;
    row->addWidget(m_nameLabel);
    row->addWidget(m_name, 1);
    body()->addSpacing(6);
    body()->addLayout(row);
    m_busy = busyLabel(QStringLiteral("正在创建相应的数据，请稍侯......"));
    body()->addWidget(m_busy);
    body()->addStretch(1);

    // toggled fires on both check and uncheck, so each handler acts only when its button turns on.
    // Neither button is checked at first.
    connect(m_local, &QRadioButton::toggled, this, [this](bool on) { if (on) chooseLocal(); });
    connect(m_network, &QRadioButton::toggled, this, [this](bool on) { if (on) chooseNetwork(); });
    connect(addButton(QStringLiteral("backButton"), QStringLiteral("上一步（B）"), QStringLiteral("Alt+B")),
            &QPushButton::clicked, this, &ServerWindow::back);
    connect(addButton(QStringLiteral("nextButton"), QStringLiteral("下一步（N）"), QStringLiteral("Alt+N")),
            &QPushButton::clicked, this, &ServerWindow::next);
    connect(addButton(QStringLiteral("cancelButton"), QStringLiteral("取消")), &QPushButton::clicked, this,
            [this] { this->wizard().end(); });
}

void ServerWindow::chooseLocal()
{
    m_nameLabel->setText(QStringLiteral("计算机名："));
    // The local name comes from the settings and cannot be edited.
    m_name->setEditText(Settings().computerName());
    m_name->setEnabled(false);
}

void ServerWindow::chooseNetwork()
{
    m_nameLabel->setText(QStringLiteral("服务器名："));
    m_name->setEnabled(true);
    m_name->clearEditText();
    m_name->setFocus();
}

void ServerWindow::back()
{
    // Task flags are cleared so the task window starts afresh.
    wizard().state().clearTasks();
    wizard().go(this, wizard().taskWindow());
}

// Settles the server the tasks work on and writes it to the settings, so
// that tradedesk connects to the same one.
bool ServerWindow::takeServer(const QString &name)
{
    // Starts from the saved choice. The local branch keeps it unchanged and only pings it.
    ServerChoice choice = Settings().server();
    // If neither radio is checked, this is false and the local branch runs.
    if (m_network->isChecked()) {
        BusyScope busy;
        // An empty address means resolution failed, and the step stops before any connection is
        // tried.
        const QString address = wizard().probe().resolve(name);
        if (address.isEmpty()) {
            Prompt::info(msg::serverUnknown(), msg::infoCaption(), this);
            return false;
        }
        choice.backend = QStringLiteral("postgres");
        // The stored host is the typed name. The resolved address is used only for the test
        // connection.
        choice.host = name;
        if (!wizard().probe().connect(choice, address)) {
            Prompt::info(msg::serverUnreachable(), msg::infoCaption(), this);
            return false;
        }
    } else {
        // This machine: the server the settings name, an SQLite folder by default.
        BusyScope busy;
        if (!AccountSets(choice).ping()) {
            Prompt::info(msg::serverUnreachable(), msg::infoCaption(), this);
            return false;
        }
    }
    // Settings and the wizard are updated only after the check has passed.
    Settings settings;
    settings.setServer(choice);
    wizard().setServer(choice);
    return true;
}

void ServerWindow::next()
{
    // Surrounding spaces are dropped, so a name of only blanks counts as empty.
    const QString name = m_name->currentText().trimmed();
    if (name.isEmpty()) {
        // The message matches whichever kind of name is being asked for.
        Prompt::info(m_network->isChecked() ? msg::serverNameEmpty() : msg::computerNameEmpty(), msg::infoCaption(), this);
        m_name->setFocus();
        return;
    }
    if (!takeServer(name))
        return;
    if (wizard().state().create) {
        AccountSets &sets = wizard().accountSets();
        // The catalogue is created only when it is missing, and only for the create task.
        if (!sets.catalogue().exists()) {
            db::Result r;
            {
                // The inner braces end the busy display before any error prompt appears.
                BusyScope busy(m_busy);
                r = sets.ensureCatalogue();
            }
            if (!r) {
                Prompt::error(r.message(), this);
                return;
            }
        }
        wizard().go(this, wizard().createWindow());
        return;
    }
    // Delete, backup and restore all continue to set choice.
    wizard().go(this, wizard().setChoiceWindow());
}

}  // namespace setmanager
