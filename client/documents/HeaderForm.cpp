/*
 * Builds a two-row form of labelled editors from editor descriptions. Each user change is reported
 * as edited(field, value), and each lookup request as pickRequested. showValues fills the editors
 * from a header dataset, and setEditable locks or unlocks them; both find editors by field name in
 * m_editors. An event filter on every editor handles Enter and keeps locked combo boxes from
 * changing.
 */
#include "client/documents/HeaderForm.h"

#include "engine/data/Dataset.h"
#include "client/frame/DatePicker.h"
#include "client/frame/LookupField.h"
#include "platform/db/Money.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// A combo box that can be made read-only without greying it.
void setComboReadOnly(QComboBox *combo, bool readOnly)
{
    // The property is what eventFilter reads to swallow keys, clicks and wheel turns. Click focus
    // keeps the box out of the Tab order, and the style sheet hides the drop-down arrow.
    combo->setProperty("readOnly", readOnly);
    combo->setFocusPolicy(readOnly ? Qt::ClickFocus : Qt::StrongFocus);
    combo->setStyleSheet(readOnly ? QStringLiteral("QComboBox::drop-down { width: 0px; border: none; }") : QString());
}

}  // namespace

HeaderForm::HeaderForm(const QList<HeaderEditorDescription> &editors, const QDate &today, QWidget *parent)
    : QWidget(parent), m_descriptions(editors)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // These are the next free grid columns of rows 0 and 1; a row outside that range is counted
    // with the nearer of the two.
    QList<int> columnOfRow{0, 0};
    for (const HeaderEditorDescription &e : m_descriptions) {
        auto *label = new QLabel(e.label, this);
        QWidget *w = nullptr;
        const QString field = e.field;
        switch (e.control) {
        case HeaderEditorDescription::Control::Text: {
            auto *edit = new QLineEdit(this);
            // textEdited fires only on typing, so showValues filling the field reports no edit.
            connect(edit, &QLineEdit::textEdited, this, [this, field](const QString &t) { emit edited(field, t); });
            w = edit;
            break;
        }
        case HeaderEditorDescription::Control::Combo: {
            auto *combo = new QComboBox(this);
            combo->addItems(e.items);
            // The combo starts with no item chosen, so a missing value shows blank.
            combo->setCurrentIndex(-1);
            connect(combo, &QComboBox::activated, this, [this, field, combo] { emit edited(field, combo->currentText()); });
            w = combo;
            break;
        }
        case HeaderEditorDescription::Control::Date: {
            auto *date = new DatePicker(this);
            date->setToday(today);
            connect(date, &DatePicker::valueEdited, this, [this, field](const QDate &d) {
                // A date is reported as the start of that day, and a cleared date as a null value.
                emit edited(field, d.isValid() ? QVariant(d.startOfDay()) : QVariant());
            });
            w = date;
            break;
        }
        case HeaderEditorDescription::Control::Lookup: {
            auto *lookup = new LookupField(this);
            connect(lookup, &LookupField::pickRequested, this, [this, e](const QString &typed) { emit pickRequested(e, typed); });
            connect(lookup, &LookupField::cleared, this, [this, field, lookup] {
                lookup->setText({});
                emit edited(field, QVariant());
            });
            w = lookup;
            break;
        }
        }
        w->setObjectName(field);
        (w->focusProxy() ? w->focusProxy() : w)->installEventFilter(this);
        // Hidden editors are still registered, so values and read-only state reach them.
        m_editors.insert(field, w);
        if (e.hidden) {
            label->hide();
            w->hide();
            continue;
        }
        int &column = columnOfRow[qBound(0, e.row, 1)];
        grid->addWidget(label, e.row, column++);
        grid->addWidget(w, e.row, column++);
    }
    // Editor columns are the odd ones, so stretching them gives editors the spare width while
    // labels keep theirs. Three pairs in row 0 and two in row 1 stretch columns 1, 3 and 5.
    for (int c = 1; c < qMax(columnOfRow[0], columnOfRow[1]); c += 2)
        grid->setColumnStretch(c, 1);
}

void HeaderForm::showValues(const Dataset &header)
{
    for (const HeaderEditorDescription &e : std::as_const(m_descriptions)) {
        QWidget *w = m_editors.value(e.field);
        const QVariant v = header.value(e.field);
        const QString text = Dataset::valueText(v);
        // Each kind of editor takes the value its own way. A combo looks the text up among its
        // items, and a value not found leaves it blank. A date editor reads the date part of the
        // value's date-time.
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            // Amounts read as everywhere else: "1,700.00".
            edit->setText(v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toDisplayString() : text);
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            combo->setCurrentIndex(combo->findText(text));
        else if (auto *date = qobject_cast<DatePicker *>(w))
            date->setValue(v.toDateTime().date());
        else if (auto *lookup = qobject_cast<LookupField *>(w))
            lookup->setText(text);
    }
}

void HeaderForm::setEditable(bool editable)
{
    for (const HeaderEditorDescription &e : std::as_const(m_descriptions)) {
        QWidget *w = m_editors.value(e.field);
        // An alwaysReadOnly editor stays read-only even when the form is editable.
        const bool readOnly = !editable || e.alwaysReadOnly;
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->setReadOnly(readOnly);
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            setComboReadOnly(combo, readOnly);
        else if (auto *date = qobject_cast<DatePicker *>(w))
            date->setReadOnly(readOnly);
        else if (auto *lookup = qobject_cast<LookupField *>(w))
            lookup->setEditable(!readOnly);
    }
}

void HeaderForm::setLookupText(const QString &field, const QString &text)
{
    if (auto *lookup = qobject_cast<LookupField *>(m_editors.value(field)))
        lookup->setText(text);
}

void HeaderForm::focusFirst()
{
    // Focus goes to the first editor that is shown and can be typed into; when there is none,
    // focus stays where it is.
    for (const HeaderEditorDescription &e : std::as_const(m_descriptions))
        if (!e.hidden && !e.alwaysReadOnly) {
            m_editors.value(e.field)->setFocus();
            return;
        }
}

bool HeaderForm::eventFilter(QObject *watched, QEvent *event)
{
    auto *combo = qobject_cast<QComboBox *>(watched);
    const bool lockedCombo = combo && combo->property("readOnly").toBool();
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // A locked combo lets only Tab, Backtab and Enter through, so focus can still move past
        // it.
        if (lockedCombo && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab && !enter)
            return true;
        // Enter moves on like Tab.
        if (enter) {
            focusNextChild();
            return true;
        }
    }
    if (lockedCombo && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick
                        || event->type() == QEvent::Wheel))
        return true;
    return QWidget::eventFilter(watched, event);
}
