// Audit with its stock note, unaudit, post, unpost and reversal.
#include "engine/documents/DocumentLifecycle.h"
#include "engine/trade/TradeKinds.h"
#include "platform/db/Money.h"
#include "platform/db/SqlDialect.h"
#include "tests/engine/documents/DocumentFixture.h"

#include <QSqlQuery>
#include <QTest>

namespace {
// Shorthands for the two purchase kinds these tests audit, post and reverse.
const DocumentKind &receipt() { return TradeKinds::purchaseReceipt(); }
const DocumentKind &purchaseReturn() { return TradeKinds::purchaseReturn(); }

// Money values are compared as decimal text; the expected texts here have four decimals, such as
// "266.0000".
QString money(const QVariant &v) { return Money::fromVariant(v).toDecimalString(); }

// 10 + 2 + 7 = 19 pieces. A001 at 10.50 gives 12 × 10.50 = 126.00 and B002 at 20.00 gives 7 ×
// 20.00 = 140.00, so the total amount is 266.00.
const QList<QVariantMap> kThreeLines = {DocumentFixture::line("A001", "01", {2, 3, 5}),
                                        DocumentFixture::line("A001", "02", {1, 0, 1}),
                                        DocumentFixture::line("B002", "01", {0, 0, 0, 0, 0, 0, 0, 7})};

// Every table of the account set, row by row, as text.
QStringList snapshot(const DocumentFixture &f, const QStringList &except)
{
    QStringList out;
    for (const schema::Table &t : schema::accountSet().tables) {
        if (except.contains(t.name))
            continue;
        for (const QVariantList &row : f.rows(t.name, {}, {})) {
            QStringList cells;
            for (const QVariant &v : row)
                cells << v.toString();
            // The table-name prefix keeps identical rows of different tables apart when snapshots
            // are compared.
            out << t.name + u':' + cells.join(u'|');
        }
    }
    return out;
}
}  // namespace

class TestDocumentLifecycle : public QObject {
    Q_OBJECT
private slots:
    void auditWritesOneStockNote_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("isReturn");
        for (const QString &b : testing::backends()) {
            QTest::newRow(qPrintable(b + " receipt")) << b << false;
            QTest::newRow(qPrintable(b + " return")) << b << true;
        }
    }
    void auditWritesOneStockNote()
    {
        QFETCH(QString, backend);
        QFETCH(bool, isReturn);
        const DocumentKind &kind = isReturn ? purchaseReturn() : receipt();
        DocumentFixture f(backend);
        // The counters are seeded at 6 and 9 and a note with id 40 is inserted first. The audit's
        // note must therefore get id 41, and code 7 (receipt) or 10 (return) from the counter of
        // its own direction, while the other counter keeps its value.
        f.setCounter("stockno_1", 6);
        f.setCounter("stockno_2", 9);
        f.insert("stock", {{"stockid", 40}, {"no", "000000040"}, {"direction", 1}});  // an earlier note
        const qint64 id = f.saveDocument(kind, kThreeLines);
        const db::Result r = DocumentLifecycle::audit(f.db, kind, id, f.auditor(), DocumentFixture::Warehouse);
        QVERIFY2(r, qPrintable(r.message()));

        QCOMPARE(f.value("purchase", "auditflag", "purchaseid", id).toBool(), true);
        QCOMPARE(f.value("purchase", "audit", "purchaseid", id).toString(), QStringLiteral("王五"));
        QCOMPARE(f.value("purchase", "warehouse", "purchaseid", id).toString(), DocumentFixture::Warehouse);
        QCOMPARE(f.count("stock"), 2);
        const QString counter = isReturn ? QStringLiteral("stockno_2") : QStringLiteral("stockno_1");
        const int code = isReturn ? 10 : 7;
        QCOMPARE(f.counter(counter), code);
        QCOMPARE(f.counter(isReturn ? "stockno_1" : "stockno_2"), isReturn ? 6 : 9);
        // Reads one column of the note the audit is expected to write, id 41.
        auto note = [&](const char *column) { return f.value("stock", QString::fromLatin1(column), "stockid", 41); };
        const QString no = f.value("purchase", "no", "purchaseid", id).toString();
        QCOMPARE(note("no").toString(), DocumentKind::numberText(code));
        QCOMPARE(note("code").toInt(), code);
        // The note points back to its document with the kind's name followed by the document
        // number.
        QCOMPARE(note("salesorderno").toString(), kind.name + no);
        QCOMPARE(note("type").toString(), isReturn ? QStringLiteral("采购退货") : QStringLiteral("采购"));
        QCOMPARE(note("direction").toInt(), isReturn ? -1 : 1);
        // The memo, date, department and employee are expected to come over from the saved
        // document's header.
        QCOMPARE(note("memo").toString(), QStringLiteral("首批"));
        QCOMPARE(note("warehouse").toString(), DocumentFixture::Warehouse);
        QCOMPARE(note("department").toString(), DocumentFixture::Department);
        QCOMPARE(note("employee").toString(), DocumentFixture::Employee);
        QCOMPARE(note("audit").toString(), QStringLiteral("王五"));
        QCOMPARE(note("date").toDateTime().date(), QDate(2004, 2, 1));
        QCOMPARE(note("quantitysum").toInt(), 19);
        QCOMPARE(money(note("amountsum")), QStringLiteral("266.0000"));
        QCOMPARE(note("auditflag").toBool(), true);
        // The note is written audited but not posted.
        QCOMPARE(note("tallyflag").toBool(), false);
        // The lines are copied column by column.
        const QList<QVariantList> source = f.rows("purchasedetail", "purchaseid", id);
        const QList<QVariantList> copied = f.rows("stockdetail", "stockid", 41);
        QCOMPARE(copied.size(), 3);
        // Column 0 is the owner id and becomes 41. Every other column is compared as text by
        // position, so the purchasedetail and stockdetail layouts must line up column for column.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(copied[i].at(0).toLongLong(), 41);
            for (int p = 1; p < source[i].size(); ++p)
                QCOMPARE(copied[i].at(p).toString(), source[i].at(p).toString());
        }
    }

    // One data row per backend.
    void auditRefusedWhenAudited_data() { testing::addBackendRows(); }
    void auditRefusedWhenAudited()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        const qint64 id = f.saveDocument(receipt(), kThreeLines);
        QVERIFY(DocumentLifecycle::audit(f.db, receipt(), id, f.auditor(), DocumentFixture::Warehouse));
        // A second audit by the other operator into another warehouse is refused. The checks below
        // show that nothing changed: one note, the first auditor, and counter 1.
        QCOMPARE(DocumentLifecycle::audit(f.db, receipt(), id, f.clerk(), QStringLiteral("分仓")).message(),
                 QStringLiteral("该单据已经审核！"));
        QCOMPARE(f.count("stock"), 1);
        QCOMPARE(f.value("purchase", "audit", "purchaseid", id).toString(), QStringLiteral("王五"));
        QCOMPARE(f.counter("stockno_1"), 1);
    }

    // Unaudit takes back the stock note its audit wrote (and one an older
    // version wrote, known by reference and number); a note entered by hand
    // that merely names the document stays. A second audit writes it afresh.
    void unauditTakesBackTheNote_data() { testing::addBackendRows(); }
    void unauditTakesBackTheNote()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        const qint64 id = f.saveDocument(receipt(), kThreeLines);
        // The same reference form a note gets in salesorderno: the kind's name followed by the
        // document number.
        const QString reference = QStringLiteral("采购收货单") + f.value("purchase", "no", "purchaseid", id).toString();
        QCOMPARE(DocumentLifecycle::unaudit(f.db, receipt(), id, f.auditor()).message(), QStringLiteral("该单据未审核，不能取消！"));
        QVERIFY(DocumentLifecycle::audit(f.db, receipt(), id, f.auditor(), DocumentFixture::Warehouse));
        // The note written by the audit (id 1) records its source table and source id.
        QCOMPARE(f.value("stock", "sourcetable", "stockid", 1).toString(), QStringLiteral("purchase"));
        QCOMPARE(f.value("stock", "sourceid", "stockid", 1).toLongLong(), id);
        // Note 50 names the document only by reference. Note 60 has the reference plus a
        // sourcetable of "?". Each gets one line.
        f.insert("stock", {{"stockid", 50}, {"salesorderno", reference}, {"direction", 1}, {"auditflag", true}});
        f.insert("stockdetail", {{"stockid", 50}, {"goodsid", "A001"}, {"colorno", "01"}, {"x_1", 1}, {"quantity", 1}});
        f.insert("stock", {{"stockid", 60}, {"salesorderno", reference}, {"direction", 1}, {"auditflag", true}, {"sourcetable", "?"}});
        f.insert("stockdetail", {{"stockid", 60}, {"goodsid", "A001"}, {"colorno", "01"}, {"x_1", 1}, {"quantity", 1}});
        // Reversing first sets usedflag, so the test can check that unaudit clears it.
        QVERIFY(DocumentLifecycle::reverse(f.db, receipt(), id, f.auditor()));
        QCOMPARE(f.value("purchase", "usedflag", "purchaseid", id).toBool(), true);
        const db::Result r = DocumentLifecycle::unaudit(f.db, receipt(), id, f.auditor());
        QVERIFY2(r, qPrintable(r.message()));
        QCOMPARE(f.value("purchase", "auditflag", "purchaseid", id).toBool(), false);
        QCOMPARE(f.value("purchase", "usedflag", "purchaseid", id).toBool(), false);
        QVERIFY(f.value("purchase", "audit", "purchaseid", id).toString().isEmpty());
        QVERIFY(f.value("purchase", "warehouse", "purchaseid", id).toString().isEmpty());
        // After the unaudit only note 50 and its line remain; notes 1 and 60 and their lines are
        // gone.
        QCOMPARE(f.count("stock"), 1);
        QCOMPARE(f.count("stock", "stockid", 50), 1);
        QCOMPARE(f.count("stockdetail"), 1);
        QCOMPARE(f.counter("stockno_1"), 1);  // numbers are not given back
        // The re-audit takes id 51, one above the highest remaining note. Its three lines plus
        // note 50's line make four.
        QVERIFY(DocumentLifecycle::audit(f.db, receipt(), id, f.auditor(), QStringLiteral("分仓")));
        QCOMPARE(f.count("stock"), 2);
        QCOMPARE(f.count("stockdetail"), 4);
        QCOMPARE(f.value("stock", "warehouse", "stockid", 51).toString(), QStringLiteral("分仓"));
        // Reversible again after the unaudit.
        QVERIFY(DocumentLifecycle::reverse(f.db, receipt(), id, f.auditor()));
        // Once the document is posted, unaudit is refused and both notes stay.
        QVERIFY(DocumentLifecycle::post(f.db, receipt(), id, f.auditor()));
        QCOMPARE(DocumentLifecycle::unaudit(f.db, receipt(), id, f.auditor()).message(), QStringLiteral("该单据已记帐，不能取消审核！"));
        QCOMPARE(f.value("purchase", "auditflag", "purchaseid", id).toBool(), true);
        QCOMPARE(f.count("stock"), 2);
    }

    // The note command of an audited document writes its notes in place of
    // the ones it has, so it cannot count the document twice.
    void writingTheNotesAgainReplacesThem_data() { testing::addBackendRows(); }
    void writingTheNotesAgainReplacesThem()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        const qint64 id = f.saveDocument(receipt(), kThreeLines);
        QVERIFY(DocumentLifecycle::audit(f.db, receipt(), id, f.auditor(), DocumentFixture::Warehouse));
        // Written again on an already audited document; the counts must match a single audit.
        const db::Result r = DocumentLifecycle::writeStockNotes(f.db, receipt(), id, f.auditor());
        QVERIFY2(r, qPrintable(r.message()));
        QCOMPARE(f.count("stock"), 1);
        QCOMPARE(f.count("stockdetail"), 3);
        QCOMPARE(f.count("stock", "sourceid", id), 1);
    }

    void postingTexts_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("isReturn");
        // The texts are indexed 0, 1, 2 in this order. The receipt's texts include the kind's name
        // and the number, the return's do not.
        QTest::addColumn<QStringList>("texts");  // not audited, already posted, not posted
        for (const QString &b : testing::backends()) {
            QTest::newRow(qPrintable(b + " receipt long form"))
                << b << false
                << QStringList{"采购收货单00000001未审核，不能记帐！", "采购收货单00000001已经记帐！",
                               "采购收货单00000001未记帐，不能反记帐！"};
            QTest::newRow(qPrintable(b + " return short form"))
                << b << true << QStringList{"单据未审核，不能记帐！", "单据已经记帐！", "单据未记帐，不能反记帐！"};
        }
    }
    void postingTexts()
    {
        QFETCH(QString, backend);
        QFETCH(bool, isReturn);
        QFETCH(QStringList, texts);
        const DocumentKind &kind = isReturn ? purchaseReturn() : receipt();
        DocumentFixture f(backend);
        const qint64 id = f.saveDocument(kind, kThreeLines);
        // Before the audit, both post and unpost are refused and tallyflag stays false.
        QCOMPARE(DocumentLifecycle::post(f.db, kind, id, f.auditor()).message(), texts[0]);
        QCOMPARE(f.value("purchase", "tallyflag", "purchaseid", id).toBool(), false);
        QCOMPARE(DocumentLifecycle::unpost(f.db, kind, id, f.auditor()).message(), texts[2]);
        QVERIFY(DocumentLifecycle::audit(f.db, kind, id, f.auditor(), DocumentFixture::Warehouse));
        QVERIFY(DocumentLifecycle::post(f.db, kind, id, f.auditor()));
        QCOMPARE(f.value("purchase", "tallyflag", "purchaseid", id).toBool(), true);
        // Posting twice is refused with the already-posted text.
        QCOMPARE(DocumentLifecycle::post(f.db, kind, id, f.auditor()).message(), texts[1]);
        QVERIFY(DocumentLifecycle::unpost(f.db, kind, id, f.auditor()));
        QCOMPARE(f.value("purchase", "tallyflag", "purchaseid", id).toBool(), false);
    }

    void postingTouchesOnlyTheHeader_data() { testing::addBackendRows(); }
    void postingTouchesOnlyTheHeader()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        const qint64 id = f.saveDocument(receipt(), kThreeLines);
        QVERIFY(DocumentLifecycle::audit(f.db, receipt(), id, f.auditor(), DocumentFixture::Warehouse));
        // Snapshots of every other table and of the purchase row are taken before posting.
        const QStringList others = snapshot(f, {"purchase"});
        const QVariantList before = f.rows("purchase", "purchaseid", id).first();
        QVERIFY(DocumentLifecycle::post(f.db, receipt(), id, f.auditor()));
        QCOMPARE(snapshot(f, {"purchase"}), others);
        QVariantList after = f.rows("purchase", "purchaseid", id).first();
        // Only tallyflag may differ. Setting it back to false lets the rest of the row compare
        // equal to the earlier copy.
        const int tally = schema::accountSet().table("purchase")->columnIndex("tallyflag");
        QCOMPARE(after.at(tally).toBool(), true);
        after[tally] = false;
        QCOMPARE(after, before);
        QVERIFY(DocumentLifecycle::unpost(f.db, receipt(), id, f.auditor()));
        QCOMPARE(snapshot(f, {"purchase"}), others);
        // The unpost restores the row exactly.
        QCOMPARE(f.rows("purchase", "purchaseid", id).first(), before);
    }

    void reversalMakesANegatedCopy_data() { testing::addBackendRows(); }
    void reversalMakesANegatedCopy()
    {
        QFETCH(QString, backend);
        DocumentFixture f(backend);
        // 12 x 101.13 + 2 x 10.50 = 1234.56
        QVariantMap dear = DocumentFixture::line("A001", "01", {4, 4, 4});
        // The price and amount override the fixture's; the amount is given to match 12 × 101.13 =
        // 1213.56.
        dear.insert("unitprice", "101.13");
        dear.insert("amount", "1213.56");
        const qint64 id = f.saveDocument(receipt(), {dear, DocumentFixture::line("A001", "02", {1, 0, 1})});
        QCOMPARE(money(f.value("purchase", "amountsum", "purchaseid", id)), QStringLiteral("1234.5600"));
        const QString no = f.value("purchase", "no", "purchaseid", id).toString();
        // Reversing an unaudited document is refused and writes no copy.
        QCOMPARE(DocumentLifecycle::reverse(f.db, receipt(), id, f.auditor()).message(), QStringLiteral("该单据未审核，不能冲销！"));
        QCOMPARE(f.count("purchase"), 1);
        QVERIFY(DocumentLifecycle::audit(f.db, receipt(), id, f.auditor(), DocumentFixture::Warehouse));
        qint64 copyId = 0;
        const db::Result r = DocumentLifecycle::reverse(f.db, receipt(), id, f.auditor(), &copyId);
        QVERIFY2(r, qPrintable(r.message()));
        // The copy takes the next id, number "00000002" and code 2, and advances purchaseno_1 to
        // 2.
        QCOMPARE(copyId, id + 1);
        QCOMPARE(f.value("purchase", "usedflag", "purchaseid", id).toBool(), true);

        const QVariantList source = f.rows("purchase", "purchaseid", id).first();
        const QVariantList copy = f.rows("purchase", "purchaseid", copyId).first();
        const schema::Table &t = *schema::accountSet().table("purchase");
        auto at = [&](const QVariantList &row, const char *c) { return row.at(t.columnIndex(QString::fromLatin1(c))); };
        QCOMPARE(at(copy, "no").toString(), QStringLiteral("00000002"));
        QCOMPARE(at(copy, "code").toInt(), 2);
        QCOMPARE(f.counter("purchaseno_1"), 2);
        QCOMPARE(at(copy, "demo").toString(), QStringLiteral("冲销采购收货单") + no);
        // The totals are negated: -1234.56 and -(12 + 2) = -14.
        QCOMPARE(money(at(copy, "amountsum")), QStringLiteral("-1234.5600"));
        QCOMPARE(at(copy, "quantitysum").toInt(), -14);
        QCOMPARE(at(copy, "auditflag").toBool(), false);
        QCOMPARE(at(copy, "tallyflag").toBool(), false);
        QCOMPARE(at(copy, "usedflag").toBool(), false);
        // These header columns are copied unchanged. The warehouse among them is why the copy's
        // audit below needs no warehouse argument.
        for (const char *c : {"type", "date", "supplier", "department", "employee", "warehouse", "madeby", "direction"})
            QCOMPARE(at(copy, c), at(source, c));
        // Nobody has audited the copy: it shows no auditor until somebody does.
        QCOMPARE(at(source, "audit").toString(), QStringLiteral("王五"));
        QVERIFY(at(copy, "audit").toString().isEmpty());
        const QList<QVariantList> lines = f.rows("purchasedetail", "purchaseid", id);
        const QList<QVariantList> negated = f.rows("purchasedetail", "purchaseid", copyId);
        QCOMPARE(negated.size(), 2);
        const schema::Table &lt = *schema::accountSet().table("purchasedetail");
        for (int i = 0; i < 2; ++i) {
            // Column 0, the purchase id, is skipped. Size, quantity and amount columns must be
            // negated; empty size columns are not compared here but checked at x_4 below. Every
            // other column must match.
            for (int p = 1; p < lt.columns.size(); ++p) {
                const QString c = lt.columns[p].name;
                const bool negates = c.startsWith(u"x_") || c == u"quantity" || c == u"amount";
                if (!negates)
                    QCOMPARE(negated[i].at(p), lines[i].at(p));
                else if (c == u"amount")
                    QCOMPARE(money(negated[i].at(p)), money(QVariant::fromValue(-Money::fromVariant(lines[i].at(p)))));
                else if (!lines[i].at(p).isNull())
                    QCOMPARE(negated[i].at(p).toLongLong(), -lines[i].at(p).toLongLong());
            }
        }
        // -(4 + 4 + 4) = -12. The unit price keeps its sign.
        QCOMPARE(negated[0].at(lt.columnIndex("quantity")).toInt(), -12);
        QCOMPARE(money(negated[0].at(lt.columnIndex("amount"))), QStringLiteral("-1213.5600"));
        QCOMPARE(money(negated[0].at(lt.columnIndex("unitprice"))), QStringLiteral("101.1300"));
        QVERIFY(negated[0].at(lt.columnIndex("x_4")).isNull());  // sizes the goods lacks stay empty

        // A second reversal of the same document is refused and adds no row.
        QCOMPARE(DocumentLifecycle::reverse(f.db, receipt(), id, f.auditor()).message(), QStringLiteral("该单据已冲销！"));
        QCOMPARE(f.count("purchase"), 2);
        // The copy carries the warehouse; its audit writes negative quantities.
        QVERIFY(DocumentLifecycle::audit(f.db, receipt(), copyId, f.auditor()));
        QCOMPARE(f.count("stock"), 2);
        QCOMPARE(f.value("stock", "warehouse", "stockid", 2).toString(), DocumentFixture::Warehouse);
        QCOMPARE(f.value("stock", "quantitysum", "stockid", 2).toInt(), -14);
        QCOMPARE(f.value("stockdetail", "x_3", "stockid", 2).toInt(), -4);
    }
    // The service checks the right itself, read afresh from clientright for
    // the operator the login proved.
    void unauditNeedsTheRight_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("operatorId");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("message");
        // Operator 1 holds the right and succeeds with an empty message; operator 2 lacks it. The
        // other two rows change clientright after the session exists.
        const QString noRight = QStringLiteral("你无权取消审核！");
        for (const QString &b : testing::backends()) {
            auto row = [&](const char *tag) -> QTestData & { return QTest::newRow(qPrintable(b + u':' + QLatin1String(tag))) << b; };
            row("with the right") << 1 << QString() << QString();
            row("without it") << 2 << QString() << noRight;
            row("revoked since the login") << 1 << "revoke" << noRight;
            row("deleted since the login") << 2 << "delete" << QStringLiteral("该操作人员已被删除，请重新登录！");
        }
    }
    void unauditNeedsTheRight()
    {
        QFETCH(QString, backend);
        QFETCH(int, operatorId);
        QFETCH(QString, meanwhile);
        QFETCH(QString, message);
        DocumentFixture f(backend);
        const qint64 id = f.saveDocument(receipt(), kThreeLines);
        QVERIFY(DocumentLifecycle::audit(f.db, receipt(), id, f.auditor(), DocumentFixture::Warehouse));
        // The session is taken before clientright changes, so only a fresh read can notice a
        // revoke or delete.
        const OperatorSession by = operatorId == 1 ? f.auditor() : f.clerk();
        QSqlQuery q(f.db);
        if (meanwhile == u"revoke") {
            q.prepare(QStringLiteral("UPDATE \"clientright\" SET \"unauditflag\" = ? WHERE \"clientid\" = ?"));
            // False is encoded through the dialect, the same way StockOnHand encodes true.
            q.addBindValue(db::SqlDialect::of(f.db).toDb(false, schema::ColumnType::Bool));
            q.addBindValue(operatorId);
            QVERIFY(q.exec());
        } else if (meanwhile == u"delete") {
            q.prepare(QStringLiteral("DELETE FROM \"clientright\" WHERE \"clientid\" = ?"));
            q.addBindValue(operatorId);
            QVERIFY(q.exec());
        }
        const db::Result r = DocumentLifecycle::unaudit(f.db, receipt(), id, by);
        QCOMPARE(r.message(), message);
        // A refusal must leave the document audited with its one note. Success must leave no note.
        QCOMPARE(r.isRefused(), !message.isEmpty());
        QCOMPARE(f.value("purchase", "auditflag", "purchaseid", id).toBool(), !message.isEmpty());
        QCOMPARE(f.count("stock"), message.isEmpty() ? 0 : 1);
    }

    // A kind's hook runs inside audit, unaudit and reversal: what it writes is
    // kept with the command, and its failure undoes the command.
    void hooksRunInsideTheCommand_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("fails");
        for (const QString &b : testing::backends())
            for (const char *command : {"audit", "unaudit", "reversal"})
                for (bool fails : {false, true})
                    QTest::newRow(qPrintable(QStringLiteral("%1:%2:%3").arg(b, command, fails ? "fails" : "writes")))
                        << b << command << fails;
    }
    void hooksRunInsideTheCommand()
    {
        QFETCH(QString, backend);
        QFETCH(QString, command);
        QFETCH(bool, fails);
        DocumentFixture f(backend);
        // A copy of the kind, so hooks set here never reach the kind the other tests share.
        DocumentKind kind = receipt();
        const qint64 id = f.saveDocument(kind, kThreeLines);
        // Unaudit and reversal need an audited document first.
        if (command != u"audit")
            QVERIFY(DocumentLifecycle::audit(f.db, kind, id, f.auditor(), DocumentFixture::Warehouse));
        qint64 seenSource = -1;
        // The hook writes a row keyed by the call's id through the connection it is handed. On
        // failure the test expects that row to be undone along with the command.
        const DocumentKind::Hook hook = [fails, &seenSource](const DocumentKind::HookCall &call) -> db::Result {
            seenSource = call.sourceId;
            QSqlQuery q(call.database);
            q.prepare(QStringLiteral("INSERT INTO \"地区\" (\"district\", \"ename\") VALUES (?, ?)"));
            q.addBindValue(QStringLiteral("挂钩%1").arg(call.id));
            q.addBindValue(call.header.value(1).toString());  // the header's no
            if (!q.exec())
                return db::Result::fromSqlError(q.lastError());
            return fails ? db::Result::failure(QStringLiteral("挂钩失败")) : db::Result();
        };
        // 0 for the audit case and 1 when the document was audited beforehand.
        const int notesBefore = f.count("stock");
        db::Result r;
        qint64 copyId = 0;
        if (command == u"audit") {
            kind.hooks.afterAudit = hook;
            r = DocumentLifecycle::audit(f.db, kind, id, f.auditor(), DocumentFixture::Warehouse);
        } else if (command == u"unaudit") {
            kind.hooks.afterUnaudit = hook;
            r = DocumentLifecycle::unaudit(f.db, kind, id, f.auditor());
        } else {
            kind.hooks.afterReversal = hook;
            r = DocumentLifecycle::reverse(f.db, kind, id, f.auditor(), &copyId);
        }
        const bool audited = f.value("purchase", "auditflag", "purchaseid", id).toBool();
        // On failure the hook's message is returned and nothing stays: no hook row, the audit
        // state unchanged, the same notes, no reversal copy and usedflag false.
        if (fails) {
            QCOMPARE(r.message(), QStringLiteral("挂钩失败"));
            QCOMPARE(f.count("地区"), 0);
            QCOMPARE(audited, command != u"audit");
            QCOMPARE(f.count("stock"), notesBefore);
            QCOMPARE(f.count("purchase"), 1);
            QCOMPARE(f.value("purchase", "usedflag", "purchaseid", id).toBool(), false);
            return;
        }
        QVERIFY2(r, qPrintable(r.message()));
        // On success the document is audited except after an unaudit. The hook sees the reversal
        // copy as its id with the original as sourceId; for the other commands it sees the
        // document with sourceId 0.
        QCOMPARE(audited, command != u"unaudit");
        const qint64 subject = command == u"reversal" ? copyId : id;
        QCOMPARE(seenSource, command == u"reversal" ? id : 0);
        QCOMPARE(f.value("地区", "ename", "district", QStringLiteral("挂钩%1").arg(subject)).toString(),
                 f.value("purchase", "no", "purchaseid", subject).toString());
    }
};

// Generates main, which runs each test slot once per row of its _data slot.
QTEST_MAIN(TestDocumentLifecycle)
#include "tst_documentlifecycle.moc"
