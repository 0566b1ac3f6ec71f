// What a DataGrid shows, saved as CSV: shown columns in their order, the
// grid's titles, display texts and the footer the grid computes.
#include "platform/db/Money.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridExporter.h"

#include <QBuffer>
#include <QStandardItemModel>
#include <QTest>

class GridExporterTest : public QObject {
    Q_OBJECT

private slots:
    void csvOfWhatTheGridShows();
};

void GridExporterTest::csvOfWhatTheGridShows()
{
    QStandardItemModel model(0, 4);
    const QList<QList<QVariant>> rows = {{"0000001", "厂'甲, 北京", qlonglong(3), QVariant::fromValue(*Money::parse("1234.5"))},
                                         {"0000002", "他说\"好\"", qlonglong(-1), QVariant::fromValue(*Money::parse("-0.25"))}};
    for (const auto &values : rows) {
        QList<QStandardItem *> items;
        for (const QVariant &v : values) {
            auto *item = new QStandardItem;
            item->setData(v, Qt::EditRole);
            if (v.metaType() == QMetaType::fromType<Money>())
                item->setData(v.value<Money>().toDisplayString(), Qt::DisplayRole);
            items << item;
        }
        model.appendRow(items);
    }
    model.setHeaderData(2, Qt::Horizontal, QStringLiteral("S\n28"));
    DataGrid grid;
    grid.setSourceModel(&model);
    // Reordered, one hidden, titles from the grid and from the model.
    grid.setColumns({{1, QStringLiteral("厂商")}, {0, QStringLiteral("单号"), 0, DataGrid::Unit::Characters, true},
                     {3, QStringLiteral("金额")}, {2}});
    grid.setFooterText(1, QStringLiteral("合计"));
    grid.setFooterSum(3);

    const GridExporter::Table table = GridExporter::fromGrid(grid);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QVERIFY(GridExporter::writeCsv(table, &out));
    QCOMPARE(out.data(), QByteArray("\xEF\xBB\xBF"
                                    "厂商,金额,\"S\n28\"\r\n"
                                    "\"厂'甲, 北京\",\"1,234.50\",3\r\n"
                                    "\"他说\"\"好\"\"\",-0.25,-1\r\n"
                                    "合计,\"1,234.25\",\r\n"));
}

QTEST_MAIN(GridExporterTest)
#include "tst_gridexporter.moc"
