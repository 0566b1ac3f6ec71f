/*
 * Checks how DataGrid shows, sizes, sums, edits and reports rows over a small three-row model.
 * Each case builds a fresh Lines fixture. It fills a CountingModel, passes it to the grid with
 * setSourceModel, picks and orders columns with setColumns, and shows the grid. Cases then read
 * back through horizontalHeader() and the grid's own model(), whose section and row numbers match
 * the source model in these checks. CountingModel counts edit-role reads of the summed column, so
 * a case can tell a recomputed footer sum from a repaint.
 */
#include "platform/ui/DataGrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

namespace {

// Counts what the grid reads of the summed column.
class CountingModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    // Mutable so that the const data() override can raise it. It is never reset; cases compare it
    // before and after.
    mutable int reads = 0;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only edit-role reads of column 2 are counted, so reads for display during painting leave
        // the counter alone.
        if (index.column() == 2 && role == Qt::EditRole)
            ++reads;
        return QStandardItemModel::data(index, role);
    }
};

struct Lines {
    // The model starts with no rows and four columns, and the constructor appends the rows. Column
    // 3 is not passed to setColumns, so the grid hides it.
    CountingModel model{0, 4};
    DataGrid grid;
    Lines()
    {
        // Column 2 sums to 60 + 30.5 + 9.5 = 100, which the footer cases expect to see as
        // "100.00".
        const QList<QStringList> rows{{"M1", "棉", "60", "x"}, {"M2", "麻", "30.5", "y"}, {"M3", "丝", "9.5", "z"}};
        for (const QStringList &r : rows) {
            QList<QStandardItem *> items;
            for (const QString &v : r)
                items << new QStandardItem(v);
            model.appendRow(items);
        }
        grid.setSourceModel(&model);
        // Each entry gives the source column, title, width and an optional unit. The list order
        // becomes the visual order: source 2, then 0, then 1. Only 249 is given in pixels; source
        // 0's width is in the default unit, and source 1 has none.
        grid.setColumns({{2, "百分比", 249, DataGrid::Unit::Pixels}, {0, "编 号", 10}, {1, "材料"}});
        grid.resize(600, 300);
        grid.show();
    }
};

}  // namespace

class TestDataGrid : public QObject {
    Q_OBJECT
private slots:
    void showsTheChosenColumns()
    {
        Lines l;
        QHeaderView *header = l.grid.horizontalHeader();
        QVERIFY(header->isSectionHidden(3));
        // logicalIndex(visual) returns the source column shown at that visual place, so these
        // checks confirm the setColumns order.
        QCOMPARE(header->logicalIndex(0), 2);
        QCOMPARE(header->logicalIndex(1), 0);
        QCOMPARE(l.grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("编 号"));
        // The pixel width is kept exactly, while source 0 set to 10 only has to come out wider
        // than source 1, which has no width set.
        QCOMPARE(header->sectionSize(2), 249);
        QVERIFY(header->sectionSize(0) > header->sectionSize(1));
        // The preferred width is more than the three sections alone, so only an inequality is
        // checked.
        QVERIFY(l.grid.preferredWidth() > 249 + header->sectionSize(0) + header->sectionSize(1));
        // Fit shares the visible width in proportion to the set widths.
        const int set0 = header->sectionSize(0);
        // Fit mode shares the viewport in proportion to the set widths. For example, with a 580 px
        // viewport and a preferred width of 400, source 2 expects about 249 × 580 / 400 ≈ 361 px.
        l.grid.setFitToWidth(true);
        const int viewport = l.grid.viewport()->width();
        QCOMPARE(header->sectionSize(2) + header->sectionSize(0) + header->sectionSize(1), viewport);
        // The 40 px tolerance covers the extra that preferredWidth holds beyond the sections.
        QVERIFY(qAbs(header->sectionSize(2) - 249 * viewport / l.grid.preferredWidth()) < 40);
        QVERIFY(header->sectionSize(2) > header->sectionSize(0));
        // Turning fit off must bring back the exact widths from before, not the fitted ones.
        l.grid.setFitToWidth(false);
        QCOMPARE(header->sectionSize(2), 249);
        QCOMPARE(header->sectionSize(0), set0);
    }

    void footerSums()
    {
        Lines l;
        // Column 2 gets a computed sum and column 0 fixed text; column 1 gets neither and reads as
        // an empty string.
        l.grid.setFooterSum(2);
        l.grid.setFooterText(0, QStringLiteral("合计"));
        QCOMPARE(l.grid.footerText(2), QStringLiteral("100.00"));
        QCOMPARE(l.grid.footerText(0), QStringLiteral("合计"));
        QCOMPARE(l.grid.footerText(1), QString());
        // Changing the source model alone updates the footer: 1060 + 30.5 + 9.5 = 1100, shown with
        // a thousands separator as "1,100.00".
        l.model.setData(l.model.index(0, 2), QStringLiteral("1060"));
        QCOMPARE(l.grid.footerText(2), QStringLiteral("1,100.00"));
    }

    // The sum is worked out once per change of the data, not on each paint.
    void footerSumFollowsEditsNotPaints()
    {
        Lines l;
        l.grid.setFooterSum(2);
        QCOMPARE(l.grid.footerText(2), QStringLiteral("100.00"));
        // The reads taken by the first sum become the baseline.
        const int reads = l.model.reads;
        for (int i = 0; i < 3; ++i) {
            l.grid.repaint();
            QCOMPARE(l.grid.footerText(2), QStringLiteral("100.00"));
        }
        // Three repaints add no reads, so the sum is held between data changes.
        QCOMPARE(l.model.reads, reads);
        // The grid must be editable and row 1 current before edit() opens an editor on that row.
        l.grid.setEditable(true);
        l.grid.setCurrentSourceRow(1);
        const QModelIndex cell = l.grid.model()->index(1, 2);
        l.grid.edit(cell);
        auto *editor = l.grid.viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("0.5"));
        // Committing writes "0.5" to the source and the sum becomes 60 + 0.5 + 9.5 = 70.
        l.grid.commitEditor();
        QCOMPARE(l.model.item(1, 2)->text(), QStringLiteral("0.5"));
        QCOMPARE(l.grid.footerText(2), QStringLiteral("70.00"));
        // Removing a row also re-sums: 0.5 + 9.5 = 10.
        l.model.removeRow(0);
        QCOMPARE(l.grid.footerText(2), QStringLiteral("10.00"));
        // The model's own footer text comes first.
        l.model.setHeaderData(2, Qt::Horizontal, QStringLiteral("9,999.00"), DataGrid::FooterRole);
        QCOMPARE(l.grid.footerText(2), QStringLiteral("9,999.00"));
    }

    void editorTakesTheModelsLength()
    {
        Lines l;
        // The per-cell MaxLengthRole of 4 is carried onto the editor, so six typed characters keep
        // only the first four.
        l.model.setData(l.model.index(0, 1), 4, DataGrid::MaxLengthRole);
        l.grid.setEditable(true);
        l.grid.setCurrentSourceRow(0);
        l.grid.edit(l.grid.model()->index(0, 1));
        auto *editor = l.grid.viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        QCOMPARE(editor->maxLength(), 4);
        QTest::keyClicks(editor, QStringLiteral("COTTON"));
        QCOMPARE(editor->text(), QStringLiteral("COTT"));
    }

    // The frozen columns stay put while the others scroll, and answer the
    // mouse as the others do.
    void frozenColumns()
    {
        Lines l;
        // The narrower grid and wider columns make the columns overflow, so the view has to scroll
        // sideways.
        l.grid.resize(300, 200);
        l.grid.setColumns({{2, "百分比", 249, DataGrid::Unit::Pixels}, {0, "编 号", 30}, {1, "材料", 30}});
        // Freezing one column freezes the first visual one, which is source column 2.
        l.grid.setFrozenColumns(1);
        // The frozen part is a child QTableView laid over the grid, found as the first QTableView
        // child.
        auto *frozen = l.grid.findChild<QTableView *>();
        QVERIFY(frozen && frozen->isVisible());
        QCOMPARE(frozen->columnWidth(2), 249);
        // The overlay keeps its own copy of the columns and hides every one except the frozen
        // column.
        QVERIFY(frozen->isColumnHidden(0) && frozen->isColumnHidden(1));
        l.grid.scrollTo(l.grid.model()->index(0, 1));
        QVERIFY(l.grid.horizontalScrollBar()->value() > 0);
        // Scrolling the main view must not move the overlay's scroll bar.
        QCOMPARE(frozen->horizontalScrollBar()->value(), 0);
        // The cell scrolled to is not hidden under the frozen column.
        QVERIFY(l.grid.visualRect(l.grid.model()->index(0, 1)).left() >= frozen->width() - 1);

        QSignalSpy activated(&l.grid, &DataGrid::rowActivated);
        const QRect cell = frozen->visualRect(frozen->model()->index(2, 2));
        // A double-click comes after the press of its first click.
        QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(frozen->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(activated.count(), 1);
        // A double-click on the overlay emits rowActivated once, with source row 2, and makes that
        // row current, as a click on the main view does.
        QCOMPARE(activated.last().at(0).toInt(), 2);
        QCOMPARE(l.grid.currentSourceRow(), 2);

        // Setting zero frozen columns hides the overlay rather than deleting it, so the pointer
        // taken above stays valid.
        l.grid.setFrozenColumns(0);
        QVERIFY(!frozen->isVisible());
    }

    void editsOnlyWhereAllowed()
    {
        Lines l;
        QAbstractItemModel *m = l.grid.model();
        // Cells are read-only until setEditable(true).
        QVERIFY(!(m->flags(m->index(0, 2)) & Qt::ItemIsEditable));
        l.grid.setEditable(true);
        // A column set read-only stays so even after the grid is made editable.
        l.grid.setColumnReadOnly(1, true);
        QVERIFY(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
        QVERIFY(!(m->flags(m->index(0, 1)) & Qt::ItemIsEditable));

        QList<int> picked;
        // The callback receives the source row. Only column 0 has one, so pickCurrent(1) returns
        // false.
        l.grid.setEllipsis(0, [&picked](int row) { picked << row; });
        l.grid.setCurrentSourceRow(1);
        // pickCurrent calls the callback for the current row, 1, so picked becomes {1}.
        QVERIFY(l.grid.pickCurrent(0));
        QVERIFY(!l.grid.pickCurrent(1));
        // The button opens with the cell's editor.
        const QModelIndex cell = m->index(2, 0);
        l.grid.setCurrentIndex(cell);
        l.grid.edit(cell);
        // The ellipsis button is a viewport child with the object name "ellipsis", created with
        // the editor. Clicking it adds row 2, the current row then.
        auto *button = l.grid.viewport()->findChild<QWidget *>(QStringLiteral("ellipsis"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(picked, (QList<int>{1, 2}));
        // Cells of another row do not open.
        l.grid.edit(m->index(0, 2));
        QVERIFY(!l.grid.indexWidget(m->index(0, 2)));
        l.grid.setEditable(false);
        // With editing off, the ellipsis no longer picks.
        QVERIFY(!l.grid.pickCurrent(0));
    }

    void reportsTheCurrentRow()
    {
        Lines l;
        QSignalSpy moved(&l.grid, &DataGrid::currentSourceRowChanged);
        QSignalSpy activated(&l.grid, &DataGrid::rowActivated);
        // setCurrentSourceRow emits currentSourceRowChanged with the source row.
        l.grid.setCurrentSourceRow(2);
        QCOMPARE(l.grid.currentSourceRow(), 2);
        QCOMPARE(moved.last().at(0).toInt(), 2);
        // Return on the grid activates the current row.
        QTest::keyClick(&l.grid, Qt::Key_Return);
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.last().at(0).toInt(), 2);
        // -1 clears the current row, and currentSourceRow() reports -1.
        l.grid.setCurrentSourceRow(-1);
        QCOMPARE(l.grid.currentSourceRow(), -1);
    }
};

// QTEST_MAIN builds the application object the widgets need before running the slots.
QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
