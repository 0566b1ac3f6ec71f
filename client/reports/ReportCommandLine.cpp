/*
 * Runs one pivot report without a window: it parses and checks the options, reads the password
 * from the first line of the input device, then opens the named set, logs in, checks the
 * operator's right to the report's navigation item, runs the pivot and writes the grid. Failures
 * before the connection is open return at once, and from then on every return goes through
 * closeAndReturn so the named connection is released. The grid is built through the same result
 * model and ReportExport::prepare that the report window uses. Usage errors also print the usage
 * text, while other failures print only the reason.
 */
#include "client/reports/ReportCommandLine.h"

#include "engine/documents/SizeHeadings.h"
#include "client/reports/PivotReportDescription.h"
#include "client/reports/PivotResultModel.h"
#include "engine/reports/PivotService.h"
#include "client/reports/ReportExport.h"
#include "engine/session/LoginService.h"
#include "engine/session/RightsService.h"
#include "platform/db/DbServer.h"
#include "platform/settings/Settings.h"
#include "platform/ui/GridExporter.h"

#include <QCommandLineParser>
#include <QIODevice>
#include <QTextStream>

namespace {

// The same name is given to open and to close, so the connection made for this run is the one
// removed at the end.
const char *const kConnection = "report-command-line";

// Header criteria options and the header column each one names.
const QList<std::pair<QString, QString>> kHeaderOptions = {
    {"warehouse", "warehouse"}, {"type", "type"},           {"customer", "customer"},
    {"supplier", "supplier"},   {"department", "department"}, {"employee", "employee"}};

}  // namespace

QString ReportCommandLine::usage()
{
    // Lists every option the parser below accepts and is printed after each usage error.
    return QStringLiteral(
        "usage: tradedesk report inventory|sales|purchase|profit --set CODE --user NAME --password-stdin\n"
        "         [--from yyyy-MM-dd] [--to yyyy-MM-dd] [--warehouse W] [--type T] [--customer C]\n"
        "         [--supplier S] [--department D] [--employee E] [--goods G] [--colour C] [--brand B]\n"
        "         [--kind K] (--csv FILE|- | --xlsx FILE)\n");
}

int ReportCommandLine::run(const QStringList &arguments, QIODevice *in, QIODevice *out, QTextStream &err)
{
    QCommandLineParser parser;
    // Every option except --password-stdin takes a value, and each option's description is just
    // its name because the parser's help text is never shown.
    const QStringList valued = {"set", "user", "from", "to", "warehouse", "type", "customer", "supplier",
                                "department", "employee", "goods", "colour", "brand", "kind", "csv", "xlsx"};
    for (const QString &name : valued)
        parser.addOption(QCommandLineOption(name, name, QStringLiteral("value")));
    parser.addOption(QCommandLineOption(QStringLiteral("password-stdin"), QStringLiteral("password-stdin")));
    const auto usageError = [&err](const QString &why) {
        err << why << '\n' << usage();
        err.flush();
        return int(Usage);
    };
    // QCommandLineParser treats the first entry as the program name, so one is put in front;
    // without it the report name would be taken as the program and no positional argument would be
    // left.
    if (!parser.parse(QStringList{QStringLiteral("tradedesk")} + arguments))
        return usageError(parser.errorText());
    const QStringList positional = parser.positionalArguments();
    // Exactly one positional argument is accepted, and an unknown family name, for which byFamily
    // gives null, is the same usage error as giving none or two.
    const PivotReportDescription *d =
        positional.size() == 1 ? PivotReportDescription::byFamily(positional.first()) : nullptr;
    if (!d)
        return usageError(QStringLiteral("name one report: inventory, sales, purchase or profit"));
    if (!parser.isSet("set") || !parser.isSet("user") || !parser.isSet("password-stdin"))
        return usageError(QStringLiteral("--set, --user and --password-stdin are required"));
    // Both given or neither given compare equal, so this one test rejects both cases and lets only
    // a single output through.
    if (parser.isSet("csv") == parser.isSet("xlsx"))
        return usageError(QStringLiteral("give one of --csv and --xlsx"));
    const QString file = parser.isSet("csv") ? parser.value("csv") : parser.value("xlsx");
    // An empty file name is refused for either form; "-" means standard output and is allowed only
    // with --csv.
    if (file.isEmpty() || (parser.isSet("xlsx") && file == u"-"))
        return usageError(QStringLiteral("--xlsx needs a file; only --csv writes to standard output"));

    PivotCriteria criteria;
    // Both dates are optional, but a given date must match yyyy-MM-dd exactly, so a single-digit
    // month gives an invalid QDate and a usage error rather than an open range.
    for (const auto &[option, field] : {std::pair<const char *, QDate *>{"from", &criteria.from}, {"to", &criteria.to}}) {
        if (!parser.isSet(option))
            continue;
        *field = QDate::fromString(parser.value(option), QStringLiteral("yyyy-MM-dd"));
        if (!field->isValid())
            return usageError(QStringLiteral("--%1 takes a date as yyyy-MM-dd").arg(option));
    }
    for (const auto &[option, column] : kHeaderOptions) {
        if (!parser.isSet(option))
            continue;
        // A header option is accepted only if the family lists its column among its header
        // criteria, so for example --supplier on a family without a supplier column is refused
        // instead of being ignored.
        if (!d->family->headerCriteria.contains(column))
            return usageError(QStringLiteral("--%1 does not apply to the %2 report").arg(option, d->family->name));
        criteria.header.insert(column, parser.value(option));
    }
    // Goods filters are not checked, and an unset option gives an empty value. They go to the
    // model after the pivot rather than into the pivot's criteria.
    const GoodsCriteria goods{parser.value("goods"), parser.value("colour"), parser.value("brand"), parser.value("kind")};

    const auto fail = [&err](const QString &why) {
        err << why << '\n';
        err.flush();
        return int(Failed);
    };
    // readLine keeps the line terminator, so trailing newline and carriage-return characters are
    // stripped, which also covers input with CRLF line endings.
    QString password = QString::fromUtf8(in->readLine());
    while (password.endsWith(u'\n') || password.endsWith(u'\r'))
        password.chop(1);

    const QString code = parser.value("set");
    auto server = db::DbServer::fromChoice(Settings().server());
    // A server that does not answer is not a set that is missing.
    if (const db::Result r = server->ping(); !r)
        return fail(r.message());
    // This runs after the server has answered and before the set is looked up, the same order the
    // account-set window uses.
    server->recoverInterrupted();
    if (!server->exists(code))
        return fail(QStringLiteral("帐套“%1”不存在").arg(code));
    db::Result opened;
    QSqlDatabase database;
    {
        // Only `database` may hold the connection when it is closed.
        const db::Expected<QSqlDatabase> databaseOpened = server->open(code, QString::fromLatin1(kConnection));
        opened = databaseOpened.result();
        database = *databaseOpened;
    }
    // The message from open may be empty, so a generic cannot-connect message naming the set is
    // used in that case.
    if (!database.isOpen())
        return fail(opened.message().isEmpty() ? QStringLiteral("无法连接帐套“%1”").arg(code) : opened.message());
    // The local handle is cleared before the named connection is closed, so no QSqlDatabase copy
    // still holds the connection when it is removed.
    const auto closeAndReturn = [&](int exit) {
        database = QSqlDatabase();
        server->close(QString::fromLatin1(kConnection));
        return exit;
    };

    const LoginResult login = LoginService::check(database, parser.value("user"), password);
    if (!login.loggedIn())
        return closeAndReturn(fail(login.message));
    const OperatorRights rights = RightsService::load(database, login.operatorId);
    if (!rights.error.ok())
        return closeAndReturn(fail(rights.error.message()));
    // A right is refused only by a row for this report's menu item whose allowed flag is false;
    // with no matching row the report is permitted.
    for (const RightRow &row : rights.rows)
        if (row.menuId == d->menuId && !row.allowed)
            return closeAndReturn(fail(QStringLiteral("没有使用“%1”的权限").arg(d->caption)));

    PivotResult result;
    // Only the date and header criteria reach the pivot.
    if (const db::Result r = PivotService::run(database, *d->family, criteria, &result); !r)
        return closeAndReturn(fail(r.message()));
    PivotResultModel model(*d);
    model.setResult(result);
    model.setGoodsCriteria(goods);
    QStringList titles;
    int groups = 0;
    // Size column titles are read from the set through the still-open connection, and they must be
    // set on the model before columns are exported.
    if (const db::Result r = SizeHeadings::stackedTitles(database, &titles, &groups); !r)
        return closeAndReturn(fail(r.message()));
    model.setSizeTitles(titles);
    QList<int> columns;
    // Only the description's visible columns are exported, in the description's order, each mapped
    // to its model column by field.
    for (const auto &c : d->columns)
        if (!c.hidden)
            columns << model.column(c.field);
    GridExporter::Table table = GridExporter::fromModel(model, columns);
    ReportExport::prepare(table, *d, criteria, goods);

    QString error;
    bool written = false;
    // "-" writes CSV to out; any other name, whichever option gave it, goes to GridExporter::write
    // with the caption as title. When writeCsv fails, error stays empty.
    if (file == u"-")
        written = GridExporter::writeCsv(table, out);
    else
        written = GridExporter::write(table, file, d->caption, &error);
    if (!written)
        return closeAndReturn(fail(QStringLiteral("无法写入“%1”：%2").arg(file, error)));
    return closeAndReturn(Done);
}
