#include "platform/ui/GridExporter.h"

#include "platform/db/Money.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridRoles.h"

#include <QFile>
#include <QHeaderView>
#include <QSaveFile>
#include <xlsxwriter.h>

namespace {

QString csvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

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

}  // namespace

void GridExporter::addRow(Table &table, const QAbstractItemModel &model, int row, const QList<int> &columns)
{
    QStringList texts;
    QList<CellKind> kinds;
    for (int c : columns) {
        const QModelIndex index = model.index(row, c);
        const QString text = model.data(index, Qt::DisplayRole).toString();
        texts << text;
        kinds << kindOf(model.data(index, Qt::EditRole), text);
    }
    table.texts << texts;
    table.kinds << kinds;
}

GridExporter::Table GridExporter::fromModel(const QAbstractItemModel &model, const QList<int> &columns)
{
    Table t;
    bool anyFooter = false;
    for (int c : columns) {
        t.titles << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const QString footer = model.headerData(c, Qt::Horizontal, GridRole::Footer).toString();
        anyFooter = anyFooter || !footer.isEmpty();
        t.footer << footer;
    }
    if (!anyFooter)
        t.footer.clear();
    for (int r = 0; r < model.rowCount(); ++r)
        addRow(t, model, r, columns);
    return t;
}

GridExporter::Table GridExporter::fromGrid(const DataGrid &grid)
{
    Table t;
    const QAbstractItemModel *model = grid.model();
    if (!model)
        return t;
    const QHeaderView *header = grid.horizontalHeader();
    QList<int> columns;
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!grid.isColumnHidden(logical))
            columns << logical;
    }
    bool anyFooter = false;
    for (int c : columns) {
        t.titles << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const QString footer = grid.footerText(c);
        anyFooter = anyFooter || !footer.isEmpty();
        t.footer << footer;
    }
    if (!anyFooter)
        t.footer.clear();
    for (int r = 0; r < model->rowCount(); ++r)
        addRow(t, *model, r, columns);
    return t;
}

bool GridExporter::writeCsv(const Table &table, QIODevice *out)
{
    QByteArray bytes("\xEF\xBB\xBF");
    const auto line = [&bytes](const QStringList &cells) {
        QStringList fields;
        for (const QString &c : cells)
            fields << csvField(c);
        bytes += fields.join(u',').toUtf8() + "\r\n";
    };
    line(table.titles);
    for (const QStringList &row : table.texts)
        line(row);
    if (!table.footer.isEmpty())
        line(table.footer);
    return out->write(bytes) == bytes.size();
}

bool GridExporter::writeCsv(const Table &table, const QString &file, QString *error)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || !writeCsv(table, &out) || !out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

bool GridExporter::writeXlsx(const Table &table, const QString &file, const QString &sheet, QString *error)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(file).constData());
    if (!book) {
        *error = QStringLiteral("cannot create ") + file;
        return false;
    }
    // Sheet names: at most 31 characters, none of []:*?/\.
    QString name = sheet;
    for (const QChar bad : {u'[', u']', u':', u'*', u'?', u'/', u'\\'})
        name.remove(bad);
    name = name.left(31);
    lxw_worksheet *ws = workbook_add_worksheet(book, name.isEmpty() ? nullptr : name.toUtf8().constData());

    lxw_format *title = workbook_add_format(book);
    format_set_bold(title);
    format_set_text_wrap(title);
    format_set_align(title, LXW_ALIGN_CENTER);
    format_set_align(title, LXW_ALIGN_VERTICAL_CENTER);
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

    int titleLines = 1;
    for (int c = 0; c < table.titles.size(); ++c) {
        const QString &t = table.titles.at(c);
        titleLines = std::max<int>(titleLines, t.count(u'\n') + 1);
        worksheet_write_string(ws, 0, lxw_col_t(c), t.toUtf8().constData(), title);
        int width = 4;
        for (const QString &part : t.split(u'\n'))
            width = std::max<int>(width, part.toUtf8().size());
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), width + 2, nullptr);
    }
    worksheet_set_row(ws, 0, 15.0 * titleLines, nullptr);

    const auto cell = [&](int row, int c, const QString &text, CellKind kind, bool footer) {
        lxw_format *f = formats[footer ? 1 : 0][int(kind)];
        if (kind != CellKind::Text) {
            const std::optional<Money> m = Money::parse(text);
            if (m) {
                worksheet_write_number(ws, lxw_row_t(row), lxw_col_t(c), spreadsheetNumber(*m), f);
                return;
            }
        }
        if (!text.isEmpty())
            worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(c), text.toUtf8().constData(), f);
    };
    int row = 1;
    for (int r = 0; r < table.texts.size(); ++r, ++row)
        for (int c = 0; c < table.texts.at(r).size(); ++c)
            cell(row, c, table.texts.at(r).at(c), table.kinds.at(r).value(c), false);
    for (int c = 0; c < table.footer.size(); ++c) {
        CellKind kind = CellKind::Text;
        Money value;
        footerNumber(table.footer.at(c), &kind, &value);
        cell(row, c, table.footer.at(c), kind, true);
    }
    worksheet_freeze_panes(ws, 1, 0);
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        *error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}

bool GridExporter::write(const Table &table, const QString &file, const QString &sheet, QString *error)
{
    if (file.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return writeXlsx(table, file, sheet, error);
    return writeCsv(table, file, error);
}
