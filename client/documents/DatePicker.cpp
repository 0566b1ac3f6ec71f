/*
 * Uses the minimum date as an "empty" marker, shows it as blank through the special value text,
 * and maps it to an invalid QDate in value(). setValue raises m_setting so that programmatic
 * changes do not emit valueEdited, while user changes do. Arrow steps, Delete or Backspace, and a
 * press on the drop-down arrow each handle the empty state on their own.
 */
#include "client/documents/DatePicker.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSpinBox>

DatePicker::DatePicker(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    setMinimumDate(QDate(1900, 1, 1));
    // The special value text is shown whenever the date equals the minimum; a single space makes
    // it look blank.
    setSpecialValueText(QStringLiteral(" "));
    setDate(minimumDate());
    connect(this, &QDateEdit::dateChanged, this, [this] {
        // valueEdited carries value(), so emptying the picker sends an invalid date.
        if (!m_setting)
            emit valueEdited(value());
    });
}

QDate DatePicker::today() const { return m_today.isValid() ? m_today : QDate::currentDate(); }

void DatePicker::setValue(const QDate &d)
{
    m_setting = true;
    setDate(d.isValid() ? d : minimumDate());
    m_setting = false;
}

void DatePicker::stepBy(int steps)
{
    // From empty, an arrow step jumps to today instead of stepping up from the minimum.
    if (isEmpty()) {
        setDate(today());
        return;
    }
    QDateEdit::stepBy(steps);
}

void DatePicker::keyPressEvent(QKeyEvent *event)
{
    // Empties the picker when it is already empty, when Ctrl is held, or when the whole text is
    // selected; otherwise the key edits one section as usual.
    if (!isReadOnly() && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
        && (isEmpty() || event->modifiers() & Qt::ControlModifier || lineEdit()->selectedText() == lineEdit()->text())) {
        setDate(minimumDate());
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DatePicker::mousePressEvent(QMouseEvent *event)
{
    // Opening the calendar of an empty picker starts from today.
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QStyle::SubControl hit = style()->hitTestComplexControl(QStyle::CC_ComboBox, &option, event->position().toPoint(), this);
    // Setting today before the base handler runs makes the calendar open on today.
    if (isEmpty() && !isReadOnly() && hit == QStyle::SC_ComboBoxArrow)
        setDate(today());
    QDateEdit::mousePressEvent(event);
}
