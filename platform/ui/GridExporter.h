#pragma once
// Saves what a grid shows as an .xlsx workbook or a CSV file: the shown
// columns in their order with their titles (stacked titles keep their
// lines), the rows, and the footer row. It reads the grid's model through
// its roles only, so every DataGrid of every window exports alike.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class DataGrid;
class QAbstractItemModel;
class QIODevice;

class GridExporter {
public:
    enum class CellKind { Text, Whole, Money2, Money4 };
    struct Table {
        QStringList titles;
        QList<QStringList> texts;   // as displayed
        QList<QList<CellKind>> kinds;
        QStringList footer;         // empty when the grid has none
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
    static void addRow(Table &table, const QAbstractItemModel &model, int row, const QList<int> &columns);
};
