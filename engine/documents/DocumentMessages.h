#pragma once
// The texts one kind of document speaks, "{no}" standing for the document's
// number. An empty question means the command asks nothing.
#include <QString>

struct DocumentMessages {
    QString editRefused;
    QString deleteRefused;
    QString deleteQuestion;
    QString auditAlready;
    QString auditQuestion;
    QString auditDone;
    QString unauditPosted;
    QString unauditNotAudited;
    QString unauditQuestion;
    QString unauditDone;
    QString postNotAudited;
    QString postAlready;
    QString postQuestion;
    QString postDone;
    QString unpostNotPosted;
    QString unpostQuestion;
    QString unpostDone;
    QString reversalAlready;
    QString reversalQuestion;
    QString reversalNotAudited;
    QString reversalDone;
    QString reversalMemo;  // remark of the reversal copy
    QString incomplete;    // leaving a tab while editing
    QString closeQuestion; // closing while editing
    QString numberTaken;   // a typed-over number another document has

    // The common texts with the kind's name ("采购收货单") in the long forms.
    static DocumentMessages standard(const QString &kindName);
    // The posting texts that name no document ("记帐成功！"), unposting without a question.
    void useShortPosting();

    static QString fill(const QString &text, const QString &no);
};
