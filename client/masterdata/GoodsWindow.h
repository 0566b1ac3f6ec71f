#pragma once
// "货品资料": goods types with their sizes, and per type the goods with their
// colours, material composition and barcodes. Add, modify, save, cancel and
// delete act on the page shown, as pages() describes each. Button12 ("百分比100") is clicked by the data module when the
// material shares of a goods do not add up to 100.
#include "client/masterdata/PagedMasterWindow.h"

class DataGrid;
class DatasetModel;
class GoodsBarcodePage;
class MasterPage;
class RecordInspector;
class QStackedWidget;

class GoodsWindow : public PagedMasterWindow {
    Q_OBJECT
public:
    explicit GoodsWindow(DataModule *dm, QWidget *parent = nullptr);

    QTabWidget *leftTabs() const { return m_left; }
    QTabWidget *typePages() const { return m_typePages; }
    QTabWidget *goodsPages() const { return m_goodsPages; }
    RecordInspector *typeEditor() const;
    RecordInspector *goodsEditor() const;
    DataGrid *typeList() const;
    DataGrid *goodsList() const;
    DataGrid *colourGrid() const { return m_colourGrid; }
    DataGrid *materialGrid() const { return m_materialGrid; }
    GoodsBarcodePage *barcodePage() const { return m_barcodes; }

protected:
    int currentPage() const override;
    void opened() override;
    void tabChanged(QTabWidget *tabs, int index) override;
    void finishEditing(bool stored) override;
    void refreshStatus() override;
    void closeCellEditors() override;

private:
    void buildPages();
    // What the commands do on each page, in the order currentPage() counts them.
    QList<PageActions> pages();
    void showTypeRecord();

    bool storeType();
    bool storeGoods();
    bool storeColour();
    bool storeMaterial();
    bool eraseType();
    bool eraseGoods();
    bool eraseColour();
    bool eraseMaterial();
    void editMaterial();
    void openMaterialCell();
    bool keepUsedSizeGroup();
    void rebuildModel();
    void pickColour();
    void pickMaterial();
    void percentagesRefused();

    Dataset *m_types;
    Dataset *m_goods;
    Dataset *m_sizeGroups;
    Dataset *m_typeSizes;
    Dataset *m_colours;
    Dataset *m_colourTable;
    Dataset *m_materials;
    Dataset *m_materialTable;
    Dataset *m_allGoods;

    MasterPage *m_typePage = nullptr;
    MasterPage *m_goodsPage = nullptr;
    QTabWidget *m_left = nullptr;
    QStackedWidget *m_right = nullptr;
    QTabWidget *m_typePages = nullptr;
    QTabWidget *m_goodsPages = nullptr;
    DataGrid *m_sizeGrid = nullptr;
    DataGrid *m_colourGrid = nullptr;
    DataGrid *m_materialGrid = nullptr;
    GoodsBarcodePage *m_barcodes = nullptr;

    bool m_savingMaterial = false;
    bool m_percentagesRefused = false;
};
