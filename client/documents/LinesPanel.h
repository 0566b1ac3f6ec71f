#pragma once
// The part of a document tab that holds the document's lines, chosen by the
// document's description: goods over the size columns today, the allocation
// row of payments and receipts next. The window drives it through these
// calls; everything about the lines' own fields lives behind them.
#include "client/documents/DocumentDescription.h"

#include <QWidget>

class DataGrid;
class DatasetModel;
class Dataset;

class LinesPanel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual DataGrid *grid() const = 0;
    virtual DatasetModel *model() const = 0;
    virtual Dataset *lines() const = 0;

    // Input while a document is added or edited; none while browsing.
    virtual void setEntering(bool entering, bool adding) = 0;
    // Editing an existing document starts on its first line.
    virtual void beginEditing() = 0;
    // Stores the line being entered when it is complete, drops it when not.
    // False when storing failed (the data module has said why).
    virtual bool finishLine() = 0;
    // Lines were stored, changed or removed since entering began.
    virtual bool linesChanged() const = 0;
    // The line being inserted holds nothing the clerk entered: leaving it loses nothing.
    virtual bool isUntouchedNewLine() const { return false; }
    // Commands of the description that act on the lines; false for others.
    virtual bool run(DocumentDescription::Command command) = 0;
    // The grid's titles for the document tab as it is shown.
    virtual void showTitles() = 0;
    // The clerk changed a header value; true when the panel changed other
    // header values in turn (the form shows them again).
    virtual bool headerEdited(const QString &field) { Q_UNUSED(field); return false; }

signals:
    // The panel changed header values by itself (the form shows them again).
    void headerChanged();
    // A short text for the document's status bar about the current cell (the stock on hand).
    void hintChanged(const QString &text);
};

class DataModule;

namespace LinesPanels {

// The datasets the kind's lines panel works with, to open before it is built.
QStringList datasetsOf(const DocumentDescription &description);
LinesPanel *create(const DocumentDescription &description, DataModule *dm, QWidget *parent);

}  // namespace LinesPanels
