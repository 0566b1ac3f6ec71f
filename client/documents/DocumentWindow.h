#pragma once
// The document window of every kind: a list tab (criteria, list grid, status
// bar) and a document tab (title bar, header editors, line grid over the size
// matrix, status bar), driven by a DocumentDescription. The main window runs
// its commands through the numbered actions the description lists; the
// window speaks through Prompt and writes through its datasets and the
// document services.
#include "engine/data/DataModule.h"
#include "client/documents/DocumentDescription.h"
#include "engine/documents/FlagCommand.h"
#include "client/frame/DatasetScope.h"
#include "platform/ui/GridPrintJob.h"
#include "client/frame/BusinessWindow.h"

#include <QHash>
#include <QPointer>

namespace db { class Result; }
class Dataset;
class CriteriaStrip;
class DataGrid;
class DatasetModel;
class LinesPanel;
class HeaderForm;
class QLabel;
class QMenu;
class QPrinter;
class QTabWidget;

class DocumentWindow : public BusinessWindow {
    Q_OBJECT
public:
    enum class Mode { Browsing, Adding, Editing };

    DocumentWindow(const DocumentDescription &description, DataModule *dm, QWidget *parent = nullptr);
    ~DocumentWindow() override;

    const DocumentDescription &description() const { return m_d; }
    Mode mode() const { return m_mode; }
    bool closeQuery() override;
    int commandNumber(ChildCommand command) const override;
    // The document with this id on the document tab, while nothing is being entered.
    bool showRecord(qint64 id) override;
    // The window is as large as the screen.
    QSize sizeHint() const override;

    // Parts the tests and the main window reach.
    QTabWidget *tabs() const { return m_tabs; }
    DataGrid *listGrid() const { return m_listGrid; }
    DataGrid *lineGrid() const;
    DatasetModel *listModel() const { return m_listModel; }
    DatasetModel *lineModel() const;
    Dataset *headerDataset() const { return m_header; }
    Dataset *lineDataset() const { return m_lines; }
    QWidget *editor(const QString &field) const;
    QLabel *statusPanel(int tab, int panel) const;
    // The title, header line and footer of the current tab's print, filled
    // with the current document's values; and the print itself, as
    // "打印预览" (preview = true) or "打印" makes it.
    GridPrintJob::Texts printTexts(bool preview) const;
    void printTo(QPrinter *printer, bool preview);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    using Command = DocumentDescription::Command;

    // Building.
    void buildListTab(QWidget *tab);
    void buildDocumentTab(QWidget *tab);
    void createCommands();
    void openDatasets();
    void closeDatasets();
    void run(Command command);

    // Commands.
    void add();
    void edit();
    void remove();
    void save();
    void cancel();
    void deleteNew();
    // Refusal, question, service and report of a flag command, from its table.
    void runFlagCommand(FlagCommand::Service service);
    bool auditWarehouse(QString *warehouse);
    void writeStockNote();
    void refreshStatus(bool editing);
    void updatePanels();
    void refreshList();
    // Reads the current document again, not the whole list.
    void refreshCurrent();
    void freeze();
    void preview();
    void print();
    void setPostButtons(bool enabled);
    void attachCurrentNavigator();

    // Editors and modes.
    void setEditing(Mode mode);
    void showHeader();
    void editorEdited(const QString &field, const QVariant &value);
    void pickFor(const HeaderEditorDescription &editor, const QString &typed);
    bool isEntering() const;
    bool currentTabAllowsFlags() const;
    QString currentNo() const;
    qint64 currentId() const;
    int operatorId() const;  // who works now (after a change of operator, the new one)
    QString fillPlaceholders(const QString &text) const;
    void showResult(const db::Result &result);
    // What the window calls a field: its header label or its column title.
    QString captionOf(const QString &field) const;
    DataGrid *currentGrid() const;

    const DocumentDescription &m_d;
    QPointer<DataModule> m_dm;  // may go before a window waiting for deletion
    Dataset *m_header = nullptr;
    Dataset *m_lines = nullptr;
    Dataset *m_warehouses = nullptr;
    DatasetScope m_scope;

    QTabWidget *m_tabs = nullptr;
    DataGrid *m_listGrid = nullptr;
    DatasetModel *m_listModel = nullptr;
    LinesPanel *m_panel = nullptr;
    QList<QLabel *> m_listStatus;
    QLabel *m_lineStatus = nullptr;
    CriteriaStrip *m_criteria = nullptr;
    HeaderForm *m_form = nullptr;

    Mode m_mode = Mode::Browsing;
    qint64 m_draftId = 0;
    bool m_shownOnce = false;
    bool m_closed = false;
};
