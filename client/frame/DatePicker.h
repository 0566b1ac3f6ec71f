#pragma once
// A date box a clerk can type into: "2024-03-01" as shown, also "2024/3/1",
// "20240301", "24-03-01" or "240301". It can be empty (shown blank): a
// criterion left empty does not filter, a new document has no date until one
// is given. A typed date counts as soon as it reads as one; what is left in
// the box when the clerk moves on and is no date is refused with a notice and
// the date from before the typing comes back. Up/Down (and the wheel) step the year, month or
// day the cursor is in; Alt+Down, F4 or the arrow button opens the calendar.
// While empty, the arrows and the calendar start from today (the working date).
#include <QDate>
#include <QWidget>
#include <optional>

class QCalendarWidget;
class QLineEdit;

class DatePicker : public QWidget {
    Q_OBJECT
public:
    explicit DatePicker(QWidget *parent = nullptr);

    // The date a typed text stands for; none when it is no date. Two-digit
    // years fall in the hundred years that end 19 years after today's.
    static std::optional<QDate> interpret(const QString &text, const QDate &today);
    static QString invalidText();  // the notice for a refused date

    bool isEmpty() const { return !m_value.isValid(); }
    QDate value() const { return m_value; }
    // Shows a date without telling anyone; an invalid date empties the box.
    void setValue(const QDate &date);
    // Puts a date in as the clerk would (valueEdited when it changes).
    void setDate(const QDate &date);
    // The date the arrows and the calendar start from while empty.
    void setToday(const QDate &today) { m_today = today; }

    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    void stepBy(int steps);
    // Takes what is typed in the box: false, after the notice, when it is no date.
    bool commit();
    // Opens the calendar on the box's date, or today while empty.
    void showCalendar();

    QLineEdit *lineEdit() const { return m_edit; }
    // The open calendar; nullptr when it is closed.
    QCalendarWidget *calendar() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The clerk changed the date (not setValue()).
    void valueEdited(const QDate &date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QDate today() const;
    void typed(const QString &text);
    void change(const QDate &date);
    void showValue();
    void selectSection(int position);

    QLineEdit *m_edit;
    QAction *m_arrow;
    QWidget *m_popup = nullptr;
    QDate m_value;
    QDate m_before;  // the date before the clerk began to type
    QDate m_today;
    bool m_typing = false;
    bool m_refusing = false;
};
