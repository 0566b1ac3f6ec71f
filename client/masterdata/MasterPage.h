#pragma once
// One described table of a master window made real: the list grid, the
// record editor with its captions, hidden and read-only items and editors
// (lookup dialogs, lists, check boxes for flags), both kept on the dataset's
// current row, and the description's required-item and delete texts.
#include "client/masterdata/PageActions.h"
#include "client/masterdata/PageDescription.h"

#include <QObject>
#include <functional>

class DataGrid;
class DataModule;
class Dataset;
class DatasetModel;
class RecordInspector;
class QWidget;

class MasterPage : public QObject {
    Q_OBJECT
public:
    MasterPage(DataModule *dm, const PageDescription &description, QObject *parent = nullptr);

    const PageDescription &description() const { return m_description; }
    Dataset *dataset() const { return m_dataset; }
    DatasetModel *model() const { return m_model; }
    // Created on first use, with the given parent.
    DataGrid *list(QWidget *parent = nullptr);
    RecordInspector *inspector(QWidget *parent = nullptr);
    // The list moves the dataset only while this allows it.
    void setLocked(std::function<bool()> locked) { m_locked = std::move(locked); }

    // Record editor editable (editors attached) or read-only.
    void setEditable(bool editable);
    // The message of the first required item that is empty, or empty.
    QString missingItem() const;
    // "是否删除厂商记录" + code + "？"
    QString deleteQuestion() const;

    // What the commands do on this page in a paged master window: edit the
    // record on the right, store it after the required items, delete it
    // unless the description's member list refers to it; Prompt speaks over
    // `window`.
    PageActions actions(QWidget *window);

    // Opens the pick dialog over a dataset and returns the picked row's value
    // of valueField in `value`; the dialog starts on the row holding `value`.
    static bool lookup(DataModule *dm, const EditorDescription &editor, QVariant &value, QWidget *parent);

private:
    DataModule *m_dm;
    PageDescription m_description;
    Dataset *m_dataset;
    DatasetModel *m_model;
    DataGrid *m_list = nullptr;
    RecordInspector *m_inspector = nullptr;
    std::function<bool()> m_locked;
};
