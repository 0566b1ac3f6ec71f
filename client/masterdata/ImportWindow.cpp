/*
 * Lets the operator pick an import kind and a CSV file, shows what ImportService plans for every
 * row, and runs the import. Choosing a file or pressing "重新检查" goes through setFile, which reads
 * the file into m_file and sets m_read; check then asks ImportService::plan for a plan built from
 * the chosen kind and options, and showPlan fills the grid and the summary and decides whether the
 * import button is enabled. Changing the kind or the update box only re-plans the table already
 * read. runImport needs both a read file and a logged-in operator.
 */
#include "client/masterdata/ImportWindow.h"

#include "engine/data/DataModule.h"
#include "engine/session/SessionRights.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Row tints used by showPlan: kProblem for rows with problems, kSkipped for skipped rows; every
// other row keeps the default background.
const QColor kProblem(255, 220, 220);
const QColor kSkipped(235, 235, 235);

// Any problem outranks the planned action, so such a row always shows "不能导入". The final empty
// return is reached only when the action holds a value outside the three listed.
QString actionText(const ImportRow &row)
{
    if (!row.problems.isEmpty())
        return QStringLiteral("不能导入");
    switch (row.action) {
    case ImportRow::Action::Add: return QStringLiteral("新增");
    case ImportRow::Action::Update: return QStringLiteral("更新");
    case ImportRow::Action::Skip: return QStringLiteral("跳过");
    }
    return {};
}

}  // namespace

// The import button starts disabled, and only showPlan enables it.
ImportWindow::ImportWindow(DataModule *dm, QWidget *parent)
    : BusinessWindow(QStringLiteral("TForm90"), QStringLiteral("数据导入"), parent), m_dm(dm)
{
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("kind"));
    for (const ImportKind *k : ImportKinds::all())
        m_kind->addItem(k->title, k->name);
    m_path = new QLineEdit(this);
    m_path->setReadOnly(true);
    m_path->setPlaceholderText(QStringLiteral("CSV文件（UTF-8或GB18030编码，第1行为列标题）"));
    auto *choose = new QPushButton(QStringLiteral("选择文件…"), this);
    m_update = new QCheckBox(QStringLiteral("更新已有编码的资料（不选则跳过）"), this);
    auto *recheck = new QPushButton(QStringLiteral("重新检查"), this);
    m_import = new QPushButton(QStringLiteral("导入"), this);
    m_import->setObjectName(QStringLiteral("import"));
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setWordWrap(true);
    m_model = new QStandardItemModel(this);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("previewGrid"));
    m_grid->setSourceModel(m_model);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("导入内容:"), this));
    top->addWidget(m_kind);
    top->addWidget(new QLabel(QStringLiteral("文件:"), this));
    top->addWidget(m_path, 1);
    top->addWidget(choose);
    auto *second = new QHBoxLayout;
    second->addWidget(m_update);
    second->addStretch();
    second->addWidget(recheck);
    second->addWidget(m_import);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(second);
    layout->addWidget(m_summary);
    layout->addWidget(m_grid, 1);

    connect(choose, &QPushButton::clicked, this, &ImportWindow::chooseFile);
    // Re-reads the file at the shown path instead of re-planning m_file, so changes made to the
    // file on disk are picked up.
    connect(recheck, &QPushButton::clicked, this, [this] { setFile(m_path->text()); });
    // Kind and update changes re-plan from m_file; check returns early while no file has been
    // read.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &ImportWindow::check);
    connect(m_update, &QCheckBox::toggled, this, &ImportWindow::check);
    connect(m_import, &QPushButton::clicked, this, &ImportWindow::runImport);
    m_import->setEnabled(false);
}

// Falls back to the goods kind when the combo's data names no known kind, for example when nothing
// is selected.
const ImportKind &ImportWindow::kind() const
{
    const ImportKind *k = ImportKinds::byName(m_kind->currentData().toString());
    return k ? *k : ImportKinds::goods();
}

ImportOptions ImportWindow::options() const
{
    ImportOptions o;
    o.update = m_update->isChecked();
    return o;
}

// A cancelled dialog returns an empty path, which leaves the current file and plan as they were.
void ImportWindow::chooseFile()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("选择导入文件"), m_path->text(),
                                                      QStringLiteral("CSV文件 (*.csv *.txt);;所有文件 (*)"));
    if (!path.isEmpty())
        setFile(path);
}

// The old table and m_read are cleared before reading, so a failed read leaves nothing that check
// or runImport could use. A failed read also empties the grid, disables import and shows the error
// in dark red.
void ImportWindow::setFile(const QString &path)
{
    m_path->setText(path);
    m_read = false;
    m_file = CsvTable{};
    if (path.isEmpty())
        return;
    if (const db::Result r = CsvFile::read(path, &m_file); !r) {
        m_model->clear();
        m_import->setEnabled(false);
        m_summary->setText(r.message());
        m_summary->setStyleSheet(QStringLiteral("color: darkred"));
        return;
    }
    m_read = true;
    check();
}

void ImportWindow::check()
{
    if (!m_read)
        return;
    showPlan(ImportService::plan(m_dm->database(), kind(), m_file, options()));
}

void ImportWindow::showPlan(const ImportPlan &plan)
{
    m_model->clear();
    // Columns are the line number, the action, the plan's own titles, then the problems. A plan
    // with 3 titles therefore gives 6 columns.
    QStringList titles{QStringLiteral("行号"), QStringLiteral("处理")};
    titles << plan.titles << QStringLiteral("问题");
    m_model->setHorizontalHeaderLabels(titles);
    for (const ImportRow &row : plan.rows) {
        QList<QStandardItem *> items{new QStandardItem(QString::number(row.line)), new QStandardItem(actionText(row))};
        for (const QString &v : row.values)
            items << new QStandardItem(v);
        items << new QStandardItem(row.problems.join(QStringLiteral("；")));
        items.last()->setToolTip(items.last()->text());
        const QColor tint = !row.problems.isEmpty() ? kProblem : row.action == ImportRow::Action::Skip ? kSkipped : QColor();
        if (tint.isValid())
            for (QStandardItem *item : items)
                item->setBackground(tint);
        m_model->appendRow(items);
    }
    QList<DataGrid::Column> columns;
    for (int c = 0; c < titles.size(); ++c)
        columns << DataGrid::Column{c, titles.at(c), c == titles.size() - 1 ? 70 : std::max(6, int(titles.at(c).size()) * 2 + 2)};
    m_grid->setColumns(columns);
    // A plan with no rows keeps import disabled even when it reports no problem.
    const bool ok = plan.ok() && !plan.rows.isEmpty();
    m_import->setEnabled(ok);
    // When the plan has a refusal, it replaces the count summary.
    if (!plan.refusal.isEmpty()) {
        m_summary->setText(plan.refusal);
    } else {
        m_summary->setText(QStringLiteral("文件编码%1，共%2行：新增%3，更新%4，跳过%5，有问题%6行。%7")
                               .arg(plan.encoding)
                               .arg(plan.rows.size())
                               .arg(plan.count(ImportRow::Action::Add))
                               .arg(plan.count(ImportRow::Action::Update))
                               .arg(plan.count(ImportRow::Action::Skip))
                               .arg(plan.rowsWithProblems())
                               .arg(ok ? QString() : QStringLiteral("请改正文件后重新检查，有问题时不导入任何数据。")));
    }
    m_summary->setStyleSheet(ok ? QString() : QStringLiteral("color: darkred"));
}

// Refused results are shown as information and other failures as errors. The plan that run fills
// in is shown on failure, so the grid reflects what run found.
void ImportWindow::runImport()
{
    if (!m_read)
        return;
    const std::optional<OperatorSession> &by = m_dm->session().loggedIn;
    if (!by) {
        Prompt::info(SessionRights::notLoggedInText(), Prompt::defaultCaption(), this);
        return;
    }
    ImportPlan plan;
    ImportOutcome outcome;
    const db::Result r = ImportService::run(m_dm->database(), *by, kind(), m_file, options(), &plan, &outcome);
    if (!r) {
        showPlan(plan);
        r.isRefused() ? Prompt::info(r.message(), Prompt::defaultCaption(), this) : Prompt::error(r.message(), this);
        return;
    }
    QString text = QStringLiteral("导入完成：新增%1，更新%2，跳过%3。").arg(outcome.added).arg(outcome.updated).arg(outcome.skipped);
    // Lists the stock-in notes the import generated, joined with "、".
    if (!outcome.notes.isEmpty())
        text += QStringLiteral("已生成并审核进仓单%1。").arg(outcome.notes.join(QStringLiteral("、")));
    Prompt::info(text, Prompt::defaultCaption(), this);
    // Re-plans the same file against the database as it now stands.
    check();
}
