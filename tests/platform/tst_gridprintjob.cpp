/*
 * Tests GridPrintJob over a DataGrid: filling placeholders in title and footer texts, laying out
 * pages for a 300 dpi landscape PDF writer, and opening the preview dialog. layout() returns pages
 * of placed cells and texts without painting, so the tests check that geometry first and only then
 * call print() on the same writer to see a file written. The preview test closes the modal dialog
 * from a zero-delay timer that is queued before the blocking call, so the call can return.
 */
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridPrintJob.h"

#include <QApplication>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QTimer>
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
        // Each row gives a raw text and what it must become; text with no placeholder passes
        // through unchanged.
        QTest::newRow("plain") << "签字：" << "签字：";
        QTest::newRow("one") << "审核：%[audit]" << "审核：王五";
        // Placeholders directly next to each other are both replaced, so the number appears twice
        // before the dash.
        QTest::newRow("twice and next to each other") << "%[no]%[no]-%[audit]" << "0000000100000001-王五";
        // The lookup answers "maker" with an empty but non-null string, so the placeholder is
        // removed.
        QTest::newRow("empty value") << "制表：%[maker]" << "制表：";
        // An unknown name, answered with a null QString, is left as written, and so is a
        // placeholder with no closing bracket.
        QTest::newRow("unknown stays") << "%[nobody] %[no" << "%[nobody] %[no";
    }
    void fillsPlaceholders()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Stands in for the per-name lookup; the expectations rely on the difference between the
        // null string returned for unknown names and the empty one returned for "maker".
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
        // Texts holds the title, the header and the footer lines; all of them start as the same
        // text, so filled() must give the same result for each.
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
        // Too wide for the 90-pixel name column set below, so the text is cut.
        QTest::newRow("long chinese") << "江南制衣厂华东区第三分厂特供高支棉免烫商务长袖衬衫加大码" << true;
        QTest::newRow("long latin") << "Extra long imported merino wool blend trousers, navy, slim" << true;
        // Only one line is printed per row, so the line breaks force a cut even though the first
        // line is short.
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
        // Pixel widths: the narrow name column forces cutting, and the wide amount column holds
        // the footer sum.
        grid.setColumns({{0, {}, 40, DataGrid::Unit::Pixels}, {1, {}, 90, DataGrid::Unit::Pixels}, {2, {}, 300, DataGrid::Unit::Pixels}});
        // The footer sums column 2: 90 rows of 12.50 give 1,125.00, which is checked as the last
        // cell of the last page.
        grid.setFooterSum(2);

        QTemporaryDir dir;
        QPdfWriter pdf(dir.filePath(QStringLiteral("rows.pdf")));
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setResolution(300);
        // The title, an empty header and two footer lines.
        GridPrintJob job(grid, {QStringLiteral("采购收货单"), {}, {QStringLiteral("签字："), QStringLiteral("[QELNA]")}});
        // Only computes what goes on each page; nothing is painted until print() further down.
        const QList<GridPrintJob::Page> pages = job.layout(&pdf);
        QVERIFY(pages.size() > 1);

        QFont body(QStringLiteral("宋体"));
        body.setPointSizeF(9);
        // The cells are measured against the PDF writer, so text widths are in the same device
        // pixels as the cell rects.
        const QFontMetrics fm(body, &pdf);
        int printed = 0;
        int rowHeight = -1;
        for (const GridPrintJob::Page &page : pages) {
            // Rects of the cells already placed on this page; each new cell must miss every one of
            // them.
            QList<QRect> cells;
            for (const GridPrintJob::Cell &cell : page.cells) {
                for (const QRect &other : std::as_const(cells))
                    QVERIFY2(!other.intersects(cell.rect), qPrintable(cell.text));
                cells << cell.rect;
                // Title cells are still checked for overlap, but they are left out of the
                // row-height and text checks.
                if (cell.title)
                    continue;
                // The first body cell found fixes the height that every later body cell, on every
                // page, must match.
                if (rowHeight < 0)
                    rowHeight = cell.rect.height();
                QCOMPARE(cell.rect.height(), rowHeight);
                QVERIFY(!cell.text.contains(u'\n'));
                // The text must fit strictly inside its cell, so a cut text never reaches the
                // neighbouring column.
                QVERIFY2(fm.horizontalAdvance(cell.text) < cell.rect.width(), qPrintable(cell.text));
                // Counts name cells only: left() > 0 excludes the first column, footer cells are
                // left out, and 12.50 marks the amount column.
                if (cell.rect.left() > 0 && !cell.footer && cell.text != u"12.50") {
                    ++printed;
                    QCOMPARE(cell.text.endsWith(u'…'), cut);
                }
            }
        }
        // Exactly one name cell per row across all pages, so no row is lost or repeated at a page
        // break.
        QCOMPARE(printed, rows);
        QCOMPARE(pages.last().cells.last().text, QStringLiteral("1,125.00"));

        // Paints onto the same writer; a file over 1000 bytes shows that pages were written.
        job.print(&pdf);
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("rows.pdf"))).size() > 1000);
    }

    // Each header line on a line of its own, a line too long for the page
    // going on below, and all of them above the table.
    void headerLinesStackAboveTheTable()
    {
        QStandardItemModel model(0, 2);
        model.appendRow({new QStandardItem(QStringLiteral("A001")), new QStandardItem(QStringLiteral("12"))});
        DataGrid grid;
        grid.setSourceModel(&model);
        grid.setColumns({{0, QStringLiteral("货品编码"), 10}, {1, QStringLiteral("数量"), 6}});
        QStringList many;
        // Forty conditions joined by four spaces make a single header line far wider than a
        // landscape page.
        for (int i = 0; i < 40; ++i)
            many << QStringLiteral("条件%1：很长的条件值%1").arg(i);
        // Newlines start new lines; two spaces stay inside one piece and four spaces split pieces,
        // which is why the lookups below match whole pieces exactly.
        const QString header = QStringLiteral("开始日期：2026-03-01  结束日期：2026-03-31    客户名称：华联\n"
                                              "经手人：张三    货品名称：衬衫\n")
                               + many.join(QStringLiteral("    "));
        QTemporaryDir dir;
        QPdfWriter pdf(dir.filePath(QStringLiteral("header.pdf")));
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setResolution(300);
        const GridPrintJob job(grid, {QStringLiteral("销售综合查询表"), header, {QStringLiteral("[QELNA]")}});
        const GridPrintJob::Page page = job.layout(&pdf).first();
        // The top of the highest table cell; every header text must end above it.
        int tableTop = INT_MAX;
        for (const GridPrintJob::Cell &cell : page.cells)
            tableTop = qMin(tableTop, cell.rect.top());
        QMap<QString, int> lineOf;
        QSet<int> lines;
        // The printable width in device pixels at the writer's resolution; no header text may go
        // past it on the right.
        const int width = pdf.pageLayout().paintRectPixels(pdf.resolution()).width();
        for (const GridPrintJob::Cell &text : page.texts) {
            QVERIFY2(text.rect.bottom() < tableTop, qPrintable(text.text));
            QVERIFY2(text.rect.right() <= width, qPrintable(text.text));
            // Maps each piece to the top of its line, so pieces on one line share a value.
            lineOf.insert(text.text, text.rect.top());
            lines.insert(text.rect.top());
        }
        QCOMPARE(page.texts.first().text, QStringLiteral("销售综合查询表"));
        QCOMPARE(lineOf.value(QStringLiteral("客户名称：华联")), lineOf.value(QStringLiteral("开始日期：2026-03-01  结束日期：2026-03-31")));
        QVERIFY(lineOf.value(QStringLiteral("经手人：张三")) > lineOf.value(QStringLiteral("客户名称：华联")));
        QVERIFY(lineOf.value(QStringLiteral("条件0：很长的条件值0")) > lineOf.value(QStringLiteral("经手人：张三")));
        QVERIFY(lineOf.value(QStringLiteral("条件39：很长的条件值39")) > lineOf.value(QStringLiteral("条件0：很长的条件值0")));
        QVERIFY(lines.size() >= 5);  // title, two lines, and the long one in two or more
    }

    // The preview opens over the screen's room with the page across the window.
    void previewFillsTheScreenAtPageWidth()
    {
        QStandardItemModel model(0, 1);
        model.appendRow(new QStandardItem(QStringLiteral("A001")));
        DataGrid grid;
        grid.setSourceModel(&model);
        grid.setColumns({{0, QStringLiteral("货品编码"), 10}});
        const GridPrintJob job(grid, {QStringLiteral("采购收货单"), QStringLiteral("单号：00000001"), {QStringLiteral("[QELNA]")}});
        QRect geometry;
        QPrintPreviewWidget::ZoomMode zoom = QPrintPreviewWidget::CustomZoom;
        // Runs once the preview's modal loop has started; it records the dialog's geometry and
        // zoom mode, then rejects the dialog so preview() returns.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            geometry = dialog->geometry();
            zoom = dialog->findChild<QPrintPreviewWidget *>()->zoomMode();
            // When the environment variable is set, a picture of the dialog is saved into the
            // folder it names.
            if (qEnvironmentVariableIsSet("DURORA_SCREENSHOTS"))
                dialog->grab().save(qEnvironmentVariable("DURORA_SCREENSHOTS") + "/print-preview.png");
            dialog->reject();
        });
        // Blocks until the timer above closes the dialog; the callback paints the job onto
        // whatever printer the preview passes in.
        GridPrintJob::preview(nullptr, QStringLiteral("采购收货单"), [&job](QPrinter *p) { job.print(p); });
        // The screen's room, less what a window frame takes.
        const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
        // Allows 8 pixels on each side for the frame; on failure the geometry is printed as x,y
        // widthxheight.
        QVERIFY2(room.adjusted(-8, -8, 8, 8).contains(geometry), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(geometry.x()).arg(geometry.y()).arg(geometry.width()).arg(geometry.height())));
        // The window may fall short of the available width by at most 16 pixels and of the height
        // by at most 48.
        QVERIFY(geometry.width() >= room.width() - 16);
        QVERIFY(geometry.height() >= room.height() - 48);
        QCOMPARE(zoom, QPrintPreviewWidget::FitToWidth);
    }
};

QTEST_MAIN(TestGridPrintJob)
#include "tst_gridprintjob.moc"
