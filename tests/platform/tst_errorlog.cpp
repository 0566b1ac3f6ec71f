#include "platform/db/DbError.h"
#include "platform/log/ErrorLog.h"
#include "tests/support/TestFixture.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

using testing::Fixture;

namespace {

QString logText()
{
    QFile f(ErrorLog::filePath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                             | QFileDevice::WriteOther;

}  // namespace

class TestErrorLog : public QObject {
    Q_OBJECT
private slots:
    void databaseTextGoesToTheLogOnly_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("clerkText");
        for (const QString &b : testing::backends()) {
            auto row = [&](const char *tag) -> QTestData & { return QTest::newRow(qPrintable(b + u':' + QLatin1String(tag))) << b; };
            row("duplicate key") << "INSERT INTO \"menu\" (\"menuid\", \"menuname\") VALUES ('100', 'secret-neighbour')"
                                 << "关键字重复，请重新输入！";
            row("missing value") << "INSERT INTO \"menu\" (\"menuid\", \"menuname\") VALUES (NULL, 'secret-neighbour')"
                                 << "必须输入的内容不能为空！";
            row("anything else") << "SELECT * FROM \"secret-neighbour\"" << "数据库操作失败，详细情况已记入日志！";
        }
    }
    void databaseTextGoesToTheLogOnly()
    {
        QFETCH(QString, backend);
        QFETCH(QString, sql);
        QFETCH(QString, clerkText);
        Fixture f(backend);
        QSqlDatabase d = f.accountSet();
        QSqlQuery q(d);
        QVERIFY(!q.exec(sql));
        const db::Result r = db::Result::fromSqlError(q.lastError());
        QVERIFY(r.isFailed());
        QCOMPARE(r.message(), clerkText);
        QVERIFY(!r.detail().isEmpty());
        QVERIFY(!r.message().contains(QStringLiteral("secret-neighbour")));
        QString logged = r.detail();
        logged.replace(u'\n', u' ');
        QVERIFY2(logText().contains(logged), qPrintable(logText()));
        QCOMPARE(QFile::permissions(ErrorLog::filePath()) & kOthers, QFileDevice::Permissions());
    }

    void rotatesPastItsCap()
    {
        Fixture f;  // its own DURORA_HOME
        ErrorLog::setCap(2000);
        for (int i = 0; i < 100; ++i)
            ErrorLog::write(QStringLiteral("test"), QStringLiteral("entry %1\nwith a second line").arg(i, 3, 10, QLatin1Char('0')));
        ErrorLog::setCap(ErrorLog::DefaultCap);
        const QString text = logText();
        QVERIFY(QFile(ErrorLog::filePath()).size() <= 2000);
        QVERIFY(QFile(ErrorLog::filePath() + QStringLiteral(".1")).size() <= 2000);
        QVERIFY(!QFile::exists(ErrorLog::filePath() + QStringLiteral(".2")));
        // The newest entry is kept whole, on one line.
        QVERIFY(text.contains(QStringLiteral("[test] entry 099 with a second line\n")));
        QVERIFY(!text.contains(QStringLiteral("entry 000")));
        QCOMPARE(QFile::permissions(ErrorLog::filePath() + QStringLiteral(".1")) & kOthers, QFileDevice::Permissions());
    }
};

QTEST_MAIN(TestErrorLog)
#include "tst_errorlog.moc"
