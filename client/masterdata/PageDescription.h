#pragma once
// What one table of a master window is: its list, its record editor with
// captions, hidden items and editors, the items a new row needs, and how a
// row is deleted. Windows of one design differ only in these descriptions.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

class Dataset;

struct ListColumn {
    QString field{};
    QString title{};
    int width = 0;        // characters, or pixels when `pixels`
    bool pixels = false;
};

struct EditorDescription {
    enum class Kind {
        DropDown,  // fixed choices
        Lookup,    // pick dialog "查询" over a dataset
        List,      // drop-down of a dataset field's values
    };
    QString field;
    Kind kind = Kind::DropDown;
    QStringList choices{};        // DropDown
    QString dataset{};            // Lookup, List
    QList<ListColumn> columns{};  // Lookup: the dialog's columns
    QString valueField{};         // Lookup, List: the value taken
};

struct Requirement {
    QString field{};
    QString message{};  // shown when the item is empty
};

struct PageDescription {
    QString dataset;      // "wwTable13"
    QString tabCaption;   // left tab with the list
    QString pageCaption;  // right page with the record editor
    QList<ListColumn> list;
    QStringList captions;  // record editor, one per column in table order
    QStringList hidden;
    QStringList readOnly;
    QList<EditorDescription> editors;  // attached while a row is added or modified
    QList<Requirement> required;       // tested in order before a new row is stored
    bool testEditedRows = false;       // ... and before an edited row is stored
    QString deletePrompt;              // question: prompt + value of deleteField + "？"
    QString deleteField;
    QString referencedBy;              // dataset whose rows refuse the delete
    // The row's own rule, tested after the required items: the refusal's
    // text, or empty when the row may be stored.
    std::function<QString(const QSqlDatabase &, const Dataset &)> rowRule{};
    int doubleClickOpens = -1;         // tab shown on a double-click in the list
};

struct CategoryDescription {
    QString menuId;      // navigation item, "101"
    QString objectName;  // "TForm6"
    QString caption;     // "厂商资料"
    QList<PageDescription> pages;  // left tab i goes with right page i
    QStringList datasets;          // opened besides the pages' (lookups)
    QStringList wholeTables;       // detail datasets used as whole tables for lookups
};
