#pragma once
// The names one side of settlement works with: payments to suppliers over
// purchase documents, or receipts from customers over sales documents. The
// two sides run the same steps over these names.
#include <QString>

struct PartnerBalance;

struct SettlementTerms {
    QString name;               // "付款单"
    QString headerTable;        // "paymentdetail"
    QString lineTable;          // "paymentinvoice"
    QString idField;            // "paymentid"
    QString lineIdField;        // "paymentinvoiceid": the id written as text
    QString partnerField;       // header "supplier"
    QString amountField;        // header "paymentamount"
    QString carriedField;       // header "prepaymentamount"

    QString documentNoField;    // line "purchaseno"
    QString documentIdField;    // line "purchaseid"
    QString dueField;           // line "apamount"
    QString settledField;       // line "paidamount"
    QString openField;          // line "rsamount"
    QString appliedField;       // line "paymentamount"

    QString documentTable;      // "purchase"
    QString documentKey;        // "purchaseid"
    QString documentPartner;    // "supplier"
    QString endFlag;            // "paymentendflag": painted red in the open lists

    QString partnerTable;       // "供应商"
    QString partnerKey;         // "suppier"
    QString partnerAmount;      // "paymentamount"
    QString partnerLast;        // "lastpaymentamount"
    QString partnerCarried;     // "prepaymentamount"
    QString partnerBalance = QStringLiteral("balance");
    const PartnerBalance *balance = nullptr;  // the partner's open balance

    QString partnerMissing;     // "{partner}" stands for the name

    static const SettlementTerms &payment();
    static const SettlementTerms &receipt();
};
