#pragma once
// A cursor over one table of the account set: ordered rows, a current row,
// Browse/Insert/Edit states, an optional master link, filter and row test,
// and hooks around posting. Every statement is parameterized. A dataset with
// a page size reads its rows a page at a time as they are reached and keeps
// only the pages read lately; it shows its first page at once, and its count
// and column totals follow from one aggregate query run off this thread.
#include "engine/data/ListCounter.h"
#include "platform/db/DbError.h"
#include "platform/db/Expected.h"
#include "schema/Schema.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QVariant>
#include <QVector>
#include <functional>
#include <map>
#include <memory>

namespace db { class SqlDialect; }
class QTimer;

class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Insert, Edit };
    using Row = QVariantList;
    // Decides whether a row read from the table belongs to the dataset.
    using RowTest = std::function<bool(const Dataset &, const Row &)>;
    // A condition over the table's columns with its bound values; an empty
    // text selects every row.
    struct Condition {
        QString sql;
        QVariantList binds;
    };
    // Asked for the condition each time the rows are read.
    using Filter = std::function<Condition(const Dataset &)>;

    Dataset(const QString &objectName, const schema::Table &table, QObject *parent = nullptr);
    ~Dataset() override;

    const schema::Table &table() const { return m_table; }
    QString tableName() const { return m_table.name; }
    int fieldCount() const { return m_table.columns.size(); }
    // Case-insensitive; -1 when the table has no such column.
    int fieldIndex(const QString &field) const { return m_table.columnIndex(field); }
    // What windows call the field; a refusal of its value names it so.
    void setFieldCaption(const QString &field, const QString &caption) { m_captions.insert(field.toLower(), caption); }

    void setConnection(const QSqlDatabase &database) { m_db = database; }
    QSqlDatabase connection() const { return m_db; }
    void setOrder(const QString &field) { m_order = field; }
    // Detail link: rows whose detailField equals the master's masterField.
    void setMaster(Dataset *master, const QString &masterField, const QString &detailField);
    Dataset *master() const { return m_master; }
    // For what SQL cannot express; a dataset with a row test reads every row.
    void setRowTest(RowTest test) { m_rowTest = std::move(test); }
    void setFilter(Filter filter) { m_filter = std::move(filter); }
    // Rows per page; 0 reads every row at once. Paging needs an order that
    // ends on the key, no master and no row test; otherwise every row is read.
    void setPageSize(int rows) { m_pageSize = rows; }
    bool isPaged() const;
    // Where a paged list's aggregate runs; without one it runs here, right
    // after the first page.
    void setCounter(ListCounter *counter);
    // A view shows this list: its count starts once the view has asked for
    // the first rows (rowsShown), so the page is painted before the database
    // starts counting; a view that never asks (hidden) gets it after
    // fallbackMs.
    static constexpr int kCountFallbackMs = 100;
    void setCountWhenShown(bool on, int fallbackMs = kCountFallbackMs)
    {
        m_countWhenShown = on;
        m_countFallbackMs = fallbackMs;
    }
    void rowsShown()
    {
        if (m_countPending && !m_countStartPosted)
            postCountStart();
    }
    // Pages of rows held now; a paged list never holds more than kMaxPages.
    int pagesHeld() const { return int(m_pages.size()); }
    static constexpr int kMaxPages = 50;
    // Whether the count and totals are known. Until they are, rowCount()
    // is the rows known so far and total() is invalid for a column that had
    // no total yet; countChanged() tells when they come.
    bool isCounted() const { return !m_paged || m_counted; }
    // Blocks until the count and totals being worked out are known; one not
    // started yet runs here.
    void waitForCount();
    // While the count is not known: whether rows past the known ones may
    // exist, and reading the next page of them.
    bool canFetchMore() const { return m_paged && !m_counted && m_moreRows; }
    db::Result fetchMore();
    // Columns whose totals the aggregate query computes along with the count.
    void addTotal(int position);

    // Hooks: beforePost may refuse; onPostError returns true when it has
    // reported the error itself.
    std::function<bool(Dataset &)> beforePost;
    std::function<void(Dataset &)> afterPost;
    std::function<bool(Dataset &, const db::Result &)> onPostError;
    // Runs inside the transaction of each insert, update and delete, before
    // the statement: original is the stored row (none for an insert), row the
    // new values (none for a delete). A result that is not ok rolls the write
    // back and becomes the error.
    using WriteGuard = std::function<db::Result(Dataset &, const Row *original, const Row *row)>;
    void setWriteGuard(WriteGuard guard) { m_writeGuard = std::move(guard); }
    bool hasWriteGuard() const { return bool(m_writeGuard); }

    db::Result open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    // Reads the rows again, staying on the same key where it still exists.
    db::Result refresh();
    // Reads one row again by its key values (in key order) after a write
    // elsewhere: it is replaced, added or dropped as the list's condition now
    // says, and the count and totals follow. With makeCurrent the row becomes
    // the current one when it is listed.
    db::Result refreshRow(const QVariantList &key, bool makeCurrent = false);
    // The key values of the current row; empty when there is none.
    QVariantList currentKey() const;

    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Insert || m_state == State::Edit; }
    int rowCount() const { return m_paged ? m_count : int(m_rows.size()); }
    bool isEmpty() const { return rowCount() == 0; }
    int currentRow() const { return m_current; }
    // Moving is refused when there is no such row; it fails when a row being
    // edited cannot be stored on leaving it, or the rows cannot be read.
    db::Result setCurrentRow(int row);
    db::Result first() { return setCurrentRow(0); }
    db::Result last();
    db::Result next() { return setCurrentRow(m_current + 1); }
    db::Result prior() { return setCurrentRow(m_current - 1); }
    bool atFirst() const { return m_current <= 0; }
    bool atLast() const { return m_current >= rowCount() - 1 && !canFetchMore(); }
    // Moves to the first row whose field equals the value; refused if none.
    db::Result locate(const QString &field, const QVariant &value);

    // Values of the current row (the edit buffer while editing).
    QVariant value(const QString &field) const;
    QVariant value(int position) const;
    QVariant valueAt(int row, int position) const;
    const Row &rowAt(int row) const;
    // Sum of a column over every row of the dataset (not only the ones read
    // so far), with the row being edited or inserted as typed: Money for
    // money columns, qint64 for whole numbers, a double for other numbers;
    // invalid for columns that do not add up.
    QVariant total(int position) const;
    // Only while inserting or editing; otherwise, or for an unknown field, it fails.
    db::Result setValue(const QString &field, const QVariant &value);
    db::Result setValue(int position, const QVariant &value);

    db::Result append();
    db::Result edit();
    // A write that fails is also handed to onPostError; the row keeps what was typed.
    db::Result post();
    void cancel();
    db::Result remove();

    // A condition that holds when the column's value reads as the text, as
    // valueText writes it; false with no condition when no value can.
    static bool textCondition(const schema::Column &column, const QString &text, const db::SqlDialect &dialect,
                              QString *sql, QVariantList *binds);

    // Text of a row's value for Equal conditions.
    static QString valueText(const QVariant &value);
    // Nothing entered: no value, NULL or empty text.
    static bool isBlank(const QVariant &value) { return !value.isValid() || value.isNull() || value.toString().isEmpty(); }

signals:
    void currentChanged();
    void stateChanged();
    void rowsReset();
    void rowChanged(int row);
    void posted();
    void totalsChanged();
    // Rows were added at or dropped from the end of a paged list, as its
    // count came or more rows were read; the rows before stay as they were.
    void countChanged();

private:
    struct Page {
        QVector<Row> rows;
        quint64 used = 0;
    };
    db::Result read();
    db::Result readAll();
    db::Result readFirstPage();
    db::Expected<QVector<Row>> readPage(int offset, int limit, bool reverse) const;
    void storePage(int page, QVector<Row> rows) const;
    void dropPagesFrom(int page);
    int loadedPosition(const QVariantList &key) const;
    bool allLoaded() const;
    QString aggregateSql(QList<int> *positions) const;
    db::Expected<QVariantList> aggregateHere(QList<int> *positions) const;
    void countRows();
    void startCount();
    void startPendingCount();
    void postCountStart();
    void countHere();
    void countHereAndAnnounce();
    void cancelCount();
    void onCounted(quint64 id);
    void announceCount(int currentBefore);
    void applyCount(const QVariantList &values, const QList<int> &positions);
    void sumLoadedRows();
    db::Result placeRow(const QVariantList &key, bool knownBefore, int oldPos, const Row *old, bool makeCurrent);
    db::Expected<Condition> selection() const;
    bool lacksMasterRow() const;
    QList<int> orderPositions() const;
    QString orderBy(bool reverse) const;
    QString selectList() const;
    QString keyCondition(const Row &row, QVariantList &binds) const;
    void fetch(int row) const;
    // Position a listed row with these key values has, or -1.
    db::Expected<int> positionOf(const QVariantList &key) const;
    QVariantList keyOf(const Row &row) const;
    void adjustTotals(const Row *removed, const Row *added);
    // The first row the statement gives; empty when it gives none.
    db::Expected<Row> readRow(const QString &sql, const QVariantList &binds) const;
    void setState(State s);
    void onMasterMoved();
    QVariant masterValue() const;
    db::Result guardedWrite(const Row *original, const Row *row, const std::function<db::Result()> &write);

    schema::Table m_table;
    QSqlDatabase m_db;
    QString m_order;
    Dataset *m_master = nullptr;
    QString m_masterField;
    QString m_detailField;
    RowTest m_rowTest;
    Filter m_filter;
    int m_pageSize = 0;
    mutable QList<int> m_totalPositions;
    WriteGuard m_writeGuard;

    // Rows in order, when the dataset is not paged.
    mutable QVector<Row> m_rows;
    // A paged reading: the pages read lately by number, and how many rows
    // the list has (or, until counted, how many are known).
    mutable std::map<int, Page> m_pages;
    mutable quint64 m_pageClock = 0;
    int m_count = 0;
    bool m_counted = true;
    bool m_moreRows = false;
    QPointer<ListCounter> m_counter;
    std::shared_ptr<ListCounter::Job> m_countJob;
    QList<int> m_countPositions;
    bool m_countWhenShown = false;
    int m_countFallbackMs = kCountFallbackMs;
    bool m_countPending = false;        // due, waiting for a view to show the rows
    bool m_countStartPosted = false;
    QTimer *m_countFallback = nullptr;
    bool m_paged = false;               // the current reading is paged
    QString m_where;                    // the condition of the current reading
    QVariantList m_whereBinds;
    mutable QHash<int, QVariant> m_totals;  // stored totals of a paged reading
    int m_current = -1;
    State m_state = State::Inactive;
    Row m_buffer;        // values being edited
    int m_editRow = -1;  // row being edited, or where an insert goes
    QHash<QString, QString> m_captions;  // by lower-case field name
};
