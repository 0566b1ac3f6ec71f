/*
 * Drives the goods window's barcode page on a connected database. The test locates one goods
 * record, clicks the page's buttons by object name, and reads the grid back as text through rows.
 * Modal dialogs opened by a click are scripted from a zero-delay timer that fires inside the
 * dialog's own event loop, and prompts take the connection's queued answers. The label dialog is
 * then checked for its per-colour-and-size counts, its running total and the labels it collects.
 */
#include "client/labels/LabelPrintDialog.h"
#include "client/masterdata/AddBarcodeDialog.h"
#include "client/masterdata/GoodsBarcodePage.h"
#include "tests/client/documents/WindowDriver.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Joins each source-model row into one string of cells separated by single spaces, so an empty
// cell leaves two spaces, as in "02 M 6901234567892  厂商". Reading the source model keeps rows in
// model order whatever the view shows.
QStringList rows(const DataGrid *grid)
{
    QStringList out;
    const QAbstractItemModel *m = grid->sourceModel();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        out << cells.join(u' ');
    }
    return out;
}

}  // namespace

class TestGoodsBarcodePage : public QObject {
    Q_OBJECT
private slots:
    // The goods window's barcode page: generate, add a supplier's code for a
    // colour and size, choose the label code, remove a code, print labels.
    void clerkKeepsTheCodesOfAGoods_data() { testing::addBackendRows(); }
    void clerkKeepsTheCodesOfAGoods()
    {
        QFETCH(QString, backend);
        Connected c(backend);
        Dataset *goods = c.dm.dataset(QStringLiteral("wwTable15"));
        QVERIFY(goods->open());
        GoodsBarcodePage page(&c.dm, goods);
        page.show();
        QVERIFY(goods->locate(QStringLiteral("goodsid"), QStringLiteral("A001")));
        QCOMPARE(rows(page.grid()), QStringList());

        // Generating gives six codes, and the first row carries the label mark.
        page.findChild<QPushButton *>(QStringLiteral("生成条码"))->click();
        QCOMPARE(c.prompt.lastText(), QStringLiteral("已生成6个条码。"));
        QCOMPARE(rows(page.grid()).size(), 6);
        QCOMPARE(rows(page.grid()).first(), QStringLiteral("01 S 2000000000015 √ 店内"));

        // A supplier's code, scanned into the dialog, for colour 02 and size M.
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<AddBarcodeDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->colour()->setCurrentIndex(1);
            dialog->size()->setCurrentIndex(1);
            // A wrong check digit is refused and the dialog stays.
            QTest::keyClicks(dialog->code(), QStringLiteral("6901234567893"));
            // The first accept is refused over the wrong check digit: the dialog stays visible and
            // a prompt names the code.
            dialog->accept();
            QVERIFY(dialog->isVisible());
            dialog->code()->setText(QStringLiteral("6901234567892"));
            dialog->accept();
        });
        page.findChild<QPushButton *>(QStringLiteral("添加条码"))->click();
        QVERIFY(c.prompt.texts().contains(QStringLiteral("条码6901234567893的校验位不对！")));
        QVERIFY(rows(page.grid()).contains(QStringLiteral("02 M 6901234567892  厂商")));

        page.grid()->setCurrentSourceRow(int(rows(page.grid()).indexOf(QStringLiteral("02 M 6901234567892  厂商"))));
        // Making the supplier's code the label code takes the mark from the in-store code of the
        // same colour and size.
        page.findChild<QPushButton *>(QStringLiteral("设为标签条码"))->click();
        QVERIFY(rows(page.grid()).contains(QStringLiteral("02 M 6901234567892 √ 厂商")));
        QVERIFY(rows(page.grid()).contains(QStringLiteral("02 M 2000000000053  店内")));

        c.prompt.answer(A::Ok);
        page.findChild<QPushButton *>(QStringLiteral("删除条码"))->click();
        QCOMPARE(c.prompt.lastText(), QStringLiteral("是否删除条码6901234567892？"));
        // Deleting the label code hands the mark back to the in-store code and leaves six rows.
        QVERIFY(rows(page.grid()).contains(QStringLiteral("02 M 2000000000053 √ 店内")));
        QCOMPARE(rows(page.grid()).size(), 6);

        // Labels: a count for every colour and size, one each to begin with.
        page.findChild<QPushButton *>(QStringLiteral("打印标签"))->click();
        auto *dialog = page.window()->findChild<LabelPrintDialog *>();
        QVERIFY(dialog);
        // Two rows by three columns gives six colour-size cells at one label each, hence 6.
        // Raising cell (0, 2) from 1 to 4 gives 6 - 1 + 4 = 9.
        QCOMPARE(dialog->counts()->rowCount(), 2);
        QCOMPARE(dialog->counts()->columnCount(), 3);
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("LabelTotal"))->text(), QStringLiteral("共6张标签"));
        dialog->counts()->item(0, 2)->setText(QStringLiteral("4"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("LabelTotal"))->text(), QStringLiteral("共9张标签"));
        QList<LabelService::Label> labels;
        QVERIFY(dialog->collect(&labels));
        QCOMPARE(labels.size(), 9);
        QCOMPARE(labels.at(2).size, QStringLiteral("L"));
        dialog->reject();
    }
};

QTEST_MAIN(TestGoodsBarcodePage)
#include "tst_goodsbarcodepage.moc"
