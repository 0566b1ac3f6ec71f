/*
 * Carries out account-set operations on one server and keeps the catalogue rows in step with the
 * databases. check tests a new set in a fixed order. create builds the database from the template,
 * writes its first operator and rights in one transaction, then adds the catalogue row, and drops
 * the database if either step fails. The other operations resolve a listed code through listed and
 * use the row's trimmed code as the database name.
 */
#include "platform/db/StorageTexts.h"
#include "setmanager/AccountSets.h"

#include "engine/session/LoginService.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/crypto/PasswordRule.h"
#include "platform/db/BackupFile.h"
#include "platform/db/RowGateway.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"
#include "setmanager/DataFiles.h"
#include "setmanager/Messages.h"
#include "setmanager/SampleData.h"
#include "setmanager/ServerConnection.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace setmanager {

using schema::ColumnType;

namespace {
// Width of accountname and clientname.
constexpr int kNameWidth = 10;
}  // namespace

// Other_Control covers newline, tab and NUL, so "ab\tc" returns true.
bool hasControlCharacter(const QString &text)
{
    // Line and paragraph separators break a listing as a newline does.
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph)
            return true;
    return false;
}

// m_catalogue is built from *m_server, so m_server must be declared, and therefore initialized,
// before it, which the header does.
AccountSets::AccountSets(const ServerChoice &choice)
    : m_server(db::DbServer::fromChoice(choice)), m_catalogue(*m_server)
{
}

AccountSets::~AccountSets() = default;

db::Result AccountSets::ping()
{
    return m_server->ping();
}

db::Result AccountSets::ensureCatalogue()
{
    return m_catalogue.ensure(DataFiles::catalogueFile());
}

db::Expected<QList<AccountRow>> AccountSets::list()
{
    return m_catalogue.rows();
}

bool AccountSets::databaseExists(const QString &code)
{
    return m_server->exists(code.trimmed());
}

db::Result AccountSets::check(const NewAccountSet &set)
{
    // Each rule returns at the first failure, so the wizard shows one message at a time. The code
    // is trimmed before every test.
    const QString code = set.code.trimmed();
    if (code.isEmpty())
        return db::Result::failure(msg::codeEmpty());
    if (set.name.trimmed().isEmpty())
        return db::Result::failure(msg::nameEmpty());
    if (const QString problem = Catalogue::codeProblem(code); !problem.isEmpty())
        return db::Result::failure(problem);
    // The catalogue's own name is taken too, and so is a database nobody listed.
    if (code.compare(Catalogue::databaseName(), Qt::CaseInsensitive) == 0 || m_server->exists(code))
        return db::Result::failure(msg::codeDuplicate(), db::ErrorKind::KeyViolation);
    // A failed catalogue read is passed on as it is and is not reported as a free code.
    const db::Expected<std::optional<AccountRow>> listedRow = m_catalogue.find(code);
    if (!listedRow)
        return listedRow.result();
    if (*listedRow)
        return db::Result::failure(msg::codeDuplicate(), db::ErrorKind::KeyViolation);
    // Both widths are kNameWidth, 10 characters: an 11-character name fails here.
    if (set.name.size() > kNameWidth)
        return db::Result::failure(msg::nameTooLong());
    if (hasControlCharacter(set.name))
        return db::Result::failure(msg::nameControlCharacter());
    if (set.adminName.trimmed().isEmpty())
        return db::Result::failure(msg::adminEmpty());
    if (set.adminName.trimmed().size() > kNameWidth)
        return db::Result::failure(msg::adminTooLong());
    if (hasControlCharacter(set.adminName))
        return db::Result::failure(msg::adminControlCharacter());
    if (set.adminPassword.isEmpty())
        return db::Result::failure(msg::passwordEmpty());
    if (!PasswordRule::acceptable(set.adminPassword))
        return db::Result::failure(PasswordRule::lengthText());
    return {};
}

db::Result AccountSets::create(const NewAccountSet &set)
{
    // The catalogue must exist before check runs, because check looks the code up in it.
    if (db::Result r = ensureCatalogue(); !r)
        return r;
    if (db::Result r = check(set); !r)
        return r;
    const QString templateFile = DataFiles::templateFile();
    // An unset template path, or one that is not a file, fails before anything is created on the
    // server.
    if (templateFile.isEmpty() || !QFileInfo(templateFile).isFile())
        return db::Result::failure(msg::templateMissing());
    const QString code = set.code.trimmed();
    // Refused when the database exists, or another program is making it now:
    // whatever fails below drops only a database this call made.
    if (db::Result r = m_server->createFrom(code, templateFile); !r) {
        // The server's KeyViolation gets the same duplicate-code message that check gives.
        if (r.kind() == db::ErrorKind::KeyViolation)
            return db::Result::failure(msg::codeDuplicate(), db::ErrorKind::KeyViolation);
        return r;
    }
    // From here on the database exists, so a failure of either step drops it. The drop's own
    // result is discarded and the first failure is returned.
    db::Result r = writeFirstOperator(set);
    if (r)
        r = m_catalogue.insert(code, set.name);
    if (!r)
        m_server->drop(code);
    return r;
}

db::Result AccountSets::writeFirstOperator(const NewAccountSet &set)
{
    const QString hash = PasswordHash::hash(set.adminPassword);
    if (hash.isEmpty())
        return db::Result::failure(QStringLiteral("cannot hash the password"));
    ServerConnection c(*m_server, set.code.trimmed());
    if (!c.isOpen())
        return c.result();
    QSqlDatabase d = c.db();
    // The operator, rights and sample rows share this transaction. Every early return below comes
    // before tx.commit().
    db::TransactionGuard tx(d);
    if (db::Result r = tx.started(); !r)
        return r;
    db::RowGateway operators(d, QStringLiteral("clientright"));
    // The row is sized to the table's column count, and columns not set below stay null. clientid
    // 1 is the id the rights rows use as userid.
    QVariantList admin(operators.table().columns.size());
    const QList<QPair<QString, QVariant>> values{{QStringLiteral("clientid"), 1},
                                                 {QStringLiteral("no"), QStringLiteral("1")},
                                                 {QStringLiteral("clientname"), set.adminName.trimmed()},
                                                 {QStringLiteral("password"), hash},
                                                 {QStringLiteral("usedflag"), true},
                                                 {QStringLiteral("unauditflag"), true},
                                                 {QStringLiteral("superflag"), true},
                                                 {QStringLiteral("oversellflag"), true}};
    for (const auto &[field, value] : values)
        admin[operators.position(field)] = value;
    if (db::Result r = operators.insert(admin); !r)
        return r;
    // usedflag says the operator's rights rows exist: the administrator may use every item.
    db::RowGateway menu(d, QStringLiteral("menu"));
    // Every menu item is read so the administrator gets one granted right per item, with menuid
    // and menuname copied from it.
    QList<QVariantList> items;
    if (db::Result r = menu.select(&items); !r)
        return r;
    db::RowGateway rights(d, QStringLiteral("menu1right"));
    QList<QVariantList> granted;
    for (const QVariantList &item : std::as_const(items)) {
        QVariantList right(rights.table().columns.size());
        right[rights.position(QStringLiteral("userid"))] = 1;
        right[rights.position(QStringLiteral("menuid"))] = item.at(menu.position(QStringLiteral("menuid")));
        right[rights.position(QStringLiteral("menuname"))] = item.at(menu.position(QStringLiteral("menuname")));
        right[rights.position(QStringLiteral("right"))] = true;
        granted << right;
    }
    if (db::Result r = rights.insertMany(granted); !r)
        return r;
    if (set.sample) {
        // The sample documents are audited by the administrator, logged in as any operator would be.
        const LoginResult login = LoginService::check(d, set.adminName.trimmed(), set.adminPassword);
        if (!login.session)
            return db::Result::failure(login.message);
        if (db::Result r = fillSampleData(d, *login.session); !r)
            return r;
    }
    if (db::Result r = tx.commit(); !r)
        return r;
    return {};
}

db::Result AccountSets::remove(const QString &code)
{
    // listed accepts the code in any letter case; the row's own code, trimmed, names the database.
    const db::Expected<AccountRow> row = listed(code);
    if (!row)
        return row.result();
    const QString name = row->code.trimmed();
    // A database dropped by hand leaves only its row to remove.
    if (m_server->exists(name))
        if (db::Result r = m_server->drop(name); !r)
            return r;
    // Reached only when the database is absent or its drop succeeded, so a failed drop leaves the
    // catalogue row in place.
    return m_catalogue.remove(name);
}

db::Expected<AccountRow> AccountSets::listed(const QString &code)
{
    // There are three outcomes: the catalogue read fails, the code is not listed
    // (noSuchAccountSet), or the listed row is returned.
    const db::Expected<std::optional<AccountRow>> row = m_catalogue.find(code);
    if (!row)
        return row.result();
    if (!*row)
        return db::Result::failure(msg::noSuchAccountSet());
    return **row;
}

db::Result AccountSets::backup(const QString &code, const QString &file)
{
    const db::Expected<AccountRow> row = listed(code);
    if (!row)
        return row.result();
    const QString name = row->code.trimmed();
    // A catalogue row alone is not enough; a missing database gives databaseMissing rather than a
    // server error.
    if (!m_server->exists(name))
        return db::Result::failure(db::texts::databaseMissing(name));
    return m_server->backup(name, file);
}

db::Result AccountSets::checkStockNotes(const QString &code, bool repair, QList<StockNoteCheck::Finding> *found, int *removed)
{
    // Zeroed first, so *removed reads 0 after any failure that happens before repair runs.
    if (removed)
        *removed = 0;
    const db::Expected<AccountRow> row = listed(code);
    if (!row)
        return row.result();
    const QString name = row->code.trimmed();
    if (!m_server->exists(name))
        return db::Result::failure(db::texts::databaseMissing(name));
    ServerConnection c(*m_server, name);
    if (!c.isOpen())
        return c.result();
    // Without repair, only the findings are filled in. With repair, the deleted count is copied
    // out even when repair fails.
    if (!repair)
        return StockNoteCheck::find(c.db(), found);
    int deleted = 0;
    const db::Result r = StockNoteCheck::repair(c.db(), found, &deleted);
    if (removed)
        *removed = deleted;
    return r;
}

db::Result AccountSets::restore(const QString &code, const QString &file)
{
    const db::Expected<AccountRow> row = listed(code);
    if (!row)
        return row.result();
    // The same file check as the client's own restore.
    if (db::Result r = db::checkAccountSetBackup(file); !r)
        return r;
    // The database need not exist here, so a set whose database is gone can be recreated from its
    // backup.
    return m_server->restore(row->code.trimmed(), file);
}

}  // namespace setmanager
