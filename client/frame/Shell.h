#pragma once
// What a business window may ask of the frame that holds it: run one of the
// frame's state commands ("Button1".."Button14"), borrow one of its two grid
// context menus, and switch the posting commands ("记帐", "反记帐") on or off.
// The main window hands itself to every window it opens; a window without a
// frame (tests, a window made on its own) has none and keeps to itself.
// The state numbers are named in CommandNumbers.h (FrameState).
class QMenu;

class Shell {
public:
    virtual void sendState(int number) = 0;
    // 1: with the posting commands (purchase and sales documents); 2: without.
    virtual QMenu *contextMenu(int which) = 0;
    virtual void setPostingCommandsEnabled(bool enabled) = 0;

protected:
    ~Shell() = default;
};
