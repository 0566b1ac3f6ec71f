/*
 * Turns a model's shown columns into a Table and writes it as CSV or as an xlsx workbook.
 * fromModel and fromGrid fill in columns and titles at once, but the footer is a function that
 * runs only at write time, after every row has been walked. Both writers read rows through
 * forEachRow, which asks a partly loaded model for more as it goes. Both lay out heading lines, a
 * blank row, titles, data rows and an optional footer, in that order. write picks xlsx for a .xlsx
 * suffix and CSV otherwise.
 */
#include "platform/ui/GridExporter.h"

#include "platform/db/Money.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridRoles.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QSaveFile>
#include <xlsxwriter.h>

namespace {

// Quotes a field only when it holds a comma, a quote or a line break; inner quotes are doubled, so
// a"b becomes "a""b".
void appendCsvField(QByteArray &line, const QString &text)
{
    bool quote = false;
    for (const QChar c : text)
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r') {
            quote = true;
            break;
        }
    if (!quote) {
        line += text.toUtf8();
        return;
    }
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    line += '"';
    line += quoted.toUtf8();
    line += '"';
}

// Joins the fields with commas and ends the line with CRLF; an empty list gives just the line end.
QByteArray csvLine(const QStringList &cells)
{
    QByteArray line;
    for (int c = 0; c < cells.size(); ++c) {
        if (c > 0)
            line += ',';
        appendCsvField(line, cells.at(c));
    }
    line += "\r\n";
    return line;
}

// Chooses the cell format from the edit value's type. Money gets two decimals only when its
// display text has exactly two digits after the last dot: "12.50" gives Money2, while "1.2500" or
// "12" gives Money4. Integer types give Whole, and everything else gives Text.
GridExporter::CellKind kindOf(const QVariant &value, const QString &text)
{
    using K = GridExporter::CellKind;
    if (value.metaType() == QMetaType::fromType<Money>()) {
        const qsizetype dot = text.lastIndexOf(u'.');
        return dot >= 0 && text.size() - dot - 1 == 2 ? K::Money2 : K::Money4;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return K::Whole;
    default: return K::Text;
    }
}

// A footer text that reads as a number ("1,040.00", "12") goes in as one.
bool footerNumber(const QString &text, GridExporter::CellKind *kind, Money *value)
{
    if (text.isEmpty())
        return false;
    // Any text that Money::parse accepts counts as a number: one with a dot is formatted with two
    // decimals, one without as a whole number; on failure the caller's kind is left unchanged.
    const std::optional<Money> m = Money::parse(text);
    if (!m)
        return false;
    *value = *m;
    *kind = text.contains(u'.') ? GridExporter::CellKind::Money2 : GridExporter::CellKind::Whole;
    return true;
}

// The spreadsheet stores numbers as doubles; money goes in at its exact
// decimal value, which a double holds for every realistic amount.
double spreadsheetNumber(Money m) { return double(m.units()) / double(Money::Scale); }

// Gives no footer at all when every text is empty, so the writers skip the footer row instead of
// writing a blank one.
QStringList nonEmptyOrNone(QStringList footer)
{
    for (const QString &f : std::as_const(footer))
        if (!f.isEmpty())
            return footer;
    return {};
}

}  // namespace

GridExporter::Table GridExporter::fromModel(const QAbstractItemModel &model, const QList<int> &columns)
{
    Table t;
    t.model = &model;
    t.columns = columns;
    for (int c : columns)
        t.titles << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    // The lambda keeps a reference to model, so the table must not outlive it.
    t.footer = [&model, columns] {
        QStringList footer;
        for (int c : columns)
            footer << model.headerData(c, Qt::Horizontal, GridRole::Footer).toString();
        return nonEmptyOrNone(footer);
    };
    return t;
}

GridExporter::Table GridExporter::fromGrid(const DataGrid &grid)
{
    Table t;
    t.model = grid.model();
    if (!t.model)
        return t;
    const QHeaderView *header = grid.horizontalHeader();
    // Walks the header sections in visual order, so moved columns export where the user sees them,
    // and leaves out hidden ones.
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!grid.isColumnHidden(logical))
            t.columns << logical;
    }
    for (int c : std::as_const(t.columns))
        t.titles << t.model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    const QList<int> columns = t.columns;
    // The grid is captured by reference, and its footer texts (model text, fixed text or sum) are
    // read at write time; the table must not outlive the grid.
    t.footer = [&grid, columns] {
        QStringList footer;
        for (int c : columns)
            footer << grid.footerText(c);
        return nonEmptyOrNone(footer);
    };
    return t;
}

bool GridExporter::forEachRow(const Table &table, const std::function<bool(int row)> &row)
{
    // fetchMore is non-const, while the table holds a const model.
    QAbstractItemModel *model = const_cast<QAbstractItemModel *>(table.model);
    if (!model)
        return true;
    for (int r = 0;; ++r) {
        // A long list known only in part reads on.
        while (r >= model->rowCount() && model->canFetchMore({})) {
            const int before = model->rowCount();
            model->fetchMore({});
            if (model->rowCount() == before)
                break;
        }
        if (r >= model->rowCount())
            return true;
        // A false return from the callback stops the walk and is passed on, so a failed write ends
        // the export.
        if (!row(r))
            return false;
    }
}

bool GridExporter::writeCsv(const Table &table, QIODevice *out)
{
    // A UTF-8 byte order mark comes first, so spreadsheet programs read non-ASCII titles and cells
    // as UTF-8.
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &line : table.heading)
        bytes += csvLine({line});
    if (!table.heading.isEmpty())
        bytes += "\r\n";
    bytes += csvLine(table.titles);
    if (out->write(bytes) != bytes.size())
        return false;
    const QAbstractItemModel *model = table.model;
    QByteArray line;
    const bool rows = forEachRow(table, [&](int r) {
        line.clear();
        for (int i = 0; i < table.columns.size(); ++i) {
            if (i > 0)
                line += ',';
            appendCsvField(line, model->data(model->index(r, table.columns.at(i)), Qt::DisplayRole).toString());
        }
        line += "\r\n";
        return out->write(line) == line.size();
    });
    if (!rows)
        return false;
    // The footer is asked for only now, after the walk has loaded every row.
    const QStringList footer = table.footer ? table.footer() : QStringList();
    if (footer.isEmpty())
        return true;
    const QByteArray last = csvLine(footer);
    return out->write(last) == last.size();
}

bool GridExporter::writeCsv(const Table &table, const QString &file, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves any earlier file in place.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || !writeCsv(table, &out) || !out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

bool GridExporter::writeXlsx(const Table &table, const QString &file, const QString &sheet, QString *error)
{
    // Rows go to a temporary file as they are written, so the sheet never
    // sits in memory; cells must then come in row order.
    const QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // tmpdir must stay alive until workbook_close, which it does as a local of this function.
    options.tmpdir = const_cast<char *>(tmpdir.constData());
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(file).constData(), &options);
    if (!book) {
        *error = QStringLiteral("cannot create ") + file;
        return false;
    }
    // Sheet names: at most 31 characters, none of []:*?/\.
    QString name = sheet;
    for (const QChar bad : {u'[', u']', u':', u'*', u'?', u'/', u'\\'})
        name.remove(bad);
    name = name.left(31);
    // An empty name lets the library use its default sheet name.
    lxw_worksheet *ws = workbook_add_worksheet(book, name.isEmpty() ? nullptr : name.toUtf8().constData());

    lxw_format *headingFormat = workbook_add_format(book);
    format_set_bold(headingFormat);
    lxw_format *title = workbook_add_format(book);
    format_set_bold(title);
    format_set_text_wrap(title);
    format_set_align(title, LXW_ALIGN_CENTER);
    format_set_align(title, LXW_ALIGN_VERTICAL_CENTER);
    // One format per kind for body cells and a bold copy for the footer, indexed by int(CellKind).
    // Text matches no branch and gets no number format.
    lxw_format *formats[2][4];  // [footer][kind]
    for (int footer = 0; footer < 2; ++footer) {
        for (int k = 0; k < 4; ++k) {
            lxw_format *f = workbook_add_format(book);
            if (footer)
                format_set_bold(f);
            if (k == int(CellKind::Whole))
                format_set_num_format(f, "0");
            else if (k == int(CellKind::Money2))
                format_set_num_format(f, "#,##0.00");
            else if (k == int(CellKind::Money4))
                format_set_num_format(f, "0.0000");
            formats[footer][k] = f;
        }
    }

    int row = 0;
    for (int h = 0; h < table.heading.size(); ++h, ++row)
        worksheet_write_string(ws, lxw_row_t(row), 0, table.heading.at(h).toUtf8().constData(), h == 0 ? headingFormat : nullptr);
    if (!table.heading.isEmpty())
        ++row;  // a blank row before the table
    const int titleRow = row;
    int titleLines = 1;
    for (int c = 0; c < table.titles.size(); ++c) {
        const QString &t = table.titles.at(c);
        // Row height and column widths follow the titles. For "Qty\nTotal" the title row gets 2
        // lines, and the width is 5 bytes for "Total", kept at no less than 4, plus 2 for padding,
        // giving 7.
        titleLines = std::max<int>(titleLines, t.count(u'\n') + 1);
        int width = 4;
        for (const QString &part : t.split(u'\n'))
            width = std::max<int>(width, part.toUtf8().size());
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), width + 2, nullptr);
    }
    worksheet_set_row(ws, lxw_row_t(titleRow), 15.0 * titleLines, nullptr);
    for (int c = 0; c < table.titles.size(); ++c)
        worksheet_write_string(ws, lxw_row_t(titleRow), lxw_col_t(c), table.titles.at(c).toUtf8().constData(), title);
    row = titleRow + 1;

    // A non-text cell goes in as a number when its display text parses as Money. Otherwise the
    // text is written as it is, in the same format, and empty text leaves the cell blank.
    const auto cell = [&](int at, int c, const QString &text, CellKind kind, bool footer) {
        lxw_format *f = formats[footer ? 1 : 0][int(kind)];
        if (kind != CellKind::Text) {
            const std::optional<Money> m = Money::parse(text);
            if (m) {
                worksheet_write_number(ws, lxw_row_t(at), lxw_col_t(c), spreadsheetNumber(*m), f);
                return;
            }
        }
        if (!text.isEmpty())
            worksheet_write_string(ws, lxw_row_t(at), lxw_col_t(c), text.toUtf8().constData(), f);
    };
    const QAbstractItemModel *model = table.model;
    // Cells are written strictly row by row, as constant-memory mode needs; the callback never
    // stops the walk.
    forEachRow(table, [&](int r) {
        for (int i = 0; i < table.columns.size(); ++i) {
            const QModelIndex index = model->index(r, table.columns.at(i));
            const QString text = model->data(index, Qt::DisplayRole).toString();
            // The kind comes from the edit value's type, but the number comes from the display
            // text, so the sheet shows what the grid shows.
            cell(row, i, text, kindOf(model->data(index, Qt::EditRole), text), false);
        }
        ++row;
        return true;
    });
    const QStringList footer = table.footer ? table.footer() : QStringList();
    // Footer cells become numbers when their text parses; otherwise they stay as bold text.
    for (int c = 0; c < footer.size(); ++c) {
        CellKind kind = CellKind::Text;
        Money value;
        footerNumber(footer.at(c), &kind, &value);
        cell(row, c, footer.at(c), kind, true);
    }
    // Freezes every row through the title row, so the titles stay in view while the sheet scrolls.
    worksheet_freeze_panes(ws, lxw_row_t(titleRow + 1), 0);
    // The workbook file is put together and written on close, so this is where a write failure
    // shows.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        *error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}

bool GridExporter::write(const Table &table, const QString &file, const QString &sheet, QString *error)
{
    // Any name that does not end in .xlsx, in any letter case, is written as CSV.
    if (file.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return writeXlsx(table, file, sheet, error);
    return writeCsv(table, file, error);
}
