#pragma once
// Everything that makes one document window different from another: the
// kind (tables, numbering, texts, stock notes), the datasets, captions,
// criteria, columns, header editors, command numbers and print texts.
// DocumentWindow reads nothing else.
#include "client/frame/CommandNumbers.h"
#include "client/frame/GridColumn.h"
#include "client/frame/CriteriaStrip.h"
#include "engine/documents/DocumentKind.h"
#include "client/documents/HeaderForm.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class DataModule;
class LinesPanel;
class QWidget;

struct DocumentDescription {
    using Criterion = CriterionDescription;

    // A grid column over a field of the dataset.
    using Column = GridColumn;

    using Editor = HeaderEditorDescription;

    enum class Command {
        None, Add, Edit, Delete, Save, Cancel, ComputeLine, Status, StatusEditing, GoodsHeadings, AllHeadings,
        ListTotals, SizesReadOnly, Audit, Unaudit, Post, Unpost, Reversal, Freeze, Unfreeze, Fit, Restore,
        Navigator, DeleteNew, StockNote, PostButtonsOn, PostButtonsOff, Preview, Print, ListTitles
    };
    struct CommandEntry {
        int number;
        Command command;
        QString caption;
    };

    DocumentKind kind;
    QString windowName;       // "TForm17"
    QString caption;          // window caption and title bar
    QString listTab;
    QString documentTab;
    QString headerDataset;    // "wwTable35"
    QString lineDataset;      // "wwTable36"

    QList<Criterion> criteria;
    QList<Column> listColumns;
    QList<Column> lineColumns;
    QList<Editor> editors;
    QList<CommandEntry> commands;

    // Audit asks for a warehouse when this header field is empty; empty: no warehouse.
    QString auditWarehouseField = QStringLiteral("warehouse");
    QString goodsPriceField;  // goods column that fills the line's unit price
    QString lineBrandField = QStringLiteral("brand");
    QString lineMenuAdd;
    QString lineMenuDelete;
    // "增加" appends the first line along with the header.
    bool addAppendsLine = false;
    // The lines part of the document tab and the datasets it opens; none: goods over sizes.
    std::function<LinesPanel *(const DocumentDescription &, DataModule *, QWidget *)> linesPanel;
    QStringList linesDatasets;
    // Leaving the line grid while a line is being entered shows the kind's "incomplete" notice.
    bool noticeOnLeavingLines = false;
    // The main window's context menu for the list grid: 1 with the posting
    // entries, 2 without them (kinds that are never posted).
    int listMenu = 1;

    // Print: the title, the document tab's header line and the footer, with
    // "%[name]" placeholders; placeholder -> header field.
    QString printTitle;
    QString printHeaderLine;
    QStringList printFooter;  // segments; the last one is right-aligned
    QList<QPair<QString, QString>> placeholders;
    bool printUsesListLayout = false;  // "打印" prints the list layout on both tabs

    QString makerLabel = QStringLiteral("制单:");  // the list's status panel over the employee
    // The main window's state commands for the list tab, the document tab and editing.
    int listState = FrameState::DocumentList;
    int documentState = FrameState::DocumentDetail;
    int editingState = FrameState::DocumentEdited;

    int commandNumber(Command command) const
    {
        for (const CommandEntry &c : commands)
            if (c.command == command)
                return c.number;
        return 0;
    }
};
