#pragma once
// Which numbered command ("Button21") of the active business window each
// toolbar, menu and context-menu command clicks, per window.
#include <QString>

enum class ChildCommand {
    Add, Modify, Delete, Save, Cancel,
    Reverse, Audit, Unaudit, Post, Unpost,
    Freeze, Unfreeze, FitWidths, RestoreWidths, PrintPreview, Print,
};

namespace ChildCommands {

// Guarded commands first ask the window's close query.
bool isGuarded(ChildCommand command);
// The button number, or 0 when the window has no such command.
int button(const QString &window, ChildCommand command);

}  // namespace ChildCommands
