/*
 * Fills the two sets of settlement names. Each is built once in a function-local static and
 * returned by reference, so the pointers the settlement hooks keep stay valid. The payment side
 * pairs paymentdetail headers and paymentinvoice lines with purchase documents and the supplier
 * partner table. The receipt side pairs receival and receivalinvoice with sales documents and the
 * customer partner table. Both sides use rsamount for the open amount and leave partnerBalance at
 * its default.
 */
#include "engine/settlement/SettlementTerms.h"

#include "engine/documents/PartnerBalance.h"

const SettlementTerms &SettlementTerms::payment()
{
    static const SettlementTerms t = [] {
        SettlementTerms t;
        t.name = QStringLiteral("付款单");
        t.headerTable = QStringLiteral("paymentdetail");
        t.lineTable = QStringLiteral("paymentinvoice");
        t.idField = QStringLiteral("paymentid");
        t.lineIdField = QStringLiteral("paymentinvoiceid");
        t.partnerField = QStringLiteral("supplier");
        t.amountField = QStringLiteral("paymentamount");
        t.carriedField = QStringLiteral("prepaymentamount");
        t.documentNoField = QStringLiteral("purchaseno");
        t.documentIdField = QStringLiteral("purchaseid");
        t.dueField = QStringLiteral("apamount");
        t.settledField = QStringLiteral("paidamount");
        t.openField = QStringLiteral("rsamount");
        // The line's applied column has the same name as the header's amount column; the code
        // reads them through gateways for different tables.
        t.appliedField = QStringLiteral("paymentamount");
        t.documentTable = QStringLiteral("purchase");
        t.documentKey = QStringLiteral("purchaseid");
        t.documentPartner = QStringLiteral("supplier");
        t.endFlag = QStringLiteral("paymentendflag");
        t.partnerTable = QStringLiteral("供应商");
        // Partner rows are looked up and updated by this column, compared with the name taken from
        // the header's supplier field.
        t.partnerKey = QStringLiteral("suppier");
        t.partnerAmount = QStringLiteral("paymentamount");
        t.partnerLast = QStringLiteral("lastpaymentamount");
        // The partner's carried column has the same name as the header's carried field, which lets
        // afterSave copy the refreshed carry-forward straight across.
        t.partnerCarried = QStringLiteral("prepaymentamount");
        // missingText replaces {partner} with the partner's name.
        t.partnerMissing = QStringLiteral("厂商“{partner}”已不存在，不能保存付款单！");
        t.balance = &PartnerBalance::suppliers();
        return t;
    }();
    return t;
}

const SettlementTerms &SettlementTerms::receipt()
{
    static const SettlementTerms t = [] {
        SettlementTerms t;
        t.name = QStringLiteral("收款单");
        t.headerTable = QStringLiteral("receival");
        t.lineTable = QStringLiteral("receivalinvoice");
        t.idField = QStringLiteral("receivalid");
        t.lineIdField = QStringLiteral("receivalinvoiceid");
        t.partnerField = QStringLiteral("customer");
        t.amountField = QStringLiteral("receivalamount");
        t.carriedField = QStringLiteral("prereceivalamount");
        t.documentNoField = QStringLiteral("salesno");
        t.documentIdField = QStringLiteral("salesid");
        t.dueField = QStringLiteral("aramount");
        t.settledField = QStringLiteral("receivedamount");
        t.openField = QStringLiteral("rsamount");
        t.appliedField = QStringLiteral("receivalamount");
        t.documentTable = QStringLiteral("sales");
        t.documentKey = QStringLiteral("salesid");
        t.documentPartner = QStringLiteral("customer");
        t.endFlag = QStringLiteral("receivalendflag");
        t.partnerTable = QStringLiteral("客户");
        t.partnerKey = QStringLiteral("customer");
        // On the receipt side the partner's amount column is receivedamount, the same name as the
        // line's settled column, but it lives in the partner table.
        t.partnerAmount = QStringLiteral("receivedamount");
        t.partnerLast = QStringLiteral("lastreceivedamount");
        t.partnerCarried = QStringLiteral("prereceivalamount");
        t.partnerMissing = QStringLiteral("客户“{partner}”已不存在，不能保存收款单！");
        // Both the refreshed partner balance and the settlement hooks are driven through this
        // pointer.
        t.balance = &PartnerBalance::customers();
        return t;
    }();
    return t;
}
