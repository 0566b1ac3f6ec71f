#pragma once
// An operator's rights rows as a grid model: "菜单名称" and the check box
// "权限". Ticks stay in the model until they are taken for saving; a NULL
// right shows unticked.
#include "engine/session/RightsService.h"

#include <QAbstractTableModel>

class Dataset;

class RightsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { MenuName = 0, Right = 1 };

    explicit RightsModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_rows.size(); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Reads the rows the dataset holds now (menuid, menuname, right).
    void load(const Dataset &rights);
    void clear();
    QList<RightRow> rows() const;
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }

private:
    struct Entry {
        QString menuId;
        QString menuName;
        bool allowed = false;
    };
    QList<Entry> m_rows;
    bool m_editable = false;
};
