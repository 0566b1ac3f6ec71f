#pragma once
// Shows what the data module reports about failed postings, once per data
// module, whichever window posted: the dataset's own words as a notice, an
// unforeseen database error as an error box. Every business window attaches
// it, so the data module itself needs no widgets.
#include <QObject>

class DataModule;

class DataNotices : public QObject {
    Q_OBJECT
public:
    // Attaches the notices to the data module unless they are already.
    static void attach(DataModule *dm);

private:
    explicit DataNotices(DataModule *dm);
};
