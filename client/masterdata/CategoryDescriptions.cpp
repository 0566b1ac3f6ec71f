/*
 * Describes the master-data windows for categories and their members as data. Each
 * CategoryDescription carries a number, a form name, a caption, its pages and two lists of dataset
 * names. Most windows pair a one-column category page, built by category, with a members page
 * whose editors look up values in other datasets. brands pairs brands with series, and otherData
 * holds five separate pages. In each description the third list names every dataset that its
 * pages' editors draw values from. all builds every description afresh on each call.
 */
#include "client/masterdata/CategoryDescriptions.h"

#include "engine/masterdata/MasterCaptions.h"
#include "engine/data/Dataset.h"
#include "engine/masterdata/SizeRatios.h"

namespace CategoryDescriptions {

namespace {

using Kind = EditorDescription::Kind;

// This page caption is shared by every page that category builds.
const QString kCategoryPage = QStringLiteral("类别资料");

EditorDescription lookup(const QString &field, const QString &dataset, const QList<ListColumn> &columns,
                         const QString &valueField)
{
    // The fields follow EditorDescription's order: field, kind, choices, dataset, columns and
    // value field. A lookup has no fixed choices.
    return {field, Kind::Lookup, {}, dataset, columns, valueField};
}

EditorDescription dropDown(const QString &field, const QStringList &choices)
{
    // A drop-down has only fixed choices and no dataset, columns or value field.
    return {field, Kind::DropDown, choices, {}, {}, {}};
}

EditorDescription regionLookup(const QString &field)
{
    // Picks a district from wwTable14, shows one district column 20 wide and stores the district
    // name. The edited field name is passed in because departments uses distrinct.
    return lookup(field, QStringLiteral("wwTable14"), {{QStringLiteral("district"), QStringLiteral("地区名称"), 20}},
                  QStringLiteral("district"));
}

EditorDescription departmentLookup()
{
    // Always edits the department field from wwTable20; warehouses and employees both use it.
    return lookup(QStringLiteral("department"), QStringLiteral("wwTable20"),
                  {{QStringLiteral("department"), QStringLiteral("部门名称"), 20}}, QStringLiteral("department"));
}

// A category table of one item.
PageDescription category(const QString &dataset, const QString &tab, const QString &field, const QString &caption,
                         int width, const QString &members)
{
    // Example for suppliers: dataset wwTable13, field factoryType, caption 厂商类型 and width 54 give
    // a one-column list, the required message 厂商类型不能为空！ and deletion keyed on factoryType.
    PageDescription p;
    p.dataset = dataset;
    p.tabCaption = tab;
    p.pageCaption = kCategoryPage;
    p.list = {{field, caption, width}};
    p.captions = {caption};
    p.required = {{field, caption + QStringLiteral("不能为空！")}};
    p.deletePrompt = QStringLiteral("是否删除");
    p.deleteField = field;
    // referencedBy names the members' dataset, for example wwTable6 for supplier categories.
    p.referencedBy = members;
    p.doubleClickOpens = 1;
    return p;
}

// Named shares per size of one size group, filled into lines by packs.
PageDescription sizeRatios()
{
    PageDescription ratios;
    ratios.dataset = QStringLiteral("wwTable128");
    ratios.tabCaption = QStringLiteral("尺码配比");
    ratios.pageCaption = QStringLiteral("尺码配比");
    ratios.list = {{QStringLiteral("code"), QStringLiteral("配比编码"), 10},
                   {QStringLiteral("name"), QStringLiteral("配比名称"), 20},
                   {QStringLiteral("sizegroup"), QStringLiteral("尺码组"), 12}};
    // There are eleven captions: the code, the name and the size group, then one for each share
    // column x_1 to x_8.
    ratios.captions = {"配比编码", "配比名称", "尺码组", "第1码", "第2码", "第3码", "第4码", "第5码", "第6码", "第7码", "第8码"};
    // The size group is chosen through a list editor from the SizeGroup values of wwTable3, which
    // is why otherData names wwTable3 in its dataset list.
    ratios.editors = {{QStringLiteral("sizegroup"), Kind::List, {}, QStringLiteral("wwTable3"), {}, QStringLiteral("SizeGroup")}};
    ratios.required = {{QStringLiteral("code"), QStringLiteral("配比编码不能为空！")},
                       {QStringLiteral("name"), QStringLiteral("配比名称不能为空！")},
                       {QStringLiteral("sizegroup"), QStringLiteral("尺码组不能为空！")}};
    ratios.testEditedRows = true;
    // Reads the size group and the eight shares x_1 to x_8 of a row; toInt turns an empty or
    // non-numeric share into 0. SizeRatios::check then judges the ratio. An empty string means the
    // row passes; otherwise the check's message is returned.
    ratios.rowRule = [](const QSqlDatabase &database, const Dataset &row) {
        SizeRatio ratio;
        ratio.sizeGroup = Dataset::valueText(row.value(QStringLiteral("sizegroup")));
        for (int k = 1; k <= 8; ++k)
            ratio.parts << row.value(QStringLiteral("x_%1").arg(k)).toInt();
        const db::Result r = SizeRatios::check(database, ratio);
        return r.ok() ? QString() : r.message();
    };
    ratios.deletePrompt = QStringLiteral("是否删除尺码配比");
    ratios.deleteField = QStringLiteral("code");
    return ratios;
}

}  // namespace

CategoryDescription suppliers()
{
    PageDescription categories = category(QStringLiteral("wwTable13"), QStringLiteral("厂商类别"), QStringLiteral("factoryType"),
                                          QStringLiteral("厂商类型"), 54, QStringLiteral("wwTable6"));
    // This flag is set after category returns, so this page cannot be const like the other
    // category pages.
    categories.testEditedRows = true;

    PageDescription members;
    members.dataset = QStringLiteral("wwTable6");
    members.tabCaption = QStringLiteral("厂商");
    members.pageCaption = QStringLiteral("厂商资料");
    members.list = {{QStringLiteral("code"), QStringLiteral("厂商编码"), 12}, {QStringLiteral("suppier"), QStringLiteral("厂商名称"), 39}};
    // Captions and hidden fields are taken from MasterCaptions rather than listed here.
    members.captions = MasterCaptions::suppliers().captions;
    members.hidden = MasterCaptions::suppliers().hidden;
    members.editors = {regionLookup(QStringLiteral("district"))};
    members.required = {{QStringLiteral("code"), QStringLiteral("厂商编码不能为空！")},
                        {QStringLiteral("suppier"), QStringLiteral("厂商名称不能为空！")}};
    members.deletePrompt = QStringLiteral("是否删除厂商记录");
    members.deleteField = QStringLiteral("code");

    // The third list, wwTable14, is the region lookup's dataset; the fourth list is empty.
    return {QStringLiteral("101"), QStringLiteral("TForm6"), QStringLiteral("厂商资料"),
            {categories, members}, {QStringLiteral("wwTable14")}, {}};
}

CategoryDescription customers()
{
    // Customers follow the same pattern as suppliers: a category page over wwTable16 and customer
    // members in wwTable17 with the region lookup.
    const PageDescription categories = category(QStringLiteral("wwTable16"), QStringLiteral(" 客户类别"), QStringLiteral("customertype"),
                                                QStringLiteral("客户类型"), 52, QStringLiteral("wwTable17"));

    PageDescription members;
    members.dataset = QStringLiteral("wwTable17");
    members.tabCaption = QStringLiteral("客户");
    members.pageCaption = QStringLiteral("客户资料");
    members.list = {{QStringLiteral("code"), QStringLiteral("客户编码"), 10}, {QStringLiteral("customer"), QStringLiteral("客户名称"), 41}};
    members.captions = MasterCaptions::customers().captions;
    members.hidden = MasterCaptions::customers().hidden;
    members.editors = {regionLookup(QStringLiteral("district"))};
    members.required = {{QStringLiteral("code"), QStringLiteral("客户编码不能为空！")},
                        {QStringLiteral("customer"), QStringLiteral("客户名称不能为空！")}};
    members.deletePrompt = QStringLiteral("是否删除客户记录");
    members.deleteField = QStringLiteral("code");

    return {QStringLiteral("102"), QStringLiteral("TForm7"), QStringLiteral("客户资料"),
            {categories, members}, {QStringLiteral("wwTable14")}, {}};
}

CategoryDescription warehouses()
{
    const PageDescription categories = category(QStringLiteral("wwTable18"), QStringLiteral("仓库类别"), QStringLiteral("warehousetype"),
                                                QStringLiteral("仓库类型"), 54, QStringLiteral("wwTable19"));

    PageDescription members;
    members.dataset = QStringLiteral("wwTable19");
    members.tabCaption = QStringLiteral("仓库");
    members.pageCaption = QStringLiteral("仓库资料");
    members.list = {{QStringLiteral("code"), QStringLiteral("仓库编码"), 10},
                    {QStringLiteral("warehousename"), QStringLiteral("仓库名称"), 41}};
    // Six captions cover the warehouse fields; the department field is edited through
    // departmentLookup.
    members.captions = {"仓库编码", "仓库名称", "仓库类型", "部门名称", "备注", "暂停标志"};
    members.editors = {departmentLookup()};
    members.required = {{QStringLiteral("code"), QStringLiteral("仓库编码不能为空！")},
                        {QStringLiteral("warehousename"), QStringLiteral("仓库名称不能为空！")}};
    members.deletePrompt = QStringLiteral("是否删除仓库记录");
    members.deleteField = QStringLiteral("code");

    // wwTable20 appears in both lists because it is departmentLookup's dataset.
    return {QStringLiteral("105"), QStringLiteral("TForm8"), QStringLiteral("仓库资料"),
            {categories, members}, {QStringLiteral("wwTable20")}, {QStringLiteral("wwTable20")}};
}

CategoryDescription departments()
{
    // Department categories have their members in wwTable20, the same dataset that
    // departmentLookup reads.
    const PageDescription categories = category(QStringLiteral("wwTable21"), QStringLiteral("部门类别"), QStringLiteral("depatmenttype"),
                                                QStringLiteral("部门类型"), 52, QStringLiteral("wwTable20"));

    PageDescription members;
    members.dataset = QStringLiteral("wwTable20");
    members.tabCaption = QStringLiteral("部门");
    members.pageCaption = QStringLiteral("部门资料");
    members.list = {{QStringLiteral("code"), QStringLiteral("部门编码"), 10}, {QStringLiteral("department"), QStringLiteral("部门名称"), 41}};
    members.captions = {"部门编码", "部门名称", "部门类型", "英文名称", "所属类型", "地区名称", "地址",
                        "英文地址", "品牌名称", "厂商名称", "面积", "备注", "暂停标志"};
    // Six of the thirteen fields are hidden, although dpttype, band and supplier still get editors
    // below.
    members.hidden = {"engdepartment", "dpttype", "engaddr", "band", "supplier", "area"};
    // There are four editors: a fixed choice of head or branch office for dpttype, a region
    // lookup, a brand name from wwTable4, and a supplier name from wwTable6 shown next to its
    // code.
    members.editors = {
        dropDown(QStringLiteral("dpttype"), {QStringLiteral("总公司"), QStringLiteral("分公司")}),
        regionLookup(QStringLiteral("distrinct")),
        lookup(QStringLiteral("band"), QStringLiteral("wwTable4"), {{QStringLiteral("brand"), QStringLiteral("品牌名称"), 20}},
               QStringLiteral("brand")),
        lookup(QStringLiteral("supplier"), QStringLiteral("wwTable6"),
               {{QStringLiteral("code"), QStringLiteral("厂商编码"), 12}, {QStringLiteral("suppier"), QStringLiteral("厂商名称"), 30}},
               QStringLiteral("suppier")),
    };
    members.required = {{QStringLiteral("code"), QStringLiteral("部门编码不能为空！")},
                        {QStringLiteral("department"), QStringLiteral("部门名称不能为空！")}};
    members.deletePrompt = QStringLiteral("是否删除部门");
    members.deleteField = QStringLiteral("code");

    // The third list names the three datasets that the editors above look up; of these, only
    // wwTable6 is also in the fourth list.
    return {QStringLiteral("103"), QStringLiteral("TForm12"), QStringLiteral("部门资料"),
            {categories, members},
            {QStringLiteral("wwTable14"), QStringLiteral("wwTable6"), QStringLiteral("wwTable4")},
            {QStringLiteral("wwTable6")}};
}

CategoryDescription employees()
{
    const PageDescription categories = category(QStringLiteral("wwTable23"), QStringLiteral("员工类别"), QStringLiteral("employeeType"),
                                                QStringLiteral("员工类型"), 52, QStringLiteral("wwTable24"));

    PageDescription members;
    members.dataset = QStringLiteral("wwTable24");
    members.tabCaption = QStringLiteral("员工");
    members.pageCaption = QStringLiteral("员工资料");
    members.list = {{QStringLiteral("code"), QStringLiteral("员工编码"), 20}, {QStringLiteral("employee"), QStringLiteral("员工名称"), 31}};
    members.captions = {"员工编码", "员工名称", "部门名称", "员工类型", "备注", "暂停标志"};
    // Employees take their department from the same lookup as warehouses.
    members.editors = {departmentLookup()};
    members.required = {{QStringLiteral("code"), QStringLiteral("员工编码不能为空！")},
                        {QStringLiteral("employee"), QStringLiteral("员工名称不能为空！")}};
    members.deletePrompt = QStringLiteral("是否删除员工");
    members.deleteField = QStringLiteral("code");

    // Like warehouses, this names wwTable20 in both lists for the department lookup.
    return {QStringLiteral("104"), QStringLiteral("TForm14"), QStringLiteral("员工资料"),
            {categories, members}, {QStringLiteral("wwTable20")}, {QStringLiteral("wwTable20")}};
}

CategoryDescription brands()
{
    // This page is built by hand rather than with category because it lists two columns and looks
    // up its supplier. Like a category page, it names the series dataset wwTable5 in referencedBy
    // and sets doubleClickOpens to 1.
    PageDescription brand;
    brand.dataset = QStringLiteral("wwTable4");
    brand.tabCaption = QStringLiteral("品牌");
    brand.pageCaption = QStringLiteral("品牌资料");
    brand.list = {{QStringLiteral("No"), QStringLiteral("品牌编码"), 12}, {QStringLiteral("brand"), QStringLiteral("品牌名称"), 39}};
    brand.captions = {"编号", "品牌名称", "厂商名称", "暂停标志"};
    // The Supplier field stores a supplier name from wwTable6, which is why wwTable6 is in both
    // lists at the end.
    brand.editors = {lookup(QStringLiteral("Supplier"), QStringLiteral("wwTable6"),
                            {{QStringLiteral("suppier"), QStringLiteral("厂商名称"), 30}}, QStringLiteral("suppier"))};
    brand.required = {{QStringLiteral("brand"), QStringLiteral("品牌名称不能为空！")},
                      {QStringLiteral("No"), QStringLiteral("品牌编号不能为空！")}};
    brand.deletePrompt = QStringLiteral("是否删除品牌");
    brand.deleteField = QStringLiteral("No");
    brand.referencedBy = QStringLiteral("wwTable5");
    brand.doubleClickOpens = 1;

    PageDescription series;
    series.dataset = QStringLiteral("wwTable5");
    series.tabCaption = QStringLiteral("品牌系列");
    series.pageCaption = QStringLiteral("系列资料");
    series.list = {{QStringLiteral("serial"), QStringLiteral("系列"), 25}, {QStringLiteral("age"), QStringLiteral("年份"), 26}};
    series.captions = {"系列", "品牌名称", "年份"};
    series.required = {{QStringLiteral("serial"), QStringLiteral("品牌系列不能为空！")}};
    series.deletePrompt = QStringLiteral("是否删除");
    series.deleteField = QStringLiteral("serial");

    return {QStringLiteral("107"), QStringLiteral("TForm13"), QStringLiteral("品牌资料"),
            {brand, series}, {QStringLiteral("wwTable6")}, {QStringLiteral("wwTable6")}};
}

CategoryDescription otherData()
{
    PageDescription colours;
    colours.dataset = QStringLiteral("wwTable8");
    colours.tabCaption = QStringLiteral("颜色");
    colours.pageCaption = QStringLiteral("颜色资料");
    // The code column gives no width of its own; the other two columns set theirs.
    colours.list = {{QStringLiteral("No"), QStringLiteral("编码")},
                    {QStringLiteral("color"), QStringLiteral("颜色"), 76, true},
                    {QStringLiteral("colorNO"), QStringLiteral("色号"), 175, true}};
    colours.captions = {"编号", "颜色", "色号", "使用标志"};
    colours.hidden = {"useflag"};
    // A colour needs all three of its code, name and colour number.
    colours.required = {{QStringLiteral("No"), QStringLiteral("颜色编号不能为空！")},
                        {QStringLiteral("color"), QStringLiteral("颜色名称不能为空！")},
                        {QStringLiteral("colorNO"), QStringLiteral("颜色色号不能为空！")}};
    colours.deletePrompt = QStringLiteral("是否删除颜色");
    colours.deleteField = QStringLiteral("No");

    PageDescription regions;
    regions.dataset = QStringLiteral("wwTable14");
    regions.tabCaption = QStringLiteral("地区");
    regions.pageCaption = QStringLiteral("地区资料");
    regions.list = {{QStringLiteral("district"), QStringLiteral("地区名称"), 317, true}};
    regions.captions = {"地区名称", "英文名称", "其他名称", "使用标志"};
    regions.hidden = {"othername"};
    regions.required = {{QStringLiteral("district"), QStringLiteral("地区名称不能为空！")}};
    regions.deletePrompt = QStringLiteral("是否删除");
    regions.deleteField = QStringLiteral("district");

    PageDescription materials;
    materials.dataset = QStringLiteral("wwTable10");
    materials.tabCaption = QStringLiteral("材料");
    materials.pageCaption = QStringLiteral("材料资料");
    materials.list = {{QStringLiteral("NO"), QStringLiteral("编号"), 120, true},
                      {QStringLiteral("material"), QStringLiteral("材料名称"), 197, true}};
    materials.captions = {"编号", "材料名称", "英文名称", "其他名称", "使用标志"};
    materials.hidden = {"othername"};
    materials.required = {{QStringLiteral("NO"), QStringLiteral("材料编号不能为空！")},
                          {QStringLiteral("material"), QStringLiteral("材料名称不能为空！")}};
    materials.deletePrompt = QStringLiteral("是否删除材料");
    materials.deleteField = QStringLiteral("NO");

    PageDescription payments;
    payments.dataset = QStringLiteral("wwTable22");
    payments.tabCaption = QStringLiteral("结算方式");
    payments.pageCaption = QStringLiteral("结算方式");
    payments.list = {{QStringLiteral("paymentID"), QStringLiteral("结算编号"), 12}, {QStringLiteral("type"), QStringLiteral("结算类型"), 39}};
    payments.captions = {"结算编号", "结算方式", "结算类型", "使用标志"};
    payments.hidden = {"paymentType"};
    // The settlement type is one of three fixed choices: pay, receive or credit card.
    payments.editors = {dropDown(QStringLiteral("type"), {QStringLiteral("付款"), QStringLiteral("收款"), QStringLiteral("信用卡")})};
    payments.required = {{QStringLiteral("paymentID"), QStringLiteral("结算方式编号不能为空！")},
                         {QStringLiteral("type"), QStringLiteral("结算方式名称不能为空！")}};
    payments.deletePrompt = QStringLiteral("是否删除结算方式");
    payments.deleteField = QStringLiteral("paymentID");

    // There are five pages, the last being the size ratios; wwTable3 is the dataset that the size
    // ratios' list editor draws on.
    return {QStringLiteral("108"), QStringLiteral("TForm11"), QStringLiteral("其他资料"),
            {colours, regions, materials, payments, sizeRatios()}, {QStringLiteral("wwTable3")}, {}};
}

QList<CategoryDescription> all()
{
    // Returns seven windows in this order, and each call builds every description again.
    return {suppliers(), customers(), warehouses(), departments(), employees(), brands(), otherData()};
}

}  // namespace CategoryDescriptions
