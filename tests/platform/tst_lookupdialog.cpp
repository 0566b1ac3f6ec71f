/*
 * Tests LookupDialog, a modal picker over a model's rows. It covers the fixed look, search that
 * moves the current row as keys arrive, choosing which column to search, seeded search text,
 * fitting columns and remembering the size, and choose() returning the picked row or -1. Tests
 * that need the dialog running queue their keys on a zero-delay timer before choose() blocks.
 * Sizes are kept in a temporary home directory set once in initTestCase, so the run starts with
 * none remembered.
 */
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Number, name and code for four colours; Chinese names and Latin names with mixed case feed the
// search rows.
struct Colours {
    QStandardItemModel model;
    Colours()
    {
        const QList<QStringList> rows{{"1", "白色", "01"}, {"2", "Blue", "12"}, {"3", "黑色", "21"}, {"4", "blanc", "22"}};
        for (const QStringList &r : rows) {
            QList<QStandardItem *> items;
            for (const QString &v : r)
                items << new QStandardItem(v);
            model.appendRow(items);
        }
    }
};

// Delivers the text as one key press with no key code, which is how typed input reaches the search
// line.
void type(QLineEdit *line, const QString &text)
{
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(line, &key);
}

}  // namespace

class TestLookupDialog : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;  // the remembered sizes go here
private slots:
    // Set before any dialog exists, so that sizes are read from and written to the temporary
    // directory.
    void initTestCase() { qputenv("DURORA_HOME", m_home.path().toLocal8Bit()); }

    void hasTheSharedLook()
    {
        Colours c;
        LookupDialog dialog(&c.model, {{0, "编号"}, {1, "颜色名称"}, {2, "色号"}});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("查询"));
        QCOMPARE(dialog.pos(), QPoint(550, 150));
        QCOMPARE(dialog.font().family(), QStringLiteral("宋体"));
        QCOMPARE(dialog.font().pixelSize(), 12);
        QCOMPARE(dialog.okButton()->text(), QStringLiteral("确定"));
        QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("取消"));
        QCOMPARE(dialog.grid()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("色号"));
        // With nothing searched yet, the first row is current.
        QCOMPARE(dialog.currentRow(), 0);
    }

    void searchesAsOneTypes_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QList<int>>("rows");  // current row after each piece
        // Column 2 holds codes 01, 12, 21, 22: "2" stops on 21 at row 2 and not on 12, so matching
        // is by prefix; "22" then moves to row 3.
        QTest::newRow("number") << 2 << QStringList{"2", "2"} << QList<int>{2, 3};
        // "b" finds Blue at row 1, "bL" still finds Blue, and "bLa" moves on to blanc at row 3.
        QTest::newRow("letter case ignored") << 1 << QStringList{"b", "L", "a"} << QList<int>{1, 1, 3};
        // When "黑x" matches nothing, the row found for "黑" stays current.
        QTest::newRow("no match stays") << 1 << QStringList{"黑", "x"} << QList<int>{2, 2};
    }
    void searchesAsOneTypes()
    {
        QFETCH(int, column);
        QFETCH(QStringList, typed);
        QFETCH(QList<int>, rows);
        Colours c;
        LookupDialog dialog(&c.model, {{0, "编号"}, {1, "颜色名称"}, {2, "色号"}});
        dialog.setSearchColumn(column);
        dialog.show();
        for (int i = 0; i < typed.size(); ++i) {
            type(dialog.searchLine(), typed[i]);
            QCOMPARE(dialog.currentRow(), rows[i]);
        }
    }

    void anyColumnCanBeSearched()
    {
        Colours c;
        LookupDialog dialog(&c.model, {{0, "编号"}, {1, "颜色名称"}, {2, "色号"}});
        dialog.setSearchAnyColumn(true);
        dialog.setSearchLabel(QStringLiteral("输入关键字"));
        dialog.show();
        auto *columns = dialog.findChild<QComboBox *>();
        QVERIFY(columns && columns->isVisible());
        QCOMPARE(columns->count(), 3);
        type(dialog.searchLine(), QStringLiteral("2"));
        // Until a column is chosen, the search runs on column 0.
        QCOMPARE(dialog.currentRow(), 1);  // "编号" 2
        columns->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, so the test emits it as a user's pick would;
        // the same text "2" is then searched in column 2 and lands on 21.
        emit columns->activated(2);
        QCOMPARE(dialog.searchColumn(), 2);
        QCOMPARE(dialog.currentRow(), 2);  // "色号" 21
    }

    // Text put into the search line before the dialog opens is kept: the next keys add to it.
    void seededSearchIsExtended()
    {
        QStandardItemModel model;
        // Only 007 starts with "007"; the other codes contain 0 and 7 but not as a prefix.
        for (const char *code : {"001", "007", "TX24002", "X24002"})
            model.appendRow(new QStandardItem(QString::fromLatin1(code)));
        LookupDialog dialog(&model, {{0, "编号"}});
        dialog.searchLine()->setText(QStringLiteral("0"));
        QString searched;
        // Keys go to whatever widget has focus; if the seeded "0" were selected, typing would
        // replace it and the line would read "07".
        QTimer::singleShot(0, &dialog, [&dialog, &searched] {
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            QTest::keyClicks(focus, "07");
            searched = qobject_cast<LookupDialog *>(QApplication::activeModalWidget())->searchLine()->text();
            QTest::keyClick(focus, Qt::Key_Return);
        });
        // Return accepts the current row, 007 at row 1.
        QCOMPARE(dialog.choose(), 1);
        QCOMPARE(searched, QStringLiteral("007"));
    }

    // Columns as wide as the longest name; the size the dialog was left with comes back.
    void fitsItsNamesAndKeepsItsSize()
    {
        QStandardItemModel model;
        const QString longName = QStringLiteral("江南制衣厂有限公司东方分公司");
        model.appendRow({new QStandardItem("S1"), new QStandardItem(longName)});
        const QList<LookupDialog::Column> columns{{0, "编号"}, {1, "厂商名称"}};
        {
            // The inner scope ends this dialog before "again" is built, so the size it was left
            // with is stored by the time that dialog reads it.
            LookupDialog dialog(&model, columns);
            QVERIFY(dialog.grid()->horizontalHeader()->sectionSize(1) >= dialog.fontMetrics().horizontalAdvance(longName));
            QVERIFY(dialog.width() >= dialog.fontMetrics().horizontalAdvance(longName));
            dialog.resize(240, 300);
            QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
            // Rejecting makes choose() return -1.
            QCOMPARE(dialog.choose(), -1);
        }
        LookupDialog again(&model, columns);
        QCOMPARE(again.size(), QSize(240, 300));
        LookupDialog other(&model, {{1, "厂商名称"}});
        // A dialog with other columns does not take on that size, so the remembered size is tied
        // to the column set.
        QVERIFY(other.size() != QSize(240, 300));
    }

    void startsOnTheValueAndReturnsThePick()
    {
        Colours c;
        LookupDialog dialog(&c.model, {{0, "编号"}, {2, "色号"}});
        QVERIFY(dialog.positionOn(2, QStringLiteral("21")));
        QCOMPARE(dialog.currentRow(), 2);
        // A failed positionOn leaves the current row at 2; the Down key below moves it to 3.
        QVERIFY(!dialog.positionOn(2, QStringLiteral("99")));
        QTimer::singleShot(0, &dialog, [&dialog] {
            QTest::keyClick(dialog.searchLine(), Qt::Key_Down);
            QTest::keyClick(dialog.searchLine(), Qt::Key_Return);
        });
        QCOMPARE(dialog.choose(), 3);
        QTimer::singleShot(0, &dialog, [&dialog] { QTest::keyClick(dialog.searchLine(), Qt::Key_Escape); });
        // Escape closes the dialog without a pick.
        QCOMPARE(dialog.choose(), -1);
    }
};

QTEST_MAIN(TestLookupDialog)
#include "tst_lookupdialog.moc"
