#pragma once
// "数据导入": goods, suppliers, customers or opening stock from a CSV file.
// The file is checked first: the grid shows how its columns were read, what
// each row will do (add, update, skip) and every row's problem; "导入"
// writes all rows in one transaction, and only when no row has a problem.
#include "client/frame/BusinessWindow.h"
#include "engine/imports/ImportService.h"

class DataGrid;
class DataModule;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;

class ImportWindow : public BusinessWindow {
    Q_OBJECT
public:
    explicit ImportWindow(DataModule *dm, QWidget *parent = nullptr);

    QComboBox *kindBox() const { return m_kind; }
    QCheckBox *updateBox() const { return m_update; }
    DataGrid *grid() const { return m_grid; }
    QLabel *summary() const { return m_summary; }
    QPushButton *importButton() const { return m_import; }
    // Reads and checks the file.
    void setFile(const QString &path);
    void runImport();

private:
    const ImportKind &kind() const;
    // Who imports: the operator working.
    ImportOptions options() const;
    void chooseFile();
    void check();
    void showPlan(const ImportPlan &plan);

    DataModule *m_dm;
    QComboBox *m_kind;
    QLineEdit *m_path;
    QCheckBox *m_update;
    QLabel *m_summary;
    DataGrid *m_grid;
    QStandardItemModel *m_model;
    QPushButton *m_import;
    CsvTable m_file;
    bool m_read = false;
};
