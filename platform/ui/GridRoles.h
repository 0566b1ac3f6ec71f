#pragma once
// The item roles a DataGrid asks its model for beyond Qt's own. Models that
// live without widgets include this header, not DataGrid.h.
#include <Qt>

namespace GridRole {
enum : int {
    // headerData(section, Qt::Horizontal, Footer): the text under the column.
    Footer = Qt::UserRole + 0x4d0,
    // data(index, MaxLength): the most characters the cell editor takes.
    MaxLength,
    // data(index, WholeNumber): true when the cell takes whole numbers and
    // hands every keystroke to the model.
    WholeNumber,
    // data(index, Pick): true when the cell is filled by a pick dialog
    // (ellipsis button, F4, or a typed key that seeds the dialog).
    Pick,
};
}  // namespace GridRole
