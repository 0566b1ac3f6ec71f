#pragma once
// "打印标签" beside a goods-and-sizes document's lines: one label per piece
// the stored lines count.
#include <QToolButton>

class DataModule;
class Dataset;

class DocumentLabelsButton : public QToolButton {
    Q_OBJECT
public:
    DocumentLabelsButton(DataModule *dm, Dataset *lines, QWidget *parent = nullptr);

private:
    void open();

    DataModule *m_dm;
    Dataset *m_lines;
};
