// What a DataGrid shows, saved as CSV: shown columns in their order, the
// grid's titles, display texts and the footer the grid computes.
#include "platform/db/Money.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridExporter.h"
#include "platform/ui/GridRoles.h"

#include <QBuffer>
#include <QStandardItemModel>
#include <QTest>

class GridExporterTest : public QObject {
    Q_OBJECT

private slots:
    void csvOfWhatTheGridShows();
    void csvReadsOnAsTheListFetches();
};

namespace {

// A list known in pages: three rows at first, three more per fetch, nine in all.
class GrowingModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return index.column() == 0 ? QVariant(QStringLiteral("第%1行").arg(index.row() + 1)) : QVariant(index.row() * 10);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return {};
        if (role == Qt::DisplayRole)
            return section == 0 ? QStringLiteral("行") : QStringLiteral("数");
        // The footer is known once every row is.
        if (role == GridRole::Footer && section == 1 && m_rows == 9)
            return QStringLiteral("360");
        return {};
    }
    bool canFetchMore(const QModelIndex &) const override { return m_rows < 9; }
    void fetchMore(const QModelIndex &) override
    {
        beginInsertRows({}, m_rows, m_rows + 2);
        m_rows += 3;
        endInsertRows();
    }

private:
    int m_rows = 3;
};

}  // namespace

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

// Rows are written as they are read, a list that fetches more is read to its
// end, the footer comes after the rows, lines above the table come first.
void GridExporterTest::csvReadsOnAsTheListFetches()
{
    GrowingModel model;
    GridExporter::Table table = GridExporter::fromModel(model, {1, 0});
    table.heading = {QStringLiteral("清单"), QStringLiteral("日期：2026-03-01, 全部")};
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QVERIFY(GridExporter::writeCsv(table, &out));
    QByteArray expected("\xEF\xBB\xBF清单\r\n\"日期：2026-03-01, 全部\"\r\n\r\n数,行\r\n");
    for (int r = 0; r < 9; ++r)
        expected += QStringLiteral("%1,第%2行\r\n").arg(r * 10).arg(r + 1).toUtf8();
    expected += "360,\r\n";
    QCOMPARE(out.data(), expected);
}

QTEST_MAIN(GridExporterTest)
#include "tst_gridexporter.moc"
