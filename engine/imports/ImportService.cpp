/*
 * Checks a CSV table against an import kind and writes it inside one transaction. Planner maps the
 * file's titles to columns, loads from the database what the checks need (known reference values,
 * existing keys, owners of unique values, colour names, and for opening stock each goods' sizes,
 * colours and values), then checks each record into an ImportRow while keeping per-row values,
 * colour lists or stock lines in step with the plan's rows. Writer walks those rows by index:
 * records adds or updates rows and goods colours, stock writes one audited stock-in note per
 * warehouse. plan only previews; run locks, checks the right, plans again and writes only when no
 * row has a problem.
 */
#include "engine/imports/ImportService.h"

#include "engine/documents/DocumentStore.h"
#include "engine/documents/SizeHeadings.h"
#include "engine/session/SessionRights.h"
#include "engine/warehouse/WarehouseKinds.h"
#include "platform/db/DbServer.h"
#include "platform/db/Money.h"
#include "platform/db/RowGateway.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/StatementCache.h"
#include "platform/db/TransactionGuard.h"
#include "schema/Schema.h"
#include "schema/SizeColumns.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

using db::SqlDialect;
using schema::ColumnType;

// Rows with problems are not counted under any action, so the figures show only rows that can be
// written.
int ImportPlan::count(ImportRow::Action action) const
{
    int n = 0;
    for (const ImportRow &r : rows)
        n += r.action == action && r.problems.isEmpty();
    return n;
}

int ImportPlan::rowsWithProblems() const
{
    int n = 0;
    for (const ImportRow &r : rows)
        n += !r.problems.isEmpty();
    return n;
}

// One text per faulty row: its file line, then its problems joined.
QStringList ImportPlan::problemTexts() const
{
    QStringList out;
    for (const ImportRow &r : rows)
        if (!r.problems.isEmpty())
            out << QStringLiteral("第%1行：%2").arg(r.line).arg(r.problems.join(QStringLiteral("；")));
    return out;
}

namespace {

// The type given to the stock notes this import writes, also used to find opening stock that was
// imported before.
const QString kOpeningStock = QStringLiteral("初始库存");

// The stored name of a column, as SQL must quote it.
QString stored(const QString &table, const QString &column)
{
    // Uses the schema's name for the column when table and column are known, otherwise the name as
    // given.
    const schema::Table *t = schema::accountSet().table(table);
    const schema::Column *c = t ? t->column(column) : nullptr;
    return SqlDialect::quote(c ? c->name : column);
}

// What the stock rows need to know about a goods.
struct GoodsFacts {
    // The goods' size names in position order, as SizeHeadings::goodsSizes returns them.
    QStringList sizes;
    QSet<QString> colours;
    QVariantMap values;  // name, modal, unit, brand, kind, parchasedprice
};

// One column of the file as the plan reads it.
struct MappedColumn {
    int index = 0;
    // Empty exactly when sizeName is set; index is the column's position in the file.
    QString field;     // the kind's field, or empty for a size name
    QString sizeName;  // opening stock: a size of the goods' group
    QString caption;
};

// A stock row ready to be written.
struct StockLine {
    QString warehouse, goods, colour;
    QList<qint64> sizes;  // by position, 8 of them
    // Empty when the cell is blank or the column absent; the writer then falls back to the goods'
    // parchasedprice.
    std::optional<Money> price;
};

// Holds references to the kind, file and options, so they must outlive it; the accessors are
// meaningful only after make.
class Planner {
public:
    // m_table stays null for opening stock, whose kind names no table.
    Planner(QSqlDatabase database, const ImportKind &kind, const CsvTable &file, const ImportOptions &options)
        : m_db(std::move(database)), m_kind(kind), m_file(file), m_options(options),
          m_table(kind.table.isEmpty() ? nullptr : schema::accountSet().table(kind.table))
    {
    }

    // Fails only when the database does; a file that cannot be read as the
    // kind leaves its refusal in the plan.
    db::Result make()
    {
        m_plan.encoding = m_file.encoding;
        // A refused mapping is not an error: its text is already in m_plan.refusal and make
        // returns success so the caller can show it; no row is checked then.
        if (db::Result r = mapColumns(); !r)
            return r.isRefused() ? db::Result() : r;
        if (db::Result r = load(); !r)
            return r;
        // Both maps live for one make call only; they catch values repeated within the file,
        // recording the first line that used each.
        QHash<QString, int> keys;  // key -> line, for duplicates in the file
        QHash<QString, QHash<QString, int>> uniques;
        for (const CsvRecord &record : m_file.records)
            m_plan.rows << checkRecord(record, keys, uniques);
        return {};
    }

    const ImportPlan &plan() const { return m_plan; }

    const QList<QVariantMap> &values() const { return m_values; }
    const QList<QStringList> &colours() const { return m_colours; }
    const QList<StockLine> &stockLines() const { return m_stock; }
    const QHash<QString, GoodsFacts> &goods() const { return m_goods; }
    const QHash<QString, QString> &colourNames() const { return m_colourNames; }

private:
    db::Result mapColumns()
    {
        // For opening stock every size name found in any size group may title a column, besides
        // the kind's fields.
        if (m_kind.target == ImportKind::Target::OpeningStock) {
            const db::Expected<QSqlQuery *> ran = db::StatementCache::run(m_db, QStringLiteral("SELECT DISTINCT \"size\" FROM \"GoodTypesize\""), {});
            if (!ran)
                return ran.result();
            QSqlQuery *q = *ran;
            while (q->next())
                m_sizeNames << q->value(0).toString();
            q->finish();
        }
        QSet<QString> seen;
        for (int i = 0; i < m_file.titles.size(); ++i) {
            const QString title = m_file.titles.at(i).trimmed();
            MappedColumn c{i, {}, {}, title};
            if (title.isEmpty()) {
                // Spreadsheets leave empty columns at the end; only data under no title is refused.
                if (columnHoldsData(i))
                    return refuse(QStringLiteral("第%1列有数据但没有标题！").arg(i + 1));
                continue;
            }
            // A kind field wins over a size name with the same title.
            if (const ImportField *f = fieldOf(title)) {
                c.field = f->field;
                // Problem messages use the first caption, or the field name when the field has
                // none.
                c.caption = f->captions.value(0, f->field);
            } else if (m_sizeNames.contains(title)) {
                c.sizeName = title;
            } else {
                return refuse(QStringLiteral("第1行的列“%1”不认识，不能导入！").arg(title));
            }
            // Size names get a "#" prefix so a size named like a field is not a clash; fields are
            // lowercased, so "货品编码" and "GoodsID" both map to goodsid and are refused as a repeat.
            const QString id = c.field.isEmpty() ? u'#' + c.sizeName : c.field.toLower();
            if (seen.contains(id))
                return refuse(QStringLiteral("列“%1”重复！").arg(title));
            seen.insert(id);
            m_columns << c;
            m_plan.titles << title;
            m_plan.fields << (c.field.isEmpty() ? c.sizeName : c.field);
        }
        // seen holds lowercased field names, so required must list field names, not captions.
        for (const QString &required : m_kind.required) {
            if (!seen.contains(required.toLower())) {
                const ImportField *f = m_kind.field(required);
                return refuse(QStringLiteral("缺少“%1”列！").arg(f && !f->captions.isEmpty() ? f->captions.first() : required));
            }
        }
        return {};
    }

    bool columnHoldsData(int index) const
    {
        for (const CsvRecord &r : m_file.records)
            if (!r.fields.value(index).trimmed().isEmpty())
                return true;
        return false;
    }

    // A title matches a field by column name ignoring case, or by any caption exactly.
    const ImportField *fieldOf(const QString &title) const
    {
        for (const ImportField &f : m_kind.fields)
            if (f.field.compare(title, Qt::CaseInsensitive) == 0 || f.captions.contains(title))
                return &f;
        return nullptr;
    }

    // The refusal is kept in the plan as well as returned, so both plan and run can report it.
    db::Result refuse(const QString &text)
    {
        m_plan.refusal = text;
        return db::Result::refused(text);
    }

    // A column of the database as a set of its values.
    db::Result valuesOf(const QString &table, const QString &column, QSet<QString> *out)
    {
        // Reads the whole column, unfiltered, into the set.
        const db::Expected<QSqlQuery *> ran = db::StatementCache::run(m_db, QStringLiteral("SELECT %1 FROM %2").arg(stored(table, column), SqlDialect::quote(table)), {});
        if (!ran)
            return ran.result();
        QSqlQuery *q = *ran;
        while (q->next())
            out->insert(q->value(0).toString());
        q->finish();
        return {};
    }

    db::Result load()
    {
        // Known values are keyed by the file's field, which is how checkRecord looks them up.
        for (const ImportReference &ref : m_kind.references)
            if (db::Result r = valuesOf(ref.table, ref.column, &m_known[ref.field]); !r)
                return r;
        if (m_table) {
            for (const QString &field : m_kind.uniqueFields) {
                const db::Expected<QSqlQuery *> ran = db::StatementCache::run(m_db, QStringLiteral("SELECT %1, %2 FROM %3")
                                             .arg(stored(m_kind.table, field), stored(m_kind.table, m_kind.keyField), SqlDialect::quote(m_kind.table)),
                                   {});
                if (!ran)
                    return ran.result();
                QSqlQuery *q = *ran;
                // Maps each value to the key of the row holding it; if several rows share a value,
                // the last one read is kept.
                while (q->next())
                    m_owners[field].insert(q->value(0).toString(), q->value(1).toString());
                q->finish();
            }
            if (db::Result r = valuesOf(m_kind.table, m_kind.keyField, &m_existing); !r)
                return r;
        }
        // All colour codes with their names, used to check goods colours and to name the colour
        // rows written.
        if (m_kind.target == ImportKind::Target::GoodsWithColours) {
            const db::Expected<QSqlQuery *> ran = db::StatementCache::run(m_db, QStringLiteral("SELECT \"colorNO\", \"color\" FROM \"colour\""), {});
            if (!ran)
                return ran.result();
            QSqlQuery *q = *ran;
            while (q->next())
                m_colourNames.insert(q->value(0).toString(), q->value(1).toString());
            q->finish();
        }
        if (m_kind.target == ImportKind::Target::OpeningStock)
            return loadStock();
        return {};
    }

    db::Result loadStock()
    {
        int goodsColumn = -1;
        for (const MappedColumn &c : std::as_const(m_columns))
            if (c.field == u"goodsid")
                goodsColumn = c.index;
        QSet<QString> wanted;
        for (const CsvRecord &r : m_file.records)
            wanted.insert(r.fields.value(goodsColumn).trimmed());
        const SqlDialect &dialect = SqlDialect::of(m_db);
        for (const QString &id : std::as_const(wanted)) {
            // Codes unknown to the goods table are skipped; the reference check already reports
            // them.
            if (!m_known.value(QStringLiteral("goodsid")).contains(id))
                continue;
            GoodsFacts facts;
            if (db::Result r = SizeHeadings::goodsSizes(m_db, id, &facts.sizes); !r)
                return r;
            const db::Expected<QSqlQuery *> ran = db::StatementCache::run(m_db, QStringLiteral("SELECT \"colorNo\" FROM \"货品颜色\" WHERE \"goodsid\" = ?"), {id});
            if (!ran)
                return ran.result();
            QSqlQuery *q = *ran;
            while (q->next())
                facts.colours.insert(q->value(0).toString());
            q->finish();
            // Names and order must match the SELECT; index 5, parchasedprice, is read as Money,
            // the rest as text.
            const QStringList fields{"name", "modal", "unit", "brand", "kind", "parchasedprice"};
            const db::Expected<QSqlQuery *> ranAgain = db::StatementCache::run(m_db, QStringLiteral("SELECT \"name\", \"modal\", \"unit\", \"brand\", \"kind\", \"parchasedprice\" FROM \"货品\" WHERE \"goodsid\" = ?"),
                    {id});
            if (!ranAgain)
                return ranAgain.result();
            q = *ranAgain;
            // A goods with no row keeps empty values.
            if (q->next())
                for (int i = 0; i < fields.size(); ++i)
                    facts.values.insert(fields[i], dialect.fromDb(q->value(i), i == 5 ? ColumnType::Money : ColumnType::Text));
            q->finish();
            m_goods.insert(id, facts);
        }
        // The pieces whose opening stock an earlier import brought in already.
        const db::Expected<QSqlQuery *> ran = db::StatementCache::run(m_db,
                           QStringLiteral("SELECT h.\"warehouse\", d.\"goodsid\", d.\"colorno\" FROM \"stock\" h "
                                          "JOIN \"stockdetail\" d ON d.\"stockid\" = h.\"stockid\" "
                                          "WHERE h.\"type\" = ? AND h.\"direction\" = 1 AND h.\"auditflag\" = ?"),
                           {kOpeningStock, dialect.toDb(true, ColumnType::Bool)});
        if (!ran)
            return ran.result();
        // Here m_existing holds piece keys from pieceKey, not table keys; only audited incoming
        // notes of the opening-stock type count.
        QSqlQuery *q = *ran;
        while (q->next())
            m_existing.insert(pieceKey(q->value(0).toString(), q->value(1).toString(), q->value(2).toString()));
        q->finish();
        return {};
    }

    static QString pieceKey(const QString &warehouse, const QString &goods, const QString &colour)
    {
        // e.g. warehouse A, goods 1001, colour 01 gives "A\n1001\n01".
        return warehouse + u'\n' + goods + u'\n' + colour;
    }

    // Finds the schema column that decides how a cell converts: the kind's table first, then stock
    // lines, then the stock header; a field found nowhere converts through a static column with
    // only its name set, so its default type decides.
    const schema::Column *columnOf(const QString &field) const
    {
        if (m_table)
            if (const schema::Column *c = m_table->column(field))
                return c;
        // Opening stock: the columns of the note's lines and header.
        for (const QString &table : {QStringLiteral("stockdetail"), QStringLiteral("stock")})
            if (const schema::Column *c = schema::accountSet().table(table)->column(field))
                return c;
        static const schema::Column text = [] {
            schema::Column c;
            c.name = QStringLiteral("text");
            return c;
        }();
        return &text;
    }

    // The typed value of a cell, or a problem.
    static QVariant convert(const schema::Column &column, const QString &caption, const QString &raw, QStringList *problems)
    {
        // An empty flag is a flag not set: list filters test flags for false.
        if (raw.isEmpty())
            return column.type == ColumnType::Bool ? QVariant(false) : QVariant();
        switch (column.type) {
        case ColumnType::Text: {
            if (column.width > 0 && raw.size() > column.width)
                *problems << QStringLiteral("%1超过%2个字符").arg(caption).arg(column.width);
            else if (!db::RowGateway::refusal(column, raw))
                *problems << QStringLiteral("%1含有无效字符").arg(caption);
            return raw;
        }
        case ColumnType::Integer: {
            bool ok = false;
            // Thousands separators are removed first, so "1,200" gives 1200; a failed parse
            // records a problem and returns 0.
            const qlonglong v = QString(raw).remove(u',').toLongLong(&ok);
            if (!ok)
                *problems << QStringLiteral("%1“%2”不是整数").arg(caption, raw);
            return v;
        }
        case ColumnType::Number: {
            bool ok = false;
            const double v = QString(raw).remove(u',').toDouble(&ok);
            if (!ok)
                *problems << QStringLiteral("%1“%2”不是数字").arg(caption, raw);
            return v;
        }
        case ColumnType::Money: {
            // A failed parse stores an empty Money next to the problem, so the row still has a
            // value in that column.
            const std::optional<Money> m = Money::parse(QString(raw).remove(u','));
            if (!m)
                *problems << QStringLiteral("%1“%2”不是金额").arg(caption, raw);
            return QVariant::fromValue(m.value_or(Money{}));
        }
        case ColumnType::Bool: {
            // Matching is exact apart from case, on the trimmed cell; anything in neither list is
            // a problem and reads as false.
            static const QStringList yes{"1", "是", "true", "y", "yes", "√"};
            static const QStringList no{"0", "否", "false", "n", "no"};
            if (yes.contains(raw, Qt::CaseInsensitive))
                return true;
            if (!no.contains(raw, Qt::CaseInsensitive))
                *problems << QStringLiteral("%1“%2”应为是或否").arg(caption, raw);
            return false;
        }
        // Dates are not parsed; the text goes on as typed.
        case ColumnType::DateTime:
            break;
        }
        return raw;
    }

    // Every record adds exactly one entry to m_values and m_colours, or to m_stock, so index i of
    // those lists matches row i of the plan.
    ImportRow checkRecord(const CsvRecord &record, QHash<QString, int> &keys, QHash<QString, QHash<QString, int>> &uniques)
    {
        ImportRow row;
        row.line = record.line;
        // Cells beyond the last title must be blank.
        for (int i = m_file.titles.size(); i < record.fields.size(); ++i)
            if (!record.fields.at(i).trimmed().isEmpty())
                row.problems << QStringLiteral("第%1列没有标题").arg(i + 1);
        QVariantMap values;
        QHash<QString, QString> texts;
        for (const MappedColumn &c : std::as_const(m_columns)) {
            const QString raw = record.fields.value(c.index).trimmed();
            row.values << raw;
            if (!c.field.isEmpty()) {
                texts.insert(c.field, raw);
                // For goods the colours cell is not converted, only split by checkColours; for
                // opening stock it converts like any other field.
                if (c.field != ImportKinds::ColoursField || m_kind.target == ImportKind::Target::OpeningStock)
                    values.insert(c.field, convert(*columnOf(c.field), c.caption, raw, &row.problems));
            }
        }
        for (const QString &required : m_kind.required) {
            if (texts.value(required).isEmpty()) {
                const ImportField *f = m_kind.field(required);
                row.problems << QStringLiteral("%1不能为空").arg(f->captions.value(0, required));
            }
        }
        // Allowed values match exactly, case included; an empty cell is left to the required
        // check.
        for (const auto &[field, allowed] : m_kind.choices) {
            const QString v = texts.value(field);
            if (!v.isEmpty() && !allowed.contains(v))
                row.problems << QStringLiteral("%1只能是%2").arg(m_kind.field(field)->captions.value(0), allowed.join(QStringLiteral("或")));
        }
        // Empty values are skipped here, since required fields are already reported as empty.
        for (const ImportReference &ref : m_kind.references) {
            const QString v = texts.value(ref.field);
            if (!v.isEmpty() && !m_known.value(ref.field).contains(v))
                row.problems << QStringLiteral("%1“%2”不存在").arg(ref.what, v);
        }
        if (m_kind.target == ImportKind::Target::OpeningStock) {
            checkStock(record, texts, values, keys, row);
        } else {
            checkRecordKey(texts, keys, uniques, row);
            QStringList colours;
            if (m_kind.target == ImportKind::Target::GoodsWithColours)
                colours = checkColours(texts.value(ImportKinds::ColoursField), row);
            m_values << values;
            m_colours << colours;
        }
        return row;
    }

    void checkRecordKey(const QHash<QString, QString> &texts, QHash<QString, int> &keys,
                        QHash<QString, QHash<QString, int>> &uniques, ImportRow &row)
    {
        const QString key = texts.value(m_kind.keyField);
        const QString keyCaption = m_kind.field(m_kind.keyField)->captions.value(0);
        if (!key.isEmpty()) {
            // Only the first line with a key is remembered, so every later repeat cites that line.
            if (keys.contains(key))
                row.problems << QStringLiteral("%1“%2”与第%3行重复").arg(keyCaption, key).arg(keys.value(key));
            else
                keys.insert(key, row.line);
        }
        // A key new to the table is added; an existing one is updated only with the update option,
        // otherwise skipped.
        row.action = !m_existing.contains(key) ? ImportRow::Action::Add
                     : m_options.update        ? ImportRow::Action::Update
                                               : ImportRow::Action::Skip;
        for (const QString &field : m_kind.uniqueFields) {
            const QString v = texts.value(field);
            if (v.isEmpty())
                continue;
            const QString caption = m_kind.field(field)->captions.value(0);
            QHash<QString, int> &seen = uniques[field];
            if (seen.contains(v))
                row.problems << QStringLiteral("%1“%2”与第%3行重复").arg(caption, v).arg(seen.value(v));
            else
                seen.insert(v, row.line);
            // e.g. a name owned by code C01 on a row with code C02 is refused, unless that row is
            // skipped anyway.
            const QString owner = m_owners.value(field).value(v);
            if (!owner.isEmpty() && owner != key && row.action != ImportRow::Action::Skip)
                row.problems << QStringLiteral("%1“%2”已经用于%3%4").arg(caption, v, keyCaption, owner);
        }
    }

    QStringList checkColours(const QString &text, ImportRow &row)
    {
        QStringList colours;
        // Codes are trimmed and blanks and repeats dropped in order: " 01/02//01 " gives 01, 02.
        // Unknown codes are reported but kept.
        for (const QString &part : text.split(u'/')) {
            const QString code = part.trimmed();
            if (code.isEmpty() || colours.contains(code))
                continue;
            if (!m_colourNames.contains(code))
                row.problems << QStringLiteral("颜色“%1”不存在").arg(code);
            colours << code;
        }
        return colours;
    }

    void checkStock(const CsvRecord &record, const QHash<QString, QString> &texts, const QVariantMap &values,
                    QHash<QString, int> &keys, ImportRow &row)
    {
        StockLine line;
        line.warehouse = texts.value(QStringLiteral("warehouse"));
        line.goods = texts.value(QStringLiteral("goodsid"));
        line.colour = texts.value(ImportKinds::ColoursField);
        // All positions start at zero, so sizes the file leaves out are written as 0.
        line.sizes = QList<qint64>(SizeHeadings::Columns, 0);
        if (values.contains(QStringLiteral("unitprice")) && !values.value(QStringLiteral("unitprice")).isNull())
            line.price = Money::fromVariant(values.value(QStringLiteral("unitprice")));
        const auto facts = m_goods.constFind(line.goods);
        const bool known = facts != m_goods.constEnd();
        if (known && !line.colour.isEmpty() && !facts->colours.contains(line.colour))
            row.problems << QStringLiteral("货品%1没有颜色“%2”").arg(line.goods, line.colour);
        // Catches one position given twice, e.g. by its x_ column and by its size name.
        QList<bool> given(SizeHeadings::Columns, false);
        for (const MappedColumn &c : std::as_const(m_columns)) {
            int position = 0;
            QString name;
            qint64 quantity = 0;
            // Such a field carries its 1-based position after the prefix; the size name comes from
            // the goods' own sizes.
            if (c.field.startsWith(u"x_")) {
                position = c.field.mid(2).toInt();
                name = known ? facts->sizes.value(position - 1) : QString();
                quantity = values.value(c.field).toLongLong();
            } else if (!c.sizeName.isEmpty()) {
                name = c.sizeName;
                QStringList ignored;
                // Size-name cells convert as the first size column would; their problems go to the
                // row.
                quantity = convert(*columnOf(schema::SizeColumns::name(1)), c.sizeName, record.fields.value(c.index).trimmed(), &ignored).toLongLong();
                if (!ignored.isEmpty())
                    row.problems << ignored;
                // The size's place in this goods' sizes plus one, or 0 when the goods lacks it or
                // is unknown.
                position = known ? int(facts->sizes.indexOf(c.sizeName)) + 1 : 0;
            } else {
                continue;
            }
            // Zero or blank quantities are skipped before any position check, so an empty cell
            // under a size the goods lacks is fine.
            if (quantity == 0)
                continue;
            if (quantity < 0) {
                row.problems << QStringLiteral("尺码%1的数量不能小于0").arg(name.isEmpty() ? QString::number(position) : name);
                continue;
            }
            // Unknown goods are already reported by the reference check; their positions cannot be
            // checked.
            if (!known)
                continue;
            // e.g. a goods with 5 sizes and a quantity under x_7 gives "货品…没有第7个尺码".
            if (position < 1 || position > facts->sizes.size()) {
                row.problems << (c.sizeName.isEmpty() ? QStringLiteral("货品%1没有第%2个尺码").arg(line.goods).arg(position)
                                                      : QStringLiteral("货品%1没有尺码%2").arg(line.goods, c.sizeName));
                continue;
            }
            if (given[position - 1])
                row.problems << QStringLiteral("尺码%1重复").arg(name);
            given[position - 1] = true;
            line.sizes[position - 1] = quantity;
        }
        qint64 total = 0;
        for (qint64 q : std::as_const(line.sizes))
            total += q;
        // Added only when the row has no other problem, so refused quantities do not also yield
        // this message.
        if (total == 0 && row.problems.isEmpty())
            row.problems << QStringLiteral("没有数量");
        const QString key = pieceKey(line.warehouse, line.goods, line.colour);
        if (keys.contains(key))
            row.problems << QStringLiteral("与第%1行重复").arg(keys.value(key));
        else
            keys.insert(key, row.line);
        // Opening stock already imported for the piece is never written again; asking to update it
        // is a problem.
        if (m_existing.contains(key)) {
            row.action = ImportRow::Action::Skip;
            if (m_options.update)
                row.problems << QStringLiteral("期初库存已经导入，不能更新");
        }
        // Appended for every row, problems or not, to keep the lists in step with the plan.
        m_stock << line;
    }

    QSqlDatabase m_db;
    const ImportKind &m_kind;
    const CsvTable &m_file;
    const ImportOptions &m_options;
    const schema::Table *m_table;
    ImportPlan m_plan;
    QList<MappedColumn> m_columns;
    QSet<QString> m_sizeNames;
    QHash<QString, QSet<QString>> m_known;                 // reference field -> values
    QHash<QString, QHash<QString, QString>> m_owners;      // unique field -> value -> key
    QSet<QString> m_existing;                              // keys (pieces) already there
    QHash<QString, QString> m_colourNames;                 // colour code -> name
    QHash<QString, GoodsFacts> m_goods;
    QList<QVariantMap> m_values;                           // per row
    QList<QStringList> m_colours;                          // per row
    QList<StockLine> m_stock;                              // per row
};

// All writes use the one connection inside run's transaction, so a failure commits nothing. m_now
// is read once from the database server, so every stamp and the note date share one time.
class Writer {
public:
    Writer(QSqlDatabase database, const OperatorSession &by, const ImportKind &kind, const ImportOptions &options,
           ImportOutcome *outcome)
        : m_db(std::move(database)), m_by(by), m_kind(kind), m_options(options), m_outcome(outcome),
          m_now(db::DbServer::now(m_db))
    {
    }

    db::Result records(const ImportPlan &plan, const Planner &planner)
    {
        const schema::Table &table = *schema::accountSet().table(m_kind.table);
        db::RowGateway gateway(m_db, table);
        for (int i = 0; i < plan.rows.size(); ++i) {
            const ImportRow &row = plan.rows.at(i);
            QVariantMap values = planner.values().at(i);
            const QString key = values.value(m_kind.keyField).toString();
            if (row.action == ImportRow::Action::Skip) {
                ++m_outcome->skipped;
                continue;
            }
            stamp(row.action == ImportRow::Action::Add ? m_kind.stampsOnAdd : m_kind.stampsOnUpdate, values);
            if (row.action == ImportRow::Action::Add) {
                // Builds a full row in table column order; columns the file did not give stay
                // null.
                QVariantList stored(table.columns.size());
                for (auto it = values.cbegin(); it != values.cend(); ++it)
                    stored[table.columnIndex(it.key())] = it.value();
                if (db::Result r = gateway.insert(stored); !r)
                    return lineFailure(row, r);
                ++m_outcome->added;
            } else {
                // The key only finds the row and is never changed; only the file's columns and the
                // stamps are set.
                values.remove(m_kind.keyField);
                if (db::Result r = gateway.updateWhere(values, {{m_kind.keyField, key}}); !r)
                    return lineFailure(row, r);
                ++m_outcome->updated;
            }
            // Colours are added on updates as well as adds; colours the goods already has are left
            // alone.
            if (m_kind.target == ImportKind::Target::GoodsWithColours)
                if (db::Result r = addColours(key, planner.colours().at(i), planner.colourNames()); !r)
                    return lineFailure(row, r);
        }
        return {};
    }

    db::Result stock(const ImportPlan &plan, const Planner &planner)
    {
        // Warehouses in order of first appearance among the rows that are written.
        QStringList warehouses;
        for (int i = 0; i < plan.rows.size(); ++i) {
            if (plan.rows.at(i).action == ImportRow::Action::Skip)
                ++m_outcome->skipped;
            else if (!warehouses.contains(planner.stockLines().at(i).warehouse))
                warehouses << planner.stockLines().at(i).warehouse;
        }
        int widest = 0;
        // The widest size group, written into every line's sizeindex.
        if (db::Result r = SizeHeadings::widestGroup(m_db, &widest); !r)
            return r;
        const DocumentKind &kind = WarehouseKinds::stockIn();
        // Each warehouse gets one draft: its lines are inserted first, then the header is saved
        // and audited.
        for (const QString &warehouse : std::as_const(warehouses)) {
            qint64 draft = 0;
            if (db::Result r = DocumentStore::startDraft(m_db, kind, m_by, &draft); !r)
                return r;
            db::RowGateway lines(m_db, kind.lineTable);
            for (int i = 0; i < plan.rows.size(); ++i) {
                const StockLine &s = planner.stockLines().at(i);
                if (plan.rows.at(i).action == ImportRow::Action::Skip || s.warehouse != warehouse)
                    continue;
                QVariantList line = stockLine(lines, draft, s, planner.goods().value(s.goods), widest);
                if (db::Result r = lines.insert(line); !r)
                    return lineFailure(plan.rows.at(i), r);
                ++m_outcome->added;
            }
            // The note is dated today, at midnight, by server time.
            const QVariantMap header{{"type", kOpeningStock},
                                     {"date", QDateTime(m_now.date(), QTime(0, 0))},
                                     {"warehouse", warehouse},
                                     {"memo", QStringLiteral("导入期初库存")}};
            DocumentStore::Saved saved;
            if (db::Result r = DocumentStore::save(m_db, kind, draft, m_by, header, &saved); !r)
                return r;
            // One audit rule: the note is audited as a clerk's would be.
            if (db::Result r = DocumentLifecycle::audit(m_db, kind, saved.id, m_by); !r)
                return r;
            m_outcome->notes << saved.no;
        }
        return {};
    }

private:
    void stamp(const QList<QPair<QString, QString>> &stamps, QVariantMap &values) const
    {
        // Any stamp other than "now" becomes the operator's name.
        for (const auto &[field, what] : stamps)
            values.insert(field, what == u"now" ? QVariant(m_now) : QVariant(m_by.operatorName()));
    }

    db::Result addColours(const QString &goods, const QStringList &colours, const QHash<QString, QString> &names)
    {
        // Codes the goods already has, so only new colours are inserted.
        QSet<QString> have;
        const db::Expected<QSqlQuery *> ran = db::StatementCache::run(m_db, QStringLiteral("SELECT \"colorNo\" FROM \"货品颜色\" WHERE \"goodsid\" = ?"), {goods});
        if (!ran)
            return ran.result();
        QSqlQuery *q = *ran;
        while (q->next())
            have.insert(q->value(0).toString());
        q->finish();
        db::RowGateway gateway(m_db, *schema::accountSet().table(QStringLiteral("货品颜色")));
        for (const QString &colour : colours) {
            if (have.contains(colour))
                continue;
            // Values follow the colour table's column order; the second column is left null.
            QVariantList row{goods, QVariant(), colour, names.value(colour)};
            if (db::Result r = gateway.insert(row); !r)
                return r;
        }
        return {};
    }

    QVariantList stockLine(const db::RowGateway &lines, qint64 draft, const StockLine &s, const GoodsFacts &goods, int widest) const
    {
        // Starts from an all-null row in the line table's order and sets fields by position.
        QVariantList line(lines.table().columns.size());
        auto set = [&](const QString &field, const QVariant &v) { line[lines.position(field)] = v; };
        set(QStringLiteral("stockid"), draft);
        set(QStringLiteral("goodsid"), s.goods);
        set(QStringLiteral("colorno"), s.colour);
        for (const char *f : {"name", "modal", "unit", "brand", "kind"})
            set(QString::fromLatin1(f), goods.values.value(QString::fromLatin1(f)));
        // Only as many size columns as the goods has are set, e.g. 5 sizes set positions 1 to 5;
        // the others stay null.
        for (int k = 1; k <= goods.sizes.size() && k <= SizeHeadings::Columns; ++k)
            set(schema::SizeColumns::name(k), s.sizes.at(k - 1));
        set(QStringLiteral("unitprice"), QVariant::fromValue(s.price.value_or(Money::fromVariant(goods.values.value(QStringLiteral("parchasedprice"))))));
        set(QStringLiteral("sizeindex"), widest);
        // Lets the stock-in kind fill the line's derived columns from what is set above.
        WarehouseKinds::stockIn().computeLine(lines.table(), line);
        return line;
    }

    static db::Result lineFailure(const ImportRow &row, const db::Result &r)
    {
        // Keeps the failure's kind and prefixes the file line of the row that failed.
        return db::Result::failure(QStringLiteral("第%1行不能写入：%2").arg(row.line).arg(r.message()), r.kind());
    }

    QSqlDatabase m_db;
    const OperatorSession &m_by;
    const ImportKind &m_kind;
    const ImportOptions &m_options;
    ImportOutcome *m_outcome;
    QDateTime m_now;
};

}  // namespace

// Plans without writing or locking; a database failure shows as the plan's refusal.
ImportPlan ImportService::plan(QSqlDatabase database, const ImportKind &kind, const CsvTable &file, const ImportOptions &options)
{
    Planner planner(database, kind, file, options);
    const db::Result made = planner.make();
    ImportPlan plan = planner.plan();
    if (!made)
        plan.refusal = made.message();
    return plan;
}

QString ImportService::rightItem()
{
    // The right item run checks before planning.
    return QStringLiteral("109");
}

db::Result ImportService::run(QSqlDatabase database, const OperatorSession &by, const ImportKind &kind, const CsvTable &file,
                              const ImportOptions &options, ImportPlan *plan, ImportOutcome *outcome)
{
    // Counts go to a local outcome copied out only after commit, so a failed run leaves *outcome
    // untouched.
    ImportOutcome done;
    db::TransactionGuard guard(database);
    // Nobody adds the same codes while the file is checked and written.
    const QString locked = kind.table.isEmpty() ? QStringLiteral("stock") : kind.table;
    if (db::Result r = guard.lockTable(locked); !r)
        return r;
    if (db::Result r = SessionRights::mayUse(database, by, rightItem()); !r)
        return r;
    // The plan is made again under the lock, so the checks see the data as it is when written, not
    // as it was at preview.
    Planner planner(database, kind, file, options);
    const db::Result made = planner.make();
    *plan = planner.plan();
    if (!made)
        return made;
    if (!plan->refusal.isEmpty())
        return db::Result::refused(plan->refusal);
    // One faulty row refuses the whole import.
    if (const int bad = plan->rowsWithProblems(); bad > 0)
        return db::Result::refused(QStringLiteral("有%1行数据不对，没有导入任何数据！").arg(bad));
    Writer writer(database, by, kind, options, &done);
    const db::Result r = kind.target == ImportKind::Target::OpeningStock ? writer.stock(*plan, planner) : writer.records(*plan, planner);
    if (!r)
        return r;
    if (db::Result r = guard.commit(); !r)
        return r;
    if (outcome)
        *outcome = done;
    return {};
}
