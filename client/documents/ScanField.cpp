/*
 * Implements the scan strip: a label and a box that are enabled only while entering. While
 * entering, the strip also filters events application-wide. Enter in the box, or Enter in the
 * goods pick over a known barcode, leads to scan. scan parses the count and code, looks the code
 * up and checks the goods and size. It stores any line being typed, then adds the count to the
 * size cell of the line with that goods and colour, appending that line if there is none. Last it
 * computes and posts the line and puts the grid cursor on that cell.
 */
#include "client/documents/ScanField.h"

#include "client/documents/DocumentDescription.h"
#include "client/documents/LinesPanel.h"
#include "client/frame/DatasetModel.h"
#include "engine/barcodes/BarcodeService.h"
#include "engine/barcodes/ScanInput.h"
#include "engine/data/DataModule.h"
#include "engine/data/Dataset.h"
#include "engine/documents/SizeHeadings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/Prompt.h"
#include "schema/SizeColumns.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {
QString text(const QVariant &v) { return Dataset::valueText(v); }
}  // namespace

ScanField::ScanField(const DocumentDescription &description, DataModule *dm, LinesPanel *panel, QWidget *parent)
    : QWidget(parent), m_d(description), m_dm(dm), m_panel(panel)
{
    setObjectName(QStringLiteral("ScanStrip"));
    auto *label = new QLabel(QStringLiteral("扫描条码:"), this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("ScanField"));
    m_edit->setPlaceholderText(QStringLiteral("扫描或输入条码后回车；3*条码 为三件"));
    // A count, "*" and the longest code.
    m_edit->setMaxLength(40);
    label->setBuddy(m_edit);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(label);
    layout->addWidget(m_edit, 1);
    connect(m_edit, &QLineEdit::returnPressed, this, &ScanField::enterPressed);
    setEntering(false);
}

void ScanField::setEntering(bool entering)
{
    // The filter is installed and removed only when the state changes, so one entering period
    // holds it once.
    if (entering != m_entering) {
        // The goods pick is a dialog of its own: its Enter is heard application-wide.
        if (entering)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }
    m_entering = entering;
    // Leaving entering disables the box and drops whatever was half typed.
    m_edit->setEnabled(entering);
    if (!entering)
        m_edit->clear();
}

int ScanField::widestGroup()
{
    // The widest size group is read once and cached; -1 means not read yet. A failed read falls
    // back to SizeHeadings::Columns.
    if (m_widest < 0 && !SizeHeadings::widestGroup(m_dm->database(), &m_widest))
        m_widest = SizeHeadings::Columns;
    return m_widest;
}

bool ScanField::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows the Enter, so the pick never sees it.
    if (event->type() == QEvent::KeyPress && scannedIntoPick(watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool ScanField::scannedIntoPick(QObject *watched, QEvent *event)
{
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Every condition must hold: entering, an Enter key, and the active modal widget is a
    // LookupDialog owned by the panel that contains the watched widget. The grid cursor must also
    // be on the goodsid column.
    if (!m_entering || (key != Qt::Key_Return && key != Qt::Key_Enter))
        return false;
    auto *pick = qobject_cast<LookupDialog *>(QApplication::activeModalWidget());
    if (!pick || pick->parentWidget() != m_panel || !pick->isAncestorOf(qobject_cast<QWidget *>(watched)))
        return false;
    const QModelIndex current = m_panel->grid()->currentIndex();
    if (!current.isValid() || m_panel->model()->column(current.column()).field != u"goodsid")
        return false;
    // What a clerk types there is a goods code; what a scanner types, a known code.
    const QString typed = pick->searchLine()->text();
    const ScanInput input = ScanInput::parse(typed);
    std::optional<BarcodeService::Entry> known;
    // A malformed or unknown code, or a failed lookup, returns false. The pick then handles Enter
    // as a goods search, as it does for a typed goods code.
    if (!input.problem.isEmpty() || !BarcodeService(m_dm->database()).find(input.code, &known) || !known)
        return false;
    // The pick is closed without a choice before scanning. The Enter counts as handled even when
    // the scan is refused.
    pick->reject();
    // The new line is added through the grid's action whose objectName is "AddLine".
    if (scan(typed)) {
        // On to a new line's goods cell, ready for the next scan.
        for (QAction *a : m_panel->grid()->actions())
            if (a->objectName() == u"AddLine")
                a->trigger();
    }
    return true;
}

void ScanField::enterPressed()
{
    const QString typed = m_edit->text();
    if (typed.trimmed().isEmpty())
        return;
    // The box is cleared only on success. A refused code stays selected, so the next scan replaces
    // it.
    if (scan(typed))
        m_edit->clear();
}

bool ScanField::refuse(const QString &message)
{
    QApplication::beep();
    Prompt::info(message, Prompt::defaultCaption(), this);
    // The next scan replaces what was typed.
    m_edit->setFocus();
    m_edit->selectAll();
    // Always false, so callers can return refuse(...) directly.
    return false;
}

bool ScanField::scan(const QString &typed)
{
    // scan is public. Outside entering it does nothing and shows nothing.
    if (!m_entering)
        return false;
    const ScanInput input = ScanInput::parse(typed);
    if (!input.problem.isEmpty())
        return refuse(input.problem);
    std::optional<BarcodeService::Entry> found;
    if (const db::Result r = BarcodeService(m_dm->database()).find(input.code, &found); !r)
        return refuse(r.message());
    if (!found)
        return refuse(QStringLiteral("条码%1不存在！").arg(input.code));
    const BarcodeService::Entry &piece = *found;
    if (piece.goods.value(QStringLiteral("stopflag")).toBool())
        return refuse(QStringLiteral("货品%1已暂停使用！").arg(piece.goodsId));
    // An empty size name, or a size number above the widest group, has no column on the line.
    if (piece.sizeName.isEmpty() || piece.sizeNo > widestGroup())
        return refuse(QStringLiteral("条码%1的尺码不在货品%2的尺码中！").arg(input.code, piece.goodsId));

    Dataset *lines = m_panel->lines();
    // A line being typed is stored first, as leaving it would.
    if (lines->isEditing() && !m_panel->finishLine())
        return false;
    int row = -1;
    const int goodsField = lines->fieldIndex(QStringLiteral("goodsid"));
    const int colourField = lines->fieldIndex(QStringLiteral("colorno"));
    // The first line with the same goods and colour as text wins. With matches on rows 2 and 5,
    // row 2 gets the piece.
    for (int r = 0; r < lines->rowCount() && row < 0; ++r)
        if (text(lines->valueAt(r, goodsField)) == piece.goodsId && text(lines->valueAt(r, colourField)) == piece.colourNo)
            row = r;
    const QString size = schema::SizeColumns::name(piece.sizeNo);
    if (row >= 0) {
        if (!lines->setCurrentRow(row) || !lines->edit())
            return false;
    } else {
        // A new line copies the goods' fields, its brand into the description's brand field and,
        // only when the description names one, its price. sizeindex is set to the widest group.
        if (!lines->append())
            return false;
        // The goods' fields and price, as picking the goods fills them.
        for (const char *field : {"goodsid", "name", "modal", "unit", "kind"})
            lines->setValue(QString::fromLatin1(field), piece.goods.value(QString::fromLatin1(field)));
        lines->setValue(m_d.lineBrandField, piece.goods.value(QStringLiteral("brand")));
        if (!m_d.goodsPriceField.isEmpty())
            lines->setValue(QStringLiteral("unitprice"), piece.goods.value(m_d.goodsPriceField));
        lines->setValue(QStringLiteral("colorno"), piece.colourNo);
        lines->setValue(QStringLiteral("sizeindex"), widestGroup());
    }
    // An empty cell reads as 0. A cell holding 2, scanned with "3*code", becomes 5.
    lines->setValue(size, lines->value(size).toLongLong() + input.count);
    m_panel->run(DocumentDescription::Command::ComputeLine);
    // A failed post cancels the whole change, including an appended line.
    if (!lines->post()) {
        // The data module has said why.
        lines->cancel();
        QApplication::beep();
        m_edit->setFocus();
        return false;
    }
    // The cursor moves only when the size column is shown in the model.
    const int column = m_panel->model()->columnOf(size);
    if (column >= 0)
        m_panel->grid()->setCurrentCell(m_panel->model()->currentDisplayRow(), column);
    // The box takes the focus back only when no modal dialog is open.
    if (!QApplication::activeModalWidget())
        m_edit->setFocus();
    return true;
}
