// Saving, cancelling and deleting documents.
#include "client/documents/DocumentLifecycle.h"
#include "client/documents/DocumentStore.h"
#include "client/documents/PurchaseDocuments.h"
#include "platform/db/Money.h"
#include "tests/client/documents/DocumentFixture.h"

#include <QTest>

namespace {
// Shortcuts to the two kinds under test. Both save into the same purchase table, but each draws
// its number from its own counter: purchaseno_1 for the receipt and purchaseno_2 for the return,
// as the delete tests check.
const DocumentKind &receipt() { return PurchaseDocuments::receipt().kind; }
const DocumentKind &purchaseReturn() { return PurchaseDocuments::purchaseReturn().kind; }

// Money columns are compared as decimal text with four places, so the comparison does not depend
// on how each backend hands back the value.
QString money(const QVariant &v) { return Money::fromVariant(v).toDecimalString(); }
}  // namespace

class TestDocumentStore : public QObject {
    Q_OBJECT
private slots:
    // One row per database backend, so every store rule below runs against each of them.
    void saveTakesTheLinesAlong_data() { testing::addBackendRows(); }
    void saveTakesTheLinesAlong()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        qint64 draft = 0;
        QVERIFY(DocumentStore::startDraft(f.db, receipt(), &draft));
        // A draft gets a negative id, which keeps it apart from the positive ids that saved
        // documents receive.
        QVERIFY(draft < 0);
        // The draft is listed nowhere: it has no direction.
        QVERIFY(f.value("purchase", "direction", "purchaseid", draft).isNull());
        // Lines go straight into the detail table under the draft id, before any header is saved.
        // The pieces, 2+3+5 of A001 and 1+4 of B002, make the 15 checked below.
        for (const QVariantMap &l : {DocumentFixture::line("A001", "01", {2, 3, 5}), DocumentFixture::line("B002", "01", {1, 0, 0, 0, 0, 0, 0, 4})}) {
            QVariantMap line = l;
            line.insert("purchaseid", draft);
            f.insert("purchasedetail", line);
        }
        QVariantMap header = DocumentFixture::header(QStringLiteral("初始库存"));
        header.insert("warehouse", "不该写入");  // not an editable field of the receipt
        DocumentStore::Saved saved;
        // Saving gives the draft the new id 1 and the first receipt number, stamps direction 1 and
        // moves the draft's lines to that id.
        const db::Result r = DocumentStore::save(f.db, receipt(), draft, header, &saved);
        QVERIFY2(r, qPrintable(r.message()));
        QCOMPARE(saved.id, 1);
        QCOMPARE(saved.no, QStringLiteral("00000001"));
        QCOMPARE(f.count("purchase"), 1);
        // No line is left under the negative draft id; both now belong to document 1.
        QCOMPARE(f.count("purchasedetail", "purchaseid", draft), 0);
        QCOMPARE(f.count("purchasedetail", "purchaseid", 1), 2);
        QCOMPARE(f.value("purchase", "type", "purchaseid", 1).toString(), QStringLiteral("初始库存"));
        QCOMPARE(f.value("purchase", "supplier", "purchaseid", 1).toString(), DocumentFixture::Supplier);
        QCOMPARE(f.value("purchase", "employee", "purchaseid", 1).toString(), DocumentFixture::Employee);
        QCOMPARE(f.value("purchase", "date", "purchaseid", 1).toDateTime().date(), QDate(2004, 2, 1));
        QCOMPARE(f.value("purchase", "direction", "purchaseid", 1).toInt(), 1);
        QCOMPARE(f.value("purchase", "code", "purchaseid", 1).toInt(), 1);
        QVERIFY(f.value("purchase", "warehouse", "purchaseid", 1).isNull());
        // quantitysum is recounted from the stored lines: 10 + 5 = 15. The amountsum of 205.0000
        // agrees with 10 pieces of A001 at 10.50 (105) plus 5 of B002 (100).
        QCOMPARE(f.value("purchase", "quantitysum", "purchaseid", 1).toInt(), 15);
        QCOMPARE(money(f.value("purchase", "amountsum", "purchaseid", 1)), QStringLiteral("205.0000"));
        QCOMPARE(f.value("purchase", "auditflag", "purchaseid", 1).toBool(), false);
        // After the first save, both the receipt's number counter and lastid stand at 1.
        QCOMPARE(f.counter("purchaseno_1"), 1);
        QCOMPARE(f.counter("lastid"), 1);
    }

    // One set of rows per backend, each set naming the header fields to empty. The expected
    // messages show the check order, type, then date, then employee, so with several fields empty
    // only the first of these is reported.
    void saveRequiresTypeDateAndEmployee_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QStringList>("empty");
        QTest::addColumn<QString>("message");
        for (const QString &b : testing::backends()) {
            const QByteArray p = b.toLatin1() + ' ';
            QTest::newRow(p + "type") << b << QStringList{"type"} << "采购类别不能为空！";
            QTest::newRow(p + "date") << b << QStringList{"date"} << "采购日期不能为空！";
            QTest::newRow(p + "employee") << b << QStringList{"employee"} << "经手人不能为空！";
            QTest::newRow(p + "all, type first") << b << QStringList{"employee", "date", "type"} << "采购类别不能为空！";
            QTest::newRow(p + "date before employee") << b << QStringList{"employee", "date"} << "采购日期不能为空！";
        }
    }
    void saveRequiresTypeDateAndEmployee()
    {
        QFETCH(QString, backend);
        QFETCH(QStringList, empty);
        QFETCH(QString, message);
        DocumentFixture f(backend);
        qint64 draft = 0;
        QVERIFY(DocumentStore::startDraft(f.db, receipt(), &draft));
        QVariantMap header = DocumentFixture::header();
        for (const QString &field : empty)
            header.insert(field, field == u"date" ? QVariant() : QVariant(QString()));
        const db::Result r = DocumentStore::save(f.db, receipt(), draft, header);
        QCOMPARE(r.message(), message);
        // A refused save writes no document and takes no number from the counter.
        QCOMPARE(f.count("purchase", "purchaseid", 1), 0);
        QCOMPARE(f.counter("purchaseno_1"), 0);
        // Supplier and department are optional.
        header = DocumentFixture::header();
        header.remove("supplier");
        header.remove("department");
        QVERIFY(DocumentStore::save(f.db, receipt(), draft, header));
    }

    void editKeepsTheNumberAndRecountsTheLines_data() { testing::addBackendRows(); }
    void editKeepsTheNumberAndRecountsTheLines()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        // Two saved receipts, numbered 00000001 and 00000002, one piece each.
        const qint64 first = f.saveDocument(receipt(), {DocumentFixture::line("A001", "01", {1})});
        const qint64 second = f.saveDocument(receipt(), {DocumentFixture::line("A001", "01", {1})});
        // An extra line is inserted under the first document directly. Its 4+4 = 8 pieces plus the
        // original 1 give the 9 checked after the edit, and 9 × 10.50 = 94.50.
        QVariantMap line = DocumentFixture::line("A001", "02", {4, 4});
        line.insert("purchaseid", first);
        f.insert("purchasedetail", line);
        QVariantMap header = DocumentFixture::header();
        header.insert("employee", QStringLiteral("李四"));
        DocumentStore::Saved saved;
        // Saving an existing id is an edit: the id and number stay, and the receipt counter stays
        // at 2.
        QVERIFY(DocumentStore::save(f.db, receipt(), first, header, &saved));
        QCOMPARE(saved.id, first);
        QCOMPARE(saved.no, QStringLiteral("00000001"));
        QCOMPARE(f.value("purchase", "employee", "purchaseid", first).toString(), QStringLiteral("李四"));
        QCOMPARE(f.value("purchase", "quantitysum", "purchaseid", first).toInt(), 9);
        QCOMPARE(money(f.value("purchase", "amountsum", "purchaseid", first)), QStringLiteral("94.5000"));
        QCOMPARE(f.counter("purchaseno_1"), 2);
        // lastid follows the document saved last, so it goes back to the first document's id even
        // though second is higher.
        QCOMPARE(f.counter("lastid"), first);
        QVERIFY(second > first);
    }

    void editRefusedOnceAudited_data() { testing::addBackendRows(); }
    void editRefusedOnceAudited()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        const qint64 id = f.saveDocument(receipt(), {DocumentFixture::line("A001", "01", {1})});
        // Audited by another workstation while this one edited.
        QVERIFY(DocumentLifecycle::audit(f.db, receipt(), id, QStringLiteral("王五"), DocumentFixture::Warehouse));
        QVariantMap header = DocumentFixture::header();
        header.insert("demo", QStringLiteral("改"));
        // The save is refused with the audit message, and the stored remark keeps the value it was
        // first saved with.
        QCOMPARE(DocumentStore::save(f.db, receipt(), id, header).message(), QStringLiteral("单据经审核或记帐，不能修改！"));
        QCOMPARE(f.value("purchase", "demo", "purchaseid", id).toString(), QStringLiteral("首批"));
    }

    // Cancelling a new document after two lines were stored deletes those lines.
    void discardingADraftDeletesItsLines_data() { testing::addBackendRows(); }
    void discardingADraftDeletesItsLines()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        // kept is a saved document whose single line must survive the discard.
        const qint64 kept = f.saveDocument(receipt(), {DocumentFixture::line("A001", "01", {1})});
        qint64 draft = 0;
        QVERIFY(DocumentStore::startDraft(f.db, receipt(), &draft));
        for (const char *colour : {"01", "02"}) {
            QVariantMap line = DocumentFixture::line("A001", colour, {1});
            line.insert("purchaseid", draft);
            f.insert("purchasedetail", line);
        }
        // 1 kept line plus the 2 draft lines make 3.
        QCOMPARE(f.count("purchasedetail"), 3);
        QVERIFY(DocumentStore::discardDraft(f.db, receipt(), draft));
        QCOMPARE(f.count("purchasedetail"), 1);
        QCOMPARE(f.count("purchase"), 1);
        QCOMPARE(f.count("purchasedetail", "purchaseid", kept), 1);
        // A saved document is no draft.
        QVERIFY(!DocumentStore::discardDraft(f.db, receipt(), kept));
        QCOMPARE(f.count("purchase"), 1);
    }

    // The "last" row deletes receipt 3, the highest number, and the counter drops to 2. The
    // "middle" row deletes receipt 2, and the counter stays at 3, leaving a gap.
    void deleteReusesOnlyTheLastNumber_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("counter");
        for (const QString &b : testing::backends()) {
            QTest::newRow(qPrintable(b + " last")) << b << 3 << 2;
            QTest::newRow(qPrintable(b + " middle")) << b << 2 << 3;
        }
    }
    void deleteReusesOnlyTheLastNumber()
    {
        QFETCH(QString, backend);
        QFETCH(int, deleted);
        QFETCH(int, counter);
        DocumentFixture f(backend);
        for (int i = 0; i < 3; ++i)
            f.saveDocument(receipt(), {DocumentFixture::line("A001", "01", {1}), DocumentFixture::line("A001", "02", {2})});
        f.saveDocument(purchaseReturn(), {DocumentFixture::line("A001", "01", {1})});  // id 4, another counter
        const db::Result r = DocumentStore::remove(f.db, receipt(), deleted);
        QVERIFY2(r, qPrintable(r.message()));
        QCOMPARE(f.count("purchase", "purchaseid", deleted), 0);
        QCOMPARE(f.count("purchasedetail", "purchaseid", deleted), 0);
        // 3 receipts × 2 lines + 1 return line = 7, less the 2 lines of the deleted receipt = 5.
        QCOMPARE(f.count("purchasedetail"), 5);
        QCOMPARE(f.counter("purchaseno_1"), counter);
        QCOMPARE(f.counter("purchaseno_2"), 1);
        QCOMPARE(f.counter("lastid"), 4);  // a receipt's delete leaves lastid alone
        const qint64 next = f.saveDocument(receipt(), {DocumentFixture::line("A001", "01", {1})});
        // The next receipt takes the number after the counter: 3 after deleting the last receipt,
        // 4 after deleting the middle one.
        QCOMPARE(f.value("purchase", "no", "purchaseid", next).toString(), DocumentKind::numberText(counter + 1));
    }

    void returnDeleteWritesLastId_data() { testing::addBackendRows(); }
    void returnDeleteWritesLastId()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        // Two returns, a and b, are saved around a receipt, leaving the return counter at 2.
        const qint64 a = f.saveDocument(purchaseReturn(), {DocumentFixture::line("A001", "01", {1})});
        f.saveDocument(receipt(), {DocumentFixture::line("A001", "01", {1})});
        const qint64 b = f.saveDocument(purchaseReturn(), {DocumentFixture::line("A001", "01", {1})});
        // Deleting b, the last return, takes the return counter back to 1 and sets lastid to a,
        // the return that remains.
        QVERIFY(DocumentStore::remove(f.db, purchaseReturn(), b));
        QCOMPARE(f.counter("purchaseno_2"), 1);
        QCOMPARE(f.counter("lastid"), a);
        // Once a is deleted the counter is 0, so the next return is numbered 00000001 again.
        QVERIFY(DocumentStore::remove(f.db, purchaseReturn(), a));
        QCOMPARE(f.counter("purchaseno_2"), 0);
        const qint64 c = f.saveDocument(purchaseReturn(), {DocumentFixture::line("A001", "01", {1})});
        QCOMPARE(f.value("purchase", "no", "purchaseid", c).toString(), QStringLiteral("00000001"));
    }

    // Two refusal rows per backend: audited only, and audited then posted.
    void deleteRefusedOnceAuditedOrPosted_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("post");
        for (const QString &b : testing::backends()) {
            QTest::newRow(qPrintable(b + " audited")) << b << false;
            QTest::newRow(qPrintable(b + " posted")) << b << true;
        }
    }
    void deleteRefusedOnceAuditedOrPosted()
    {
        QFETCH(QString, backend);
        QFETCH(bool, post);
        DocumentFixture f(backend);
        const qint64 id = f.saveDocument(receipt(), {DocumentFixture::line("A001", "01", {1})});
        QVERIFY(DocumentLifecycle::audit(f.db, receipt(), id, QStringLiteral("王五"), DocumentFixture::Warehouse));
        // Posting follows the audit, since an unaudited document cannot be posted.
        if (post)
            QVERIFY(DocumentLifecycle::post(f.db, receipt(), id));
        // The delete is refused; the document, its line and the counter stay as they were.
        QCOMPARE(DocumentStore::remove(f.db, receipt(), id).message(), QStringLiteral("单据已审核或记帐，不能删除！"));
        QCOMPARE(f.count("purchase", "purchaseid", id), 1);
        QCOMPARE(f.count("purchasedetail", "purchaseid", id), 1);
        QCOMPARE(f.counter("purchaseno_1"), 1);
    }

    void totalsFollowTheStoredLines_data() { testing::addBackendRows(); }
    void totalsFollowTheStoredLines()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        const qint64 id = f.saveDocument(receipt(), {DocumentFixture::line("A001", "01", {1})});
        // Three pieces of B002 are inserted directly, bypassing save, so only updateTotals can
        // bring the header up to date.
        QVariantMap line = DocumentFixture::line("B002", "01", {1, 1, 1});
        line.insert("purchaseid", id);
        f.insert("purchasedetail", line);
        // updateTotals recounts from the stored lines: 1 + 3 = 4 pieces, and 10.50 + 60.00 =
        // 70.50.
        QVERIFY(DocumentStore::updateTotals(f.db, receipt(), id));
        QCOMPARE(f.value("purchase", "quantitysum", "purchaseid", id).toInt(), 4);
        QCOMPARE(money(f.value("purchase", "amountsum", "purchaseid", id)), QStringLiteral("70.5000"));
    }
};

QTEST_MAIN(TestDocumentStore)
#include "tst_documentstore.moc"
