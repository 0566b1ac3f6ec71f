/*
 * Holds one row for each state command number, with a GroupState for each of the nine command
 * groups. state looks a command up and picks the column of the group it is asked about. numbers
 * and groups list the table's keys and columns in a fixed order for callers to walk.
 */
#include "client/mainwindow/StateCommands.h"

#include "client/frame/CommandNumbers.h"

#include <QHash>
#include <array>

namespace StateCommands {

namespace {

using S = GroupState;
// Print, Aed, SaveCancel, Doc, Unaudit, Grid, Colour, Sums, Sys
using Row = std::array<GroupState, 9>;

const QHash<int, Row> &table()
{
    // The table is built once, on first use. Example: DocumentEdited sets Aed Off and SaveCancel
    // On, while DocumentList does the reverse.
    static const QHash<int, Row> t = {
        {FrameState::NoWindow, {S::Off, S::Off, S::Off, S::Off, S::Off, S::Off, S::Off, S::Off, S::On}},
        {FrameState::DocumentList, {S::On, S::On, S::Off, S::On, S::CanUnaudit, S::On, S::On, S::ByItem, S::On}},
        {FrameState::DocumentDetail, {S::On, S::On, S::Off, S::Off, S::Off, S::On, S::On, S::ByItem, S::On}},
        {FrameState::DocumentEdited, {S::On, S::Off, S::On, S::Off, S::Off, S::On, S::On, S::ByItem, S::On}},
        {FrameState::Report, {S::On, S::Off, S::Off, S::Off, S::Off, S::Off, S::Off, S::Off, S::On}},
        {FrameState::ModifyOnly, {S::Unchanged, S::ModifyOnly, S::Off, S::Unchanged, S::Unchanged, S::Unchanged, S::Unchanged, S::Unchanged, S::Unchanged}},
        {FrameState::MasterList, {S::Off, S::On, S::Off, S::Off, S::Off, S::Off, S::Off, S::Off, S::Unchanged}},
        {FrameState::ReadOnlyDocument, {S::On, S::Off, S::Off, S::Off, S::Off, S::On, S::On, S::ByItem, S::On}},
        {FrameState::MasterEdited, {S::Unchanged, S::Off, S::On, S::Unchanged, S::Unchanged, S::Unchanged, S::Unchanged, S::Unchanged, S::Unchanged}},
        {FrameState::MasterSaved, {S::Unchanged, S::On, S::Off, S::Unchanged, S::Unchanged, S::Unchanged, S::Unchanged, S::Unchanged, S::Unchanged}},
        {FrameState::DocumentListNoPosting, {S::On, S::On, S::Off, S::WithoutPosting, S::CanUnaudit, S::On, S::On, S::ByItem, S::On}},
    };
    return t;
}

}  // namespace

const QList<int> &numbers()
{
    // These are the same eleven numbers as the table's keys, so a number added to one list must
    // also be added to the other.
    static const QList<int> n = {FrameState::NoWindow,     FrameState::DocumentList,     FrameState::DocumentDetail,
                                 FrameState::DocumentEdited, FrameState::Report,        FrameState::ModifyOnly,
                                 FrameState::MasterList,   FrameState::ReadOnlyDocument, FrameState::MasterEdited,
                                 FrameState::MasterSaved,  FrameState::DocumentListNoPosting};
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
    // A command that is not in the table leaves every group Unchanged. Indexing a row by
    // int(group) only works while the Row columns keep the order of the CommandGroup enum.
    return it == table().constEnd() ? GroupState::Unchanged : (*it)[int(group)];
}

}  // namespace StateCommands
