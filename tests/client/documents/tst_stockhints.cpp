// Stock on hand in the size cells of the line being entered: the figures of
// the document's warehouse (a transfer's source) or of all warehouses while
// it names none, one query per goods, colour or warehouse, none per keystroke.
#include "client/documents/GoodsLinesPanel.h"
#include "client/documents/SizeCellDelegate.h"
#include "client/documents/StockHints.h"
#include "client/frame/StatusStrip.h"
#include "client/session/ClientStyle.h"
#include "client/trade/SalesDocuments.h"
#include "client/warehouse/WarehouseDocuments.h"
#include "engine/documents/OversellGuard.h"
#include "engine/trade/TradeKinds.h"
#include "engine/warehouse/WarehouseKinds.h"
#include "tests/client/documents/Shots.h"
#include "tests/engine/documents/StockDocuments.h"
#include "tests/client/documents/WindowDriver.h"

#include <QLabel>
#include <QMessageBox>
#include <QSqlQuery>

namespace {

const QString kBranch = QStringLiteral("分仓");

StockHints *hints(Window &w) { return w->findChild<GoodsLinesPanel *>()->stockHints(); }

QList<qint64> figures(Window &w)
{
    StockHints *h = hints(w);
    return h->isShown() ? QList<qint64>{h->figure(1), h->figure(2), h->figure(3)} : QList<qint64>{};
}

// Red A001: 5/3/2 in the main warehouse, 1/1/1 in the branch; an unaudited note of 9 counts nowhere.
void stock(QSqlDatabase db)
{
    const DocumentKind &in = WarehouseKinds::stockIn();
    StockDocuments::audited(db, in, {StockDocuments::line(in, "A001", "01", {5, 3, 2})}, DocumentFixture::Warehouse);
    StockDocuments::audited(db, in, {StockDocuments::line(in, "A001", "01", {1, 1, 1})}, kBranch);
    StockDocuments::saved(db, in, {StockDocuments::line(in, "A001", "01", {9, 9, 9})}, DocumentFixture::Warehouse);
}

void pickGoodsAndColour(Window &w, const char *goods, const char *colour)
{
    w->findChild<QAction *>(QStringLiteral("AddLine"))->trigger();
    answerPick(QString::fromLatin1(goods));
    QTest::keyClick(w.lines(), Qt::Key_F4);
    answerPick(QString::fromLatin1(colour));
    QTest::keyClick(w.lines(), Qt::Key_F4);
}

QString statusHint(Window &w)
{
    const QList<StatusStrip *> strips = w->tabs()->widget(1)->findChildren<StatusStrip *>();
    return strips.isEmpty() ? QString() : strips.first()->text(1);
}

}  // namespace

class TestStockHints : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ClientStyle::apply(*static_cast<QApplication *>(QCoreApplication::instance())); }

    // A delivery names its warehouse at audit: until then every warehouse counts, marked.
    void deliveryShowsAllWarehouses()
    {
        Connected c(QStringLiteral("sqlite"));
        stock(c.data.db);
        Window w(c, SalesDocuments::delivery());
        QVERIFY(qobject_cast<SizeCellDelegate *>(w.lines()->itemDelegateForColumn(w.lineColumn("x_1"))));
        w.command(1);
        QVERIFY(!hints(w)->isShown());
        pickGoodsAndColour(w, "A001", "01");
        QCOMPARE(figures(w), (QList<qint64>{6, 4, 3}));
        QVERIFY(hints(w)->overAllWarehouses());
        QCOMPARE(statusHint(w), QStringLiteral("库存（全部仓库）S：6"));  // the cursor is on the first size
        const int asked = hints(w)->queries();
        w.typeSize("2");
        w.typeSize("3");
        QCOMPARE(w.cell(0, "quantity"), QStringLiteral("5"));
        QCOMPARE(hints(w)->queries(), asked);  // typing asks nothing
        QCOMPARE(figures(w), (QList<qint64>{6, 4, 3}));  // the line's own sizes are not stock yet
        QVERIFY(statusHint(w).startsWith(QStringLiteral("库存（全部仓库）L：3")));
        shot(w.w, "delivery-stock-figures");
        // Another colour: asked once more.
        pickGoodsAndColour(w, "A001", "02");
        QCOMPARE(figures(w), (QList<qint64>{0, 0, 0}));
        QCOMPARE(hints(w)->queries(), asked + 1);
        w.command(5);
        QVERIFY(!hints(w)->isShown());
        QVERIFY(statusHint(w).isEmpty());
    }

    // A stock-out note shows its own warehouse and follows a change of it.
    void noteFollowsItsWarehouse()
    {
        Connected c(QStringLiteral("sqlite"));
        stock(c.data.db);
        Window w(c, WarehouseDocuments::stockOut());
        w.command(1);
        w.pickLookup(QStringLiteral("warehouse"), DocumentFixture::Warehouse);
        pickGoodsAndColour(w, "A001", "01");
        QCOMPARE(figures(w), (QList<qint64>{5, 3, 2}));
        QVERIFY(!hints(w)->overAllWarehouses());
        const int asked = hints(w)->queries();
        w.pickLookup(QStringLiteral("warehouse"), kBranch);
        QCOMPARE(figures(w), (QList<qint64>{1, 1, 1}));
        QCOMPARE(hints(w)->queries(), asked + 1);
    }

    // A transfer shows where its goods come from.
    void transferShowsItsSource()
    {
        Connected c(QStringLiteral("sqlite"));
        stock(c.data.db);
        Window w(c, WarehouseDocuments::transfer());
        w.command(1);
        w.pickLookup(QStringLiteral("warehouseinid"), DocumentFixture::Warehouse);
        w.pickLookup(QStringLiteral("warehouseoutid"), kBranch);
        pickGoodsAndColour(w, "A001", "01");
        QCOMPARE(figures(w), (QList<qint64>{1, 1, 1}));
        QVERIFY(statusHint(w).startsWith(QStringLiteral("库存（分仓）")));
    }

    // Under "warn" the audit asks about each short size; 确定 audits all the same.
    void auditAsksUnderWarn()
    {
        Connected c(QStringLiteral("sqlite"));
        stock(c.data.db);
        QSqlQuery q(c.data.db);
        QVERIFY(q.exec(QStringLiteral("UPDATE \"clientright\" SET \"oversellflag\" = 1 WHERE \"clientid\" = 1")));
        QVERIFY(OversellGuard::setPolicy(c.data.db, OversellGuard::Policy::Warn).ok());
        const DocumentKind &sale = TradeKinds::salesDelivery();
        StockDocuments::saved(c.data.db, sale, {StockDocuments::line(sale, "A001", "01", {7, 3, 0})}, DocumentFixture::Warehouse);
        Window w(c, SalesDocuments::delivery());
        c.prompt.answer({A::Ok, A::Ok, A::Ok});
        answerPick(DocumentFixture::Warehouse);
        w.command(21);
        const QString question = QStringLiteral("库存不足：\n货品A001 颜色01（红） 尺码S：库存5，需要7\n是否仍然出库？");
        QCOMPARE(c.prompt.texts(), (QStringList{"是否审核销售发货单00000001？", question, "销售发货单00000001审核成功！"}));
        QVERIFY(c.data.value(QStringLiteral("sales"), QStringLiteral("auditflag"), QStringLiteral("salesid"), 1).toBool());
        QMessageBox box(QMessageBox::Information, Prompt::defaultCaption(), question, QMessageBox::Ok | QMessageBox::Cancel);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
        shot(&box, "oversell-question");
    }
};

QTEST_MAIN(TestStockHints)
#include "tst_stockhints.moc"
