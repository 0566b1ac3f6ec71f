#pragma once
// What the commands "增加".."取消" do on one page of a paged master window
// (goods, sizes): the rows they act on, and the small hooks where pages
// differ. The window runs one flow over whichever page is shown.
#include <QString>
#include <functional>

class Dataset;
class QWidget;

struct PageActions {
    Dataset *dataset = nullptr;  // rows added, modified and deleted; none: the page has its own commands
    Dataset *listed = nullptr;   // rows the navigator moves through; the dataset when not set
    QWidget *home = nullptr;     // takes the focus when editing is cancelled
    bool homeAfterSave = false;  // ... and when the row is stored
    bool countsRows = false;     // the second status panel counts the listed rows

    // A new row needs a current row of the master to belong to.
    Dataset *master = nullptr;
    QString noMaster{};  // "请先选择货品！"

    std::function<bool()> beforeAdd{};     // false refuses the add
    std::function<void()> added{};         // the new row's defaults
    std::function<bool()> beforeModify{};  // false refuses the modify
    std::function<void()> openEditor{};    // editing has started: editable page, focus, pick dialog
    std::function<bool()> store{};         // commit, check and post; true when the row is stored
    std::function<QString()> deleteQuestion{};
    std::function<bool()> erase{};         // after the question; true when the lists are to be refreshed

    Dataset *navigated() const { return listed ? listed : dataset; }
};
