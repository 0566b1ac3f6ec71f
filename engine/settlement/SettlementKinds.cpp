/*
 * Builds the payment and receipt document kinds from their settlement terms. kindOf fills what
 * both share: tables, numbering by id with no counter, editable and required fields, negated
 * fields, texts and the settlement hooks. Each accessor builds its kind once in a function-local
 * static and adds its own right item. Only the payment puts "no" first among its editable fields,
 * turns on numberTypedOver and sets a text for a taken number.
 */
#include "engine/settlement/SettlementKinds.h"

#include "engine/settlement/SettlementService.h"

namespace SettlementKinds {

namespace {

DocumentKind kindOf(const SettlementTerms &t, const QString &partnerRequired, const QString &dateRequired)
{
    DocumentKind k;
    k.name = t.name;
    k.headerTable = t.headerTable;
    k.lineTable = t.lineTable;
    k.idField = t.idField;
    k.codeField.clear();  // numbered by the id; no counter
    k.memoField = QStringLiteral("memo");
    k.lastIdOnSave = false;
    k.unauditClearsWarehouse = false;
    k.editableFields = {"date", t.partnerField, "department", "employee", "paymenttype", t.amountField, t.carriedField, "memo"};
    k.required = {
        {"date", false, dateRequired},
        {t.partnerField, false, partnerRequired},
        {"employee", false, QStringLiteral("经手人名称不能为空！")},
    };
    // Only these header fields and the line's applied field are listed for negation. The line's
    // due, settled and open columns are not listed.
    k.negatedHeaderFields = {t.amountField, t.carriedField};
    k.negatedLineFields = {t.appliedField};
    k.messages = DocumentMessages::standard(t.name);
    k.messages.auditAlready = QStringLiteral("该单据已经审核，不能重复审核！");
    k.messages.reversalNotAudited = QStringLiteral("该单据未审核！");
    // The hooks keep a pointer to the terms, which SettlementTerms::payment() and receipt() hold
    // in function-local statics, so the pointer stays valid for the program's life.
    k.hooks = SettlementService::hooks(t);
    return k;
}

}  // namespace

const DocumentKind &payment()
{
    static const DocumentKind k = [] {
        DocumentKind k = kindOf(SettlementTerms::payment(), QStringLiteral("厂商名称不能为空！"), QStringLiteral("付款日期不能为空！"));
        k.rightItem = QStringLiteral("500");
        k.editableFields.prepend(QStringLiteral("no"));
        k.numberTypedOver = true;
        k.messages.numberTaken = QStringLiteral("付款单号{no}已被其他付款单使用，请重新输入！");
        return k;
    }();
    return k;
}

const DocumentKind &receipt()
{
    static const DocumentKind k = [] {
        DocumentKind k = kindOf(SettlementTerms::receipt(), QStringLiteral("客户名称不能为空！"), QStringLiteral("收款日期不能为空！"));
        k.rightItem = QStringLiteral("501");
        return k;
    }();
    return k;
}

}  // namespace SettlementKinds
