#pragma once
// Fills the line being entered from a size ratio: F7 or the line menu's
// "尺码配比" offers the ratios of the line's goods' size group; a ratio
// and a number of packs replace the line's sizes with ratio × packs and set
// its box count to the packs. A ratio of another size group, typed by its
// code, is refused in the system's words.
#include <QObject>

class DataGrid;
class DataModule;
class Dataset;
class DatasetModel;
struct DocumentDescription;
class QAction;
class QMenu;
class QWidget;

class RatioPicker : public QObject {
    Q_OBJECT
public:
    RatioPicker(const DocumentDescription &description, DataModule *dm, DataGrid *grid, DatasetModel *model,
                QMenu *menu, QWidget *parent);

    QAction *action() const { return m_action; }
    // Opens the ratio dialog for the current line.
    void pick();
    // Fills the current line; false with a notice when the ratio does not fit.
    bool apply(const QString &code, int packs);

    static QString noGoodsText();  // "请先选择货品！"

signals:
    void filled();

private:
    QString goods() const;

    const DocumentDescription &m_d;
    DataModule *m_dm;
    DataGrid *m_grid;
    DatasetModel *m_model;
    Dataset *m_lines;
    QWidget *m_parent;
    QAction *m_action;
};
