/*
 * Ties a grid's cursor row and its dataset's current row together in both directions. Cursor moves
 * in the view ask the dataset to move. The dataset's current-row changes and resets pull the
 * cursor along. m_syncing marks the link's own cursor moves so the view handler ignores them.
 */
#include "client/documents/GridCursorLink.h"

#include "engine/data/Dataset.h"
#include "client/frame/DatasetModel.h"
#include "platform/ui/DataGrid.h"

#include <QItemSelectionModel>
#include <QTimer>

GridCursorLink::GridCursorLink(DataGrid *grid, DatasetModel *model, QObject *parent)
    : QObject(parent), m_grid(grid), m_model(model)
{
    Dataset *ds = model->dataset();
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this, ds](const QModelIndex &current) {
        // The link's own moves are ignored, and so is a move onto the row that is already current.
        // A refused move is undone from the event loop, after the selection model has finished the
        // change under way.
        if (m_syncing || !current.isValid() || current.row() == m_model->currentDisplayRow())
            return;
        // Leaving a row stores it; a refused row keeps the cursor.
        if (!ds->setCurrentRow(current.row()))
            QTimer::singleShot(0, this, &GridCursorLink::syncViewToDataset);
    });
    connect(ds, &Dataset::currentChanged, this, &GridCursorLink::syncViewToDataset);
    connect(ds, &Dataset::rowsReset, this, &GridCursorLink::syncViewToDataset);
}

void GridCursorLink::syncViewToDataset()
{
    const int row = m_model->currentDisplayRow();
    if (row < 0 || row >= m_model->rowCount() || m_grid->currentIndex().row() == row)
        return;
    m_syncing = true;
    const int column = qMax(0, m_grid->currentIndex().column());
    m_grid->selectionModel()->setCurrentIndex(m_grid->model()->index(row, column), QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
}
