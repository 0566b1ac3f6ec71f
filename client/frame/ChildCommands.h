#pragma once
// The commands the main window's toolbar, menus and context menus run in the
// active business window. Each window knows which of its numbered commands
// ("Button21") carries out each of them (BusinessWindow::commandNumber).
enum class ChildCommand {
    Add, Modify, Delete, Save, Cancel,
    Reverse, Audit, Unaudit, Post, Unpost,
    Freeze, Unfreeze, FitWidths, RestoreWidths, PrintPreview, Print,
};

namespace ChildCommands {

// Guarded commands first ask the window's close query.
constexpr bool isGuarded(ChildCommand command) { return int(command) >= int(ChildCommand::Reverse); }

inline constexpr ChildCommand all[] = {
    ChildCommand::Add,     ChildCommand::Modify,  ChildCommand::Delete,   ChildCommand::Save,
    ChildCommand::Cancel,  ChildCommand::Reverse, ChildCommand::Audit,    ChildCommand::Unaudit,
    ChildCommand::Post,    ChildCommand::Unpost,  ChildCommand::Freeze,   ChildCommand::Unfreeze,
    ChildCommand::FitWidths, ChildCommand::RestoreWidths, ChildCommand::PrintPreview, ChildCommand::Print,
};

}  // namespace ChildCommands
