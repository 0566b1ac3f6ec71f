/*
 * Writes sample advance payments to suppliers and receipts from customers. A single routine,
 * write, handles both kinds, and a Side record supplies the table and column names that differ
 * between them. Each Settlement row produces a header row, one line row, and an update of the
 * matching partner's settlement fields. Payments are written before receipts, and the first
 * failing db::Result stops the run and is returned.
 */
#include "setmanager/SampleSettlements.h"

#include "platform/db/Money.h"
#include "platform/db/RowGateway.h"
#include "schema/Schema.h"

namespace setmanager {

namespace {

// Holds the names that differ between payments and receipts. header and lines are the document
// tables. The partner* members name the partner table, its key column, and the three settlement
// columns that write() sets.
struct Side {
    const char *header, *lines, *id, *lineId, *partner, *amount, *carried;
    const char *partnerTable, *partnerKey, *partnerAmount, *partnerLast, *partnerCarried;
};

// The supplier side. Its fields follow Side's order: header table, line table, id columns, partner
// column, amount and carried columns, then the partner table's names.
const Side kPayments{"paymentdetail", "paymentinvoice", "paymentid", "paymentinvoiceid", "supplier", "paymentamount",
                     "prepaymentamount", "供应商", "suppier", "paymentamount", "lastpaymentamount", "prepaymentamount"};
// The customer side, in the same field order as kPayments.
const Side kReceipts{"receival", "receivalinvoice", "receivalid", "receivalinvoiceid", "customer", "receivalamount",
                     "prereceivalamount", "客户", "customer", "receivedamount", "lastreceivedamount", "prereceivalamount"};

// Advances: the money is carried forward until it is applied to a document.
struct Settlement {
    // Stored as the header's partner column, and also used as the key value when the partner row
    // is updated.
    const char *partner;
    const char *employee;
    const char *department;
    // Copied as-is into the paymenttype column.
    const char *method;
    // A decimal text that Money::parse must accept, because write() dereferences the parse result.
    const char *amount;
    const char *memo;
    // The document date is today minus this many days, with today's time of day kept.
    int daysAgo;
    // When true, auditflag is set and the maker's name is also written as the auditor.
    bool audited;
};

const QList<Settlement> kPaymentRows = {
    {"广州华纺服装厂", "李明", "采购部", "02", "3000.00", "预付夏季货款", 3, true},
    {"杭州丝路织造有限公司", "李明", "采购部", "01", "1500.00", "定金", 1, false},
};
const QList<Settlement> kReceiptRows = {
    {"上海华联服饰", "王芳", "销售部", "04", "2000.00", "预收货款", 2, true},
    {"苏州锦绣商行", "赵强", "销售部", "03", "800.00", "现金收款", 1, false},
};

// Builds a row as wide as the table and places each value at its column's index. Columns not named
// stay default-constructed QVariants.
db::Result insert(QSqlDatabase database, const char *tableName, const QVariantMap &values)
{
    const schema::Table *table = schema::accountSet().table(QString::fromUtf8(tableName));
    QVariantList row(table->columns.size());
    for (auto it = values.begin(); it != values.end(); ++it)
        row[table->columnIndex(it.key())] = it.value();
    return db::RowGateway(database, *table).insert(row);
}

// Ids restart at 1 on every call, so payments and receipts are each numbered 1, 2. For example, id
// 2 gives the document number "00000002".
db::Result write(QSqlDatabase database, const Side &s, const QList<Settlement> &rows, const QString &madeBy, const QDateTime &today)
{
    qint64 id = 0;
    for (const Settlement &r : rows) {
        ++id;
        const Money amount = *Money::parse(QString::fromLatin1(r.amount));
        const QString partner = QString::fromUtf8(r.partner);
        QVariantMap header{{s.id, id},
                           {"no", QStringLiteral("0000000%1").arg(id)},
                           {"date", today.addDays(-r.daysAgo)},
                           {s.partner, partner},
                           {"department", QString::fromUtf8(r.department)},
                           {"employee", QString::fromUtf8(r.employee)},
                           {"paymenttype", QString::fromLatin1(r.method)},
                           {s.amount, QVariant::fromValue(amount)},
                           {s.carried, QVariant::fromValue(Money())},
                           {"madeby", madeBy},
                           {"auditflag", r.audited},
                           {"tallyflag", false},
                           {"usedflag", false},
                           {"memo", QString::fromUtf8(r.memo)}};
        if (r.audited)
            header.insert("audit", madeBy);
        // The header goes in before its line, and any failure returns at once, leaving the
        // remaining rows unwritten.
        if (db::Result e = insert(database, s.header, header); !e)
            return e;
        // The line row links to the header through the numeric id and uses the same id as text for
        // its own key.
        if (db::Result e = insert(database, s.lines, {{s.lineId, QString::number(id)}, {s.id, id}}); !e)
            return e;
        // The partner's fields after saving: the whole amount is carried
        // forward. The balance is brought up to date once all is written.
        QVariantMap fields{{s.partnerAmount, QVariant::fromValue(amount)}, {s.partnerLast, QVariant::fromValue(Money())},
                           {s.partnerCarried, QVariant::fromValue(Money())}};
        // Matches the partner row whose key column equals the partner's name. Its amount becomes
        // this document's amount, and the last and carried fields become zero.
        const schema::Table *partners = schema::accountSet().table(QString::fromUtf8(s.partnerTable));
        if (db::Result e = db::RowGateway(database, *partners).updateWhere(fields, {{QString::fromUtf8(s.partnerKey), partner}}); !e)
            return e;
    }
    return {};
}

}  // namespace

// Payments first, then receipts. Receipts are skipped if any payment step fails.
db::Result writeSampleSettlements(QSqlDatabase database, const QString &madeBy, const QDateTime &today)
{
    if (db::Result r = write(database, kPayments, kPaymentRows, madeBy, today); !r)
        return r;
    return write(database, kReceipts, kReceiptRows, madeBy, today);
}

}  // namespace setmanager
