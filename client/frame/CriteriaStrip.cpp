/*
 * Builds a row of query criteria from descriptions. A date range becomes two DatePickers; every
 * other criterion becomes an editable combo filled from fixed items or from a lookup dataset. Each
 * control is kept in m_controls under its criterion name, and a range is stored under both of its
 * names. Any edit emits edited. Search emits searchRequested only after every date picker commits,
 * and clear empties every control and then emits cleared. values() gathers all controls into
 * CriteriaValues by those names.
 */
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
    // Used both as the combo's drop-down and as the completer's popup when the model has a detail
    // column. Whole rows are selected, columns fit their contents, and the last column stretches.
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
    // When the dataset is missing or does not open, the combo keeps only its blank first entry.
    if (!ds || !scope.open(ds, combo))
        return;
    const int value = ds->fieldIndex(c.field);
    const int detail = c.detailField.isEmpty() ? -1 : ds->fieldIndex(c.detailField);
    // Empty texts and repeats are skipped, and the first row's detail is kept. For example, rows
    // A, B, A give the entries A and B.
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
    // The view is replaced only when a detail column exists; a single-column lookup keeps the
    // combo's plain list.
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
    // The blank first row lets index 0, selected further down, stand for "no criterion".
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
            // Both pickers are given the session's work date as their "today".
            from->setToday(dm->session().workDate);
            auto *to = new DatePicker(this);
            to->setObjectName(c.toName);
            to->setToday(dm->session().workDate);
            strip->addWidget(from);
            strip->addWidget(new QLabel(QStringLiteral("—"), this));
            strip->addWidget(to);
            m_controls.insert(c.name, from);
            m_controls.insert(c.toName, to);
            for (DatePicker *picker : {from, to})
                connect(picker, &DatePicker::valueEdited, this, &CriteriaStrip::edited);
            continue;
        }
        QComboBox *combo = criterionCombo(c, dm, this);
        strip->addWidget(combo);
        m_controls.insert(c.name, combo);
        // currentTextChanged covers both picking from the list and typing.
        connect(combo, &QComboBox::currentTextChanged, this, &CriteriaStrip::edited);
    }
    m_search = new QToolButton(this);
    m_search->setObjectName(QStringLiteral("SearchButton"));
    m_search->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_search->setToolTip(QStringLiteral("执行查询"));
    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("ClearButton"));
    m_clear->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    m_clear->setToolTip(QStringLiteral("取消选择"));
    strip->addWidget(m_search);
    strip->addWidget(m_clear);
    strip->addStretch(1);
    // A picker whose typed text does not commit stops the search, and searchRequested is not
    // emitted.
    connect(m_search, &QToolButton::clicked, this, [this] {
        if (commitDates())
            emit searchRequested();
    });
    connect(m_clear, &QToolButton::clicked, this, [this] {
        clear();
        emit cleared();
    });
}

void CriteriaStrip::clear()
{
    // Dates are set to a null QDate and combos to empty edit text.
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

void CriteriaStrip::setButtonsVisible(bool visible)
{
    m_search->setVisible(visible);
    m_clear->setVisible(visible);
}

CriteriaValues CriteriaStrip::values() const
{
    CriteriaValues v;
    // Keys are the criterion names; pickers fill dates and combos fill texts.
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
        if (auto *date = qobject_cast<DatePicker *>(it.value()))
            v.dates.insert(it.key(), date->value());
        else if (auto *combo = qobject_cast<QComboBox *>(it.value()))
            v.texts.insert(it.key(), combo->currentText());
    }
    return v;
}

QString CriteriaStrip::criterionText(const QString &control) const
{
    // An unknown name or a date control gives an empty string.
    if (auto *combo = qobject_cast<QComboBox *>(m_controls.value(control)))
        return combo->currentText();
    return {};
}

QDate CriteriaStrip::criterionDate(const QString &control) const
{
    // An unknown name or a combo gives a null QDate.
    if (auto *date = qobject_cast<DatePicker *>(m_controls.value(control)))
        return date->value();
    return {};
}
