#include "client/mainwindow/StateCommands.h"

#include <QHash>
#include <array>

namespace StateCommands {

namespace {

using S = GroupState;
// Print, Aed, SaveCancel, Doc, Unaudit, Grid, Colour, Sums, Sys
using Row = std::array<GroupState, 9>;

const QHash<int, Row> &table()
{
    static const QHash<int, Row> t = {
        {1, {S::Off, S::Off, S::Off, S::Off, S::Off, S::Off, S::Off, S::Off, S::On}},
        {2, {S::On, S::On, S::Off, S::On, S::CanUnaudit, S::On, S::On, S::ByItem, S::On}},
        {3, {S::On, S::On, S::Off, S::Off, S::Off, S::On, S::On, S::ByItem, S::On}},
        {4, {S::On, S::Off, S::On, S::Off, S::Off, S::On, S::On, S::ByItem, S::On}},
        {5, {S::On, S::Off, S::Off, S::Off, S::Off, S::Off, S::Off, S::Off, S::On}},
        {8, {S::Unchanged, S::ModifyOnly, S::Off, S::Unchanged, S::Unchanged, S::Unchanged, S::Unchanged, S::Unchanged, S::Unchanged}},
        {9, {S::Off, S::On, S::Off, S::Off, S::Off, S::Off, S::Off, S::Off, S::Unchanged}},
        {11, {S::On, S::Off, S::Off, S::Off, S::Off, S::On, S::On, S::ByItem, S::On}},
        {12, {S::Unchanged, S::Off, S::On, S::Unchanged, S::Unchanged, S::Unchanged, S::Unchanged, S::Unchanged, S::Unchanged}},
        {13, {S::Unchanged, S::On, S::Off, S::Unchanged, S::Unchanged, S::Unchanged, S::Unchanged, S::Unchanged, S::Unchanged}},
        {14, {S::On, S::On, S::Off, S::WithoutPosting, S::CanUnaudit, S::On, S::On, S::ByItem, S::On}},
    };
    return t;
}

}  // namespace

const QList<int> &numbers()
{
    static const QList<int> n = {1, 2, 3, 4, 5, 8, 9, 11, 12, 13, 14};
    return n;
}

const QList<CommandGroup> &groups()
{
    static const QList<CommandGroup> g = {CommandGroup::Print, CommandGroup::Aed,    CommandGroup::SaveCancel,
                                          CommandGroup::Doc,   CommandGroup::Unaudit, CommandGroup::Grid,
                                          CommandGroup::Colour, CommandGroup::Sums,  CommandGroup::Sys};
    return g;
}

GroupState state(int command, CommandGroup group)
{
    const auto it = table().constFind(command);
    return it == table().constEnd() ? GroupState::Unchanged : (*it)[int(group)];
}

}  // namespace StateCommands
