#pragma once
// "尺码配比": the ratios of one size group to fill a line with, a box for a
// ratio's code and the number of packs. 确定 hands code and packs to the
// caller, who says whether they fit; the dialog stays open when they do not.
#include "engine/masterdata/SizeRatios.h"

#include <QDialog>
#include <functional>

class DataGrid;
class QLineEdit;
class QSpinBox;
class QStandardItemModel;

class RatioDialog : public QDialog {
    Q_OBJECT
public:
    using Accept = std::function<bool(const QString &code, int packs)>;

    RatioDialog(const QString &goods, const QString &group, const QList<SizeRatio> &ratios, Accept accept,
                QWidget *parent = nullptr);

    QLineEdit *codeBox() const { return m_code; }
    QSpinBox *packsBox() const { return m_packs; }
    DataGrid *list() const { return m_list; }

    static QString caption();  // "尺码配比"

    void accept() override;

private:
    Accept m_accept;
    QList<SizeRatio> m_ratios;
    QLineEdit *m_code;
    QSpinBox *m_packs;
    DataGrid *m_list;
    QStandardItemModel *m_model;
};
