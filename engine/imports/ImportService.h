#pragma once
// Brings goods, suppliers, customers and opening stock in from a CSV file.
// plan() reads the database only: it maps the file's columns and finds every
// row's problems, so a window can show them before anything is written.
// run() plans again inside one transaction and writes all rows or none:
// new codes are added, existing ones skipped or updated as the options say,
// and opening stock becomes one audited stock-in note "初始库存" per
// warehouse, dated the import day.
#include "engine/documents/DocumentLifecycle.h"
#include "engine/imports/CsvFile.h"
#include "engine/imports/ImportKind.h"
#include "platform/db/DbError.h"

#include <QSqlDatabase>

struct ImportOptions {
    bool update = false;  // existing codes are updated; otherwise skipped
};

struct ImportRow {
    enum class Action { Add, Update, Skip };
    int line = 0;            // in the file, the title row being line 1
    QStringList values;      // one per column of the plan, as read
    QStringList problems;
    Action action = Action::Add;
};

struct ImportPlan {
    QString encoding;
    QString refusal;          // why the file as a whole cannot be brought in
    QStringList titles;       // the titles of the file's columns that are read
    QStringList fields;       // what each of them fills (a size name stays as it is)
    QList<ImportRow> rows;

    int count(ImportRow::Action action) const;
    int rowsWithProblems() const;
    bool ok() const { return refusal.isEmpty() && rowsWithProblems() == 0; }
    // "第3行：货品类型“夹克”不存在" for every row with problems.
    QStringList problemTexts() const;
};

struct ImportOutcome {
    int added = 0;
    int updated = 0;
    int skipped = 0;
    QStringList notes;  // numbers of the stock notes written
};

class ImportService {
public:
    static ImportPlan plan(QSqlDatabase database, const ImportKind &kind, const CsvTable &file, const ImportOptions &options);
    // Refused, with *plan holding the problems, when the plan is not ok, and
    // when the operator may not use the import window. Goods are stamped with
    // the operator's name; opening stock is saved and audited as the operator.
    static db::Result run(QSqlDatabase database, const OperatorSession &by, const ImportKind &kind, const CsvTable &file,
                          const ImportOptions &options, ImportPlan *plan, ImportOutcome *outcome = nullptr);
    static QString rightItem();  // the import window's navigation item
};
