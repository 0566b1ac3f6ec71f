/*
 * Drives the colour chart window through its search box and checks three things: which colour row
 * the dataset lands on, when the window closes its colour dataset, and that the window registry
 * can build the window by object name. ChartFixture seeds three colour rows before any window
 * exists. open() then builds and shows the window over the fixture's data module, so each test
 * opens it before typing or closing.
 */
#include "engine/data/Dataset.h"
#include "client/masterdata/MasterDataWindows.h"
#include "client/frame/WindowRegistry.h"
#include "client/masterdata/ColourChartWindow.h"
#include "tests/client/masterdata/MasterDataFixture.h"

#include <QKeyEvent>
#include <QLineEdit>

using masterdata_test::Connected;


namespace {

struct ChartFixture : Connected {
    // A QPointer, so it reads null if the window is deleted elsewhere, as closing it by Escape may
    // do; the destructor's delete then does nothing.
    QPointer<ColourChartWindow> chart;
    ChartFixture()
    {
        // Colour numbers 01, 12 and 21 give the search distinct first digits, with 12 and 21
        // sharing digits in swapped order.
        insert(QStringLiteral("colour"), {{"No", "1"}, {"color", "白色"}, {"colorNO", "01"}});
        insert(QStringLiteral("colour"), {{"No", "2"}, {"color", "藏青"}, {"colorNO", "12"}});
        insert(QStringLiteral("colour"), {{"No", "3"}, {"color", "黑色"}, {"colorNO", "21"}});
    }
    ~ChartFixture() { delete chart; }
    Dataset *colours() { return dm.dataset(QStringLiteral("wwTable8")); }
    void open()
    {
        chart = new ColourChartWindow(&dm);
        chart->show();
    }
    void type(const QString &text)
    {
        // Sent straight to the search box with sendEvent, so no window focus is needed; the box
        // adds the text to what it already holds.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(chart->searchBox(), &key);
    }
    QString currentNumber() { return colours()->value(QStringLiteral("colorNO")).toString(); }
};

}  // namespace

class TestColourChart : public QObject {
    Q_OBJECT
private slots:
    void searchesAsOneTypes()
    {
        ChartFixture f;
        f.open();
        QCOMPARE(f.chart->objectName(), QStringLiteral("TForm15"));
        QCOMPARE(f.chart->windowTitle(), QStringLiteral("颜色色号对照表"));
        QCOMPARE(f.chart->statusText(), QStringLiteral("记录数：3"));
        // Only 21 starts with 2; after clearing, 1 lands on 12, and the text 12 still matches 12.
        f.type(QStringLiteral("2"));
        QCOMPARE(f.currentNumber(), QStringLiteral("21"));
        f.chart->searchBox()->clear();
        f.type(QStringLiteral("1"));
        QCOMPARE(f.currentNumber(), QStringLiteral("12"));
        f.type(QStringLiteral("2"));
        QCOMPARE(f.currentNumber(), QStringLiteral("12"));
        // A name is found when no number starts so.
        f.chart->searchBox()->clear();
        f.type(QStringLiteral("藏"));
        QCOMPARE(f.currentNumber(), QStringLiteral("12"));
        // The text is now 藏x, which matches nothing, so the current row stays on 12.
        f.type(QStringLiteral("x"));
        QCOMPARE(f.currentNumber(), QStringLiteral("12"));
        // The grid's current row follows the dataset's current row.
        QCOMPARE(f.chart->grid()->currentSourceRow(), f.colours()->currentRow());
    }

    void closesTheColoursOnlyIfItOpenedThem()
    {
        ChartFixture f;
        f.open();
        QVERIFY(f.colours()->isOpen());
        // Opened by the window itself, the colours are closed with it.
        QVERIFY(f.chart->close());
        QVERIFY(!f.colours()->isOpen());

        // A window behind it still needs them.
        QVERIFY(f.colours()->open());
        f.open();
        f.chart->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.chart));
        QTest::keyClick(f.chart->searchBox(), Qt::Key_Escape);
        QVERIFY(!f.chart || !f.chart->isVisible());
        QVERIFY(f.colours()->isOpen());
    }

    // The lookup goes by object name; the entry has no menu id.
    void isRegisteredByName()
    {
        ChartFixture f;
        registerMasterDataWindows();
        const WindowEntry *entry = WindowRegistry::findByObjectName(QStringLiteral("TForm15"));
        QVERIFY(entry);
        QVERIFY(entry->menuId.isEmpty());
        // The registry hands back a new window that the unique_ptr then owns.
        std::unique_ptr<BusinessWindow> made(entry->create(&f.dm, nullptr));
        QVERIFY(qobject_cast<ColourChartWindow *>(made.get()));
    }
};

QTEST_MAIN(TestColourChart)
#include "tst_colourchart.moc"
