#pragma once
// The pick dialog every lookup opens: caption "查询", at screen position
// 550/150, font 宋体 12 pixels, a search line over a grid, "确定" and "取消".
//
//   LookupDialog dialog(model, {{0, "编号"}, {1, "颜色名称"}, {2, "色号"}}, parent);
//   dialog.setSearchLabel("输入关键字");
//   dialog.setSearchAnyColumn(true);            // a list picks the column searched
//   dialog.positionOn(2, currentColourNumber);  // start on the row holding the value
//   const int row = dialog.choose();            // model row, -1 when cancelled
//
// Columns are as wide as their contents (within the screen); the dialog keeps
// the size it was last left with, per set of columns. Text put into the search
// line before it opens stays unselected: what is typed next adds to it.
// Typing in the search line moves to the first row whose text in the searched
// column starts with what is typed (letter case ignored); Up/Down/PageUp/
// PageDown move in the grid, Enter or a double-click picks, Esc cancels.
#include <QDialog>

class DataGrid;
class QAbstractItemModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class LookupDialog : public QDialog {
    Q_OBJECT
public:
    struct Column {
        int column = 0;  // model column
        QString title{};
        int width = 0;   // characters; 0: as wide as the title
    };

    LookupDialog(QAbstractItemModel *model, const QList<Column> &columns, QWidget *parent = nullptr);
    ~LookupDialog() override;

    static QString caption();  // "查询"

    void setSearchLabel(const QString &label);
    // The column the search line searches; by default the first shown.
    void setSearchColumn(int column);
    int searchColumn() const { return m_searchColumn; }
    // Offers a list of the shown columns to choose the searched one.
    void setSearchAnyColumn(bool on);

    // Moves to the first row whose column holds the value; false if none.
    bool positionOn(int column, const QVariant &value);
    void setCurrentRow(int row);
    int currentRow() const;

    // Runs the dialog and then gives the focus back; the picked model row, or -1.
    int choose();

    // Moves to the position, narrowing the dialog to the screen's edge if need be.
    void placeAt(int x, int y);
    void done(int result) override;

    QLineEdit *searchLine() const { return m_search; }
    DataGrid *grid() const { return m_grid; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // First row whose text in the column starts with text (case ignored), -1 if none.
    static int findRow(const QAbstractItemModel *model, int column, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search(const QString &text);
    void fitToContents();
    QRect availableArea() const;

    QAbstractItemModel *m_model;
    QList<Column> m_columns;
    DataGrid *m_grid;
    QLabel *m_label;
    QLineEdit *m_search;
    QComboBox *m_columnBox;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    int m_searchColumn = 0;
    QString m_settingsKey;
    QSize m_wanted;  // as wide as the columns, or as last left
};
