/*
 * Offers the goods' colours and sizes, read through LabelService, and a field for the code. On OK
 * the trimmed code goes to BarcodeService with the operator, goods, colour number and size
 * position. The dialog closes only when that call succeeds.
 */
#include "client/masterdata/AddBarcodeDialog.h"

#include "client/frame/LoggedIn.h"
#include "engine/barcodes/BarcodeFormat.h"
#include "engine/barcodes/BarcodeService.h"
#include "engine/barcodes/LabelService.h"
#include "engine/data/DataModule.h"
#include "platform/ui/Prompt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

AddBarcodeDialog::AddBarcodeDialog(DataModule *dm, const QString &goodsId, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_goodsId(goodsId)
{
    setObjectName(QStringLiteral("AddBarcodeDialog"));
    setWindowTitle(QStringLiteral("添加条码"));
    LabelService::Offer offer;
    // A failed read is reported, but the dialog is still built with whatever lists the offer
    // holds.
    if (const db::Result r = LabelService::offerOf(dm->database(), goodsId, &offer); !r)
        Prompt::error(r.message(), parent);
    m_colour = new QComboBox(this);
    // Each item shows the number and the name, and value(i) gives an empty name when the names run
    // short. The item data is the bare colour number that is sent to add.
    for (int i = 0; i < offer.colourNos.size(); ++i)
        m_colour->addItem(offer.colourNos.at(i) + u' ' + offer.colourNames.value(i), offer.colourNos.at(i));
    m_size = new QComboBox(this);
    // Sizes carry their 1-based position as data, so choosing the first size sends 1.
    for (int i = 0; i < offer.sizes.size(); ++i)
        m_size->addItem(offer.sizes.at(i), i + 1);
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("code"));
    m_code->setMaxLength(BarcodeFormat::MaxLength);
    m_code->setPlaceholderText(QStringLiteral("扫描或输入厂商条码"));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &AddBarcodeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("货品编码:"), new QLineEdit(goodsId, this));
    // Row 0 is the goods code row, which is shown but cannot be edited.
    form->itemAt(0, QFormLayout::FieldRole)->widget()->setEnabled(false);
    form->addRow(QStringLiteral("颜色:"), m_colour);
    form->addRow(QStringLiteral("尺码:"), m_size);
    form->addRow(QStringLiteral("条码:"), m_code);
    form->addRow(buttons);
    m_code->setFocus();
}

void AddBarcodeDialog::accept()
{
    const OperatorSession *by = LoggedIn::operatorOf(m_dm, this);
    // Without a logged-in operator, the dialog stays open and nothing is added.
    if (!by)
        return;
    const db::Result r = BarcodeService(m_dm->database())
                             .add(*by, m_code->text().trimmed(), m_goodsId, m_colour->currentData().toString(), m_size->currentData().toInt());
    if (!r) {
        r.isRefused() ? Prompt::info(r.message(), Prompt::defaultCaption(), this) : Prompt::error(r.message(), this);
        // Selecting the code lets the next scan or typing replace it whole.
        m_code->setFocus();
        m_code->selectAll();
        return;
    }
    QDialog::accept();
}
