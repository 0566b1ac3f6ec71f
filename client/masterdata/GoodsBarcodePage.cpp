/*
 * Lists the barcodes of the goods row current in m_goods, one model row per code, and rebuilds
 * that list whenever the current goods row changes or the goods rows are reset. Each command reads
 * the goods id or the selected code, calls BarcodeService on the data module's database, hands the
 * result to report, and on success calls reload, which rebuilds the whole model and selects again
 * the code that was selected before. Commands that write ask LoggedIn for an operator and do
 * nothing when there is none.
 */
#include "client/masterdata/GoodsBarcodePage.h"

#include "client/frame/LoggedIn.h"
#include "client/labels/LabelPrintDialog.h"
#include "client/masterdata/AddBarcodeDialog.h"
#include "engine/barcodes/BarcodeService.h"
#include "engine/data/DataModule.h"
#include "engine/data/Dataset.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Prompt.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {
// Columns follows the five columns, so it gives the column count used to size the model.
enum Column { Colour, Size, Code, ForLabels, Source, Columns };
}

GoodsBarcodePage::GoodsBarcodePage(DataModule *dm, Dataset *goods, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_goods(goods)
{
    setObjectName(QStringLiteral("barcodePage"));
    m_model = new QStandardItemModel(0, Columns, this);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("barcodeGrid"));
    m_grid->setSourceModel(m_model);
    m_grid->setColumns({{Colour, QStringLiteral("颜色"), 10},
                        {Size, QStringLiteral("尺码"), 6},
                        {Code, QStringLiteral("条码"), 16},
                        {ForLabels, QStringLiteral("标签"), 4},
                        {Source, QStringLiteral("来源"), 6}});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto *buttons = new QHBoxLayout;
    const QList<std::pair<QString, void (GoodsBarcodePage::*)()>> commands{
        {QStringLiteral("生成条码"), &GoodsBarcodePage::generate},
        {QStringLiteral("添加条码"), &GoodsBarcodePage::addCode},
        {QStringLiteral("设为标签条码"), &GoodsBarcodePage::markForLabels},
        {QStringLiteral("删除条码"), &GoodsBarcodePage::removeCode},
        {QStringLiteral("打印标签"), &GoodsBarcodePage::printLabels}};
    for (const auto &[caption, slot] : commands) {
        auto *button = new QPushButton(caption, this);
        // Each button is named after its caption.
        button->setObjectName(caption);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);
    connect(m_goods, &Dataset::currentChanged, this, &GoodsBarcodePage::reload);
    connect(m_goods, &Dataset::rowsReset, this, &GoodsBarcodePage::reload);
}

QString GoodsBarcodePage::goodsId() const
{
    // An empty dataset gives an empty id, which every command here treats as no goods chosen.
    return m_goods->isEmpty() ? QString() : Dataset::valueText(m_goods->value(QStringLiteral("goodsid")));
}

QString GoodsBarcodePage::currentCode() const
{
    const int row = m_grid->currentSourceRow();
    // With no grid row selected the code is empty, which markForLabels and removeCode treat as
    // nothing to act on.
    return row < 0 ? QString() : m_model->item(row, Code)->text();
}

bool GoodsBarcodePage::report(const db::Result &result)
{
    if (result.ok())
        return true;
    // A refused result is shown as information and any other failure as an error; either way false
    // stops the caller.
    result.isRefused() ? Prompt::info(result.message(), Prompt::defaultCaption(), this) : Prompt::error(result.message(), this);
    return false;
}

void GoodsBarcodePage::reload()
{
    // The selected code is read before the model is cleared, because clearing it loses the
    // selection.
    const QString keep = currentCode();
    m_model->removeRows(0, m_model->rowCount());
    // With no goods or no database connection the grid is left empty.
    if (goodsId().isEmpty() || !m_dm->isConnected())
        return;
    QList<BarcodeService::Entry> entries;
    if (!report(BarcodeService(m_dm->database()).codesOf(goodsId(), &entries)))
        return;
    for (const BarcodeService::Entry &e : std::as_const(entries)) {
        QList<QStandardItem *> row;
        for (const QString &text : {e.colourNo, e.sizeName, e.barcode, e.forLabels ? QStringLiteral("√") : QString(),
                                    e.generated ? QStringLiteral("店内") : QStringLiteral("厂商")})
            row << new QStandardItem(text);
        m_model->appendRow(row);
        // Only the row whose code equals the kept one is selected again; if that code is gone,
        // nothing is selected.
        if (e.barcode == keep)
            m_grid->setCurrentSourceRow(m_model->rowCount() - 1);
    }
}

void GoodsBarcodePage::generate()
{
    if (goodsId().isEmpty())
        return;
    const OperatorSession *by = LoggedIn::operatorOf(m_dm, this);
    if (!by)
        return;
    int made = 0;
    if (!report(BarcodeService(m_dm->database()).generate(*by, goodsId(), &made)))
        return;
    reload();
    // made counts the new codes, so 0 means every colour and size already had a code.
    Prompt::info(made > 0 ? QStringLiteral("已生成%1个条码。").arg(made) : QStringLiteral("每个颜色、尺码都已经有条码。"),
                 Prompt::defaultCaption(), this);
}

void GoodsBarcodePage::addCode()
{
    if (goodsId().isEmpty())
        return;
    AddBarcodeDialog dialog(m_dm, goodsId(), this);
    // Only an accepted dialog reloads the list.
    if (dialog.exec() == QDialog::Accepted)
        reload();
}

void GoodsBarcodePage::markForLabels()
{
    if (currentCode().isEmpty())
        return;
    const OperatorSession *by = LoggedIn::operatorOf(m_dm, this);
    if (by && report(BarcodeService(m_dm->database()).markForLabels(*by, currentCode())))
        reload();
}

void GoodsBarcodePage::removeCode()
{
    const QString code = currentCode();
    if (code.isEmpty()) {
        Prompt::info(QStringLiteral("无记录可删！"), Prompt::defaultCaption(), this);
        return;
    }
    // The code is named in the question, and nothing is removed unless the user confirms.
    if (!Prompt::confirm(QStringLiteral("是否删除条码%1？").arg(code), Prompt::defaultCaption(), this))
        return;
    const OperatorSession *by = LoggedIn::operatorOf(m_dm, this);
    if (by && report(BarcodeService(m_dm->database()).remove(*by, code)))
        reload();
}

void GoodsBarcodePage::printLabels()
{
    if (goodsId().isEmpty())
        return;
    // The dialog is opened over the top-level window rather than over this page.
    LabelPrintDialog::forGoods(m_dm, goodsId(), window())->open();
}
