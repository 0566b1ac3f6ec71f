// The payment and receipt windows, driven through their named commands and
// real widgets, offscreen, with a scripted Prompt. With DURORA_SCREENSHOTS
// set, both tabs of both windows are saved as pictures there.
#include "engine/data/DataModule.h"
#include "engine/data/Dataset.h"
#include "client/frame/DatasetModel.h"
#include "client/frame/DatePicker.h"
#include "engine/documents/DocumentLifecycle.h"
#include "client/documents/DocumentWindow.h"
#include "client/frame/LookupField.h"
#include "client/trade/PurchaseDocuments.h"
#include "client/settlement/AllocationLinesPanel.h"
#include "client/settlement/SettlementDocuments.h"
#include "platform/db/Money.h"
#include "platform/settings/Settings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/ScriptedPrompt.h"
#include "tests/engine/documents/DocumentFixture.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>
#include <QTimer>

using A = Prompt::Answer;

namespace {

// The customer name holds a single quote, so every insert and lookup in these tests carries that
// character.
const QString Customer = QStringLiteral("客'乙");

// Dereferences the parsed value without a check, so it is only used on literals that parse.
Money m(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

struct Connected {
    DocumentFixture data;
    ScriptedPrompt prompt;
    DataModule dm;
    // The fixture is built first, then the partner and payment-type rows, then the data source is
    // registered before the data module connects. The session is set to the auditor with operator
    // id 1.
    explicit Connected(const QString &backend) : data(backend)
    {
        data.insert("客户", {{"code", "C1"}, {"customer", Customer}});
        data.insert("payment", {{"paymentID", "现金"}});
        Settings().registerDataSource(DataModule::DataSourceName, {QStringLiteral("docs"), {}, QStringLiteral("sa"), {}, {}});
        const db::Result r = dm.connectAccountSet();
        if (!r)
            qFatal("connect: %s", qPrintable(r.message()));
        dm.session().operatorName = DocumentFixture::AuditorName;
        dm.session().operatorId = 1;
        dm.session().loggedIn = data.auditor();
    }
    // An audited purchase or sales document of the partner; `ended` marks its end flag.
    void document(const QString &table, qint64 id, int direction, const char *amount, bool ended = false)
    {
        const bool purchase = table == u"purchase";
        data.insert(table, {{purchase ? "purchaseid" : "salesid", id},
                            {"no", QStringLiteral("%1%2").arg(purchase ? "CG" : "XS").arg(id)},
                            {"date", QDateTime(QDate(2004, 2, int(id)), QTime(0, 0))},
                            {purchase ? "supplier" : "customer", purchase ? DocumentFixture::Supplier : Customer},
                            {"direction", direction},
                            {"amountsum", QVariant::fromValue(m(amount))},
                            {"auditflag", true},
                            {purchase ? "paymentendflag" : "receivalendflag", ended}});
    }
};

// Answers the next pick dialog with the row whose first column reads `choice`.
void answerPick(const QString &choice)
{
    // A zero-delay timer runs only once the dialog opened by the following click is spinning its
    // event loop, so this must be called before that click.
    QTimer::singleShot(0, [choice] {
        auto *dialog = qobject_cast<LookupDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            qWarning("no pick dialog is open");
            return;
        }
        const QAbstractItemModel *model = dialog->grid()->sourceModel();
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, 0).data().toString() == choice) {
                dialog->setCurrentRow(r);
                dialog->accept();
                return;
            }
        // With no matching row the dialog is rejected, so the test goes on and fails instead of
        // hanging.
        dialog->reject();
    });
}

class Window {
public:
    // setActiveWindow makes focus and the active modal widget work offscreen.
    Window(Connected &c, const DocumentDescription &d) : c(c), w(new DocumentWindow(d, &c.dm))
    {
        w->resize(1280, 720);
        w->show();
        QApplication::setActiveWindow(w);
    }
    // The QPointer turns null if the window is deleted elsewhere, so cleanup is skipped then; a No
    // answer is queued for any question that closing asks.
    ~Window()
    {
        if (w) {
            c.prompt.answer(A::No);
            w->close();
            delete w.data();
        }
    }
    DocumentWindow *operator->() const { return w; }
    AllocationLinesPanel *panel() const { return w->findChild<AllocationLinesPanel *>(); }
    // A failed QVERIFY returns only from this helper; the calling test goes on until its own
    // checks fail.
    void command(int number) { QVERIFY(w->runCommand(number)); }
    void pick(const QString &field, const QString &choice)
    {
        answerPick(choice);
        QTest::mouseClick(qobject_cast<LookupField *>(w->editor(field))->button(), Qt::LeftButton);
    }
    // selectAll followed by key clicks replaces the old text through real key events, as a user's
    // typing would.
    void type(const QString &field, const QString &text)
    {
        auto *edit = qobject_cast<QLineEdit *>(w->editor(field));
        QVERIFY(edit);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void setDate() { qobject_cast<DatePicker *>(w->editor(QStringLiteral("date")))->setDate(QDate(2004, 3, 1)); }
    QString editorText(const QString &field) const { return qobject_cast<QLineEdit *>(w->editor(field))->text(); }
    QString cell(const QString &field) const
    {
        const DatasetModel *model = w->lineModel();
        // Reads row 0 only; every test here allocates to at most one line.
        return model->index(0, model->columnOf(field)).data().toString();
    }
    void shoot(const QString &name)
    {
        if (qEnvironmentVariableIsSet("DURORA_SCREENSHOTS"))
            w->grab().save(qEnvironmentVariable("DURORA_SCREENSHOTS") + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    Connected &c;
    QPointer<DocumentWindow> w;
};

}  // namespace

class TestSettlementWindow : public QObject {
    Q_OBJECT
private slots:
    // Set before any test runs, so every window in the process sees it.
    void initTestCase() { qputenv("DURORA_LOGIN_WAIT", "0"); }

    // Add, choose the supplier (its carry-forward comes along), open the
    // supplier's documents, allocate one, save, audit: the document is settled.
    void paymentFromAddToAudit_data() { testing::addBackendRows(); }
    void paymentFromAddToAudit()
    {
        QFETCH(QString, backend);
        Connected c(backend);
        // CG1 is open, CG2 is ended and is shown red, CG3 has direction -1 and goes to the returns
        // list, and the unaudited CG4 is never offered.
        c.document("purchase", 1, 1, "5000");
        c.document("purchase", 2, 1, "800", true);
        c.document("purchase", 3, -1, "300");
        c.data.insert("purchase", {{"purchaseid", 4}, {"no", "CG4"}, {"supplier", DocumentFixture::Supplier}, {"direction", 1},
                                   {"amountsum", QVariant::fromValue(m("10"))}, {"auditflag", false}});
        {
            // The supplier carries 200.00 forward.
            QSqlQuery q(c.data.db);
            // The supplier's carry-forward is set directly in the table, so picking the supplier
            // must bring 200.00 into the header.
            q.prepare(QStringLiteral("UPDATE \"供应商\" SET \"prepaymentamount\" = ? WHERE \"suppier\" = ?"));
            q.addBindValue(QStringLiteral("200"));
            q.addBindValue(DocumentFixture::Supplier);
            QVERIFY(q.exec());
        }
        Window w(c, SettlementDocuments::payment());
        QCOMPARE(w->objectName(), QStringLiteral("TForm32"));
        QCOMPARE(w->tabs()->tabText(0), QStringLiteral("付款单列表"));
        QCOMPARE(w->tabs()->tabText(1), QStringLiteral("付款单单据"));
        const DatasetModel *list = w->listModel();
        QCOMPARE(list->headerData(list->columnOf("supplier"), Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("厂商名称"));
        QVERIFY(w->listGrid()->isColumnHidden(list->columnOf("purchaseorderid")));
        QVERIFY(!w->listGrid()->isColumnHidden(list->columnOf("prepaymentamount")));

        // Command 1 adds a payment, whose number starts editable; in receipt() the receipt's
        // number is read-only.
        w.command(1);
        QCOMPARE(w->mode(), DocumentWindow::Mode::Adding);
        QCOMPARE(w.editorText("no"), QStringLiteral("00000001"));
        QVERIFY(!qobject_cast<QLineEdit *>(w->editor("no"))->isReadOnly());
        QVERIFY(qobject_cast<QLineEdit *>(w->editor("prepaymentamount"))->isReadOnly());
        // No supplier yet.
        w.panel()->chooseAction()->trigger();
        QCOMPARE(c.prompt.texts(), QStringList{"请先选择厂商名称！"});
        c.prompt.clear();

        w.setDate();
        w.pick("supplier", DocumentFixture::Supplier);
        QCOMPARE(Money::parse(w.editorText("prepaymentamount")).value_or(Money()), m("200"));
        w.pick("employee", DocumentFixture::Employee);
        w.pick("paymenttype", QStringLiteral("现金"));
        w.type("paymentamount", QStringLiteral("1000"));
        w.panel()->chooseAction()->trigger();
        OpenDocumentsList *receipts = w.panel()->openList(0);
        OpenDocumentsList *returns = w.panel()->openList(1);
        QCOMPARE(receipts->numbers(), (QStringList{"CG1", "CG2"}));
        QCOMPARE(returns->numbers(), QStringList{"CG3"});
        QVERIFY(!receipts->isRed(0));
        QVERIFY(receipts->isRed(1));
        QCOMPARE(receipts->grid()->model()->index(1, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 0, 0));
        QVERIFY(receipts->select("CG1"));
        QTest::mouseClick(receipts->okButton(), Qt::LeftButton);
        QCOMPARE(w.cell("purchaseno"), QStringLiteral("CG1"));
        QCOMPARE(w.cell("apamount"), QStringLiteral("5,000.00"));
        QCOMPARE(w.cell("rsamount"), QStringLiteral("5,000.00"));
        // The allocated amount is the typed 1000 plus the carried 200: 1,200.00 on CG1's 5,000.00.
        QCOMPARE(w.cell("paymentamount"), QStringLiteral("1,200.00"));
        w.shoot(QStringLiteral("payment-entering"));

        // Command 4 saves. The header keeps 1000 and 200 apart, while the allocation row and the
        // supplier's last payment both get 1200.
        w.command(4);
        QCOMPARE(c.prompt.texts(), QStringList{});
        QCOMPARE(w->mode(), DocumentWindow::Mode::Browsing);
        QCOMPARE(c.data.value("paymentdetail", "no", "paymentid", 1).toString(), QStringLiteral("00000001"));
        QCOMPARE(Money::fromVariant(c.data.value("paymentdetail", "paymentamount", "paymentid", 1)), m("1000"));
        QCOMPARE(Money::fromVariant(c.data.value("paymentdetail", "prepaymentamount", "paymentid", 1)), m("200"));
        QCOMPARE(c.data.value("paymentinvoice", "paymentinvoiceid", "paymentid", 1).toString(), QStringLiteral("1"));
        QCOMPARE(Money::fromVariant(c.data.value("paymentinvoice", "paymentamount", "paymentid", 1)), m("1200"));
        QCOMPARE(Money::fromVariant(c.data.value("供应商", "lastpaymentamount", "suppier", DocumentFixture::Supplier)), m("1200"));
        QCOMPARE(w->statusPanel(1, 0)->text(), QStringLiteral("当前记录:1"));
        QCOMPARE(w->lineGrid()->footerText(w->lineModel()->columnOf("paymentamount")), QStringLiteral("1,200.00"));
        w.shoot(QStringLiteral("payment-document"));

        w->tabs()->setCurrentIndex(0);
        c.prompt.answer(A::Ok);
        // Command 11 audits from the list tab, and the queued Ok answers its question. CG1 is not
        // settled, because 1200 of 5000 leaves 3800 open.
        w.command(11);
        QCOMPARE(c.prompt.texts(), (QStringList{"是否审核付款单00000001？", "付款单00000001审核成功！"}));
        QVERIFY(c.data.value("paymentdetail", "auditflag", "paymentid", 1).toBool());
        QVERIFY(!c.data.value("purchase", "tallyflag", "purchaseid", 1).toBool());  // 1200 of 5000
        c.prompt.clear();
        c.prompt.answer(A::Ok);
        // Command 3 deletes; an audited payment is refused. The list footer sums the header's
        // 1000, not the allocated 1200.
        w.command(3);
        QCOMPARE(c.prompt.texts(), QStringList{"单据已审核或记帐，不能删除！"});
        QCOMPARE(w->listGrid()->footerText(list->columnOf("paymentamount")), QStringLiteral("1,000.00"));
        QCOMPARE(w->statusPanel(0, 0)->text(), QStringLiteral("当前记录:1"));
        QCOMPARE(w->statusPanel(0, 1)->text(), QStringLiteral("制表:张三"));
        QCOMPARE(w->statusPanel(0, 2)->text(), QStringLiteral("审核:王五"));
        w.shoot(QStringLiteral("payment-list"));
    }

    // Delete in the supplier box empties the supplier and what it carried,
    // without a word; choosing the same supplier again keeps its open lists
    // and the allocation; a payment allocating nothing still stores its
    // allocation row; the header shows money as money; the supplier's
    // balance follows the save and the delete.
    void clearingTheSupplier_data() { testing::addBackendRows(); }
    void clearingTheSupplier()
    {
        QFETCH(QString, backend);
        Connected c(backend);
        c.document("purchase", 1, 1, "5000");
        {
            QSqlQuery q(c.data.db);
            q.prepare(QStringLiteral("UPDATE \"供应商\" SET \"prepaymentamount\" = ? WHERE \"suppier\" = ?"));
            q.addBindValue(QStringLiteral("200"));
            q.addBindValue(DocumentFixture::Supplier);
            QVERIFY(q.exec());
        }
        auto balance = [&] { return Money::fromVariant(c.data.value("供应商", "balance", "suppier", DocumentFixture::Supplier)); };
        // Never posted: both lists offer the menu without the posting entries.
        QCOMPARE(SettlementDocuments::payment().listMenu, 2);
        QCOMPARE(SettlementDocuments::receipt().listMenu, 2);
        Window w(c, SettlementDocuments::payment());
        w.command(1);
        w.setDate();
        w.pick("supplier", DocumentFixture::Supplier);
        QCOMPARE(w.editorText("prepaymentamount"), QStringLiteral("200.00"));
        w.type("paymentamount", QStringLiteral("1500"));
        w.panel()->chooseAction()->trigger();
        QVERIFY(w.panel()->openList(0)->select("CG1"));
        QTest::mouseClick(w.panel()->openList(0)->okButton(), Qt::LeftButton);
        QCOMPARE(w.cell("purchaseno"), QStringLiteral("CG1"));
        // Picking the same supplier again must keep the open list and the allocated line.
        w.pick("supplier", DocumentFixture::Supplier);
        QVERIFY(w.panel()->openList(0)->isOpen());
        QCOMPARE(w.cell("purchaseno"), QStringLiteral("CG1"));

        auto *box = qobject_cast<LookupField *>(w->editor("supplier"));
        box->setFocus();
        // The key goes to the focus proxy, the widget that actually receives the input.
        QTest::keyClick(box->focusProxy(), Qt::Key_Delete);
        QCOMPARE(c.prompt.texts(), QStringList{});
        QCOMPARE(box->text(), QString());
        QCOMPARE(w.editorText("prepaymentamount"), QString());
        QVERIFY(w->headerDataset()->value("prepaymentamount").isNull());
        QCOMPARE(w.cell("purchaseno"), QString());
        QVERIFY(!w.panel()->openList(0)->isOpen());
        w.shoot(QStringLiteral("payment-supplier-cleared"));
        w.pick("employee", DocumentFixture::Employee);
        // With the supplier emptied, saving is refused with the window's message.
        w.command(4);
        QCOMPARE(c.prompt.texts(), QStringList{"厂商名称不能为空！"});
        c.prompt.clear();

        w.pick("supplier", DocumentFixture::Supplier);
        QCOMPARE(w.editorText("prepaymentamount"), QStringLiteral("200.00"));
        w.command(4);
        QCOMPARE(c.prompt.texts(), QStringList{});
        // Nothing is allocated, yet exactly one allocation row is stored, with an empty document
        // number.
        QCOMPARE(c.data.count("paymentinvoice", "paymentid", 1), 1);
        QCOMPARE(c.data.value("paymentinvoice", "paymentinvoiceid", "paymentid", 1).toString(), QStringLiteral("1"));
        QVERIFY(c.data.value("paymentinvoice", "purchaseno", "paymentid", 1).isNull());
        QCOMPARE(w.editorText("paymentamount"), QStringLiteral("1,500.00"));
        QCOMPARE(w.editorText("prepaymentamount"), QStringLiteral("200.00"));
        QCOMPARE(c.data.value("paymentdetail", "madeby", "paymentid", 1).toString(), DocumentFixture::AuditorName);
        // The balance drops by the 1500 paid, not by the 200 carried: it reads 5000 again after
        // the delete.
        QCOMPARE(balance(), m("3500"));
        w.shoot(QStringLiteral("payment-saved-amounts"));

        w->tabs()->setCurrentIndex(0);
        c.prompt.answer(A::Ok);
        w.command(3);
        QCOMPARE(c.prompt.texts(), QStringList{"是否删除付款单00000001？"});
        QCOMPARE(c.data.count("paymentdetail"), 0);
        QCOMPARE(balance(), m("5000"));
    }

    // A number typed over is kept; one another payment has is refused in words.
    void paymentNumberTypedOver()
    {
        // SQLite only. The loop adds two payments with the same typed number; the second save is
        // refused.
        Connected c(QStringLiteral("sqlite"));
        Window w(c, SettlementDocuments::payment());
        for (int i = 0; i < 2; ++i) {
            w.command(1);
            w.type("no", QStringLiteral("FK-1"));
            w.setDate();
            w.pick("supplier", DocumentFixture::Supplier);
            w.pick("employee", DocumentFixture::Employee);
            w.command(4);
        }
        QCOMPARE(c.prompt.texts(), QStringList{"付款单号FK-1已被其他付款单使用，请重新输入！"});
        // The refused window stays in adding mode with the typed values, so only the number needs
        // retyping.
        QCOMPARE(w->mode(), DocumentWindow::Mode::Adding);
        QCOMPARE(c.data.count("paymentdetail", "no", "FK-1"), 1);
        c.prompt.clear();
        w.type("no", QStringLiteral("FK-2"));
        w.command(4);
        QCOMPARE(c.prompt.texts(), QStringList{});
        // The refused attempt stored nothing, so the retyped payment is paymentid 2.
        QCOMPARE(c.data.value("paymentdetail", "no", "paymentid", 2).toString(), QStringLiteral("FK-2"));
    }

    // The receipt: its number stays, its customer's deliveries and returns are offered, saving
    // without a customer says so.
    void receipt_data() { testing::addBackendRows(); }
    void receipt()
    {
        QFETCH(QString, backend);
        Connected c(backend);
        c.document("sales", 1, 1, "2000");
        // XS2 is ended, has direction -1, and appears red in the returns list.
        c.document("sales", 2, -1, "300", true);
        Window w(c, SettlementDocuments::receipt());
        QCOMPARE(w->objectName(), QStringLiteral("TForm34"));
        QCOMPARE(w->tabs()->tabText(0), QStringLiteral("收款单列表"));
        w.command(1);
        QVERIFY(qobject_cast<QLineEdit *>(w->editor("no"))->isReadOnly());
        w.setDate();
        w.pick("employee", DocumentFixture::Employee);
        w.command(4);
        QCOMPARE(c.prompt.texts(), QStringList{"客户名称不能为空！"});
        c.prompt.clear();
        w.pick("customer", Customer);
        w.type("receivalamount", QStringLiteral("500"));
        w.panel()->chooseAction()->trigger();
        QCOMPARE(w.panel()->chooseAction()->text(), QStringLiteral("选择销售单"));
        OpenDocumentsList *deliveries = w.panel()->openList(0);
        QCOMPARE(deliveries->numbers(), QStringList{"XS1"});
        QVERIFY(w.panel()->openList(1)->isRed(0));
        QVERIFY(deliveries->select("XS1"));
        // Emitting rowActivated allocates the chosen delivery, as activating the row would,
        // without pressing OK.
        emit deliveries->grid()->rowActivated(0);
        QCOMPARE(w.cell("aramount"), QStringLiteral("2,000.00"));
        QCOMPARE(w.cell("receivedamount"), QStringLiteral("0.00"));
        QCOMPARE(w.cell("receivalamount"), QStringLiteral("500.00"));
        w.shoot(QStringLiteral("receipt-entering"));
        w.command(4);
        QCOMPARE(c.prompt.texts(), QStringList{});
        // Saving adds the 500 to the customer's received amount.
        QCOMPARE(Money::fromVariant(c.data.value("客户", "receivedamount", "customer", Customer)), m("500"));
        w.shoot(QStringLiteral("receipt-document"));
        w->tabs()->setCurrentIndex(0);
        c.prompt.answer(A::Ok);
        w.command(11);
        QCOMPARE(c.prompt.texts(), (QStringList{"是否审核收款单00000001？", "收款单00000001审核成功！"}));
        // Auditing 500 of 2000 leaves the delivery open.
        QVERIFY(!c.data.value("sales", "tallyflag", "salesid", 1).toBool());
        w.shoot(QStringLiteral("receipt-list"));
    }

    // A receipt that would take more than the delivery is owed: the clerk is told, and the
    // emptied amount shows empty in the form at once.
    void overAllocationEmptiesTheAmount()
    {
        Connected c(QStringLiteral("sqlite"));
        // Delivery XS3 of 1000.00 is the only document the customer has.
        c.document("sales", 3, 1, "1000");
        // An earlier receipt gave back 200.00, so 1,200.00 is open on a delivery of 1,000.00.
        c.data.insert("receivalinvoice", {{"receivalinvoiceid", "9"}, {"receivalid", 9}, {"salesno", "XS3"}, {"salesid", "3"},
                                          {"aramount", QVariant::fromValue(m("1000"))},
                                          {"receivalamount", QVariant::fromValue(m("-200"))}});
        Window w(c, SettlementDocuments::receipt());
        w.command(1);
        w.setDate();
        w.pick("employee", DocumentFixture::Employee);
        w.pick("customer", Customer);
        // 2000 is more than the 1200 open (1000 minus the earlier -200), so allocating it must be
        // refused.
        w.type("receivalamount", QStringLiteral("2000"));
        w.panel()->chooseAction()->trigger();
        OpenDocumentsList *deliveries = w.panel()->openList(0);
        QVERIFY(deliveries->select("XS3"));
        emit deliveries->grid()->rowActivated(0);
        QCOMPARE(c.prompt.texts(), QStringList{"收款金额不能大于应收金额！"});
        // The editor must show empty at once, not only after the form is redrawn.
        QCOMPARE(w.editorText("receivalamount"), QString());
        w.shoot(QStringLiteral("receipt-over-allocation"));
    }
};

QTEST_MAIN(TestSettlementWindow)
#include "tst_settlementwindow.moc"
