/*
 * Lists the account sets in a one-column read-only grid, showing each code and keeping its name
 * under kNameRole. The list is rebuilt on every show, and the first row is selected. next() copies
 * the chosen code and name into the wizard state, then goes to the backup, restore or delete
 * window according to the task flags, checked in that order.
 */
#include "setmanager/SetChoiceWindow.h"

#include "platform/ui/Prompt.h"
#include "setmanager/BackupWindow.h"
#include "setmanager/DeleteWindow.h"
#include "setmanager/Messages.h"
#include "setmanager/RestoreWindow.h"
#include "setmanager/ServerWindow.h"
#include "setmanager/Wizard.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace setmanager {

namespace {
// Custom item role holding the set's name beside its displayed code.
constexpr int kNameRole = Qt::UserRole + 1;
}

SetChoiceWindow::SetChoiceWindow(Wizard &wizard)
    : WizardWindow(wizard, Frame::Dialog, QStringLiteral("SetChoiceWindow"), QStringLiteral("选择帐套"), QSize(292, 285), 44)
{
    m_model = new QStandardItemModel(0, 1, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("帐套编码")});
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("accountGrid"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    body()->addWidget(m_grid, 1);

    auto *back = addButton(QStringLiteral("backButton"), QStringLiteral("上一步(B)"), QStringLiteral("Alt+B"));
    // The back button is hidden but still wired, so its shortcut and handler remain.
    back->hide();
    connect(back, &QPushButton::clicked, this, &SetChoiceWindow::back);
    auto *next = addButton(QStringLiteral("nextButton"), QStringLiteral("下一步(N)"), QStringLiteral("Alt+N"));
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, &SetChoiceWindow::next);
    connect(addButton(QStringLiteral("cancelButton"), QStringLiteral("取消")), &QPushButton::clicked, this,
            [this] { this->wizard().end(); });
    // A double-click acts like Next on the current row.
    connect(m_grid, &QTableView::doubleClicked, this, &SetChoiceWindow::next);
}

void SetChoiceWindow::showEvent(QShowEvent *event)
{
    WizardWindow::showEvent(event);
    // Clearing first keeps repeated visits from duplicating rows.
    m_model->removeRows(0, m_model->rowCount());
    const db::Expected<QList<AccountRow>> rows = wizard().accountSets().list();
    // A failed listing is reported with its message.
    if (!rows)
        Prompt::error(rows.result().message(), this);
    for (const AccountRow &row : *rows) {
        auto *item = new QStandardItem(row.code);
        item->setData(row.name, kNameRole);
        m_model->appendRow(item);
    }
    // The first row is made current so Next works without a click.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
    m_grid->setFocus();
}

void SetChoiceWindow::back()
{
    WizardState &s = wizard().state();
    // Clears the three task flags that lead to this window before returning to the server step.
    s.remove = s.backup = s.restore = false;
    wizard().go(this, wizard().serverWindow());
}

void SetChoiceWindow::next()
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid()) {
        Prompt::info(msg::chooseDatabase(), msg::infoCaption(), this);
        return;
    }
    WizardState &s = wizard().state();
    // Reads column 0 whatever cell is current: its text is the code, and kNameRole holds the name.
    s.chosenCode = current.siblingAtColumn(0).data().toString();
    s.chosenName = current.siblingAtColumn(0).data(kNameRole).toString();
    // backup takes precedence over restore, and restore over remove. If no flag is set, nothing
    // happens.
    if (s.backup)
        wizard().go(this, wizard().backupWindow());
    else if (s.restore)
        wizard().go(this, wizard().restoreWindow());
    else if (s.remove)
        wizard().go(this, wizard().deleteWindow());
}

}  // namespace setmanager
