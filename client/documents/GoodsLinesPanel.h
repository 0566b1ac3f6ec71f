#pragma once
// Document lines of goods and colour spread over the size columns: the line
// grid with its goods and colour picks, size cells open only for the goods'
// own sizes, the line computation while typing, the stacked size titles of
// every group or the sizes of the current goods, and the add/delete line menu.
#include "client/documents/LinesPanel.h"
#include "platform/db/DbError.h"
#include "schema/SizeColumns.h"

class DataModule;
class GridCursorLink;
class QMenu;
class ScanField;
class RatioPicker;
class StockHints;

class GoodsLinesPanel : public LinesPanel {
    Q_OBJECT
public:
    GoodsLinesPanel(const DocumentDescription &description, DataModule *dm, QWidget *parent = nullptr);

    DataGrid *grid() const override { return m_grid; }
    DatasetModel *model() const override { return m_model; }
    Dataset *lines() const override { return m_lines; }

    void setEntering(bool entering, bool adding) override;
    void beginEditing() override;
    bool finishLine() override;
    bool linesChanged() const override { return m_changed; }
    bool isUntouchedNewLine() const override;
    bool run(DocumentDescription::Command command) override;
    void showTitles() override { allGroupHeadings(); }
    bool headerEdited(const QString &field) override;
    StockHints *stockHints() const { return m_stock; }
    RatioPicker *ratioPicker() const { return m_ratios; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void computeCurrentLine();
    void pickGoods(const QString &typed);
    void pickColour(const QString &typed);
    void appendLine();
    void removeLine();
    // Esc on a line being entered: a new line nobody typed into goes, a
    // stored line gets its stored values back, a new line with values goes
    // only when the clerk says so.
    void escapeLine();
    void cellEdited(int column);
    void rowActivated();
    void enterPressed();
    void allGroupHeadings();
    void goodsHeadings();
    QStringList goodsSizes();
    int goodsSizeCount();
    bool startLine();
    void report(const db::Result &result);

    const DocumentDescription &m_d;
    DataModule *m_dm;
    Dataset *m_lines;
    Dataset *m_goodsPick;
    Dataset *m_colours;
    DataGrid *m_grid;
    DatasetModel *m_model;
    GridCursorLink *m_cursor;
    QMenu *m_menu;
    ScanField *m_scan;
    StockHints *m_stock;
    RatioPicker *m_ratios;
    bool m_entering = false;
    bool m_changed = false;
    QVariantList m_blankLine;  // the new line as appended
    int m_maxSizes = schema::SizeColumns::count;
    QStringList m_groupTitles;
    int m_groupCount = 0;
};
