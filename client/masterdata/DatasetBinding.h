#pragma once
// Keeps grids and record editors on a dataset's current row. A grid moves
// the dataset only while it is browsing and the window allows it; otherwise
// the grid's cursor goes back to the dataset's row, so that no click posts a
// row behind the user's back.
#include <functional>

class Dataset;
class DataGrid;
class RecordInspector;

namespace DatasetBinding {

// The model row of the dataset's current row; a row being inserted is the
// last one.
int displayRow(const Dataset *dataset);

void bindGrid(DataGrid *grid, Dataset *dataset, std::function<bool()> locked = {});
void bindInspector(RecordInspector *inspector, Dataset *dataset);

}  // namespace DatasetBinding
