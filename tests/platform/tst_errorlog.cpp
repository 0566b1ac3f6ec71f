/*
 * Checks that a database failure reaches the clerk only as a short fixed message while its full
 * database text goes to a private error log, that each cause maps to its error kind and message,
 * and that the log rotates once it passes a size cap. Each test builds a Fixture before anything
 * else. The data-driven tests pair a `_data` slot with the slot of the same name through QFETCH.
 * logText and kOthers let the tests inspect the log's contents and its permission bits.
 */
#include "platform/db/ConnectionWatch.h"
#include "platform/db/DbError.h"
#include "platform/log/ErrorLog.h"
#include "tests/support/TestFixture.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

using testing::Fixture;

namespace {

// Reads the current log file whole; when the file cannot be opened it returns an empty string, so
// any `contains()` check on the log then fails.
QString logText()
{
    QFile f(ErrorLog::filePath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Group and other read/write bits; a file's permissions ANDed with this are empty only when no one
// but the owner may read or write it.
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                             | QFileDevice::WriteOther;

}  // namespace

class TestErrorLog : public QObject {
    Q_OBJECT
private slots:
    // Adds one row per backend and failure, with tags such as "backend:duplicate key" so rows stay
    // unique across backends. Every statement names "secret-neighbour", so the test can prove this
    // text never reaches the clerk message.
    void databaseTextGoesToTheLogOnly_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("clerkText");
        for (const QString &b : testing::backends()) {
            // Starts a row with its backend already filled in, so each call below appends only the
            // sql and clerkText columns.
            auto row = [&](const char *tag) -> QTestData & { return QTest::newRow(qPrintable(b + u':' + QLatin1String(tag))) << b; };
            row("duplicate key") << "INSERT INTO \"menu\" (\"menuid\", \"menuname\") VALUES ('100', 'secret-neighbour')"
                                 << "关键字重复，请重新输入！";
            row("missing value") << "INSERT INTO \"menu\" (\"menuid\", \"menuname\") VALUES (NULL, 'secret-neighbour')"
                                 << "必须输入的内容不能为空！";
            // The table does not exist, so this failure matches neither specific case and gets the
            // generic message pointing to the log.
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
        // The detail is searched with newlines turned into spaces, because log entries are written
        // on one line.
        QString logged = r.detail();
        logged.replace(u'\n', u' ');
        QVERIFY2(logText().contains(logged), qPrintable(logText()));
        // The log must grant no read or write access to group or others.
        QCOMPARE(QFile::permissions(ErrorLog::filePath()) & kOthers, QFileDevice::Permissions());
    }

    // Each failure is told by its cause, whichever backend reports it; only
    // a lost connection is passed on to whoever reconnects.
    void errorsAreToldByTheirCause_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("databaseText");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("clerkText");
        const QString lost = QStringLiteral("与数据库服务器的连接已断开，正在重新连接，请稍后重试！");
        const QString full = QStringLiteral("磁盘空间已满，数据没有保存，请清理磁盘后再试！");
        const QString readOnly = QStringLiteral("数据库文件是只读的，不能保存，请检查数据文件夹的权限！");
        const QString busy = QStringLiteral("数据正被其他用户使用，请稍后再试！");
        using K = db::ErrorKind;
        // Most rows use StatementError, so the kind has to come from the code and database text.
        const int statement = QSqlError::StatementError;
        QTest::newRow("session ended by an administrator") << "57P01" << statement << "FATAL:  terminating connection due to administrator command" << int(K::ConnectionLost) << lost;
        QTest::newRow("server crashed") << "57P02" << statement << "FATAL:  terminating connection because of crash of another server process" << int(K::ConnectionLost) << lost;
        QTest::newRow("connection failure") << "08006" << statement << "server closed the connection unexpectedly" << int(K::ConnectionLost) << lost;
        // Both this row and the next have no SQLSTATE, yet they are still expected to count as a
        // lost connection.
        QTest::newRow("broken session, no SQLSTATE") << "" << statement << "no connection to the server" << int(K::ConnectionLost) << lost;
        QTest::newRow("closed connection, no error at all") << "" << int(QSqlError::NoError) << "" << int(K::ConnectionLost) << lost;
        // A connection error with no code counts as Unreachable rather than lost, so no listener
        // is told.
        QTest::newRow("server unreachable") << "" << int(QSqlError::ConnectionError) << "connection to server on socket failed: No such file or directory" << int(K::Unreachable)
                                            << "无法连接数据库服务器，请检查网络和数据库服务器！";
        QTest::newRow("server disk full") << "53100" << statement << "ERROR:  could not extend file: No space left on device" << int(K::StorageFull) << full;
        QTest::newRow("sqlite disk full") << "13" << statement << "database or disk is full" << int(K::StorageFull) << full;
        QTest::newRow("sqlite read-only") << "8" << statement << "attempt to write a readonly database" << int(K::ReadOnly) << readOnly;
        QTest::newRow("sqlite read-only, moved") << "1032" << statement << "attempt to write a readonly database" << int(K::ReadOnly) << readOnly;
        QTest::newRow("server read-only") << "25006" << statement << "ERROR:  cannot execute INSERT in a read-only transaction" << int(K::ReadOnly)
                                          << "数据库服务器只允许查询，不能保存！";
        QTest::newRow("sqlite busy") << "5" << statement << "database is locked" << int(K::Other) << busy;
        QTest::newRow("sqlite busy snapshot") << "517" << statement << "database is locked" << int(K::Other) << busy;
        QTest::newRow("deadlock") << "40P01" << statement << "ERROR:  deadlock detected" << int(K::Other) << busy;
        // A connection-type error can still be kind Other; SQLite code 14 gets its own message.
        QTest::newRow("sqlite cannot open") << "14" << int(QSqlError::ConnectionError) << "unable to open database file" << int(K::Other)
                                            << "不能打开数据库文件，请检查数据文件夹和权限！";
        QTest::newRow("duplicate key") << "23505" << statement << "ERROR:  duplicate key value" << int(K::KeyViolation) << "关键字重复，请重新输入！";
    }
    void errorsAreToldByTheirCause()
    {
        QFETCH(QString, code);
        QFETCH(int, type);
        QFETCH(QString, databaseText);
        QFETCH(int, kind);
        QFETCH(QString, clerkText);
        Fixture f;
        int heard = 0;
        // The listener is registered only around `fromSqlError` and removed before any check. A
        // failed QVERIFY returns early, and the lambda must not outlive the local `heard`.
        const int id = db::ConnectionWatch::listen([&heard] { ++heard; });
        const db::Result r = db::Result::fromSqlError(QSqlError(QStringLiteral("driver"), databaseText, QSqlError::ErrorType(type), code));
        db::ConnectionWatch::stopListening(id);
        QVERIFY(r.isFailed());
        QCOMPARE(int(r.kind()), kind);
        QCOMPARE(r.message(), clerkText);
        // Exactly one notification for ConnectionLost, none for any other kind.
        QCOMPARE(heard, kind == int(db::ErrorKind::ConnectionLost) ? 1 : 0);
    }

    void rotatesPastItsCap()
    {
        Fixture f;  // its own DURORA_HOME
        // With a 2000-byte cap, 100 entries of at least 36 bytes each (3600 bytes or more) must
        // force rotation at least once.
        ErrorLog::setCap(2000);
        for (int i = 0; i < 100; ++i)
            ErrorLog::write(QStringLiteral("test"), QStringLiteral("entry %1\nwith a second line").arg(i, 3, 10, QLatin1Char('0')));
        // Restores the default cap so later slots in the same process are unaffected.
        ErrorLog::setCap(ErrorLog::DefaultCap);
        const QString text = logText();
        QVERIFY(QFile(ErrorLog::filePath()).size() <= 2000);
        QVERIFY(QFile(ErrorLog::filePath() + QStringLiteral(".1")).size() <= 2000);
        // Only one rotated copy is kept, so older entries are dropped rather than shifted to `.2`.
        QVERIFY(!QFile::exists(ErrorLog::filePath() + QStringLiteral(".2")));
        // The newest entry is kept whole, on one line.
        QVERIFY(text.contains(QStringLiteral("[test] entry 099 with a second line\n")));
        // The first entry must be gone from the current file.
        QVERIFY(!text.contains(QStringLiteral("entry 000")));
        // The rotated copy must keep the owner-only permissions of the live log.
        QCOMPARE(QFile::permissions(ErrorLog::filePath() + QStringLiteral(".1")) & kOthers, QFileDevice::Permissions());
    }
};

// The `.moc` include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestErrorLog)
#include "tst_errorlog.moc"
