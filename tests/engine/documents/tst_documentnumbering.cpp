// Internal ids, codes and numbers of documents, and that two workstations
// saving at the same moment never obtain the same id or number.
#include "engine/documents/DocumentNumbering.h"
#include "engine/documents/DocumentStore.h"
#include "engine/trade/TradeKinds.h"
#include "platform/db/DbServer.h"
#include "platform/settings/Settings.h"
#include "tests/engine/documents/DocumentFixture.h"
#include "tests/support/TestLogin.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QTest>

namespace {

// Both kinds are stored in the purchase table and share the lastid counter, but each keeps its own
// number counter, as the tests below assert: purchaseno_1 for receipts and purchaseno_2 for
// returns.
const DocumentKind &receipt() { return TradeKinds::purchaseReceipt(); }
const DocumentKind &purchaseReturn() { return TradeKinds::purchaseReturn(); }

// Each of the two processes in twoWorkstationsSavingAtOnce saves this many receipts, so 2 *
// kSavesEach = 80 headers, ids and numbers are expected in all.
const int kSavesEach = 40;

// The second workstation: saves receipts into the named database once told to go.
int saveReceipts(const QString &database)
{
    db::Result r;
    auto server = db::DbServer::fromChoice(Settings().server());
    // Opens a separate connection named "second" to the database named on the command line, so
    // this process's saves run in their own session alongside the parent's.
    db::Expected<QSqlDatabase> dOpened = server->open(database, QStringLiteral("second"));
    r = dOpened.result();
    QSqlDatabase d = dOpened.take();
    // A failed open exits with code 2 and a warning on stderr, which the parent prints as its
    // failure message when it sees a nonzero exit code.
    if (!r) {
        qWarning("open: %s", qPrintable(r.message()));
        return 2;
    }
    const OperatorSession by = testing::logIn(d, 1);
    QTextStream out(stdout);
    // The "ready" line and the blocking readLine form a handshake: the parent waits for "ready"
    // and then writes "go", so both loops start saving only after login and connection setup are
    // done.
    out << "ready" << Qt::endl;
    QTextStream in(stdin);
    in.readLine();
    // Each call is a full save whose id and number must not collide with the ones the parent saves
    // at the same time.
    for (int i = 0; i < kSavesEach; ++i)
        DocumentFixture::saveDocument(d, by, receipt(), {DocumentFixture::line("A001", "01", {1, 2, 3})});
    // Drops this copy of the handle before the named connection is closed, so no QSqlDatabase
    // still refers to it.
    d = QSqlDatabase();
    server->close(QStringLiteral("second"));
    return 0;
}

}  // namespace

class TestDocumentNumbering : public QObject {
    Q_OBJECT
private slots:
    void firstAndTenthReceipt_data() { testing::addBackendRows(); }
    void firstAndTenthReceipt()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        // The proposal is what a new receipt shows before it is saved: on an empty database this
        // is number 00000001, code 1 and id 1.
        auto first = DocumentNumbering::proposal(f.db, DocumentNumbering::of(receipt()));
        QVERIFY2(first, qPrintable(first.result().message()));
        QCOMPARE(first->no, QStringLiteral("00000001"));
        QCOMPARE(first->code, 1);
        QCOMPARE(first->id, 1);
        QStringList numbers;
        // Ten saves, each checked at once: the header code follows the loop (1..10), purchaseno_1
        // counts the same way, and lastid holds the id just saved.
        for (int i = 0; i < 10; ++i) {
            const qint64 id = f.saveDocument(receipt(), {DocumentFixture::line("A001", "01", {1})});
            numbers << f.value("purchase", "no", "purchaseid", id).toString();
            QCOMPARE(f.value("purchase", "code", "purchaseid", id).toLongLong(), i + 1);
            QCOMPARE(f.counter("purchaseno_1"), i + 1);
            QCOMPARE(f.counter("lastid"), id);
        }
        QCOMPARE(numbers.first(), QStringLiteral("00000001"));
        // The expected text is seven zeros followed by the counter, so 1 gives 00000001 and 10
        // gives 000000010; the set check then proves that all ten numbers differ.
        QCOMPARE(numbers.last(), QStringLiteral("000000010"));
        QCOMPARE(QSet<QString>(numbers.begin(), numbers.end()).size(), 10);
    }

    void returnsCountOnTheirOwn_data() { testing::addBackendRows(); }
    void returnsCountOnTheirOwn()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        for (int i = 0; i < 3; ++i)
            f.saveDocument(receipt(), {DocumentFixture::line("A001", "01", {1})});
        const qint64 id = f.saveDocument(purchaseReturn(), {DocumentFixture::line("A001", "01", {1})});
        QCOMPARE(id, 4);  // ids are shared by receipts and returns
        // The return starts its own numbering at 00000001 and is stored with direction -1, while
        // purchaseno_1 stays at the three receipts.
        QCOMPARE(f.value("purchase", "no", "purchaseid", id).toString(), QStringLiteral("00000001"));
        QCOMPARE(f.value("purchase", "direction", "purchaseid", id).toInt(), -1);
        QCOMPARE(f.counter("purchaseno_2"), 1);
        QCOMPARE(f.counter("purchaseno_1"), 3);
        QCOMPARE(f.counter("lastid"), 4);
    }

    void counterRestartsOnlyWhenNoDocumentOfTheKindExists_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("receipts");
        QTest::addColumn<QString>("expected");
        for (const QString &b : testing::backends()) {
            // With no receipt stored, the counter forced to 41 is ignored and numbering restarts
            // at 00000001; with one receipt, 41 is kept and the next number is 42, written as
            // 000000042.
            QTest::newRow(qPrintable(b + " none")) << b << 0 << "00000001";
            QTest::newRow(qPrintable(b + " some")) << b << 1 << "000000042";
        }
    }
    void counterRestartsOnlyWhenNoDocumentOfTheKindExists()
    {
        QFETCH(QString, backend);
        QFETCH(int, receipts);
        QFETCH(QString, expected);
        DocumentFixture f(backend);
        for (int i = 0; i < receipts; ++i)
            f.saveDocument(receipt(), {DocumentFixture::line("A001", "01", {1})});
        // The counter is forced after the receipts are saved; the return saved next must not make
        // the "none" row look as if receipts exist.
        f.setCounter("purchaseno_1", 41);
        // A return does not count as a receipt.
        f.saveDocument(purchaseReturn(), {DocumentFixture::line("A001", "01", {1})});
        auto next = DocumentNumbering::proposal(f.db, DocumentNumbering::of(receipt()));
        QVERIFY2(next, qPrintable(next.result().message()));
        QCOMPARE(next->no, expected);
        const qint64 id = f.saveDocument(receipt(), {DocumentFixture::line("A001", "01", {1})});
        QCOMPARE(f.value("purchase", "no", "purchaseid", id).toString(), expected);
    }

    // Both workstations press "增加" before either saves: the numbers shown
    // agree, the numbers saved do not, and each keeps its own lines.
    void numbersAreTakenWhenSaving_data() { testing::addBackendRows(); }
    void numbersAreTakenWhenSaving()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        QSqlDatabase other = f.fixture.connect(QStringLiteral("docs"), QStringLiteral("other"));
        // Both connections ask before either one saves, so they see the same proposal; the number
        // is fixed only on save.
        const auto shownHere = DocumentNumbering::proposal(f.db, DocumentNumbering::of(receipt()));
        const auto shownThere = DocumentNumbering::proposal(other, DocumentNumbering::of(receipt()));
        QCOMPARE(shownHere->no, shownThere->no);
        qint64 draftHere = 0, draftThere = 0;
        // The two connections get distinct draft ids, and each line below is attached to its own
        // draft.
        QVERIFY(DocumentStore::startDraft(f.db, receipt(), f.auditor(), &draftHere));
        QVERIFY(DocumentStore::startDraft(other, receipt(), f.auditor(), &draftThere));
        QVERIFY(draftHere != draftThere);
        QVariantMap lineHere = DocumentFixture::line("A001", "01", {1, 1});
        lineHere.insert("purchaseid", draftHere);
        QVariantMap lineThere = DocumentFixture::line("A001", "01", {5});
        lineThere.insert("purchaseid", draftThere);
        DocumentFixture::insert(f.db, "purchasedetail", lineHere);
        DocumentFixture::insert(other, "purchasedetail", lineThere);
        DocumentStore::Saved here, there;
        // Saved in this order, the first save takes id 1 and number 00000001 and the second takes
        // id 2 and 00000002, although both were shown 00000001.
        QVERIFY(DocumentStore::save(f.db, receipt(), draftHere, f.auditor(), DocumentFixture::header(), &here));
        const db::Result r = DocumentStore::save(other, receipt(), draftThere, f.auditor(), DocumentFixture::header(), &there);
        QVERIFY2(r, qPrintable(r.message()));
        QCOMPARE(here.id, 1);
        QCOMPARE(there.id, 2);
        QCOMPARE(here.no, QStringLiteral("00000001"));
        QCOMPARE(there.no, QStringLiteral("00000002"));
        // The quantity sums prove the lines were not mixed: {1, 1} gives 2 here and {5} gives 5
        // there.
        QCOMPARE(f.value("purchase", "quantitysum", "purchaseid", here.id).toInt(), 2);
        QCOMPARE(f.value("purchase", "quantitysum", "purchaseid", there.id).toInt(), 5);
        QCOMPARE(f.count("purchasedetail", "purchaseid", here.id), 1);
        QCOMPARE(f.count("purchasedetail", "purchaseid", there.id), 1);
    }

    // A second process saves receipts into the same database while this one does.
    void twoWorkstationsSavingAtOnce_data() { testing::addBackendRows(); }
    void twoWorkstationsSavingAtOnce()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        QProcess second;
        // Runs this same test binary in child mode (see main) against the database named docs.
        second.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--save-receipts"), QStringLiteral("docs")});
        QVERIFY(second.waitForStarted());
        // Waits up to 60 s for the child's ready line; reading it before writing go ensures the
        // child is already blocked on stdin.
        QVERIFY(second.waitForReadyRead(60000));
        QCOMPARE(second.readLine().trimmed(), QByteArray("ready"));
        second.write("go\n");
        QVERIFY(second.waitForBytesWritten(60000));
        // These saves run while the child saves its own kSavesEach receipts, so both sessions
        // allocate ids and numbers at the same time.
        for (int i = 0; i < kSavesEach; ++i)
            f.saveDocument(receipt(), {DocumentFixture::line("B002", "01", {1, 1})});
        // If the child exits nonzero, for example with code 2 after a failed open, its stderr
        // becomes the failure message.
        QVERIFY(second.waitForFinished(120000));
        QVERIFY2(second.exitCode() == 0, second.readAllStandardError().constData());

        // Each row carries the id in column 0 and the number in column 1, as read below.
        const QList<QVariantList> headers = f.rows("purchase", {}, {});
        QCOMPARE(headers.size(), 2 * kSavesEach);
        QSet<qint64> ids;
        QSet<QString> numbers;
        for (const QVariantList &h : headers) {
            ids << h.at(0).toLongLong();
            numbers << h.at(1).toString();
            QCOMPARE(f.count("purchasedetail", "purchaseid", h.at(0)), 1);
        }
        // Set sizes equal to the row count mean that no id and no number occurs twice.
        QCOMPARE(ids.size(), 2 * kSavesEach);
        QCOMPARE(numbers.size(), 2 * kSavesEach);
        QVERIFY(*std::min_element(ids.begin(), ids.end()) > 0);  // no draft left behind
        QCOMPARE(f.counter("purchaseno_1"), 2 * kSavesEach);
    }
};

int main(int argc, char **argv)
{
    // Child mode: exactly two extra arguments with this flag first run saveReceipts instead of the
    // test slots, and its return value becomes the exit code the parent checks.
    if (argc == 3 && qstrcmp(argv[1], "--save-receipts") == 0) {
        QCoreApplication app(argc, argv);
        return saveReceipts(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestDocumentNumbering test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_documentnumbering.moc"
