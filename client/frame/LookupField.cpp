/*
 * A read-only line edit with an ellipsis button that stays hidden until setEditable. While
 * editable, the event filter turns keys on the edit into pickRequested or cleared and swallows
 * them, so nothing is typed into the text. The value changes only through setText from outside.
 */
#include "client/frame/LookupField.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

LookupField::LookupField(QWidget *parent) : QWidget(parent)
{
    m_edit = new QLineEdit(this);
    m_edit->setReadOnly(true);
    m_button = new QToolButton(this);
    m_button->setText(QStringLiteral("…"));
    // NoFocus keeps focus on the edit, where the key filter listens; the widget's own focus is
    // passed there as well.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->hide();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    setFocusProxy(m_edit);
    m_edit->installEventFilter(this);
    connect(m_button, &QToolButton::clicked, this, [this] { emit pickRequested({}); });
}

QString LookupField::text() const { return m_edit->text(); }

void LookupField::setText(const QString &text) { m_edit->setText(text); }

void LookupField::setEditable(bool editable)
{
    m_editable = editable;
    m_button->setVisible(editable);
}

bool LookupField::eventFilter(QObject *watched, QEvent *event)
{
    // While not editable, every key reaches the read-only edit unchanged.
    if (watched == m_edit && event->type() == QEvent::KeyPress && m_editable) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier))
            || key->key() == Qt::Key_Space) {
            emit pickRequested({});
            return true;
        }
        if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
            emit cleared();
            return true;
        }
        const QString typed = key->text();
        // Ctrl and Alt chords pass through so shortcuts keep working; a plain printable character
        // such as "A" opens the list with "A" as its search text.
        if (!typed.isEmpty() && typed.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            emit pickRequested(typed);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
