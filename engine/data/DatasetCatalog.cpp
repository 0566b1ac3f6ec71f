/*
 * Builds, once, a fixed catalog of dataset declarations and named queries. Each kLinks entry
 * becomes one declaration with its table, optional master link and order. build() then overlays
 * the window filters, the texts shown when posting fails, the window told of changes and the page
 * size, all matched by dataset name through an index of positions. datasets() builds the list on
 * first use and keeps it for the life of the program; find() and the query lookups only read it.
 */
#include "engine/data/DatasetCatalog.h"

#include <QHash>

namespace DatasetCatalog {

namespace {

using C = FilterCondition;

// One row of kLinks, filled in order: name, table, then optionally the master dataset, the
// master's field, this dataset's linked field and the order field. The defaulted members let short
// entries stop after the table, so an entry that needs only an order passes three nullptrs before
// it.
struct Link {
    const char *name;
    const char *table;
    const char *master = nullptr;
    const char *masterField = nullptr;
    const char *detailField = nullptr;
    const char *order = nullptr;
};

// Tables, links and orders.
const Link kLinks[] = {
    {"wwTable1", "货品", "wwTable2", "GoodType", "goodstype"},
    {"wwTable2", "GoodsType", nullptr, nullptr, nullptr, "GoodstypeID"},  // by code, as clerks know them
    {"wwTable3", "Sizegroup"},
    {"wwTable4", "品牌"},
    {"wwTable5", "系列", "wwTable4", "brand", "brand"},
    {"wwTable6", "供应商", "wwTable13", "factoryType", "factorytype"},
    {"wwTable7", "货品颜色", nullptr, nullptr, nullptr, "goodsID"},
    {"wwTable8", "colour"},
    {"wwTable9", "货品材料", "wwTable1", "goodsId", "goodsid"},
    {"wwTable10", "材料"},
    {"wwTable11", "GoodTypesize", "wwTable32", "GoodType", "goodstype"},
    {"wwTable12", "sizegrooupsize", "wwTable2", "SizeGroup", "Sizegroup"},
    {"wwTable13", "厂商类别"},
    {"wwTable14", "地区"},
    {"wwTable15", "货品"},
    {"wwTable16", "客户类别"},
    {"wwTable17", "客户", "wwTable16", "customertype", "customertype"},
    {"wwTable18", "仓库类别"},
    {"wwTable19", "仓库", "wwTable18", "warehousetype", "warehousetype"},
    {"wwTable20", "部门", "wwTable21", "depatmenttype", "departmenttype"},
    {"wwTable21", "部门类别"},
    {"wwTable22", "payment"},
    {"wwTable23", "员工类别"},
    {"wwTable24", "员工", "wwTable23", "employeeType", "employeeType"},
    {"wwTable25", "sizeID", nullptr, nullptr, nullptr, "No"},
    {"wwTable26", "sizegrooupsize", "wwTable3", "SizeGroup", "Sizegroup"},
    {"wwTable31", "货品", nullptr, nullptr, nullptr, "goodsId"},
    {"wwTable32", "GoodsType", "wwTable31", "goodstype", "GoodType"},
    {"wwTable33", "部门", nullptr, nullptr, nullptr, "department"},
    {"wwTable34", "员工", nullptr, nullptr, nullptr, "code"},  // the order of index PK_员工
    {"wwTable35", "purchase"},
    {"wwTable36", "purchasedetail", "wwTable35", "purchaseid", "purchaseid"},
    {"wwTable37", "采购订单列表", "wwTable38", "supplier", "supplier"},
    {"wwTable38", "purchase"},
    {"wwTable39", "purchasedetail", "wwTable38", "purchaseid", "purchaseid"},
    {"wwTable40", "GoodTypesize", "wwTable2", "GoodType", "goodstype"},
    {"wwTable42", "salesorderdetail"},
    {"wwTable43", "receival"},
    {"wwTable44", "receivalinvoice", "wwTable43", "receivalid", "receivalid"},
    {"wwTable45", "sales"},
    {"wwTable46", "salesdetail", "wwTable45", "salesid", "salesid"},
    {"wwTable47", "salesorder", "wwTable17", "customer", "customer"},
    {"wwTable48", "sales"},
    {"wwTable49", "salesdetail", "wwTable48", "salesid", "salesid"},
    {"wwTable50", "stock"},
    {"wwTable51", "stockdetail", "wwTable50", "stockid", "stockid"},
    {"wwTable52", "stock"},
    {"wwTable53", "stockdetail", "wwTable52", "stockid", "stockid"},
    {"wwTable54", "stockmove"},
    {"wwTable55", "stockmovedetail", "wwTable54", "stockmoveid", "stockmoveid"},
    {"wwTable59", "stocktaking"},
    {"wwTable60", "stocktakingdetail", "wwTable59", "stocktakingid", "stocktakingid"},
    {"wwTable61", "stock"},
    {"wwTable62", "stockdetail", "wwTable61", "stockid", "stockid"},
    {"wwTable63", "stockdetailtemp1"},
    {"wwTable64", "stockdetailtemp1"},
    {"wwTable65", "stockdetailtemp2"},
    {"wwTable66", "stockdetailtemp2"},
    {"wwTable67", "paymentdetail"},
    {"wwTable68", "paymentinvoice", "wwTable67", "paymentid", "paymentid"},
    {"wwTable69", "purchase"},
    {"wwTable70", "paymentdetail"},
    {"wwTable71", "采购订单列表"},
    {"wwTable72", "供应商"},
    {"wwTable73", "paymentinvoice"},
    {"wwTable74", "purchase"},
    {"wwTable75", "purchase"},
    {"wwTable76", "sales"},
    {"wwTable77", "receival"},
    {"wwTable78", "salesorder"},
    {"wwTable79", "客户"},
    {"wwTable80", "receivalinvoice"},
    {"wwTable81", "sales"},
    {"wwTable82", "sales"},
    {"wwTable84", "receivalinvoice"},
    {"wwTable85", "stock"},
    {"wwTable86", "stockmove"},
    {"wwTable87", "stocktaking"},
    {"wwTable88", "purchase"},
    {"wwTable89", "controlno"},
    {"wwTable90", "sales"},
    {"wwTable91", "stemp1"},
    {"wwTable92", "stemp2"},
    {"wwTable93", "stemp3"},
    {"wwTable94", "sales"},
    {"wwTable95", "stemp1"},
    {"wwTable96", "stemp2"},
    {"wwTable97", "salesdetail", "wwTable94", "salesid", "salesid"},
    {"wwTable98", "stemp3"},
    {"wwTable99", "clientright"},
    {"wwTable100", "purchasedetail", "wwTable101", "purchaseid", "purchaseid"},
    {"wwTable101", "purchase"},
    {"wwTable102", "ptemp1"},
    {"wwTable103", "ptemp1"},
    {"wwTable104", "ptemp2"},
    {"wwTable105", "ptemp2"},
    {"wwTable106", "ptemp3"},
    {"wwTable107", "ptemp3"},
    {"wwTable108", "stock"},
    {"wwTable109", "stockdetail"},
    {"wwTable110", "客户"},
    {"wwTable111", "供应商"},
    {"wwTable112", "仓库"},
    {"wwTable113", "crossreport"},
    {"wwTable114", "sales"},
    {"wwTable115", "stemp1"},
    {"wwTable116", "stemp2"},
    {"wwTable117", "crossreport"},
    {"wwTable118", "menu"},
    {"wwTable119", "menu1right", "wwTable99", "clientid", "userid"},
    {"wwTable120", "stock"},
    {"wwTable121", "stockdetail", "wwTable120", "stockid", "stockid"},
    {"wwTable122", "temp1"},
    {"wwTable123", "temp2"},
    {"wwTable124", "temp1"},
    {"wwTable125", "temp2"},
    {"wwTable126", "stockdetailtemp3"},
    {"wwTable127", "stockdetailtemp3"},
    {"wwTable128", "sizeratio"},
};

// One window filter. It names the dataset, the window whose values the conditions use, and the
// conditions. An entry with sameAs has no conditions of its own and takes the filter of the named
// dataset in build().
struct Filter {
    const char *dataset;
    const char *window;
    QList<FilterCondition> conditions;
    const char *sameAs = nullptr;  // "filter as": the conditions of another dataset
};

// Conditions shared by the purchase and sales document lists. For wwTable35 it yields
// notDraft("purchaseid"), equal("type", "wwDBComboBox3"), equal("supplier", "wwDBLookupCombo2"),
// equal("department", "wwDBLookupCombo1"), equalText("direction", "1") and a "date" range between
// the two pickers. The partner and department names are passed apart because the callers swap
// them: wwTable38 gives Combo1 to the partner and Combo2 to department.
QList<FilterCondition> documentList(const char *idField, const char *typeBox, const char *partnerField,
                                    const char *partnerBox, const char *departmentBox, const char *direction)
{
    return {C::notDraft(idField), C::equal("type", typeBox), C::equal(partnerField, partnerBox),
            C::equal("department", departmentBox), C::equalText("direction", direction),
            C::range("date", "wwDBDateTimePicker2", "wwDBDateTimePicker3")};
}

// Conditions for the documents still open for a partner: the partner column equals the fixed name
// "wwDBLookupComboDlg1", direction is matched as text, auditflag must be true and tallyflag false.
// Only the partner column and direction vary between callers.
QList<FilterCondition> openDocuments(const char *partnerField, const char *direction)
{
    return {C::equal(partnerField, "wwDBLookupComboDlg1"), C::equalText("direction", direction),
            C::isFlag("auditflag", true), C::isFlag("tallyflag", false)};
}

// goodsid and colorno tied to the two names given. Every caller in filters() passes "Edit1" and
// "Edit2".
QList<FilterCondition> goodsAndColour(const char *goodsBox, const char *colourBox)
{
    return {C::equal("goodsid", goodsBox), C::equal("colorno", colourBox)};
}

// Report detail conditions. The brand column's name is passed in because the callers do not all
// use "brand": wwTable113 passes "band".
QList<FilterCondition> reportDetail(const char *goodsBox, const char *colourBox, const char *brandField,
                                    const char *brandBox, const char *kindBox)
{
    return {C::equal("goodsid", goodsBox), C::equal("colorno", colourBox), C::equal(brandField, brandBox),
            C::equal("kind", kindBox)};
}

// Report header conditions. Department and the date range use fixed names, while partner, employee
// and type vary by window. The list also demands auditflag true.
QList<FilterCondition> reportHeader(const char *partnerField, const char *partnerBox, const char *employeeBox,
                                    const char *typeBox)
{
    return {C::equal("department", "wwDBLookupComboDlg1"), C::range("date", "wwDBDateTimePicker1", "wwDBDateTimePicker2"),
            C::equal(partnerField, partnerBox), C::equal("employee", employeeBox), C::equal("type", typeBox),
            C::isFlag("auditflag", true)};
}

// Stock note conditions. They differ only in the direction text: wwTable50 passes "1" and
// wwTable52 passes "-1".
QList<FilterCondition> stockNotes(const char *direction)
{
    return {C::notDraft("stockid"), C::equal("type", "wwDBComboBox2"), C::equal("warehouse", "wwDBLookupCombo1"),
            C::equalText("direction", direction), C::equal("department", "wwDBLookupCombo2"),
            C::range("date", "wwDBDateTimePicker2", "wwDBDateTimePicker3")};
}

// The static list is built on the first call and returned by reference after that. Its order
// matters only for sameAs, and build() applies sameAs in a second pass.
const QList<Filter> &filters()
{
    static const QList<Filter> f = {
        {"wwTable35", "TForm17", documentList("purchaseid", "wwDBComboBox3", "supplier", "wwDBLookupCombo2", "wwDBLookupCombo1", "1")},
        {"wwTable38", "TForm26", documentList("purchaseid", "wwDBComboBox3", "supplier", "wwDBLookupCombo1", "wwDBLookupCombo2", "-1")},
        {"wwTable45", "TForm20", documentList("salesid", "wwDBComboBox3", "customer", "wwDBLookupCombo1", "wwDBLookupCombo2", "1")},
        {"wwTable48", "TForm27", documentList("salesid", "wwDBComboBox3", "customer", "wwDBLookupCombo1", "wwDBLookupCombo2", "-1")},
        {"wwTable50", "TForm21", stockNotes("1")},
        {"wwTable52", "TForm22", stockNotes("-1")},
        {"wwTable54", "TForm23", {C::notDraft("stockmoveid"), C::equal("warehouseinid", "wwDBLookupCombo1"), C::equal("warehouseoutid", "wwDBLookupCombo2"),
                                  C::equal("department", "wwDBLookupCombo3"), C::range("date", "wwDBDateTimePicker2", "wwDBDateTimePicker3")}},
        {"wwTable59", "TForm25", {C::notDraft("stocktakingid"), C::equal("warehouse", "wwDBLookupCombo1"), C::equal("department", "wwDBLookupCombo2"),
                                  C::range("date", "wwDBDateTimePicker2", "wwDBDateTimePicker3")}},
        {"wwTable61", "TForm25", {C::equal("warehouse", "wwDBLookupComboDlg1")}},
        {"wwTable64", "TForm25", goodsAndColour("Edit1", "Edit2")},
        {"wwTable65", "TForm25", goodsAndColour("Edit1", "Edit2")},
        {"wwTable67", "TForm32", {C::notDraft("paymentid"), C::equal("supplier", "wwDBLookupCombo1"), C::equal("department", "wwDBLookupCombo2"),
                                  C::range("date", "wwDBDateTimePicker2", "wwDBDateTimePicker3")}},
        {"wwTable69", "TForm32", openDocuments("supplier", "1")},
        {"wwTable74", "TForm32", openDocuments("supplier", "-1")},
        {"wwTable75", "TForm32", {C::equal("supplier", "wwDBLookupComboDlg1")}},
        {"wwTable70", "TForm32", {}, "wwTable75"},
        {"wwTable71", "TForm32", {}, "wwTable75"},
        {"wwTable72", "TForm32", {C::equal("suppier", "wwDBLookupComboDlg1")}},
        {"wwTable73", "TForm32", {C::equal("purchaseno", "Edit1"), C::equal("purchaseid", "Edit2")}},
        {"wwTable88", "TForm32", {C::equal("no", "Edit1"), C::equal("purchaseid", "Edit2")}},
        {"wwTable43", "TForm34", {C::notDraft("receivalid"), C::equal("customer", "wwDBLookupCombo1"), C::equal("department", "wwDBLookupCombo2"),
                                  C::range("date", "wwDBDateTimePicker2", "wwDBDateTimePicker3")}},
        {"wwTable76", "TForm34", openDocuments("customer", "1")},
        {"wwTable81", "TForm34", openDocuments("customer", "-1")},
        {"wwTable82", "TForm34", {C::equal("customer", "wwDBLookupComboDlg1")}},
        {"wwTable77", "TForm34", {}, "wwTable82"},
        {"wwTable78", "TForm34", {}, "wwTable82"},
        {"wwTable79", "TForm34", {}, "wwTable82"},
        {"wwTable80", "TForm34", {C::equal("salesno", "Edit1"), C::equal("salesid", "Edit2")}},
        {"wwTable90", "TForm34", {C::equal("no", "Edit1"), C::equal("salesid", "Edit2")}},
        {"wwTable94", "TForm40", reportHeader("customer", "wwDBLookupComboDlg4", "wwDBLookupComboDlg5", "wwDBComboBox1")},
        {"wwTable93", "TForm40", reportDetail("wwDBLookupComboDlg2", "wwDBLookupComboDlg3", "brand", "wwDBLookupComboDlg6", "wwDBComboBox2")},
        {"wwTable101", "TForm44", reportHeader("supplier", "wwDBLookupComboDlg2", "wwDBLookupComboDlg3", "wwDBComboBox1")},
        {"wwTable103", "TForm44", goodsAndColour("Edit1", "Edit2")},
        {"wwTable105", "TForm44", goodsAndColour("Edit1", "Edit2")},
        {"wwTable106", "TForm44", reportDetail("wwDBLookupComboDlg4", "wwDBLookupComboDlg5", "brand", "wwDBLookupComboDlg6", "wwDBComboBox2")},
        {"wwTable114", "TForm46", reportHeader("customer", "wwDBLookupComboDlg2", "wwDBLookupComboDlg3", "wwDBComboBox2")},
        {"wwTable115", "TForm46", goodsAndColour("Edit1", "Edit2")},
        {"wwTable116", "TForm46", goodsAndColour("Edit1", "Edit2")},
        {"wwTable113", "TForm46", reportDetail("wwDBLookupComboDlg4", "wwDBLookupComboDlg5", "band", "wwDBLookupComboDlg6", "wwDBComboBox1")},
        {"wwTable120", "TForm35", {C::range("date", "wwDBDateTimePicker1", "wwDBDateTimePicker2"), C::equal("warehouse", "wwDBLookupComboDlg2"),
                                   C::equal("type", "wwDBComboBox2"), C::isFlag("auditflag", true)}},
        {"wwTable126", "TForm35", reportDetail("wwDBLookupComboDlg1", "wwDBLookupComboDlg3", "brand", "wwDBLookupComboDlg4", "wwDBComboBox1")},
        // Suspended records stay out of the documents' pick lists.
        {"wwTable15", "", {C::isFlag("stopflag", false)}},
        {"wwTable33", "", {C::isFlag("stopflag", false)}},
        {"wwTable34", "", {C::isFlag("stopflag", false)}},
        {"wwTable110", "", {C::isFlag("stopflag", false)}},
        {"wwTable111", "", {C::isFlag("stopflag", false)}},
        {"wwTable112", "", {C::isFlag("stopflag", false)}},
    };
    return f;
}

// A group of datasets sharing one pair of texts: the text for a duplicate key, and the text for a
// missing required value. Groups with nullptr for missing get an empty missing text.
struct PostErrors {
    QStringList datasets;
    const char *duplicate;
    const char *missing;
};

const QList<PostErrors> &postErrors()
{
    static const QList<PostErrors> p = {
        {{"wwTable1", "wwTable3", "wwTable4", "wwTable5", "wwTable6", "wwTable7", "wwTable8", "wwTable9", "wwTable10",
          "wwTable14", "wwTable16", "wwTable17", "wwTable19", "wwTable20", "wwTable22", "wwTable24", "wwTable25",
          "wwTable26", "wwTable44", "wwTable68", "wwTable128"},
         "关键字重复,请重新输入", nullptr},
        {{"wwTable2"}, "关键字重复，请重新输入！", "货品类型不能为空！"},
        {{"wwTable13"}, "关键字重复，请重新输入！", "厂商类型不能为空！"},
        {{"wwTable18"}, "关键字重复，请重新输入！", "仓库类型不能为空！"},
        {{"wwTable21"}, "关键字重复，请重新输入！", "部门类型不能为空！"},
        {{"wwTable23"}, "关键字重复，请重新输入！", "员工类型不能为空！"},
        {{"wwTable36", "wwTable39", "wwTable51", "wwTable53", "wwTable55", "wwTable60"},
         "同一货品色号不能重复，请重新输入！", "货品编码和货品颜色不能为空！"},
        {{"wwTable46", "wwTable49"}, "同一货品色号不能重复，请重新输入！", nullptr},
        {{"wwTable48"}, "关键字不能重复，请重新输入！", nullptr},
    };
    return p;
}

// Detail datasets mapped to the window that gets their notices. Each is a detail of the master
// listed in that window's filter; for example, wwTable36 has master wwTable35, which is filtered
// for TForm17.
const QHash<QString, QString> &notifiedWindows()
{
    static const QHash<QString, QString> n = {
        {"wwTable36", "TForm17"}, {"wwTable39", "TForm26"}, {"wwTable46", "TForm20"}, {"wwTable49", "TForm27"},
        {"wwTable51", "TForm21"}, {"wwTable53", "TForm22"}, {"wwTable55", "TForm23"}, {"wwTable60", "TForm25"},
    };
    return n;
}

// The document lists, which grow without bound, read a page at a time.
const QStringList &pagedLists()
{
    static const QStringList p = {"wwTable35", "wwTable38", "wwTable45", "wwTable48", "wwTable50",
                                  "wwTable52", "wwTable54", "wwTable59", "wwTable67", "wwTable43"};
    return p;
}

// Runs only from datasets(), so it runs once. The passes must stay in this order. The link pass
// creates every declaration and the index. The filter pass sets the windows and conditions. The
// sameAs pass needs the filters already set. The post-error pass can run at any point after the
// first.
QList<DatasetDeclaration> build()
{
    QList<DatasetDeclaration> out;
    QHash<QString, int> index;
    // Declarations keep kLinks order, so find() returns them in that order and index positions
    // match out.
    for (const Link &l : kLinks) {
        DatasetDeclaration d;
        d.name = QString::fromUtf8(l.name);
        d.table = QString::fromUtf8(l.table);
        d.master = QString::fromUtf8(l.master);
        d.masterField = QString::fromUtf8(l.masterField);
        d.detailField = QString::fromUtf8(l.detailField);
        d.order = QString::fromUtf8(l.order);
        // value() gives an empty window for datasets not in notifiedWindows.
        d.notifiedWindow = notifiedWindows().value(d.name);
        // Only wwTable9 gets materialRule set.
        d.materialRule = d.name == u"wwTable9";
        // Listed document lists read 200 rows per page; every other dataset gets 0. For example,
        // wwTable35 gets 200 while its detail wwTable36 gets 0.
        d.pageSize = pagedLists().contains(d.name) ? 200 : 0;
        // The position is recorded before the append, so it is the index the new declaration will
        // have.
        index.insert(d.name, out.size());
        out << d;
    }
    // Filter names are looked up in the index built above, so each one must be a kLinks name.
    // sameAs entries also pass through here: they get their window and hasFilter, plus an empty
    // condition list that the next pass replaces.
    for (const Filter &f : filters()) {
        DatasetDeclaration &d = out[index.value(QString::fromUtf8(f.dataset))];
        d.filterWindow = QString::fromUtf8(f.window);
        d.hasFilter = true;
        d.filter = ListFilter(f.conditions);
    }
    // A second loop, so the source's filter is already built whatever its place in filters(). Here
    // wwTable70 and wwTable71 take wwTable75's supplier condition, and wwTable77 to wwTable79 take
    // wwTable82's customer condition. filterWindow is not copied; it stays as the entry's own.
    for (const Filter &f : filters()) {
        if (!f.sameAs) continue;
        DatasetDeclaration &d = out[index.value(QString::fromUtf8(f.dataset))];
        d.filter = out[index.value(QString::fromUtf8(f.sameAs))].filter;
    }
    // Each dataset in a group gets both texts. A dataset named in several groups would keep the
    // last group's texts.
    for (const PostErrors &p : postErrors()) {
        for (const QString &name : p.datasets) {
            DatasetDeclaration &d = out[index.value(name)];
            d.duplicateText = QString::fromUtf8(p.duplicate);
            // A nullptr missing text is turned into an empty QString instead of being handed to
            // fromUtf8.
            d.missingValueText = p.missing ? QString::fromUtf8(p.missing) : QString();
        }
    }
    return out;
}

}  // namespace

// The function-local static is initialised once, on first call, and that initialisation is
// thread-safe under C++11. The reference and pointers into it stay valid until the program ends.
const QList<DatasetDeclaration> &datasets()
{
    static const QList<DatasetDeclaration> all = build();
    return all;
}

// A linear scan that compares names exactly (case-sensitive) and returns the first match. It
// returns nullptr for an unknown name. The pointer refers into the static list and must not be
// freed.
const DatasetDeclaration *find(const QString &name)
{
    for (const DatasetDeclaration &d : datasets())
        if (d.name == name)
            return &d;
    return nullptr;
}

namespace {
// Named fixed statements, each reading the largest value of one id column of a table. Identifiers
// are double-quoted and nothing is bound.
const QList<std::pair<QString, QString>> &queries()
{
    static const QList<std::pair<QString, QString>> q = {
        {"wwQuery1", "select max(\"no\") from \"sizegrooupsize\""},
        {"wwQuery3", "select max(\"paymentid\") from \"paymentdetail\""},
        {"wwQuery4", "select max(\"purchaseid\") from \"purchase\""},
        {"wwQuery6", "select max(\"receivalid\") from \"receival\""},
        {"wwQuery7", "select max(\"salesid\") from \"sales\""},
        {"wwQuery8", "select max(\"stockid\") from \"stock\""},
        {"wwQuery9", "select max(\"stockmoveid\") from \"stockmove\""},
        {"wwQuery11", "select max(\"stocktakingid\") from \"stocktaking\""},
        {"wwQuery13", "select max(\"code\") from \"sales\""},
    };
    return q;
}
}  // namespace

// Exact, case-sensitive lookup by name over the list in order.
QString queryStatement(const QString &name)
{
    for (const auto &[n, statement] : queries())
        if (n == name)
            return statement;
    // An unknown name gives an empty statement, which callers must check for before running it.
    return {};
}

// Names are returned in table order, from "wwQuery1" to "wwQuery13". The list has gaps (for
// example, no "wwQuery2"), so names cannot be generated from a counter.
QStringList queryNames()
{
    QStringList out;
    for (const auto &q : queries()) out << q.first;
    return out;
}

}  // namespace DatasetCatalog
