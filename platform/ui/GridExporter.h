#pragma once
// Saves what a grid shows as an .xlsx workbook or a CSV file: optional lines
// above the table (a title, the criteria, the date), the shown columns in
// their order with their titles (stacked titles keep their lines), the rows,
// and the footer row. It reads the grid's model through its roles only, so
// every DataGrid of every window exports alike, and it writes row by row as
// it reads: a long list never sits in memory twice.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class DataGrid;
class QAbstractItemModel;
class QIODevice;

class GridExporter {
public:
    enum class CellKind { Text, Whole, Money2, Money4 };
    // What to save; the model must outlive the writing.
    struct Table {
        QStringList heading;  // lines above the table; empty: none
        QStringList titles;
        const QAbstractItemModel *model = nullptr;
        QList<int> columns;   // model columns, in order
        // The footer texts, read after the rows; empty when there is none.
        std::function<QStringList()> footer;
    };

    // The shown columns of the grid in their visual order.
    static Table fromGrid(const DataGrid &grid);
    // The given model columns in order; footers from the model's footer role.
    static Table fromModel(const QAbstractItemModel &model, const QList<int> &columns);

    // UTF-8 with a byte-order mark, so spreadsheet programs read the Chinese.
    static bool writeCsv(const Table &table, QIODevice *out);
    static bool writeCsv(const Table &table, const QString &file, QString *error);
    static bool writeXlsx(const Table &table, const QString &file, const QString &sheet, QString *error);
    // By the file's suffix: ".xlsx" or else CSV.
    static bool write(const Table &table, const QString &file, const QString &sheet, QString *error);

private:
    // Calls row(r) for each row of the model, reading on as a long list
    // fetches more; false as soon as row() returns false.
    static bool forEachRow(const Table &table, const std::function<bool(int row)> &row);
};
