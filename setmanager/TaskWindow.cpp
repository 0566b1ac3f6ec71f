/*
 * Implements the first wizard step, a choice among create, delete, backup and restore. The four
 * radio buttons share one exclusive group with create checked at the start. next() copies every
 * button's state into the wizard state, then goes to the server window, which later reads these
 * flags.
 */
#include "setmanager/TaskWindow.h"

#include "setmanager/ServerWindow.h"
#include "setmanager/Wizard.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace setmanager {

TaskWindow::TaskWindow(Wizard &wizard)
    : WizardWindow(wizard, Frame::Window, QStringLiteral("TaskWindow"), QStringLiteral("帐套管理"), QSize(300, 312), 64)
{
    auto radio = [this](const QString &name, const QString &text) {
        auto *r = new QRadioButton(text, this);
        r->setObjectName(name);
        body()->addWidget(r);
        return r;
    };
    // The wide left margin indents the radio column.
    body()->setContentsMargins(60, 14, 14, 4);
    body()->setSpacing(10);
    m_create = radio(QStringLiteral("createRadio"), QStringLiteral("创 建 数 据 帐 套"));
    m_delete = radio(QStringLiteral("deleteRadio"), QStringLiteral("删 除 数 据 帐 套"));
    m_backup = radio(QStringLiteral("backupRadio"), QStringLiteral("备 份 数 据 帐 套"));
    m_restore = radio(QStringLiteral("restoreRadio"), QStringLiteral("恢 复 数 据 帐 套"));
    body()->addStretch(1);
    auto *group = new QButtonGroup(this);
    for (QRadioButton *r : {m_create, m_delete, m_backup, m_restore})
        group->addButton(r);
    m_create->setChecked(true);

    // Back is disabled because nothing comes before this step.
    addButton(QStringLiteral("backButton"), QStringLiteral("上一步(B)"), QStringLiteral("Alt+B"))->setEnabled(false);
    connect(addButton(QStringLiteral("nextButton"), QStringLiteral("下一步（N）"), QStringLiteral("Alt+N")),
            &QPushButton::clicked, this, &TaskWindow::next);
    connect(addButton(QStringLiteral("cancelButton"), QStringLiteral("取消")), &QPushButton::clicked, this,
            [this] { this->wizard().end(); });
}

void TaskWindow::next()
{
    WizardState &s = wizard().state();
    // Because the group is exclusive, exactly one of the four flags ends up true.
    s.create = m_create->isChecked();
    s.remove = m_delete->isChecked();
    s.backup = m_backup->isChecked();
    s.restore = m_restore->isChecked();
    wizard().go(this, wizard().serverWindow());
}

}  // namespace setmanager
