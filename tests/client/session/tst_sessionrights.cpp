// Every service that changes data checks the logged-in operator's rights
// itself, inside its transaction: the right of the window's navigation item,
// and the special rights to cancel audits and to keep operators. A refusal
// carries the window's text and changes nothing.
#include "engine/admin/AccountSetBackup.h"
#include "engine/admin/OperatorService.h"
#include "engine/documents/DocumentLifecycle.h"
#include "engine/documents/DocumentStore.h"
#include "engine/data/DataModule.h"
#include "engine/trade/TradeKinds.h"
#include "client/frame/LoggedIn.h"
#include "engine/masterdata/GoodsService.h"
#include "engine/session/SessionRights.h"
#include "engine/settlement/SettlementKinds.h"
#include "engine/warehouse/WarehouseKinds.h"
#include "platform/db/Money.h"
#include "platform/db/SqlDialect.h"
#include "tests/engine/documents/DocumentFixture.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

// One goods line shared by the three purchase receipts the scene saves.
const QList<QVariantMap> kLines{DocumentFixture::line("A001", "01", {1, 2, 3})};

// The base header comes first; insert then overrides date or employee when the caller passes them.
QVariantMap bandHeader(const QVariantMap &values)
{
    QVariantMap h{{"date", QDateTime(QDate(2004, 3, 1), QTime(0, 0))}, {"employee", DocumentFixture::Employee}};
    h.insert(values);
    return h;
}

// Moves the value under "brand" to "band", leaving no "brand" key, for the transfer and stocktake
// lines.
QList<QVariantMap> bandLines()
{
    QVariantMap l = DocumentFixture::line("A001", "01", {2, 0, 0});
    l.insert("band", l.take("brand"));
    return {l};
}

// The account set as the clerk finds it: documents in each state, and a
// backup file to restore.
struct Scene {
    DocumentFixture f;
    qint64 saved = 0, audited = 0, posted = 0, transfer = 0, stocktake = 0, payment = 0;
    QTemporaryDir dir;
    QString backupFile;

    // The receipts differ only in state: saved only, audited, and audited then posted. The audit
    // must come before the post. The backup is taken last, so it holds every document.
    explicit Scene(const QString &backend) : f(backend)
    {
        const DocumentKind &receipt = TradeKinds::purchaseReceipt();
        saved = f.saveDocument(receipt, kLines);
        audited = f.saveDocument(receipt, kLines);
        posted = f.saveDocument(receipt, kLines);
        for (qint64 id : {audited, posted})
            check(DocumentLifecycle::audit(f.db, receipt, id, f.auditor(), DocumentFixture::Warehouse));
        check(DocumentLifecycle::post(f.db, receipt, posted, f.auditor()));
        transfer = f.saveDocument(WarehouseKinds::transfer(), bandLines(),
                                  bandHeader({{"warehouseinid", "分仓"}, {"warehouseoutid", DocumentFixture::Warehouse}}));
        stocktake = f.saveDocument(WarehouseKinds::stocktake(), bandLines(), bandHeader({{"warehouse", DocumentFixture::Warehouse}}));
        payment = f.saveDocument(SettlementKinds::payment(), {},
                                 bandHeader({{"supplier", DocumentFixture::Supplier}, {"paymentamount", QVariant::fromValue(*Money::parse("10.00"))}}));
        backupFile = dir.filePath(QStringLiteral("docsbk"));
        check(f.fixture.server().backup(QStringLiteral("docs"), backupFile));
    }
    // Setup failure aborts the whole run with qFatal rather than failing a single data row.
    static void check(const db::Result &r)
    {
        if (!r)
            qFatal("scene: %s", qPrintable(r.message()));
    }
    // Writes a denying row for user 2, the clerk, as rightsAreReadWhenTheServiceRuns shows by
    // deleting that id from clientright.
    void withhold(const QString &menuId)
    {
        f.insert("menu1right", {{"userid", 2}, {"menuid", menuId}, {"menuname", QStringLiteral("项目")}, {"right", false}});
    }
    // Every row of every table but the login's own bookkeeping.
    QStringList snapshot() const
    {
        // Comparing two snapshots detects any insert, update or delete in the account set;
        // loginfailure is skipped because logging in writes to it.
        QStringList out;
        for (const schema::Table &t : schema::accountSet().tables) {
            if (t.name == u"loginfailure")
                continue;
            for (const QVariantList &row : f.rows(t.name, {}, {})) {
                QStringList cells;
                for (const QVariant &v : row)
                    cells << v.toString();
                out << t.name + u':' + cells.join(u'|');
            }
        }
        return out;
    }
};

using Call = std::function<db::Result(Scene &, const OperatorSession &)>;

struct Service {
    // Each row names the menu item to deny, the exact message the call must fail with, and the
    // call to run as a given operator.
    QString withheld;  // the navigation item the clerk is refused; empty: none
    QString refusal;
    Call call;
};

// The map is built once and shared by all rows. Entries with an empty withheld item expect the
// refusal of a special right, which the clerk lacks without any menu row being denied.
const QMap<QString, Service> &services()
{
    using L = DocumentLifecycle;
    using S = DocumentStore;
    static const DocumentKind &receipt = TradeKinds::purchaseReceipt();
    static const QString noReceipts = QStringLiteral("你无权使用采购收货单！");
    static const QMap<QString, Service> all{
        {"document draft", {"200", noReceipts, [](Scene &s, const OperatorSession &by) {
             qint64 draft = 0;
             return S::startDraft(s.f.db, receipt, by, &draft);
         }}},
        {"document save", {"200", noReceipts, [](Scene &s, const OperatorSession &by) {
             return S::save(s.f.db, receipt, s.saved, by, DocumentFixture::header(QStringLiteral("改")));
         }}},
        {"document lines", {"200", noReceipts, [](Scene &s, const OperatorSession &by) { return S::updateTotals(s.f.db, receipt, s.saved, by); }}},
        {"document delete", {"200", noReceipts, [](Scene &s, const OperatorSession &by) { return S::remove(s.f.db, receipt, s.saved, by); }}},
        {"audit", {"200", noReceipts, [](Scene &s, const OperatorSession &by) {
             return L::audit(s.f.db, receipt, s.saved, by, DocumentFixture::Warehouse);
         }}},
        {"unaudit", {"200", noReceipts, [](Scene &s, const OperatorSession &by) { return L::unaudit(s.f.db, receipt, s.audited, by); }}},
        {"unaudit without the right to", {{}, SessionRights::unauditRefusedText(), [](Scene &s, const OperatorSession &by) {
             return L::unaudit(s.f.db, receipt, s.audited, by);
         }}},
        {"post", {"200", noReceipts, [](Scene &s, const OperatorSession &by) { return L::post(s.f.db, receipt, s.audited, by); }}},
        {"unpost", {"200", noReceipts, [](Scene &s, const OperatorSession &by) { return L::unpost(s.f.db, receipt, s.posted, by); }}},
        {"reversal", {"200", noReceipts, [](Scene &s, const OperatorSession &by) { return L::reverse(s.f.db, receipt, s.audited, by); }}},
        {"stock notes", {"200", noReceipts, [](Scene &s, const OperatorSession &by) {
             return L::writeStockNotes(s.f.db, receipt, s.audited, by);
         }}},
        {"delivery draft", {"300", QStringLiteral("你无权使用销售发货单！"), [](Scene &s, const OperatorSession &by) {
             qint64 draft = 0;
             return S::startDraft(s.f.db, TradeKinds::salesDelivery(), by, &draft);
         }}},
        {"transfer audit", {"402", QStringLiteral("你无权使用转仓单！"), [](Scene &s, const OperatorSession &by) {
             return L::audit(s.f.db, WarehouseKinds::transfer(), s.transfer, by);
         }}},
        {"stocktake audit", {"403", QStringLiteral("你无权使用盘点单！"), [](Scene &s, const OperatorSession &by) {
             return L::audit(s.f.db, WarehouseKinds::stocktake(), s.stocktake, by);
         }}},
        {"settlement audit", {"500", QStringLiteral("你无权使用付款单！"), [](Scene &s, const OperatorSession &by) {
             return L::audit(s.f.db, SettlementKinds::payment(), s.payment, by);
         }}},
        {"master data row", {"103", QStringLiteral("你无权使用部门资料！"), [](Scene &s, const OperatorSession &by) {
             // A master window's dataset writes as the operator its data module has logged in.
             DataModule dm;
             // The data module's logged-in session is the only link between the guard and the
             // operator, so it must be set before the dataset writes.
             dm.session().loggedIn = by;
             Dataset departments(QStringLiteral("wwTable20"), *schema::accountSet().table(QStringLiteral("部门")));
             departments.setConnection(s.f.db);
             departments.setWriteGuard(LoggedIn::rightGuard(&dm, QStringLiteral("103")));
             // The refusal may come from open, append or post; any failing step is returned
             // unchanged for the caller to compare.
             if (db::Result r = departments.open(); !r)
                 return r;
             if (db::Result r = departments.append(); !r)
                 return r;
             departments.setValue(QStringLiteral("code"), QStringLiteral("D9"));
             departments.setValue(QStringLiteral("department"), QStringLiteral("新部门"));
             return departments.post();
         }}},
        {"goods delete", {"100", QStringLiteral("你无权使用货品资料！"), [](Scene &s, const OperatorSession &by) {
             return GoodsService(s.f.db, by).deleteGoods(QStringLiteral("A001"));
         }}},
        {"operators: the administrator's password", {{}, SessionRights::administratorOnlyText(), [](Scene &s, const OperatorSession &by) {
             // An existing operator with client id 1 and the auditor's name gets a new password;
             // only the administrator may save this.
             OperatorEntry e;
             e.clientId = 1;
             e.isNew = false;
             e.code = QStringLiteral("1");
             e.name = DocumentFixture::AuditorName;
             e.password = QStringLiteral("taken over");
             return OperatorService(s.f.db, by).save(e);
         }}},
        {"backup", {"601", QStringLiteral("你无权使用备份恢复！"), [](Scene &s, const OperatorSession &by) {
             // Writes to "new", whose absence the test checks after a refusal.
             return AccountSetBackup::backup(s.f.fixture.choice(), QStringLiteral("docs"), s.dir.filePath(QStringLiteral("new")), by);
         }}},
        {"restore", {"601", QStringLiteral("你无权使用备份恢复！"), [](Scene &s, const OperatorSession &by) {
             return AccountSetBackup::restore(s.f.fixture.choice(), QStringLiteral("docs"), s.backupFile, by);
         }}},
    };
    return all;
}

}  // namespace

class TestSessionRights : public QObject {
    Q_OBJECT
private slots:
    void servicesRefuseWithoutTheRight_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("service");
        // One row per backend and service, named backend:service.
        for (const QString &b : testing::backends())
            for (const QString &name : services().keys())
                QTest::newRow(qPrintable(b + u':' + name)) << b << name;
    }
    void servicesRefuseWithoutTheRight()
    {
        QFETCH(QString, backend);
        QFETCH(QString, service);
        const Service &s = services()[service];
        // A fresh scene per row, so earlier calls cannot leave state behind.
        Scene scene(backend);
        if (!s.withheld.isEmpty())
            scene.withhold(s.withheld);
        const OperatorSession clerk = scene.f.clerk();
        // The snapshot is taken after the denying row is inserted, so only the call itself can
        // change it.
        const QStringList before = scene.snapshot();
        const db::Result r = s.call(scene, clerk);
        QCOMPARE(r.message(), s.refusal);
        QVERIFY(r.isRefused());
        QCOMPARE(scene.snapshot(), before);
        // A refused backup must not leave a partial file behind.
        QVERIFY(!QFile::exists(scene.dir.filePath(QStringLiteral("new"))));
        // The operator with the right gets through: the refusal was the right's.
        if (!s.withheld.isEmpty()) {
            // Only a different message is required: the auditor's call may still fail for another
            // reason, such as the document's state.
            const db::Result allowed = s.call(scene, scene.f.auditor());
            QVERIFY2(allowed.message() != s.refusal, qPrintable(allowed.message()));
        }
    }

    // A right withheld after the login counts at once, and an operator
    // deleted after the login can do nothing.
    void rightsAreReadWhenTheServiceRuns_data() { testing::addBackendRows(); }
    void rightsAreReadWhenTheServiceRuns()
    {
        QFETCH(QString, backend);
        Scene scene(backend);
        // The session is taken before the right is withheld, so a refusal proves that rights are
        // read when the service runs.
        const OperatorSession clerk = scene.f.clerk();
        const DocumentKind &receipt = TradeKinds::purchaseReceipt();
        scene.withhold(QStringLiteral("200"));
        QCOMPARE(DocumentLifecycle::post(scene.f.db, receipt, scene.audited, clerk).message(), QStringLiteral("你无权使用采购收货单！"));
        QSqlQuery q(scene.f.db);
        // Removing every denying row lets the same clerk session post at once.
        QVERIFY(q.exec(QStringLiteral("DELETE FROM \"menu1right\"")));
        QVERIFY(DocumentLifecycle::post(scene.f.db, receipt, scene.audited, clerk));
        // Deleting the clerk's clientright row makes the next call fail as if the operator were
        // gone.
        QVERIFY(q.exec(QStringLiteral("DELETE FROM \"clientright\" WHERE \"clientid\" = 2")));
        QCOMPARE(DocumentLifecycle::unpost(scene.f.db, receipt, scene.audited, clerk).message(), SessionRights::operatorGoneText());
        // The posting flag stays set, showing that the refused unpost changed nothing.
        QCOMPARE(scene.f.value("purchase", "tallyflag", "purchaseid", scene.audited).toBool(), true);
    }
};

QTEST_GUILESS_MAIN(TestSessionRights)
#include "tst_sessionrights.moc"
