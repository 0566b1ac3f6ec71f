#pragma once
// One list of open purchase or sales documents beside the allocation grid:
// its title, the documents (number, date, amount due) with the settled-end
// ones painted red, and the buttons "确定" and "取消". Double-clicking a row
// does what "确定" does.
#include "engine/settlement/SettlementService.h"

#include <QWidget>

class DataGrid;
class QLabel;
class QPushButton;
class QStandardItemModel;

struct OpenListDescription {
    QString name;        // objectName of the list
    QString title;       // "可选采购单(&V):"
    int direction = 1;
    QStringList titles;  // number, date, amount
    QList<int> widths;
};

class OpenDocumentsList : public QWidget {
    Q_OBJECT
public:
    OpenDocumentsList(const OpenListDescription &description, QWidget *parent = nullptr);

    const OpenListDescription &description() const { return m_d; }
    DataGrid *grid() const { return m_grid; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    void setDocuments(const QList<SettlementService::OpenDocument> &documents);
    // Empty and closed.
    void close();
    bool isOpen() const { return m_open; }
    void setButtonsEnabled(bool enabled);
    // The selected document; 0 when none.
    qint64 currentId() const;
    // Selects the document with this number; false when it is not listed.
    bool select(const QString &no);
    QStringList numbers() const;
    bool isRed(int row) const;

signals:
    void chosen(qint64 id, bool doubleClicked);
    void cancelled();
    // The list took the focus (the returns list asks for the partner first).
    void entered();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    OpenListDescription m_d;
    QList<SettlementService::OpenDocument> m_documents;
    DataGrid *m_grid;
    QStandardItemModel *m_model;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    bool m_open = false;
};
