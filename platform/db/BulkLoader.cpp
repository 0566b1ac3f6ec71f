/*
 * Loads rows into one table by one of two paths, chosen once in the constructor from the dialect.
 * On the server it streams COPY text over the libpq session; on SQLite it gathers rows for
 * multi-row inserts. add() pads each row and, for COPY, checks it. The COPY starts lazily on the
 * first row, and the buffer is sent whenever it reaches 256 KiB. finish() sends what remains and
 * collects the server's verdict. The destructor ends a COPY left unfinished.
 */
#include "platform/db/BulkLoader.h"

#include "platform/db/LibpqSession.h"
#include "platform/db/Money.h"
#include "platform/db/RowGateway.h"
#include "platform/db/SqlDialect.h"

#include <QDateTime>
#include <QSqlError>

namespace db {

namespace {

// Bytes held before they go to the server.
constexpr qsizetype kCopyChunk = 256 * 1024;

// What a NULL stands for in a column with a default.
QVariant defaultOf(const schema::Column &c)
{
    const QString &v = c.defaultValue;
    // "now" gives the current time whatever the column type; otherwise the text is read as that
    // type, so "1" for a Bool gives true and an unparseable Money default gives Money{}.
    if (v == u"now")
        return QDateTime::currentDateTime();
    switch (c.type) {
    case schema::ColumnType::Bool: return v == u"true" || v == u"1";
    case schema::ColumnType::Integer: return v.toLongLong();
    case schema::ColumnType::Number: return v.toDouble();
    case schema::ColumnType::Money: return QVariant::fromValue(Money::parse(v).value_or(Money{}));
    default: return v;
    }
}

// COPY's text format splits columns on tabs and rows on newlines, so these four characters become
// backslash escapes; every other byte, UTF-8 included, goes through as is.
void appendEscaped(QByteArray &out, const QByteArray &text)
{
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

}  // namespace

BulkLoader::BulkLoader(QSqlDatabase database, const schema::Table &table)
    : m_db(std::move(database)), m_table(table)
{
    // m_copy stays null on SQLite, and that null is what add() and finish() test to pick the
    // insert path.
    if (!SqlDialect::of(m_db).isSqlite())
        m_copy = libpqSession(m_db);
    m_rowsPerInsert = SqlDialect::of(m_db).rowsPerInsert(m_table);
}

BulkLoader::~BulkLoader()
{
    // An abandoned load fails its COPY, so the session is free again for the rollback.
    if (m_copying) {
        PQputCopyEnd(m_copy, "abandoned");
        while (PGresult *r = PQgetResult(m_copy))
            PQclear(r);
    }
}

Result BulkLoader::add(QVariantList row)
{
    const int n = m_table.columns.size();
    // Short rows are padded with nulls, which appendCopyValue later turns into column defaults.
    while (row.size() < n)
        row << QVariant();
    if (!m_copy) {
        m_rows << std::move(row);
        // On SQLite rows are only held until rowsPerInsert of them are gathered; they are checked
        // when insertMany writes them.
        return m_rows.size() >= m_rowsPerInsert ? flushInserts() : Result();
    }
    // Every value is checked before anything is buffered, so a refused row leaves nothing
    // half-written in the stream.
    for (int i = 0; i < n; ++i)
        if (Result r = RowGateway::refusal(m_table.columns.at(i), row.at(i)); !r)
            return r;
    // Because the COPY starts with the first row, a load with no rows issues no statement and
    // finish() succeeds at once.
    if (!m_copying)
        if (Result r = startCopy(); !r)
            return r;
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            m_buffer += '\t';
        appendCopyValue(m_table.columns.at(i), row.at(i));
    }
    m_buffer += '\n';
    return m_buffer.size() >= kCopyChunk ? sendCopy(false) : Result();
}

Result BulkLoader::finish()
{
    if (!m_copy)
        return flushInserts();
    return m_copying ? sendCopy(true) : Result();
}

Result BulkLoader::flushInserts()
{
    Result r = RowGateway(m_db, m_table).insertMany(m_rows);
    // The held rows are dropped even when the insert fails.
    m_rows.clear();
    return r;
}

Result BulkLoader::startCopy()
{
    QStringList cols;
    for (const schema::Column &c : m_table.columns)
        cols << SqlDialect::quote(c.name);
    const QByteArray statement =
        QStringLiteral("COPY %1 (%2) FROM STDIN").arg(SqlDialect::quote(m_table.name), cols.join(u',')).toUtf8();
    PGresult *r = PQexec(m_copy, statement.constData());
    const bool started = PQresultStatus(r) == PGRES_COPY_IN;
    const QSqlError error = started ? QSqlError() : resultError(r);
    PQclear(r);
    if (!started)
        return Result::fromSqlError(error);
    m_copying = true;
    // Room beyond the chunk lets the row that crosses the threshold usually fit without a
    // reallocation.
    m_buffer.reserve(kCopyChunk + 4096);
    return {};
}

QSqlError BulkLoader::resultError(const PGresult *result) const
{
    // Without a result the connection's last message is used and no SQLSTATE is given.
    return QSqlError(QStringLiteral("COPY"), QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(m_copy)),
                     QSqlError::StatementError,
                     result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString());
}

Result BulkLoader::sendCopy(bool last)
{
    if (!m_buffer.isEmpty() && PQputCopyData(m_copy, m_buffer.constData(), int(m_buffer.size())) != 1) {
        // After a failed send the COPY is marked over, so the destructor does not try to end it
        // again.
        m_copying = false;
        return Result::fromSqlError(resultError(nullptr));
    }
    m_buffer.clear();
    if (!last)
        return {};
    m_copying = false;
    if (PQputCopyEnd(m_copy, nullptr) != 1)
        return Result::fromSqlError(resultError(nullptr));
    // The rows' fate: a key or a required value the server refused.
    Result result;
    // Results are read until null before the session takes another command; only the first error
    // is kept.
    while (PGresult *r = PQgetResult(m_copy)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK && result.ok())
            result = Result::fromSqlError(resultError(r));
        PQclear(r);
    }
    return result;
}

void BulkLoader::appendCopyValue(const schema::Column &c, const QVariant &natural)
{
    const QVariant v = natural.isValid() && !natural.isNull() ? natural
                       : c.defaultValue.isEmpty()            ? QVariant()
                                                             : defaultOf(c);
    if (!v.isValid() || v.isNull()) {
        m_buffer += "\\N";
        return;
    }
    switch (c.type) {
    case schema::ColumnType::Integer: m_buffer += QByteArray::number(v.toLongLong()); return;
    // Seventeen significant digits let the server read back exactly the same double.
    case schema::ColumnType::Number: m_buffer += QByteArray::number(v.toDouble(), 'g', 17); return;
    case schema::ColumnType::Money: m_buffer += Money::fromVariant(v).toDecimalString().toLatin1(); return;
    case schema::ColumnType::Bool:
        // The Bool goes out as COPY's t or f; Integer, Number and Money produce only digits, signs
        // and points, so they need no escaping.
        m_buffer += SqlDialect::postgres().toDb(v, c.type).toBool() ? 't' : 'f';
        return;
    case schema::ColumnType::DateTime:
    case schema::ColumnType::Text:
        appendEscaped(m_buffer, SqlDialect::postgres().toDb(v, c.type).toString().toUtf8());
        return;
    }
}

}  // namespace db
