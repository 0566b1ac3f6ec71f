/*
 * Parses the line-based schema text into Database values and serves the two embedded schemas, each
 * parsed once on first use. Unindented lines are version, table or row headers; indented lines
 * hold the keys, indexes and columns of the latest table. The whole result is checked before it is
 * returned. findTable looks in the account set before the catalogue.
 */
#include "schema/Schema.h"

#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

// The schema files live in a static library; its resources need a nudge.
static void initSchemaResource() { Q_INIT_RESOURCE(schema); }

namespace schema {

// A linear scan comparing without case, so "GOODSID" finds the column goodsid; if two names differ
// only in case, the first one wins.
int Table::columnIndex(const QString &c) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(c, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const Column *Table::column(const QString &c) const
{
    const int i = columnIndex(c);
    return i < 0 ? nullptr : &columns[i];
}

// Unlike columnIndex, the name must match exactly, case included. The pointer points into tables.
const Table *Database::table(const QString &n) const
{
    for (const Table &t : tables)
        if (t.name == n)
            return &t;
    return nullptr;
}

// A value outside the enum falls through the switch and gives an empty string.
QString typeName(ColumnType type)
{
    switch (type) {
    case ColumnType::Integer: return QStringLiteral("integer");
    case ColumnType::Text: return QStringLiteral("text");
    case ColumnType::Number: return QStringLiteral("number");
    case ColumnType::Money: return QStringLiteral("money");
    case ColumnType::Bool: return QStringLiteral("bool");
    case ColumnType::DateTime: return QStringLiteral("datetime");
    }
    return {};
}

namespace {

// Splits a line into tokens; "quoted strings" may hold blanks, \" and \\.
QStringList tokenize(const QString &line, int lineNo)
{
    QStringList tokens;
    int i = 0;
    const int n = line.size();
    while (i < n) {
        if (line[i].isSpace()) { ++i; continue; }
        if (line[i] == u'#') break;
        if (line[i] == u'"') {
            QString s;
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == u'\\' && i + 1 < n) { s += line[i + 1]; i += 2; continue; }
                if (line[i] == u'"') { closed = true; ++i; break; }
                s += line[i++];
            }
            // A backslash as the last character escapes nothing, so it is kept and the string
            // still counts as unclosed.
            if (!closed)
                throw std::runtime_error("schema line " + std::to_string(lineNo) + ": unclosed quote");
            // The leading quote lets bare and seedValue tell a quoted "null" or "42", which stays
            // text, apart from the bare words.
            tokens << (u'"' + s);  // marks a quoted token
            continue;
        }
        int j = i;
        while (j < n && !line[j].isSpace()) ++j;
        tokens << line.mid(i, j - i);
        i = j;
    }
    return tokens;
}

QString bare(const QString &token) { return token.startsWith(u'"') ? token.mid(1) : token; }

// Example: null gives a null QVariant, true a bool, 42 a qlonglong, 1.5 the text "1.5", and a
// quoted 42 the text 42.
QVariant seedValue(const QString &token)
{
    if (token.startsWith(u'"')) return token.mid(1);
    if (token == u"null") return QVariant();
    if (token == u"true") return true;
    if (token == u"false") return false;
    bool ok = false;
    const qlonglong v = token.toLongLong(&ok);
    if (ok) return v;
    return token;  // decimals stay text; the writer binds by column type
}

Column parseColumn(const QStringList &t, int lineNo)
{
    Column c;
    c.name = bare(t[0]);
    if (t.size() < 2)
        throw std::runtime_error("schema line " + std::to_string(lineNo) + ": column without type");
    // Matches both text and text(20). A plain text captures nothing, and its toInt is 0, which
    // means unbounded. The type token is not unquoted, so a quoted type is reported as unknown.
    static const QRegularExpression textRe(QStringLiteral("^text(?:\\((\\d+)\\))?$"));
    const QString type = t[1];
    if (const auto m = textRe.match(type); m.hasMatch()) {
        c.type = ColumnType::Text;
        c.width = m.captured(1).toInt();
    } else if (type == u"integer") c.type = ColumnType::Integer;
    else if (type == u"number") c.type = ColumnType::Number;
    else if (type == u"money") c.type = ColumnType::Money;
    else if (type == u"bool") c.type = ColumnType::Bool;
    else if (type == u"datetime") c.type = ColumnType::DateTime;
    else throw std::runtime_error("schema line " + std::to_string(lineNo) + ": unknown type");
    // An option that expects a value but ends the line, such as a trailing default, fails its
    // else-if test and is reported as an unknown option.
    for (int i = 2; i < t.size(); ++i) {
        if (t[i] == u"required") c.required = true;
        else if (t[i] == u"auto") c.autoNumber = true;
        else if (t[i] == u"default" && i + 1 < t.size()) c.defaultValue = bare(t[++i]);
        else if (t[i] == u"since" && i + 1 < t.size()) c.since = t[++i].toInt();
        else if (t[i] == u"was" && i + 1 < t.size()) c.was = seedValue(t[++i]);
        else throw std::runtime_error("schema line " + std::to_string(lineNo) + ": unknown column option");
    }
    return c;
}

}  // namespace

Database parse(const QString &name, const QString &text)
{
    Database db;
    db.name = name;
    Table *current = nullptr;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        const QString &line = lines[i];
        const QStringList t = tokenize(line, lineNo);
        if (t.isEmpty()) continue;
        // Blank and comment-only lines were already skipped. Any leading space or tab makes a line
        // belong to the current table.
        const bool indented = line.startsWith(u' ') || line.startsWith(u'\t');
        if (!indented) {
            if (t[0] == u"version" && t.size() == 2) {
                bool ok = false;
                db.version = t[1].toInt(&ok);
                if (!ok || db.version <= 0)
                    throw std::runtime_error("schema line " + std::to_string(lineNo) + ": bad version");
                // A version or row line ends the table block, so an indented line after it throws
                // "column outside a table".
                current = nullptr;
            } else if (t[0] == u"table" && t.size() >= 2) {
                // The aggregate fills name, columns, primaryKey, indexes and scratch in that
                // order; since keeps its default of 1 unless the line gives one.
                Table table{bare(t[1]), {}, {}, {}, false};
                for (int k = 2; k < t.size(); ++k) {
                    if (t[k] == u"scratch") {
                        table.scratch = true;
                    } else if (t[k] == u"since" && k + 1 < t.size()) {
                        bool ok = false;
                        table.since = t[++k].toInt(&ok);
                        if (!ok || table.since <= 0)
                            throw std::runtime_error("schema line " + std::to_string(lineNo) + ": bad since");
                    } else {
                        throw std::runtime_error("schema line " + std::to_string(lineNo) + ": unknown table option");
                    }
                }
                db.tables.append(table);
                current = &db.tables.last();
            } else if (t[0] == u"row" && t.size() >= 2) {
                SeedRow r{bare(t[1]), {}};
                for (int k = 2; k < t.size(); ++k) r.values << seedValue(t[k]);
                db.seeds << r;
                current = nullptr;
            } else {
                throw std::runtime_error("schema line " + std::to_string(lineNo) + ": expected table or row");
            }
            continue;
        }
        if (!current)
            throw std::runtime_error("schema line " + std::to_string(lineNo) + ": column outside a table");
        // A unique or index line needs a name and at least one column. Otherwise, like any other
        // line, it is parsed as a column and fails there unless it happens to form a valid column.
        if (t[0] == u"key") {
            for (int k = 1; k < t.size(); ++k) current->primaryKey << bare(t[k]);
        } else if ((t[0] == u"unique" || t[0] == u"index") && t.size() >= 3) {
            Index ix{bare(t[1]), {}, t[0] == u"unique"};
            for (int k = 2; k < t.size(); ++k) ix.columns << bare(t[k]);
            current->indexes << ix;
        } else {
            current->columns << parseColumn(t, lineNo);
        }
    }
    // These checks run only after every line is read, so a key or index may name columns listed
    // below it. Example: version 3 with a table marked since 4 throws.
    if (db.version <= 0)
        throw std::runtime_error("schema: version line missing");
    for (const Table &tb : db.tables) {
        if (tb.since > db.version)
            throw std::runtime_error(("schema: table " + tb.name + " is newer than the schema version").toStdString());
        // The auto column's name must equal the whole key exactly, case included, unlike the key
        // check below, which goes through columnIndex.
        for (const Column &c : tb.columns)
            if (c.autoNumber && (c.type != ColumnType::Integer || tb.primaryKey != QStringList{c.name}))
                throw std::runtime_error(("schema: auto column " + c.name + " must be the integer key of " + tb.name).toStdString());
        for (const QString &k : tb.primaryKey)
            if (tb.columnIndex(k) < 0)
                throw std::runtime_error(("schema: key column " + k + " missing in " + tb.name).toStdString());
        for (const Index &ix : tb.indexes)
            for (const QString &k : ix.columns)
                if (tb.columnIndex(k) < 0)
                    throw std::runtime_error(("schema: index column " + k + " missing in " + tb.name).toStdString());
    }
    // A seed row may give fewer values than its table has columns but not more, and its table name
    // must match exactly.
    for (const SeedRow &r : db.seeds) {
        const Table *tb = db.table(r.table);
        if (!tb || tb->columns.size() < r.values.size())
            throw std::runtime_error(("schema: bad seed row for " + r.table).toStdString());
    }
    return db;
}

namespace {
Database load(const QString &name)
{
    // The name system reads system.schema, and every other name, template included, reads
    // account.schema; the Database keeps the name passed in.
    initSchemaResource();
    QFile f(QStringLiteral(":/schema/%1.schema").arg(name == u"system" ? QStringLiteral("system") : QStringLiteral("account")));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("schema resource missing");
    return parse(name, QString::fromUtf8(f.readAll()));
}
}  // namespace

const Database &catalogue()
{
    // Built on the first call. If load throws, the static stays uninitialized and the next call
    // tries again.
    static const Database db = load(QStringLiteral("system"));
    return db;
}

const Database &accountSet()
{
    static const Database db = load(QStringLiteral("template"));
    return db;
}

const Table *findTable(const QString &name)
{
    if (const Table *t = accountSet().table(name)) return t;
    return catalogue().table(name);
}

}  // namespace schema
