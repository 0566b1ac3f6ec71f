/*
 * Lets the clerk choose a size ratio and a number of packs for a goods item. It lists the given
 * ratios, copies the current row's code into the code box, and on OK or a double-click passes the
 * trimmed code and the pack count to the accept callback. The dialog closes only when the callback
 * returns true, so the caller can refuse and keep it open.
 */
#include "client/documents/RatioDialog.h"

#include "platform/ui/DataGrid.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

QString RatioDialog::caption() { return QStringLiteral("尺码配比"); }

RatioDialog::RatioDialog(const QString &goods, const QString &group, const QList<SizeRatio> &ratios, Accept accept,
                         QWidget *parent)
    : QDialog(parent), m_accept(std::move(accept)), m_ratios(ratios)
{
    setObjectName(QStringLiteral("RatioDialog"));
    setWindowTitle(caption());
    auto *about = new QLabel(QStringLiteral("货品%1，尺码组%2").arg(goods, group), this);

    // The columns hold the code, the name and the shares text, with rows in m_ratios order, so a
    // source row indexes m_ratios directly.
    m_model = new QStandardItemModel(0, 3, this);
    for (const SizeRatio &r : ratios)
        m_model->appendRow({new QStandardItem(r.code), new QStandardItem(r.name), new QStandardItem(r.shares())});
    m_list = new DataGrid(this);
    m_list->setObjectName(QStringLiteral("ratioList"));
    m_list->setSourceModel(m_model);
    m_list->setColumns({{0, QStringLiteral("配比编码"), 10}, {1, QStringLiteral("配比名称"), 16}, {2, QStringLiteral("配比"), 16}});
    m_list->verticalHeader()->hide();

    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("ratioCode"));
    m_code->setMaxLength(20);
    m_packs = new QSpinBox(this);
    m_packs->setObjectName(QStringLiteral("packs"));
    // At least one pack is always requested, starting from 1.
    m_packs->setRange(1, 99999);
    m_packs->setValue(1);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("配比编码"), m_code);
    form->addRow(QStringLiteral("箱    数"), m_packs);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &RatioDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The chosen row's code goes into the box; a double-click takes it.
    connect(m_list, &DataGrid::currentSourceRowChanged, this, [this](int row) {
        // The bounds check covers -1, reported when no row is current.
        if (row >= 0 && row < m_ratios.size())
            m_code->setText(m_ratios.at(row).code);
    });
    connect(m_list, &DataGrid::rowActivated, this, &RatioDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addWidget(m_list, 1);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(420, 320);
    if (!ratios.isEmpty())
        m_list->setCurrentSourceRow(0);
    // Focus starts on the pack count with its text selected, so typing a number replaces the 1.
    m_packs->setFocus();
    m_packs->selectAll();
}

void RatioDialog::accept()
{
    // An empty code is still passed on, and the callback decides whether to accept it.
    if (m_accept(m_code->text().trimmed(), m_packs->value()))
        QDialog::accept();
}
