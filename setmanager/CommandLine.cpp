/*
 * Runs one setkeeper command from the argument list and reports the outcome as an exit code.
 * runCommandLine hands the arguments to Runner::run, which dispatches on the first word. Each
 * command checks its options and argument count through take, builds AccountSets from the server
 * in Settings, checks the server with reachable, and resolves the set code with listed before it
 * calls one AccountSets operation. Results are written to the out stream, problems to the err
 * stream, and usage errors also repeat the usage text.
 */
#include "setmanager/CommandLine.h"

#include "engine/imports/ImportService.h"
#include "engine/session/LoginService.h"
#include "platform/settings/Settings.h"
#include "setmanager/AccountSets.h"
#include "setmanager/Messages.h"
#include "setmanager/ServerConnection.h"

#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QTextStream>

namespace setmanager {

namespace {

// A name written before control characters were refused still lists on one line.
QString oneLine(QString text)
{
    // Each character is tested on its own and replaced by a space, so a tab or newline in a name
    // cannot split or misalign a tab-separated line of the list.
    for (QChar &c : text)
        if (hasControlCharacter(QString(c)))
            c = u' ';
    return text;
}

// Printed to out for help and to err after a usage error.
const char *kUsage =
    "usage: setkeeper [gui]\n"
    "       setkeeper list\n"
    "       setkeeper create CODE NAME --admin NAME [--password-stdin] [--sample]\n"
    "       setkeeper delete CODE\n"
    "       setkeeper backup CODE FILE\n"
    "       setkeeper restore CODE FILE [--yes]\n"
    "       setkeeper check CODE [--repair]\n"
    "       setkeeper import goods|suppliers|customers|stock CODE FILE [--update]\n";

// The first problem found stops parsing, so error holds at most one message.
struct Parsed {
    QStringList positional;
    QHash<QString, QString> options;  // flags map to an empty value
    QString error;
};

// Options a command takes, and whether each carries a value.
Parsed parse(const QStringList &args, const QHash<QString, bool> &known)
{
    Parsed p;
    // Any argument not starting with "--" is positional, including "-h" and negative numbers.
    // "--name=value" and "--name value" are both accepted. A repeated option replaces the earlier
    // value.
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (!a.startsWith(QStringLiteral("--"))) {
            p.positional << a;
            continue;
        }
        QString name = a.mid(2);
        QString value;
        const qsizetype eq = name.indexOf(u'=');
        const bool inlineValue = eq >= 0;
        if (inlineValue) {
            value = name.mid(eq + 1);
            name = name.left(eq);
        }
        // A bare "--" gives an empty name, which is reported as unknown unless the empty name is
        // listed in known.
        if (!known.contains(name)) {
            p.error = QStringLiteral("unknown option --%1").arg(name);
            return p;
        }
        // A value-taking option without "=" consumes the next argument whatever it is: "--admin
        // --sample" sets admin to "--sample". A flag written with "=", such as "--sample=1", is an
        // error.
        if (known.value(name) && !inlineValue) {
            if (i + 1 >= args.size()) {
                p.error = QStringLiteral("--%1 needs a value").arg(name);
                return p;
            }
            value = args.at(++i);
        } else if (!known.value(name) && inlineValue) {
            p.error = QStringLiteral("--%1 takes no value").arg(name);
            return p;
        }
        p.options.insert(name, value);
    }
    return p;
}

// 12 characters drawn independently and uniformly from the 57-character alphabet by the system
// random generator.
QString generatePassword()
{
    // No look-alikes (0/O, 1/l/I), so it can be read off a screen.
    static const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
    QString out;
    for (int i = 0; i < 12; ++i)
        out += alphabet.at(QRandomGenerator::system()->bounded(int(alphabet.size())));
    return out;
}

class Runner {
public:
    Runner(QTextStream &out, QTextStream &err, QTextStream &in) : m_out(out), m_err(err), m_in(in) {}

    // Requires a non-empty list, because first() is called on it; runCommandLine checks this
    // before calling run.
    int run(const QStringList &arguments)
    {
        const QString command = arguments.first();
        const QStringList rest = arguments.mid(1);
        if (command == u"list")
            return list(rest);
        if (command == u"create")
            return create(rest);
        if (command == u"delete")
            return remove(rest);
        if (command == u"backup")
            return backup(rest);
        if (command == u"restore")
            return restore(rest);
        if (command == u"check")
            return check(rest);
        if (command == u"import")
            return import(rest);
        // Help goes to out with exit 0, while a usage error goes to err with exit 2.
        if (command == u"help" || command == u"--help" || command == u"-h") {
            m_out << kUsage;
            return ExitOk;
        }
        return usage(QStringLiteral("unknown command \"%1\"").arg(command));
    }

private:
    int usage(const QString &problem)
    {
        // Flushing makes the message appear even if the process ends right after the return.
        m_err << "setkeeper: " << problem << "\n" << kUsage;
        m_err.flush();
        return ExitUsage;
    }

    int fail(const QString &message)
    {
        m_err << "setkeeper: " << message << "\n";
        m_err.flush();
        return ExitFailure;
    }

    int done(const QString &message)
    {
        m_out << message << "\n";
        m_out.flush();
        return ExitOk;
    }

    // The command's positional arguments, exactly `count` of them.
    bool take(const QStringList &args, const QHash<QString, bool> &known, qsizetype count, Parsed &p, int &exitCode)
    {
        p = parse(args, known);
        if (!p.error.isEmpty()) {
            exitCode = usage(p.error);
            return false;
        }
        if (p.positional.size() != count) {
            exitCode = usage(QStringLiteral("wrong number of arguments"));
            return false;
        }
        return true;
    }

    // The server the settings name must answer before anything else.
    bool reachable(AccountSets &sets, int &exitCode)
    {
        // The ping comes before anything else, so an unreachable server fails the command with
        // exit 1. recoverInterrupted runs on every command once the ping succeeds.
        if (db::Result r = sets.ping(); !r) {
            exitCode = fail(msg::serverUnreachable() + u' ' + r.message());
            return false;
        }
        sets.recoverInterrupted();
        return true;
    }

    // The catalogue row of a code given in any letter case.
    std::optional<AccountRow> listed(AccountSets &sets, const QString &code, int &exitCode)
    {
        // On a lookup error or an unknown code, the failure is printed and exitCode is set, and
        // the caller returns that code. A found row carries the catalogue's own spelling of the
        // code, which the commands use from then on.
        const db::Expected<std::optional<AccountRow>> row = sets.catalogue().find(code);
        if (!row)
            exitCode = fail(row.result().message());
        else if (!*row)
            exitCode = fail(QStringLiteral("%1 (%2)").arg(msg::noSuchAccountSet(), code));
        return *row;
    }

    int list(const QStringList &args)
    {
        Parsed p;
        int code = ExitOk;
        if (!take(args, {}, 0, p, code))
            return code;
        AccountSets sets(Settings().server());
        if (!reachable(sets, code))
            return code;
        const db::Expected<QList<AccountRow>> rows = sets.list();
        if (!rows)
            return fail(rows.result().message());
        // One line per set: code, name and creation date as yyyy-MM-dd, separated by tabs.
        for (const AccountRow &row : *rows)
            m_out << oneLine(row.code) << '\t' << oneLine(row.name) << '\t' << row.created.toString(QStringLiteral("yyyy-MM-dd")) << '\n';
        m_out.flush();
        return ExitOk;
    }

    int create(const QStringList &args)
    {
        Parsed p;
        int code = ExitOk;
        if (!take(args, {{QStringLiteral("admin"), true}, {QStringLiteral("password-stdin"), false}, {QStringLiteral("sample"), false}},
                  2, p, code))
            return code;
        // parse accepts --admin as optional, so its presence is enforced here.
        if (!p.options.contains(QStringLiteral("admin")))
            return usage(QStringLiteral("--admin NAME is required"));
        NewAccountSet set;
        set.code = p.positional.at(0);
        set.name = p.positional.at(1);
        set.adminName = p.options.value(QStringLiteral("admin"));
        set.sample = p.options.contains(QStringLiteral("sample"));
        const bool fromStdin = p.options.contains(QStringLiteral("password-stdin"));
        if (fromStdin) {
            // readLine gives a null string only at end of input. Empty stdin therefore fails here,
            // while an empty line is passed on as an empty password.
            const QString line = m_in.readLine();
            if (line.isNull())
                return fail(msg::passwordEmpty());
            set.adminPassword = line;
        } else {
            set.adminPassword = generatePassword();
        }
        AccountSets sets(Settings().server());
        if (!reachable(sets, code))
            return code;
        if (db::Result r = sets.create(set); !r)
            return fail(r.message());
        m_out << "created account set " << set.code << " (" << set.name << ")\n";
        // The password is printed only when it was generated, because a password from stdin is
        // already known to the caller.
        if (!fromStdin)
            m_out << "operator: " << set.adminName.trimmed() << "\npassword: " << set.adminPassword << "\n";
        m_out.flush();
        return ExitOk;
    }

    int remove(const QStringList &args)
    {
        Parsed p;
        int code = ExitOk;
        if (!take(args, {}, 1, p, code))
            return code;
        AccountSets sets(Settings().server());
        if (!reachable(sets, code))
            return code;
        const std::optional<AccountRow> row = listed(sets, p.positional.at(0), code);
        if (!row)
            return code;
        if (db::Result r = sets.remove(row->code); !r)
            return fail(r.message());
        return done(QStringLiteral("deleted account set %1").arg(row->code));
    }

    int backup(const QStringList &args)
    {
        Parsed p;
        int code = ExitOk;
        if (!take(args, {}, 2, p, code))
            return code;
        AccountSets sets(Settings().server());
        if (!reachable(sets, code))
            return code;
        const std::optional<AccountRow> row = listed(sets, p.positional.at(0), code);
        if (!row)
            return code;
        const QString file = p.positional.at(1);
        if (db::Result r = sets.backup(row->code, file); !r)
            return fail(r.message());
        return done(QStringLiteral("backed up %1 to %2").arg(row->code, file));
    }

    int restore(const QStringList &args)
    {
        Parsed p;
        int code = ExitOk;
        if (!take(args, {{QStringLiteral("yes"), false}}, 2, p, code))
            return code;
        AccountSets sets(Settings().server());
        if (!reachable(sets, code))
            return code;
        const std::optional<AccountRow> row = listed(sets, p.positional.at(0), code);
        if (!row)
            return code;
        const QString file = p.positional.at(1);
        if (!QFileInfo(file).isFile())
            return fail(msg::backupFileMissing());
        // Replacing an existing database needs --yes. Without it the command fails with exit 1
        // before anything changes.
        if (sets.databaseExists(row->code) && !p.options.contains(QStringLiteral("yes")))
            return fail(QStringLiteral("%1 (database %2 exists; add --yes to replace it)").arg(msg::restoreReplaceQuestion(), row->code));
        if (db::Result r = sets.restore(row->code, file); !r)
            return fail(r.message());
        return done(QStringLiteral("restored %1 from %2").arg(row->code, file));
    }

    // Lists every document whose stock notes count more often than its state
    // allows: exit 1 when there is one, 0 when none. --repair mends them in
    // one transaction (the newest note of an audited document stays).
    int check(const QStringList &args)
    {
        Parsed p;
        int code = ExitOk;
        if (!take(args, {{QStringLiteral("repair"), false}}, 1, p, code))
            return code;
        AccountSets sets(Settings().server());
        if (!reachable(sets, code))
            return code;
        const std::optional<AccountRow> row = listed(sets, p.positional.at(0), code);
        if (!row)
            return code;
        const bool repair = p.options.contains(QStringLiteral("repair"));
        QList<StockNoteCheck::Finding> found;
        int removed = 0;
        // found and removed are filled by checkStockNotes. With --repair the exit code is 0
        // whatever was found; without it, any finding gives exit 1.
        if (db::Result r = sets.checkStockNotes(row->code, repair, &found, &removed); !r)
            return fail(r.message());
        for (const StockNoteCheck::Finding &f : std::as_const(found))
            m_out << f.kind << f.no << '\t' << (f.direction > 0 ? "stock-in" : "stock-out") << '\t'
                  << (f.audited ? "audited" : "not audited") << '\t' << f.counting << " counting notes, "
                  << f.allowed() << " allowed\n";
        if (repair) {
            m_out << "repaired " << found.size() << " documents of " << row->code << ": " << removed
                  << " stock notes deleted\n";
            m_out.flush();
            return ExitOk;
        }
        m_out << (found.isEmpty() ? QStringLiteral("no document of %1 counts its stock notes twice").arg(row->code)
                                  : QStringLiteral("%1 documents of %2 count stock notes twice; run check --repair to mend them")
                                        .arg(found.size()).arg(row->code))
              << "\n";
        m_out.flush();
        return found.isEmpty() ? ExitOk : ExitFailure;
    }

    // Brings the rows of a CSV file into the set, all or none; every row
    // with a problem is named with its line in the file.
    int import(const QStringList &args)
    {
        Parsed p;
        int code = ExitOk;
        if (!take(args, {{QStringLiteral("update"), false}}, 3, p, code))
            return code;
        // The import kind and the CSV file are checked before the server is contacted, so a bad
        // kind or an unreadable file fails without a connection.
        const ImportKind *kind = ImportKinds::byName(p.positional.at(0));
        if (!kind)
            return usage(QStringLiteral("unknown import \"%1\"").arg(p.positional.at(0)));
        const QString file = p.positional.at(2);
        CsvTable table;
        if (db::Result r = CsvFile::read(file, &table); !r)
            return fail(QStringLiteral("%1: %2").arg(file, r.message()));
        AccountSets sets(Settings().server());
        if (!reachable(sets, code))
            return code;
        const std::optional<AccountRow> row = listed(sets, p.positional.at(1), code);
        if (!row)
            return code;
        // The connection goes to the set's own database, named by its trimmed code.
        ServerConnection c(sets.server(), row->code.trimmed());
        if (!c.isOpen())
            return fail(c.result().message());
        ImportOptions options;
        options.update = p.options.contains(QStringLiteral("update"));
        // The import is signed by the set's keeper session. A set with no such operator cannot be
        // imported into.
        const std::optional<OperatorSession> keeper = LoginService::keeperSession(c.db());
        if (!keeper)
            return fail(QStringLiteral("%1 没有系统管理员，不能导入！").arg(row->code.trimmed()));
        ImportPlan plan;
        ImportOutcome outcome;
        const db::Result r = ImportService::run(c.db(), *keeper, *kind, table, options, &plan, &outcome);
        // On failure, every planned row that has problems is listed on err as file:line, before
        // the overall message.
        if (!r) {
            for (const ImportRow &bad : std::as_const(plan.rows))
                if (!bad.problems.isEmpty())
                    m_err << "setkeeper: " << file << ':' << bad.line << ": " << bad.problems.join(QStringLiteral("；")) << '\n';
            return fail(QStringLiteral("%1: %2").arg(file, r.message()));
        }
        QString summary = QStringLiteral("imported %1 into %2: %3 added, %4 updated, %5 skipped")
                              .arg(file, row->code.trimmed())
                              .arg(outcome.added)
                              .arg(outcome.updated)
                              .arg(outcome.skipped);
        // The stock-in note numbers produced by the import are appended only when there are any.
        if (!outcome.notes.isEmpty())
            summary += QStringLiteral(" (stock-in notes %1)").arg(outcome.notes.join(QStringLiteral(", ")));
        return done(summary);
    }

    // The set manager signs what it imports: it has no operator logged in.
    QTextStream &m_out;
    // The streams are borrowed, not owned, and must outlive the Runner.
    QTextStream &m_err;
    QTextStream &m_in;
};

}  // namespace

bool wantsWizard(const QStringList &arguments)
{
    // No arguments, "gui" or "--screenshot" as the first word select the wizard; the remaining
    // words are not examined.
    return arguments.isEmpty() || arguments.first() == u"gui" || arguments.first() == u"--screenshot";
}

int runCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err, QTextStream &in)
{
    Runner runner(out, err, in);
    // With no arguments there is no command to dispatch, so the usage text goes to err with exit
    // 2.
    if (arguments.isEmpty()) {
        err << kUsage;
        return ExitUsage;
    }
    return runner.run(arguments);
}

}  // namespace setmanager
