// Saving, cancelling and deleting documents.
#include "engine/documents/DocumentLifecycle.h"
#include "engine/data/Dataset.h"
#include "engine/documents/DocumentStore.h"
#include "engine/documents/LineWriteGuard.h"
#include "engine/trade/TradeKinds.h"
#include "platform/db/Money.h"
#include "tests/engine/documents/DocumentFixture.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTest>

namespace {
const DocumentKind &receipt() { return TradeKinds::purchaseReceipt(); }
const DocumentKind &purchaseReturn() { return TradeKinds::purchaseReturn(); }

QString money(const QVariant &v) { return Money::fromVariant(v).toDecimalString(); }

// A process id that is surely not running any more.
qint64 endedProcess()
{
    // Starts the true command and waits for it to end, so its process id belongs to no running
    // program; a large fixed id is used when no positive id is reported.
    QProcess p;
    p.start(QStringLiteral("true"), {});
    p.waitForFinished();
    return p.processId() > 0 ? p.processId() : qint64(0x7ffffff0);
}

// A hook that writes a row (the region named after the document's no) and
// then, when told to, fails.
DocumentKind::Hook regionHook(bool fails)
{
    // The hook inserts one region row whose district is 挂钩 followed by the document id and whose
    // ename is header column 1, which the last test compares with the document number. An SQL
    // error is returned as is. With fails set, the row is written before the failure is returned,
    // so only a rollback of the whole command can remove it.
    return [fails](const DocumentKind::HookCall &call) -> db::Result {
        QSqlQuery q(call.database);
        q.prepare(QStringLiteral("INSERT INTO \"地区\" (\"district\", \"ename\") VALUES (?, ?)"));
        q.addBindValue(QStringLiteral("挂钩%1").arg(call.id));
        q.addBindValue(call.header.value(1).toString());
        if (!q.exec())
            return db::Result::fromSqlError(q.lastError());
        return fails ? db::Result::failure(QStringLiteral("挂钩失败")) : db::Result();
    };
}
}  // namespace

class TestDocumentStore : public QObject {
    Q_OBJECT
private slots:
    void saveTakesTheLinesAlong_data() { testing::addBackendRows(); }
    void saveTakesTheLinesAlong()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        qint64 draft = 0;
        // A new document starts as a draft header with a negative id; lines are attached to that
        // id until save gives the document a real one.
        QVERIFY(DocumentStore::startDraft(f.db, receipt(), f.auditor(), &draft));
        QVERIFY(draft < 0);
        // The draft is listed nowhere: it has no direction.
        QVERIFY(f.value("purchase", "direction", "purchaseid", draft).isNull());
        // Quantities add up to 2+3+5 = 10 and 1+4 = 5, giving the quantitysum of 15 checked below.
        for (const QVariantMap &l : {DocumentFixture::line("A001", "01", {2, 3, 5}), DocumentFixture::line("B002", "01", {1, 0, 0, 0, 0, 0, 0, 4})}) {
            QVariantMap line = l;
            line.insert("purchaseid", draft);
            f.insert("purchasedetail", line);
        }
        QVariantMap header = DocumentFixture::header(QStringLiteral("初始库存"));
        header.insert("warehouse", "不该写入");  // not an editable field of the receipt
        header.insert("madeby", QStringLiteral("王五"));  // the operator saving it
        DocumentStore::Saved saved;
        // Saving moves both lines from the draft id to the new id 1, so the draft id is left with
        // no lines.
        const db::Result r = DocumentStore::save(f.db, receipt(), draft, f.auditor(), header, &saved);
        QVERIFY2(r, qPrintable(r.message()));
        QCOMPARE(saved.id, 1);
        QCOMPARE(saved.no, QStringLiteral("00000001"));
        QCOMPARE(f.count("purchase"), 1);
        QCOMPARE(f.count("purchasedetail", "purchaseid", draft), 0);
        QCOMPARE(f.count("purchasedetail", "purchaseid", 1), 2);
        QCOMPARE(f.value("purchase", "type", "purchaseid", 1).toString(), QStringLiteral("初始库存"));
        QCOMPARE(f.value("purchase", "supplier", "purchaseid", 1).toString(), DocumentFixture::Supplier);
        QCOMPARE(f.value("purchase", "employee", "purchaseid", 1).toString(), DocumentFixture::Employee);
        QCOMPARE(f.value("purchase", "date", "purchaseid", 1).toDateTime().date(), QDate(2004, 2, 1));
        QCOMPARE(f.value("purchase", "direction", "purchaseid", 1).toInt(), 1);
        QCOMPARE(f.value("purchase", "code", "purchaseid", 1).toInt(), 1);
        // The header's warehouse entry is not written, while madeby is taken from the header for a
        // new document.
        QVERIFY(f.value("purchase", "warehouse", "purchaseid", 1).isNull());
        QCOMPARE(f.value("purchase", "madeby", "purchaseid", 1).toString(), QStringLiteral("王五"));
        QCOMPARE(f.value("purchase", "quantitysum", "purchaseid", 1).toInt(), 15);
        QCOMPARE(money(f.value("purchase", "amountsum", "purchaseid", 1)), QStringLiteral("205.0000"));
        QCOMPARE(f.value("purchase", "auditflag", "purchaseid", 1).toBool(), false);
        QCOMPARE(f.counter("purchaseno_1"), 1);
        QCOMPARE(f.counter("lastid"), 1);
    }

    void saveRequiresTypeDateAndEmployee_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QStringList>("empty");
        QTest::addColumn<QString>("message");
        for (const QString &b : testing::backends()) {
            // Each row name is the backend followed by a space and the case.
            const QByteArray p = b.toLatin1() + ' ';
            QTest::newRow(p + "type") << b << QStringList{"type"} << "采购类别不能为空！";
            QTest::newRow(p + "date") << b << QStringList{"date"} << "采购日期不能为空！";
            QTest::newRow(p + "employee") << b << QStringList{"employee"} << "经手人不能为空！";
            // The checks run in the order type, date, employee, so the message names the first
            // empty field in that order, whatever the order of the list.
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
        QVERIFY(DocumentStore::startDraft(f.db, receipt(), f.auditor(), &draft));
        QVariantMap header = DocumentFixture::header();
        for (const QString &field : empty)
            header.insert(field, field == u"date" ? QVariant() : QVariant(QString()));
        const db::Result r = DocumentStore::save(f.db, receipt(), draft, f.auditor(), header);
        QCOMPARE(r.message(), message);
        // A refused save creates no document 1 and leaves purchaseno_1 at 0, so no number is used
        // up.
        QCOMPARE(f.count("purchase", "purchaseid", 1), 0);
        QCOMPARE(f.counter("purchaseno_1"), 0);
        // Supplier and department are optional.
        header = DocumentFixture::header();
        header.remove("supplier");
        header.remove("department");
        // The same draft then saves with supplier and department missing from the header.
        QVERIFY(DocumentStore::save(f.db, receipt(), draft, f.auditor(), header));
    }

    void editKeepsTheNumberAndRecountsTheLines_data() { testing::addBackendRows(); }
    void editKeepsTheNumberAndRecountsTheLines()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        const qint64 first = f.saveDocument(receipt(), {DocumentFixture::line("A001", "01", {1})});
        const qint64 second = f.saveDocument(receipt(), {DocumentFixture::line("A001", "01", {1})});
        // An extra line on the first document gives 1 + 4 + 4 = 9 after the recount.
        QVariantMap line = DocumentFixture::line("A001", "02", {4, 4});
        line.insert("purchaseid", first);
        f.insert("purchasedetail", line);
        QVariantMap header = DocumentFixture::header();
        header.insert("employee", QStringLiteral("李四"));
        header.insert("madeby", QStringLiteral("赵六"));  // an edit does not change who made it
        DocumentStore::Saved saved;
        QVERIFY(DocumentStore::save(f.db, receipt(), first, f.auditor(), header, &saved));
        // The edit ignores the header's madeby and keeps the name written when the document was
        // first saved.
        QCOMPARE(f.value("purchase", "madeby", "purchaseid", first).toString(), DocumentFixture::AuditorName);
        QCOMPARE(saved.id, first);
        QCOMPARE(saved.no, QStringLiteral("00000001"));
        QCOMPARE(f.value("purchase", "employee", "purchaseid", first).toString(), QStringLiteral("李四"));
        QCOMPARE(f.value("purchase", "quantitysum", "purchaseid", first).toInt(), 9);
        QCOMPARE(money(f.value("purchase", "amountsum", "purchaseid", first)), QStringLiteral("94.5000"));
        // An edit takes no new number: purchaseno_1 stays at 2, and the test expects lastid to
        // hold the edited id.
        QCOMPARE(f.counter("purchaseno_1"), 2);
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
        QVERIFY(DocumentLifecycle::audit(f.db, receipt(), id, f.auditor(), DocumentFixture::Warehouse));
        QVariantMap header = DocumentFixture::header();
        header.insert("demo", QStringLiteral("改"));
        // The save is refused with the audited message, and demo keeps the value the first save
        // stored.
        QCOMPARE(DocumentStore::save(f.db, receipt(), id, f.auditor(), header).message(), QStringLiteral("单据经审核或记帐，不能修改！"));
        QCOMPARE(f.value("purchase", "demo", "purchaseid", id).toString(), QStringLiteral("首批"));
    }

    // Cancelling a new document after two lines were stored deletes those lines.
    void discardingADraftDeletesItsLines_data() { testing::addBackendRows(); }
    void discardingADraftDeletesItsLines()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        const qint64 kept = f.saveDocument(receipt(), {DocumentFixture::line("A001", "01", {1})});
        qint64 draft = 0;
        QVERIFY(DocumentStore::startDraft(f.db, receipt(), f.auditor(), &draft));
        for (const char *colour : {"01", "02"}) {
            QVariantMap line = DocumentFixture::line("A001", colour, {1});
            line.insert("purchaseid", draft);
            f.insert("purchasedetail", line);
        }
        // One line belongs to the kept document and two to the draft.
        QCOMPARE(f.count("purchasedetail"), 3);
        // Discarding the draft also deletes its lines, leaving only the kept document's line.
        QVERIFY(DocumentStore::discardDraft(f.db, receipt(), draft));
        QCOMPARE(f.count("purchasedetail"), 1);
        QCOMPARE(f.count("purchase"), 1);
        QCOMPARE(f.count("purchasedetail", "purchaseid", kept), 1);
        // A saved document is no draft.
        QVERIFY(!DocumentStore::discardDraft(f.db, receipt(), kept));
        QCOMPARE(f.count("purchase"), 1);
    }

    void deleteReusesOnlyTheLastNumber_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("counter");
        for (const QString &b : testing::backends()) {
            // Three receipts are numbered 1..3. Deleting number 3 winds purchaseno_1 back to 2 so
            // that 3 is used again; deleting 2 leaves the counter at 3 and the next receipt takes
            // 4.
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
        const db::Result r = DocumentStore::remove(f.db, receipt(), deleted, f.auditor());
        QVERIFY2(r, qPrintable(r.message()));
        QCOMPARE(f.count("purchase", "purchaseid", deleted), 0);
        QCOMPARE(f.count("purchasedetail", "purchaseid", deleted), 0);
        QCOMPARE(f.count("purchasedetail"), 5);
        QCOMPARE(f.counter("purchaseno_1"), counter);
        QCOMPARE(f.counter("purchaseno_2"), 1);
        QCOMPARE(f.counter("lastid"), 4);  // a receipt's delete leaves lastid alone
        const qint64 next = f.saveDocument(receipt(), {DocumentFixture::line("A001", "01", {1})});
        // In both rows the next receipt is numbered counter + 1.
        QCOMPARE(f.value("purchase", "no", "purchaseid", next).toString(), DocumentKind::numberText(counter + 1));
    }

    void returnDeleteWritesLastId_data() { testing::addBackendRows(); }
    void returnDeleteWritesLastId()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        // Ids are shared, so a is 1, the receipt is 2 and b is 3; the two returns are numbered 1
        // and 2 on purchaseno_2.
        const qint64 a = f.saveDocument(purchaseReturn(), {DocumentFixture::line("A001", "01", {1})});
        f.saveDocument(receipt(), {DocumentFixture::line("A001", "01", {1})});
        const qint64 b = f.saveDocument(purchaseReturn(), {DocumentFixture::line("A001", "01", {1})});
        // Deleting the last return winds purchaseno_2 back to 1 and, unlike a receipt delete,
        // writes lastid, here to a.
        QVERIFY(DocumentStore::remove(f.db, purchaseReturn(), b, f.auditor()));
        QCOMPARE(f.counter("purchaseno_2"), 1);
        QCOMPARE(f.counter("lastid"), a);
        QVERIFY(DocumentStore::remove(f.db, purchaseReturn(), a, f.auditor()));
        // With no return left the counter reaches 0, and the next return is numbered 00000001
        // again.
        QCOMPARE(f.counter("purchaseno_2"), 0);
        const qint64 c = f.saveDocument(purchaseReturn(), {DocumentFixture::line("A001", "01", {1})});
        QCOMPARE(f.value("purchase", "no", "purchaseid", c).toString(), QStringLiteral("00000001"));
    }

    void deleteRefusedOnceAuditedOrPosted_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("post");
        for (const QString &b : testing::backends()) {
            // Deletion must be blocked both after an audit alone and after an audit followed by a
            // post.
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
        QVERIFY(DocumentLifecycle::audit(f.db, receipt(), id, f.auditor(), DocumentFixture::Warehouse));
        if (post)
            QVERIFY(DocumentLifecycle::post(f.db, receipt(), id, f.auditor()));
        QCOMPARE(DocumentStore::remove(f.db, receipt(), id, f.auditor()).message(), QStringLiteral("单据已审核或记帐，不能删除！"));
        QCOMPARE(f.count("purchase", "purchaseid", id), 1);
        QCOMPARE(f.count("purchasedetail", "purchaseid", id), 1);
        // A refused delete leaves the header, its line and the number counter untouched.
        QCOMPARE(f.counter("purchaseno_1"), 1);
    }

    void totalsFollowTheStoredLines_data() { testing::addBackendRows(); }
    void totalsFollowTheStoredLines()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        const qint64 id = f.saveDocument(receipt(), {DocumentFixture::line("A001", "01", {1})});
        QVariantMap line = DocumentFixture::line("B002", "01", {1, 1, 1});
        line.insert("purchaseid", id);
        f.insert("purchasedetail", line);
        // updateTotals recounts from the stored lines: 1 + (1+1+1) = 4.
        QVERIFY(DocumentStore::updateTotals(f.db, receipt(), id, f.auditor()));
        QCOMPARE(f.value("purchase", "quantitysum", "purchaseid", id).toInt(), 4);
        QCOMPARE(money(f.value("purchase", "amountsum", "purchaseid", id)), QStringLiteral("70.5000"));
    }
    // Another workstation audits, posts or deletes the document while this
    // one still has it open: its line writes and totals are refused.
    void lineWritesRefusedOnceAuditedPostedOrDeleted_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("write");
        for (const QString &b : testing::backends())
            for (const char *change : {"audit", "post", "delete"})
                for (const char *write : {"insert", "update", "remove"}) {
                    // A deleted document has no lines left to update or remove, so only insert is
                    // tried after a delete.
                    if (QByteArray(change) == "delete" && QByteArray(write) != "insert")
                        continue;  // the document took its lines along
                    QTest::newRow(qPrintable(QStringLiteral("%1:%2:%3").arg(b, change, write))) << b << change << write;
                }
    }
    void lineWritesRefusedOnceAuditedPostedOrDeleted()
    {
        QFETCH(QString, backend);
        QFETCH(QString, change);
        QFETCH(QString, write);
        DocumentFixture f(backend);
        const qint64 id = f.saveDocument(receipt(), {DocumentFixture::line("A001", "01", {1, 2})});
        QSqlDatabase other = f.fixture.connect(QStringLiteral("docs"), QStringLiteral("other"));
        // The line dataset runs on a second connection to the same database and stands in for the
        // other workstation.
        Dataset lines(QStringLiteral("wwTable36"), *schema::accountSet().table(QStringLiteral("purchasedetail")));
        lines.setConnection(other);
        // The guard calls the lambda to get the auditor when it checks a write; the lambda reads
        // the fixture by reference.
        LineWriteGuard::install(lines, receipt(), [&f]() { return &f.auditor(); });
        QVERIFY(lines.open());
        // Appends one line with quantity 3 for the document and posts it; the result carries any
        // refusal from the guard.
        auto addLine = [&](const QString &colour) {
            lines.append();
            const QVariantMap values = DocumentFixture::line("A001", colour, {3});
            for (auto it = values.begin(); it != values.end(); ++it)
                lines.setValue(it.key(), it.value());
            lines.setValue(QStringLiteral("purchaseid"), id);
            return lines.post();
        };
        // Open for changes, the other workstation's lines go in.
        const db::Result added = addLine(QStringLiteral("02"));
        QVERIFY2(added, qPrintable(added.message()));
        // Before any change the insert passes, and the totals recount to the first line's 1+2 plus
        // 3 = 6.
        QVERIFY(DocumentStore::updateTotals(other, receipt(), id, f.auditor()));
        QCOMPARE(f.value("purchase", "quantitysum", "purchaseid", id).toInt(), 6);

        if (change == u"delete") {
            QVERIFY(DocumentStore::remove(f.db, receipt(), id, f.auditor()));
        } else {
            QVERIFY(DocumentLifecycle::audit(f.db, receipt(), id, f.auditor(), DocumentFixture::Warehouse));
            if (change == u"post")
                QVERIFY(DocumentLifecycle::post(f.db, receipt(), id, f.auditor()));
        }
        // The row count is taken before the write and compared afterwards, to show that nothing
        // was written.
        const int before = f.count("purchasedetail");
        db::Result written;
        if (write == u"insert") {
            written = addLine(QStringLiteral("01"));
        } else if (write == u"update") {
            QVERIFY(lines.locate(QStringLiteral("colorNo"), QStringLiteral("02")));
            lines.edit();
            lines.setValue(QStringLiteral("quantity"), 99);
            written = lines.post();
        } else {
            QVERIFY(lines.locate(QStringLiteral("colorNo"), QStringLiteral("02")));
            written = lines.remove();
        }
        // The guard returns a refusal rather than a database error, with the same message for
        // insert, update and remove.
        QVERIFY(written.isRefused());
        QCOMPARE(written.message(), QStringLiteral("单据经审核或记帐，不能修改！"));
        QCOMPARE(f.count("purchasedetail"), before);
        if (change != u"delete") {
            // The existing line keeps quantity 3, so neither the update to 99 nor the remove
            // reached the database.
            QCOMPARE(f.value("purchasedetail", "quantity", "colorNo", QStringLiteral("02")).toInt(), 3);
            // Cancel recounts the totals: refused too, the audited totals stay.
            const db::Result totals = DocumentStore::updateTotals(other, receipt(), id, f.auditor());
            QCOMPARE(totals.message(), QStringLiteral("单据经审核或记帐，不能修改！"));
            QCOMPARE(f.value("purchase", "quantitysum", "purchaseid", id).toInt(), 6);
        }
    }

    // Drafts of a program that ended unsaved are swept; a running program's
    // drafts, other workstations' drafts and saved documents stay.
    void draftsOfEndedProgramsAreSwept_data() { testing::addBackendRows(); }
    void draftsOfEndedProgramsAreSwept()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        const qint64 saved = f.saveDocument(receipt(), {DocumentFixture::line("A001", "01", {1})});
        // The ended id and this program's own id stand for drafts of a program that is gone and of
        // one still running.
        const qint64 ended = endedProcess();
        const qint64 running = QCoreApplication::applicationPid();
        struct Draft { QString workstation; qint64 process; const DocumentKind *kind; bool swept; qint64 id = 0; };
        // Only the first and fourth drafts are on 本机 with an ended process, so only they are
        // swept, whatever their kind. The other workstation's draft stays even though its process
        // also ended.
        QList<Draft> drafts{{"本机", ended, &receipt(), true},
                            {"本机", running, &receipt(), false},
                            {"另一台", ended, &receipt(), false},
                            {"本机", ended, &purchaseReturn(), true}};
        for (Draft &d : drafts) {
            // The extra argument records the draft's workstation and process, which sweepDrafts
            // matches against.
            QVERIFY(DocumentStore::startDraft(f.db, *d.kind, f.auditor(), &d.id, {d.workstation, d.process}));
            QVariantMap line = DocumentFixture::line("A001", "01", {2});
            line.insert("purchaseid", d.id);
            f.insert("purchasedetail", line);
        }
        int swept = -1;
        // Sweeps for workstation 本机; swept receives the number of drafts removed, 2 here.
        const db::Result r = DocumentStore::sweepDrafts(f.db, QStringLiteral("本机"), {}, &swept);
        QVERIFY2(r, qPrintable(r.message()));
        QCOMPARE(swept, 2);
        for (const Draft &d : drafts) {
            // Swept drafts lose both their header and their line, while kept drafts keep one of
            // each.
            QCOMPARE(f.count("purchase", "purchaseid", d.id), d.swept ? 0 : 1);
            QCOMPARE(f.count("purchasedetail", "purchaseid", d.id), d.swept ? 0 : 1);
        }
        QCOMPARE(f.count("purchasedetail", "purchaseid", saved), 1);
        // Owner rows remain only for the two drafts that were not swept.
        QCOMPARE(f.count("draftowner"), 2);
        // Saving or discarding a draft forgets its owner.
        QVERIFY(DocumentStore::save(f.db, receipt(), drafts[1].id, f.auditor(), DocumentFixture::header()));
        QVERIFY(DocumentStore::discardDraft(f.db, receipt(), drafts[2].id));
        QCOMPARE(f.count("draftowner"), 0);
    }

    void hooksRunInsideSaveAndDelete_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("fails");
        for (const QString &b : testing::backends())
            for (const char *command : {"save", "delete"})
                for (bool fails : {false, true})
                    QTest::newRow(qPrintable(QStringLiteral("%1:%2:%3").arg(b, command, fails ? "fails" : "writes")))
                        << b << command << fails;
    }
    void hooksRunInsideSaveAndDelete()
    {
        QFETCH(QString, backend);
        QFETCH(QString, command);
        QFETCH(bool, fails);
        DocumentFixture f(backend);
        // The receipt kind is copied, so the hook set on the copy does not reach the shared kind
        // that other tests use.
        DocumentKind kind = receipt();
        // The first document takes id 1 and number 00000001, and it is the one deleted in the
        // delete rows.
        const qint64 first = f.saveDocument(kind, {DocumentFixture::line("A001", "01", {1})});
        db::Result r;
        qint64 id = first;
        if (command == u"save") {
            kind.hooks.afterSave = regionHook(fails);
            // In the save rows id becomes a negative draft id, and it is replaced by the saved id
            // only if the save succeeds.
            QVERIFY(DocumentStore::startDraft(f.db, kind, f.auditor(), &id));
            QVariantMap line = DocumentFixture::line("A001", "01", {4});
            line.insert("purchaseid", id);
            f.insert("purchasedetail", line);
            DocumentStore::Saved saved;
            r = DocumentStore::save(f.db, kind, id, f.auditor(), DocumentFixture::header(), &saved);
            if (r)
                id = saved.id;
        } else {
            kind.hooks.afterDelete = regionHook(fails);
            r = DocumentStore::remove(f.db, kind, id, f.auditor());
        }
        // A failing hook rolls back the whole command, including its own region row. The draft or
        // the document being deleted still has its header and its line, and purchaseno_1 stays at
        // 1.
        if (fails) {
            QCOMPARE(r.message(), QStringLiteral("挂钩失败"));
            QCOMPARE(f.count("地区"), 0);
            // Nothing of the command happened.
            QCOMPARE(f.count("purchase", "purchaseid", id), 1);
            QCOMPARE(f.count("purchasedetail", "purchaseid", id), 1);
            QCOMPARE(f.counter("purchaseno_1"), 1);
            return;
        }
        QVERIFY2(r, qPrintable(r.message()));
        QCOMPARE(f.count("地区"), 1);
        // The hook saw the header as the command left it.
        const QString expectedNo = command == u"save" ? QStringLiteral("00000002") : QStringLiteral("00000001");
        QCOMPARE(f.value("地区", "ename", "district", QStringLiteral("挂钩%1").arg(id)).toString(), expectedNo);
    }
};

QTEST_MAIN(TestDocumentStore)
#include "tst_documentstore.moc"
