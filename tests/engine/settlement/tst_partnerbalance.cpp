// The partner's open balance follows every step that changes what it sums:
// save, edit, delete, audit, unaudit, reversal and cancelled-edit totals of
// the partner's trade documents and of its payments or receipts. Before each
// step the stored balance is spoilt, so only the step itself can mend it.
#include "engine/documents/DocumentLifecycle.h"
#include "engine/documents/DocumentStore.h"
#include "engine/documents/PartnerBalance.h"
#include "engine/trade/TradeKinds.h"
#include "engine/settlement/SettlementKinds.h"
#include "engine/settlement/SettlementTerms.h"
#include "platform/db/Money.h"
#include "platform/db/SqlDialect.h"
#include "tests/engine/documents/DocumentFixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace QTest {
// Lets QCOMPARE print Money as its decimal text when values differ; QTest frees the qstrdup copy.
template <> char *toString(const Money &m) { return qstrdup(qPrintable(m.toDecimalString())); }
}  // namespace QTest

namespace {

// Parses a literal amount; every call here passes a valid decimal text, so the result is taken
// without a check.
Money m(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

// Bundles the document kinds, settlement terms and partner names of one side, so the same steps
// run for suppliers and for customers.
struct Side {
    const DocumentKind &in;       // purchase receipt / sales delivery
    const DocumentKind &back;     // purchase return / sales return
    const DocumentKind &settles;  // payment / receipt
    const SettlementTerms &terms;
    QString partner, other, type;
};

// Any name other than supplier gives the customer side.
Side sideOf(const QString &name)
{
    if (name == QLatin1String("supplier"))
        return {TradeKinds::purchaseReceipt(), TradeKinds::purchaseReturn(), SettlementKinds::payment(),
                SettlementTerms::payment(), DocumentFixture::Supplier, QStringLiteral("厂丙"), QStringLiteral("采购")};
    return {TradeKinds::salesDelivery(), TradeKinds::salesReturn(), SettlementKinds::receipt(), SettlementTerms::receipt(),
            QStringLiteral("客'乙"), QStringLiteral("客丁"), QStringLiteral("销售")};
}

struct Balances : DocumentFixture {
    Side side;
    // balance is bound from side.terms in the initialiser, which works because side is declared,
    // and so built, first.
    const PartnerBalance &balance;

    Balances(const QString &backend, const QString &sideName)
        : DocumentFixture(backend), side(sideOf(sideName)), balance(*side.terms.balance)
    {
        insert("客户", {{"code", "C1"}, {"customer", QStringLiteral("客'乙")}});
        insert("客户", {{"code", "C2"}, {"customer", QStringLiteral("客丁")}});
        // Registers the customer side's partner and both other partners; the supplier side's own
        // partner is not added here.
        insert("供应商", {{"code", "S2"}, {"suppier", QStringLiteral("厂丙")}});
    }

    QVariantMap tradeHeader(const QString &partner) const
    {
        // Starts from the fixture header for the side's type, drops its supplier entry and sets
        // the partner under the field the terms name, so one header serves both sides.
        QVariantMap h = DocumentFixture::header(side.type);
        h.remove("supplier");
        h.insert(side.terms.documentPartner, partner);
        return h;
    }
    // A trade document of the partner with one line of `pieces` A001 at 10.50.
    qint64 trade(const DocumentKind &kind, int pieces, const QString &partner = {})
    {
        // At 10.50 a piece, 100 pieces add 1050 to the balance and a return of 20 takes off 210.
        return saveDocument(kind, {line("A001", "01", {pieces})}, tradeHeader(partner.isEmpty() ? side.partner : partner));
    }
    db::Result settle(const char *amount, qint64 *id)
    {
        const SettlementTerms &t = side.terms;
        qint64 draft = 0;
        // A settlement is started as a draft, then saved with its header fields; the first failure
        // is returned.
        if (db::Result r = DocumentStore::startDraft(db, side.settles, auditor(), &draft); !r)
            return r;
        DocumentStore::Saved saved;
        const db::Result r = DocumentStore::save(db, side.settles, draft, auditor(),
                                                 {{"date", QDateTime(QDate(2004, 3, 1), QTime(0, 0))},
                                                  {t.partnerField, side.partner},
                                                  {"employee", Employee},
                                                  {t.amountField, QVariant::fromValue(m(amount))}},
                                                 &saved);
        *id = saved.id;
        return r;
    }

    Money stored(const QString &partner) const
    {
        return Money::fromVariant(value(balance.partnerTable, balance.balanceField, balance.partnerKey, partner));
    }
    Money formula(const QString &partner) const
    {
        Money out;
        // compute sums the partner's documents afresh, giving the value the stored balance must
        // equal after each step.
        if (!balance.compute(db, partner, &out))
            qFatal("compute");
        return out;
    }
    void spoil()
    {
        QSqlQuery q(db);
        // There is no WHERE clause, so every partner's balance is set to 999999.0000. A partner
        // listed after a step has the expected value only if that step rewrote it.
        q.prepare(QStringLiteral("UPDATE %1 SET %2 = ?").arg(db::SqlDialect::quote(balance.partnerTable),
                                                             db::SqlDialect::quote(balance.balanceField)));
        q.addBindValue(QStringLiteral("999999.0000"));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
};

}  // namespace

class TestPartnerBalance : public QObject {
    Q_OBJECT
private slots:
    void everyStepUpdates_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("side");
        for (const QString &b : testing::backends())
            for (const char *s : {"supplier", "customer"})
                QTest::newRow(qPrintable(b + QLatin1Char('/') + QLatin1String(s))) << b << QString::fromLatin1(s);
    }
    void everyStepUpdates()
    {
        QFETCH(QString, backend);
        QFETCH(QString, side);
        Balances f(backend, side);
        const Side &s = f.side;
        const QString &p = s.partner;
        const OperatorSession &by = f.auditor();
        const QString warehouse = DocumentFixture::Warehouse;
        qint64 in = 0, back = 0, payment = 0, kept = 0, copy = 0;

        // Each step, then the balances it leaves.
        using Expect = QList<QPair<QString, const char *>>;
        struct Step {
            const char *name;
            std::function<db::Result()> run;
            Expect balances;
        };
        // Trace for the partner: 1050 after the receipt, then 840 after the 210 return. A 300
        // payment gives 540, and 840 again once deleted. The 500 payment gives 340 and its
        // reversal restores 840. Deleting the receipt leaves only the return, -210.
        const QList<Step> steps{
            {"save a receipt of 100 pieces", [&] { in = f.trade(s.in, 100); return db::Result(); }, {{p, "1050"}}},
            {"save a return of 20", [&] { back = f.trade(s.back, 20); return db::Result(); }, {{p, "840"}}},
            {"audit the receipt", [&] { return DocumentLifecycle::audit(f.db, s.in, in, by, warehouse); }, {{p, "840"}}},
            {"save a payment of 300", [&] { return f.settle("300", &payment); }, {{p, "540"}}},
            {"delete it", [&] { return DocumentStore::remove(f.db, s.settles, payment, by); }, {{p, "840"}}},
            {"save a payment of 500", [&] { return f.settle("500", &kept); }, {{p, "340"}}},
            {"audit it", [&] { return DocumentLifecycle::audit(f.db, s.settles, kept, by); }, {{p, "340"}}},
            {"reverse it", [&] { return DocumentLifecycle::reverse(f.db, s.settles, kept, by, &copy); }, {{p, "840"}}},
            {"unaudit the receipt", [&] { return DocumentLifecycle::unaudit(f.db, s.in, in, by); }, {{p, "840"}}},
            {"delete the receipt", [&] { return DocumentStore::remove(f.db, s.in, in, by); }, {{p, "-210"}}},
            {"move the return to another partner",
             [&] { return DocumentStore::save(f.db, s.back, back, by, f.tradeHeader(s.other)); }, {{p, "0"}, {s.other, "-210"}}},
            {"store a line in an edit that is then cancelled",
             [&] {
                 // One piece of B002 takes the other partner from -210 to -230, so this line adds
                 // 20 to the return's total.
                 QVariantMap l = DocumentFixture::line("B002", "01", {1});
                 l.insert(s.back.idField, back);
                 // The line bypasses save, so only updateTotals can carry it into the return's
                 // total and the balance.
                 DocumentFixture::insert(f.db, s.back.lineTable, l);
                 return DocumentStore::updateTotals(f.db, s.back, back, by);
             },
             {{s.other, "-230"}}},
            {"delete the return", [&] { return DocumentStore::remove(f.db, s.back, back, by); }, {{s.other, "0"}}},
        };
        for (const Step &step : steps) {
            f.spoil();
            const db::Result r = step.run();
            QVERIFY2(r, qPrintable(QStringLiteral("%1: %2 %3").arg(QString::fromLatin1(step.name), r.message(), r.detail())));
            for (const auto &[who, expected] : step.balances) {
                QVERIFY2(f.stored(who) == m(expected), qPrintable(QStringLiteral("%1: %2 has %3").arg(
                                                           QString::fromLatin1(step.name), who, f.stored(who).toDecimalString())));
                // Besides the listed figure, the stored balance must equal the computed one for
                // each listed partner.
                QCOMPARE(f.stored(who), f.formula(who));
            }
        }
        // Each payment keeps its one allocation row, chosen or not.
        QCOMPARE(f.count(s.terms.lineTable, s.terms.idField, kept), 1);
        // copy is the reversal made by reverse, and it too has exactly one allocation row. The
        // kept payment's row refers back to its own id.
        QCOMPARE(f.count(s.terms.lineTable, s.terms.idField, copy), 1);
        QCOMPARE(f.value(s.terms.lineTable, s.terms.lineIdField, s.terms.idField, kept).toString(), QString::number(kept));
    }
};

QTEST_GUILESS_MAIN(TestPartnerBalance)
#include "tst_partnerbalance.moc"
