#pragma once
// An account set with a little master data for document tests: two size
// groups (3 and 8 sizes), goods of each, their colours, a supplier, a
// department, an employee, two warehouses and two operators. Rows go in with
// parameterized statements.
#include "engine/documents/DocumentLifecycle.h"
#include "tests/support/TestFixture.h"

#include <QSqlDatabase>
#include <QVariantMap>
#include <optional>

class DocumentFixture {
public:
    explicit DocumentFixture(const QString &backend, const QString &database = QStringLiteral("docs"));

    testing::Fixture fixture;
    QSqlDatabase db;

    // Inserts one row; fails the test binary on a database error.
    static void insert(QSqlDatabase db, const QString &table, const QVariantMap &values);
    void insert(const QString &table, const QVariantMap &values) { insert(db, table, values); }
    // The value of one column of the row whose field equals the value.
    QVariant value(const QString &table, const QString &column, const QString &field, const QVariant &key) const;
    int count(const QString &table) const;
    int count(const QString &table, const QString &field, const QVariant &value) const;
    QList<QVariantList> rows(const QString &table, const QString &field, const QVariant &value) const;
    qint64 counter(const QString &column) const;
    void setCounter(const QString &column, qint64 value);

    // The header values a valid document carries.
    static QVariantMap header(const QString &type = QStringLiteral("采购"));
    // A line of goods "A001" (3 sizes, price 10.50) or "B002" (8 sizes, 20.00).
    static QVariantMap line(const QString &goods, const QString &colour, const QList<int> &sizes);
    // A saved document with the given lines, saved as `by`; returns its id.
    static qint64 saveDocument(QSqlDatabase db, const OperatorSession &by, const DocumentKind &kind,
                               const QList<QVariantMap> &lines, const QVariantMap &header = DocumentFixture::header());
    qint64 saveDocument(const DocumentKind &kind, const QList<QVariantMap> &lines,
                        const QVariantMap &header = DocumentFixture::header())
    {
        return saveDocument(db, auditor(), kind, lines, header);
    }

    // The two operators, logged in (on first use) through the login service.
    const OperatorSession &auditor();  // 1 "王五", may cancel audits
    const OperatorSession &clerk();    // 2 "赵六", may not

    static const QString Supplier;   // "厂'甲"
    static const QString Department; // "采购部"
    static const QString Employee;   // "张三"
    static const QString Warehouse;  // "总仓"
    static const QString AuditorName;  // "王五"
    static const QString ClerkName;    // "赵六"

private:
    std::optional<OperatorSession> m_auditor, m_clerk;
};
