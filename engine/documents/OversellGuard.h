#pragma once
// The oversell guard: a document that takes stock out of a warehouse (the
// kind names the header field of that warehouse) is checked size by size
// against the stock on hand there. The account set's setting says what a
// shortage does: nothing (allow, the default), a question that only an
// operator with the override right may answer yes to (warn), or a refusal
// (refuse). The check runs inside the writer's transaction after the stock
// journal is locked, so two workstations cannot both take the last piece.
#include "engine/documents/DocumentKind.h"
#include "platform/db/DbError.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

class OversellGuard {
public:
    enum class Policy { Allow, Warn, Refuse };

    struct Shortage {
        QString goods;
        QString colour;      // the line's colour number
        QString colourName;  // as the goods' colours name it; may be empty
        QString size;        // the size's name
        qint64 onHand = 0;
        qint64 wanted = 0;
    };

    // What the clerk answered to a warning, and who is answering. The guard
    // sets question when its refusal is a warning the clerk may accept: the
    // command then runs again with goOn.
    struct Answer {
        int operatorId = 0;
        bool goOn = false;
        bool question = false;
    };

    static db::Result policy(const QSqlDatabase &database, Policy *policy);
    // Only the administrator's services call this.
    static db::Result setPolicy(const QSqlDatabase &database, Policy policy);
    static QString policyText(Policy policy);  // "允许", "提醒", "禁止"
    static QList<Policy> policies();

    // Does the operator hold the right to go on past a warning?
    static db::Result mayOverride(const QSqlDatabase &database, int operatorId, bool *allowed);

    // The sizes of the stored lines of document id that the warehouse does
    // not hold; nothing for kinds that take no stock out.
    static db::Result shortages(const QSqlDatabase &database, const DocumentKind &kind, qint64 id,
                                const QString &warehouse, QList<Shortage> *found);
    // Inside a writing transaction: locks the stock journal, then lets the
    // document pass or refuses it as the setting says. Without an answer a
    // warning cannot be accepted and acts as a refusal.
    static db::Result check(const QSqlDatabase &database, const DocumentKind &kind, qint64 id, const QString &warehouse,
                            Answer *answer);

    static QString shortageLines(const QList<Shortage> &shortages);
    static QString refusalText(const QList<Shortage> &shortages);
    static QString questionText(const QList<Shortage> &shortages);
    static QString noRightText(const QList<Shortage> &shortages);
};
