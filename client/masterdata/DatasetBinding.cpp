/*
 * Keeps a DataGrid or RecordInspector on a dataset's current row by reacting to its current, reset
 * and state signals. A grid binding works both ways, and a shared syncing flag keeps the grid's
 * own row signal, raised while the binding moves it, from being taken as a move by the user. Both
 * helpers hold their widget through a QPointer and do nothing once it is gone.
 */
#include "client/masterdata/DatasetBinding.h"

#include "engine/data/Dataset.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/RecordInspector.h"

#include <QPointer>

namespace DatasetBinding {

int displayRow(const Dataset *dataset)
{
    if (!dataset)
        return -1;
    if (dataset->state() == Dataset::State::Insert)
        return dataset->rowCount();
    return dataset->currentRow();
}

void bindGrid(DataGrid *grid, Dataset *dataset, std::function<bool()> locked)
{
    // Shared pointers let both lambdas read and write the same flags for as long as either
    // connection lives.
    auto syncing = std::make_shared<bool>(false);
    // The grid last showed a row being inserted.
    auto inserting = std::make_shared<bool>(false);
    QPointer<DataGrid> g(grid);
    auto follow = [g, dataset, syncing, inserting] {
        if (!g || *syncing)
            return;
        *inserting = dataset->state() == Dataset::State::Insert;
        *syncing = true;
        g->setCurrentSourceRow(displayRow(dataset));
        *syncing = false;
    };
    QObject::connect(dataset, &Dataset::currentChanged, grid, follow);
    QObject::connect(dataset, &Dataset::rowsReset, grid, follow);
    QObject::connect(dataset, &Dataset::stateChanged, grid, follow);
    QObject::connect(grid, &DataGrid::currentSourceRowChanged, grid, [dataset, syncing, inserting, locked, follow](int row) {
        if (*syncing || row < 0)
            return;
        // The new row went (cancelled): the grid's cursor slid onto the row
        // above it by itself; the dataset's own row comes back in a moment.
        if (*inserting && !dataset->isEditing())
            return;
        // The grid's move is undone when the dataset is editing, the window reports itself locked,
        // or setCurrentRow refuses the row.
        if (dataset->isEditing() || (locked && locked()) || !dataset->setCurrentRow(row))
            follow();
    });
    follow();
}

void bindInspector(RecordInspector *inspector, Dataset *dataset)
{
    QPointer<RecordInspector> i(inspector);
    auto follow = [i, dataset] {
        if (i)
            i->setCurrentRow(displayRow(dataset));
    };
    QObject::connect(dataset, &Dataset::currentChanged, inspector, follow);
    QObject::connect(dataset, &Dataset::rowsReset, inspector, follow);
    QObject::connect(dataset, &Dataset::stateChanged, inspector, follow);
    follow();
}

}  // namespace DatasetBinding
