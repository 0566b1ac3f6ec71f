// The purchase receipt and return windows, driven through their named
// commands and their real widgets, offscreen, with a scripted Prompt.
#include "engine/data/DataModule.h"
#include "engine/data/Dataset.h"
#include "client/frame/DatePicker.h"
#include "client/frame/DatasetModel.h"
#include "engine/documents/DocumentLifecycle.h"
#include "client/documents/DocumentWindow.h"
#include "client/frame/LookupField.h"
#include "client/trade/PurchaseDocuments.h"
#include "client/session/ClientStyle.h"
#include "platform/db/Money.h"
#include "platform/settings/Settings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/ScriptedPrompt.h"
#include "tests/engine/documents/DocumentFixture.h"
#include "tests/client/documents/Shots.h"
#include "tests/client/documents/WindowDriver.h"

#include <QAction>
#include <QToolButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The receipt's kind, used when documents are saved, audited or posted through the data fixture
// rather than through the window.
const DocumentKind &receiptKind() { return PurchaseDocuments::receipt().kind; }

// One receipt of one piece more than the list's page; answers how many.
int saveOneMoreThanAPage(Connected &c)
{
    // 201 receipts of one piece each, one more than the 200 rows the list reads as its first page.
    const int receipts = 201;
    for (int i = 0; i < receipts; ++i)
        c.data.saveDocument(receiptKind(), {DocumentFixture::line("A001", "01", {1})});
    return receipts;
}

}  // namespace

class TestDocumentWindow : public QObject {
    Q_OBJECT
private slots:
    // Applies the client style once for the whole run, so the widgets measured and grabbed below
    // look as they do in the client.
    void initTestCase() { ClientStyle::apply(*static_cast<QApplication *>(QCoreApplication::instance())); }

    void listShowsTheReceipts()
    {
        Connected c(QStringLiteral("sqlite"));
        // The first receipt holds 10 pieces of A001. The second holds 2 of B002 and is audited and
        // posted. A return is also saved, and it must not appear in the receipt list.
        c.data.saveDocument(receiptKind(), {DocumentFixture::line("A001", "01", {2, 3, 5})});
        const qint64 posted = c.data.saveDocument(receiptKind(), {DocumentFixture::line("B002", "01", {1, 1})});
        QVERIFY(DocumentLifecycle::audit(c.data.db, receiptKind(), posted, c.data.auditor(), DocumentFixture::Warehouse));
        QVERIFY(DocumentLifecycle::post(c.data.db, receiptKind(), posted, c.data.auditor()));
        c.data.saveDocument(PurchaseDocuments::purchaseReturn().kind, {DocumentFixture::line("A001", "01", {1})});
        Window w(c, PurchaseDocuments::receipt());
        QCOMPARE(w->objectName(), QStringLiteral("TForm17"));
        QCOMPARE(w->windowTitle(), QStringLiteral("采购收货单"));
        QCOMPARE(w->tabs()->tabText(0), QStringLiteral("采购收货单列表"));
        QCOMPARE(w->tabs()->tabText(1), QStringLiteral("采购收货单单据"));
        QCOMPARE(w->sentStates().first(), FrameState::DocumentList);
        // Only the two receipts are listed; the return is left out by its kind.
        QCOMPARE(w.listed(), (QStringList{"00000001", "00000002"}));
        QCOMPARE(w.listFooter("no"), QStringLiteral("合计"));
        // The footer totals are 10 + 2 = 12 pieces and 105.00 + 40.00 = 145.00. Amounts show two
        // places, where the store keeps four.
        QCOMPARE(w.listFooter("quantitysum"), QStringLiteral("12"));
        QCOMPARE(w.listFooter("amountsum"), QStringLiteral("145.00"));
        QCOMPARE(w->statusPanel(0, 0)->text(), QStringLiteral("当前记录:2"));
        QCOMPARE(w->statusPanel(0, 1)->text(), QStringLiteral("制单:") + DocumentFixture::Employee);
        const DatasetModel *list = w->listModel();
        QCOMPARE(list->headerData(list->columnOf("supplier"), Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("厂商名称"));
        // purchaseorderid stays in the model but its column is hidden, while warehouse is shown.
        QVERIFY(w->listGrid()->isColumnHidden(list->columnOf("purchaseorderid")));
        QVERIFY(!w->listGrid()->isColumnHidden(list->columnOf("warehouse")));
        // Audited and posted rows have their colours; the totals columns theirs.
        QCOMPARE(list->index(1, list->columnOf("type")).data(Qt::BackgroundRole).value<QColor>(), QColor(254, 232, 226));
        QVERIFY(!list->index(0, list->columnOf("type")).data(Qt::BackgroundRole).isValid());
        QCOMPARE(list->index(0, list->columnOf("amountsum")).data(Qt::BackgroundRole).value<QColor>(), QColor(230, 255, 255));
        // A click on a row shows its people in the status bar.
        w->headerDataset()->setCurrentRow(1);
        // The auditor named is the one the audit above stored.
        QCOMPARE(w->statusPanel(0, 2)->text(), QStringLiteral("审核:王五"));
    }

    // A list longer than a page shows its first page at once; its count and
    // footer follow once the grid has shown the rows.
    void longListCountsAfterItsFirstPage()
    {
        Connected c(QStringLiteral("sqlite"));
        const int receipts = saveOneMoreThanAPage(c);
        Window w(c, PurchaseDocuments::receipt());
        // The window opens before the full count is known, and the model holds exactly one page of
        // 200 rows.
        QVERIFY(!w->headerDataset()->isCounted());
        QCOMPARE(w->listModel()->rowCount(), 200);
        // QTRY_VERIFY polls while the event loop runs, because the count comes only after the grid
        // has shown its first page.
        QTRY_VERIFY(w->headerDataset()->isCounted());
        QCOMPARE(w->listModel()->rowCount(), receipts);
        // Each receipt holds one piece, so the footer total equals the number of receipts, 201.
        QTRY_COMPARE(w.listFooter("quantitysum"), QString::number(receipts));
        shot(w.operator->(), "long-list");
    }

    // Ctrl+End before the count has come reads on to the end of the list,
    // counting it there and then.
    void ctrlEndReachesTheEndOfALongList()
    {
        Connected c(QStringLiteral("sqlite"));
        const int receipts = saveOneMoreThanAPage(c);
        Window w(c, PurchaseDocuments::receipt());
        QVERIFY(!w->headerDataset()->isCounted());
        // The grid needs focus for the key to reach its handler.
        w->listGrid()->setFocus();
        QTest::keyClick(w->listGrid(), Qt::Key_End, Qt::ControlModifier);
        // There is no waiting here: Ctrl+End itself reads the remaining rows and counts them
        // before it returns.
        QVERIFY(w->headerDataset()->isCounted());
        QCOMPARE(w->listModel()->rowCount(), receipts);
        QCOMPARE(w.listFooter("quantitysum"), QString::number(receipts));
        // A second Ctrl+End lands on the last row, index 200.
        QTest::keyClick(w->listGrid(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(w->headerDataset()->currentRow(), receipts - 1);
    }

    void criteriaFilterTheList_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        // Controls are found by their object names. "采" matches nothing even though "采购" begins
        // with it, so the type criterion compares whole values.
        QTest::newRow("type") << "wwDBComboBox3" << "初始库存" << QStringList{"00000002"};
        QTest::newRow("supplier") << "wwDBLookupCombo2" << DocumentFixture::Supplier << QStringList{"00000001"};
        QTest::newRow("department") << "wwDBLookupCombo1" << DocumentFixture::Department << QStringList{"00000001"};
        QTest::newRow("nothing matches") << "wwDBComboBox3" << "采" << QStringList{};
    }
    void criteriaFilterTheList()
    {
        QFETCH(QString, control);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        Connected c(QStringLiteral("sqlite"));
        // Two receipts. One uses the fixture's header; the other is of type 初始库存 with no supplier
        // or department, so each criterion keeps exactly one of them.
        c.data.saveDocument(receiptKind(), {DocumentFixture::line("A001", "01", {1})});
        QVariantMap opening = DocumentFixture::header(QStringLiteral("初始库存"));
        opening.remove("supplier");
        opening.remove("department");
        c.data.saveDocument(receiptKind(), {DocumentFixture::line("A001", "01", {1})}, opening);
        Window w(c, PurchaseDocuments::receipt());
        QCOMPARE(w.listed().size(), 2);
        auto *combo = w->findChild<QComboBox *>(control);
        QVERIFY(combo);
        // The criterion is typed into the combo's edit text and applied only by the search button.
        combo->setEditText(value);
        QTest::mouseClick(w->findChild<QAbstractButton *>(QStringLiteral("SearchButton")), Qt::LeftButton);
        QCOMPARE(w.listed(), expected);
        QCOMPARE(w->statusPanel(0, 0)->text(), QStringLiteral("当前记录:%1").arg(expected.size()));
        // Clear lists every receipt again and empties the criterion.
        QTest::mouseClick(w->findChild<QAbstractButton *>(QStringLiteral("ClearButton")), Qt::LeftButton);
        QCOMPARE(w.listed().size(), 2);
        QVERIFY(combo->currentText().isEmpty());
        // Dates: both ends inclusive, nothing filtered while one picker is empty.
        auto *from = w->findChild<DatePicker *>(QStringLiteral("wwDBDateTimePicker2"));
        auto *to = w->findChild<DatePicker *>(QStringLiteral("wwDBDateTimePicker3"));
        // Both receipts are dated 2004-02-01. A start of 2 February alone filters nothing. 2
        // February to 1 March excludes both. A start of 1 February keeps both, because the lower
        // end is inclusive.
        from->setValue(QDate(2004, 2, 2));
        QTest::mouseClick(w->findChild<QAbstractButton *>(QStringLiteral("SearchButton")), Qt::LeftButton);
        QCOMPARE(w.listed().size(), 2);
        to->setValue(QDate(2004, 3, 1));
        QTest::mouseClick(w->findChild<QAbstractButton *>(QStringLiteral("SearchButton")), Qt::LeftButton);
        QCOMPARE(w.listed().size(), 0);
        from->setValue(QDate(2004, 2, 1));
        QTest::mouseClick(w->findChild<QAbstractButton *>(QStringLiteral("SearchButton")), Qt::LeftButton);
        QCOMPARE(w.listed().size(), 2);
    }

    // Add, a 3-size line typed across its sizes while a group has eight, save.
    void enteringAReceipt_data() { testing::addBackendRows(); }
    void enteringAReceipt()
    {
        QFETCH(QString, backend);
        Connected c(backend);
        Window w(c, PurchaseDocuments::receipt());
        // Command 1 adds a document: the window moves to the document tab in Adding mode and shows
        // the next number, read-only.
        w.command(1);
        QCOMPARE(w->mode(), DocumentWindow::Mode::Adding);
        QCOMPARE(w->tabs()->currentIndex(), 1);
        QCOMPARE(w->sentStates().last(), FrameState::DocumentEdited);
        QCOMPARE(qobject_cast<QLineEdit *>(w->editor("no"))->text(), QStringLiteral("00000001"));
        QVERIFY(qobject_cast<QLineEdit *>(w->editor("no"))->isReadOnly());
        // The tax rate editor exists but is hidden for the receipt.
        QVERIFY(w->editor("taxrate")->isHidden());
        // fillHeader fills the required header fields. pickLookup answers the supplier lookup and
        // reports the dialog's caption and position.
        w.fillHeader();
        auto supplier = w.pickLookup(QStringLiteral("supplier"), DocumentFixture::Supplier);
        QCOMPARE(supplier->caption, QStringLiteral("查询"));
        QCOMPARE(supplier->position, QPoint(550, 150));

        // The size titles of all groups, one line per group; past the largest group hidden.
        const int x1 = w.lineColumn("x_1");
        // Before any goods is chosen, each size column shows one title line per size group, hence
        // two lines. The eighth column stays visible because one group has eight sizes.
        QCOMPARE(w.lineModel()->headerData(x1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("S\n90"));
        QCOMPARE(w.lineModel()->headerData(x1 + 7, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral(" \n160"));
        QCOMPARE(w->lineGrid()->titleLines(), 2);
        QVERIFY(!w->lineGrid()->isColumnHidden(x1 + 7));

        w->findChild<QAction *>(QStringLiteral("AddLine"))->trigger();
        // answerPick queues the answer before F4 opens the modal goods lookup, which reads it.
        auto goods = answerPick(QStringLiteral("A001"));
        QTest::keyClick(w.lines(), Qt::Key_F4);
        QCOMPARE(goods->position, QPoint(400, 150));
        QCOMPARE(goods->rows, (QStringList{"A001", "B002"}));  // the suspended goods is not offered
        QCOMPARE(w.cell(0, "name"), QStringLiteral("圆领T恤"));
        QCOMPARE(w.cell(0, "unitprice"), QStringLiteral("10.50"));
        // The titles now name the goods' three sizes.
        QCOMPARE(w.lineModel()->headerData(x1 + 2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("L"));
        QCOMPARE(w.lineModel()->headerData(x1 + 3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("未定义"));
        // Once the goods is picked, the cursor moves on to the colour column.
        QCOMPARE(w.lines()->currentIndex().column(), w.lineColumn("colorno"));
        auto colours = answerPick(QStringLiteral("02"));
        QTest::keyClick(w.lines(), Qt::Key_F4);
        QCOMPARE(colours->rows, (QStringList{"01", "02"}));
        QCOMPARE(w.cell(0, "colorno"), QStringLiteral("02"));
        // Typing across the sizes: the line and the footer follow each keystroke.
        QCOMPARE(w.lines()->currentIndex().column(), x1);
        QLineEdit *editor = w.sizeEditor();
        QVERIFY(editor);
        // Each keystroke updates the line: 2 pieces at 10.50 put 21.00 in the footer before the
        // cell is left.
        QTest::keyClicks(editor, "2");
        QCOMPARE(w.cell(0, "quantity"), QStringLiteral("2"));
        QCOMPARE(w.lineFooter("amount"), QStringLiteral("21.00"));
        // Return, like Tab below, moves on to the next size column.
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(w.lines()->currentIndex().column(), x1 + 1);
        w.typeSize("3", Qt::Key_Tab);
        w.typeSize("5");
        // The fourth size is none of this goods': the cursor goes on to the remark.
        QCOMPARE(w.lines()->currentIndex().column(), w.lineColumn("memo"));
        // The fourth size column is not editable for a three-size goods, which is why the cursor
        // skipped it.
        QVERIFY(!(w.lineModel()->flags(w.lineModel()->index(0, x1 + 3)) & Qt::ItemIsEditable));
        // 2 + 3 + 5 = 10 pieces and 10 × 10.50 = 105.00. The x_2 footer holds the 3 typed into the
        // second size.
        QCOMPARE(w.cell(0, "quantity"), QStringLiteral("10"));
        QCOMPARE(w.cell(0, "amount"), QStringLiteral("105.00"));
        QCOMPARE(w.lineFooter("quantity"), QStringLiteral("10"));
        QCOMPARE(w.lineFooter("x_2"), QStringLiteral("3"));
        QCOMPARE(w.lineFooter("amount"), QStringLiteral("105.00"));

        // The picture is taken only when DURORA_SCREENSHOTS names a directory, and only for the
        // sqlite run.
        if (qEnvironmentVariableIsSet("DURORA_SCREENSHOTS") && backend == u"sqlite") {
            w->resize(1280, 720);
            w->grab().save(qEnvironmentVariable("DURORA_SCREENSHOTS") + "/receipt-entering.png");
        }
        // Command 4 saves; an empty prompt log means nothing was refused.
        w.command(4);
        QCOMPARE(c.prompt.texts(), QStringList{});
        QCOMPARE(w->mode(), DocumentWindow::Mode::Browsing);
        QCOMPARE(c.data.value("purchase", "no", "purchaseid", 1).toString(), QStringLiteral("00000001"));
        QCOMPARE(c.data.value("purchase", "quantitysum", "purchaseid", 1).toInt(), 10);
        QCOMPARE(Money::fromVariant(c.data.value("purchase", "amountsum", "purchaseid", 1)).toDisplayString(), QStringLiteral("105.00"));
        QCOMPARE(c.data.value("purchase", "supplier", "purchaseid", 1).toString(), DocumentFixture::Supplier);
        const QList<QVariantList> stored = c.data.rows("purchasedetail", "purchaseid", 1);
        QCOMPARE(stored.size(), 1);
        // Stored columns are found through the account set's schema, since each row comes back as
        // a plain value list.
        const schema::Table &t = *schema::accountSet().table("purchasedetail");
        QCOMPARE(stored[0].at(t.columnIndex("x_3")).toInt(), 5);
        // The unused fourth size stays null rather than 0. brand, which was never typed, is stored
        // from the goods.
        QVERIFY(stored[0].at(t.columnIndex("x_4")).isNull());
        QCOMPARE(stored[0].at(t.columnIndex("sizeindex")).toInt(), 8);
        QCOMPARE(stored[0].at(t.columnIndex("brand")).toString(), QStringLiteral("雅"));
        QCOMPARE(w->sentStates().last(), FrameState::DocumentDetail);
        QCOMPARE(w->statusPanel(1, 0)->text(), QStringLiteral("当前记录:1"));
        // After the save, the lines are read-only again.
        QVERIFY(!(w.lineModel()->flags(w.lineModel()->index(0, x1)) & Qt::ItemIsEditable));
    }

    // Lines are stored as the cursor leaves them; Enter in the last cell adds a line.
    void linesAreStoredOneByOne()
    {
        Connected c(QStringLiteral("sqlite"));
        Window w(c, PurchaseDocuments::receipt());
        w.command(1);
        // The draft's id is read from the header dataset so that its lines can be counted in the
        // table.
        const qint64 draft = w->headerDataset()->value("purchaseid").toLongLong();
        w.fillHeader();
        // enterLine picks the goods and the colour, then types one size per string: 2 + 3 + 5 = 10
        // pieces.
        w.enterLine(QStringLiteral("A001"), QStringLiteral("01"), {"2", "3", "5"});
        QCOMPARE(w.lines()->currentIndex().column(), w.lineColumn("memo"));
        QLineEdit *memo = w.openEditor();
        QVERIFY(memo);
        QTest::keyClicks(memo, "x");
        // Return in the memo, the last cell, stores the line and opens a new one in Insert state
        // on row 1.
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(w->lineDataset()->state(), Dataset::State::Insert);
        QCOMPARE(c.data.count("purchasedetail", "purchaseid", draft), 1);
        QCOMPARE(c.data.value("purchasedetail", "memo", "purchaseid", draft).toString(), QStringLiteral("x"));
        QCOMPARE(w.lines()->currentIndex(), w.lines()->model()->index(1, 0));
        QCOMPARE(w->statusPanel(1, 0)->text(), QStringLiteral("当前记录:2"));
        // The same goods and colour again is refused when the cursor leaves it.
        answerPick(QStringLiteral("A001"));
        // Here Return in the goods and colour cells opens each pick, which takes the answer queued
        // just before it.
        QTest::keyClick(w.lines(), Qt::Key_Return);
        answerPick(QStringLiteral("01"));
        QTest::keyClick(w.lines(), Qt::Key_Return);
        w.typeSize("1");
        // AddLine leaves the line, which runs the duplicate check; the refused line is not stored.
        w->findChild<QAction *>(QStringLiteral("AddLine"))->trigger();
        QCOMPARE(c.prompt.texts(), QStringList{"同一货品色号不能重复，请重新输入！"});
        QCOMPARE(w->lineDataset()->state(), Dataset::State::Insert);
        QCOMPARE(c.data.count("purchasedetail"), 1);
        // The size typed stays in the line, its cell closed; Esc drops the
        // line being entered once the clerk agrees, Ctrl+D deletes the stored one.
        QVERIFY(!w.openEditor());
        QCOMPARE(w.cell(1, "x_1"), QStringLiteral("1"));
        c.prompt.clear();
        // Ok answers the question that Esc asks.
        c.prompt.answer(A::Ok);
        QTest::keyClick(w.lines(), Qt::Key_Escape);
        QCOMPARE(c.prompt.texts(), QStringList{"是否放弃当前记录？"});
        QCOMPARE(w->lineDataset()->state(), Dataset::State::Browse);
        QCOMPARE(w.lineModel()->rowCount(), 1);
        // The footer falls back to the stored line's 10 pieces.
        QCOMPARE(w.lineFooter("quantity"), QStringLiteral("10"));
        // RemoveLine deletes the stored line from the table at once.
        w->findChild<QAction *>(QStringLiteral("RemoveLine"))->trigger();
        QCOMPARE(c.data.count("purchasedetail"), 0);
        QCOMPARE(w.lineModel()->rowCount(), 0);
        // Outside adding and editing the line commands do nothing.
        w.command(5);
        // After cancelling, the lines grid offers no context menu.
        QCOMPARE(w.lines()->contextMenuPolicy(), Qt::NoContextMenu);
        w->findChild<QAction *>(QStringLiteral("AddLine"))->trigger();
        QCOMPARE(w->lineDataset()->state(), Dataset::State::Browse);
    }

    void stateCommands()
    {
        Connected c(QStringLiteral("sqlite"));
        c.data.saveDocument(receiptKind(), {DocumentFixture::line("A001", "01", {1})});
        Window w(c, PurchaseDocuments::receipt());
        // The only state sent so far is the list's.
        QCOMPARE(w->sentStates(), QList<int>{FrameState::DocumentList});
        // Command 11 resends the state of the current tab: the list state on tab 0 and the detail
        // state on tab 1.
        w.command(11);
        QCOMPARE(w->sentStates().last(), FrameState::DocumentList);
        w->tabs()->setCurrentIndex(1);
        w.command(11);
        QCOMPARE(w->sentStates().last(), FrameState::DocumentDetail);
        // Command 40 sends the edited state.
        w.command(40);
        QCOMPARE(w->sentStates().last(), FrameState::DocumentEdited);
        // The line computation on its own: quantity and amount from the sizes.
        w.command(2);
        // x_2 is set to 4 on a line of 1 piece, and command 10 recomputes: 1 + 4 = 5 pieces, 5 ×
        // 10.50 = 52.50.
        w->lineDataset()->setValue("x_2", 4);
        w.command(10);
        QCOMPARE(w->lineDataset()->value("quantity").toInt(), 5);
        QCOMPARE(Money::fromVariant(w->lineDataset()->value("amount")).toDisplayString(), QStringLiteral("52.50"));
        // Command 5 cancels the edit, so the stored quantity is still 1.
        w.command(5);
        QCOMPARE(w->sentStates().last(), FrameState::DocumentDetail);
        QCOMPARE(c.data.value("purchasedetail", "quantity", "purchaseid", 1).toInt(), 1);
        // Every listed command number exists; the receipt has no Button22.
        for (int n : {1, 2, 3, 4, 5, 6, 9, 10, 12, 17, 19, 20, 21, 23, 29, 30, 36, 37, 38, 39, 40})
            QVERIFY2(w->findChild<QAction *>(QStringLiteral("Button%1").arg(n)), qPrintable(QString::number(n)));
        QVERIFY(!w->findChild<QAction *>(QStringLiteral("Button22")));
        // Button30 carries the reversal text, the command exercised in flagCommands.
        QCOMPARE(w->findChild<QAction *>(QStringLiteral("Button30"))->text(), QStringLiteral("冲销"));
    }

    void returnWarnsWhenTheCursorLeavesALine()
    {
        Connected c(QStringLiteral("sqlite"));
        // The return window checks a line when focus leaves the lines grid, not only on AddLine.
        Window w(c, PurchaseDocuments::purchaseReturn());
        w.command(1);
        w->findChild<QAction *>(QStringLiteral("AddLine"))->trigger();
        w.lines()->setFocus();
        // Focus changes pass through the event loop, so the test waits until the grid really has
        // focus before moving away.
        QVERIFY(QTest::qWaitFor([&] { return w.lines()->hasFocus(); }));
        // Moving to the header's remark with an empty line shows the incomplete-data warning.
        w->editor("demo")->setFocus();
        QCOMPARE(c.prompt.texts(), QStringList{"数据资料不完整！"});
        // Dialogs opened from the lines are not "leaving".
        c.prompt.clear();
        w.lines()->setFocus();
        // An empty answer cancels the pick that F4 opens.
        answerPick(QString());
        QTest::keyClick(w.lines(), Qt::Key_F4);
        QCOMPARE(c.prompt.texts(), QStringList{});
    }

    void saveNamesTheFirstMissingValue_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("text");
        // Each row leaves one value out, and the message names that value. The rows follow the
        // check order: type, date, employee, goods, colour.
        QTest::newRow("type") << "type" << "采购类别不能为空！";
        QTest::newRow("date") << "date" << "采购日期不能为空！";
        QTest::newRow("employee") << "employee" << "经手人不能为空！";
        QTest::newRow("goods") << "goodsid" << "货品编码不能为空！";
        QTest::newRow("colour") << "colorno" << "货品颜色不能为空！";
    }
    void saveNamesTheFirstMissingValue()
    {
        QFETCH(QString, missing);
        QFETCH(QString, text);
        Connected c(QStringLiteral("sqlite"));
        Window w(c, PurchaseDocuments::receipt());
        w.command(1);
        // Every value except the missing one is filled in.
        if (missing != u"type")
            w.setType(QStringLiteral("采购"));
        if (missing != u"date")
            w.setDate(QDate(2004, 2, 1));
        if (missing != u"employee")
            w.pickLookup(QStringLiteral("employee"), DocumentFixture::Employee);
        if (missing != u"goodsid") {
            w->findChild<QAction *>(QStringLiteral("AddLine"))->trigger();
            answerPick(QStringLiteral("A001"));
            QTest::keyClick(w.lines(), Qt::Key_F4);
            if (missing != u"colorno") {
                answerPick(QStringLiteral("01"));
                QTest::keyClick(w.lines(), Qt::Key_F4);
            }
        }
        // The refused save keeps the window in Adding. No document with direction 1 exists, and no
        // line was stored.
        w.command(4);
        QCOMPARE(c.prompt.texts(), QStringList{text});
        QCOMPARE(w->mode(), DocumentWindow::Mode::Adding);
        QCOMPARE(c.data.count("purchase", "direction", 1), 0);
        QCOMPARE(c.data.count("purchasedetail"), 0);
    }

    // A value too long for its column is refused in the window's words: the
    // field as its label names it, and the document stays as typed.
    void tooLongNamesTheFieldsCaption()
    {
        Connected c(QStringLiteral("sqlite"));
        Window w(c, PurchaseDocuments::receipt());
        w.command(1);
        w.fillHeader();
        w.enterLine(QStringLiteral("A001"), QStringLiteral("01"), {QStringLiteral("1")});
        auto *memo = qobject_cast<QLineEdit *>(w->editor(QStringLiteral("demo")));
        QVERIFY(memo);
        // The editor holds typing to the column's width; a longer value (from
        // a pick list of an older set, say) reaches the save all the same.
        memo->setMaxLength(1000);
        // 101 characters, one past the limit named in the message.
        QTest::keyClicks(memo, QString(101, u'x'));
        c.prompt.clear();
        w.command(4);
        // The message names the field by its label 备注, not by its column demo, and gives the limit
        // of 100.
        QCOMPARE(c.prompt.texts(), QStringList{"备注 内容过长，最多 100 个字符！"});
        QCOMPARE(w->mode(), DocumentWindow::Mode::Adding);
        // The text stays as typed, so the clerk can shorten it.
        QCOMPARE(memo->text().size(), 101);
    }

    // Cancelling a new document after two lines were stored deletes those lines.
    void cancelDropsTheNewDocument()
    {
        Connected c(QStringLiteral("sqlite"));
        Window w(c, PurchaseDocuments::receipt());
        w.command(1);
        w.fillHeader();
        w.enterLine(QStringLiteral("A001"), QStringLiteral("01"), {"1"});
        w.enterLine(QStringLiteral("A001"), QStringLiteral("02"), {"2"});
        w->findChild<QAction *>(QStringLiteral("AddLine"))->trigger();  // stores the second line
        QCOMPARE(c.data.count("purchasedetail"), 2);
        QCOMPARE(c.data.count("purchase"), 1);  // the draft, listed nowhere
        QVERIFY(w.listed().size() <= 1);
        // Command 5 cancels without asking, deleting the draft header and both of its stored
        // lines.
        w.command(5);
        QCOMPARE(w->mode(), DocumentWindow::Mode::Browsing);
        QCOMPARE(c.data.count("purchasedetail"), 0);
        QCOMPARE(c.data.count("purchase"), 0);
        QCOMPARE(c.prompt.texts(), QStringList{});
        QCOMPARE(w.listed(), QStringList{});
    }

    void editAndDeleteRefusals_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("post");
        QTest::addColumn<QString>("text");
        // Command 2 is edit and command 3 is delete. The posted rows are audited first, as posting
        // requires.
        QTest::newRow("edit audited") << 2 << false << "单据经审核或记帐，不能修改！";
        QTest::newRow("edit posted") << 2 << true << "单据经审核或记帐，不能修改！";
        QTest::newRow("delete audited") << 3 << false << "单据已审核或记帐，不能删除！";
        QTest::newRow("delete posted") << 3 << true << "单据已审核或记帐，不能删除！";
    }
    void editAndDeleteRefusals()
    {
        QFETCH(int, command);
        QFETCH(bool, post);
        QFETCH(QString, text);
        Connected c(QStringLiteral("sqlite"));
        const qint64 id = c.data.saveDocument(receiptKind(), {DocumentFixture::line("A001", "01", {1})});
        QVERIFY(DocumentLifecycle::audit(c.data.db, receiptKind(), id, c.data.auditor(), DocumentFixture::Warehouse));
        if (post)
            QVERIFY(DocumentLifecycle::post(c.data.db, receiptKind(), id, c.data.auditor()));
        Window w(c, PurchaseDocuments::receipt());
        // Starting on the document tab shows that a refusal takes the window back to the list tab.
        w->tabs()->setCurrentIndex(1);
        w.command(command);
        QCOMPARE(c.prompt.texts(), QStringList{text});
        QCOMPARE(w->tabs()->currentIndex(), 0);
        QCOMPARE(w->mode(), DocumentWindow::Mode::Browsing);
        QCOMPARE(c.data.count("purchase"), 1);
    }

    void editAndDelete()
    {
        Connected c(QStringLiteral("sqlite"));
        c.data.saveDocument(receiptKind(), {DocumentFixture::line("A001", "01", {1})});
        c.data.saveDocument(receiptKind(), {DocumentFixture::line("A001", "01", {2}), DocumentFixture::line("A001", "02", {3})});
        Window w(c, PurchaseDocuments::receipt());
        // Row 1 is the second receipt, 00000002, which has two lines.
        w->headerDataset()->setCurrentRow(1);
        w.command(2);
        QCOMPARE(w->mode(), DocumentWindow::Mode::Editing);
        QCOMPARE(w->sentStates().last(), FrameState::DocumentEdited);
        auto *demo = qobject_cast<QLineEdit *>(w->editor("demo"));
        demo->selectAll();
        // selectAll comes first so that the typing replaces the remark.
        QTest::keyClicks(demo, "B-7");
        w.command(4);
        QCOMPARE(c.data.value("purchase", "demo", "purchaseid", 2).toString(), QStringLiteral("B-7"));
        // lastid is the id of the document just edited, 2.
        QCOMPARE(c.data.counter("lastid"), 2);
        // Delete asks first; Cancel keeps it.
        c.prompt.answer(A::Cancel);
        w.command(3);
        // The question names the kind and the number of the current row.
        QCOMPARE(c.prompt.lastText(), QStringLiteral("是否删除采购收货单00000002？"));
        QCOMPARE(w->tabs()->currentIndex(), 0);
        QCOMPARE(c.data.count("purchase"), 2);
        // With no Cancel queued, the second delete goes ahead, removing receipt 2 and its two
        // lines and leaving receipt 1 with its one line.
        w.command(3);
        QCOMPARE(c.data.count("purchase"), 1);
        QCOMPARE(c.data.count("purchasedetail"), 1);
        // 00000002 was the last number, so the counter returns to 1.
        QCOMPARE(c.data.counter("purchaseno_1"), 1);
        QCOMPARE(w.listed(), QStringList{"00000001"});
        QCOMPARE(w->statusPanel(0, 0)->text(), QStringLiteral("当前记录:1"));
    }

    void auditAsksForTheWarehouse()
    {
        Connected c(QStringLiteral("sqlite"));
        // Three lines, each becoming one line of the stock document that the audit writes.
        const qint64 id = c.data.saveDocument(receiptKind(), {DocumentFixture::line("A001", "01", {1}),
                                                               DocumentFixture::line("A001", "02", {2}),
                                                               DocumentFixture::line("B002", "01", {3})});
        Window w(c, PurchaseDocuments::receipt());
        // Not on the document tab.
        w->tabs()->setCurrentIndex(1);
        // Command 21 is audit in the receipt window; on the document tab it does nothing, not even
        // ask.
        w.command(21);
        QCOMPARE(c.prompt.texts(), QStringList{});
        w->tabs()->setCurrentIndex(0);
        // Cancelling the warehouse dialog leaves it unaudited.
        auto cancelled = answerPick(QString());
        // The question comes first, then the warehouse pick. Cancelling the pick leaves the
        // receipt unaudited and writes no stock document.
        w.command(21);
        QCOMPARE(c.prompt.texts(), QStringList{"是否审核采购收货单00000001？"});
        QCOMPARE(cancelled->caption, QStringLiteral("查询"));
        QCOMPARE(cancelled->rows, (QStringList{DocumentFixture::Warehouse, "分仓"}));
        QCOMPARE(c.data.value("purchase", "auditflag", "purchaseid", id).toBool(), false);
        QCOMPARE(c.data.count("stock"), 0);
        // Cancel at the question asks for no warehouse.
        c.prompt.answer(A::Cancel);
        // Cancel at the question stops before any warehouse is asked for.
        w.command(21);
        QCOMPARE(c.data.count("stock"), 0);
        c.prompt.clear();
        answerPick(QStringLiteral("分仓"));
        // Confirm, then 分仓. The warehouse and the auditor are stored, one stock document with 3
        // lines is written, and the stock counter starts at 1.
        w.command(21);
        QCOMPARE(c.prompt.texts(), (QStringList{"是否审核采购收货单00000001？", "采购收货单00000001审核成功！"}));
        QCOMPARE(c.data.value("purchase", "warehouse", "purchaseid", id).toString(), QStringLiteral("分仓"));
        QCOMPARE(c.data.value("purchase", "audit", "purchaseid", id).toString(), QStringLiteral("王五"));
        QCOMPARE(c.data.count("stock"), 1);
        QCOMPARE(c.data.count("stockdetail"), 3);
        QCOMPARE(c.data.counter("stockno_1"), 1);
        QCOMPARE(w->statusPanel(0, 2)->text(), QStringLiteral("审核:王五"));
        c.prompt.clear();
        // A second audit is refused.
        w.command(21);
        QCOMPARE(c.prompt.texts(), QStringList{"该单据已经审核！"});
    }

    void flagCommands()
    {
        Connected c(QStringLiteral("sqlite"));
        const qint64 id = c.data.saveDocument(receiptKind(), {DocumentFixture::line("A001", "01", {1})});
        Window w(c, PurchaseDocuments::receipt());
        // run clears the prompt log, runs one command and returns only the texts that command
        // showed.
        auto run = [&](int command) {
            c.prompt.clear();
            w.command(command);
            return c.prompt.texts();
        };
        // In the receipt window, 38 posts, 23 cancels the audit, 30 reverses and 39 unposts. On an
        // unaudited receipt each is refused; reversal asks first and then refuses.
        QCOMPARE(run(38), QStringList{"采购收货单00000001未审核，不能记帐！"});
        QCOMPARE(run(23), QStringList{"该单据未审核，不能取消！"});
        c.prompt.answer(A::Ok);
        QCOMPARE(run(30), (QStringList{"是否冲销采购收货单00000001？", "该单据未审核，不能冲销！"}));
        // The audit is done through the lifecycle, outside the window, so the header dataset is
        // refreshed before the window acts on it.
        QVERIFY(DocumentLifecycle::audit(c.data.db, receiptKind(), id, c.data.auditor(), DocumentFixture::Warehouse));
        w.command(14);
        w->headerDataset()->refresh();
        // Post succeeds; a second post is refused.
        QCOMPARE(run(38), (QStringList{"是否记帐采购收货单00000001？", "采购收货单00000001记帐成功！"}));
        QCOMPARE(run(38), QStringList{"采购收货单00000001已经记帐！"});
        // A posted receipt keeps its audit until it is unposted.
        QCOMPARE(run(23), QStringList{"该单据已记帐，不能取消审核！"});
        QCOMPARE(run(39), (QStringList{"是否反记帐采购收货单00000001？", "采购收货单00000001反记帐成功！"}));
        QCOMPARE(run(39), QStringList{"采购收货单00000001未记帐，不能反记帐！"});
        // Reversing writes a new receipt, 00000002, whose remark names the reversed one; a second
        // reversal is refused.
        QCOMPARE(run(30), (QStringList{"是否冲销采购收货单00000001？", "采购收货单00000001冲销成功！"}));
        QCOMPARE(w.listed(), (QStringList{"00000001", "00000002"}));
        QCOMPARE(run(30), QStringList{"该单据已冲销！"});
        // After the reversal the audit can still be cancelled, and the original's usedflag then
        // reads false.
        QCOMPARE(run(23), (QStringList{"是否取消审核采购收货单00000001？", "采购收货单00000001取消审核成功！"}));
        QCOMPARE(c.data.value("purchase", "usedflag", "purchaseid", id).toBool(), false);
        QCOMPARE(c.data.value("purchase", "demo", "purchaseid", 2).toString(), QStringLiteral("冲销采购收货单00000001"));
    }

    void returnWindow_data() { testing::addBackendRows(); }
    void returnWindow()
    {
        QFETCH(QString, backend);
        Connected c(backend);
        // Three receipts take ids 1 to 3. The return saved below therefore gets id 4, and its
        // number 00000001 comes from its own counter.
        for (int i = 0; i < 3; ++i)
            c.data.saveDocument(receiptKind(), {DocumentFixture::line("A001", "01", {1})});
        Window w(c, PurchaseDocuments::purchaseReturn());
        QCOMPARE(w->objectName(), QStringLiteral("TForm26"));
        QCOMPARE(w->tabs()->tabText(0), QStringLiteral("采购退货单列表"));
        QCOMPARE(w.listed(), QStringList{});
        w.command(1);
        QCOMPARE(qobject_cast<QLineEdit *>(w->editor("no"))->text(), QStringLiteral("00000001"));
        auto *type = qobject_cast<QComboBox *>(w->editor("type"));
        // The type combo offers a single type for the return.
        QCOMPARE(type->count(), 1);
        w.setType(QStringLiteral("采购退货"));
        w.setDate(QDate(2004, 2, 3));
        w.pickLookup(QStringLiteral("employee"), DocumentFixture::Employee);
        w.enterLine(QStringLiteral("B002"), QStringLiteral("01"), {"1", "2"});
        c.prompt.clear();
        w.command(4);
        QCOMPARE(c.prompt.texts(), QStringList{});
        QCOMPARE(w.listed(), QStringList{"00000001"});
        // The return is stored with direction -1.
        QCOMPARE(c.data.value("purchase", "direction", "purchaseid", 4).toInt(), -1);
        QCOMPARE(c.data.counter("purchaseno_2"), 1);
        // The type criterion "采购" lists no return.
        w->tabs()->setCurrentIndex(0);
        w->findChild<QComboBox *>(QStringLiteral("wwDBComboBox3"))->setEditText(QStringLiteral("采购"));
        QTest::mouseClick(w->findChild<QAbstractButton *>(QStringLiteral("SearchButton")), Qt::LeftButton);
        // The criterion is not a prefix match, so the return type 采购退货 is not listed for "采购".
        QCOMPARE(w.listed(), QStringList{});
        QTest::mouseClick(w->findChild<QAbstractButton *>(QStringLiteral("ClearButton")), Qt::LeftButton);
        // Posting an unaudited return: the short notice, nothing changes, no edit state.
        c.prompt.clear();
        // The return window numbers its commands differently: 30 posts, 22 audits, 31 unposts and
        // 21 reverses.
        w.command(30);
        QCOMPARE(c.prompt.texts(), QStringList{"单据未审核，不能记帐！"});
        QCOMPARE(w->headerDataset()->state(), Dataset::State::Browse);
        c.prompt.clear();
        answerPick(DocumentFixture::Warehouse);
        w.command(22);
        QCOMPARE(c.prompt.texts(), (QStringList{"是否审核采购退货单00000001？", "采购退货单00000001审核成功！"}));
        // The return's stock document carries its type and direction -1, and draws its number from
        // stockno_2.
        QCOMPARE(c.data.value("stock", "type", "stockid", 1).toString(), QStringLiteral("采购退货"));
        QCOMPARE(c.data.value("stock", "direction", "stockid", 1).toInt(), -1);
        QCOMPARE(c.data.counter("stockno_2"), 1);
        c.prompt.clear();
        w.command(30);
        // Posting a return asks a plain question that names neither kind nor number.
        QCOMPARE(c.prompt.texts(), (QStringList{"是否确定记帐？", "记帐成功！"}));
        // Unposting asks nothing.
        c.prompt.clear();
        w.command(31);
        QCOMPARE(c.prompt.texts(), QStringList{"反记帐成功！"});
        QCOMPARE(c.data.value("purchase", "tallyflag", "purchaseid", 4).toBool(), false);
        c.prompt.clear();
        w.command(21);
        // The reversal is document 5 and takes the next return number, 00000002.
        QCOMPARE(c.prompt.texts(), (QStringList{"是否冲销采购退货单00000001？", "采购退货单00000001冲销成功！"}));
        QCOMPARE(c.data.value("purchase", "demo", "purchaseid", 5).toString(), QStringLiteral("冲销采购退货单00000001"));
        QCOMPARE(c.data.value("purchase", "no", "purchaseid", 5).toString(), QStringLiteral("00000002"));
        // The preview prints the receipt's header labels; "打印" the list layout on both tabs.
        w->tabs()->setCurrentIndex(1);
        QCOMPARE(w->printTexts(true).title, QStringLiteral("采购退货单"));
        QVERIFY(w->printTexts(true).headerLine.startsWith(QStringLiteral("采购单号：00000001")));
        // printTexts(false) gives the return no header line.
        QVERIFY(w->printTexts(false).headerLine.isEmpty());
    }

    void tabsStayWhileEntering()
    {
        Connected c(QStringLiteral("sqlite"));
        Window w(c, PurchaseDocuments::receipt());
        // The tab shown while the refusal is on the screen.
        struct TabAtPrompt : Prompt::Backend {
            ScriptedPrompt &script;
            QTabWidget *tabs;
            QList<int> shown;
            // The watch installs itself as the prompt backend when built and restores the script
            // when destroyed, so it only applies within this test.
            TabAtPrompt(ScriptedPrompt &s, QTabWidget *t) : script(s), tabs(t) { Prompt::setBackend(this); }
            ~TabAtPrompt() override { Prompt::setBackend(&script); }
            Prompt::Answer ask(Prompt::Kind kind, const QString &caption, const QString &text, QWidget *parent) override
            {
                shown << tabs->currentIndex();
                // The call is forwarded to the script, so the texts and answers still come from
                // it.
                return script.ask(kind, caption, text, parent);
            }
        } watch(c.prompt, w->tabs());
        w.command(1);
        // While adding, leaving the document tab is refused. The warning is shown while tab 1 is
        // still current, and the tab stays there.
        w->tabs()->setCurrentIndex(0);
        QCOMPARE(c.prompt.texts(), QStringList{"数据资料不完整！"});
        QCOMPARE(watch.shown, QList<int>{1});
        QCOMPARE(w->tabs()->currentIndex(), 1);
        // After the cancel, the switch goes through with no further prompt.
        w.command(5);
        w->tabs()->setCurrentIndex(0);
        QCOMPARE(w->tabs()->currentIndex(), 0);
        QCOMPARE(c.prompt.texts().size(), 1);
    }

    void closingWhileEntering_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("saved");
        // The close question offers Yes/No/Cancel. Yes saves and keeps the window open, No cancels
        // the document and closes, and Cancel keeps both.
        QTest::newRow("yes saves and stays") << int(A::Yes) << false << 1;
        QTest::newRow("no cancels and closes") << int(A::No) << true << 0;
        QTest::newRow("cancel stays") << int(A::Cancel) << false << 0;
    }
    void closingWhileEntering()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(int, saved);
        Connected c(QStringLiteral("sqlite"));
        Window w(c, PurchaseDocuments::receipt());
        w.command(1);
        w.fillHeader();
        // One line of 4 pieces, so there is something to save.
        w.enterLine(QStringLiteral("A001"), QStringLiteral("01"), {"4"});
        c.prompt.clear();
        c.prompt.answer(A(answer));
        w->close();
        QCOMPARE(c.prompt.texts().value(0), QStringLiteral("数据已修改,是否保存？"));
        QCOMPARE(c.prompt.entries().value(0).kind, Prompt::Kind::YesNoCancel);
        QCOMPARE(w->isVisible(), !closes);
        // A saved document has direction 1; the draft has none.
        QCOMPARE(c.data.count("purchase", "direction", 1), saved);
        if (closes) {
            // Closing sends NoWindow, leaves no draft behind and closes the data module's
            // wwTable35 dataset.
            QCOMPARE(w->sentStates().last(), FrameState::NoWindow);
            QCOMPARE(c.data.count("purchase"), 0);  // no draft left
            QVERIFY(!c.dm.dataset("wwTable35")->isOpen());
        }
    }

    // The key that opens a pick and the keys after it all count, and Enter takes the row they name.
    void typingIntoAPickKeepsEveryKey_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("picked");
        QTest::newRow("goods code") << "goodsid" << "TX24002" << "TX24002";
        QTest::newRow("goods digits") << "goodsid" << "007" << "007";
        // X24002 must pick itself rather than XX24001 or TX24002, which contain it. AB must pick
        // AB甲 rather than B乙.
        QTest::newRow("goods named by the rest") << "goodsid" << "X24002" << "X24002";
        QTest::newRow("header supplier") << "supplier" << "AB" << "AB甲";
    }
    void typingIntoAPickKeepsEveryKey()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, picked);
        Connected c(QStringLiteral("sqlite"));
        // Goods and suppliers are inserted under the tables' column names exactly as they are
        // spelled.
        for (const char *id : {"001", "007", "XX24001", "TX24002", "X24002"})
            c.data.insert("货品", {{"goodsid", id}, {"name", QStringLiteral("货品") + id}, {"goodstype", "T恤"},
                                   {"kind", "自己销"}, {"unit", "件"}, {"parchasedprice", "1.00"}});
        c.data.insert("供应商", {{"code", "S2"}, {"suppier", "B乙"}});
        c.data.insert("供应商", {{"code", "S3"}, {"suppier", "AB甲"}});
        Window w(c, PurchaseDocuments::receipt());
        w.command(1);
        QWidget *target = nullptr;
        if (field == u"goodsid") {
            w->findChild<QAction *>(QStringLiteral("AddLine"))->trigger();
            target = w.lines();
        } else {
            // For a header field, the keys go to the lookup's line edit.
            target = qobject_cast<LookupField *>(w->editor(field))->lineEdit();
        }
        target->setFocus();
        // The first key opens the list; the others land wherever the focus then is.
        QString searched;
        // Queued before the first key, this runs once the modal pick is active. It types the
        // remaining keys into whatever has focus, records the dialog's search text and confirms
        // with Return.
        QTimer::singleShot(0, [&searched, typed] {
            QVERIFY(QTest::qWaitForWindowActive(QApplication::activeModalWidget()));
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            QTest::keyClicks(focus, typed.mid(1));
            if (auto *dialog = qobject_cast<LookupDialog *>(QApplication::activeModalWidget()))
                searched = dialog->searchLine()->text();
            QTest::keyClick(focus, Qt::Key_Return);
        });
        // The first key opens the pick, and keyClick returns only after the dialog has closed.
        QTest::keyClick(target, typed.at(0).toLatin1());
        // The search text equals the whole typed text, so neither the opening key nor any later
        // key is lost.
        QCOMPARE(searched, typed);
        if (field == u"goodsid")
            QCOMPARE(w.cell(0, "goodsid"), picked);
        else
            QCOMPARE(qobject_cast<LookupField *>(w->editor(field))->text(), picked);
        // The pick leaves the header dataset in editing state.
        QCOMPARE(w->headerDataset()->isEditing(), true);
    }

    // Enter past the last cell adds a line; saving drops it while nothing was typed into it.
    void savingAfterEnterPastTheLastCell_data()
    {
        QTest::addColumn<bool>("closing");     // "是" in the closing question instead of "保存"
        QTest::addColumn<bool>("typeRemark");  // something typed into the new line
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("saved");
        // Three rows: a plain save; Yes to the closing question; and something typed into the new
        // line, which is then checked and refused.
        QTest::newRow("save") << false << false << QStringList{} << 1;
        QTest::newRow("yes on closing") << true << false << QStringList{"数据已修改,是否保存？"} << 1;
        QTest::newRow("begun line still checked") << false << true << QStringList{"货品编码不能为空！"} << 0;
    }
    void savingAfterEnterPastTheLastCell()
    {
        QFETCH(bool, closing);
        QFETCH(bool, typeRemark);
        QFETCH(QStringList, texts);
        QFETCH(int, saved);
        Connected c(QStringLiteral("sqlite"));
        Window w(c, PurchaseDocuments::receipt());
        w.command(1);
        w.fillHeader();
        w.enterLine(QStringLiteral("A001"), QStringLiteral("01"), {"2", "3", "5"});
        QLineEdit *memo = w.openEditor();
        QVERIFY(memo);
        // Return in the memo stores the line and opens a new one on row 1.
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(w->lineDataset()->state(), Dataset::State::Insert);
        QCOMPARE(w.lines()->currentIndex().row(), 1);
        if (typeRemark) {
            // Typing into the new line's memo makes it a begun line. Tab closes the editor and
            // writes x to the line dataset.
            w.lines()->setCurrentIndex(w.lines()->model()->index(1, w.lineColumn("memo")));
            QTest::keyClicks(w.lines(), "x");
            QLineEdit *editor = w.openEditor();
            QVERIFY(editor);
            QTest::keyClick(editor, Qt::Key_Tab);
            QCOMPARE(w->lineDataset()->value("memo").toString(), QStringLiteral("x"));
        }
        c.prompt.clear();
        if (closing) {
            c.prompt.answer(A::Yes);
            w->close();
        } else {
            w.command(4);
        }
        QCOMPARE(c.prompt.texts(), texts);
        QCOMPARE(c.data.count("purchase", "direction", 1), saved);
        // A refused save leaves the window in Adding. A good one returns to Browsing with only the
        // first line stored and the untouched second line dropped.
        QCOMPARE(w->mode(), saved ? DocumentWindow::Mode::Browsing : DocumentWindow::Mode::Adding);
        if (saved)
            QCOMPARE(c.data.count("purchasedetail", "purchaseid", w->headerDataset()->value("purchaseid")), 1);
    }

    // The toolbar follows the tab, however it is reached.
    void documentTabSendsItsState()
    {
        Connected c(QStringLiteral("sqlite"));
        c.data.saveDocument(receiptKind(), {DocumentFixture::line("A001", "01", {1})});
        Window w(c, PurchaseDocuments::receipt());
        QCOMPARE(w->sentStates(), QList<int>{FrameState::DocumentList});
        DataGrid *list = w->listGrid();
        const QRect cell = list->visualRect(list->model()->index(0, w->listModel()->columnOf("supplier")));
        QVERIFY(cell.isValid());
        // A double-click: the first click, then the second one.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        // The double-click opens the document tab and sends the detail state.
        QCOMPARE(w->tabs()->currentIndex(), 1);
        QCOMPARE(w->sentStates().last(), FrameState::DocumentDetail);
        QTabBar *bar = w->tabs()->tabBar();
        // Each click on the tab bar sends the state of the tab it reaches.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        QCOMPARE(w->sentStates().last(), FrameState::DocumentList);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        QCOMPARE(w->sentStates().last(), FrameState::DocumentDetail);
        // Audit does nothing on the document tab.
        w.command(21);
        QCOMPARE(c.prompt.texts(), QStringList{});
    }

    void gridTools()
    {
        Connected c(QStringLiteral("sqlite"));
        c.data.saveDocument(receiptKind(), {DocumentFixture::line("A001", "01", {1})});
        Window w(c, PurchaseDocuments::receipt());
        DataGrid *list = w->listGrid();
        const DatasetModel *model = w->listModel();
        // The list opens with one frozen column, the number.
        QCOMPARE(list->frozenColumns(), 1);
        // Frozen up to the table position of the current column's field: supplier is 4th in purchase.
        list->setCurrentCell(0, model->columnOf("supplier"));
        // Command 24 freezes up to the current column, and command 25 unfreezes everything.
        w.command(24);
        QCOMPARE(list->frozenColumns(), 4);
        w.command(25);
        QCOMPARE(list->frozenColumns(), 0);
        // Command 26 fits the visible columns to the viewport exactly. Command 27 goes back to
        // fixed widths, with demo at 175.
        w.command(26);
        QVERIFY(list->fitsToWidth());
        int total = 0;
        for (int col = 0; col < model->columnCount(); ++col)
            if (!list->isColumnHidden(col))
                total += list->columnWidth(col);
        QCOMPARE(total, list->viewport()->width());
        w.command(27);
        QVERIFY(!list->fitsToWidth());
        QCOMPARE(list->columnWidth(model->columnOf("demo")), 175);
        // Navigator binding follows the tab.
        QCOMPARE(w->navigatorList(), w->headerDataset());
        w->tabs()->setCurrentIndex(1);
        // Command 28 binds the navigator to the current tab's dataset, the lines on tab 1.
        w.command(28);
        QCOMPARE(w->navigatorList(), w->lineDataset());
    }

    // A double-click opens the document under the mouse, in the frozen
    // "单据号" column as in the others.
    void doubleClickOpensTheDocument_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("frozen 单据号") << "no";
        QTest::newRow("supplier") << "supplier";
    }
    void doubleClickOpensTheDocument()
    {
        QFETCH(QString, field);
        Connected c(QStringLiteral("sqlite"));
        c.data.saveDocument(receiptKind(), {DocumentFixture::line("A001", "01", {1})});
        c.data.saveDocument(receiptKind(), {DocumentFixture::line("B002", "01", {2})});
        Window w(c, PurchaseDocuments::receipt());
        DataGrid *list = w->listGrid();
        QCOMPARE(list->frozenColumns(), 1);
        // Row 1 is the second receipt, 00000002.
        const QRect cell = list->visualRect(list->model()->index(1, w->listModel()->columnOf(field)));
        // Where the clerk sees the cell: the frozen column lies over the grid.
        const QPoint at = list->viewport()->mapTo(list, cell.center());
        // childAt finds the widget actually under the point: the frozen overlay for "no", the
        // viewport for any other column.
        QWidget *target = list->childAt(at);
        QVERIFY(target);
        QCOMPARE(target != list->viewport(), field == u"no");
        // A click and then a double-click, as a real double-click delivers them.
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(list, at));
        QTest::mouseDClick(target, Qt::LeftButton, {}, target->mapFrom(list, at));
        QCOMPARE(w->tabs()->currentIndex(), 1);
        QCOMPARE(w->headerDataset()->value(QStringLiteral("no")).toString(), QStringLiteral("00000002"));
    }

    // The preview's pages, written to PDF; with DURORA_SCREENSHOTS set, the
    // window's tabs and the preview are also saved as pictures there.
    void printsWithItsTemplates()
    {
        Connected c(QStringLiteral("sqlite"));
        // An audited receipt of 10, 3 and 36 pieces, plus an unaudited one, so the footer has an
        // auditor to print.
        const qint64 id = c.data.saveDocument(receiptKind(), {DocumentFixture::line("A001", "01", {2, 3, 5}),
                                                               DocumentFixture::line("A001", "02", {1, 1, 1}),
                                                               DocumentFixture::line("B002", "01", {1, 2, 3, 4, 5, 6, 7, 8})});
        QVERIFY(DocumentLifecycle::audit(c.data.db, receiptKind(), id, c.data.auditor(), DocumentFixture::Warehouse));
        c.data.saveDocument(receiptKind(), {DocumentFixture::line("B002", "01", {4})});
        Window w(c, PurchaseDocuments::receipt());
        w->resize(1280, 720);
        QTemporaryDir dir;
        // Pictures go to DURORA_SCREENSHOTS when it is set, and otherwise to a temporary directory
        // removed at the end of the test.
        const QString shots = qEnvironmentVariable("DURORA_SCREENSHOTS", dir.path());
        w->listGrid()->setFocus();
        QVERIFY(w->grab().save(shots + "/receipt-list.png"));
        QVERIFY(w->printTexts(true).headerLine.isEmpty());  // the list prints title and footer only
        w->tabs()->setCurrentIndex(1);
        QVERIFY(w->grab().save(shots + "/receipt-document.png"));

        // Dates print in the locale's short format, so the expected texts are built the same way.
        const QString day = QLocale().toString(QDate(2004, 2, 1), QLocale::ShortFormat);
        const QString today = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
        const GridPrintJob::Texts texts = w->printTexts(true);
        QCOMPARE(texts.title, QStringLiteral("采购收货单"));
        QCOMPARE(texts.headerLine, QStringLiteral("采购单号：00000001    采购类别：采购    采购日期：%1    厂商名称：%2    部门：采购部    经手人：张三")
                                       .arg(day, DocumentFixture::Supplier));
        // The footer holds the signature, preparer, auditor and today's print date, ending with
        // the tag as given.
        QCOMPARE(texts.footer, (QStringList{"签字：", "制表：王五", "审核：王五", "打印日期：" + today, "[QELNA]"}));
        // printTexts(false) gives the same header line on the document tab.
        QVERIFY(w->printTexts(false).headerLine == texts.headerLine);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(shots + "/receipt-preview.pdf");
        printer.setPageOrientation(QPageLayout::Landscape);
        // printTo writes the preview's pages to PDF; a file over 1000 bytes shows that pages were
        // written.
        w->printTo(&printer, true);
        QVERIFY(QFileInfo(shots + "/receipt-preview.pdf").size() > 1000);

        QPrinter screen(QPrinter::ScreenResolution);
        screen.setPageOrientation(QPageLayout::Landscape);
        QPrintPreviewDialog dialog(&screen);
        // The preview dialog repaints through paintRequested, so printTo is connected to it with
        // the window as context.
        connect(&dialog, &QPrintPreviewDialog::paintRequested, w.w, [&](QPrinter *p) { w->printTo(p, true); });
        dialog.resize(1200, 900);
        // Queued before exec, this grabs the shown dialog and accepts it so that exec returns.
        QTimer::singleShot(0, &dialog, [&] {
            QVERIFY(dialog.grab().save(shots + "/receipt-preview.png"));
            dialog.accept();
        });
        dialog.exec();
        QVERIFY(QFileInfo(shots + "/receipt-preview.png").size() > 1000);
    }
};

QTEST_MAIN(TestDocumentWindow)
#include "tst_documentwindow.moc"
