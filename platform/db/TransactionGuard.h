#pragma once
// RAII transaction: begins in the constructor, rolls back in the destructor
// unless commit() succeeded. Nested guards use savepoints. A Snapshot guard
// reads one state of the database and writes temporary tables only.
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
