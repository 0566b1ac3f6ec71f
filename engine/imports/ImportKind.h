#pragma once
// What can be brought in from a CSV file, as data: goods (with their
// colours), suppliers, customers and opening stock. A kind names its table,
// the columns a file may carry (by column name or by the window's caption),
// the ones every row needs, the names other tables must know, and the values
// a column may take.
#include <QList>
#include <QPair>
#include <QStringList>

struct ImportField {
    QString field;         // the table's column name, or a name of the import's own
    QStringList captions;  // the window's captions for it
};

// The value of field must be a value of column in table ("货品类型“X”不存在").
struct ImportReference {
    QString field;
    QString table;
    QString column;
    QString what;  // "货品类型"
};

struct ImportKind {
    enum class Target { Record, GoodsWithColours, OpeningStock };

    QString name;       // as the command line names it: "goods"
    QString title;      // "货品"
    Target target = Target::Record;
    QString table;      // the table written; opening stock: none
    QString keyField;   // the key of a row; opening stock: none
    QList<ImportField> fields;
    QStringList required;       // columns the file must have, filled on every row
    QStringList uniqueFields;   // names that, like the key, one row only may use
    QList<ImportReference> references;
    QList<QPair<QString, QStringList>> choices;  // field -> the values it may take
    // Stamped on a new row and on an updated one: field -> "operator" or "now".
    QList<QPair<QString, QString>> stampsOnAdd;
    QList<QPair<QString, QString>> stampsOnUpdate;

    const ImportField *field(const QString &name) const;
};

namespace ImportKinds {

// The colour codes of a goods row, separated by "/".
extern const QString ColoursField;   // "colorno"

const ImportKind &goods();
const ImportKind &suppliers();
const ImportKind &customers();
const ImportKind &stock();
QList<const ImportKind *> all();
// nullptr for a name that is none of these.
const ImportKind *byName(const QString &name);

}  // namespace ImportKinds
