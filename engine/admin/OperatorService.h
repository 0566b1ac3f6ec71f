#pragma once
// The rights window's writes: operators (clientright) with their rights rows
// (menu1right), each step in one transaction. New operators are numbered
// under the operators' lock; passwords are stored only as hashes. Only the
// administrator (clientid 1) may change operators: the logged-in operator is
// checked inside each step's transaction. No widgets.
#include "engine/session/OperatorSession.h"
#include "engine/documents/OversellGuard.h"
#include "engine/session/RightsService.h"
#include "platform/db/DbError.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

struct OperatorEntry {
    int clientId = 0;  // given by save() for a new operator
    bool isNew = true;
    QString code;      // no
    QString name;      // clientname
    QString password;  // as typed; empty keeps the stored one
    bool canUnaudit = false;
    bool canOversell = false;  // may go on past the oversell guard's warning
    QString department;
};

class OperatorService {
public:
    OperatorService(QSqlDatabase database, const OperatorSession &by) : m_db(std::move(database)), m_by(by) {}

    // The number the next operator would get: the highest clientid + 1 (1 in
    // an empty table). Only a proposal; save() takes the number again under
    // the lock.
    db::Result proposeId(int *id);

    // Stores the operator. A new one gets the next clientid under the lock
    // (its code follows when it was the proposed number) and needs a
    // password. An operator whose rights rows were never created gets one
    // row per menu item, all withheld, and is marked as used. entry is
    // written back as stored, without the password.
    db::Result save(OperatorEntry &entry, int *rightsCreated = nullptr);

    // Deletes the operator with its rights rows; the administrator
    // (superflag) is refused.
    db::Result remove(int clientId);

    // Gives a stored operator a (withheld) rights row for every menu item it
    // has none for; how many were added goes to created.
    db::Result createRights(int clientId, int *created = nullptr);

    // Sets the operator's rights to the rows' values.
    db::Result saveRights(int clientId, const QList<RightRow> &rows);

    // What the account set does when a document would take out more than is on hand.
    db::Result setOversellPolicy(OversellGuard::Policy policy);

    static QString codeRequiredText();      // "用户编码不能为空！"
    static QString nameRequiredText();      // "用户名称不能为空！"
    static QString passwordRequiredText();  // "密码不能为空！"
    static QString administratorText();     // "系统管理员不能删除！"
    static QString nothingToDeleteText();   // "无记录可删除！"
    static QString notAllowedText();

private:
    db::Result checkActing() const;
    db::Result addMissingRights(int clientId, int *created);

    QSqlDatabase m_db;
    OperatorSession m_by;
};
