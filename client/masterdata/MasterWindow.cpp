/*
 * Base of the master-data windows. The constructor wires the five edit commands from kEditCommands
 * to the subclass's pure virtuals and makes Esc cancel an edit. On first showing, showEvent opens
 * the datasets named through useDatasets, adds write guards when guardWrites set a right, then
 * calls opened(). Closing, or destruction without closing, runs closeDatasets, which undoes the
 * guards, links and orders this window changed. m_opened and m_closed keep each of these steps to
 * one run.
 */
#include "client/masterdata/MasterWindow.h"

#include "engine/data/DataModule.h"
#include "engine/data/DatasetCatalog.h"
#include "client/frame/CloseQuestion.h"
#include "client/frame/LoggedIn.h"
#include "client/frame/StatusStrip.h"
#include "client/frame/TabGuard.h"
#include "platform/ui/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

// Drives both the constructor's wiring and commandNumber: each entry ties a ChildCommand to a
// command number, a caption and the member that runs it.
const MasterWindow::EditCommand MasterWindow::kEditCommands[] = {
    {ChildCommand::Add, EditCommands::Add, QStringLiteral("增加"), &MasterWindow::add},
    {ChildCommand::Modify, EditCommands::Modify, QStringLiteral("修改"), &MasterWindow::modify},
    {ChildCommand::Delete, EditCommands::Delete, QStringLiteral("删除"), &MasterWindow::remove},
    {ChildCommand::Save, EditCommands::Save, QStringLiteral("保存"), &MasterWindow::save},
    {ChildCommand::Cancel, EditCommands::Cancel, QStringLiteral("取消"), &MasterWindow::cancel},
};

MasterWindow::MasterWindow(DataModule *dm, const QString &objectName, const QString &caption, QWidget *parent)
    : BusinessWindow(objectName, caption, parent), m_dm(dm), m_status(new StatusStrip(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A placeholder at index 0 that setContent replaces, so the status strip stays last.
    layout->addStretch(1);
    layout->addWidget(m_status);

    for (const EditCommand &c : kEditCommands) {
        QAction *a = command(c.number);
        a->setText(c.caption);
        // The member pointer calls whichever override the subclass gives.
        connect(a, &QAction::triggered, this, [this, run = c.run] { (this->*run)(); });
    }
    setEditingCommands(false);

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Esc counts only while the focus is in this window or its children.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (isEditing())
            runCommand(EditCommands::Cancel);
    });
    // Esc on an open drop-down list closes the list and nothing else: the
    // list takes the key before the shortcut above can.
    qApp->installEventFilter(this);

    // The window takes the whole screen (inside the main window: its workspace).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->size());
}

MasterWindow::~MasterWindow()
{
    qApp->removeEventFilter(this);
    // Destroyed without closing (the main window going away): still put the
    // shared datasets back.
    if (!m_closed && m_dm) {
        // What the subclass connected is gone already.
        for (const QString &n : std::as_const(m_datasets))
            disconnect(dataset(n), nullptr, this, nullptr);
        // Puts the shared datasets back as closeEvent would.
        closeDatasets();
    }
}

bool MasterWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Accepting ShortcutOverride makes Qt deliver Esc to the popup as an ordinary key instead of
    // firing the Esc shortcut; this applies only to popups whose parent lies inside this window.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        QWidget *popup = QApplication::activePopupWidget();
        if (popup && popup->parentWidget() && isAncestorOf(popup->parentWidget()))
            event->accept();  // not a shortcut: the list's own key
    }
    return BusinessWindow::eventFilter(watched, event);
}

int MasterWindow::commandNumber(ChildCommand command) const
{
    for (const EditCommand &c : kEditCommands)
        if (c.command == command)
            return c.number;
    // Not one of the five edit commands.
    return 0;
}

Dataset *MasterWindow::dataset(const QString &name) const { return m_dm->dataset(name); }

void MasterWindow::useDatasets(const QStringList &names)
{
    for (const QString &n : names)
        if (!m_datasets.contains(n))
            m_datasets << n;
}

// An empty master detaches the dataset. The name is kept once so closeDatasets can restore the
// catalog link, and an open dataset is refreshed so it follows the new link at once.
void MasterWindow::relink(const QString &name, const QString &master, const QString &masterField, const QString &detailField)
{
    Dataset *ds = dataset(name);
    ds->setMaster(master.isEmpty() ? nullptr : dataset(master), masterField, detailField);
    if (!m_relinked.contains(name))
        m_relinked << name;
    if (ds->isOpen())
        ds->refresh();
}

void MasterWindow::reorder(const QString &name, const QString &field)
{
    Dataset *ds = dataset(name);
    ds->setOrder(field);
    if (!m_reordered.contains(name))
        m_reordered << name;
    if (ds->isOpen())
        ds->refresh();
}

void MasterWindow::setEditingCommands(bool editing)
{
    for (int n : {EditCommands::Add, EditCommands::Modify, EditCommands::Delete})
        command(n)->setEnabled(!editing);
    for (int n : {EditCommands::Save, EditCommands::Cancel})
        command(n)->setEnabled(editing);
}

void MasterWindow::guardTabs(QTabWidget *tabs)
{
    // The guard asks isEditing on each change; only accepted changes reach tabChanged.
    auto *guard = new TabGuard(tabs, this, [this] { return isEditing(); });
    connect(guard, &TabGuard::changed, this, [this, tabs](int index) { tabChanged(tabs, index); });
}

void MasterWindow::tabChanged(QTabWidget *, int) {}

void MasterWindow::setContent(QWidget *content)
{
    // Index 0 holds the constructor's stretch. Its item is deleted and the content inserted with
    // stretch 1, so the content fills the height above the status strip.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    delete layout->takeAt(0);
    layout->insertWidget(0, content, 1);
}

// Panels are added on demand: asking for panel 2 on an empty strip adds three panels of width 160,
// the first fixed and the other two stretching.
QLabel *MasterWindow::statusPanel(int index)
{
    // The first panel keeps its width; the others share the rest.
    while (m_status->panelCount() <= index)
        m_status->addPanel(160, m_status->panelCount() == 0 ? 0 : 1);
    return m_status->panel(index);
}

QString MasterWindow::statusText(int panel) const { return m_status->text(panel); }

bool MasterWindow::closeQuery()
{
    if (!isEditing())
        return true;
    // CloseQuestion gets a saver, a canceller and a test of whether editing is still on.
    return CloseQuestion::ask(this, QStringLiteral("数据已修改,是否保存？"),
                              {[this] { runCommand(EditCommands::Save); }, [this] { runCommand(EditCommands::Cancel); }, [this] { return isEditing(); }});
}

void MasterWindow::showEvent(QShowEvent *event)
{
    BusinessWindow::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    // Inside the main window the whole workspace is the screen it can take.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()); frame && frame->mdiArea()
        && !frame->isMaximized()) {
        // Only a non-maximized MDI frame is moved and sized to the workspace viewport; a top-level
        // window keeps the screen size from the constructor.
        frame->move(0, 0);
        frame->resize(frame->mdiArea()->viewport()->size());
    }
    for (const QString &n : std::as_const(m_datasets)) {
        Dataset *ds = dataset(n);
        // A dataset that already carries a guard keeps it. Those guarded here are listed in
        // m_guarded, so closeDatasets clears only these.
        if (!m_rightItem.isEmpty() && ds && !ds->hasWriteGuard()) {
            ds->setWriteGuard(LoggedIn::rightGuard(m_dm, m_rightItem));
            m_guarded << ds;
        }
        m_scope.open(ds, this);
    }
    opened();
    sendState(FrameState::MasterList);
}

// A name the catalog does not know goes back to no master or no order. Guards whose dataset is
// gone are skipped.
void MasterWindow::closeDatasets()
{
    m_scope.close();
    for (const QPointer<Dataset> &ds : std::as_const(m_guarded))
        if (ds)
            ds->setWriteGuard({});
    m_guarded.clear();
    for (const QString &n : std::as_const(m_relinked)) {
        const DatasetDeclaration *d = DatasetCatalog::find(n);
        dataset(n)->setMaster(d && !d->master.isEmpty() ? dataset(d->master) : nullptr, d ? d->masterField : QString(),
                              d ? d->detailField : QString());
    }
    for (const QString &n : std::as_const(m_reordered)) {
        const DatasetDeclaration *d = DatasetCatalog::find(n);
        dataset(n)->setOrder(d ? d->order : QString());
    }
}

void MasterWindow::closeEvent(QCloseEvent *event)
{
    BusinessWindow::closeEvent(event);
    // Runs only for an accepted close, and only once.
    if (!event->isAccepted() || m_closed)
        return;
    m_closed = true;
    // The navigator lets go before the datasets close.
    attachNavigator(nullptr);
    closeDatasets();
    sendState(FrameState::NoWindow);
}
