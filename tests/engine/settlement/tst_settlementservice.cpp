// Payments and receipts: saving, deleting, auditing and reversing them with
// their partner's fields and the settled document's flag, on every backend.
#include "engine/documents/DocumentLifecycle.h"
#include "engine/documents/DocumentStore.h"
#include "engine/settlement/SettlementKinds.h"
#include "engine/settlement/SettlementService.h"
#include "platform/db/Money.h"
#include "tests/engine/documents/DocumentFixture.h"
#include "tests/support/TestLogin.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

namespace QTest {
// Prints Money as decimal text in failure messages; QTest frees the qstrdup copy.
template <> char *toString(const Money &m) { return qstrdup(qPrintable(m.toDecimalString())); }
}  // namespace QTest

namespace {

Money m(const char *text) { return *Money::parse(QString::fromLatin1(text)); }
// Wraps Money in a QVariant for the column maps handed to insert and save.
QVariant mv(const char *text) { return QVariant::fromValue(m(text)); }

// A customer name with a single quote inside, so every receipt-side query carries that character
// in the partner value.
const QString Customer = QStringLiteral("客'乙");

// One side of settlement with its kind, its terms and its partner.
struct Side {
    // Refer to the objects SettlementKinds and SettlementTerms return; every table and field name
    // the tests use comes from terms.
    const DocumentKind &kind;
    const SettlementTerms &terms;
    QString partner;
    // Any name other than payment yields the receipt side, with the customer above as partner.
    static Side of(const QString &name)
    {
        if (name == QLatin1String("payment"))
            return {SettlementKinds::payment(), SettlementTerms::payment(), DocumentFixture::Supplier};
        return {SettlementKinds::receipt(), SettlementTerms::receipt(), Customer};
    }
};

// Fixture for one backend and one side; the constructor also adds the customer row so receipts
// have a partner to name.
struct Settlement : DocumentFixture {
    Side side;
    // Last document id handed out; document pre-increments it, so ids run 1, 2, 3 within one
    // fixture.
    int nextDocument = 0;

    Settlement(const QString &backend, const QString &sideName) : DocumentFixture(backend), side(Side::of(sideName))
    {
        insert("客户", {{"code", "C1"}, {"customer", Customer}});
    }

    // An audited, unposted purchase or sales document of the partner.
    qint64 document(int direction, const char *amount)
    {
        const qint64 id = ++nextDocument;
        // The document is written with auditflag set and tallyflag left alone, so it shows among
        // the open documents; its number is D followed by the id, which allocateAndAudit later
        // finds copied into the line.
        insert(side.terms.documentTable, {{side.terms.documentKey, id},
                                          {"no", QStringLiteral("D%1").arg(id)},
                                          {side.terms.documentPartner, side.partner},
                                          {"direction", direction},
                                          {"amountsum", mv(amount)},
                                          {"auditflag", true}});
        return id;
    }

    // Overwrites the partner's carried, amount and last fields directly, not through the service,
    // to stage a known carry-forward.
    void setPartner(const char *carried, const char *amount, const char *last)
    {
        QSqlQuery q(db);
        // Identifiers are double-quoted, since their names come from terms.
        q.prepare(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ? WHERE %5 = ?")
                      .arg(quoted(side.terms.partnerTable), quoted(side.terms.partnerCarried), quoted(side.terms.partnerAmount),
                           quoted(side.terms.partnerLast), quoted(side.terms.partnerKey)));
        // Money goes in as decimal text; bind order follows the placeholders, with the partner
        // last for the WHERE.
        for (const QVariant &v : QVariantList{m(carried).toDecimalString(), m(amount).toDecimalString(), m(last).toDecimalString(), side.partner})
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    static QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

    Money partnerField(const QString &field) const
    {
        return Money::fromVariant(value(side.terms.partnerTable, field, side.terms.partnerKey, side.partner));
    }
    // Carried + amount − last, the same sum SettlementAllocation::carryForward forms; with 200,
    // 1000 and 900 it gives 300.
    Money carryForward() const
    {
        return partnerField(side.terms.partnerCarried) + partnerField(side.terms.partnerAmount) - partnerField(side.terms.partnerLast);
    }
    // Carried, amount, last, balance, in that order; tests compare slices of it with mid.
    QList<Money> partnerFields() const
    {
        return {partnerField(side.terms.partnerCarried), partnerField(side.terms.partnerAmount),
                partnerField(side.terms.partnerLast), partnerField(side.terms.partnerBalance)};
    }

    // Enters and saves a payment or receipt the way the window does: a draft,
    // its allocation row (chosen against the carry-forward), then Save.
    db::Result save(const char *amount, qint64 documentId = 0, const QString &partner = {}, const QString &typedNo = {},
                    qint64 *savedId = nullptr)
    {
        // An empty partner falls back to the side's own, so only saveRefusals names another.
        const QString who = partner.isEmpty() ? side.partner : partner;
        qint64 draft = 0;
        if (db::Result r = DocumentStore::startDraft(db, side.kind, auditor(), &draft); !r)
            return r;
        Money carried;
        // The carry-forward read before saving is both stored in the header and added to the money
        // offered to the document.
        SettlementService::carryForward(db, side.terms, who, &carried);
        // The line's own id field holds the draft id as text, the link field holds it as a number.
        QVariantMap line{{side.terms.lineIdField, QString::number(draft)}, {side.terms.idField, draft}};
        if (documentId) {
            QVariantMap allocation;
            // Offers the typed amount plus the carry-forward: 1000 typed with 200 carried offers
            // 1200, which a 900 document caps at 900.
            if (db::Result r = SettlementService::allocation(db, side.terms, draft, documentId, m(amount) + carried, &allocation); !r)
                return r;
            line.insert(allocation);
        }
        // The line is written before DocumentStore::save, so save finds the draft's allocation
        // already in place; with no document it holds only the two id fields.
        insert(side.terms.lineTable, line);
        QVariantMap header{{"date", QDateTime(QDate(2004, 3, 1), QTime(0, 0))},
                           {side.terms.partnerField, who},
                           {"employee", DocumentFixture::Employee},
                           {side.terms.amountField, mv(amount)},
                           {side.terms.carriedField, QVariant::fromValue(carried)},
                           {"no", typedNo}};
        DocumentStore::Saved saved;
        const db::Result r = DocumentStore::save(db, side.kind, draft, auditor(), header, &saved);
        if (savedId)
            *savedId = saved.id;
        return r;
    }
    // Saves and returns the new id, aborting the whole test process if save fails.
    qint64 saved(const char *amount, qint64 documentId = 0)
    {
        qint64 id = 0;
        const db::Result r = save(amount, documentId, {}, {}, &id);
        if (!r)
            qFatal("save: %s", qPrintable(r.message()));
        return id;
    }
    // The first allocation row of a payment or receipt, or an empty list when it has none.
    QVariantList allocationRow(qint64 id) const
    {
        const QList<QVariantList> rows = this->rows(side.terms.lineTable, side.terms.idField, id);
        return rows.value(0);
    }
    Money lineMoney(qint64 id, const QString &field) const
    {
        return Money::fromVariant(value(side.terms.lineTable, field, side.terms.idField, id));
    }
    // True when the service still lists the document among the partner's open documents of that
    // direction; a failing query aborts the process.
    bool isOpen(qint64 documentId, int direction) const
    {
        QList<SettlementService::OpenDocument> open;
        if (!SettlementService::openDocuments(db, side.terms, side.partner, direction, &open))
            qFatal("open documents");
        for (const auto &d : open)
            if (d.id == documentId)
                return true;
        return false;
    }
};

// One data row per backend and side, named backend/side.
void addSideRows(const QStringList &sides = {"payment", "receipt"})
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("side");
    for (const QString &b : testing::backends())
        for (const QString &s : sides)
            QTest::newRow(qPrintable(b + QLatin1Char('/') + s)) << b << s;
}

}  // namespace

class TestSettlementService : public QObject {
    Q_OBJECT
private slots:
    void saveCarriesForward_data() { addSideRows(); }
    void saveCarriesForward()
    {
        QFETCH(QString, backend);
        QFETCH(QString, side);
        Settlement f(backend, side);
        // Stages 200 carried in, so the save offers 1200 against the 900 document.
        f.setPartner("200", "0", "0");
        const qint64 doc = f.document(1, "900");
        const qint64 id = f.saved("1000", doc);
        // Applied stops at the document's 900.
        QCOMPARE(f.lineMoney(id, f.side.terms.appliedField), m("900"));
        QCOMPARE(f.value(f.side.terms.lineTable, f.side.terms.lineIdField, f.side.terms.idField, id).toString(), QString::number(id));
        // An untyped number becomes seven zeros followed by the id.
        QCOMPARE(f.value(f.side.terms.headerTable, "no", f.side.terms.idField, id).toString(), QStringLiteral("0000000%1").arg(id));
        // The partner now holds this payment's carried, amount and applied: 200, 1000, 900.
        QCOMPARE(f.partnerFields().mid(0, 3), (QList<Money>{m("200"), m("1000"), m("900")}));
        // The next one starts from 300.00.
        const qint64 next = f.saved("50");
        // Ids follow on from one save to the next.
        QCOMPARE(next, id + 1);
        QCOMPARE(Money::fromVariant(f.value(f.side.terms.headerTable, f.side.terms.carriedField, f.side.terms.idField, next)), m("300"));
        // 300 carried in plus 50 paid with nothing applied.
        QCOMPARE(f.carryForward(), m("350"));
    }

    // The allocation of a document and what auditing it does to the document.
    void allocateAndAudit_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("side");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("earlier");   // applied before by another document; empty: none
        QTest::addColumn<QString>("carried");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QList<Money>>("row");  // due, settled, open, applied
        QTest::addColumn<bool>("settled");
        using L = QList<Money>;
        auto row = [](const QString &b, const char *name, const char *side, int direction, const char *document,
                      const char *earlier, const char *carried, const char *amount, const L &values, bool settled) {
            QTest::newRow(qPrintable(b + QLatin1Char('/') + QString::fromLatin1(name)))
                << b << QString::fromLatin1(side) << direction << QString::fromLatin1(document) << QString::fromLatin1(earlier)
                << QString::fromLatin1(carried) << QString::fromLatin1(amount) << values << settled;
        };
        for (const QString &b : testing::backends()) {
            // Offers 500 carried + 1000 = 1500 against 5000 − 2000 = 3000 open, so it applies 1500
            // and leaves the document open.
            row(b, "receipt part", "payment", 1, "5000", "2000", "500", "1000", L{m("5000"), m("2000"), m("3000"), m("1500")}, false);
            // 500 + 4000 = 4500 offered caps at the 3000 open and settles it.
            row(b, "receipt rest", "payment", 1, "5000", "2000", "500", "4000", L{m("5000"), m("2000"), m("3000"), m("3000")}, true);
            // A return applies its whole −800 whatever the carry and amount.
            row(b, "purchase return", "payment", -1, "800", "", "0", "1000", L{m("-800"), m("0"), m("-800"), m("-800")}, true);
            row(b, "delivery part", "receipt", 1, "2000", "", "0", "500", L{m("2000"), m("0"), m("2000"), m("500")}, false);
            row(b, "sales return", "receipt", -1, "300", "", "0", "1000", L{m("-300"), m("0"), m("-300"), m("-300")}, true);
        }
    }
    void allocateAndAudit()
    {
        QFETCH(QString, backend);
        QFETCH(QString, side);
        QFETCH(int, direction);
        QFETCH(QString, document);
        QFETCH(QString, earlier);
        QFETCH(QString, carried);
        QFETCH(QString, amount);
        QFETCH(QList<Money>, row);
        QFETCH(bool, settled);
        Settlement f(backend, side);
        const qint64 doc = f.document(direction, qPrintable(document));
        // The earlier payment is saved before setPartner, so the staged carry replaces whatever
        // that save left and the second save is offered exactly carried + amount.
        if (!earlier.isEmpty())
            f.saved(qPrintable(earlier), doc);
        f.setPartner(qPrintable(carried), "0", "0");
        const qint64 id = f.saved(qPrintable(amount), doc);
        const SettlementTerms &t = f.side.terms;
        // Due, settled, open and applied as the line stores them, in the data column's order.
        QCOMPARE((QList<Money>{f.lineMoney(id, t.dueField), f.lineMoney(id, t.settledField), f.lineMoney(id, t.openField),
                               f.lineMoney(id, t.appliedField)}),
                 row);
        // The line carries the document's number, D followed by its id.
        QCOMPARE(f.value(t.lineTable, t.documentNoField, t.idField, id).toString(), QStringLiteral("D%1").arg(doc));
        // Saving alone does not close the document.
        QVERIFY(f.isOpen(doc, direction));

        // Auditing records the auditor, sets tallyflag only when the allocation settles the
        // document, and only then takes it out of the open list.
        const db::Result r = DocumentLifecycle::audit(f.db, f.side.kind, id, f.auditor());
        QVERIFY2(r, qPrintable(r.message()));
        QCOMPARE(f.value(t.headerTable, "audit", t.idField, id).toString(), DocumentFixture::AuditorName);
        QCOMPARE(f.value(t.documentTable, "tallyflag", t.documentKey, doc).toBool(), settled);
        QCOMPARE(f.isOpen(doc, direction), !settled);
        // Balance: the signed document less every settlement of the partner.
        Money paid = m(qPrintable(amount));
        if (!earlier.isEmpty())
            paid += m(qPrintable(earlier));
        // Balance is the signed document less the typed amounts, not the applied ones: for receipt
        // part, 5000 − (1000 + 2000) = 2000.
        QCOMPARE(f.partnerField(t.partnerBalance), m(qPrintable(document)) * direction - paid);
        // Unaudit keeps what the audit wrote.
        QVERIFY(DocumentLifecycle::unaudit(f.db, f.side.kind, id, f.auditor()));
        QVERIFY(!f.value(t.headerTable, "auditflag", t.idField, id).toBool());
        // tallyflag stays as audit left it though the audit flag is cleared.
        QCOMPARE(f.value(t.documentTable, "tallyflag", t.documentKey, doc).toBool(), settled);
    }

    void deleteRollsBackUnlessAudited_data() { addSideRows(); }
    void deleteRollsBackUnlessAudited()
    {
        QFETCH(QString, backend);
        QFETCH(QString, side);
        Settlement f(backend, side);
        const SettlementTerms &t = f.side.terms;
        const qint64 doc = f.document(1, "900");
        // No carry is staged: 1000 on the 900 document applies 900 and carries 100.
        const qint64 first = f.saved("1000", doc);
        const qint64 second = f.saved("300");
        // 100 carried into the second payment, plus its 300 with nothing applied.
        QCOMPARE(f.carryForward(), m("400"));
        QVERIFY(DocumentLifecycle::audit(f.db, f.side.kind, first, f.auditor()));
        const QList<Money> before = f.partnerFields();
        // An audited payment is refused deletion, and neither the partner fields nor its line
        // change.
        const db::Result refused = DocumentStore::remove(f.db, f.side.kind, first, f.auditor());
        QVERIFY(refused.isRefused());
        QCOMPARE(refused.message(), QStringLiteral("单据已审核或记帐，不能删除！"));
        QCOMPARE(f.partnerFields(), before);
        QCOMPARE(f.count(t.lineTable, t.idField, first), 1);
        // Deleting the unaudited latest one rolls its carry-forward back.
        QVERIFY(DocumentStore::remove(f.db, f.side.kind, second, f.auditor()));
        QCOMPARE(f.count(t.headerTable, t.idField, second), 0);
        QCOMPARE(f.count(t.lineTable, t.idField, second), 0);
        QCOMPARE(f.carryForward(), m("100"));
        // With amount −300 and last 0, carried must read 400 for the sum to come back to the 100
        // the first payment left.
        QCOMPARE(f.partnerFields().mid(1, 2), (QList<Money>{m("-300"), m("0")}));
    }

    void reversal_data() { addSideRows(); }
    void reversal()
    {
        QFETCH(QString, backend);
        QFETCH(QString, side);
        Settlement f(backend, side);
        const SettlementTerms &t = f.side.terms;
        const qint64 doc = f.document(1, "900");
        f.setPartner("200", "0", "0");
        const qint64 id = f.saved("1000", doc);
        const QList<Money> before = f.partnerFields();
        // An unaudited payment cannot be reversed; the refusal leaves the fields, the single
        // header and its usedflag untouched.
        const db::Result refused = DocumentLifecycle::reverse(f.db, f.side.kind, id, f.auditor());
        QVERIFY(refused.isRefused());
        QCOMPARE(refused.message(), QStringLiteral("该单据未审核！"));
        QCOMPARE(f.partnerFields(), before);
        QCOMPARE(f.count(t.headerTable), 1);
        QVERIFY(!f.value(t.headerTable, "usedflag", t.idField, id).toBool());

        QVERIFY(DocumentLifecycle::audit(f.db, f.side.kind, id, f.auditor()));
        qint64 copy = 0;
        // After audit the reversal writes a copy under the next id and returns that id through
        // copy.
        const db::Result r = DocumentLifecycle::reverse(f.db, f.side.kind, id, f.auditor(), &copy);
        QVERIFY2(r, qPrintable(r.message()));
        QCOMPARE(copy, id + 1);
        // usedflag marks the original as reversed; the second reverse below is refused on it.
        QVERIFY(f.value(t.headerTable, "usedflag", t.idField, id).toBool());
        // The memo is the reversal prefix, the side's name and the original number.
        QCOMPARE(f.value(t.headerTable, "memo", t.idField, copy).toString(),
                 QStringLiteral("冲销%1%2").arg(t.name, f.value(t.headerTable, "no", t.idField, id).toString()));
        QCOMPARE(f.value(t.headerTable, "no", t.idField, copy).toString(), QStringLiteral("0000000%1").arg(copy));
        // The copy starts unaudited.
        QVERIFY(!f.value(t.headerTable, "auditflag", t.idField, copy).toBool());
        // Amount, carried and applied are negated, 1000, 200 and 900 becoming −1000, −200 and
        // −900, while due stays 900.
        QCOMPARE(Money::fromVariant(f.value(t.headerTable, t.amountField, t.idField, copy)), m("-1000"));
        QCOMPARE(Money::fromVariant(f.value(t.headerTable, t.carriedField, t.idField, copy)), m("-200"));
        QCOMPARE(f.lineMoney(copy, t.appliedField), m("-900"));
        QCOMPARE(f.lineMoney(copy, t.dueField), m("900"));
        QCOMPARE(f.value(t.lineTable, t.lineIdField, t.idField, copy).toString(), QString::number(copy));
        // The carry-forward is back where it was before the payment.
        QCOMPARE(f.carryForward(), m("200"));
        // Reversing the same payment twice is refused.
        const db::Result again = DocumentLifecycle::reverse(f.db, f.side.kind, id, f.auditor());
        QCOMPARE(again.message(), QStringLiteral("该单据已冲销！"));
    }

    // Save refuses what would break the partner's fields or the numbers; a
    // refused save leaves everything as it was.
    void saveRefusals_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("typedNo");
        QTest::addColumn<QString>("message");
        for (const QString &b : testing::backends()) {
            // A partner name absent from the partner table makes save refuse with a message naming
            // it.
            QTest::newRow(qPrintable(b + "/payment gone supplier"))
                << b << QStringLiteral("payment") << QStringLiteral("已删厂商") << QString() << QStringLiteral("厂商“已删厂商”已不存在，不能保存付款单！");
            QTest::newRow(qPrintable(b + "/receipt gone customer"))
                << b << QStringLiteral("receipt") << QStringLiteral("已删客户") << QString() << QStringLiteral("客户“已删客户”已不存在，不能保存收款单！");
            // A typed number already held by the first payment.
            QTest::newRow(qPrintable(b + "/payment number taken"))
                << b << QStringLiteral("payment") << QString() << QStringLiteral("P-1") << QStringLiteral("付款单号P-1已被其他付款单使用，请重新输入！");
        }
    }
    void saveRefusals()
    {
        QFETCH(QString, backend);
        QFETCH(QString, side);
        QFETCH(QString, partner);
        QFETCH(QString, typedNo);
        Settlement f(backend, side);
        const SettlementTerms &t = f.side.terms;
        qint64 first = 0;
        // The first save types P-1: a payment keeps it, a receipt numbers itself.
        QVERIFY(f.save("100", 0, {}, QStringLiteral("P-1"), &first));
        QCOMPARE(f.value(t.headerTable, "no", t.idField, first).toString(),
                 side == QLatin1String("payment") ? QStringLiteral("P-1") : QStringLiteral("0000000%1").arg(first));
        const QList<Money> before = f.partnerFields();
        // An empty partner uses the side's own, so the gone rows vary only the partner and the
        // taken row only the number.
        const db::Result r = f.save("500", 0, partner, typedNo);
        QVERIFY(r.isRefused());
        QTEST(r.message(), "message");
        // The refused save leaves the partner fields as before.
        QCOMPARE(f.partnerFields(), before);
        // For a gone partner, no header took the next automatic number; for a taken number, P-1 is
        // still held by the first payment alone.
        QCOMPARE(f.count(t.headerTable, "no", typedNo.isEmpty() ? QVariant(QStringLiteral("0000000%1").arg(first + 1)) : typedNo),
                 typedNo.isEmpty() ? 0 : 1);
        // A free number typed over is taken as it stands, and the next id goes on.
        qint64 next = 0;
        // A receipt passes no typed number.
        QVERIFY(f.save("500", 0, {}, side == QLatin1String("payment") ? QStringLiteral("P-2") : QString(), &next));
        // The refused save used no id: the next one is first + 1.
        QCOMPARE(next, first + 1);
    }

    // Two programs save and audit payments of one supplier at the same time.
    void twoWorkstations_data() { addSideRows({"payment"}); }
    void twoWorkstations()
    {
        QFETCH(QString, backend);
        QFETCH(QString, side);
        Settlement f(backend, side);
        const SettlementTerms &t = f.side.terms;
        // A document large enough that 40 payments of 10 never settle it.
        const qint64 doc = f.document(1, "100000");
        const int each = 20;
        // Both start at one moment, so that their steps interleave.
        const QString start = QString::number(QDateTime::currentMSecsSinceEpoch() + 1500);
        QList<QProcess *> workers;
        for (int w = 0; w < 2; ++w) {
            auto *p = new QProcess(this);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Runs this same test binary; main sends --settle-worker to settleWorker, with
            // database docs, the document id, the count and the start time.
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--settle-worker"), QStringLiteral("docs"), QString::number(doc), QString::number(each), start});
            workers << p;
        }
        for (QProcess *p : workers) {
            // Each worker gets two minutes and must exit 0; 1 and 2 are its failure codes.
            QVERIFY(p->waitForFinished(120000));
            QCOMPARE(p->exitCode(), 0);
        }
        const QList<QVariantList> headers = f.rows(t.headerTable, {}, {});
        // Every one of the 2 × 20 payments was saved.
        QCOMPARE(headers.size(), 2 * each);
        QSet<QString> numbers;
        // The second column of each header is gathered, and all 40 values must differ.
        for (const QVariantList &h : headers)
            numbers.insert(h.value(1).toString());
        QCOMPARE(numbers.size(), 2 * each);
        // One after the other: each payment of 10.00 carries forward nothing
        // (it all goes to the document), the document is short by 10.00 a time.
        Money applied;
        QList<Money> settledBefore;
        for (const QVariantList &h : headers) {
            const qint64 id = h.value(0).toLongLong();
            // Settled on each line is what the document had received when that payment was
            // allocated.
            settledBefore << f.lineMoney(id, t.settledField);
            applied += f.lineMoney(id, t.appliedField);
        }
        std::sort(settledBefore.begin(), settledBefore.end());
        // Sorted, the settled amounts run 0, 10, 20 … 390: every allocation saw all payments
        // before it, none lost between the two programs.
        for (int i = 0; i < settledBefore.size(); ++i)
            QCOMPARE(settledBefore.at(i), m("10") * i);
        QCOMPARE(applied, m("10") * (2 * each));
        // Amount and last read 10 each, one payment of 10 fully applied rather than a running
        // total, with 0 carried; the balance is 100000 − 400.
        QCOMPARE(f.partnerFields(), (QList<Money>{m("0"), m("10"), m("10"), m("100000") - m("10") * (2 * each)}));
    }
};

// A second program: saves and audits `count` payments of 10.00 to one document.
static int settleWorker(const QStringList &args)
{
    // Arguments after the flag: database name, document id, payment count, start time in ms since
    // the epoch.
    const QString database = args.value(2);
    const qint64 doc = args.value(3).toLongLong();
    const int count = args.value(4).toInt();
    const qint64 start = args.value(5).toLongLong();
    // Opens its own connection named worker on the server chosen in Settings, apart from the test
    // process.
    std::unique_ptr<db::DbServer> server = db::DbServer::fromChoice(Settings().server());
    db::Result error;
    db::Expected<QSqlDatabase> dbOpened = server->open(database, QStringLiteral("worker"));
    error = dbOpened.result();
    QSqlDatabase db = dbOpened.take();
    // Exit code 2 means the database could not be opened.
    if (!db.isOpen()) {
        qWarning("worker: %s", qPrintable(error.message()));
        return 2;
    }
    const DocumentKind &kind = SettlementKinds::payment();
    const SettlementTerms &t = SettlementTerms::payment();
    // Sleeps until the shared start time, or not at all if it has passed.
    QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, start - QDateTime::currentMSecsSinceEpoch())));
    // Logs in operator 1 on this connection for the drafts, saves and audits.
    const OperatorSession by = testing::logIn(db, 1);
    for (int i = 0; i < count; ++i) {
        qint64 draft = 0;
        // Each step runs only while r holds success; the first failure skips the rest and ends the
        // worker with 1.
        db::Result r = DocumentStore::startDraft(db, kind, by, &draft);
        QVariantMap allocation;
        // Offers exactly 10 with no carry-forward, so the whole payment goes to the document.
        if (r)
            r = SettlementService::allocation(db, t, draft, doc, m("10"), &allocation);
        if (r) {
            // The worker fills in the two id fields the allocation leaves out, as the fixture's
            // save does.
            allocation.insert(t.lineIdField, QString::number(draft));
            allocation.insert(t.idField, draft);
            DocumentFixture::insert(db, t.lineTable, allocation);
        }
        DocumentStore::Saved saved;
        if (r)
            r = DocumentStore::save(db, kind, draft, by,
                                    {{"date", QDateTime(QDate(2004, 3, 1), QTime(0, 0))}, {"supplier", DocumentFixture::Supplier},
                                     {"employee", DocumentFixture::Employee}, {"paymentamount", mv("10")}},
                                    &saved);
        // Each payment is audited at once, so the balance the test checks covers all 40.
        if (r)
            r = DocumentLifecycle::audit(db, kind, saved.id, by);
        if (!r) {
            qWarning("worker: %s %s", qPrintable(r.message()), qPrintable(r.detail()));
            return 1;
        }
    }
    return 0;
}

// A main of its own rather than QTEST_MAIN, so the same executable runs either the tests or a
// worker.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--settle-worker"))
        return settleWorker(args);
    TestSettlementService test;
    // Any other first argument runs the test object with the full command line.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settlementservice.moc"
