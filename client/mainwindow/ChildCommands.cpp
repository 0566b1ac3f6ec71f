/*
 * Turns a frame command into the active window's button number. Add through Cancel are numbered by
 * their enum position plus one (Add 1 … Cancel 5) in every window except the four report windows,
 * which get 0. Every command from Reverse on is looked up in a per-window table row, offset by its
 * distance from Reverse. For example, Post in "TForm17" is column 8 − 5 = 3, i.e. 38. A window
 * missing from the table gets 0 for all of these.
 */
#include "client/mainwindow/ChildCommands.h"

#include <QHash>
#include <array>

namespace ChildCommands {

namespace {

// Depends on the enum order: every enumerator from Reverse on counts as guarded and indexes the
// table.
constexpr int kFirstGuarded = int(ChildCommand::Reverse);

// Reverse, Audit, Unaudit, Post, Unpost, Freeze, Unfreeze, FitWidths,
// RestoreWidths, PrintPreview, Print; 0 = none.
using Row = std::array<int, 11>;

const QHash<QString, Row> &guardedTable()
{
    // Built once, on the first call, and shared after that.
    static const QHash<QString, Row> t = {
        {QStringLiteral("TForm17"), {30, 21, 23, 38, 39, 24, 25, 26, 27, 34, 35}},
        {QStringLiteral("TForm26"), {21, 22, 23, 30, 31, 24, 25, 26, 27, 35, 36}},
        {QStringLiteral("TForm20"), {28, 21, 23, 38, 39, 24, 25, 26, 27, 34, 35}},
        {QStringLiteral("TForm27"), {28, 21, 23, 39, 40, 24, 25, 26, 27, 34, 35}},
        {QStringLiteral("TForm21"), {28, 21, 23, 24, 26, 29, 30, 31, 32, 34, 35}},
        {QStringLiteral("TForm22"), {28, 21, 23, 24, 26, 29, 30, 31, 32, 34, 35}},
        {QStringLiteral("TForm23"), {28, 21, 23, 0, 0, 24, 25, 26, 27, 33, 34}},
        {QStringLiteral("TForm25"), {28, 31, 33, 0, 0, 26, 27, 29, 30, 38, 39}},
        {QStringLiteral("TForm32"), {21, 11, 13, 0, 0, 17, 18, 19, 20, 24, 25}},
        {QStringLiteral("TForm34"), {21, 11, 13, 0, 0, 17, 18, 19, 20, 24, 25}},
        {QStringLiteral("TForm35"), {0, 0, 0, 0, 0, 0, 0, 0, 0, 13, 12}},
        {QStringLiteral("TForm40"), {0, 0, 0, 0, 0, 12, 13, 14, 15, 17, 16}},
        {QStringLiteral("TForm44"), {0, 0, 0, 0, 0, 12, 13, 14, 15, 17, 16}},
        {QStringLiteral("TForm46"), {0, 0, 0, 0, 0, 12, 13, 14, 15, 17, 16}},
    };
    return t;
}

// The report windows have no add/modify/delete/save/cancel commands.
bool isReportWindow(const QString &window)
{
    return window == u"TForm35" || window == u"TForm40" || window == u"TForm44" || window == u"TForm46";
}

}  // namespace

bool isGuarded(ChildCommand command) { return int(command) >= kFirstGuarded; }

int button(const QString &window, ChildCommand command)
{
    // Any window name not in the report list, even one not in the table, gets 1–5 for the plain
    // commands.
    if (!isGuarded(command))
        return isReportWindow(window) ? 0 : int(command) + 1;
    const auto it = guardedTable().constFind(window);
    return it == guardedTable().constEnd() ? 0 : (*it)[int(command) - kFirstGuarded];
}

}  // namespace ChildCommands
