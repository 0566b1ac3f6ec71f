/*
 * Builds a kind's standard message set by joining fixed texts with the kind's name and a {no}
 * placeholder. useShortPosting swaps in posting texts that name no document, and fill puts a
 * number in place of {no}.
 */
#include "engine/documents/DocumentMessages.h"

DocumentMessages DocumentMessages::standard(const QString &kindName)
{
    const QString no = QStringLiteral("{no}");
    // numberTaken is not set here and stays empty.
    DocumentMessages m;
    m.editRefused = QStringLiteral("单据经审核或记帐，不能修改！");
    m.deleteRefused = QStringLiteral("单据已审核或记帐，不能删除！");
    // Questions and success texts are built as the fixed text, then the kind's name, then {no}, so
    // fill can later insert the document's number.
    m.deleteQuestion = QStringLiteral("是否删除") + kindName + no + QStringLiteral("？");
    m.auditAlready = QStringLiteral("该单据已经审核！");
    m.auditQuestion = QStringLiteral("是否审核") + kindName + no + QStringLiteral("？");
    m.auditDone = kindName + no + QStringLiteral("审核成功！");
    m.unauditPosted = QStringLiteral("该单据已记帐，不能取消审核！");
    m.unauditNotAudited = QStringLiteral("该单据未审核，不能取消！");
    m.unauditQuestion = QStringLiteral("是否取消审核") + kindName + no + QStringLiteral("？");
    m.unauditDone = kindName + no + QStringLiteral("取消审核成功！");
    m.postNotAudited = kindName + no + QStringLiteral("未审核，不能记帐！");
    m.postAlready = kindName + no + QStringLiteral("已经记帐！");
    m.postQuestion = QStringLiteral("是否记帐") + kindName + no + QStringLiteral("？");
    m.postDone = kindName + no + QStringLiteral("记帐成功！");
    m.unpostNotPosted = kindName + no + QStringLiteral("未记帐，不能反记帐！");
    m.unpostQuestion = QStringLiteral("是否反记帐") + kindName + no + QStringLiteral("？");
    m.unpostDone = kindName + no + QStringLiteral("反记帐成功！");
    m.reversalAlready = QStringLiteral("该单据已冲销！");
    m.reversalQuestion = QStringLiteral("是否冲销") + kindName + no + QStringLiteral("？");
    m.reversalNotAudited = QStringLiteral("该单据未审核，不能冲销！");
    m.reversalDone = kindName + no + QStringLiteral("冲销成功！");
    m.reversalMemo = QStringLiteral("冲销") + kindName + no;
    m.incomplete = QStringLiteral("数据资料不完整！");
    m.closeQuestion = QStringLiteral("数据已修改,是否保存？");
    return m;
}

// Meant to be called after standard(): it replaces only the posting texts, and clearing
// unpostQuestion makes unposting ask nothing.
void DocumentMessages::useShortPosting()
{
    postNotAudited = QStringLiteral("单据未审核，不能记帐！");
    postAlready = QStringLiteral("单据已经记帐！");
    postQuestion = QStringLiteral("是否确定记帐？");
    postDone = QStringLiteral("记帐成功！");
    unpostNotPosted = QStringLiteral("单据未记帐，不能反记帐！");
    unpostQuestion.clear();
    unpostDone = QStringLiteral("反记帐成功！");
}

// Every {no} is replaced. A text without the placeholder comes back unchanged, and an empty no
// simply removes the placeholder.
QString DocumentMessages::fill(const QString &text, const QString &no)
{
    QString s = text;
    s.replace(QStringLiteral("{no}"), no);
    return s;
}
