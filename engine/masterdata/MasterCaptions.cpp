/*
 * Defines the three caption records as function-local statics: each is built on the first call and
 * then returned by reference, so every caller shares the same lists. Captions match table columns
 * by position: goods has 30, suppliers 24 and customers 26, and adding or removing one shifts
 * every caption after it. The hidden and read-only lists name columns by their database names, not
 * by caption. Only goods has read-only columns.
 */
#include "engine/masterdata/MasterCaptions.h"

namespace MasterCaptions {

const Record &goods()
{
    // The table name is the goods table's database name, the same one GoodsService queries.
    static const Record r{QStringLiteral("货品"),
                          {"货品编码", "旧编码", "货品名称", "英文名称", "其他名称", "货品类型", "货品型号", "品牌名称",
                           "品牌系列", "年份", "季节", "性质", "单位", "厂商名称", "采购价格", "销售点数",
                           "零售价格", "折扣", "退货标志", "折上折标志", "最高库存", "最低库存", "创建者", "修改日期",
                           "修改者", "第一次采购日期", "最后一次采购", "退货期限", "暂停标志", "备注"},
                          {"oldcode", "othername", "salespoint", "discount", "backflag", "discountflag", "topstock",
                           "bottomstock", "lastpurchaseddate", "backdatelimt"},
                          {"creator", "modifydae", "editor", "purchasedate"}};
    return r;
}

const Record &suppliers()
{
    static const Record r{QStringLiteral("供应商"),
                          {"厂商编码", "厂商名称", "厂商类型", "货币名称", "地区名称", "联系人", "地址", "邮政编码",
                           "电话", "传真", "手机", "电子邮箱", "开户行", "帐号", "税号", "应付时间",
                           "应付期限", "备注", "暂停标志", "使用标志", "应付余额", "最后一次付款", "本次付款", "预付款"},
                          {"coin", "apdays", "aplimit", "useflag", "balance", "lastpaymentamount", "paymentamount",
                           "prepaymentamount"},
                          {}};
    return r;
}

const Record &customers()
{
    static const Record r{QStringLiteral("客户"),
                          {"客户编码", "客户名称", "客户类型", "折扣", "地区名称", "联系人", "地址", "邮政编码", "电话",
                           "传真", "手机", "网址", "电子邮箱", "开户行", "帐号", "税号", "应收时间", "应收期限",
                           "备注", "暂停标志", "零售标志", "本次收款", "最后一次收款", "最后一次收款时间", "应收余额", "预收金额"},
                          {"discount", "arlimit", "retailflag", "receivedamount", "lastreceivedamount", "lastreceivedate",
                           "balance", "prereceivalamount"},
                          {}};
    return r;
}

}  // namespace MasterCaptions
