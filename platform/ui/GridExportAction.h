#pragma once
// "导出(&X)..." on a grid (Ctrl+E while it has focus): asks for a file and
// saves what the grid shows as .xlsx or CSV. Any window adds it in one line.
#include "platform/ui/GridExporter.h"

#include <QString>
#include <functional>

class DataGrid;
class QAction;

class GridExportAction {
public:
    // Adds to what the grid shows before it is saved: lines above the
    // table, titles in the window's words.
    using Prepare = std::function<void(GridExporter::Table &)>;

    // The action lives on the grid; caption names the sheet and the file.
    static QAction *attach(DataGrid *grid, const QString &caption, Prepare prepare = {});
    // Saves the grid to file; false with a notice when it cannot be written.
    static bool save(const DataGrid &grid, const QString &caption, const QString &file, const Prepare &prepare = {});
};
