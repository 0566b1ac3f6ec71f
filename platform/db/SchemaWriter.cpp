/*
 * Creates, copies, checks and upgrades the tables of a schema layout, with each connection's
 * SqlDialect supplying the backend's statements and live catalogue. createTables, copyRows and
 * upgradeSchema each work inside one TransactionGuard and return before committing on any failure;
 * upgradeSchema also locks the tables that gain columns. copyRows reads each source table forward
 * only, turns each value into the column's natural type with naturalValue and hands the rows to a
 * BulkLoader. Storage trouble keeps the database's own error, while other failures name the table,
 * column or step.
 */
#include "platform/db/SchemaWriter.h"

#include "platform/db/BulkLoader.h"
#include "platform/db/Money.h"
#include "platform/db/RowGateway.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace db {

namespace {
// Whatever keeps the database from being written is said in the clerk's words.
bool isStorageTrouble(ErrorKind kind)
{
    return kind == ErrorKind::StorageFull || kind == ErrorKind::ReadOnly || kind == ErrorKind::ConnectionLost
           || kind == ErrorKind::Unreachable;
}

// Storage trouble is passed on through fromSqlError; any other outcome, even with no error
// recorded, becomes a failure prefixed by what, keeping the classified kind.
Result failed(const QSqlQuery &q, const QString &what)
{
    if (q.lastError().type() != QSqlError::NoError && isStorageTrouble(classify(q.lastError())))
        return Result::fromSqlError(q.lastError());
    return Result::failure(what + QStringLiteral(": ") + q.lastError().text(), classify(q.lastError()));
}
}  // namespace

// Seed rows go through RowGateway::insert, so numbered and defaulted columns behave as in an
// ordinary insert.
Result createTables(QSqlDatabase database, const schema::Database &layout, bool withSeeds)
{
    const SqlDialect &dialect = SqlDialect::of(database);
    TransactionGuard tx(database);
    if (db::Result r = tx.started(); !r)
        return r;
    QSqlQuery q(database);
    for (const schema::Table &t : layout.tables)
        for (const QString &statement : dialect.createTableStatements(t))
            if (!q.exec(statement))
                return failed(q, t.name);
    const QString version = dialect.schemaVersionStatement(database, layout.version);
    // An empty version statement from the dialect also counts as failure; the message then carries
    // whatever error q last held.
    if (version.isEmpty() || !q.exec(version))
        return failed(q, QStringLiteral("version"));
    if (withSeeds) {
        for (const schema::SeedRow &row : layout.seeds) {
            QVariantList values = row.values;
            // layout.table is dereferenced, so each seed row must name a table of the layout.
            if (Result r = RowGateway(database, *layout.table(row.table)).insert(values); !r)
                return r;
        }
    }
    if (db::Result r = tx.commit(); !r)
        return r;
    return {};
}

namespace {

bool isIntegral(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant &v)
{
    return v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float;
}

// A stored value as the column's natural type, or false when the value is
// not one of that type. Whatever a foreign or damaged file holds in a column
// (text in a key, words in an amount, a NUL in a name) stops the copy rather
// than arriving changed.
bool naturalValue(const QVariant &raw, const schema::Column &c, const SqlDialect &from, QVariant *out)
{
    using schema::ColumnType;
    // A null passes only when the column is not required.
    if (!raw.isValid() || raw.isNull()) {
        *out = QVariant();
        return !c.required;
    }
    const bool text = raw.metaType().id() == QMetaType::QString;
    switch (c.type) {
    case ColumnType::Integer: {
        bool ok = isIntegral(raw);
        qlonglong v = raw.toLongLong();
        // A floating value passes only without a fraction: 3.0 gives 3, while 3.5 casts to 3,
        // differs from 3.5 and is refused.
        if (isFloating(raw)) {
            const double d = raw.toDouble();
            ok = d == static_cast<double>(static_cast<qlonglong>(d));
            v = static_cast<qlonglong>(d);
        } else if (text) {
            // Text is trimmed, so " 42 " gives 42, while "42abc" fails to parse and is refused.
            v = raw.toString().trimmed().toLongLong(&ok);
        }
        *out = v;
        return ok;
    }
    case ColumnType::Number: {
        // ok starts false for anything neither numeric nor text, and only text parsing can set it,
        // so such a value is refused.
        bool ok = isIntegral(raw) || isFloating(raw);
        const double v = text ? raw.toString().trimmed().toDouble(&ok) : raw.toDouble();
        *out = v;
        return ok;
    }
    case ColumnType::Money: {
        // Numbers are converted by the source dialect. Anything else must parse as Money text; on
        // failure out holds a default Money and the value is refused.
        if (isIntegral(raw) || isFloating(raw)) {
            *out = from.fromDb(raw, c.type);
            return true;
        }
        const std::optional<Money> m = Money::parse(raw.toString());
        *out = QVariant::fromValue(m.value_or(Money{}));
        return m.has_value();
    }
    case ColumnType::Bool: {
        if (raw.metaType().id() == QMetaType::Bool) {
            *out = raw.toBool();
            return true;
        }
        // Text is trimmed and lower-cased: "T" and " true " are true, "0" is false, and "no" is in
        // neither list, so it is refused.
        const QString s = raw.toString().trimmed().toLower();
        static const QStringList yes{QStringLiteral("1"), QStringLiteral("true"), QStringLiteral("t")};
        static const QStringList no{QStringLiteral("0"), QStringLiteral("false"), QStringLiteral("f")};
        *out = yes.contains(s);
        return yes.contains(s) || no.contains(s);
    }
    case ColumnType::DateTime:
        *out = from.fromDb(raw, c.type);
        return out->isValid();
    case ColumnType::Text: {
        // A byte array is read as UTF-8; width counts QString units as refusal does, with 0 or
        // less meaning no limit.
        const QString s = raw.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(raw.toByteArray()) : raw.toString();
        *out = s;
        return !s.contains(QChar(u'\0')) && (c.width <= 0 || s.size() <= c.width);
    }
    }
    // A column type the switch does not list is refused.
    return false;
}

Result badValue(const schema::Table &t, const schema::Column &c, const QVariant &raw)
{
    // A value holding a NUL gets a message without the value; any other shows at most its first 20
    // characters.
    if (raw.toString().contains(QChar(u'\0')))
        return Result::failure(QStringLiteral("备份文件中 %1 表的 %2 列含有无效字符，不能恢复！").arg(t.name, c.name));
    return Result::failure(QStringLiteral("备份文件中 %1 表的 %2 列含有无效的值“%3”，不能恢复！")
                               .arg(t.name, c.name, raw.toString().left(20)));
}

}  // namespace

// sourceVersion decides which tables the source is expected to hold; for columns added later, the
// source's live columns decide.
Result copyRows(QSqlDatabase source, QSqlDatabase target, const schema::Database &layout, int sourceVersion)
{
    const SqlDialect &from = SqlDialect::of(source);
    const SqlDialect &to = SqlDialect::of(target);
    TransactionGuard tx(target);
    if (db::Result r = tx.started(); !r)
        return r;
    for (const schema::Table &t : layout.tables) {
        // A table or column newer than the source's layout: older rows hold nothing
        // in the table and the column's value for older rows.
        const QStringList present = from.liveColumns(source, t.name);
        if (t.since > sourceVersion)
            continue;
        QStringList cols;
        QList<int> readAt;  // per column: its position in the SELECT, -1 when the source lacks it
        for (const schema::Column &c : t.columns) {
            // A column with since 0 is always read; a later one only when the source lists it,
            // compared case-insensitively.
            const bool there = c.since == 0 || present.contains(c.name, Qt::CaseInsensitive);
            // With columns a, b and c where the source lacks b, readAt becomes 0, -1 and 1, and
            // the SELECT lists a and c.
            readAt << (there ? int(cols.size()) : -1);
            if (there)
                cols << SqlDialect::quote(c.name);
        }
        // Known columns by name: whatever else the source holds stays behind.
        QSqlQuery read(source);
        // Forward-only reading lets the driver give up each row once it has been read.
        read.setForwardOnly(true);
        if (!read.exec(QStringLiteral("SELECT %1 FROM %2").arg(cols.join(u','), SqlDialect::quote(t.name))))
            return failed(read, t.name);
        // One round trip per row is what made a restore onto a server slow.
        BulkLoader writer(target, t);
        // Storage trouble passes through in its own words; any other write failure is restated as
        // a table that cannot be restored, carrying the loader's message.
        auto written = [&](const Result &r) {
            if (r || isStorageTrouble(r.kind()))
                return r;
            return Result::failure(QStringLiteral("备份文件中 %1 表的数据不能写入（%2），不能恢复！").arg(t.name, r.message()), r.kind());
        };
        while (read.next()) {
            // One invalid variant per column, so each slot is filled below before the row is moved
            // to the loader.
            QVariantList row(t.columns.size());
            for (int i = 0; i < t.columns.size(); ++i) {
                if (readAt[i] < 0) {
                    // A column the source lacks takes its was value, the same value upgradeSchema
                    // writes into existing rows.
                    row[i] = t.columns[i].was;
                    continue;
                }
                if (!naturalValue(read.value(readAt[i]), t.columns[i], from, &row[i]))
                    return badValue(t, t.columns[i], read.value(readAt[i]));
            }
            if (Result r = written(writer.add(std::move(row))); !r)
                return r;
        }
        // next() returns false both at the end and on an error, so lastError tells a read failure
        // from a finished table.
        if (read.lastError().isValid())
            return failed(read, t.name);
        // The result of finish is judged the same way as each add.
        if (Result r = written(writer.finish()); !r)
            return r;
        QSqlQuery reset(target);
        for (const QString &statement : to.resetNumbering(t))
            if (!reset.exec(statement))
                return failed(reset, t.name);
    }
    if (db::Result r = tx.commit(); !r)
        return r;
    return {};
}

// account without controlno means the catalogue and controlno means an account set. With neither,
// the result is null, and upgradeSchema then does nothing.
const schema::Database *layoutOf(QSqlDatabase database)
{
    const QStringList live = SqlDialect::of(database).liveTables(database);
    if (live.contains(QStringLiteral("account")) && !live.contains(QStringLiteral("controlno")))
        return &schema::catalogue();
    if (live.contains(QStringLiteral("controlno")))
        return &schema::accountSet();
    return nullptr;
}

Result addMissingIndexes(QSqlDatabase database, const schema::Database &layout)
{
    const SqlDialect &dialect = SqlDialect::of(database);
    // Each index name is lower-cased before the lookup; an index already in the live list is not
    // created again.
    const QStringList live = dialect.liveIndexes(database);
    QSqlQuery q(database);
    for (const schema::Table &t : layout.tables)
        for (const schema::Index &ix : t.indexes)
            if (!live.contains(ix.name.toLower()) && !q.exec(dialect.createIndexStatement(t, ix)))
                return failed(q, ix.name);
    return {};
}

int recordedVersion(QSqlDatabase database)
{
    // A recorded version of 0 or below counts as version 1.
    return std::max(1, SqlDialect::of(database).schemaVersion(database));
}

// A version of 0 or below checks every table and column; a positive one skips those newer than it.
// A table with no live columns counts as missing.
Result checkLayout(QSqlDatabase database, const schema::Database &layout, int version)
{
    const SqlDialect &dialect = SqlDialect::of(database);
    for (const schema::Table &t : layout.tables) {
        if (version > 0 && t.since > version)
            continue;
        const QStringList live = dialect.liveColumns(database, t.name);
        if (live.isEmpty())
            return Result::failure(QStringLiteral("缺少 %1 表").arg(t.name));
        for (const schema::Column &c : t.columns)
            if ((version <= 0 || c.since <= version) && !live.contains(c.name, Qt::CaseInsensitive))
                return Result::failure(QStringLiteral("%1 表缺少 %2 列").arg(t.name, c.name));
    }
    return {};
}

Result upgradeSchema(QSqlDatabase database)
{
    const schema::Database *layout = layoutOf(database);
    const SqlDialect &dialect = SqlDialect::of(database);
    auto recorded = [&] { return recordedVersion(database); };
    if (!layout)
        return {};
    // A set recorded at version 5, opened with a layout of version 4, is refused.
    if (const int seen = recorded(); seen > layout->version)
        return Result::failure(QStringLiteral("帐套的版本（%1）比本程序的版本（%2）新，请使用新版本的程序！").arg(seen).arg(layout->version));
    // An index added later needs no new version: the set gets it here.
    if (recorded() >= layout->version)
        return addMissingIndexes(database, *layout);
    TransactionGuard tx(database);
    if (db::Result r = tx.started(); !r)
        return r;
    QSqlQuery q(database);
    // Two programs opening an old set at once: the second finds the work done.
    for (const schema::Table &t : layout->tables)
        for (const schema::Column &c : t.columns)
            if (c.since > 0)
                if (Result r = tx.lockTable(t.name); !r)
                    return r;
    // Read again under the locks, since another program may have finished the upgrade between the
    // earlier check and the locking.
    const int from = recorded();
    if (from >= layout->version)
        return {};
    for (const schema::Table &t : layout->tables) {
        const QStringList live = dialect.liveColumns(database, t.name);
        if (live.isEmpty()) {
            // A table that came with a later version.
            for (const QString &statement : dialect.createTableStatements(t))
                if (!q.exec(statement))
                    return failed(q, t.name);
            continue;
        }
        for (const schema::Column &c : t.columns) {
            // Columns at or before the recorded version are skipped, and so are those already
            // present, so a rerun adds only what is missing.
            if (c.since <= from || live.contains(c.name, Qt::CaseInsensitive))
                continue;
            if (!q.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(SqlDialect::quote(t.name), dialect.columnDefinition(t, c))))
                return failed(q, t.name);
            // Existing rows get the column's was value through updateWhere with an empty Match,
            // which matches every row.
            if (!c.was.isNull())
                if (Result r = RowGateway(database, t).updateWhere({{c.name, c.was}}, {}); !r)
                    return r;
        }
    }
    // Indexes are added, and the new version is recorded, inside the same transaction as the
    // columns.
    if (Result r = addMissingIndexes(database, *layout); !r)
        return r;
    const QString version = dialect.schemaVersionStatement(database, layout->version);
    if (version.isEmpty() || !q.exec(version))
        return failed(q, QStringLiteral("version"));
    if (db::Result r = tx.commit(); !r)
        return r;
    return {};
}

}  // namespace db
