/*
 * Checks RightsService for each backend. load returns only the given operator's menu1right rows
 * with their flags and reports an error for an unusable connection. parseMenuId splits a menu id
 * into a one-digit group and a two-digit position.
 */
#include "engine/session/RightsService.h"
#include "tests/engine/session/AccountSetSession.h"

#include <QTest>

using testing::AccountSetSession;

class TestRightsService : public QObject {
    Q_OBJECT
private slots:
    void readsTheOperatorsRows_data() { testing::addBackendRows(); }
    void readsTheOperatorsRows()
    {
        QFETCH(QString, backend);
        AccountSetSession f(backend);
        // Rights go in for operators 2 and 3 without any operator rows, so load reads by user id
        // alone.
        f.addRight(2, QStringLiteral("101"), true);
        f.addRight(2, QStringLiteral("100"), false);
        f.addRight(2, QStringLiteral("202"), QVariant());
        f.addRight(2, QStringLiteral("1x"), false);
        f.addRight(3, QStringLiteral("300"), false);
        f.connect();

        // The expected list is in text order of menu id (100, 101, 1x, 202), not insertion order.
        // 1x comes back even though parseMenuId rejects it.
        const OperatorRights rights = RightsService::load(f.dm.database(), 2);
        QVERIFY2(rights.error.ok(), qPrintable(rights.error.message()));
        QStringList got;
        for (const RightRow &r : rights.rows)
            got << QStringLiteral("%1=%2").arg(r.menuId).arg(r.allowed);
        // A NULL right reads as false; another operator's rows are not read.
        QCOMPARE(got, QStringList({"100=0", "101=1", "1x=0", "202=0"}));
        // Operator 9 has no rows, which gives an empty list.
        QVERIFY(RightsService::load(f.dm.database(), 9).rows.isEmpty());
    }

    void reportsDatabaseErrors()
    {
        QVERIFY(!RightsService::load(QSqlDatabase(), 1).error.ok());
    }

    void splitsMenuKeys_data()
    {
        QTest::addColumn<QString>("menuId");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("position");
        QTest::newRow("first item") << "100" << true << 1 << 0;
        QTest::newRow("two-digit position") << "412" << true << 4 << 12;
        // Only the first three characters count: 6015 gives group 6 and position 01, that is 1.
        QTest::newRow("characters after the third") << "6015" << true << 6 << 1;
        QTest::newRow("too short") << "10" << false << 0 << 0;
        QTest::newRow("empty") << "" << false << 0 << 0;
        QTest::newRow("letter in the group") << "a00" << false << 0 << 0;
        QTest::newRow("letter in the position") << "1a0" << false << 0 << 0;
        QTest::newRow("blank") << " 10" << false << 0 << 0;
    }
    void splitsMenuKeys()
    {
        QFETCH(QString, menuId);
        QFETCH(bool, valid);
        QFETCH(int, group);
        QFETCH(int, position);
        const std::optional<MenuKey> key = RightsService::parseMenuId(menuId);
        QCOMPARE(key.has_value(), valid);
        if (!key)
            return;
        QCOMPARE(key->group, group);
        QCOMPARE(key->position, position);
    }
};

QTEST_MAIN(TestRightsService)
#include "tst_rightsservice.moc"
