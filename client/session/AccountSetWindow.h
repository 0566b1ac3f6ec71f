#pragma once
// "选择帐套" ("TForm2"): lists the account sets of the catalogue through the
// window's own connection "Qelna"; "确定" makes the chosen set the session's.
#include <QDialog>
#include <memory>

class DataModule;
class Dataset;
class QTableView;
namespace db { class DbServer; }

class AccountSetWindow : public QDialog {
    Q_OBJECT
public:
    // Registers the data source "Qelna" and opens the list.
    explicit AccountSetWindow(DataModule &dataModule, QWidget *parent = nullptr);
    ~AccountSetWindow() override;

    bool chosen() const { return m_chosen; }
    static QString noAccountSetText();

    void done(int result) override;

private:
    void openList();
    void choose();
    void disconnectCatalogue();

    DataModule &m_dm;
    std::unique_ptr<db::DbServer> m_server;
    Dataset *m_accounts = nullptr;
    QTableView *m_grid = nullptr;
    bool m_chosen = false;
};
