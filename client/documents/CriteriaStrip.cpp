/*
 * Builds a row of labelled criterion controls from descriptions, followed by a search and a clear
 * button, and lets filters read control values by name. A date range gets two DatePickers keyed by
 * name and toName; a combo or lookup gets an editable QComboBox whose first item is empty.
 * m_controls maps control names to widgets. criterionText and criterionDate return empty for an
 * unknown name or a widget of the other kind. The search button is forwarded as searchRequested,
 * and the clear button empties every control before emitting cleared.
 */
#include "client/documents/CriteriaStrip.h"

#include "client/datamodule/DataModule.h"
#include "client/documents/DatePicker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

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
            // While empty, the arrows and the calendar start from the session's work date rather
            // than the system date.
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
        auto *combo = new QComboBox(this);
        combo->setObjectName(c.name);
        combo->setEditable(true);
        combo->setMinimumWidth(110);
        // The empty first item lets the user choose "no criterion", which ListFilter treats as
        // passing.
        combo->addItem(QString());
        if (c.control == CriterionDescription::Control::Combo) {
            combo->addItems(c.items);
        } else if (Dataset *ds = dm->dataset(c.dataset)) {
            const int p = ds->fieldIndex(c.field);
            for (int r = 0; r < ds->rowCount(); ++r)
                combo->addItem(Dataset::valueText(ds->valueAt(r, p)));
        }
        // Starts on the empty item, so no criterion filters until the user picks one.
        combo->setCurrentIndex(0);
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
    connect(search, &QToolButton::clicked, this, &CriteriaStrip::searchRequested);
    connect(clearButton, &QToolButton::clicked, this, [this] {
        // Emptying comes before cleared(), so listeners already read empty controls.
        clear();
        emit cleared();
    });
}

void CriteriaStrip::clear()
{
    for (QWidget *w : std::as_const(m_controls)) {
        // setValue with an invalid date empties the picker without emitting valueEdited; for
        // combos only the edit text is cleared, and the item list stays.
        if (auto *date = qobject_cast<DatePicker *>(w))
            date->setValue({});
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            combo->setEditText({});
    }
}

QString CriteriaStrip::criterionText(const QString &control) const
{
    // Only combos answer with text; a date picker's name yields an empty string here.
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
