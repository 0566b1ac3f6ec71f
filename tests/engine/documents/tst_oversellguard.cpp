// The oversell guard at audit and save, in its three settings, and two
// processes auditing deliveries of the last pieces at the same moment.
#include "engine/documents/DocumentLifecycle.h"
#include "engine/documents/DocumentStore.h"
#include "engine/documents/OversellGuard.h"
#include "engine/documents/StockOnHandQuery.h"
#include "engine/trade/TradeKinds.h"
#include "engine/warehouse/WarehouseKinds.h"
#include "platform/db/SqlDialect.h"
#include "tests/engine/documents/DocumentFixture.h"
#include "tests/support/TestLogin.h"
#include "tests/engine/documents/StockDocuments.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

using Policy = OversellGuard::Policy;
// Only kMain is ever stocked, by stockThreeRed or by stock-in notes, so kBranch holds nothing in
// every test.
const QString kMain = QStringLiteral("总仓");
const QString kBranch = QStringLiteral("分仓");

const DocumentKind &delivery() { return TradeKinds::salesDelivery(); }

// Builds a line of goods A001 in the given colour for the given kind; the sizes list fills the
// leading size cells.
QVariantMap line(const DocumentKind &kind, const char *colour, const QList<int> &sizes)
{
    return StockDocuments::line(kind, QStringLiteral("A001"), QString::fromLatin1(colour), sizes);
}

// A failure stops the whole test process with qFatal, because a wrong setting would make every
// later check meaningless.
void setPolicy(QSqlDatabase db, Policy p)
{
    if (const db::Result r = OversellGuard::setPolicy(db, p); !r)
        qFatal("policy: %s", qPrintable(r.message()));
}

// Sets oversellflag on the client's clientright row. The true value is first converted through
// SqlDialect, so each backend gets its own boolean form. The tests grant it to operator 1, the
// auditor.
void grantOverride(DocumentFixture &f, int clientId)
{
    QSqlQuery q(f.db);
    q.prepare(QStringLiteral("UPDATE \"clientright\" SET \"oversellflag\" = ? WHERE \"clientid\" = ?"));
    q.addBindValue(db::SqlDialect::of(f.db).toDb(true, schema::ColumnType::Bool));
    q.addBindValue(clientId);
    if (!q.exec())
        qFatal("grant: %s", qPrintable(q.lastError().text()));
}

// Three red S in the main warehouse.
void stockThreeRed(DocumentFixture &f)
{
    // The stock-in is audited so that it counts; unaudited notes do not count toward stock on
    // hand.
    StockDocuments::audited(f.db, WarehouseKinds::stockIn(), {line(WarehouseKinds::stockIn(), "01", {3, 0, 0})}, kMain);
}

bool audited(DocumentFixture &f, const DocumentKind &kind, qint64 id)
{
    return f.value(kind.headerTable, QStringLiteral("auditflag"), kind.idField, id).toBool();
}

// Reads stock on hand of A001 colour 01 at size index 0, the S cell. It accepts an empty
// warehouse, which the stock query treats as all warehouses.
qint64 redSmall(QSqlDatabase db, const QString &warehouse)
{
    StockOnHandQuery::Sizes s;
    if (!StockOnHandQuery::sizes(db, QStringLiteral("A001"), QStringLiteral("01"), warehouse, &s).ok())
        qFatal("stock");
    return s[0];
}

// This is the shortage listing expected for the delivery in auditFollowsTheSetting: red S holds 3
// against 5 needed, and blue M holds 0 against 1. Each policy puts its own prefix before it.
const QString kShort = QStringLiteral("货品A001 颜色01（红） 尺码S：库存3，需要5\n货品A001 颜色02（蓝） 尺码M：库存0，需要1");

// One clerk's program for the race: opens the set, says it is ready, waits
// for the start file and audits the delivery.
int auditWorker(const QStringList &args)
{
    // args holds the set name, the delivery id and the start-file path, in that order. The set is
    // opened through the configured server under the connection name worker.
    const auto server = db::DbServer::fromChoice(Settings().server());
    db::Result r;
    db::Expected<QSqlDatabase> dOpened = server->open(args.value(0), QStringLiteral("worker"));
    r = dOpened.result();
    QSqlDatabase d = dOpened.take();
    if (!d.isOpen()) {
        std::fprintf(stderr, "open: %s\n", qPrintable(r.message()));
        return 1;
    }
    const OperatorSession by = testing::logIn(d, 1);
    // The parent waits for this line with canReadLine. The flush is needed because stdout to a
    // pipe is buffered, and without it the parent would time out.
    std::printf("ready\n");
    std::fflush(stdout);
    // Polls for the start file every 5 ms, up to 2000 times or about 10 seconds, then audits
    // anyway.
    for (int i = 0; i < 2000 && !QFile::exists(args.value(2)); ++i)
        QThread::msleep(5);
    // The audit is passed no Answer. Under the Refuse policy that the race uses, a short stock
    // ends in a refusal.
    r = DocumentLifecycle::audit(d, delivery(), args.value(1).toLongLong(), by, kMain);
    const QByteArray said = (r.ok() ? QStringLiteral("done") : r.message()).toUtf8() + '\n';
    std::fwrite(said.constData(), 1, size_t(said.size()), stdout);
    // Exit code 0 means audited, 2 means refused and 1 means any other failure; the parent expects
    // exactly one 0 and one 2.
    return r.ok() ? 0 : r.isRefused() ? 2 : 1;
}

}  // namespace

// Lets a QTest data column carry a DocumentKind pointer.
Q_DECLARE_METATYPE(const DocumentKind *)

class TestOversellGuard : public QObject {
    Q_OBJECT
private slots:
    void auditFollowsTheSetting_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("policy");
        QTest::addColumn<int>("operatorId");
        QTest::addColumn<bool>("goOn");
        QTest::addColumn<QString>("refusal");  // empty: audited
        QTest::addColumn<bool>("question");
        // Operator 2 never gets the override flag, while operator 1 is given it by grantOverride
        // in the test.
        const int clerk = 2, auditor = 1;
        for (const QString &b : testing::backends()) {
            // Returns the data stream of a new row that already holds the backend, so each row
            // name starts with the backend and rows repeat for every backend.
            auto row = [&](const char *name) { return &(QTest::newRow(qPrintable(b + u' ' + QLatin1String(name))) << b); };
            *row("allow") << int(Policy::Allow) << clerk << false << QString() << false;
            *row("refuse, even with the right") << int(Policy::Refuse) << auditor << true
                                                << OversellGuard::refusalText({}) + kShort << false;
            *row("warn without the right") << int(Policy::Warn) << clerk << true << OversellGuard::noRightText({}) + kShort
                                           << false;
            *row("warn asks") << int(Policy::Warn) << auditor << false
                              << QStringLiteral("库存不足：\n") + kShort + QStringLiteral("\n是否仍然出库？") << true;
            *row("warn answered yes") << int(Policy::Warn) << auditor << true << QString() << false;
        }
    }
    void auditFollowsTheSetting()
    {
        QFETCH(QString, backend);
        QFETCH(int, policy);
        QFETCH(int, operatorId);
        QFETCH(bool, goOn);
        QFETCH(QString, refusal);
        QFETCH(bool, question);
        DocumentFixture f(backend);
        grantOverride(f, 1);
        stockThreeRed(f);
        setPolicy(f.db, Policy(policy));
        // The delivery asks for 5 red S and 1 blue M while only 3 red S are held. Saving works
        // because a delivery names its warehouse only at audit.
        const qint64 id = StockDocuments::saved(f.db, delivery(), {line(delivery(), "01", {5, 0, 0}), line(delivery(), "02", {0, 1, 0})}, kMain);
        // The number of stock rows before the audit, kept to prove that a refused audit writes
        // none.
        const int notes = f.count(QStringLiteral("stock"));

        OversellGuard::Answer answer;
        answer.goOn = goOn;
        const OperatorSession by = testing::logIn(f.db, operatorId);
        const db::Result r = DocumentLifecycle::audit(f.db, delivery(), id, by, kMain, &answer);
        QCOMPARE(answer.question, question);
        if (refusal.isEmpty()) {
            QVERIFY2(r.ok(), qPrintable(r.message()));
            QVERIFY(audited(f, delivery(), id));
            // 3 - 5 = -2.
            QCOMPARE(redSmall(f.db, kMain), -2);  // nothing stops a warned or allowed oversell
            return;
        }
        QVERIFY(r.isRefused());
        QCOMPARE(r.message(), refusal);
        QVERIFY(!audited(f, delivery(), id));
        QCOMPARE(f.count(QStringLiteral("stock")), notes);
        QCOMPARE(redSmall(f.db, kMain), 3);
    }

    // Every kind that takes stock out is checked on its own side; the others never.
    void kindsCheckTheSideTheyTakeFrom_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<const DocumentKind *>("kind");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("refused");
        for (const QString &b : testing::backends()) {
            auto row = [&](const char *name) { return &(QTest::newRow(qPrintable(b + u' ' + QLatin1String(name))) << b); };
            *row("delivery") << &TradeKinds::salesDelivery() << kMain << QString() << true;
            *row("purchase return") << &TradeKinds::purchaseReturn() << kMain << QString() << true;
            *row("stock-out note") << &WarehouseKinds::stockOut() << kMain << QString() << true;
            *row("transfer, source short") << &WarehouseKinds::transfer() << kBranch << kMain << true;
            *row("transfer into the short warehouse") << &WarehouseKinds::transfer() << kMain << kBranch << true;
            *row("stocktake never") << &WarehouseKinds::stocktake() << kMain << QString() << false;
            *row("receipt never") << &TradeKinds::purchaseReceipt() << kMain << QString() << false;
            *row("sales return never") << &TradeKinds::salesReturn() << kMain << QString() << false;
            *row("stock-in never") << &WarehouseKinds::stockIn() << kMain << QString() << false;
        }
    }
    void kindsCheckTheSideTheyTakeFrom()
    {
        QFETCH(QString, backend);
        QFETCH(const DocumentKind *, kind);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, refused);
        DocumentFixture f(backend);
        stockThreeRed(f);
        // Four red S: one more than the main warehouse holds, four more than the branch.
        const QList<int> sizes = kind == &WarehouseKinds::stocktake() ? QList<int>{-4, 0, 0} : QList<int>{4, 0, 0};
        const qint64 id = StockDocuments::saved(f.db, *kind, {line(*kind, "01", sizes)}, from, to);
        setPolicy(f.db, Policy::Refuse);
        // A kind whose stock field is editable carries the warehouse in its own header, so the
        // audit is passed no warehouse. Other kinds, such as a delivery, get the warehouse at
        // audit.
        const bool own = kind->editableFields.contains(kind->stockField);
        const db::Result r = DocumentLifecycle::audit(f.db, *kind, id, f.auditor(), own ? QString() : from);
        QCOMPARE(r.isRefused(), refused);
        QCOMPARE(audited(f, *kind, id), !refused);
        if (refused)
            QVERIFY(r.message().contains(QStringLiteral("库存%1，需要4").arg(from == kMain ? 3 : 0)));
    }

    void enoughStockAndReversalsPass_data() { testing::addBackendRows(); }
    void enoughStockAndReversalsPass()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        stockThreeRed(f);
        setPolicy(f.db, Policy::Refuse);
        // Delivering exactly the 3 held pieces passes even under Refuse and leaves 0.
        const qint64 id = StockDocuments::audited(f.db, delivery(), {line(delivery(), "01", {3, 0, 0})}, kMain);
        QCOMPARE(redSmall(f.db, kMain), 0);
        // The reversal's copy brings the pieces back: nothing to check.
        qint64 copy = 0;
        QVERIFY(DocumentLifecycle::reverse(f.db, delivery(), id, f.auditor(), &copy).ok());
        const db::Result r = DocumentLifecycle::audit(f.db, delivery(), copy, f.auditor());
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(redSmall(f.db, kMain), 3);
    }

    // Save checks once the warehouse is chosen; a delivery names it only at audit.
    void saveChecksAChosenWarehouse_data() { testing::addBackendRows(); }
    // A stock-out names its warehouse in the header, so save already checks stock under the Warn
    // policy.
    void saveChecksAChosenWarehouse()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        grantOverride(f, 1);
        stockThreeRed(f);
        setPolicy(f.db, Policy::Warn);
        const DocumentKind &out = WarehouseKinds::stockOut();
        qint64 draft = 0;
        QVERIFY(DocumentStore::startDraft(f.db, out, f.auditor(), &draft).ok());
        QVariantMap l = line(out, "01", {5, 0, 0});
        l.insert(out.idField, draft);
        // The line goes straight into the line table under the draft's id, so the save sees 5 red
        // S against the 3 held.
        f.insert(out.lineTable, l);
        const QVariantMap header = StockDocuments::header(out, kMain);

        OversellGuard::Answer answer;
        // Operator 1 holds the override flag, so Warn asks a question instead of refusing.
        answer.operatorId = 1;
        DocumentStore::Saved saved;
        db::Result r = DocumentStore::save(f.db, out, draft, f.auditor(), header, &saved, &answer);
        QVERIFY(r.isRefused());
        QVERIFY(answer.question);
        QCOMPARE(f.count(out.headerTable, QStringLiteral("direction"), -1), 0);  // still a draft
        answer.goOn = true;
        // The same save, answered yes, now goes through and gives the document an id.
        r = DocumentStore::save(f.db, out, draft, f.auditor(), header, &saved, &answer);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QVERIFY(saved.id > 0);

        // Without an answer a warning is a refusal.
        QVariantMap other = header;
        other.insert(QStringLiteral("memo"), QStringLiteral("再存"));
        r = DocumentStore::save(f.db, out, saved.id, f.auditor(), other);
        QVERIFY(r.isRefused());
        QVERIFY(r.message().startsWith(QStringLiteral("库存不足，你无权超库存出库：")));

        setPolicy(f.db, Policy::Refuse);
        // Under Refuse, a delivery of 9 against 3 held still saves.
        const qint64 sale = StockDocuments::saved(f.db, delivery(), {line(delivery(), "01", {9, 0, 0})}, kMain);
        QVERIFY(sale > 0);  // saved although short: no warehouse yet
    }

    void policyIsStoredPerSet_data() { testing::addBackendRows(); }
    void policyIsStoredPerSet()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        Policy p = Policy::Refuse;
        QVERIFY(OversellGuard::policy(f.db, &p).ok());
        // Refuse is preloaded so that reading Allow proves the default came from the lookup.
        QCOMPARE(p, Policy::Allow);  // the default, with no row
        for (Policy want : OversellGuard::policies()) {
            setPolicy(f.db, want);
            QVERIFY(OversellGuard::policy(f.db, &p).ok());
            QCOMPARE(p, want);
        }
        // After every policy has been set, the table holds one row, so each setPolicy replaces the
        // setting instead of adding to it.
        QCOMPARE(f.count(QStringLiteral("setoption")), 1);
    }

    // Two workstations audit deliveries of the last five pieces at the same moment.
    void twoProcessesOneSucceeds_data() { testing::addBackendRows(); }
    void twoProcessesOneSucceeds()
    {
        QFETCH(QString, backend);
        // The fixture is named race so that the worker processes can open the same set by that
        // name.
        DocumentFixture f(backend, QStringLiteral("race"));
        setPolicy(f.db, Policy::Refuse);
        QTemporaryDir dir;
        // Each round first stocks 5 more; the previous round left 0, so every round starts from
        // exactly 5.
        for (int round = 0; round < 3; ++round) {
            StockDocuments::audited(f.db, WarehouseKinds::stockIn(), {line(WarehouseKinds::stockIn(), "01", {5, 0, 0})}, kMain);
            QCOMPARE(redSmall(f.db, kMain), 5);
            // Two deliveries each want all 5 pieces, so only one of them can pass.
            const qint64 first = StockDocuments::saved(f.db, delivery(), {line(delivery(), "01", {5, 0, 0})}, kMain);
            const qint64 second = StockDocuments::saved(f.db, delivery(), {line(delivery(), "01", {5, 0, 0})}, kMain);
            // Each round has its own start file, so a file left from an earlier round cannot start
            // the next round's workers early.
            const QString start = dir.filePath(QStringLiteral("start%1").arg(round));
            QProcess a, b;
            // The test binary itself is run as the worker through --audit-worker, with the set
            // name, the delivery id and the start path.
            for (auto [p, id] : {std::pair{&a, first}, std::pair{&b, second}}) {
                p->start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--audit-worker"), QStringLiteral("race"), QString::number(id), start});
                QVERIFY(p->waitForStarted());
            }
            for (QProcess *p : {&a, &b})
                QTRY_VERIFY_WITH_TIMEOUT(p->canReadLine(), 20000);
            // The temporary QFile creates the empty start file and closes it at the end of the
            // statement, which releases both workers nearly at once.
            QFile(start).open(QIODevice::WriteOnly);
            for (QProcess *p : {&a, &b})
                QVERIFY(p->waitForFinished(30000));
            const QList<int> codes{a.exitCode(), b.exitCode()};
            // stdout and stderr are joined so a failed check prints what each worker said.
            const QStringList said{QString::fromUtf8(a.readAll() + a.readAllStandardError()),
                                   QString::fromUtf8(b.readAll() + b.readAllStandardError())};
            QVERIFY2(codes.count(0) == 1 && codes.count(2) == 1, qPrintable(said.join(u'|')));
            const QString loser = said.at(codes.indexOf(2));
            // The loser must have seen 0 pieces, not the 5 there were before the winner's audit.
            QVERIFY2(loser.contains(QStringLiteral("库存0，需要5")), qPrintable(loser));
            QCOMPARE(redSmall(f.db, kMain), 0);
            QCOMPARE(int(audited(f, delivery(), first)) + int(audited(f, delivery(), second)), 1);
        }
    }
};

// The same binary serves as both the test runner and the race worker; args.mid(2) drops the
// program path and the flag.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == u"--audit-worker")
        return auditWorker(args.mid(2));
    TestOversellGuard test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_oversellguard.moc"
