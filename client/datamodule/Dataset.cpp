#include "client/datamodule/Dataset.h"

#include "platform/db/Money.h"
#include "platform/db/SqlDialect.h"

#include <QDateTime>
#include <QSqlQuery>

using db::SqlDialect;

Dataset::Dataset(const QString &objectName, const schema::Table &table, QObject *parent)
    : QObject(parent), m_table(table)
{
    setObjectName(objectName);
}

Dataset::~Dataset() = default;

void Dataset::setMaster(Dataset *master, const QString &masterField, const QString &detailField)
{
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField;
    if (m_master) {
        connect(m_master, &Dataset::currentChanged, this, &Dataset::onMasterMoved);
        connect(m_master, &Dataset::rowsReset, this, &Dataset::onMasterMoved);
    }
}

QVariant Dataset::masterValue() const
{
    return m_master ? m_master->value(m_masterField) : QVariant();
}

void Dataset::onMasterMoved()
{
    if (!isOpen())
        return;
    // Leaving the master row stores a pending detail row, as moving would.
    if (isEditing() && !post())
        cancel();
    read();
}

bool Dataset::fail(const db::Result &r)
{
    m_lastError = r;
    return false;
}

void Dataset::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged();
}

bool Dataset::open()
{
    if (isOpen())
        return true;
    if (!m_db.isValid() || !m_db.isOpen())
        return fail(db::Result::failure(QStringLiteral("no database connection")));
    m_state = State::Browse;
    if (!read()) {
        m_state = State::Inactive;
        return false;
    }
    emit stateChanged();
    return true;
}

void Dataset::close()
{
    if (!isOpen())
        return;
    m_rows.clear();
    m_current = -1;
    m_buffer.clear();
    m_editRow = -1;
    setState(State::Inactive);
    emit rowsReset();
}

bool Dataset::read()
{
    const SqlDialect &dialect = SqlDialect::of(m_db);
    QStringList cols;
    for (const schema::Column &c : m_table.columns)
        cols << SqlDialect::quote(c.name);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(u','), SqlDialect::quote(m_table.name));
    QVariant link;
    if (m_master) {
        link = masterValue();
        const int i = fieldIndex(m_detailField);
        if (i < 0)
            return fail(db::Result::failure(QStringLiteral("%1 has no field %2").arg(m_table.name, m_detailField)));
        sql += QStringLiteral(" WHERE %1 = ?").arg(SqlDialect::quote(m_table.columns[i].name));
        link = dialect.toDb(link, m_table.columns[i].type);
    }
    QStringList order;
    if (!m_order.isEmpty()) {
        const int i = fieldIndex(m_order);
        order << SqlDialect::quote(i >= 0 ? m_table.columns[i].name : m_order);
    } else {
        for (const QString &k : m_table.primaryKey)
            order << SqlDialect::quote(k);
    }
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(u',');

    m_rows.clear();
    m_current = -1;
    m_buffer.clear();
    m_editRow = -1;
    if (m_state != State::Inactive)
        m_state = State::Browse;
    // A detail without a master row has no rows.
    if (!m_master || (link.isValid() && !link.isNull())) {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        q.prepare(sql);
        if (m_master)
            q.addBindValue(link);
        if (!q.exec()) {
            emit rowsReset();
            return fail(db::Result::fromSqlError(q.lastError()));
        }
        const int n = m_table.columns.size();
        while (q.next()) {
            Row row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row << dialect.fromDb(q.value(i), m_table.columns[i].type);
            if (!m_rowTest || m_rowTest(*this, row))
                m_rows << row;
        }
    }
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_lastError = db::Result();
    emit rowsReset();
    emit currentChanged();
    return true;
}

bool Dataset::refresh()
{
    if (!isOpen())
        return open();
    QVariantList key;
    if (m_current >= 0)
        for (const QString &k : m_table.primaryKey)
            key << m_rows[m_current].at(fieldIndex(k));
    const int oldRow = m_current;
    QSignalBlocker blocker(this);
    if (!read())
        return false;
    if (!key.isEmpty()) {
        for (int r = 0; r < m_rows.size(); ++r) {
            bool same = true;
            for (int i = 0; i < key.size() && same; ++i)
                same = m_rows[r].at(fieldIndex(m_table.primaryKey[i])) == key[i];
            if (same) { m_current = r; break; }
        }
    } else if (oldRow >= 0 && oldRow < m_rows.size()) {
        m_current = oldRow;
    }
    blocker.unblock();
    emit rowsReset();
    emit currentChanged();
    return true;
}

bool Dataset::setCurrentRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    if (row == m_current && !isEditing())
        return true;
    // Leaving a row stores what was typed into it.
    if (isEditing() && !post())
        return false;
    m_current = row;
    emit currentChanged();
    return true;
}

bool Dataset::locate(const QString &field, const QVariant &value)
{
    const int i = fieldIndex(field);
    if (i < 0)
        return false;
    for (int r = 0; r < m_rows.size(); ++r)
        if (valueText(m_rows[r].at(i)) == valueText(value))
            return setCurrentRow(r);
    return false;
}

QVariant Dataset::value(int position) const
{
    if (position < 0 || position >= m_table.columns.size())
        return {};
    if (isEditing())
        return m_buffer.value(position);
    if (m_current < 0)
        return {};
    return m_rows[m_current].at(position);
}

QVariant Dataset::value(const QString &field) const { return value(fieldIndex(field)); }

QVariant Dataset::valueAt(int row, int position) const
{
    if (isEditing() && row == m_editRow && m_state == State::Edit)
        return m_buffer.value(position);
    if (row < 0 || row >= m_rows.size() || position < 0 || position >= m_table.columns.size())
        return {};
    return m_rows[row].at(position);
}

QVariant Dataset::total(int position) const
{
    if (position < 0 || position >= m_table.columns.size())
        return {};
    switch (m_table.columns[position].type) {
    case schema::ColumnType::Money: {
        Money sum;
        for (const Row &row : m_rows)
            sum += Money::fromVariant(row.at(position));
        return QVariant::fromValue(sum);
    }
    case schema::ColumnType::Integer: {
        qint64 sum = 0;
        for (const Row &row : m_rows)
            sum += row.at(position).toLongLong();
        return sum;
    }
    case schema::ColumnType::Number: {
        double sum = 0;
        for (const Row &row : m_rows)
            sum += row.at(position).toDouble();
        return sum;
    }
    default:
        return {};
    }
}

bool Dataset::setValue(int position, const QVariant &v)
{
    if (!isEditing() || position < 0 || position >= m_table.columns.size())
        return false;
    // Keep the column's natural type, whatever an editor hands in.
    const schema::ColumnType type = m_table.columns[position].type;
    QVariant value = v;
    if (v.isValid() && !v.isNull()) {
        if (type == schema::ColumnType::Money)
            value = QVariant::fromValue(Money::fromVariant(v));
        else if (type == schema::ColumnType::Text)
            value = v.toString();
        else
            value = SqlDialect::sqlite().fromDb(SqlDialect::sqlite().toDb(v, type), type);
    }
    m_buffer[position] = value;
    if (m_state == State::Edit)
        emit rowChanged(m_editRow);
    return true;
}

bool Dataset::setValue(const QString &field, const QVariant &v) { return setValue(fieldIndex(field), v); }

bool Dataset::append()
{
    if (!isOpen())
        return fail(db::Result::failure(QStringLiteral("dataset is closed")));
    if (isEditing() && !post())
        return false;
    m_buffer = Row(m_table.columns.size());
    for (int i = 0; i < m_table.columns.size(); ++i) {
        const schema::Column &c = m_table.columns[i];
        if (c.type == schema::ColumnType::Bool && !c.defaultValue.isEmpty())
            m_buffer[i] = c.defaultValue == u"true";
    }
    if (m_master)
        m_buffer[fieldIndex(m_detailField)] = masterValue();
    m_editRow = m_rows.size();
    setState(State::Insert);
    emit currentChanged();
    return true;
}

bool Dataset::edit()
{
    if (isEditing())
        return true;
    if (m_current < 0)
        return fail(db::Result::failure(QStringLiteral("no current row")));
    m_buffer = m_rows[m_current];
    m_editRow = m_current;
    setState(State::Edit);
    return true;
}

QString Dataset::keyCondition(const Row &original, QVariantList &binds) const
{
    const SqlDialect &dialect = SqlDialect::of(m_db);
    QStringList parts;
    if (!m_table.primaryKey.isEmpty()) {
        for (const QString &k : m_table.primaryKey) {
            const int i = fieldIndex(k);
            parts << SqlDialect::quote(m_table.columns[i].name) + QStringLiteral(" = ?");
            binds << dialect.toDb(original[i], m_table.columns[i].type);
        }
    } else {
        // No key: the row is known by all of its values.
        for (int i = 0; i < m_table.columns.size(); ++i) {
            parts << dialect.nullSafeEquals(SqlDialect::quote(m_table.columns[i].name));
            binds << dialect.toDb(original[i], m_table.columns[i].type);
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

bool Dataset::insertRow(Row &row)
{
    const SqlDialect &dialect = SqlDialect::of(m_db);
    QStringList cols, marks;
    QVariantList binds;
    QString autoColumn;
    int autoIndex = -1;
    for (int i = 0; i < m_table.columns.size(); ++i) {
        const schema::Column &c = m_table.columns[i];
        const bool isNull = !row[i].isValid() || row[i].isNull();
        if (isNull && c.autoNumber) {
            autoColumn = c.name;
            autoIndex = i;
            continue;
        }
        // Leave the database's default in place of a value never given.
        if (isNull && !c.defaultValue.isEmpty())
            continue;
        cols << SqlDialect::quote(c.name);
        marks << QStringLiteral("?");
        binds << dialect.toDb(row[i], c.type);
    }
    QString sql = cols.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(SqlDialect::quote(m_table.name))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(SqlDialect::quote(m_table.name), cols.join(u','), marks.join(u','));
    if (autoIndex >= 0)
        sql += dialect.returning(autoColumn);
    QSqlQuery q(m_db);
    q.prepare(sql);
    for (const QVariant &b : binds)
        q.addBindValue(b);
    if (!q.exec())
        return fail(db::Result::fromSqlError(q.lastError()));
    if (autoIndex >= 0)
        row[autoIndex] = dialect.isSqlite() ? q.lastInsertId().toLongLong() : (q.next() ? q.value(0).toLongLong() : QVariant());
    // Defaults the database filled in.
    for (int i = 0; i < m_table.columns.size(); ++i) {
        const schema::Column &c = m_table.columns[i];
        if ((!row[i].isValid() || row[i].isNull()) && c.defaultValue == u"now")
            row[i] = QDateTime::currentDateTime();
    }
    return true;
}

bool Dataset::updateRow(const Row &original, const Row &row)
{
    const SqlDialect &dialect = SqlDialect::of(m_db);
    QStringList sets;
    QVariantList binds;
    for (int i = 0; i < m_table.columns.size(); ++i) {
        if (original[i] == row[i] && original[i].isNull() == row[i].isNull())
            continue;
        sets << SqlDialect::quote(m_table.columns[i].name) + QStringLiteral(" = ?");
        binds << dialect.toDb(row[i], m_table.columns[i].type);
    }
    if (sets.isEmpty())
        return true;
    const QString where = keyCondition(original, binds);
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(SqlDialect::quote(m_table.name), sets.join(u','), where));
    for (const QVariant &b : binds)
        q.addBindValue(b);
    if (!q.exec())
        return fail(db::Result::fromSqlError(q.lastError()));
    return true;
}

bool Dataset::post()
{
    if (!isEditing())
        return true;
    if (beforePost && !beforePost(*this))
        return fail(db::Result::failure(QStringLiteral("refused before posting")));
    Row row = m_buffer;
    const bool inserting = m_state == State::Insert;
    const bool ok = inserting ? insertRow(row) : updateRow(m_rows[m_editRow], row);
    if (!ok) {
        // The row stays in its state with the values typed.
        if (onPostError)
            onPostError(*this, m_lastError);
        return false;
    }
    if (inserting) {
        m_rows.insert(m_editRow, row);
        m_current = m_editRow;
    } else {
        m_rows[m_editRow] = row;
    }
    const int changed = m_editRow;
    m_buffer.clear();
    m_editRow = -1;
    m_lastError = db::Result();
    setState(State::Browse);
    if (inserting)
        emit rowsReset();
    else
        emit rowChanged(changed);
    emit currentChanged();
    emit posted();
    if (afterPost)
        afterPost(*this);
    return true;
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    const bool inserting = m_state == State::Insert;
    const int row = m_editRow;
    m_buffer.clear();
    m_editRow = -1;
    setState(State::Browse);
    if (!inserting)
        emit rowChanged(row);
    emit currentChanged();
}

bool Dataset::remove()
{
    if (m_state == State::Insert) {
        cancel();
        return true;
    }
    if (m_state == State::Edit)
        cancel();
    if (m_current < 0)
        return fail(db::Result::failure(QStringLiteral("no current row")));
    QVariantList binds;
    const QString where = keyCondition(m_rows[m_current], binds);
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2").arg(SqlDialect::quote(m_table.name), where));
    for (const QVariant &b : binds)
        q.addBindValue(b);
    if (!q.exec())
        return fail(db::Result::fromSqlError(q.lastError()));
    m_rows.removeAt(m_current);
    if (m_current >= m_rows.size())
        m_current = m_rows.size() - 1;
    emit rowsReset();
    emit currentChanged();
    return true;
}

QString Dataset::valueText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.metaType() == QMetaType::fromType<Money>()) {
        // Whole amounts read as integers, others with their decimals.
        const Money m = v.value<Money>();
        QString s = m.toDecimalString();
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
        return s;
    }
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}
