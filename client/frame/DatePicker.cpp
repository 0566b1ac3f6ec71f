/*
 * A date entry made of a line edit that accepts only digits and the separators "-", "/" and ".",
 * with a trailing action that opens a calendar popup. Typed text changes the value as soon as it
 * reads as a date, and the first keystroke of a typing run remembers the date from before it.
 * commit() runs on Enter, on focus loss, before a step and before the calendar opens; unreadable
 * text brings up a notice and restores that earlier date. setValue() shows a date silently, while
 * setDate() and typing emit valueEdited only when the date really changes. An event filter on the
 * line edit turns keys, the wheel and clicks into calendar, step and part-selection actions.
 */
#include "client/frame/DatePicker.h"

#include "platform/ui/Prompt.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QWheelEvent>

namespace {

// The only format shown; selectSection() relies on its fixed positions: year 0-3, month 5-6, day
// 8-9.
const QString kFormat = QStringLiteral("yyyy-MM-dd");
// No earlier date is accepted, whether it is typed, stepped to or picked in the calendar.
const QDate kFirstDate(1900, 1, 1);

// A two-digit year in the hundred years from 80 years before today to 19 after.
int fullYear(int twoDigits, int thisYear)
{
    // Example with thisYear = 2060: "70" gives 2070, which is not past 2079; "90" gives 2090, past
    // 2079, so 1990; "05" gives 2005.
    int year = thisYear / 100 * 100 + twoDigits;
    if (year > thisYear + 19)
        year -= 100;
    else if (year < thisYear - 80)
        year += 100;
    return year;
}

// Year, month and day of the text: with separators (year of 2 or 4 digits,
// month and day of 1 or 2) or run together (yyyyMMdd, yyMMdd).
std::optional<QDate> readParts(const QString &text, int thisYear)
{
    // Separators may differ within one text, and single-digit months and days are allowed, so
    // "24-3/5" matches.
    static const QRegularExpression separated(QStringLiteral("^(\\d{4}|\\d{2})[-/.](\\d{1,2})[-/.](\\d{1,2})$"));
    static const QRegularExpression together(QStringLiteral("^(\\d{4}|\\d{2})(\\d{2})(\\d{2})$"));
    QRegularExpressionMatch m = separated.match(text);
    // Run-together text is tried only at 8 or 6 characters, so 8 digits split as 4+2+2 and 6 as
    // 2+2+2.
    if (!m.hasMatch() && (text.size() == 8 || text.size() == 6))
        m = together.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QString year = m.captured(1);
    const int y = year.size() == 2 ? fullYear(year.toInt(), thisYear) : year.toInt();
    const QDate date(y, m.captured(2).toInt(), m.captured(3).toInt());
    // QDate rejects month 13 or day 31 of a 30-day month, so such text gives nullopt just like
    // unmatched text.
    if (!date.isValid() || date < kFirstDate)
        return std::nullopt;
    return date;
}

// The drop-down arrow of a combo box, which the calendar button stands for.
QIcon arrowIcon(const QColor &colour)
{
    QPixmap picture(12, 12);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({QPointF(2, 4), QPointF(10, 4), QPointF(6, 9)}));
    return QIcon(picture);
}

}  // namespace

DatePicker::DatePicker(QWidget *parent) : QWidget(parent)
{
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("dateText"));
    m_edit->setMaxLength(10);
    // The validator lets through only digits and the three separators, at most 10 characters.
    m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9./-]{0,10}")), m_edit));
    m_arrow = m_edit->addAction(arrowIcon(palette().color(QPalette::ButtonText)), QLineEdit::TrailingPosition);
    m_arrow->setObjectName(QStringLiteral("calendarButton"));
    m_arrow->setToolTip(QStringLiteral("日历"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    // Focus given to the picker goes to the line edit, whose keys, wheel, clicks and focus loss
    // pass through eventFilter().
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textEdited, this, &DatePicker::typed);
    connect(m_arrow, &QAction::triggered, this, &DatePicker::showCalendar);
}

// Blank text is a valid answer, an invalid QDate meaning no date; only text that is neither blank
// nor a date gives nullopt.
std::optional<QDate> DatePicker::interpret(const QString &text, const QDate &today)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDate();
    // An invalid today falls back to the system date for widening two-digit years.
    return readParts(t, (today.isValid() ? today : QDate::currentDate()).year());
}

QString DatePicker::invalidText() { return QStringLiteral("日期格式不正确，请按 yyyy-MM-dd 输入！"); }

// m_today, when valid, replaces the system date for defaults, for the calendar start and for
// two-digit years.
QDate DatePicker::today() const { return m_today.isValid() ? m_today : QDate::currentDate(); }

void DatePicker::setValue(const QDate &date)
{
    // Unlike setDate(), no valueEdited is emitted here.
    m_value = date.isValid() ? date : QDate();
    showValue();
}

void DatePicker::setDate(const QDate &date)
{
    change(date.isValid() ? date : QDate());
    showValue();
}

void DatePicker::change(const QDate &date)
{
    // The same date emits nothing, so committing unchanged text stays quiet.
    if (date == m_value)
        return;
    m_value = date;
    emit valueEdited(date);
}

void DatePicker::showValue()
{
    // Showing a value ends the typing run, so the next keystroke saves a fresh m_before.
    m_typing = false;
    m_edit->setText(m_value.isValid() ? m_value.toString(kFormat) : QString());
}

void DatePicker::typed(const QString &text)
{
    // A date counts as soon as it reads as one, so a command run from the
    // toolbar (which takes no focus) sees it; the text stays as typed.
    if (!m_typing) {
        m_typing = true;
        m_before = m_value;
    }
    if (const std::optional<QDate> date = interpret(text, today()))
        change(*date);
}

bool DatePicker::commit()
{
    // While the notice is open, a focus loss or Enter can call commit() again; those calls fail at
    // once.
    if (m_refusing)
        return false;
    // Text that already shows the value, including empty text for no date, only ends the typing
    // run.
    if (m_edit->text() == (m_value.isValid() ? m_value.toString(kFormat) : QString())) {
        m_typing = false;
        return true;
    }
    // Readable text is rewritten in the fixed format, so "24.3.5" is shown in the yyyy-MM-dd form
    // afterwards.
    if (const std::optional<QDate> date = interpret(m_edit->text(), today())) {
        change(*date);
        showValue();
        return true;
    }
    m_refusing = true;
    Prompt::info(invalidText(), Prompt::defaultCaption(), this);
    // The date from before the typing comes back; the clerk types again over it.
    change(m_typing ? m_before : m_value);
    showValue();
    m_edit->setFocus();
    m_edit->selectAll();
    m_refusing = false;
    return false;
}

void DatePicker::setReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
    m_arrow->setVisible(!readOnly);
}

bool DatePicker::isReadOnly() const { return m_edit->isReadOnly(); }

void DatePicker::stepBy(int steps)
{
    // Committing first makes the step start from what was typed; a refused text stops the step.
    if (isReadOnly() || !commit())
        return;
    if (isEmpty()) {
        // An empty picker takes today, and position 10 selects the day.
        setDate(today());
        selectSection(kFormat.size());
        return;
    }
    // The part the cursor is in: year, month or day (the day by default).
    const int at = m_edit->hasSelectedText() && m_edit->selectedText() != m_edit->text() ? m_edit->selectionStart()
                                                                                         : m_edit->cursorPosition();
    // A position before 5 is the year and before 8 the month, otherwise the day; a cursor at 6
    // steps the month.
    const QDate d = at < 5 ? m_value.addYears(steps) : at < 8 ? m_value.addMonths(steps) : m_value.addDays(steps);
    // A step landing before the first date is ignored, and the value stays.
    if (d < kFirstDate)
        return;
    setDate(d);
    selectSection(at);
}

void DatePicker::selectSection(int position)
{
    if (position < 5)
        m_edit->setSelection(0, 4);
    else if (position < 8)
        m_edit->setSelection(5, 2);
    else
        m_edit->setSelection(8, 2);
}

void DatePicker::showCalendar()
{
    // One popup at a time, and only after the typed text commits.
    if (isReadOnly() || m_popup || !commit())
        return;
    m_popup = new QWidget(this, Qt::Popup);
    m_popup->setAttribute(Qt::WA_DeleteOnClose);
    auto *calendar = new QCalendarWidget(m_popup);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setMinimumDate(kFirstDate);
    calendar->setSelectedDate(isEmpty() ? today() : m_value);
    auto *layout = new QHBoxLayout(m_popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(calendar);
    // A click or an activation takes the date, closes the popup (which deletes it on close) and
    // gives the focus back to the text.
    auto pick = [this](const QDate &date) {
        setDate(date);
        m_popup->close();
        m_edit->setFocus();
    };
    connect(calendar, &QCalendarWidget::clicked, this, pick);
    connect(calendar, &QCalendarWidget::activated, this, pick);
    // Clears the pointer once the popup is deleted, so the next call can open a new one.
    connect(m_popup, &QObject::destroyed, this, [this] { m_popup = nullptr; });
    m_popup->adjustSize();
    // The popup opens just below the picker, lined up with its left edge.
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    calendar->setFocus();
}

QCalendarWidget *DatePicker::calendar() const
{
    return m_popup ? m_popup->findChild<QCalendarWidget *>() : nullptr;
}

QSize DatePicker::sizeHint() const
{
    const QSize edit = m_edit->sizeHint();
    // Width for the date text plus a space, plus about a square for the arrow action and a margin.
    const int text = m_edit->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 "));
    return {text + edit.height() + 12, edit.height()};
}

QSize DatePicker::minimumSizeHint() const { return sizeHint(); }

bool DatePicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (isReadOnly())
            break;
        // F4 or Alt+Down open the calendar and consume the key; plain Up and Down then step the
        // part under the cursor.
        if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier))) {
            showCalendar();
            return true;
        }
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            stepBy(key->key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
        // Enter commits, but the event is not consumed, so the line edit still gets the key.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            commit();
        break;
    }
    case QEvent::Wheel:
        // The wheel steps only while the text has focus and consumes the event there even when the
        // delta is zero; otherwise it passes on.
        if (!isReadOnly() && m_edit->hasFocus()) {
            const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
            if (delta != 0)
                stepBy(delta > 0 ? 1 : -1);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        // A click picks the year, month or day under it, so what is typed replaces that part.
        if (!isReadOnly() && !m_edit->hasSelectedText() && !isEmpty()
            && m_edit->text() == m_value.toString(kFormat))
            selectSection(m_edit->cursorPosition());
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Not when a notice or the calendar takes the focus for a while.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            break;
        // The box lets go first; a refusal then takes the focus back.
        static_cast<QObject *>(m_edit)->event(event);
        // Returning true keeps the line edit from handling the focus loss a second time.
        commit();
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
