#pragma once
// RAII writing transaction: begins in the constructor, rolls back in the
// destructor unless commit() succeeded. Nested guards use savepoints.
#include <QSqlDatabase>
#include <QSqlError>

namespace db {

class TransactionGuard {
public:
    explicit TransactionGuard(QSqlDatabase database);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    bool isActive() const { return m_active; }
    const QSqlError &error() const { return m_error; }
    // Serialises writers of the table until the end of the outermost transaction.
    bool lockTable(const QString &table);
    bool commit();
    void rollback();

private:
    bool run(const QString &statement);

    QSqlDatabase m_db;
    QString m_savepoint;  // empty for the outermost guard
    bool m_active = false;
    QSqlError m_error;
};

}  // namespace db
