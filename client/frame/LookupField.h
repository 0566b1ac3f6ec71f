#pragma once
// A header editor whose value comes from a pick list: the value's text and,
// while editable, an ellipsis button. The button, F4, Alt+Down or typing a
// character asks for the list; Delete empties the value.
#include <QWidget>

class QLineEdit;
class QToolButton;

class LookupField : public QWidget {
    Q_OBJECT
public:
    explicit LookupField(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *button() const { return m_button; }

signals:
    // typed: the character that asked, if any.
    void pickRequested(const QString &typed);
    void cleared();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
    QToolButton *m_button;
    bool m_editable = false;
};
