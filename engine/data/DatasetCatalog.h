#pragma once
// The declared datasets and queries of the data module: which table each
// presents, its link or order, its list filter, its posting-error texts and
// the window it notifies around posting detail rows.
#include "engine/data/ListFilter.h"

#include <QList>
#include <QString>

struct DatasetDeclaration {
    QString name;          // "wwTable36"
    QString table;         // "purchasedetail"
    QString master;        // dataset this one follows, or empty
    QString masterField;
    QString detailField;
    QString order;         // field to order by, or empty for the key order
    QString filterWindow;  // window whose controls the filter reads
    ListFilter filter;
    bool hasFilter = false;
    QString duplicateText;     // shown for a key violation, or empty
    QString missingValueText;  // shown for a missing required value, or empty
    QString notifiedWindow;    // hears (DataModule::detailPosting) before and after a row is posted
    bool materialRule = false; // after posting, checks that the material shares add up to 100
    int pageSize = 0;          // rows read at a time; 0 reads them all
};

namespace DatasetCatalog {

const QList<DatasetDeclaration> &datasets();
const DatasetDeclaration *find(const QString &name);

// "wwQuery4" -> "select max(purchaseid) from purchase".
QString queryStatement(const QString &name);
QStringList queryNames();

}  // namespace DatasetCatalog
