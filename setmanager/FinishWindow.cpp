/*
 * Shows the account set catalogue as a read-only table with one row per set (code, name, creation
 * date), reloaded from the wizard's account sets on every show. The next button is added disabled,
 * so the finish button, which ends the wizard, is the only way on.
 */
#include "setmanager/FinishWindow.h"

#include "platform/ui/Prompt.h"
#include "setmanager/Wizard.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace setmanager {

FinishWindow::FinishWindow(Wizard &wizard)
    : WizardWindow(wizard, Frame::Window, QStringLiteral("FinishWindow"), QStringLiteral("帐套管理"), QSize(300, 312), 48)
{
    auto *group = new QGroupBox(QStringLiteral("选择帐套"), this);
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(6, 6, 6, 6);
    // Three columns, matching the three header labels and the three items appended for each row.
    m_model = new QStandardItemModel(0, 3, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("帐套编码"), QStringLiteral("帐套名称"), QStringLiteral("创建日期")});
    m_grid = new QTableView(group);
    m_grid->setObjectName(QStringLiteral("accountGrid"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only one whole row can be selected at a time, and cells cannot be edited.
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(m_grid);
    body()->setContentsMargins(10, 6, 10, 0);
    body()->addWidget(group, 1);

    addButton(QStringLiteral("nextButton"), QStringLiteral("下一步（N）"), QStringLiteral("Alt+N"))->setEnabled(false);
    connect(addButton(QStringLiteral("finishButton"), QStringLiteral("完成")), &QPushButton::clicked, this,
            [this] { this->wizard().end(); });
}

void FinishWindow::showEvent(QShowEvent *event)
{
    WizardWindow::showEvent(event);
    // Emptied first so that repeated shows do not stack copies of the rows; after a listing error
    // the table therefore stays empty.
    m_model->removeRows(0, m_model->rowCount());
    const db::Expected<QList<AccountRow>> rows = wizard().accountSets().list();
    if (!rows) {
        Prompt::error(rows.result().message(), this);
        return;
    }
    for (const AccountRow &row : *rows) {
        // The creation date is shown as year-month-day digits.
        m_model->appendRow({new QStandardItem(row.code), new QStandardItem(row.name),
                            new QStandardItem(row.created.toString(QStringLiteral("yyyy-MM-dd")))});
    }
}

}  // namespace setmanager
