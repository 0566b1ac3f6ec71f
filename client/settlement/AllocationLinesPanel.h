#pragma once
// The lines part of a payment or receipt: its one allocation row in a
// read-only grid (two title lines, tinted money, footer totals), the context
// menu that opens the partner's open documents, and the two lists of open
// documents beside the grid. Choosing a document fills the allocation row
// from the settlement service; choosing the partner carries its
// carry-forward into the header.
#include "client/documents/LinesPanel.h"
#include "client/settlement/OpenDocumentsList.h"
#include "engine/settlement/SettlementTerms.h"

class DataModule;
class QAction;
class QMenu;

struct AllocationPanelDescription {
    const SettlementTerms *terms = nullptr;
    QString menuText;          // "选择采购单(&V)"
    QString noPartnerText;     // "请先选择厂商名称！"
    bool returnsAskPartner = true;  // entering the returns list without a partner says so
    QList<OpenListDescription> lists;  // receipts or deliveries, then returns
    // Double-clicking a delivery that takes more than it is due says so (empty: never).
    QString overAllocationText;
};

class AllocationLinesPanel : public LinesPanel {
    Q_OBJECT
public:
    AllocationLinesPanel(const DocumentDescription &description, const AllocationPanelDescription &allocation,
                         DataModule *dm, QWidget *parent = nullptr);

    DataGrid *grid() const override { return m_grid; }
    DatasetModel *model() const override { return m_model; }
    Dataset *lines() const override { return m_lines; }

    void setEntering(bool entering, bool adding) override;
    void beginEditing() override;
    bool finishLine() override;
    bool linesChanged() const override { return m_changed; }
    bool run(DocumentDescription::Command) override { return false; }
    void showTitles() override {}
    bool headerEdited(const QString &field) override;

    QAction *chooseAction() const { return m_choose; }
    OpenDocumentsList *openList(int index) const { return m_lists.value(index); }

private:
    void chooseDocuments();
    void allocate(OpenDocumentsList *list, qint64 documentId, bool doubleClicked);
    void closeLists();
    bool startRow();
    void emptyAllocation();
    QString partner() const;
    void report(const db::Result &result);

    const DocumentDescription &m_d;
    AllocationPanelDescription m_a;
    DataModule *m_dm;
    Dataset *m_header;
    Dataset *m_lines;
    DataGrid *m_grid;
    DatasetModel *m_model;
    QMenu *m_menu;
    QAction *m_choose;
    QList<OpenDocumentsList *> m_lists;
    bool m_entering = false;
    bool m_changed = false;
    QString m_partner;  // whose carry-forward and lists the document holds
};
