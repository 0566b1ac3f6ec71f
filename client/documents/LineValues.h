#pragma once
// Values of the goods line being entered, shared by whatever fills it (the
// goods pick, a pasted block, a size ratio): the goods' own fields, and the
// kind's line computation over the edit buffer.
class Dataset;
struct DocumentDescription;
struct DocumentKind;

namespace LineValues {

// Recomputes quantity, amount ... in the line's edit buffer.
void recompute(Dataset &lines, const DocumentKind &kind);
// The goods of row `row` of the goods list: code, name, model, unit, sales
// nature, brand and, where the description says, the price.
void takeGoods(Dataset &lines, const Dataset &goods, int row, const DocumentDescription &description);

}  // namespace LineValues
