/*
 * Runs the five edit commands over the PageActions list. Add, modify and remove start on
 * commandPage, which is the page shown, but only when nothing is edited and the page has a
 * dataset. Save and cancel act on editingPage, the page whose dataset is in edit state. Editing is
 * derived from the datasets rather than kept as a flag.
 */
#include "client/masterdata/PagedMasterWindow.h"

#include "engine/data/Dataset.h"
#include "platform/ui/Prompt.h"

#include <QWidget>

PagedMasterWindow::PagedMasterWindow(DataModule *dm, const QString &objectName, const QString &caption,
                                     const QString &noRowsText, QWidget *parent)
    : MasterWindow(dm, objectName, caption, parent), m_noRowsText(noRowsText)
{
}

bool PagedMasterWindow::isEditing() const { return editingPage() != nullptr; }

const PageActions *PagedMasterWindow::editingPage() const
{
    for (const PageActions &p : m_pages)
        if (p.dataset && p.dataset->isEditing())
            return &p;
    return nullptr;
}

const PageActions *PagedMasterWindow::shownPage() const
{
    // A negative or too large index from currentPage gives no page.
    const int index = m_pages.isEmpty() ? -1 : currentPage();
    return index >= 0 && index < m_pages.size() ? &m_pages.at(index) : nullptr;
}

void PagedMasterWindow::startEditing()
{
    setEditingCommands(true);
    // The navigator lets go so it cannot move the dataset off the edited row.
    attachNavigator(nullptr);
    refreshStatus();
    sendState(FrameState::MasterEdited);
}

void PagedMasterWindow::attachList()
{
    const PageActions *p = shownPage();
    attachNavigator(p && !isEditing() ? p->navigated() : nullptr);
}

const PageActions *PagedMasterWindow::commandPage() const
{
    const PageActions *shown = isEditing() ? nullptr : shownPage();
    return shown && shown->dataset ? shown : nullptr;
}

void PagedMasterWindow::add()
{
    const PageActions *shown = commandPage();
    if (!shown)
        return;
    const PageActions &p = *shown;
    if (p.master && p.master->currentRow() < 0) {
        // A detail row needs a row to belong to, or it would be listed nowhere.
        Prompt::info(p.noMaster, Prompt::defaultCaption(), this);
        return;
    }
    // beforeAdd may refuse first; a failed append also ends the flow without entering the edit
    // state.
    if ((p.beforeAdd && !p.beforeAdd()) || !p.dataset->append())
        return;
    if (p.added)
        p.added();
    startEditing();
    if (p.openEditor)
        p.openEditor();
}

void PagedMasterWindow::modify()
{
    const PageActions *shown = commandPage();
    if (!shown)
        return;
    const PageActions &p = *shown;
    if ((p.beforeModify && !p.beforeModify()) || !p.dataset->edit())
        return;
    startEditing();
    if (p.openEditor)
        p.openEditor();
}

void PagedMasterWindow::save()
{
    const PageActions *p = editingPage();
    // When store returns false nothing is finished, so the row can be corrected and saved again.
    if (!p || !p->store())
        return;
    finishEditing(true);
    if (p->homeAfterSave)
        p->home->setFocus();
}

void PagedMasterWindow::cancel()
{
    const PageActions *p = editingPage();
    if (!p)
        return;
    closeCellEditors();
    // Every page's dataset is cancelled, not only the edited one.
    for (const PageActions &each : std::as_const(m_pages))
        if (each.dataset)
            each.dataset->cancel();
    finishEditing(false);
    // Out of the record fields, so the next shortcut is not taken by one of them.
    p->home->setFocus();
}

void PagedMasterWindow::remove()
{
    const PageActions *shown = commandPage();
    if (!shown)
        return;
    const PageActions &p = *shown;
    // An empty dataset is refused with the window's no-rows text before any question is asked.
    if (p.dataset->isEmpty()) {
        Prompt::info(m_noRowsText, Prompt::defaultCaption(), this);
        return;
    }
    if (!Prompt::confirm(p.deleteQuestion(), Prompt::defaultCaption(), this))
        return;
    // Commands, status and navigator are reset to the list only when erase asks for it.
    if (!p.erase())
        return;
    setEditingCommands(false);
    refreshStatus();
    attachList();
}
