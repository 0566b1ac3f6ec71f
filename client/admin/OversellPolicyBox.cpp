/*
 * A labelled combo box lists every oversell policy, and each item carries the policy's int value.
 * showPolicy sets the box without storing anything. A user's pick goes to the store function: on
 * success a notice confirms it and it becomes the shown policy; on failure a message appears and
 * the box returns to the last shown policy.
 */
#include "client/admin/OversellPolicyBox.h"

#include "platform/ui/Prompt.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

OversellPolicyBox::OversellPolicyBox(Store store, QWidget *parent)
    : QWidget(parent), m_store(std::move(store)), m_choices(new QComboBox(this))
{
    m_choices->setObjectName(QStringLiteral("oversellPolicy"));
    for (OversellGuard::Policy p : OversellGuard::policies())
        m_choices->addItem(OversellGuard::policyText(p), int(p));
    m_choices->setToolTip(QStringLiteral("单据出库超过库存时：允许照常出库、提醒后由有权限的人员确认，或禁止出库"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(new QLabel(label(), this));
    layout->addWidget(m_choices, 1);
    connect(m_choices, &QComboBox::activated, this, &OversellPolicyBox::chosen);
}

QString OversellPolicyBox::label() { return QStringLiteral("超库存出库："); }

QString OversellPolicyBox::doneText(OversellGuard::Policy policy)
{
    return QStringLiteral("超库存出库已设为：") + OversellGuard::policyText(policy);
}

void OversellPolicyBox::showPolicy(OversellGuard::Policy policy)
{
    m_shown = policy;
    // The box's signals are blocked while the index is set, so showing a stored rule reaches no
    // listener.
    const QSignalBlocker quiet(m_choices);
    m_choices->setCurrentIndex(m_choices->findData(int(policy)));
}

void OversellPolicyBox::chosen(int index)
{
    const auto policy = OversellGuard::Policy(m_choices->itemData(index).toInt());
    // Picking the policy already shown stores nothing and shows no notice.
    if (policy == m_shown)
        return;
    const db::Result r = m_store(policy);
    if (!r) {
        // A refusal is shown as an information notice; any other failure is shown as an error.
        r.isRefused() ? Prompt::info(r.message(), Prompt::defaultCaption(), this) : Prompt::error(r.message(), this);
        // m_shown still holds the previous policy, so this puts the box back on it.
        showPolicy(m_shown);
        return;
    }
    m_shown = policy;
    Prompt::info(doneText(policy), Prompt::defaultCaption(), this);
}
