#pragma once
// The header editors of a document tab, built from their descriptions in two
// rows: text boxes, fixed lists, date pickers and lookups. The form shows a
// header row, turns read-only with the window's mode, and reports what the
// clerk typed or wants to pick; the window writes it into its dataset.
#include <QDate>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class Dataset;

struct HeaderEditorDescription {
    enum class Control { Text, Combo, Date, Lookup } control = Control::Text;
    QString label;
    QString field;
    int row = 0;               // 0 or 1
    QStringList items;         // Combo
    QString dataset;           // Lookup: the list it offers
    QString lookupField;       // Lookup: the column written into the field
    QString lookupTitle;       // Lookup: the dialog's column title
    bool hidden = false;
    bool alwaysReadOnly = false;
};

class HeaderForm : public QWidget {
    Q_OBJECT
public:
    // Date pickers start from today (the working date).
    HeaderForm(const QList<HeaderEditorDescription> &editors, const QDate &today, QWidget *parent = nullptr);

    QWidget *editor(const QString &field) const { return m_editors.value(field); }
    // Shows the header's current values (the edit buffer while editing).
    void showValues(const Dataset &header);
    void setEditable(bool editable);
    // Shows a value picked for a lookup.
    void setLookupText(const QString &field, const QString &text);
    // Focus to the first editor the clerk can type into.
    void focusFirst();

signals:
    void edited(const QString &field, const QVariant &value);
    void pickRequested(const HeaderEditorDescription &editor, const QString &typed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<HeaderEditorDescription> m_descriptions;
    QHash<QString, QWidget *> m_editors;
};
