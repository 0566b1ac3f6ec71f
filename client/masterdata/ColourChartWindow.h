#pragma once
// "颜色色号对照表": the colour codes for reference, with an incremental
// search. The main window runs it modally from its toolbar; it is registered
// under its name "TForm15" without a navigation item, and can be made
// directly:
//
//     auto *chart = new ColourChartWindow(dm, mainWindow);
//     chart->setWindowFlags(chart->windowFlags() | Qt::Dialog);
//     chart->setWindowModality(Qt::ApplicationModal);
//     chart->show();  // deletes itself when closed (Esc closes it)
//
// It opens the colour dataset when shown and closes it again when closed,
// unless it was open already (a window behind it uses it).
#include "client/frame/DatasetScope.h"
#include "client/frame/BusinessWindow.h"

#include <QPointer>

class DataGrid;
class DataModule;
class Dataset;
class DatasetModel;
class QLabel;
class QLineEdit;

class ColourChartWindow : public BusinessWindow {
    Q_OBJECT
public:
    explicit ColourChartWindow(DataModule *dm, QWidget *parent = nullptr);
    ~ColourChartWindow() override;

    QLineEdit *searchBox() const { return m_search; }
    DataGrid *grid() const { return m_grid; }
    QString statusText() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void search(const QString &text);
    void closeColours();

    QPointer<Dataset> m_colours;
    DatasetModel *m_model;
    DataGrid *m_grid;
    QLineEdit *m_search;
    QLabel *m_status;
    DatasetScope m_scope;
};
