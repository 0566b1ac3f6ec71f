#pragma once
// The record captions of goods, suppliers and customers (one per column, in
// table order), and the columns their record editors hide or show read-only.
// The master windows show them; the import takes columns by these captions.
#include <QStringList>

namespace MasterCaptions {

struct Record {
    QString table;
    QStringList captions;  // one per column of the table, in order
    QStringList hidden;
    QStringList readOnly;  // stamped by the system
};

const Record &goods();
const Record &suppliers();
const Record &customers();

}  // namespace MasterCaptions
