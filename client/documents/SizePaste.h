#pragma once
// Ctrl+V of a block copied from a spreadsheet (cells split by tabs, rows by
// line breaks) into a size cell: the block fills the sizes from that cell
// across and the lines from that line down. A block whose rows begin with a
// goods code and one of its colours fills the line of that goods and colour,
// or a new line when the document has none; a block without them cannot add
// lines. The whole block is checked first: a cell that is not a whole
// number, a negative where the cell takes none, a row wider than its goods'
// sizes or taller than the lines refuses it with a notice naming the cell,
// and nothing is written. The lines are then stored in one transaction.
#include <QObject>
#include <QStringList>

class DataGrid;
class DataModule;
class Dataset;
class DatasetModel;
struct DocumentDescription;
class QModelIndex;

class SizePaste : public QObject {
    Q_OBJECT
public:
    SizePaste(const DocumentDescription &description, DataModule *dm, DataGrid *grid, DatasetModel *model,
              QObject *parent = nullptr);

    // Pastes at the grid's current cell; false when it is no size cell of a
    // document being entered, or the block was refused (the clerk was told why).
    bool paste(const QString &block);

    // The block's rows and cells as a spreadsheet puts them on the clipboard.
    static QList<QStringList> cells(const QString &block);

signals:
    void pasted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Target;
    bool takesNegative(const QModelIndex &cell) const;
    int goodsRow(const QString &goods) const;
    bool hasColour(const QString &goods, const QString &colour) const;
    QStringList sizesOf(const QString &goods);
    bool refuse(const QString &text);
    bool write(const QList<Target> &targets, int firstSize);

    const DocumentDescription &m_d;
    DataModule *m_dm;
    DataGrid *m_grid;
    DatasetModel *m_model;
    Dataset *m_lines;
    Dataset *m_goods;
    Dataset *m_colours;
};
