// The sales delivery and return windows: line entry by keyboard with the
// discount rate, their texts, and the commands the main window runs in them.
#include "engine/data/Dataset.h"
#include "engine/documents/DocumentLifecycle.h"
#include "engine/documents/LineComputation.h"
#include "client/trade/SalesDocuments.h"
#include "client/frame/ChildCommands.h"
#include "client/session/ClientStyle.h"
#include "platform/db/Money.h"
#include "tests/client/documents/WindowDriver.h"

#include <QLabel>
#include <QTabWidget>

namespace {

// The single quote in the name is carried through saving and reading the sales header, checked at
// the end of deliveryLinesByKeyboard.
const QString kCustomer = QStringLiteral("客'乙");

void addCustomer(DocumentFixture &f) { f.insert("客户", {{"code", "C1"}, {"customer", kCustomer}}); }

// Builds a saved-document line at unit price 30 and lets LineComputation fill its discount and
// amount, e.g. sizes 2, 3, 5 at rate 8.5 give 300 × 0.85 = 255 and a discount of 45.
QVariantMap line(const QString &goods, const QList<int> &sizes, const char *rate)
{
    QVariantMap l = DocumentFixture::line(goods, "01", sizes);
    // The parse result is dereferenced, so rate must be a valid money text.
    l.insert("discountrate", QVariant::fromValue(*Money::parse(QString::fromLatin1(rate))));
    l.insert("unitprice", QVariant::fromValue(*Money::parse(QStringLiteral("30"))));
    const schema::Table &t = *schema::accountSet().table("salesdetail");
    // The computation works on a row laid out in salesdetail column order; fields the map lacks
    // stay as null QVariants.
    QVariantList row(t.columns.size());
    for (auto it = l.begin(); it != l.end(); ++it)
        row[t.columnIndex(it.key())] = it.value();
    LineComputation::discounted(t, row);
    for (const char *f : {"discount", "amount"})
        l.insert(QString::fromLatin1(f), row.at(t.columnIndex(QString::fromLatin1(f))));
    return l;
}

}  // namespace

class TestSalesWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ClientStyle::apply(*static_cast<QApplication *>(QCoreApplication::instance())); }

    // Goods, colour, sizes, price, rate and the next line, without the mouse.
    void deliveryLinesByKeyboard()
    {
        Connected c(QStringLiteral("sqlite"));
        addCustomer(c.data);
        Window w(c, SalesDocuments::delivery());
        w.command(1);
        // The first new document of an empty store gets the number 00000001.
        QCOMPARE(qobject_cast<QLineEdit *>(w->editor("no"))->text(), QStringLiteral("00000001"));
        w.fillHeader(QStringLiteral("批发"));
        w.pickLookup("customer", kCustomer);
        w->findChild<QAction *>(QStringLiteral("AddLine"))->trigger();
        typeIntoPick(w.lines(), "A001");
        QCOMPARE(w.cell(0, "unitprice"), QStringLiteral("30.00"));  // the retail price
        QCOMPARE(w.lines()->currentIndex().column(), w.lineColumn("colorno"));
        typeIntoPick(w.lines(), "02");
        QCOMPARE(w.cell(0, "colorno"), QStringLiteral("02"));
        w.typeSize("2");
        w.typeSize("3", Qt::Key_Tab);
        // Sizes 2, 3 and 5 give a quantity of 10, which is then priced below.
        w.typeSize("5");
        // Past the goods' sizes and the computed quantity, on to the price, which may be typed over.
        QCOMPARE(w.lines()->currentIndex().column(), w.lineColumn("unitprice"));
        QLineEdit *price = w.openEditor();
        QVERIFY(price);
        price->selectAll();
        QTest::keyClicks(price, "20");
        QTest::keyClick(price, Qt::Key_Return);
        QCOMPARE(w.lines()->currentIndex().column(), w.lineColumn("discountrate"));
        QLineEdit *rate = w.openEditor();
        QVERIFY(rate);
        QTest::keyClicks(rate, "8.5");
        QTest::keyClick(rate, Qt::Key_Return);
        // 10 pieces at 20 make 200; rate 8.5 keeps 85%, so the amount is 170 and the discount 30.
        QCOMPARE(w.cell(0, "quantity"), QStringLiteral("10"));
        QCOMPARE(w.cell(0, "discount"), QStringLiteral("30.00"));
        QCOMPARE(w.cell(0, "amount"), QStringLiteral("170.00"));
        QCOMPARE(w.lines()->currentIndex().column(), w.lineColumn("memo"));
        QTest::keyClick(w.openEditor(), Qt::Key_Return);
        // Enter past the last cell starts the next line on its goods cell.
        QCOMPARE(w.lineModel()->rowCount(), 2);
        QCOMPARE(w.lines()->currentIndex().row(), 1);
        QCOMPARE(w.lines()->currentIndex().column(), w.lineColumn("goodsid"));
        typeIntoPick(w.lines(), "B002");
        typeIntoPick(w.lines(), "01");
        w.typeSize("4");
        // The second line adds 4 pieces at the default 30 with no rate typed, so quantity 10 + 4 =
        // 14, amount 170 + 120 = 290 and the discount total stays 30.
        QCOMPARE(w.lineFooter("quantity"), QStringLiteral("14"));
        QCOMPARE(w.lineFooter("discount"), QStringLiteral("30.00"));
        QCOMPARE(w.lineFooter("amount"), QStringLiteral("290.00"));
        // The quantity follows the sizes and is never typed; price and rate are.
        auto editable = [&](const char *field) {
            return bool(w.lineModel()->flags(w.lineModel()->index(0, w.lineColumn(QString::fromLatin1(field)))) & Qt::ItemIsEditable);
        };
        QVERIFY(!editable("quantity"));
        QVERIFY(editable("unitprice"));
        QVERIFY(editable("discountrate"));
        QVERIFY(!editable("discount"));
        // Only when the variable is set is the filled window saved as an image under that
        // directory.
        if (qEnvironmentVariableIsSet("DURORA_SCREENSHOTS")) {
            w->resize(1280, 720);
            w->grab().save(qEnvironmentVariable("DURORA_SCREENSHOTS") + "/TForm20-entering.png");
        }
        c.prompt.clear();
        // Saving must raise no prompt, and the stored header must carry the footers' totals.
        w.command(4);
        QCOMPARE(c.prompt.texts(), QStringList{});
        QCOMPARE(c.data.value("sales", "quantitysum", "salesid", 1).toInt(), 14);
        QCOMPARE(Money::fromVariant(c.data.value("sales", "discountsum", "salesid", 1)).toDisplayString(), QStringLiteral("30.00"));
        QCOMPARE(Money::fromVariant(c.data.value("sales", "amountsum", "salesid", 1)).toDisplayString(), QStringLiteral("290.00"));
        QCOMPARE(c.data.value("sales", "customer", "salesid", 1).toString(), kCustomer);
        // A delivery is stored with direction 1.
        QCOMPARE(c.data.value("sales", "direction", "salesid", 1).toInt(), 1);
    }

    // Captions, tabs, commands as the main window routes them, texts; with
    // DURORA_SCREENSHOTS set, both tabs of each window are saved there.
    void salesWindows_data()
    {
        QTest::addColumn<bool>("isReturn");
        // The two rows differ only in Post and Unpost, 38 and 39 for the delivery against 39 and
        // 40 for the return.
        QTest::addColumn<QList<int>>("numbers");  // Reverse .. Print, as the main window's table
        QTest::newRow("delivery") << false << QList<int>{28, 21, 23, 38, 39, 24, 25, 26, 27, 34, 35};
        QTest::newRow("return") << true << QList<int>{28, 21, 23, 39, 40, 24, 25, 26, 27, 34, 35};
    }
    void salesWindows()
    {
        QFETCH(bool, isReturn);
        QFETCH(QList<int>, numbers);
        const DocumentDescription &d = isReturn ? SalesDocuments::salesReturn() : SalesDocuments::delivery();
        Connected c(QStringLiteral("sqlite"));
        addCustomer(c.data);
        QVariantMap header{{"type", "批发"}, {"date", QDateTime(QDate(2004, 4, 1), QTime(0, 0))}, {"customer", kCustomer},
                           {"department", DocumentFixture::Department}, {"employee", DocumentFixture::Employee}};
        // The first document is audited so it can be reversed later; the second stays unaudited
        // and serves the delete question.
        const qint64 id = c.data.saveDocument(d.kind, {line("A001", {2, 3, 5}, "8.5"), line("B002", {1, 1, 1, 1}, "0")}, header);
        QVERIFY(DocumentLifecycle::audit(c.data.db, d.kind, id, c.data.auditor(), DocumentFixture::Warehouse));
        c.data.saveDocument(d.kind, {line("B002", {6}, "9")}, header);
        Window w(c, d);
        const QString caption = isReturn ? QStringLiteral("销售退货单") : QStringLiteral("销售发货单");
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->tabs()->tabText(0), caption + QStringLiteral("列表"));
        QCOMPARE(w.listed(), (QStringList{"00000001", "00000002"}));
        // 45 from the A001 line at 8.5 plus 18 from B002's six pieces at 9 (180 × 0.9 = 162) make
        // 63, so the line at rate "0" adds no discount.
        QCOMPARE(w.listFooter("discountsum"), QStringLiteral("63.00"));
        QList<int> routed;
        for (ChildCommand command : {ChildCommand::Reverse, ChildCommand::Audit, ChildCommand::Unaudit, ChildCommand::Post,
                                     ChildCommand::Unpost, ChildCommand::Freeze, ChildCommand::Unfreeze, ChildCommand::FitWidths,
                                     ChildCommand::RestoreWidths, ChildCommand::PrintPreview, ChildCommand::Print})
            routed << w->commandNumber(command);
        QCOMPARE(routed, numbers);

        // The return asks its short delete question.
        w->headerDataset()->setCurrentRow(1);
        c.prompt.clear();
        c.prompt.answer(A::Cancel);
        w.command(3);
        QCOMPARE(c.prompt.texts(), QStringList{isReturn ? QStringLiteral("单据是否确定删除？") : QStringLiteral("是否删除销售发货单00000002？")});
        w->headerDataset()->setCurrentRow(0);
        c.prompt.clear();
        c.prompt.answer(A::Ok);
        // Command 28 is Reverse, first in the routing list; one Ok answers both the question and
        // the success message, and the reversal appears as 00000003.
        w.command(28);
        QCOMPARE(c.prompt.texts(), (QStringList{"是否冲销" + caption + "00000001？", caption + "00000001冲销成功！"}));
        QCOMPARE(w.listed(), (QStringList{"00000001", "00000002", "00000003"}));

        // Tab 1 shows the single document, whose print header starts with its number and type and
        // names the customer.
        w->tabs()->setCurrentIndex(1);
        QVERIFY(w->printTexts(true).headerLine.startsWith(QStringLiteral("销售单号：00000001    销售类别：批发")));
        QVERIFY(w->printTexts(true).headerLine.contains(QStringLiteral("客户名称：") + kCustomer));
        // The delivery prints a document header line from the list tab as well; the return prints
        // an empty one there.
        QCOMPARE(w->printTexts(false).headerLine.isEmpty(), isReturn);  // the return prints its list layout
        if (qEnvironmentVariableIsSet("DURORA_SCREENSHOTS")) {
            // Each window's images are named after its window name, one for the document tab and
            // one for the list tab.
            const QString shots = qEnvironmentVariable("DURORA_SCREENSHOTS") + u'/' + d.windowName;
            w->resize(1280, 720);
            w->grab().save(shots + QStringLiteral("-document.png"));
            w->tabs()->setCurrentIndex(0);
            w->grab().save(shots + QStringLiteral("-list.png"));
        }
    }
};

QTEST_MAIN(TestSalesWindows)
#include "tst_saleswindows.moc"
