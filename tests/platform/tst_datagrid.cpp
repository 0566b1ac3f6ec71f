#include "platform/ui/DataGrid.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

namespace {

struct Lines {
    QStandardItemModel model{0, 4};
    DataGrid grid;
    Lines()
    {
        const QList<QStringList> rows{{"M1", "棉", "60", "x"}, {"M2", "麻", "30.5", "y"}, {"M3", "丝", "9.5", "z"}};
        for (const QStringList &r : rows) {
            QList<QStandardItem *> items;
            for (const QString &v : r)
                items << new QStandardItem(v);
            model.appendRow(items);
        }
        grid.setSourceModel(&model);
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
        QCOMPARE(header->logicalIndex(0), 2);
        QCOMPARE(header->logicalIndex(1), 0);
        QCOMPARE(l.grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("编 号"));
        QCOMPARE(header->sectionSize(2), 249);
        QVERIFY(header->sectionSize(0) > header->sectionSize(1));
        QVERIFY(l.grid.preferredWidth() > 249 + header->sectionSize(0) + header->sectionSize(1));
        l.grid.setFitToWidth(true);
        QCOMPARE(header->sectionResizeMode(2), QHeaderView::Stretch);
        l.grid.setFitToWidth(false);
        QCOMPARE(header->sectionSize(2), 249);
    }

    void footerSums()
    {
        Lines l;
        l.grid.setFooterSum(2);
        l.grid.setFooterText(0, QStringLiteral("合计"));
        QCOMPARE(l.grid.footerText(2), QStringLiteral("100.00"));
        QCOMPARE(l.grid.footerText(0), QStringLiteral("合计"));
        QCOMPARE(l.grid.footerText(1), QString());
        l.model.setData(l.model.index(0, 2), QStringLiteral("1060"));
        QCOMPARE(l.grid.footerText(2), QStringLiteral("1,100.00"));
    }

    void editsOnlyWhereAllowed()
    {
        Lines l;
        QAbstractItemModel *m = l.grid.model();
        QVERIFY(!(m->flags(m->index(0, 2)) & Qt::ItemIsEditable));
        l.grid.setEditable(true);
        l.grid.setColumnReadOnly(1, true);
        QVERIFY(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
        QVERIFY(!(m->flags(m->index(0, 1)) & Qt::ItemIsEditable));

        QList<int> picked;
        l.grid.setEllipsis(0, [&picked](int row) { picked << row; });
        l.grid.setCurrentSourceRow(1);
        QVERIFY(l.grid.pickCurrent(0));
        QVERIFY(!l.grid.pickCurrent(1));
        // The button opens with the cell's editor.
        const QModelIndex cell = m->index(2, 0);
        l.grid.setCurrentIndex(cell);
        l.grid.edit(cell);
        auto *button = l.grid.viewport()->findChild<QWidget *>(QStringLiteral("ellipsis"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(picked, (QList<int>{1, 2}));
        // Cells of another row do not open.
        l.grid.edit(m->index(0, 2));
        QVERIFY(!l.grid.indexWidget(m->index(0, 2)));
        l.grid.setEditable(false);
        QVERIFY(!l.grid.pickCurrent(0));
    }

    void reportsTheCurrentRow()
    {
        Lines l;
        QSignalSpy moved(&l.grid, &DataGrid::currentSourceRowChanged);
        QSignalSpy activated(&l.grid, &DataGrid::rowActivated);
        l.grid.setCurrentSourceRow(2);
        QCOMPARE(l.grid.currentSourceRow(), 2);
        QCOMPARE(moved.last().at(0).toInt(), 2);
        QTest::keyClick(&l.grid, Qt::Key_Return);
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.last().at(0).toInt(), 2);
        l.grid.setCurrentSourceRow(-1);
        QCOMPARE(l.grid.currentSourceRow(), -1);
    }
};

QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
