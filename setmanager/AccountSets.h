#pragma once
// Creating, deleting, backing up and restoring account sets on one server,
// keeping the catalogue in step. No widgets: failures carry the text to show.
#include "engine/warehouse/StockNoteCheck.h"
#include "platform/db/DbServer.h"
#include "platform/settings/Settings.h"
#include "setmanager/Catalogue.h"

#include <memory>

namespace setmanager {

struct NewAccountSet {
    QString code;
    QString name;
    QString adminName;
    QString adminPassword;
    bool sample = false;
};

// Newlines, tabs, NUL and other control characters.
bool hasControlCharacter(const QString &text);

class AccountSets {
public:
    explicit AccountSets(const ServerChoice &choice);
    ~AccountSets();

    db::DbServer &server() { return *m_server; }
    Catalogue &catalogue() { return m_catalogue; }

    db::Result ping();
    // What a killed restore, create or delete left is put back (see DbServer).
    void recoverInterrupted() { m_server->recoverInterrupted(); }
    // Creates the catalogue from data/system when the server lacks it.
    db::Result ensureCatalogue();
    db::Expected<QList<AccountRow>> list();
    bool databaseExists(const QString &code);

    // The first rule the new set breaks, in the order the wizard asks.
    db::Result check(const NewAccountSet &set);
    // Database first, with its first operator (and sample data), then the
    // catalogue row; a failure on the way drops the database again.
    db::Result create(const NewAccountSet &set);
    // The next three take a listed code in any letter case.
    // Drops the database, then removes the catalogue row. Refused, with both
    // left as they were, while the database is in use.
    db::Result remove(const QString &code);
    // Writes the database to the file; an existing file is replaced.
    db::Result backup(const QString &code, const QString &file);
    // Replaces (or recreates) the database from the file; the old database
    // stays as it was on any failure. The catalogue is not touched.
    db::Result restore(const QString &code, const QString &file);
    // The documents whose stock notes count more often than their state
    // allows; with repair, mended in one transaction (StockNoteCheck).
    // *removed receives the number of notes deleted.
    db::Result checkStockNotes(const QString &code, bool repair, QList<StockNoteCheck::Finding> *found, int *removed = nullptr);

private:
    db::Result writeFirstOperator(const NewAccountSet &set);
    // The listed row; a failure when the code is not listed.
    db::Expected<AccountRow> listed(const QString &code);

    std::unique_ptr<db::DbServer> m_server;
    Catalogue m_catalogue;
};

}  // namespace setmanager
