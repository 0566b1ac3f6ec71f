/*
 * On a click, copies every row of the lines dataset, lets LabelService turn them into pieces for
 * that table, and opens a label print dialog for those pieces, or tells the user when there are
 * none.
 */
#include "client/labels/DocumentLabelsButton.h"

#include "client/labels/LabelPrintDialog.h"
#include "engine/data/Dataset.h"
#include "platform/ui/Prompt.h"

DocumentLabelsButton::DocumentLabelsButton(DataModule *dm, Dataset *lines, QWidget *parent)
    : QToolButton(parent), m_dm(dm), m_lines(lines)
{
    setObjectName(QStringLiteral("PrintLabels"));
    setText(QStringLiteral("打印标签"));
    connect(this, &QToolButton::clicked, this, &DocumentLabelsButton::open);
}

void DocumentLabelsButton::open()
{
    QList<QVariantList> rows;
    for (int r = 0; r < m_lines->rowCount(); ++r)
        rows << m_lines->rowAt(r);
    const QList<LabelService::Piece> pieces = LabelService::piecesOf(m_lines->table(), rows);
    if (pieces.isEmpty()) {
        Prompt::info(QStringLiteral("单据中没有货品，不能打印标签！"), Prompt::defaultCaption(), this);
        return;
    }
    // The dialog deletes itself on close, so the button keeps no pointer to it.
    LabelPrintDialog::forPieces(m_dm, pieces, window())->open();
}
