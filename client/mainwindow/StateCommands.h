#pragma once
// The main window's state commands ("Button1".."Button14"): which command
// groups of the toolbar and menus each one switches on or off.
#include <QList>

enum class CommandGroup { Print, Aed, SaveCancel, Doc, Unaudit, Grid, Colour, Sums, Sys };

enum class GroupState {
    Unchanged,
    Off,
    On,
    CanUnaudit,         // the operator's unaudit flag
    ByItem,             // each summary command as its navigation item
    ModifyOnly,         // of add/modify/delete only modify
    WithoutPosting,     // the document commands except post and unpost
};

namespace StateCommands {

// The numbers that set states (Button6 is the rights loader instead).
const QList<int> &numbers();
GroupState state(int command, CommandGroup group);
const QList<CommandGroup> &groups();

}  // namespace StateCommands
