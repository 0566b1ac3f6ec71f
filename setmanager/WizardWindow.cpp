/*
 * Builds the frame shared by every step window: a picture strip, a body layout that subclasses
 * fill, a separator line and a right-aligned button row. Each window centres itself on the screen
 * when shown. Closing a window, or pressing Esc on a dialog frame, ends the whole wizard instead
 * of closing one step. FileNameBox pairs a line edit with a browse button. BusyScope shows the
 * wait cursor and an optional busy label for as long as it lives.
 */
#include "setmanager/WizardWindow.h"

#include "setmanager/Wizard.h"
#include "setmanager/WizardPicture.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace setmanager {

WizardWindow::WizardWindow(Wizard &wizard, Frame frame, const QString &objectName, const QString &caption, QSize size,
                           int pictureHeight)
    : QDialog(nullptr), m_wizard(wizard), m_frame(frame)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    if (frame == Frame::Window)
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                       | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    else
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                       | Qt::WindowCloseButtonHint);
    // The window is fixed at the given size; the layouts below must fit inside it.
    setFixedSize(size);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new WizardPicture(caption, pictureHeight, this));

    auto *content = new QWidget(this);
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(14, 10, 14, 4);
    m_body->setSpacing(6);
    // Stretch factor 1 gives all spare height to the body, so the picture, the line and the
    // buttons keep their natural heights.
    outer->addWidget(content, 1);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);

    m_buttons = new QHBoxLayout;
    m_buttons->setContentsMargins(10, 8, 10, 10);
    m_buttons->setSpacing(6);
    // The stretch added first pushes every later button to the right edge.
    m_buttons->addStretch(1);
    outer->addLayout(m_buttons);
}

QPushButton *WizardWindow::addButton(const QString &objectName, const QString &text, const QString &shortcut)
{
    auto *b = new QPushButton(text, this);
    b->setObjectName(objectName);
    // In a QDialog a focused push button would otherwise become the default button, and Enter
    // would press it.
    b->setAutoDefault(false);
    // The texts carry their mnemonic in brackets; Alt and the letter press it.
    if (!shortcut.isEmpty())
        b->setShortcut(QKeySequence(shortcut));
    b->setMinimumWidth(76);
    m_buttons->addWidget(b);
    return b;
}

QPushButton *WizardWindow::button(const QString &objectName) const
{
    // Searches all descendants by object name and returns null when none matches.
    return findChild<QPushButton *>(objectName);
}

QLineEdit *WizardWindow::addLabelledBox(QLayout *layout, const QString &objectName, const QString &label)
{
    auto *l = new QLabel(label, this);
    auto *box = new QLineEdit(this);
    box->setObjectName(objectName);
    // Read-only boxes look it, as the chosen name is not for editing here.
    box->setStyleSheet(QStringLiteral("QLineEdit[readOnly=\"true\"] { background: palette(window); }"));
    // The buddy lets the label's mnemonic move focus to the box.
    l->setBuddy(box);
    layout->addWidget(l);
    layout->addWidget(box);
    return box;
}

QLabel *WizardWindow::busyLabel(const QString &text)
{
    auto *l = new QLabel(text, this);
    l->setObjectName(QStringLiteral("busyLabel"));
    l->setStyleSheet(QStringLiteral("color: #b03020;"));
    // Starts hidden; BusyScope shows it only while a long step runs.
    l->hide();
    return l;
}

void WizardWindow::finishTask(QPushButton *next, QPushButton *back, QPushButton *cancel)
{
    next->setEnabled(false);
    back->setEnabled(false);
    cancel->setText(QStringLiteral("完成"));
}

void WizardWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Falls back to the primary screen when the window has no screen yet. Example: an available
    // area of 1920x1040 and a 268x243 window puts the top-left corner at (826, 399).
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void WizardWindow::closeEvent(QCloseEvent *event)
{
    // Accepting lets the window close; end() then hides every other window and emits finished()
    // once.
    event->accept();
    m_wizard.end();
}

// QDialog::reject is never called, so Esc never hides the window by itself; for a Window frame it
// does nothing at all.
void WizardWindow::reject()
{
    // Esc cancels a dialog; the wizard's own frames stay.
    if (m_frame == Frame::Dialog)
        m_wizard.end();
}

FileNameBox::FileNameBox(const QString &objectName, QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_button(new QToolButton(this))
{
    m_edit->setObjectName(objectName);
    m_button->setObjectName(objectName + QStringLiteral("Button"));
    // The button's object name is derived from the edit's, e.g. "file" gives "fileButton".
    m_button->setText(QStringLiteral("…"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(m_edit, 1);
    row->addWidget(m_button);
}

BusyScope::BusyScope(QLabel *label) : m_label(label)
{
    // Override cursors stack, and the destructor restores exactly one, so nested scopes unwind
    // correctly.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_label) {
        m_label->show();
        // Repainted at once because the long step that follows blocks the event loop, and a queued
        // update would only show afterwards.
        m_label->repaint();
    }
}

BusyScope::~BusyScope()
{
    if (m_label)
        m_label->hide();
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace setmanager
