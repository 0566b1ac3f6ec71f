/*
 * A dialog that deletes itself, built by one of two factories: forGoods asks for a count per
 * colour and size in a table, and forPieces takes pieces ready-made. Both then add the same layout
 * row and buttons. Preview and print turn pieces into labels through collect, save the chosen
 * layout as this machine's setting and hand it to LabelSheet.
 */
#include "client/labels/LabelPrintDialog.h"

#include "client/frame/LoggedIn.h"
#include "client/labels/LabelSheet.h"
#include "engine/barcodes/BarcodeService.h"
#include "engine/data/DataModule.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Prompt.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

LabelPrintDialog::LabelPrintDialog(DataModule *dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("LabelPrintDialog"));
    setWindowTitle(QStringLiteral("打印标签"));
    // Deleting on close lets the factories' callers open the dialog without keeping or deleting
    // it.
    setAttribute(Qt::WA_DeleteOnClose);
}

LabelPrintDialog *LabelPrintDialog::forGoods(DataModule *dm, const QString &goodsId, QWidget *parent)
{
    auto *d = new LabelPrintDialog(dm, parent);
    d->m_goodsId = goodsId;
    LabelService::Offer offer;
    // The error is shown, and the table is then built from whatever the offer holds.
    if (const db::Result r = LabelService::offerOf(dm->database(), goodsId, &offer); !r)
        Prompt::error(r.message(), parent);
    d->m_colours = offer.colourNos;
    QStringList rowTitles;
    // Each row title is the colour number, a space and the name at the same index; a missing name
    // leaves the number and the space.
    for (int i = 0; i < offer.colourNos.size(); ++i)
        rowTitles << offer.colourNos.at(i) + u' ' + offer.colourNames.value(i);
    d->m_counts = new QTableWidget(int(d->m_colours.size()), int(offer.sizes.size()), d);
    d->m_counts->setObjectName(QStringLiteral("LabelCounts"));
    d->m_counts->setHorizontalHeaderLabels(offer.sizes);
    d->m_counts->setVerticalHeaderLabels(rowTitles);
    for (int r = 0; r < d->m_counts->rowCount(); ++r)
        for (int c = 0; c < d->m_counts->columnCount(); ++c) {
            // Every colour and size starts at one label, so the first total is colours times
            // sizes.
            auto *item = new QTableWidgetItem(QStringLiteral("1"));
            item->setTextAlignment(Qt::AlignCenter);
            d->m_counts->setItem(r, c, item);
        }
    d->m_counts->horizontalHeader()->setDefaultSectionSize(48);
    // m_total exists only after buildLayoutRow, so no count may change between this connection and
    // that call.
    connect(d->m_counts, &QTableWidget::itemChanged, d, &LabelPrintDialog::updateTotal);
    auto *title = new QLabel(QStringLiteral("货品%1：每个颜色、尺码打印的张数").arg(goodsId), d);
    auto *layout = new QVBoxLayout(d);
    layout->addWidget(title);
    layout->addWidget(d->m_counts, 1);
    d->buildLayoutRow();
    d->resize(560, 360);
    return d;
}

LabelPrintDialog *LabelPrintDialog::forPieces(DataModule *dm, const QList<LabelService::Piece> &pieces, QWidget *parent)
{
    auto *d = new LabelPrintDialog(dm, parent);
    d->m_pieces = pieces;
    // forPieces has no table; the empty vertical layout is there because buildLayoutRow appends
    // its rows to this->layout() taken as a QVBoxLayout.
    new QVBoxLayout(d);
    d->buildLayoutRow();
    d->resize(480, 120);
    return d;
}

void LabelPrintDialog::buildLayoutRow()
{
    // The boxes start from the saved layout, and their ranges match the clamps in
    // LabelLayout::fromSettings, so a saved value always fits.
    const LabelLayout saved = LabelLayout::fromSettings();
    auto mm = [this](double value, double low, double high) {
        auto *box = new QDoubleSpinBox(this);
        box->setRange(low, high);
        // With no decimals the box holds whole millimetres, so a fractional saved size is rounded
        // when shown and read back.
        box->setDecimals(0);
        box->setSuffix(QStringLiteral(" mm"));
        box->setValue(value);
        return box;
    };
    m_width = mm(saved.width, 15, 200);
    m_height = mm(saved.height, 10, 200);
    m_across = new QSpinBox(this);
    m_across->setRange(1, 10);
    m_across->setValue(saved.across);
    m_roll = new QCheckBox(QStringLiteral("标签打印机（每张一页）"), this);
    m_roll->setChecked(saved.roll);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("标签宽"), this));
    row->addWidget(m_width);
    row->addWidget(new QLabel(QStringLiteral("高"), this));
    row->addWidget(m_height);
    row->addWidget(new QLabel(QStringLiteral("每行"), this));
    row->addWidget(m_across);
    row->addWidget(m_roll);
    row->addStretch();
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("LabelTotal"));
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *preview = buttons->addButton(QStringLiteral("预览"), QDialogButtonBox::ActionRole);
    QPushButton *print = buttons->addButton(QStringLiteral("打印"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    preview->setObjectName(QStringLiteral("preview"));
    print->setObjectName(QStringLiteral("print"));
    connect(preview, &QPushButton::clicked, this, &LabelPrintDialog::preview);
    connect(print, &QPushButton::clicked, this, &LabelPrintDialog::print);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_total, 1);
    bottom->addWidget(buttons);
    auto *main = static_cast<QVBoxLayout *>(this->layout());
    main->addLayout(row);
    main->addLayout(bottom);
    updateTotal();
}

// Gap and margin have no boxes, so they keep their saved values; only width, height, across and
// roll come from the dialog.
LabelLayout LabelPrintDialog::labelLayout() const
{
    LabelLayout l = LabelLayout::fromSettings();
    l.width = m_width->value();
    l.height = m_height->value();
    l.across = m_across->value();
    l.roll = m_roll->isChecked();
    return l;
}

QList<LabelService::Piece> LabelPrintDialog::pieces() const
{
    // Without a count table (forPieces) the given pieces are returned unchanged.
    if (!m_counts)
        return m_pieces;
    QList<LabelService::Piece> out;
    for (int r = 0; r < m_counts->rowCount(); ++r)
        for (int c = 0; c < m_counts->columnCount(); ++c) {
            // A cell that is no whole number counts 0; it is left out like zero or negative
            // counts. Sizes are numbered by column from 1, so column 2 gives size 3.
            const int count = m_counts->item(r, c) ? m_counts->item(r, c)->text().toInt() : 0;
            if (count > 0)
                out << LabelService::Piece{m_goodsId, m_colours.value(r), c + 1, count};
        }
    return out;
}

void LabelPrintDialog::updateTotal()
{
    int total = 0;
    for (const LabelService::Piece &p : pieces())
        total += p.count;
    m_total->setText(QStringLiteral("共%1张标签").arg(total));
}

bool LabelPrintDialog::collect(QList<LabelService::Label> *labels)
{
    const QList<LabelService::Piece> wanted = pieces();
    QStringList uncoded;
    const QSqlDatabase database = m_dm->database();
    db::Result r = LabelService::labels(database, wanted, labels, &uncoded);
    // When some goods have no barcode and the user agrees, each gets one generated as the
    // logged-in operator. The loop stops at the first failure, and only if all succeed are the
    // labels asked for again.
    if (r && !uncoded.isEmpty()
        && Prompt::confirm(QStringLiteral("货品%1还没有条码，是否现在生成？").arg(uncoded.join(u'、')), Prompt::defaultCaption(), this)) {
        const OperatorSession *by = LoggedIn::operatorOf(m_dm, this);
        if (!by)
            return false;
        for (const QString &goods : std::as_const(uncoded))
            if (r = BarcodeService(database).generate(*by, goods); !r)
                break;
        if (r)
            r = LabelService::labels(database, wanted, labels, &uncoded);
    }
    if (!r) {
        // Refusals are shown as information, other failures as errors.
        r.isRefused() ? Prompt::info(r.message(), Prompt::defaultCaption(), this) : Prompt::error(r.message(), this);
        return false;
    }
    if (labels->isEmpty()) {
        Prompt::info(QStringLiteral("没有可打印的标签！"), Prompt::defaultCaption(), this);
        return false;
    }
    return true;
}

void LabelPrintDialog::preview()
{
    QList<LabelService::Label> labels;
    if (!collect(&labels))
        return;
    // The layout is saved only once there are labels to show, so a run that finds nothing changes
    // no setting.
    labelLayout().save();
    LabelSheet::preview(this, labels, labelLayout());
}

void LabelPrintDialog::print()
{
    QList<LabelService::Label> labels;
    if (!collect(&labels))
        return;
    labelLayout().save();
    // A non-empty path from printOut is reported as the file the labels went to, in the "prints"
    // folder under the home directory; the dialog closes either way.
    const QString file = LabelSheet::printOut(QDir(Settings::homeDir()).filePath(QStringLiteral("prints")), QStringLiteral("标签"),
                                              labels, labelLayout());
    if (!file.isEmpty())
        Prompt::info(QStringLiteral("没有打印机，已打印到文件：") + QDir::toNativeSeparators(file), Prompt::defaultCaption(), this);
    accept();
}
