#pragma once
// "打印标签": the labels of a goods (a count for each of its colours and
// sizes) or of a document's pieces, the label size and layout (saved as
// this machine's setting), then preview or print. Pieces without a code
// get one when the clerk agrees; otherwise they are left out.
#include "client/labels/LabelLayout.h"
#include "engine/barcodes/LabelService.h"

#include <QDialog>

class DataModule;
class QDoubleSpinBox;
class QCheckBox;
class QLabel;
class QSpinBox;
class QTableWidget;

class LabelPrintDialog : public QDialog {
    Q_OBJECT
public:
    // Every colour and size of the goods, one label each to begin with.
    static LabelPrintDialog *forGoods(DataModule *dm, const QString &goodsId, QWidget *parent);
    // One label per piece.
    static LabelPrintDialog *forPieces(DataModule *dm, const QList<LabelService::Piece> &pieces, QWidget *parent);

    QTableWidget *counts() const { return m_counts; }
    // The labels as the dialog stands; false, the clerk told why, when there are none.
    bool collect(QList<LabelService::Label> *labels);
    LabelLayout labelLayout() const;
    void preview();
    void print();

private:
    LabelPrintDialog(DataModule *dm, QWidget *parent);
    void buildLayoutRow();
    void updateTotal();
    QList<LabelService::Piece> pieces() const;

    DataModule *m_dm;
    QString m_goodsId;
    QStringList m_colours;
    QList<LabelService::Piece> m_pieces;  // a document's; empty for a goods
    QTableWidget *m_counts = nullptr;
    QLabel *m_total = nullptr;
    QDoubleSpinBox *m_width = nullptr;
    QDoubleSpinBox *m_height = nullptr;
    QSpinBox *m_across = nullptr;
    QCheckBox *m_roll = nullptr;
};
