// The stock-in, stock-out, transfer and stocktake windows: one document
// window each, driven offscreen through their commands with a scripted Prompt.
#include "engine/data/Dataset.h"
#include "engine/documents/DocumentLifecycle.h"
#include "engine/documents/DocumentStore.h"
#include "client/frame/ChildCommands.h"
#include "client/session/ClientStyle.h"
#include "client/warehouse/WarehouseDocuments.h"
#include "engine/warehouse/WarehouseKinds.h"
#include "tests/client/documents/WindowDriver.h"
#include "tests/engine/documents/StockDocuments.h"
#include "tests/engine/documents/StockOnHand.h"

#include <QLabel>
#include <QTabWidget>

namespace {

// Name of a second warehouse. Transfers use it as the receiving side, while
// DocumentFixture::Warehouse gives the stock out.
const QString kBranch = QStringLiteral("分仓");

using StockDocuments::bandLine;
using StockDocuments::headerWith;

// Maps a window's object name to its description. Any name other than the three checked falls
// through to stocktake, so a misspelt name quietly gets the stocktake window.
const DocumentDescription &described(const QString &window)
{
    if (window == u"TForm21") return WarehouseDocuments::stockIn();
    if (window == u"TForm22") return WarehouseDocuments::stockOut();
    if (window == u"TForm23") return WarehouseDocuments::transfer();
    return WarehouseDocuments::stocktake();
}

// Two saved documents of the window's kind, the first audited, as a clerk would find them.
void twoDocuments(DocumentFixture &f, const QString &window)
{
    const DocumentKind &kind = described(window).kind;
    QVariantMap h;
    QList<QVariantMap> lines{DocumentFixture::line("A001", "01", {2, 3, 5}), DocumentFixture::line("B002", "01", {1, 2, 3, 4, 5, 6, 7, 8})};
    // Stock-in and stock-out take a type and a single warehouse, and keep the plain lines built
    // above.
    if (window == u"TForm21" || window == u"TForm22") {
        h = headerWith({{"type", window == u"TForm21" ? "初始库存" : "销售"}, {"warehouse", DocumentFixture::Warehouse}});
    } else if (window == u"TForm23") {
        // Transfers name both warehouses and use band lines, with the branch receiving and the
        // fixture's warehouse giving.
        h = headerWith({{"warehouseinid", kBranch}, {"warehouseoutid", DocumentFixture::Warehouse}});
        lines = {bandLine("A001", "01", {2, 3, 5}), bandLine("B002", "01", {1, 2, 3, 4, 5, 6, 7, 8})};
    } else {
        h = headerWith({{"warehouse", DocumentFixture::Warehouse}});
        lines = {bandLine("A001", "01", {2, -3, 0}), bandLine("B002", "01", {-1, 0, 0, 0, 0, 0, 0, 4})};
    }
    const qint64 id = f.saveDocument(kind, lines, h);
    // The first document is audited before the second is saved, so the list ends up holding one
    // audited and one unaudited document.
    if (!DocumentLifecycle::audit(f.db, kind, id, f.auditor()))
        qFatal("audit failed");
    // The second document is saved with only the first line, under the same header values.
    f.saveDocument(kind, {lines.first()}, h);
}

}  // namespace

class TestWarehouseWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ClientStyle::apply(*static_cast<QApplication *>(QCoreApplication::instance())); }

    // Caption, tabs, the commands the main window runs in each, and the
    // list without the drafts of documents being entered elsewhere. With
    // DURORA_SCREENSHOTS set, both tabs are saved as pictures there.
    void windowsAsTheMainWindowSeesThem_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("menu");
        // Reverse, Audit, Unaudit, Post, Unpost, Freeze, Unfreeze, Fit, Restore, Preview, Print.
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("stock-in") << "TForm21" << "进仓单" << 1 << QList<int>{28, 21, 23, 24, 26, 29, 30, 31, 32, 34, 35};
        QTest::newRow("stock-out") << "TForm22" << "出仓单" << 1 << QList<int>{28, 21, 23, 24, 26, 29, 30, 31, 32, 34, 35};
        // Stock-in and stock-out route the same numbers. Transfer and stocktake hold 0 in the Post
        // and Unpost positions, where their windows route no number.
        QTest::newRow("transfer") << "TForm23" << "转仓单" << 2 << QList<int>{28, 21, 23, 0, 0, 24, 25, 26, 27, 33, 34};
        QTest::newRow("stocktake") << "TForm25" << "盘点单" << 2 << QList<int>{28, 31, 33, 0, 0, 26, 27, 29, 30, 38, 39};
    }
    void windowsAsTheMainWindowSeesThem()
    {
        QFETCH(QString, window);
        QFETCH(QString, caption);
        QFETCH(int, menu);
        QFETCH(QList<int>, numbers);
        Connected c(QStringLiteral("sqlite"));
        twoDocuments(c.data, window);
        const DocumentDescription &d = described(window);
        // A document being entered on another workstation.
        qint64 draft = 0;
        // The draft belongs to workstation "other", so the list checked below must show only the
        // two saved numbers and leave this draft out.
        QVERIFY(DocumentStore::startDraft(c.data.db, d.kind, c.data.auditor(), &draft, {QStringLiteral("other"), 1}));
        Window w(c, d);
        QCOMPARE(w->objectName(), window);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->tabs()->tabText(0), caption + QStringLiteral("列表"));
        QCOMPARE(w->tabs()->tabText(1), caption + QStringLiteral("单据"));
        QCOMPARE(w.listed(), (QStringList{"00000001", "00000002"}));
        // The status panel points at record 2, the last of the two listed documents.
        QCOMPARE(w->statusPanel(0, 0)->text(), QStringLiteral("当前记录:2"));
        QCOMPARE(d.listMenu, menu);
        QList<int> routed;
        // The commands are gathered in the same order as the numbers column, so the two lists
        // compare position by position.
        for (ChildCommand command : {ChildCommand::Reverse, ChildCommand::Audit, ChildCommand::Unaudit, ChildCommand::Post,
                                     ChildCommand::Unpost, ChildCommand::Freeze, ChildCommand::Unfreeze, ChildCommand::FitWidths,
                                     ChildCommand::RestoreWidths, ChildCommand::PrintPreview, ChildCommand::Print})
            routed << w->commandNumber(command);
        QCOMPARE(routed, numbers);
        // The editing commands follow a fixed rule instead of a table: in every kind, each routes
        // to its enumeration value plus one.
        for (ChildCommand command : {ChildCommand::Add, ChildCommand::Modify, ChildCommand::Delete, ChildCommand::Save, ChildCommand::Cancel})
            QCOMPARE(w->commandNumber(command), int(command) + 1);
        // Pictures are taken only when the variable names a folder: the list tab first, then tab 1
        // after switching to it.
        if (qEnvironmentVariableIsSet("DURORA_SCREENSHOTS")) {
            const QString shots = qEnvironmentVariable("DURORA_SCREENSHOTS");
            w->resize(1280, 720);
            w->grab().save(shots + u'/' + window + QStringLiteral("-list.png"));
            w->tabs()->setCurrentIndex(1);
            w->grab().save(shots + u'/' + window + QStringLiteral("-document.png"));
        }
    }

    // A transfer typed in, saved, audited, and its stock moved.
    void transferEnteredAndAudited()
    {
        Connected c(QStringLiteral("sqlite"));
        Window w(c, WarehouseDocuments::transfer());
        // Command 1 starts a new document, and its number field starts at 00000001 because the set
        // holds no transfer yet.
        w.command(1);
        QCOMPARE(qobject_cast<QLineEdit *>(w->editor("no"))->text(), QStringLiteral("00000001"));
        w.setDate(QDate(2004, 3, 2));
        w.pickLookup("warehouseinid", kBranch);
        w.pickLookup("warehouseoutid", DocumentFixture::Warehouse);
        // Prompt texts accumulate, so the list is cleared before each save to see only that save's
        // messages.
        c.prompt.clear();
        // Saving before an employee is picked must fail with exactly one prompt; the same command
        // is repeated once the employee is set.
        w.command(4);
        QCOMPARE(c.prompt.texts(), QStringList{"经手人不能为空！"});
        w.pickLookup("employee", DocumentFixture::Employee);
        // Sizes 5 and 1 on one line, so the stored header's quantitysum is 5 + 1 = 6.
        w.enterLine("A001", "01", {"5", "1"});
        QCOMPARE(w.cell(0, "unitprice"), QStringLiteral("30.00"));  // the retail price
        c.prompt.clear();
        w.command(4);
        QCOMPARE(c.prompt.texts(), QStringList{});
        QCOMPARE(c.data.value("stockmove", "quantitysum", "stockmoveid", 1).toInt(), 6);
        QCOMPARE(c.data.value("stockmovedetail", "band", "stockmoveid", 1).toString(), QStringLiteral("雅"));
        w->tabs()->setCurrentIndex(0);
        // Ok answers the audit confirmation. The table above gives 21 as the transfer's Audit
        // number.
        c.prompt.answer(A::Ok);
        w.command(21);
        QCOMPARE(c.prompt.texts(), (QStringList{"是否审核转仓单00000001？", "转仓单00000001审核成功！"}));
        const QMap<QString, qint64> stock = StockOnHand::of(c.data.db);
        // The audit moves stock: the branch gains the 5 typed into size 1, and the giving
        // warehouse's key for size 2 drops by the 1 typed there, to -1.
        QCOMPARE(stock.value("分仓/A001/01/1"), 5);
        QCOMPARE(stock.value("总仓/A001/01/2"), -1);
        // After the audit the frame is sent the list state without posting, in line with the zero
        // Post entries routed for transfers.
        QCOMPARE(w->sentStates().last(), FrameState::DocumentListNoPosting);
    }

    // The stock-in note takes the goods' price on a new note, and its audit asks for no warehouse.
    void stockInNote()
    {
        Connected c(QStringLiteral("sqlite"));
        Window w(c, WarehouseDocuments::stockIn());
        w.command(1);
        w.setType("初始库存");
        w.setDate(QDate(2004, 3, 2));
        w.pickLookup("employee", DocumentFixture::Employee);
        // The warehouse is picked only after a first save, which must fail with one prompt naming
        // the missing warehouse.
        c.prompt.clear();
        w.command(4);
        QCOMPARE(c.prompt.texts(), QStringList{"仓库名称不能为空！"});
        w.pickLookup("warehouse", DocumentFixture::Warehouse);
        w.enterLine("A001", "01", {"4"});
        auto editable = [&](const char *field) {
            const QModelIndex at = w.lineModel()->index(0, w.lineColumn(QString::fromLatin1(field)));
            return bool(w.lineModel()->flags(at) & Qt::ItemIsEditable);
        };
        // On a new note the price is editable and the quantity is not. This is the reverse of what
        // the unaudited saved note gives further down.
        QVERIFY(editable("unitprice"));
        QVERIFY(!editable("quantity"));
        QCOMPARE(w.cell(0, "unitprice"), QStringLiteral("10.50"));
        c.prompt.clear();
        w.command(4);
        QCOMPARE(c.prompt.texts(), QStringList{});
        QCOMPARE(w->sentStates().last(), FrameState::DocumentDetail);  // the document tab after saving, as in every kind
        w->tabs()->setCurrentIndex(0);
        c.prompt.clear();
        c.prompt.answer(A::Ok);
        // 21 is the stock-in Audit number in the table, and the confirmation is answered Ok.
        w.command(21);
        QCOMPARE(c.prompt.texts(), (QStringList{"是否审核单进仓00000001？", "进仓单00000001审核成功！"}));
        QCOMPARE(StockOnHand::of(c.data.db).value("总仓/A001/01/1"), 4);
        // Exactly one stock row results: the single goods, colour and size entered.
        QCOMPARE(c.data.count("stock"), 1);
        // An audited note is edited no more; an unaudited one keeps its prices and takes typed quantities.
        c.prompt.clear();
        // Command 2 on the audited note is refused with one prompt.
        w.command(2);
        QCOMPARE(c.prompt.texts(), QStringList{"单据经审核或记帐，不能修改！"});
        // A second, unaudited note is written straight into the database. The refresh lets the
        // header dataset see it, and row 1 selects it before the edit.
        c.data.saveDocument(WarehouseKinds::stockIn(), {DocumentFixture::line("A001", "02", {1})},
                                      headerWith({{"type", "采购"}, {"warehouse", DocumentFixture::Warehouse}}));
        w->headerDataset()->refresh();
        w->headerDataset()->setCurrentRow(1);
        w.command(2);
        QVERIFY(!editable("unitprice"));
        QVERIFY(editable("quantity"));
        w.command(5);
    }

    // "增加" brings the first line along; saving stores the lines entered
    // and no empty one, with the operator as maker; afterwards the document
    // tab offers 增加, 修改 and 删除 in every kind.
    void addBringsTheFirstLine_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *w : {"TForm21", "TForm22", "TForm23", "TForm25"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    void addBringsTheFirstLine()
    {
        QFETCH(QString, window);
        Connected c(QStringLiteral("sqlite"));
        // The clerk logged in makes the document.
        c.dm.session().operatorName = DocumentFixture::ClerkName;
        c.dm.session().operatorId = 2;
        c.dm.session().loggedIn = c.data.clerk();
        const DocumentDescription &d = described(window);
        Window w(c, d);
        w.command(1);
        // A new document starts with one line already in insert state, shown as record 1 in the
        // line status panel.
        QCOMPARE(w.lineModel()->rowCount(), 1);
        QCOMPARE(w->statusPanel(1, 0)->text(), QStringLiteral("当前记录:1"));
        QCOMPARE(w->lineDataset()->state(), Dataset::State::Insert);
        if (qEnvironmentVariableIsSet("DURORA_SCREENSHOTS") && window == u"TForm21") {
            w->resize(1280, 720);
            w->grab().save(qEnvironmentVariable("DURORA_SCREENSHOTS") + QStringLiteral("/stock-in-added.png"));
        }
        if (window == u"TForm21" || window == u"TForm22")
            w.setType(window == u"TForm21" ? QStringLiteral("初始库存") : QStringLiteral("销售"));
        w.setDate(QDate(2004, 3, 2));
        if (window == u"TForm23") {
            w.pickLookup("warehouseinid", kBranch);
            w.pickLookup("warehouseoutid", DocumentFixture::Warehouse);
        } else {
            w.pickLookup("warehouse", DocumentFixture::Warehouse);
        }
        w.pickLookup("employee", DocumentFixture::Employee);
        w.enterLine("A001", "01", {"2"});
        // Entering the goods fills that first line instead of adding another, so one row remains
        // and one line row is stored.
        QCOMPARE(w.lineModel()->rowCount(), 1);
        c.prompt.clear();
        w.command(4);
        QCOMPARE(c.prompt.texts(), QStringList{});
        QCOMPARE(c.data.count(d.kind.lineTable), 1);
        QCOMPARE(c.data.value(d.kind.headerTable, "madeby", d.kind.idField, 1).toString(), QStringLiteral("赵六"));
        const DatasetModel *list = w->listModel();
        // The list model shows the maker too, at row 0, since this is the only document.
        QCOMPARE(list->index(0, list->columnOf("madeby")).data().toString(), QStringLiteral("赵六"));
        QCOMPARE(w->sentStates().last(), FrameState::DocumentDetail);
    }

    // A sign typed into an empty size cell stays, wherever it was typed: a
    // stocktake's shortage of 3 is stored as -3.
    void sizeCellsTakeAMinusSign_data() { testing::addBackendRows(); }
    void sizeCellsTakeAMinusSign()
    {
        QFETCH(QString, backend);
        Connected c(backend);
        Window w(c, WarehouseDocuments::stocktake());
        w.command(1);
        w.setDate(QDate(2004, 3, 2));
        w.pickLookup("warehouse", DocumentFixture::Warehouse);
        w.pickLookup("employee", DocumentFixture::Employee);
        w.enterLine("A001", "01", {});
        // Keys typed into the sizes S, M and L of the line.
        const QList<QList<QVariant>> keys{{"-", "3"}, {"4", int(Qt::Key_Home), "-"}, {"-", int(Qt::Key_Backspace), "5"}};
        for (const QList<QVariant> &typed : keys) {
            // The size editor is looked up again for each size, after the previous Return.
            QLineEdit *editor = w.sizeEditor();
            QVERIFY(editor);
            for (const QVariant &k : typed) {
                if (k.typeId() == QMetaType::Int)
                    QTest::keyClick(editor, Qt::Key(k.toInt()));
                else
                    QTest::keyClicks(editor, k.toString());
            }
            QTest::keyClick(editor, Qt::Key_Return);
        }
        QCOMPARE(w.cell(0, "x_1"), QStringLiteral("-3"));
        QCOMPARE(w.cell(0, "x_2"), QStringLiteral("-4"));
        QCOMPARE(w.cell(0, "x_3"), QStringLiteral("5"));
        QCOMPARE(w.cell(0, "quantity"), QStringLiteral("-2"));
        if (qEnvironmentVariableIsSet("DURORA_SCREENSHOTS") && backend == u"sqlite") {
            w->resize(1280, 720);
            w->grab().save(qEnvironmentVariable("DURORA_SCREENSHOTS") + QStringLiteral("/stocktake-signed-sizes.png"));
        }
        c.prompt.clear();
        w.command(4);
        QCOMPARE(c.prompt.texts(), QStringList{});
        // The stored row is read by the schema's column index, so the check does not depend on the
        // table's column order.
        const QList<QVariantList> stored = c.data.rows("stocktakingdetail", "stocktakingid", 1);
        QCOMPARE(stored.size(), 1);
        const schema::Table &t = *schema::accountSet().table("stocktakingdetail");
        QList<int> sizes;
        for (const char *f : {"x_1", "x_2", "x_3", "quantity"})
            sizes << stored[0].at(t.columnIndex(QString::fromLatin1(f))).toInt();
        QCOMPARE(sizes, (QList<int>{-3, -4, 5, -2}));
    }

    // Ctrl+A inside a size editor is 增加一条记录, as on the grid: the size
    // typed so far stays the line's, and the next keys go to the new line.
    void ctrlAInASizeEditorAddsALine()
    {
        Connected c(QStringLiteral("sqlite"));
        Window w(c, WarehouseDocuments::stocktake());
        w.command(1);
        w.setDate(QDate(2004, 3, 2));
        w.pickLookup("warehouse", DocumentFixture::Warehouse);
        w.pickLookup("employee", DocumentFixture::Employee);
        w.enterLine("A001", "01", {});
        QLineEdit *editor = w.sizeEditor();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("24"));
        // Keys go where the focus is, as on a screen: in the window, after its pick dialogs.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.w));
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(w.lineModel()->rowCount(), 2);
        QVERIFY(!w.sizeEditor());
        QCOMPARE(w.cell(0, "x_1"), QStringLiteral("24"));
        QCOMPARE(w->lineDataset()->state(), Dataset::State::Insert);
        QCOMPARE(w.lines()->currentIndex().row(), 1);
        if (qEnvironmentVariableIsSet("DURORA_SCREENSHOTS")) {
            w->resize(1280, 720);
            w->grab().save(qEnvironmentVariable("DURORA_SCREENSHOTS") + QStringLiteral("/stocktake-ctrl-a-in-size.png"));
        }
        QCOMPARE(c.prompt.texts(), QStringList{});
        // The first line went to the database as it was left.
        const QList<QVariantList> stored = c.data.rows("stocktakingdetail", "goodsid", "A001");
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].at(schema::accountSet().table("stocktakingdetail")->columnIndex("x_1")).toInt(), 24);
    }

    // Esc on a line being entered: an empty new line goes without a word, one
    // with a goods picked only when the clerk says so; a click back on an
    // earlier line leaves an empty new line behind instead of sticking to it.
    void escapeOnANewLine()
    {
        Connected c(QStringLiteral("sqlite"));
        Window w(c, WarehouseDocuments::stocktake());
        w.command(1);
        w.setDate(QDate(2004, 3, 2));
        w.pickLookup("warehouse", DocumentFixture::Warehouse);
        w.pickLookup("employee", DocumentFixture::Employee);
        w.enterLine("A001", "01", {"1"});
        c.prompt.clear();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.w));
        w.lines()->setFocus();
        // Each call asserts two rows, so every case below starts from the single entered line plus
        // one new line.
        auto addLine = [&] {
            QTest::keyClick(w.lines(), Qt::Key_A, Qt::ControlModifier);
            QCOMPARE(w.lineModel()->rowCount(), 2);
        };
        addLine();
        const int goods = w.lineColumn("goodsid");
        QTest::mouseClick(w.lines()->viewport(), Qt::LeftButton, {}, w.lines()->visualRect(w.lines()->model()->index(0, goods)).center());
        QCOMPARE(c.prompt.texts(), QStringList{});
        QCOMPARE(w.lineModel()->rowCount(), 1);
        QCOMPARE(w.lines()->currentIndex().row(), 0);

        addLine();
        QTest::keyClick(w.lines(), Qt::Key_Escape);
        QCOMPARE(c.prompt.texts(), QStringList{});
        QCOMPARE(w.lineModel()->rowCount(), 1);

        addLine();
        // The pick answer is queued before F4, so the dialog that F4 opens takes B002.
        answerPick("B002");
        QTest::keyClick(w.lines(), Qt::Key_F4);
        QCOMPARE(w.cell(1, "goodsid"), QStringLiteral("B002"));
        // With a goods picked, Escape asks first: Cancel keeps the line, and Ok on the next Escape
        // drops it.
        c.prompt.answer(A::Cancel);
        QTest::keyClick(w.lines(), Qt::Key_Escape);
        QCOMPARE(c.prompt.texts(), QStringList{"是否放弃当前记录？"});
        QCOMPARE(w.cell(1, "goodsid"), QStringLiteral("B002"));
        c.prompt.answer(A::Ok);
        QTest::keyClick(w.lines(), Qt::Key_Escape);
        QCOMPARE(w.lineModel()->rowCount(), 1);
        QCOMPARE(w.cell(0, "goodsid"), QStringLiteral("A001"));
        w.command(4);
        // The prompts were not cleared since before the first new line, so the two texts are the
        // two Escape questions. The save adds none, and only the A001 line is stored.
        QCOMPARE(c.prompt.texts(), QStringList(2, QStringLiteral("是否放弃当前记录？")));
        QCOMPARE(c.data.count("stocktakingdetail"), 1);
    }
};

QTEST_MAIN(TestWarehouseWindows)
#include "tst_warehousewindows.moc"
