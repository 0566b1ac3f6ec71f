// Pictures of the master-data windows over a few sample rows, for looking at
// by eye: masterdata_shots <folder>. Not a test; needs DURORA_DATA.
#include "client/frame/DatasetModel.h"
#include "client/masterdata/CategoryDescriptions.h"
#include "client/masterdata/CategoryWindow.h"
#include "client/masterdata/ColourChartWindow.h"
#include "engine/masterdata/GoodsService.h"
#include "client/masterdata/GoodsWindow.h"
#include "client/masterdata/MasterPage.h"
#include "client/masterdata/SizeWindow.h"
#include "client/session/ClientStyle.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/RecordInspector.h"
#include "tests/client/masterdata/MasterDataFixture.h"

#include <QDir>
#include <QKeyEvent>
#include <QTabWidget>

using masterdata_test::Connected;

namespace {

// Fills every table the pictured windows read, so no grid is empty. Values repeated across tables
// match rows inserted here. A goods type's SizeGroup names a group made just above. A brand's
// Supplier, a warehouse's department and a department's distrinct do the same. The size groups and
// goods types therefore come first, and the copySizeGroup calls run only once all three type rows
// exist.
void sampleRows(Connected &c)
{
    c.sizeGroup(QStringLiteral("01"), QStringLiteral("成人码"), {"S", "M", "L", "XL", "XXL", "3XL"});
    c.sizeGroup(QStringLiteral("02"), QStringLiteral("童装码"), {"90", "100", "110", "120", "130"});
    c.insert(QStringLiteral("GoodsType"), {{"GoodstypeID", "01"}, {"GoodType", "衬衫"}, {"Ename", "Shirts"}, {"SizeGroup", "成人码"}, {"usedflag", true}});
    c.insert(QStringLiteral("GoodsType"), {{"GoodstypeID", "02"}, {"GoodType", "童装"}, {"Ename", "Kids"}, {"SizeGroup", "童装码"}, {"usedflag", true}});
    c.insert(QStringLiteral("GoodsType"), {{"GoodstypeID", "03"}, {"GoodType", "西裤"}, {"Ename", "Trousers"}, {"SizeGroup", "成人码"}, {"usedflag", true}});
    // The service works on the fixture's own database and dereferences the session's loggedIn, so
    // it relies on the Connected fixture having logged in before sampleRows runs.
    GoodsService goods(c.db(), *c.dm.session().loggedIn);
    goods.copySizeGroup(QStringLiteral("衬衫"), QStringLiteral("成人码"));
    goods.copySizeGroup(QStringLiteral("童装"), QStringLiteral("童装码"));
    goods.copySizeGroup(QStringLiteral("西裤"), QStringLiteral("成人码"));
    c.insert(QStringLiteral("品牌"), {{"No", "B01"}, {"brand", "云杉"}, {"Supplier", "华纺服饰"}});
    c.insert(QStringLiteral("品牌"), {{"No", "B02"}, {"brand", "青禾"}, {"Supplier", "江南制衣厂"}});
    c.insert(QStringLiteral("系列"), {{"serial", "商务"}, {"brand", "云杉"}, {"age", "2004"}});
    c.insert(QStringLiteral("系列"), {{"serial", "休闲"}, {"brand", "云杉"}, {"age", "2004"}});
    c.insert(QStringLiteral("厂商类别"), {{"factoryType", "面料"}});
    c.insert(QStringLiteral("厂商类别"), {{"factoryType", "成衣"}});
    c.insert(QStringLiteral("供应商"), {{"code", "S001"}, {"suppier", "华纺服饰"}, {"factorytype", "成衣"}, {"district", "广州"},
                                      {"cantact", "李明"}, {"tel", "020-81234567"}, {"address", "广州市海珠区新港路18号"}});
    c.insert(QStringLiteral("供应商"), {{"code", "S002"}, {"suppier", "江南制衣厂"}, {"factorytype", "成衣"}, {"district", "杭州"},
                                      {"cantact", "王芳"}, {"tel", "0571-8765432"}, {"stopflag", true}});
    c.insert(QStringLiteral("客户类别"), {{"customertype", "批发"}});
    c.insert(QStringLiteral("客户类别"), {{"customertype", "零售"}});
    c.insert(QStringLiteral("客户"), {{"code", "C001"}, {"customer", "东方商厦"}, {"customertype", "批发"}, {"district", "上海"}, {"contact", "赵强"}});
    c.insert(QStringLiteral("客户"), {{"code", "C002"}, {"customer", "北街服装店"}, {"customertype", "批发"}, {"district", "北京"}});
    c.insert(QStringLiteral("地区"), {{"district", "广州"}, {"ename", "Guangzhou"}});
    c.insert(QStringLiteral("地区"), {{"district", "杭州"}, {"ename", "Hangzhou"}});
    c.insert(QStringLiteral("地区"), {{"district", "上海"}, {"ename", "Shanghai"}});
    c.insert(QStringLiteral("部门类别"), {{"depatmenttype", "营业"}});
    c.insert(QStringLiteral("部门"), {{"code", "D01"}, {"department", "批发部"}, {"departmenttype", "营业"}, {"distrinct", "广州"}, {"addr", "一楼"}});
    c.insert(QStringLiteral("部门"), {{"code", "D02"}, {"department", "门市部"}, {"departmenttype", "营业"}, {"distrinct", "广州"}});
    c.insert(QStringLiteral("仓库类别"), {{"warehousetype", "成品库"}});
    c.insert(QStringLiteral("仓库"), {{"code", "W01"}, {"warehousename", "总仓"}, {"warehousetype", "成品库"}, {"department", "批发部"}});
    c.insert(QStringLiteral("仓库"), {{"code", "W02"}, {"warehousename", "门市仓"}, {"warehousetype", "成品库"}, {"department", "门市部"}});
    c.insert(QStringLiteral("员工类别"), {{"employeeType", "销售"}});
    c.insert(QStringLiteral("员工"), {{"code", "E01"}, {"employee", "陈静"}, {"department", "批发部"}, {"employeeType", "销售"}});
    c.insert(QStringLiteral("员工"), {{"code", "E02"}, {"employee", "刘洋"}, {"department", "门市部"}, {"employeeType", "销售"}});
    // n numbers the five colours 1 to 5 in the No column, while colorNO takes the two-digit number
    // from the pair; for example 藏青 is the third row, so it is stored with No "3" and colorNO
    // "03".
    int n = 0;
    for (auto [name, no] : {std::pair{"白色", "01"}, {"黑色", "02"}, {"藏青", "03"}, {"浅灰", "04"}, {"米黄", "05"}})
        c.insert(QStringLiteral("colour"), {{"No", QString::number(++n)}, {"color", name}, {"colorNO", no}});
    c.insert(QStringLiteral("材料"), {{"NO", "M01"}, {"material", "棉"}, {"ename", "Cotton"}, {"useflag", true}});
    c.insert(QStringLiteral("材料"), {{"NO", "M02"}, {"material", "涤纶"}, {"ename", "Polyester"}, {"useflag", true}});
    c.insert(QStringLiteral("payment"), {{"paymentID", "01"}, {"paymentType", "现金"}, {"type", "收款"}, {"useflag", true}});
    c.insert(QStringLiteral("payment"), {{"paymentID", "02"}, {"paymentType", "转帐"}, {"type", "付款"}, {"useflag", true}});
    // The four goods rows differ only in id, name, type and purchase price; the rest is shared, so
    // the goods grid shows one brand, serial, supplier and retail price throughout.
    for (auto [id, name, type, price] : {std::tuple{"A1001", "牛津纺长袖衬衫", "衬衫", "58"}, {"A1002", "纯棉短袖衬衫", "衬衫", "45.5"},
                                         {"A1003", "条纹商务衬衫", "衬衫", "66"}, {"K2001", "儿童背带裤", "童装", "39"}})
        c.insert(QStringLiteral("货品"), {{"goodsid", id}, {"name", name}, {"ename", "Shirt"}, {"goodstype", type}, {"modal", "65%棉+35%涤纶"},
                                        {"brand", "云杉"}, {"serial", "商务"}, {"kind", "自己销"}, {"unit", "件"}, {"supplier", "华纺服饰"},
                                        {"parchasedprice", price}, {"retailprice", "98"}, {"creator", "张三"},
                                        {"purchasedate", QDateTime(QDate(2004, 3, 1), QTime(9, 30))}});
    // Only A1001 gets colour and material rows, two materials at 65 and 35 percent, which add up
    // to 100.
    for (auto [no, name] : {std::pair{"01", "白色"}, {"03", "藏青"}, {"04", "浅灰"}})
        c.insert(QStringLiteral("货品颜色"), {{"goodsid", "A1001"}, {"colorNo", no}, {"color", name}});
    c.insert(QStringLiteral("货品材料"), {{"goodsid", "A1001"}, {"no", "M01"}, {"material", "棉"}, {"percentage", 65}});
    c.insert(QStringLiteral("货品材料"), {{"goodsid", "A1001"}, {"no", "M02"}, {"material", "涤纶"}, {"percentage", 35}});
}

// Pending events are processed first so that tab switches, located rows and opened editors from
// the calls just before are laid out and painted; grab then renders the widget, and the picture is
// written as <name>.png inside folder.
void save(QWidget *w, const QString &folder, const QString &name)
{
    QApplication::processEvents();
    w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

}  // namespace

// Runs straight through without an event loop: every picture is taken after processEvents in save.
// Each window lives in its own block, so it is destroyed before the next one is built over the
// same Connected data.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ClientStyle::apply(app);
    // Without an argument the pictures go to /tmp/masterdata-shots; mkpath creates the folder and
    // any missing parents, and does nothing if it already exists.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/masterdata-shots");
    QDir().mkpath(folder);
    Connected c;
    sampleRows(c);

    {
        GoodsWindow w(&c.dm);
        // The window is a stack object, so close() must not also schedule its deletion; the
        // attribute is turned off before show.
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.resize(1000, 640);
        w.show();
        save(&w, folder, QStringLiteral("goods-types"));
        // Each shot switches one tab and takes a picture. Later calls set the index back, so the
        // goods record and the adding shots start from the first type page.
        w.typePages()->setCurrentIndex(1);
        save(&w, folder, QStringLiteral("goods-type-sizes"));
        w.typePages()->setCurrentIndex(0);
        // Makes 衬衫 the current row of wwTable2 before the record tab is shown, so the record
        // picture has a filled goods type rather than whatever row came first.
        c.dm.dataset(QStringLiteral("wwTable2"))->locate(QStringLiteral("GoodType"), QStringLiteral("衬衫"));
        w.leftTabs()->setCurrentIndex(1);
        save(&w, folder, QStringLiteral("goods-record"));
        // Every Modify or Add below is followed by Cancel right after its picture. Nothing typed
        // is stored, and the next command starts from browsing again.
        w.runCommand(EditCommands::Modify);
        save(&w, folder, QStringLiteral("goods-record-editing"));
        w.runCommand(EditCommands::Cancel);
        w.runCommand(EditCommands::Add);
        save(&w, folder, QStringLiteral("goods-record-adding"));
        w.runCommand(EditCommands::Cancel);
        w.goodsPages()->setCurrentIndex(1);
        save(&w, folder, QStringLiteral("goods-colours"));
        w.goodsPages()->setCurrentIndex(2);
        save(&w, folder, QStringLiteral("goods-materials"));
        // On the materials page Add opens a new material row. The grid's last row, where that row
        // is expected, is made current and its column 1 is opened for editing. The picture then
        // shows a live cell editor.
        w.runCommand(EditCommands::Add);
        DataGrid *grid = w.materialGrid();
        const QModelIndex cell = grid->model()->index(grid->model()->rowCount() - 1, 1);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        save(&w, folder, QStringLiteral("goods-materials-adding"));
        w.runCommand(EditCommands::Cancel);
        w.goodsPages()->setCurrentIndex(3);
        save(&w, folder, QStringLiteral("goods-barcodes"));
        // Both tab sets go back to their first pages. The next Add then acts on the goods types
        // rather than on a goods record or its materials.
        w.goodsPages()->setCurrentIndex(0);
        w.leftTabs()->setCurrentIndex(0);
        w.runCommand(EditCommands::Add);
        save(&w, folder, QStringLiteral("goods-type-adding"));
        w.runCommand(EditCommands::Cancel);
        w.typePages()->setCurrentIndex(1);
        w.runCommand(EditCommands::Add);
        save(&w, folder, QStringLiteral("goods-type-sizes-adding"));
        w.runCommand(EditCommands::Cancel);
        w.typePages()->setCurrentIndex(0);
        w.close();
    }
    // One window per category description, each pictured on its first two list tabs and named
    // after the description's objectName, for example TForm6-0 and TForm6-1.
    for (const CategoryDescription &d : CategoryDescriptions::all()) {
        CategoryWindow w(&c.dm, d);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.resize(1000, 640);
        w.show();
        save(&w, folder, d.objectName + QStringLiteral("-0"));
        w.listTabs()->setCurrentIndex(1);
        save(&w, folder, d.objectName + QStringLiteral("-1"));
        w.close();
    }
    {
        // The same sequence as the goods window, first on the size groups, then on one group's
        // sizes, then on the sizes tab, each edit cancelled after its picture.
        SizeWindow w(&c.dm);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.resize(1000, 640);
        w.show();
        save(&w, folder, QStringLiteral("sizes-groups"));
        w.runCommand(EditCommands::Add);
        save(&w, folder, QStringLiteral("sizes-group-adding"));
        w.runCommand(EditCommands::Cancel);
        w.groupPages()->setCurrentIndex(1);
        save(&w, folder, QStringLiteral("sizes-group-sizes"));
        w.runCommand(EditCommands::Add);
        save(&w, folder, QStringLiteral("sizes-group-sizes-adding"));
        w.runCommand(EditCommands::Cancel);
        w.leftTabs()->setCurrentIndex(1);
        save(&w, folder, QStringLiteral("sizes-sizes"));
        w.runCommand(EditCommands::Modify);
        save(&w, folder, QStringLiteral("sizes-size-editing"));
        w.runCommand(EditCommands::Cancel);
        w.close();
    }
    {
        // Unlike the windows above, the chart is made with new and keeps its default attributes,
        // and it is only shown, pictured and closed.
        auto *chart = new ColourChartWindow(&c.dm);
        chart->show();
        save(chart, folder, QStringLiteral("colour-chart"));
        chart->close();
    }
    {
        // The lookup dialog is built by hand over the colour dataset, which must be opened before
        // the model reads it; the three entries pick model columns 0, 1 and 2 with their captions.
        Dataset *colours = c.dm.dataset(QStringLiteral("wwTable8"));
        colours->open();
        DatasetModel model(colours);
        LookupDialog dialog(&model, {{0, QStringLiteral("编号"), 10}, {1, QStringLiteral("颜色名称"), 16}, {2, QStringLiteral("色号"), 12}});
        dialog.setSearchLabel(QStringLiteral("输入关键字"));
        // With searching in any column on and column 1 as the starting column, typing a colour
        // name fragment finds rows by name.
        dialog.setSearchAnyColumn(true);
        dialog.setSearchColumn(1);
        dialog.show();
        // "藏" arrives as one key press carrying the text, as an input method delivers it, so the
        // picture shows the dialog after its search has run.
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("藏"));
        QApplication::sendEvent(dialog.searchLine(), &typed);
        save(&dialog, folder, QStringLiteral("lookup-dialog"));
        colours->close();
    }
    return 0;
}
