#pragma once
// The datasets a window uses while it is open: opens them, remembers which of
// them it opened (a dataset already open belongs to whoever opened it), and
// closes those, last opened first (a pending edit is dropped), when the
// window closes or the scope goes away.
#include <QList>
#include <QPointer>

class Dataset;
class DataModule;
class QString;
class QWidget;

class DatasetScope {
public:
    DatasetScope() = default;
    ~DatasetScope() { close(); }
    DatasetScope(const DatasetScope &) = delete;
    DatasetScope &operator=(const DatasetScope &) = delete;

    // Opens the dataset unless it is open; a failure is shown over window.
    // False when it could not be opened.
    bool open(Dataset *dataset, QWidget *window);
    bool open(DataModule *dm, const QString &name, QWidget *window);
    // Closes what the scope opened.
    void close();
    bool opened(const Dataset *dataset) const;

private:
    QList<QPointer<Dataset>> m_opened;
};
