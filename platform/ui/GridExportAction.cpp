/*
 * Puts an export action on a grid and performs the save it triggers. attach adds the action to the
 * grid, which owns it; triggering it asks for a file, suggesting the caption plus .xlsx, and a
 * cancelled dialog saves nothing. save builds the table from what the grid shows, lets prepare add
 * to it, and writes it, with the format chosen by the file's suffix.
 */
#include "platform/ui/GridExportAction.h"

#include "platform/ui/DataGrid.h"
#include "platform/ui/Prompt.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>

QAction *GridExportAction::attach(DataGrid *grid, const QString &caption, Prepare prepare)
{
    auto *action = new QAction(QStringLiteral("导出(&X)..."), grid);
    action->setObjectName(QStringLiteral("ExportAction"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    // Ctrl+E fires only while focus is in the grid or one of its children, so each grid in a
    // window exports only itself.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    grid->addAction(action);
    QObject::connect(action, &QAction::triggered, grid, [grid, caption, prepare] {
        const QString file = QFileDialog::getSaveFileName(grid->window(), QStringLiteral("导出"), caption + QStringLiteral(".xlsx"),
                                                          QStringLiteral("Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)"));
        if (!file.isEmpty())
            save(*grid, caption, file, prepare);
    });
    return action;
}

bool GridExportAction::save(const DataGrid &grid, const QString &caption, const QString &file, const Prepare &prepare)
{
    GridExporter::Table table = GridExporter::fromGrid(grid);
    if (prepare)
        prepare(table);
    QString error;
    if (!GridExporter::write(table, file, caption, &error)) {
        Prompt::warning(QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(file), Prompt::defaultCaption(),
                        grid.window());
        return false;
    }
    return true;
}
