#include "client/frame/CriteriaStrip.h"

#include "engine/data/DataModule.h"
#include "client/frame/DatePicker.h"
#include "client/frame/DatasetScope.h"

#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace {

// A list with a second column: the combo and its completer show both.
QTableView *twoColumnView()
{
    auto *view = new QTableView;
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setShowGrid(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->setMinimumWidth(260);
    return view;
}

// The values of the lookup's dataset, each once, in the dataset's order.
void fillLookup(QComboBox *combo, QStandardItemModel *model, const CriterionDescription &c, DataModule *dm)
{
    Dataset *ds = dm->dataset(c.dataset);
    DatasetScope scope;
    if (!ds || !scope.open(ds, combo))
        return;
    const int value = ds->fieldIndex(c.field);
    const int detail = c.detailField.isEmpty() ? -1 : ds->fieldIndex(c.detailField);
    QSet<QString> seen;
    for (int r = 0; r < ds->rowCount(); ++r) {
        const QString text = Dataset::valueText(ds->valueAt(r, value));
        if (text.isEmpty() || seen.contains(text))
            continue;
        seen.insert(text);
        QList<QStandardItem *> row{new QStandardItem(text)};
        if (detail >= 0)
            row << new QStandardItem(Dataset::valueText(ds->valueAt(r, detail)));
        model->appendRow(row);
    }
    if (detail >= 0)
        combo->setView(twoColumnView());
}

QComboBox *criterionCombo(const CriterionDescription &c, DataModule *dm, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(c.name);
    combo->setEditable(true);
    combo->setMinimumWidth(110);
    combo->setMaxVisibleItems(20);
    auto *model = new QStandardItemModel(combo);
    model->appendRow(new QStandardItem(QString()));
    if (c.control == CriterionDescription::Control::Combo) {
        for (const QString &item : c.items)
            model->appendRow(new QStandardItem(item));
    }
    combo->setModel(model);
    if (c.control == CriterionDescription::Control::Lookup)
        fillLookup(combo, model, c, dm);
    combo->setCurrentIndex(0);
    // Typing narrows the list to the values that hold what is typed.
    auto *completer = new QCompleter(model, combo);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    if (model->columnCount() > 1)
        completer->setPopup(twoColumnView());
    combo->setCompleter(completer);
    return combo;
}

}  // namespace

CriteriaStrip::CriteriaStrip(const QList<CriterionDescription> &criteria, DataModule *dm, QWidget *parent)
    : QWidget(parent)
{
    auto *strip = new QHBoxLayout(this);
    strip->setContentsMargins(0, 0, 0, 0);
    for (const CriterionDescription &c : criteria) {
        strip->addWidget(new QLabel(c.label, this));
        if (c.control == CriterionDescription::Control::DateRange) {
            auto *from = new DatePicker(this);
            from->setObjectName(c.name);
            from->setToday(dm->session().workDate);
            auto *to = new DatePicker(this);
            to->setObjectName(c.toName);
            to->setToday(dm->session().workDate);
            strip->addWidget(from);
            strip->addWidget(new QLabel(QStringLiteral("—"), this));
            strip->addWidget(to);
            m_controls.insert(c.name, from);
            m_controls.insert(c.toName, to);
            continue;
        }
        QComboBox *combo = criterionCombo(c, dm, this);
        strip->addWidget(combo);
        m_controls.insert(c.name, combo);
    }
    auto *search = new QToolButton(this);
    search->setObjectName(QStringLiteral("SearchButton"));
    search->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    search->setToolTip(QStringLiteral("执行查询"));
    auto *clearButton = new QToolButton(this);
    clearButton->setObjectName(QStringLiteral("ClearButton"));
    clearButton->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    clearButton->setToolTip(QStringLiteral("取消选择"));
    strip->addWidget(search);
    strip->addWidget(clearButton);
    strip->addStretch(1);
    connect(search, &QToolButton::clicked, this, [this] {
        if (commitDates())
            emit searchRequested();
    });
    connect(clearButton, &QToolButton::clicked, this, [this] {
        clear();
        emit cleared();
    });
}

void CriteriaStrip::clear()
{
    for (QWidget *w : std::as_const(m_controls)) {
        if (auto *date = qobject_cast<DatePicker *>(w))
            date->setValue({});
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            combo->setEditText({});
    }
}

bool CriteriaStrip::commitDates()
{
    for (QWidget *w : std::as_const(m_controls))
        if (auto *date = qobject_cast<DatePicker *>(w); date && !date->commit())
            return false;
    return true;
}

QString CriteriaStrip::criterionText(const QString &control) const
{
    if (auto *combo = qobject_cast<QComboBox *>(m_controls.value(control)))
        return combo->currentText();
    return {};
}

QDate CriteriaStrip::criterionDate(const QString &control) const
{
    if (auto *date = qobject_cast<DatePicker *>(m_controls.value(control)))
        return date->value();
    return {};
}
