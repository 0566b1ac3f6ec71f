#include "platform/ui/DataGrid.h"
#include "platform/ui/GridPrintJob.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

class TestGridPrintJob : public QObject {
    Q_OBJECT
private slots:
    void fillsPlaceholders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "签字：" << "签字：";
        QTest::newRow("one") << "审核：%[audit]" << "审核：王五";
        QTest::newRow("twice and next to each other") << "%[no]%[no]-%[audit]" << "0000000100000001-王五";
        QTest::newRow("empty value") << "制表：%[maker]" << "制表：";
        QTest::newRow("unknown stays") << "%[nobody] %[no" << "%[nobody] %[no";
    }
    void fillsPlaceholders()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const auto value = [](const QString &name) {
            if (name == u"no")
                return QStringLiteral("00000001");
            if (name == u"audit")
                return QStringLiteral("王五");
            if (name == u"maker")
                return QStringLiteral("");
            return QString();
        };
        QCOMPARE(GridPrintJob::fill(text, value), expected);
        const GridPrintJob::Texts texts = GridPrintJob::filled({text, text, {text, text}}, value);
        QCOMPARE(texts.title, expected);
        QCOMPARE(texts.footer, (QStringList{expected, expected}));
    }

    // Every row is one line high, whatever its text: long names are cut with
    // "…" inside their cell and never run into the next row or column.
    void rowsNeverOverlap_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cut");
        QTest::newRow("short") << "衬衫" << false;
        QTest::newRow("long chinese") << "江南制衣厂华东区第三分厂特供高支棉免烫商务长袖衬衫加大码" << true;
        QTest::newRow("long latin") << "Extra long imported merino wool blend trousers, navy, slim" << true;
        QTest::newRow("line breaks") << "第一行\n第二行\n第三行比较长的说明文字第三行比较长的说明文字" << true;
    }
    void rowsNeverOverlap()
    {
        QFETCH(QString, name);
        QFETCH(bool, cut);
        const int rows = 90;  // more than one page
        QStandardItemModel model(0, 3);
        for (int r = 0; r < rows; ++r)
            model.appendRow({new QStandardItem(QString::number(r + 1)), new QStandardItem(name),
                             new QStandardItem(QStringLiteral("12.50"))});
        model.setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("货品名称"), QStringLiteral("金额")});
        DataGrid grid;
        grid.setSourceModel(&model);
        grid.setColumns({{0, {}, 40, DataGrid::Unit::Pixels}, {1, {}, 90, DataGrid::Unit::Pixels}, {2, {}, 300, DataGrid::Unit::Pixels}});
        grid.setFooterSum(2);

        QTemporaryDir dir;
        QPdfWriter pdf(dir.filePath(QStringLiteral("rows.pdf")));
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setResolution(300);
        GridPrintJob job(grid, {QStringLiteral("采购收货单"), {}, {QStringLiteral("签字："), QStringLiteral("[QELNA]")}});
        const QList<GridPrintJob::Page> pages = job.layout(&pdf);
        QVERIFY(pages.size() > 1);

        QFont body(QStringLiteral("宋体"));
        body.setPointSizeF(9);
        const QFontMetrics fm(body, &pdf);
        int printed = 0;
        int rowHeight = -1;
        for (const GridPrintJob::Page &page : pages) {
            QList<QRect> cells;
            for (const GridPrintJob::Cell &cell : page.cells) {
                for (const QRect &other : std::as_const(cells))
                    QVERIFY2(!other.intersects(cell.rect), qPrintable(cell.text));
                cells << cell.rect;
                if (cell.title)
                    continue;
                if (rowHeight < 0)
                    rowHeight = cell.rect.height();
                QCOMPARE(cell.rect.height(), rowHeight);
                QVERIFY(!cell.text.contains(u'\n'));
                QVERIFY2(fm.horizontalAdvance(cell.text) < cell.rect.width(), qPrintable(cell.text));
                if (cell.rect.left() > 0 && !cell.footer && cell.text != u"12.50") {
                    ++printed;
                    QCOMPARE(cell.text.endsWith(u'…'), cut);
                }
            }
        }
        QCOMPARE(printed, rows);
        QCOMPARE(pages.last().cells.last().text, QStringLiteral("1,125.00"));

        job.print(&pdf);
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("rows.pdf"))).size() > 1000);
    }
};

QTEST_MAIN(TestGridPrintJob)
#include "tst_gridprintjob.moc"
