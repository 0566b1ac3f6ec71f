/*
 * Catches the Paste key on the grid and on size-cell editors and fills the lines from a
 * tab-separated block. The whole block is checked before anything is written. If every row starts
 * with a known goods code and one of its colours, each row fills that goods-and-colour line or a
 * new one. Otherwise rows fill the lines downward from the current line. write then stores every
 * line in one transaction and rolls all back on any failure.
 */
#include "client/documents/SizePaste.h"

#include "client/documents/DocumentDescription.h"
#include "client/documents/LineValues.h"
#include "client/documents/SizeCellDelegate.h"
#include "client/frame/DatasetModel.h"
#include "engine/data/DataModule.h"
#include "engine/data/Dataset.h"
#include "engine/documents/SizeHeadings.h"
#include "platform/db/TransactionGuard.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Prompt.h"
#include "schema/SizeColumns.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

namespace {

QString text(const QVariant &v) { return Dataset::valueText(v); }

// "x_3" gives 3. Any other field gives 0, which callers treat as not a size cell.
int sizeNumber(const QString &field) { return field.startsWith(u"x_") ? field.mid(2).toInt() : 0; }

// A tab or a second non-blank line makes a block. "5\n" is a single value.
bool isBlock(const QString &clip) { return clip.contains(u'\t') || clip.trimmed().contains(u'\n'); }

const QString kNothing = QStringLiteral("，全部未粘贴！");

}  // namespace

// blockRow and the cell positions only feed the messages. goodsListRow is the goods list row a new
// line is filled from. values holds one entry per cell, null for an empty cell.
struct SizePaste::Target {
    int blockRow = 0;    // 1-based, for the texts
    int row = -1;        // grid row of the line; -1: a new line
    int goodsListRow = -1;
    QString goods;
    QString colour;
    QStringList cells;   // the size cells of the block's row
    QVariantList values;
};

SizePaste::SizePaste(const DocumentDescription &description, DataModule *dm, DataGrid *grid, DatasetModel *model,
                     QObject *parent)
    : QObject(parent), m_d(description), m_dm(dm), m_grid(grid), m_model(model), m_lines(dm->dataset(description.lineDataset)),
      m_goods(dm->dataset(QStringLiteral("wwTable15"))), m_colours(dm->dataset(QStringLiteral("wwTable7")))
{
    // The grid filter catches pastes while no cell is open. The editor filter, added through the
    // size-cell delegate, catches pastes while a size cell is open.
    grid->installEventFilter(this);
    SizeCellDelegate::of(grid, model)->addEditorFilter(this);
}

QList<QStringList> SizePaste::cells(const QString &block)
{
    QString all = block;
    // Line ends are normalized first. Trailing blank rows, such as a spreadsheet's final newline,
    // are dropped, but blank rows in the middle stay as rows.
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList rows = all.split(u'\n');
    while (!rows.isEmpty() && rows.last().trimmed().isEmpty())
        rows.removeLast();
    QList<QStringList> out;
    for (const QString &row : std::as_const(rows)) {
        QStringList cells = row.split(u'\t');
        for (QString &c : cells)
            c = c.trimmed();
        out << cells;
    }
    return out;
}

bool SizePaste::eventFilter(QObject *watched, QEvent *event)
{
    // The ShortcutOverride is only accepted, so no other shortcut takes the key. The paste itself
    // runs on the KeyPress, so it runs once.
    const bool shortcut = event->type() == QEvent::ShortcutOverride;
    if ((shortcut || event->type() == QEvent::KeyPress) && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
        const QString clip = QApplication::clipboard()->text();
        const bool inEditor = watched != m_grid;
        // A single value typed into an open cell pastes as the editor does.
        const QModelIndex at = m_grid->currentIndex();
        // Falls through to normal handling when the grid is not editable, no cell is current, the
        // current column is not a size column, the clipboard is blank, or an open editor gets a
        // single value.
        if (!m_model->isEditable() || !at.isValid() || sizeNumber(m_model->column(at.column()).field) < 1
            || clip.trimmed().isEmpty() || (inEditor && !isBlock(clip)))
            return QObject::eventFilter(watched, event);
        event->accept();
        if (!shortcut) {
            if (inEditor)
                m_grid->commitEditor();
            paste(clip);
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool SizePaste::refuse(const QString &text)
{
    Prompt::info(text + kNothing, Prompt::defaultCaption(), m_grid);
    return false;
}

int SizePaste::goodsRow(const QString &goods) const
{
    const int c = m_goods->fieldIndex(QStringLiteral("goodsid"));
    // A linear search; the first match wins and a closed dataset finds nothing.
    for (int r = 0; m_goods->isOpen() && r < m_goods->rowCount(); ++r)
        if (text(m_goods->valueAt(r, c)) == goods)
            return r;
    return -1;
}

bool SizePaste::hasColour(const QString &goods, const QString &colour) const
{
    const int g = m_colours->fieldIndex(QStringLiteral("goodsid")), c = m_colours->fieldIndex(QStringLiteral("colorNo"));
    for (int r = 0; m_colours->isOpen() && r < m_colours->rowCount(); ++r)
        if (text(m_colours->valueAt(r, g)) == goods && text(m_colours->valueAt(r, c)) == colour)
            return true;
    return false;
}

QStringList SizePaste::sizesOf(const QString &goods)
{
    QStringList sizes;
    // On failure an empty list comes back, so any row with cells then fails the size-count check.
    if (const db::Result r = SizeHeadings::goodsSizes(m_dm->database(), goods, &sizes); !r)
        Prompt::error(r.message(), m_grid);
    return sizes;
}

bool SizePaste::takesNegative(const QModelIndex &cell) const
{
    // Asks the cell's own editor whether a minus sign may be typed there.
    QAbstractItemDelegate *delegate = m_grid->itemDelegateForIndex(cell);
    // A throwaway editor, built with a default option, is asked whether "-1" may be typed. With no
    // line edit or no validator, negatives are allowed. The editor is deleted afterwards.
    QStyleOptionViewItem option;
    QWidget *editor = delegate ? delegate->createEditor(m_grid->viewport(), option, cell) : nullptr;
    bool takes = true;
    if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && edit->validator()) {
        QString minus = QStringLiteral("-1");
        int pos = 0;
        takes = edit->validator()->validate(minus, pos) != QValidator::Invalid;
    }
    delete editor;
    return takes;
}

bool SizePaste::paste(const QString &block)
{
    const QModelIndex at = m_grid->currentIndex();
    const int first = at.isValid() ? sizeNumber(m_model->column(at.column()).field) : 0;
    if (!m_model->isEditable() || first < 1)
        return false;
    const QList<QStringList> rows = cells(block);
    if (rows.isEmpty())
        return false;

    // Rows that begin with a goods code and one of its colours say which line they fill.
    bool carries = true;
    // A single row that fails the test puts the whole block in positional mode.
    for (const QStringList &r : rows)
        carries = carries && r.size() >= 3 && goodsRow(r.at(0)) >= 0 && hasColour(r.at(0), r.at(1));
    const int goodsColumn = m_model->columnOf(QStringLiteral("goodsid"));
    const int colourColumn = m_model->columnOf(QStringLiteral("colorno"));
    auto lineGoods = [&](int row) { return text(m_model->rawValue(row, goodsColumn)); };
    auto lineColour = [&](int row) { return text(m_model->rawValue(row, colourColumn)); };

    QList<Target> targets;
    for (int i = 0; i < rows.size(); ++i) {
        Target t;
        t.blockRow = i + 1;
        if (carries) {
            t.goods = rows[i].at(0);
            t.colour = rows[i].at(1);
            t.cells = rows[i].mid(2);
            // Two block rows with the same goods and colour would write the same line, so the
            // block is refused.
            for (const Target &earlier : std::as_const(targets))
                if (earlier.goods == t.goods && earlier.colour == t.colour)
                    return refuse(QStringLiteral("第%1行与第%2行是同一货品颜色").arg(t.blockRow).arg(earlier.blockRow));
            // With no such line, t.row stays -1 and write appends one.
            for (int r = 0; r < m_model->rowCount() && t.row < 0; ++r)
                if (lineGoods(r) == t.goods && lineColour(r) == t.colour)
                    t.row = r;
            if (t.row < 0)
                t.goodsListRow = goodsRow(t.goods);
        } else {
            // Block row i goes to grid row at.row()+i, and positional rows never add lines. From
            // row 3 of five rows, a 4-row block would need rows 3 to 6, so it is refused with 2
            // rows left.
            t.row = at.row() + i;
            if (t.row >= m_model->rowCount())
                return refuse(QStringLiteral("粘贴内容有%1行，从当前行起只有%2行；不带货品编码和颜色的内容不能增加行")
                                  .arg(rows.size())
                                  .arg(m_model->rowCount() - at.row()));
            t.goods = lineGoods(t.row);
            t.colour = lineColour(t.row);
            t.cells = rows[i];
            if (t.goods.isEmpty() || t.colour.isEmpty())
                return refuse(QStringLiteral("第%1行要粘贴到的单据行还没有货品编码和颜色").arg(t.blockRow));
        }
        const QStringList sizes = sizesOf(t.goods);
        // With first=3 and a goods of five sizes, 4 cells need 2+4=6 sizes. That is more than 5,
        // so the row is refused, saying only 3 sizes remain from the third.
        if (first - 1 + t.cells.size() > sizes.size())
            return refuse(QStringLiteral("第%1行有%2个尺码数，货品%3从第%4个尺码起只有%5个尺码")
                              .arg(t.blockRow)
                              .arg(t.cells.size())
                              .arg(t.goods)
                              .arg(first)
                              .arg(qMax(0, int(sizes.size()) - first + 1)));
        for (int j = 0; j < t.cells.size(); ++j) {
            const QString cell = t.cells.at(j);
            const QString where = QStringLiteral("第%1行第%2列“%3”（货品%4 颜色%5 尺码%6）")
                                      .arg(t.blockRow)
                                      .arg(j + 1 + (carries ? 2 : 0))
                                      .arg(cell, t.goods, t.colour, sizes.at(first - 1 + j));
            if (cell.isEmpty()) {
                t.values << QVariant();
                continue;
            }
            bool ok = false;
            const int n = cell.toInt(&ok);
            if (!ok)
                return refuse(where + QStringLiteral("不是整数"));
            // For a new line, the cell of the current row in the same column stands for it.
            const QModelIndex cellIndex = m_model->index(t.row >= 0 ? t.row : at.row(), at.column() + j);
            if (n < 0 && !takesNegative(cellIndex))
                return refuse(where + QStringLiteral("不能为负数"));
            t.values << n;
        }
        targets << t;
    }
    // Reached only when every row and cell has passed, so a refusal leaves the lines untouched.
    return write(targets, first);
}

bool SizePaste::write(const QList<Target> &targets, int firstSize)
{
    const bool inserting = m_lines->state() == Dataset::State::Insert;
    // A line being inserted is taken to sit at row rowCount(). A target on that row is the insert
    // itself and is filled in place.
    const int insertRow = m_lines->rowCount();
    bool insertIsTarget = false;
    for (const Target &t : targets)
        insertIsTarget = insertIsTarget || (inserting && t.row == insertRow);
    // A new line nobody filled is no line; one that was filled is stored with the others.
    if (inserting && !insertIsTarget && text(m_lines->value(QStringLiteral("goodsid"))).isEmpty())
        m_lines->cancel();

    int widest = schema::SizeColumns::count;
    // widest starts at SizeColumns::count, and the result of widestGroup is not checked.
    SizeHeadings::widestGroup(m_dm->database(), &widest);
    db::TransactionGuard guard(m_dm->database());
    if (const db::Result r = guard.started(); !r) {
        Prompt::error(r.message(), m_grid);
        return false;
    }
    bool ok = true;
    for (const Target &t : targets) {
        // An existing line is selected and put into edit. A new one is appended and filled from
        // its goods list row, colour and widest group.
        if (t.row >= 0 && !(inserting && t.row == insertRow)) {
            ok = m_lines->setCurrentRow(t.row) && m_lines->edit();
        } else if (t.row < 0) {
            ok = m_lines->append().ok();
            if (ok) {
                LineValues::takeGoods(*m_lines, *m_goods, t.goodsListRow, m_d);
                m_lines->setValue(QStringLiteral("colorno"), t.colour);
                m_lines->setValue(QStringLiteral("sizeindex"), widest);
            }
        }
        if (!ok)
            break;
        for (int j = 0; j < t.values.size(); ++j)
            m_lines->setValue(schema::SizeColumns::name(firstSize + j), t.values.at(j));
        LineValues::recompute(*m_lines, m_d.kind);
        if (!(ok = m_lines->post().ok()))
            break;
    }
    // Any failed step or commit rolls back every line of the block and reloads the lines.
    if (!ok || !guard.commit()) {
        // The data module has told the clerk why; the lines show what is stored.
        guard.rollback();
        m_lines->refresh();
        return false;
    }
    // The cursor returns to the first target's row, clamped to the last row. A block starting with
    // a new line leaves the cursor where posting put it.
    if (targets.first().row >= 0)
        m_lines->setCurrentRow(qMin(targets.first().row, m_lines->rowCount() - 1));
    m_model->currentRowChanged();
    emit pasted();
    return true;
}
