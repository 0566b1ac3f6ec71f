#pragma once
// An account set with documents for the report tests: headers and lines go in
// with parameterized statements, without master data (the pivot reads none).
#include "engine/reports/PivotFamily.h"
#include "tests/support/TestFixture.h"

#include <QDate>
#include <QSqlDatabase>
#include <QVariantMap>

class PivotFixture {
public:
    explicit PivotFixture(const QString &backend, const QString &database = QStringLiteral("reports"));

    testing::Fixture fixture;
    QSqlDatabase db;

    struct Line {
        QString goods;
        QString colour;
        QList<int> sizes;     // x_1.. in order
        QString amount;       // decimal text; empty: no amount
        QString brand = QStringLiteral("牌");
        QString kind = QStringLiteral("自己销");
        QString name = QStringLiteral("衬衫");
    };
    struct Header {
        qint64 id = 0;
        int direction = 1;
        QString type;
        QDate date = QDate(2026, 3, 1);
        bool audited = true;
        QMap<QString, QString> values;  // warehouse, customer, department ...
        QList<Line> lines;
    };

    // Writes a header with its lines into the family's source tables.
    void add(const PivotFamily &family, const Header &header);
    // A purchase line for the average cost, under purchase header `id` of the
    // given direction (made unaudited when it is not there yet).
    void addPurchaseLine(qint64 id, const QString &goods, const QString &colour, int quantity, const QString &amount,
                         int direction = 1);

    // Size groups "上衣" (S, M, L, XL) and "裤子" (28, 29, 30), goods types
    // "衬衫" of the first and "裤装" of the second, goods A001 and S1 of the
    // first type and B7 ("牛仔裤") of the second.
    void addSizes();

    void insert(const QString &table, const QVariantMap &values);
    void exec(const QString &sql);
    // A whole table in stored column order, as text cells, sorted.
    QStringList table(const QString &name) const;
    int count(const QString &name) const;
};
