#pragma once
// The account set's rule for a document that takes out more than is on
// hand, chosen in the rights window: 允许, 提醒 or 禁止. A choice is stored
// at once through the administrator's service and confirmed in a notice.
#include "engine/documents/OversellGuard.h"

#include <QWidget>
#include <functional>

class QComboBox;

class OversellPolicyBox : public QWidget {
    Q_OBJECT
public:
    using Store = std::function<db::Result(OversellGuard::Policy)>;

    OversellPolicyBox(Store store, QWidget *parent = nullptr);

    // Shows the stored rule without storing it again.
    void showPolicy(OversellGuard::Policy policy);
    QComboBox *choices() const { return m_choices; }

    static QString label();  // "超库存出库："
    static QString doneText(OversellGuard::Policy policy);

private:
    void chosen(int index);

    Store m_store;
    QComboBox *m_choices;
    OversellGuard::Policy m_shown = OversellGuard::Policy::Allow;
};
