#pragma once
// The "条码" page of the goods window: the codes of the goods shown, by
// colour and size, which of them its labels print, and whether each is ours
// or the supplier's. Codes are generated for every colour and size without
// one, a supplier's code is typed or scanned in against a colour and size,
// the label code is chosen, a code removed, and labels printed.
#include <QWidget>

namespace db { class Result; }
class DataGrid;
class DataModule;
class Dataset;
class QStandardItemModel;

class GoodsBarcodePage : public QWidget {
    Q_OBJECT
public:
    GoodsBarcodePage(DataModule *dm, Dataset *goods, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    void reload();
    void generate();
    void addCode();
    void markForLabels();
    void removeCode();
    void printLabels();

private:
    QString goodsId() const;
    QString currentCode() const;
    bool report(const db::Result &result);

    DataModule *m_dm;
    Dataset *m_goods;
    DataGrid *m_grid;
    QStandardItemModel *m_model;
};
