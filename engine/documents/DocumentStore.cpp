#include "engine/documents/DocumentStore.h"

#include "engine/data/Dataset.h"
#include "engine/documents/DocumentLifecycle.h"
#include "engine/documents/DocumentNumbering.h"
#include "engine/documents/DocumentRefusal.h"
#include "engine/documents/TableAccess.h"
#include "engine/session/SessionRights.h"
#include "platform/db/Money.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"
#include "platform/settings/Settings.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <cerrno>
#include <signal.h>

namespace {

db::Result guardError(const db::TransactionGuard &guard) { return db::Result::fromSqlError(guard.error()); }

// The kind's header totals over the stored lines of one document.
bool lineTotals(QSqlDatabase database, const DocumentKind &kind, qint64 id, QVariantMap *totals, db::Result *error)
{
    TableAccess lines(database, kind.lineTable);
    const QList<QVariantList> rows = lines.rowsWhere(kind.idField, id);
    if (!lines.error().ok()) {
        *error = lines.error();
        return false;
    }
    for (const auto &[headerField, lineField] : kind.totals) {
        const int i = lines.position(lineField);
        if (lines.table().columns.at(i).type == schema::ColumnType::Money) {
            Money sum;
            for (const QVariantList &r : rows)
                sum += Money::fromVariant(r.at(i));
            totals->insert(headerField, QVariant::fromValue(sum));
        } else {
            qint64 sum = 0;
            for (const QVariantList &r : rows)
                sum += r.at(i).toLongLong();
            totals->insert(headerField, sum);
        }
    }
    return true;
}

db::Result queryError(const QSqlQuery &q) { return db::Result::fromSqlError(q.lastError()); }

// A write to a document that is audited, posted or gone is refused in the
// kind's words, whoever made the change meanwhile.
QString writeRefusal(const DocumentKind &kind, const TableAccess &headers, const std::optional<QVariantList> &row)
{
    if (!row)
        return DocumentMessages::fill(kind.messages.editRefused, QString());
    return DocumentLifecycle::editRefusal(kind, DocumentLifecycle::Flags::of(headers.table(), *row));
}

// Locks the headers and reads the document, refusing when it may not be
// written: someone may have audited, posted or deleted it meanwhile.
db::Result lockWritable(db::TransactionGuard &guard, TableAccess &headers, const DocumentKind &kind, qint64 id,
                        const OperatorSession &by, std::optional<QVariantList> *row)
{
    if (!guard.lockTable(kind.headerTable))
        return guardError(guard);
    if (db::Result r = SessionRights::mayUse(headers.database(), by, kind.rightItem); !r)
        return r;
    *row = headers.rowWhere(kind.idField, id);
    if (!*row && !headers.error().ok())
        return headers.error();
    const QString refusal = writeRefusal(kind, headers, *row);
    if (!refusal.isEmpty())
        return DocumentRefusal::refuse(refusal);
    return {};
}

db::Result forgetOwner(QSqlDatabase database, const DocumentKind &kind, qint64 draftId)
{
    QSqlQuery q(database);
    q.prepare(QStringLiteral("DELETE FROM \"draftowner\" WHERE \"headertable\" = ? AND \"id\" = ?"));
    q.addBindValue(kind.headerTable);
    q.addBindValue(draftId);
    return q.exec() ? db::Result() : queryError(q);
}

db::Result runHook(const DocumentKind::Hook &hook, QSqlDatabase database, TableAccess &headers, const DocumentKind &kind,
                   qint64 id, std::optional<QVariantList> header = std::nullopt, qint64 sourceId = 0,
                   const QVariantList &before = {})
{
    if (!hook)
        return {};
    if (!header) {
        header = headers.rowWhere(kind.idField, id);
        if (!header)
            return headers.error();
    }
    return hook({database, id, *header, sourceId, before});
}

// A number typed over is the document's own unless another document has it.
QString numberRefusal(TableAccess &headers, const DocumentKind &kind, const QString &no, qint64 id, db::Result *error)
{
    const QList<QVariantList> same = headers.rowsWhere(kind.noField, no);
    if (!headers.error().ok()) {
        *error = headers.error();
        return {};
    }
    for (const QVariantList &r : same)
        if (r.value(headers.position(kind.idField)).toLongLong() != id)
            return DocumentMessages::fill(kind.messages.numberTaken, no);
    return {};
}

}  // namespace

DocumentStore::DraftOwner DocumentStore::DraftOwner::thisProgram()
{
    return {Settings().computerName(), QCoreApplication::applicationPid()};
}

bool DocumentStore::DraftOwner::isRunningHere(qint64 process)
{
    // Signal 0 only asks whether the process exists; EPERM means it does.
    return process > 0 && (::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM);
}

QString DocumentStore::missingHeaderValue(const DocumentKind &kind, const QVariantMap &header)
{
    for (const DocumentKind::Required &r : kind.required)
        if (!r.onLine && Dataset::isBlank(header.value(r.field)))
            return r.message;
    return {};
}

db::Result DocumentStore::startDraft(QSqlDatabase database, const DocumentKind &kind, const OperatorSession &by,
                                     qint64 *draftId, const DraftOwner &owner)
{
    db::TransactionGuard guard(database);
    if (!guard.isActive() || !guard.lockTable(kind.headerTable))
        return guardError(guard);
    if (db::Result r = SessionRights::mayUse(database, by, kind.rightItem); !r)
        return r;
    TableAccess headers(database, kind.headerTable);
    const std::optional<qint64> lowest = headers.minimum(kind.idField);
    if (!lowest)
        return headers.error();
    const qint64 id = std::min<qint64>(*lowest, 0) - 1;
    QVariantList row(headers.table().columns.size());
    row[headers.position(kind.idField)] = id;
    if (!headers.insert(row))
        return headers.error();
    QSqlQuery q(database);
    q.prepare(QStringLiteral("INSERT INTO \"draftowner\" (\"headertable\", \"id\", \"linetable\", \"idfield\", \"workstation\", \"process\") "
                             "VALUES (?, ?, ?, ?, ?, ?)"));
    for (const QVariant &v : QVariantList{kind.headerTable, id, kind.lineTable, kind.idField, owner.workstation, owner.process})
        q.addBindValue(v);
    if (!q.exec())
        return queryError(q);
    if (!guard.commit())
        return guardError(guard);
    *draftId = id;
    return {};
}

db::Result DocumentStore::discardDraft(QSqlDatabase database, const DocumentKind &kind, qint64 draftId)
{
    if (draftId >= 0)
        return db::Result::failure(QStringLiteral("单据已保存，不能作为草稿删除！"));
    db::TransactionGuard guard(database);
    if (!guard.isActive())
        return guardError(guard);
    TableAccess lines(database, kind.lineTable);
    TableAccess headers(database, kind.headerTable);
    if (!lines.removeWhere(kind.idField, draftId))
        return lines.error();
    if (!headers.removeWhere(kind.idField, draftId))
        return headers.error();
    if (db::Result r = forgetOwner(database, kind, draftId); !r)
        return r;
    if (!guard.commit())
        return guardError(guard);
    return {};
}

db::Result DocumentStore::save(QSqlDatabase database, const DocumentKind &kind, qint64 id, const OperatorSession &by,
                               const QVariantMap &header, Saved *saved, OversellGuard::Answer *answer)
{
    const QString missing = missingHeaderValue(kind, header);
    if (!missing.isEmpty())
        return DocumentRefusal::refuse(missing);
    db::TransactionGuard guard(database);
    if (!guard.isActive())
        return guardError(guard);
    TableAccess headers(database, kind.headerTable);
    std::optional<QVariantList> current;
    if (db::Result r = lockWritable(guard, headers, kind, id, by, &current); !r)
        return r;

    QVariantMap values;
    for (const QString &f : kind.editableFields)
        values.insert(f, header.value(f));
    db::Result error;
    if (!lineTotals(database, kind, id, &values, &error))
        return error;
    if (!kind.stockOutField.isEmpty()) {
        const QString from = values.contains(kind.stockOutField) ? values.value(kind.stockOutField).toString()
                                                                 : current->at(headers.position(kind.stockOutField)).toString();
        // Without an answer nobody can be asked: a warning refuses.
        if (answer)
            answer->operatorId = by.operatorId();
        if (db::Result r = OversellGuard::check(database, kind, id, from, answer); !r)
            return r;
    }

    const bool isNew = id < 0;
    qint64 finalId = id;
    QString no = current->at(headers.position(kind.noField)).toString();
    std::optional<qint64> code;
    if (isNew) {
        const std::optional<DocumentNumbering::Number> number =
            DocumentNumbering::take(guard, database, DocumentNumbering::of(kind), &error);
        if (!number)
            return error;
        finalId = number->id;
        no = number->no;
        code = number->code;
        values.insert(kind.idField, number->id);
        values.insert(kind.noField, no);
        if (!kind.codeField.isEmpty())
            values.insert(kind.codeField, number->code);
        if (kind.direction != 0)
            values.insert(QStringLiteral("direction"), kind.direction);
        // The maker is the operator who saved the document first.
        if (headers.position(QStringLiteral("madeby")) >= 0)
            values.insert(QStringLiteral("madeby"), by.operatorName());
    }
    if (kind.numberTypedOver) {
        if (const QString typed = header.value(kind.noField).toString().trimmed(); !typed.isEmpty())
            no = typed;
        values.insert(kind.noField, no);
        const QString taken = numberRefusal(headers, kind, no, id, &error);
        if (!error.ok())
            return error;
        if (!taken.isEmpty())
            return DocumentRefusal::refuse(taken);
    }
    if (!headers.update(values, kind.idField, id))
        return headers.error();
    if (isNew) {
        TableAccess lines(database, kind.lineTable);
        if (!lines.update({{kind.idField, finalId}}, kind.idField, id))
            return lines.error();
        if (db::Result r = forgetOwner(database, kind, id); !r)
            return r;
    }
    const std::optional<qint64> lastId = kind.lastIdOnSave ? std::optional<qint64>(finalId) : std::nullopt;
    if ((code || lastId) && !DocumentNumbering::writeCounter(database, kind.counter, code, lastId, &error))
        return error;
    if (db::Result r = runHook(kind.hooks.afterSave, database, headers, kind, finalId, std::nullopt, isNew ? id : 0, *current); !r)
        return r;
    if (!guard.commit())
        return guardError(guard);
    if (saved) {
        saved->id = finalId;
        saved->no = no;
    }
    return {};
}

db::Result DocumentStore::remove(QSqlDatabase database, const DocumentKind &kind, qint64 id, const OperatorSession &by)
{
    db::TransactionGuard guard(database);
    if (!guard.isActive() || !guard.lockTable(kind.headerTable) || !guard.lockTable(QStringLiteral("controlno")))
        return guardError(guard);
    if (db::Result r = SessionRights::mayUse(database, by, kind.rightItem); !r)
        return r;
    TableAccess headers(database, kind.headerTable);
    const std::optional<QVariantList> current = headers.rowWhere(kind.idField, id);
    if (!current)
        return headers.error();  // already gone: nothing to do
    const QString refusal = DocumentLifecycle::deleteRefusal(kind, DocumentLifecycle::Flags::of(headers.table(), *current));
    if (!refusal.isEmpty())
        return DocumentRefusal::refuse(refusal);
    if (db::Result r = runHook(kind.hooks.beforeDelete, database, headers, kind, id, current); !r)
        return r;
    TableAccess lines(database, kind.lineTable);
    if (!lines.removeWhere(kind.idField, id))
        return lines.error();
    if (!headers.removeWhere(kind.idField, id))
        return headers.error();
    if (!kind.counter.isEmpty()) {
        const QString direction = QStringLiteral("direction");
        const std::optional<qint64> highest = headers.maxWhere(kind.codeField, direction, kind.direction);
        std::optional<qint64> lastId;
        if (highest && kind.lastIdOnDelete)
            lastId = headers.maxWhere(kind.idField, direction, kind.direction);
        if (!highest || (kind.lastIdOnDelete && !lastId))
            return headers.error();
        db::Result error;
        if (!DocumentNumbering::writeCounter(database, kind.counter, *highest, lastId, &error))
            return error;
    }
    if (db::Result r = runHook(kind.hooks.afterDelete, database, headers, kind, id, current); !r)
        return r;
    if (!guard.commit())
        return guardError(guard);
    return {};
}

db::Result DocumentStore::updateTotals(QSqlDatabase database, const DocumentKind &kind, qint64 id, const OperatorSession &by)
{
    db::TransactionGuard guard(database);
    if (!guard.isActive())
        return guardError(guard);
    if (db::Result r = checkWritable(database, kind, id, by); !r)
        return r;
    QVariantMap totals;
    db::Result error;
    if (!lineTotals(database, kind, id, &totals, &error))
        return error;
    TableAccess headers(database, kind.headerTable);
    if (!headers.update(totals, kind.idField, id))
        return headers.error();
    if (db::Result r = runHook(kind.hooks.afterTotals, database, headers, kind, id); !r)
        return r;
    if (!guard.commit())
        return guardError(guard);
    return {};
}

db::Result DocumentStore::checkWritable(QSqlDatabase database, const DocumentKind &kind, qint64 id, const OperatorSession &by)
{
    db::TransactionGuard guard(database);
    if (!guard.isActive())
        return guardError(guard);
    TableAccess headers(database, kind.headerTable);
    std::optional<QVariantList> current;
    if (db::Result r = lockWritable(guard, headers, kind, id, by, &current); !r)
        return r;
    if (!guard.commit())
        return guardError(guard);
    return {};
}

db::Result DocumentStore::sweepDrafts(QSqlDatabase database, const QString &workstation,
                                      const std::function<bool(qint64)> &isRunning, int *swept)
{
    const std::function<bool(qint64)> running = isRunning ? isRunning : std::function<bool(qint64)>(&DraftOwner::isRunningHere);
    db::TransactionGuard guard(database);
    if (!guard.isActive() || !guard.lockTable(QStringLiteral("draftowner")))
        return guardError(guard);
    struct Draft {
        QString headerTable, lineTable, idField;
        qint64 id;
    };
    QList<Draft> stale;
    {
        QSqlQuery q(database);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT \"headertable\", \"id\", \"linetable\", \"idfield\", \"process\" FROM \"draftowner\" "
                                 "WHERE \"workstation\" = ?"));
        q.addBindValue(workstation);
        if (!q.exec())
            return queryError(q);
        while (q.next())
            if (!running(q.value(4).toLongLong()))
                stale.append({q.value(0).toString(), q.value(2).toString(), q.value(3).toString(), q.value(1).toLongLong()});
    }
    int count = 0;
    for (const Draft &d : stale) {
        // Only our own tables, and only drafts: the names came from the database.
        const schema::Table *header = schema::accountSet().table(d.headerTable);
        const schema::Table *lines = schema::accountSet().table(d.lineTable);
        if (d.id >= 0 || !header || !lines || header->columnIndex(d.idField) < 0 || lines->columnIndex(d.idField) < 0)
            continue;
        for (const schema::Table *t : {lines, header}) {
            QSqlQuery q(database);
            q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(db::SqlDialect::quote(t->name), db::SqlDialect::quote(d.idField)));
            q.addBindValue(d.id);
            if (!q.exec())
                return queryError(q);
        }
        QSqlQuery q(database);
        q.prepare(QStringLiteral("DELETE FROM \"draftowner\" WHERE \"headertable\" = ? AND \"id\" = ?"));
        q.addBindValue(d.headerTable);
        q.addBindValue(d.id);
        if (!q.exec())
            return queryError(q);
        ++count;
    }
    if (!guard.commit())
        return guardError(guard);
    if (swept)
        *swept = count;
    return {};
}
