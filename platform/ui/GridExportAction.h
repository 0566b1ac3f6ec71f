#pragma once
// "导出(&X)..." on a grid (Ctrl+E while it has focus): asks for a file and
// saves what the grid shows as .xlsx or CSV. Any window adds it in one line.
#include <QString>

class DataGrid;
class QAction;

class GridExportAction {
public:
    // The action lives on the grid; caption names the sheet and the file.
    static QAction *attach(DataGrid *grid, const QString &caption);
    // Saves the grid to file; false with a notice when it cannot be written.
    static bool save(const DataGrid &grid, const QString &caption, const QString &file);
};
