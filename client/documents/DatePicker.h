#pragma once
// A date picker that can be empty (shown blank): a criterion left empty does
// not filter, a new document has no date until one is picked. Delete or
// Backspace empties it; the calendar or the arrow keys start from today.
#include <QDateEdit>

class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget *parent = nullptr);

    bool isEmpty() const { return date() == minimumDate(); }
    // An invalid date empties the picker.
    void setValue(const QDate &date);
    QDate value() const { return isEmpty() ? QDate() : date(); }
    // The date the arrows and the calendar start from while empty.
    void setToday(const QDate &today) { m_today = today; }

    void stepBy(int steps) override;

signals:
    // The user changed the date (not setValue()).
    void valueEdited(const QDate &date);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QDate today() const;
    QDate m_today;
    bool m_setting = false;
};
