// A line filled from a size ratio: F7 offers the ratios of the goods' size
// group; packs × ratio replace the sizes and the packs become the box count.
#include "client/documents/GoodsLinesPanel.h"
#include "client/documents/RatioDialog.h"
#include "client/documents/RatioPicker.h"
#include "client/session/ClientStyle.h"
#include "client/trade/SalesDocuments.h"
#include "tests/client/documents/Shots.h"
#include "tests/client/documents/WindowDriver.h"

#include <QSpinBox>

namespace {

// Two ratios share the 童装 size group and R3 sits alone in 上衣, so a goods of one group sees only
// two offers and R3 can be used to test the group check.
void ratios(DocumentFixture &f)
{
    f.insert(QStringLiteral("sizeratio"), {{"code", "R4"}, {"name", "箱配"}, {"sizegroup", "童装"}, {"x_1", 1}, {"x_2", 2}, {"x_3", 2}, {"x_4", 1}});
    f.insert(QStringLiteral("sizeratio"), {{"code", "R8"}, {"name", "均码"}, {"sizegroup", "童装"}, {"x_1", 1}, {"x_8", 1}});
    f.insert(QStringLiteral("sizeratio"), {{"code", "R3"}, {"name", "三码"}, {"sizegroup", "上衣"}, {"x_1", 1}, {"x_2", 1}, {"x_3", 1}});
}

// Holds, for each row of the dialog's list, column 0 (the ratio code) and column 2 (its size
// shares), in row order, as they were before the code and packs were typed.
struct Seen {
    QStringList offered;
    QStringList shares;
};

// Answers the next ratio dialog: the code typed (or the first row), the packs,
// then 确定; a refused code leaves the dialog open, which is then cancelled.
std::shared_ptr<Seen> answerRatio(const QString &code, int packs)
{
    auto seen = std::make_shared<Seen>();
    // A zero-delay timer fires only once an event loop runs, which here is the modal loop the
    // picker's trigger starts, so answerRatio must be called before the trigger; the shared
    // pointer keeps Seen alive for the caller to read after trigger returns.
    QTimer::singleShot(0, [seen, code, packs] {
        auto *dialog = qobject_cast<RatioDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            qWarning("no ratio dialog is open");
            return;
        }
        const QAbstractItemModel *m = dialog->list()->sourceModel();
        for (int r = 0; r < m->rowCount(); ++r) {
            seen->offered << m->index(r, 0).data().toString();
            seen->shares << m->index(r, 2).data().toString();
        }
        if (!code.isEmpty())
            dialog->codeBox()->setText(code);
        dialog->packsBox()->setValue(packs);
        shot(dialog, "size-ratio-pick");
        dialog->accept();
        // Without the reject, a refused code would leave the modal loop running and the test's
        // trigger call would never return.
        if (dialog->isVisible())
            dialog->reject();
    });
    return seen;
}

}  // namespace

class TestRatioPicker : public QObject {
    Q_OBJECT
private slots:
    // Applies the client style to the running application before any window is built.
    void initTestCase() { ClientStyle::apply(*static_cast<QApplication *>(QCoreApplication::instance())); }

    void packsOfARatioFillTheLine()
    {
        Connected c(QStringLiteral("sqlite"));
        ratios(c.data);
        Window w(c, SalesDocuments::delivery());
        w.command(1);
        w.fillHeader(QStringLiteral("批发"));
        w.enterLine(QStringLiteral("B002"), QStringLiteral("01"), {QStringLiteral("9"), QStringLiteral("9"), QStringLiteral("9"),
                                                                   QStringLiteral("9"), QStringLiteral("9")});
        // With no code typed, the first row R4 (1-2-2-1) is taken: 2 packs give sizes 2, 4, 4, 2,
        // a quantity of 12, and a box count of 2, replacing the five 9s.
        auto seen = answerRatio(QString(), 2);
        w->findChild<GoodsLinesPanel *>()->ratioPicker()->action()->trigger();
        QCOMPARE(seen->offered, (QStringList{"R4", "R8"}));  // the goods' size group only
        // Shares run up to the ratio's highest filled size, with the empty ones between shown as
        // 0, as R8's x_1 and x_8 give 1-0-0-0-0-0-0-1.
        QCOMPARE(seen->shares, (QStringList{"1-2-2-1", "1-0-0-0-0-0-0-1"}));
        QStringList sizes;
        for (int k = 1; k <= 8; ++k)
            sizes << w.cell(0, QStringLiteral("x_%1").arg(k));
        // Sizes 5 to 8 held 9 before; the ratio clears those outside its shares rather than
        // keeping them.
        QCOMPARE(sizes, (QStringList{"2", "4", "4", "2", "", "", "", ""}));
        QCOMPARE(w.cell(0, QStringLiteral("quantity")), QStringLiteral("12"));
        QCOMPARE(w->lineDataset()->value(QStringLiteral("boxqty")).toInt(), 2);
        QVERIFY(c.prompt.texts().isEmpty());
        // Stored with the line.
        w.command(4);
        // After the save, the stored detail row of B002 keeps both the box count and the
        // multiplied size.
        QCOMPARE(c.data.value(QStringLiteral("salesdetail"), QStringLiteral("boxqty"), QStringLiteral("goodsid"), "B002").toInt(), 2);
        QCOMPARE(c.data.value(QStringLiteral("salesdetail"), QStringLiteral("x_3"), QStringLiteral("goodsid"), "B002").toInt(), 4);
    }

    void ratioOfAnotherGroupRefused()
    {
        Connected c(QStringLiteral("sqlite"));
        ratios(c.data);
        Window w(c, SalesDocuments::delivery());
        w.command(1);
        w.fillHeader(QStringLiteral("批发"));
        w.enterLine(QStringLiteral("B002"), QStringLiteral("01"), {QStringLiteral("1")});
        // Queues the Ok that closes the refusal message, so the prompt does not wait for a click.
        c.prompt.answer(A::Ok);
        answerRatio(QStringLiteral("R3"), 2);
        w->findChild<GoodsLinesPanel *>()->ratioPicker()->action()->trigger();
        QCOMPARE(c.prompt.texts(), QStringList{QStringLiteral("尺码配比R3（三码）属于尺码组上衣，货品B002的尺码组是童装，不能使用！")});
        // The refused ratio leaves the line as entered: x_1 still 1 and no box count set.
        QCOMPARE(w.cell(0, QStringLiteral("x_1")), QStringLiteral("1"));
        QCOMPARE(w->lineDataset()->value(QStringLiteral("boxqty")), QVariant());
    }

    void needsAGoods()
    {
        Connected c(QStringLiteral("sqlite"));
        Window w(c, SalesDocuments::delivery());
        w.command(1);
        w->findChild<QAction *>(QStringLiteral("AddLine"))->trigger();
        c.prompt.answer(A::Ok);
        // The new line has no goods yet, so F7 ends at the picker's warning without any dialog
        // opening.
        QTest::keyClick(w.lines(), Qt::Key_F7);
        QCOMPARE(c.prompt.texts(), QStringList{RatioPicker::noGoodsText()});
    }
};

QTEST_MAIN(TestRatioPicker)
#include "tst_ratiopicker.moc"
