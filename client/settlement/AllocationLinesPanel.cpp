/*
 * Implements the lines panel of a settlement document around a single allocation row. The header
 * and lines datasets come from the DataModule under the description's names. setEntering switches
 * the context menu and the row on and off, and headerEdited reacts to a new partner by fetching
 * its carry-forward. chooseDocuments fills the open-document lists, and a choice in a list calls
 * allocate, which writes the service's values into the row. m_partner remembers which partner the
 * lists and the allocation were built for.
 */
#include "client/settlement/AllocationLinesPanel.h"

#include "engine/data/DataModule.h"
#include "engine/data/Dataset.h"
#include "client/frame/DatasetModel.h"
#include "engine/settlement/SettlementService.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Prompt.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>

AllocationLinesPanel::AllocationLinesPanel(const DocumentDescription &description, const AllocationPanelDescription &allocation,
                                           DataModule *dm, QWidget *parent)
    : LinesPanel(parent), m_d(description), m_a(allocation), m_dm(dm)
{
    m_header = dm->dataset(m_d.headerDataset);
    m_lines = dm->dataset(m_d.lineDataset);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("LineGrid"));
    m_model = new DatasetModel(m_lines, m_d.lineColumns, this);
    m_model->setEditable(false);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSourceModel(m_model);
    QList<DataGrid::Column> shown;
    for (int c = 0; c < m_d.lineColumns.size(); ++c)
        shown << DataGrid::Column{c, {}, m_d.lineColumns[c].width, DataGrid::Unit::Pixels, m_d.lineColumns[c].hidden};
    m_grid->setColumns(shown);
    m_grid->setFrozenColumns(1);
    m_grid->setTitleLines(2);
    m_grid->setEditable(false);

    m_menu = new QMenu(this);
    m_choose = m_menu->addAction(m_a.menuText, this, &AllocationLinesPanel::chooseDocuments);
    m_choose->setObjectName(QStringLiteral("ChooseDocuments"));
    m_choose->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_grid->addAction(m_choose);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->exec(m_grid->viewport()->mapToGlobal(at)); });

    auto *side = new QVBoxLayout;
    side->setContentsMargins(0, 0, 0, 0);
    for (const OpenListDescription &l : m_a.lists) {
        auto *list = new OpenDocumentsList(l, this);
        connect(list, &OpenDocumentsList::chosen, this,
                [this, list](qint64 id, bool doubleClicked) { allocate(list, id, doubleClicked); });
        connect(list, &OpenDocumentsList::cancelled, this, [this] { closeLists(); });
        // Only lists after the first get the missing-partner prompt on entering, because m_lists
        // is still empty while the first is added, and only when returnsAskPartner is set.
        if (!m_lists.isEmpty() && m_a.returnsAskPartner)
            connect(list, &OpenDocumentsList::entered, this, [this] {
                if (m_entering && partner().isEmpty())
                    Prompt::info(m_a.noPartnerText, Prompt::defaultCaption(), this);
            });
        m_lists << list;
        side->addWidget(list, 1);
    }
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid, 3);
    layout->addLayout(side, 1);
    // Starts in the browsing state: no context menu, the choose action disabled and the lists
    // closed.
    setEntering(false, false);
}

void AllocationLinesPanel::report(const db::Result &result)
{
    if (result.ok())
        return;
    // Refused results are shown as information and anything else as an error; a successful result
    // shows nothing.
    if (result.isRefused())
        Prompt::info(result.message(), Prompt::defaultCaption(), this);
    else
        Prompt::error(result.message(), this);
}

QString AllocationLinesPanel::partner() const { return Dataset::valueText(m_header->value(m_a.terms->partnerField)); }

void AllocationLinesPanel::setEntering(bool entering, bool adding)
{
    m_entering = entering;
    // Entering resets the changed flag and records the current partner, so headerEdited reacts
    // only to later changes.
    if (entering)
        m_changed = false;
    m_partner = entering ? partner() : QString();
    m_grid->setContextMenuPolicy(entering ? Qt::CustomContextMenu : Qt::NoContextMenu);
    m_choose->setEnabled(entering);
    closeLists();
    // A new document's one allocation row, stored under its draft at Save.
    if (entering && adding)
        startRow();
}

bool AllocationLinesPanel::startRow()
{
    // Returns true when the row is already in edit. On an empty line set it appends the one row
    // and copies the header id into both id fields, the line id as text; otherwise it puts the
    // existing row into edit.
    if (m_lines->isEditing())
        return true;
    if (m_lines->isEmpty()) {
        if (!m_lines->append())
            return false;
        m_lines->setValue(m_a.terms->idField, m_header->value(m_a.terms->idField));
        m_lines->setValue(m_a.terms->lineIdField, Dataset::valueText(m_header->value(m_a.terms->idField)));
        return true;
    }
    return m_lines->edit().ok();
}

void AllocationLinesPanel::beginEditing()
{
    if (!m_lines->isEmpty())
        m_lines->edit();
}

bool AllocationLinesPanel::finishLine()
{
    closeLists();
    for (OpenDocumentsList *l : m_lists)
        l->setButtonsEnabled(false);
    if (!m_lines->isEditing())
        return true;
    // m_changed is set before posting, so linesChanged reports true even if the post fails.
    m_changed = true;
    return m_lines->post().ok();
}

void AllocationLinesPanel::emptyAllocation()
{
    // Clears the chosen document's number, amounts and id from the row being edited; outside
    // editing it does nothing.
    if (!m_lines->isEditing())
        return;
    for (const QString &f : {m_a.terms->documentNoField, m_a.terms->dueField, m_a.terms->settledField, m_a.terms->openField,
                             m_a.terms->appliedField})
        m_lines->setValue(f, QVariant());
    m_lines->setValue(m_a.terms->documentIdField, QVariant());
}

void AllocationLinesPanel::closeLists()
{
    for (OpenDocumentsList *l : m_lists)
        l->close();
}

bool AllocationLinesPanel::headerEdited(const QString &field)
{
    if (field != m_a.terms->partnerField || !m_entering)
        return false;
    // The same partner again: its lists and the allocation chosen from them still hold.
    const QString now = partner();
    if (now == m_partner)
        return false;
    m_partner = now;
    // Another partner: its carry-forward comes with it, and an allocation chosen for the old one goes.
    closeLists();
    emptyAllocation();
    if (now.isEmpty()) {
        // Cleared: nothing is carried until a partner is chosen again.
        m_header->setValue(m_a.terms->carriedField, QVariant());
        return true;
    }
    Money carried;
    // On a failed lookup the error is reported and false returned, while the allocation already
    // emptied and m_partner already updated stay as they are.
    const db::Result r = SettlementService::carryForward(m_dm->database(), *m_a.terms, now, &carried);
    if (!r) {
        report(r);
        return false;
    }
    m_header->setValue(m_a.terms->carriedField, QVariant::fromValue(carried));
    return true;
}

void AllocationLinesPanel::chooseDocuments()
{
    if (!m_entering)
        return;
    const QString who = partner();
    if (who.isEmpty()) {
        Prompt::info(m_a.noPartnerText, Prompt::defaultCaption(), this);
        return;
    }
    // Each list gets the partner's open documents in its own direction; the first failure is
    // reported and leaves the remaining lists unchanged.
    for (OpenDocumentsList *l : m_lists) {
        QList<SettlementService::OpenDocument> documents;
        const db::Result r = SettlementService::openDocuments(m_dm->database(), *m_a.terms, who, l->description().direction, &documents);
        if (!r) {
            report(r);
            return;
        }
        l->setDocuments(documents);
        l->setButtonsEnabled(true);
    }
}

void AllocationLinesPanel::allocate(OpenDocumentsList *list, qint64 documentId, bool doubleClicked)
{
    if (!m_entering || !startRow())
        return;
    // The amount the allocation may use is the header amount plus the carried amount, e.g. 500
    // paid with 120 carried makes 620 available.
    const Money available = Money::fromVariant(m_header->value(m_a.terms->amountField))
                          + Money::fromVariant(m_header->value(m_a.terms->carriedField));
    QVariantMap values;
    const db::Result r = SettlementService::allocation(m_dm->database(), *m_a.terms, m_header->value(m_a.terms->idField).toLongLong(),
                                                       documentId, available, &values);
    if (!r) {
        report(r);
        return;
    }
    for (auto it = values.begin(); it != values.end(); ++it)
        m_lines->setValue(it.key(), it.value());
    // Only a double-click in the first list with a warning text set checks for over-allocation.
    // Applied above due, e.g. 620 applied against 600 due, clears the header amount, tells the
    // form through headerChanged and empties the row.
    if (doubleClicked && list == m_lists.value(0) && !m_a.overAllocationText.isEmpty()
        && Money::fromVariant(values.value(m_a.terms->appliedField)) > Money::fromVariant(values.value(m_a.terms->dueField))) {
        Prompt::info(m_a.overAllocationText, Prompt::defaultCaption(), this);
        m_header->setValue(m_a.terms->amountField, QVariant());
        emit headerChanged();
        emptyAllocation();
    }
    // A row left without a document number, whether emptied above or so returned by the service,
    // leaves the list's buttons as they were; otherwise they are enabled again.
    if (Dataset::isBlank(m_lines->value(m_a.terms->documentNoField)))
        return;
    list->setButtonsEnabled(true);
}
