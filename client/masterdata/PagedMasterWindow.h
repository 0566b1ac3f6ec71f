#pragma once
// A master window whose lists open pages of details (goods, sizes): each
// page is described by its PageActions, and "增加".."取消" run one flow
// over the page shown.
#include "client/masterdata/MasterWindow.h"
#include "client/masterdata/PageActions.h"

class PagedMasterWindow : public MasterWindow {
    Q_OBJECT
public:
    bool isEditing() const override;

protected:
    PagedMasterWindow(DataModule *dm, const QString &objectName, const QString &caption, const QString &noRowsText,
                      QWidget *parent);

    // The pages, in the order currentPage() counts them.
    void setPages(const QList<PageActions> &pages) { m_pages = pages; }
    virtual int currentPage() const = 0;
    // The page shown; none before the pages are set.
    const PageActions *shownPage() const;

    void add() override;
    void modify() override;
    void remove() override;
    void save() override;
    void cancel() override;

    // Editing starts: commands, navigator, status, state.
    virtual void startEditing();
    // Editing ends; `stored` after a save.
    virtual void finishEditing(bool stored) = 0;
    virtual void refreshStatus() = 0;
    // Cell editors of detail grids close before a cancel drops the row.
    virtual void closeCellEditors() {}
    // The navigator moves through the listed rows of the page shown, not while editing.
    void attachList();

private:
    const PageActions *editingPage() const;
    // The page shown, when the commands may start on it: not while editing,
    // not on a page with its own commands.
    const PageActions *commandPage() const;

    QList<PageActions> m_pages;
    QString m_noRowsText;
};
