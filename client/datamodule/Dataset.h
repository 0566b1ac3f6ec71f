#pragma once
// A cursor over one table of the account set: ordered rows, a current row,
// Browse/Insert/Edit states, an optional master link and row test, and hooks
// around posting. Every statement is parameterized.
#include "platform/db/DbError.h"
#include "schema/Schema.h"

#include <QObject>
#include <QSqlDatabase>
#include <QVariant>
#include <QVector>
#include <functional>

class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Insert, Edit };
    using Row = QVariantList;
    // Decides whether a row read from the table belongs to the dataset.
    using RowTest = std::function<bool(const Dataset &, const Row &)>;

    Dataset(const QString &objectName, const schema::Table &table, QObject *parent = nullptr);
    ~Dataset() override;

    const schema::Table &table() const { return m_table; }
    QString tableName() const { return m_table.name; }
    int fieldCount() const { return m_table.columns.size(); }
    // Case-insensitive; -1 when the table has no such column.
    int fieldIndex(const QString &field) const { return m_table.columnIndex(field); }

    void setConnection(const QSqlDatabase &database) { m_db = database; }
    QSqlDatabase connection() const { return m_db; }
    void setOrder(const QString &field) { m_order = field; }
    // Detail link: rows whose detailField equals the master's masterField.
    void setMaster(Dataset *master, const QString &masterField, const QString &detailField);
    Dataset *master() const { return m_master; }
    void setRowTest(RowTest test) { m_rowTest = std::move(test); }

    // Hooks: beforePost may refuse; onPostError returns true when it has
    // reported the error itself.
    std::function<bool(Dataset &)> beforePost;
    std::function<void(Dataset &)> afterPost;
    std::function<bool(Dataset &, const db::Result &)> onPostError;

    bool open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    // Reads the rows again, staying on the same key where it still exists.
    bool refresh();

    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Insert || m_state == State::Edit; }
    int rowCount() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int currentRow() const { return m_current; }
    bool setCurrentRow(int row);
    bool first() { return setCurrentRow(0); }
    bool last() { return setCurrentRow(m_rows.size() - 1); }
    bool next() { return setCurrentRow(m_current + 1); }
    bool prior() { return setCurrentRow(m_current - 1); }
    bool atFirst() const { return m_current <= 0; }
    bool atLast() const { return m_current >= m_rows.size() - 1; }
    // Moves to the first row whose field equals the value; false if none.
    bool locate(const QString &field, const QVariant &value);

    // Values of the current row (the edit buffer while editing).
    QVariant value(const QString &field) const;
    QVariant value(int position) const;
    QVariant valueAt(int row, int position) const;
    const Row &rowAt(int row) const { return m_rows.at(row); }
    // Sum of a column over every row of the dataset (not only the ones read
    // so far): Money for money columns, qint64 for whole numbers, a double
    // for other numbers; invalid for columns that do not add up.
    QVariant total(int position) const;
    // Only while inserting or editing; an unknown field is refused.
    bool setValue(const QString &field, const QVariant &value);
    bool setValue(int position, const QVariant &value);

    bool append();
    bool edit();
    bool post();
    void cancel();
    bool remove();

    const db::Result &lastError() const { return m_lastError; }

    // Text of a row's value for Equal conditions.
    static QString valueText(const QVariant &value);

signals:
    void currentChanged();
    void stateChanged();
    void rowsReset();
    void rowChanged(int row);
    void posted();

private:
    bool read();
    bool insertRow(Row &row);
    bool updateRow(const Row &original, const Row &row);
    QString keyCondition(const Row &original, QVariantList &binds) const;
    void setState(State s);
    void onMasterMoved();
    QVariant masterValue() const;
    bool fail(const db::Result &r);

    schema::Table m_table;
    QSqlDatabase m_db;
    QString m_order;
    Dataset *m_master = nullptr;
    QString m_masterField;
    QString m_detailField;
    RowTest m_rowTest;

    QVector<Row> m_rows;
    int m_current = -1;
    State m_state = State::Inactive;
    Row m_buffer;        // values being edited
    int m_editRow = -1;  // row being edited, or where an insert goes
    db::Result m_lastError;
};
