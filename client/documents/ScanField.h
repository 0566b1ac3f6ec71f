#pragma once
// The scan box of a goods-and-sizes document while it is entered. Each scan
// of a known code adds one piece ("3*" before it: three) to its size on the
// line of its goods and colour, adding the line as picking the goods would
// when the document has none; an unknown or malformed code is refused with
// a message and a beep, the box keeps the keyboard and nothing changes.
// A code typed on a goods cell of the grid opens the goods pick as any
// typing does; Enter there scans it when it is a known code, and the cursor
// waits on a new line for the next one.
#include <QWidget>

struct DocumentDescription;
class DataModule;
class LinesPanel;
class QLineEdit;

class ScanField : public QWidget {
    Q_OBJECT
public:
    ScanField(const DocumentDescription &description, DataModule *dm, LinesPanel *panel, QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    void setEntering(bool entering);
    // One scan as typed; false, the clerk told why, when nothing changed.
    bool scan(const QString &typed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void enterPressed();
    // Enter in the goods pick over a known code.
    bool scannedIntoPick(QObject *watched, QEvent *event);
    bool refuse(const QString &text);
    int widestGroup();

    const DocumentDescription &m_d;
    DataModule *m_dm;
    LinesPanel *m_panel;
    QLineEdit *m_edit;
    bool m_entering = false;
    int m_widest = -1;
};
