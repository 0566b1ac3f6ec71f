/*
 * Builds the dialog listing the documents behind one report row, and opens a chosen document in
 * its own business window. The constructor fetches the rows through PivotDrillDown under the
 * criteria it is given, wraps them in a DrillDownModel and shows them in a DataGrid. Activating a
 * row calls open, which asks target for the navigation item and id, creates the window through
 * WindowRegistry and shows that record. The kOpeners table links document kinds to navigation
 * items both ways: it lists the kinds a stock note may come from, and it maps a found kind back to
 * its item.
 */
#include "client/reports/DrillDownList.h"

#include "client/frame/BusinessWindow.h"
#include "client/frame/WindowRegistry.h"
#include "client/reports/DrillDownModel.h"
#include "client/reports/PivotReportDescription.h"
#include "engine/data/DataModule.h"
#include "engine/trade/TradeKinds.h"
#include "engine/warehouse/WarehouseKinds.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Prompt.h"
#include "schema/SizeColumns.h"

#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The windows documents open in, by the kind that describes them.
struct Opener {
    const char *menuId;
    const DocumentKind &(*kind)();
};
// menuOf compares kinds by address, so each entry's kind function must return the same object on
// every call.
const Opener kOpeners[] = {
    {"200", &TradeKinds::purchaseReceipt}, {"201", &TradeKinds::purchaseReturn}, {"300", &TradeKinds::salesDelivery},
    {"301", &TradeKinds::salesReturn},     {"402", &WarehouseKinds::transfer},   {"403", &WarehouseKinds::stocktake},
};

QString menuOf(const DocumentKind *kind)
{
    for (const Opener &o : kOpeners)
        if (&o.kind() == kind)
            return QString::fromLatin1(o.menuId);
    return {};
}

// Only customer and supplier partners get a title; for any other family the empty title makes the
// model show each row's type instead of a partner.
QString partnerTitle(const PivotFamily &family)
{
    const QString partner = PivotDrillDown::partnerField(family);
    return partner == u"customer" ? QStringLiteral("客户名称") : partner == u"supplier" ? QStringLiteral("厂商名称") : QString();
}

}  // namespace

QString DrillDownList::caption(const QString &goods, const QString &colour)
{
    return QStringLiteral("单据明细  货品%1  颜色%2").arg(goods, colour);
}

DrillDownList::DrillDownList(DataModule *dm, const PivotReportDescription &report, const PivotCriteria &criteria,
                             const QString &goods, const QString &colour, const QStringList &sizeTitles, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_report(report)
{
    setObjectName(QStringLiteral("DrillDownList"));
    setWindowTitle(caption(goods, colour));
    QList<DrillDownRow> rows;
    // A failed query is reported, but the dialog is still built with the rows list as the call
    // left it.
    if (const db::Result r = PivotDrillDown::rows(dm->database(), *report.family, criteria, goods, colour, &rows); !r)
        Prompt::error(r.message(), parent);
    m_model = new DrillDownModel(rows, partnerTitle(*report.family), sizeTitles, this);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DrillDownGrid"));
    m_grid->setSourceModel(m_model);
    QList<DataGrid::Column> columns{{DrillDownModel::No, {}, 12}, {DrillDownModel::Date, {}, 10},
                                    {DrillDownModel::Partner, {}, 14}, {DrillDownModel::Warehouse, {}, 10}};
    // Each size position gets a column, and a position whose title is blank or only spaces is
    // hidden, so goods with three sizes show three size columns.
    for (int k = 0; k < schema::SizeColumns::count; ++k)
        columns << DataGrid::Column{DrillDownModel::FirstSize + k, {}, 5, DataGrid::Unit::Characters,
                                    sizeTitles.value(k).trimmed().isEmpty()};
    columns << DataGrid::Column{DrillDownModel::Quantity, {}, 7} << DataGrid::Column{DrillDownModel::Amount, {}, 12};
    m_grid->setColumns(columns);
    m_grid->setFrozenColumns(1);
    m_grid->verticalHeader()->hide();
    // The header is as tall as the first size title has lines: a title such as "S\n36" holds one
    // newline and gives two lines, and an empty list gives one.
    m_grid->setTitleLines(qMax(1, int(sizeTitles.value(0).count(u'\n')) + 1));
    connect(m_grid, &DataGrid::rowActivated, this, [this](int row) { open(row); });

    auto *hint = new QLabel(QStringLiteral("共%1张单据；双击或回车打开单据").arg(rows.size()), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(hint);
    resize(900, 420);
    if (!rows.isEmpty())
        m_grid->setCurrentSourceRow(0);
}

std::pair<QString, qint64> DrillDownList::target(int r) const
{
    const DrillDownRow &row = m_model->row(r);
    const PivotFamily &family = *m_report.family;
    // A stock note is first traced to the document it was written for, among the kinds in
    // kOpeners. Only if that lookup fails or finds no kind does the note open as itself, under one
    // of two fixed items chosen by the sign of direction.
    if (family.headerTable == u"stock") {
        QList<const DocumentKind *> kinds;
        for (const Opener &o : kOpeners)
            kinds << &o.kind();
        PivotDrillDown::Source source;
        if (const db::Result res = PivotDrillDown::sourceOf(m_dm->database(), row.reference, kinds, &source); res && source.kind)
            return {menuOf(source.kind), source.id};
        return {row.direction > 0 ? QStringLiteral("400") : QStringLiteral("401"), row.id};
    }
    // Any other family opens as a trade document. Sales rows use the sales delivery or return
    // items of kOpeners, and every other family uses the purchase receipt or return items; a
    // positive direction picks delivery or receipt.
    const bool sales = family.headerTable == u"sales";
    const QString menu = sales ? (row.direction > 0 ? QStringLiteral("300") : QStringLiteral("301"))
                               : (row.direction > 0 ? QStringLiteral("200") : QStringLiteral("201"));
    return {menu, row.id};
}

bool DrillDownList::open(int r)
{
    if (r < 0 || r >= m_model->rowCount())
        return false;
    const auto [menu, id] = target(r);
    const WindowEntry *entry = WindowRegistry::find(menu);
    BusinessWindow *window = entry ? entry->create(m_dm, nullptr) : nullptr;
    if (!window)
        return false;
    // The window has no parent and deletes itself when closed; application modality keeps it above
    // this list until then.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    // A record that can't be shown means the window was never shown, so it is deleted here rather
    // than by a close.
    if (!window->showRecord(id)) {
        delete window;
        Prompt::info(QStringLiteral("该单据已不存在，可能已被其他用户删除！"), Prompt::defaultCaption(), this);
        return false;
    }
    window->resize(size().expandedTo(QSize(1000, 640)));
    window->show();
    return true;
}
