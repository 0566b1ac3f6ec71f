#pragma once
// Keeps a grid's cursor row and its dataset's current row in step: moving
// the cursor moves the dataset (which stores a row being entered and may
// refuse, leaving the cursor where it was), and the dataset's moves move the
// cursor.
#include <QObject>

class DataGrid;
class DatasetModel;

class GridCursorLink : public QObject {
    Q_OBJECT
public:
    GridCursorLink(DataGrid *grid, DatasetModel *model, QObject *parent);

    // True while the link itself moves the cursor.
    bool isSyncing() const { return m_syncing; }
    void syncViewToDataset();

private:
    DataGrid *m_grid;
    DatasetModel *m_model;
    bool m_syncing = false;
};
