#pragma once
// RAII transaction: begins in the constructor, rolls back in the destructor
// unless commit() succeeded. Nested guards use savepoints. A Snapshot guard
// reads one state of the database and writes temporary tables only. Every
// step answers with a Result; a guard that could not begin fails them all
// with the reason it could not.
#include "platform/db/DbError.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace db {

class TransactionGuard {
public:
    enum class Mode { Write, Snapshot };

    explicit TransactionGuard(QSqlDatabase database, Mode mode = Mode::Write);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    bool isActive() const { return m_active; }
    // Done while the transaction is open; otherwise why it is not.
    Result started() const;
    // Serialises writers of the table until the end of the outermost transaction.
    Result lockTable(const QString &table);
    Result commit();
    void rollback();

private:
    bool run(const QString &statement);
    Result failed() const;

    QSqlDatabase m_db;
    QString m_savepoint;  // empty for the outermost guard
    bool m_active = false;
    QSqlError m_error;
};

}  // namespace db
