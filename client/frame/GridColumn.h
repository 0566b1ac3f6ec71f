#pragma once
// A grid column over a field of a dataset, as a DatasetModel shows it.
#include <QString>

struct GridColumn {
    QString field;
    QString title;
    int width = 0;             // pixels; 0: the grid's default
    bool hidden = false;
    bool total = false;        // footer sum
    QString footerText;        // fixed footer text ("合计")
    bool tinted = false;       // background RGB(230,255,255)
    // When the cell takes input while the document is added or edited.
    enum class Input { Always, Never, WhileAdding, WhileEditing } input = Input::Always;
    bool sizeColumn = false;   // x_1 .. x_8: whole numbers, open on the current row only
    bool pick = false;         // filled by a pick dialog (goods, colour)
};
