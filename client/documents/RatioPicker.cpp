/*
 * Puts a "尺码配比" action, on F7, into the line menu and the grid. pick checks that the current line
 * can be filled and finds its goods' size group and that group's ratios. It then opens
 * RatioDialog, whose confirm calls apply. apply turns the chosen code and number of packs into
 * size values and writes them, with boxqty, onto the current line. It then recomputes the line and
 * emits filled.
 */
#include "client/documents/RatioPicker.h"

#include "client/documents/DocumentDescription.h"
#include "client/documents/LineValues.h"
#include "client/documents/RatioDialog.h"
#include "client/frame/DatasetModel.h"
#include "engine/data/DataModule.h"
#include "engine/data/Dataset.h"
#include "engine/masterdata/SizeRatios.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Prompt.h"
#include "schema/SizeColumns.h"

#include <QAction>
#include <QMenu>

QString RatioPicker::noGoodsText() { return QStringLiteral("请先选择货品！"); }

RatioPicker::RatioPicker(const DocumentDescription &description, DataModule *dm, DataGrid *grid, DatasetModel *model,
                         QMenu *menu, QWidget *parent)
    : QObject(parent), m_d(description), m_dm(dm), m_grid(grid), m_model(model), m_lines(dm->dataset(description.lineDataset)),
      m_parent(parent)
{
    m_action = menu->addAction(QStringLiteral("尺码配比(&B)..."), this, &RatioPicker::pick);
    m_action->setObjectName(QStringLiteral("SizeRatio"));
    // With WidgetWithChildrenShortcut, F7 works only while the focus is inside a widget that holds
    // the action, such as the grid or its cell editors.
    m_action->setShortcut(QKeySequence(Qt::Key_F7));
    m_action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    grid->addAction(m_action);
}

QString RatioPicker::goods() const { return Dataset::valueText(m_lines->value(QStringLiteral("goodsid"))); }

void RatioPicker::pick()
{
    // Nothing happens when the document is not editable, or when no line is being edited and no
    // row is current.
    if (!m_model->isEditable() || (!m_lines->isEditing() && m_lines->currentRow() < 0))
        return;
    const QString code = goods();
    if (code.isEmpty()) {
        Prompt::info(noGoodsText(), Prompt::defaultCaption(), m_parent);
        return;
    }
    QString group;
    QList<SizeRatio> ratios;
    // The ratios are fetched only when the group lookup succeeded. A failure of either lookup is
    // shown as an error and no dialog opens.
    db::Result r = SizeRatios::groupOf(m_dm->database(), code, &group);
    if (r)
        r = SizeRatios::ofGroup(m_dm->database(), group, &ratios);
    if (!r) {
        Prompt::error(r.message(), m_parent);
        return;
    }
    // apply's result is what the dialog's confirm gets back.
    RatioDialog dialog(code, group, ratios, [this](const QString &ratio, int packs) { return apply(ratio, packs); }, m_parent);
    dialog.exec();
}

bool RatioPicker::apply(const QString &code, int packs)
{
    if (!m_model->isEditable())
        return false;
    const QString line = goods();
    if (line.isEmpty()) {
        Prompt::info(noGoodsText(), Prompt::defaultCaption(), m_parent);
        return false;
    }
    SizeRatio ratio;
    QVariantList sizes;
    // A refused result, such as a code of another size group, becomes a notice. Any other failure
    // becomes an error. In both cases the line is untouched and the dialog gets false.
    db::Result r = SizeRatios::forGoods(m_dm->database(), code, line, &ratio);
    if (r)
        r = SizeRatios::fill(ratio, packs, &sizes);
    if (!r) {
        r.isRefused() ? Prompt::info(r.message(), Prompt::defaultCaption(), m_parent) : Prompt::error(r.message(), m_parent);
        return false;
    }
    // A line not yet in edit is put into edit here. If that fails, apply returns false without a
    // prompt.
    if (!m_lines->isEditing() && !m_lines->edit())
        return false;
    // sizes[k] goes to size column k+1, so three values fill the first three size columns. Columns
    // past the list keep their values.
    for (int k = 0; k < sizes.size(); ++k)
        m_lines->setValue(schema::SizeColumns::name(k + 1), sizes.at(k));
    m_lines->setValue(QStringLiteral("boxqty"), packs);
    // Recomputing after the sizes and boxqty are set lets the line's derived values follow the new
    // quantities. currentRowChanged then lets the grid show them.
    LineValues::recompute(*m_lines, m_d.kind);
    m_model->currentRowChanged();
    emit filled();
    return true;
}
