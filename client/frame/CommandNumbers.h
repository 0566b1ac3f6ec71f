#pragma once
// The numbers behind the "Button<n>" actions, named in one place.
// The objectNames stay "Button<n>": the main window finds a window's command
// by that name, and children trigger the main window's state commands by it.

// The main window's state commands ("Button1".."Button14" on the main
// window). A window sends one when what it shows changes; the main window
// then switches its toolbar and menu groups (StateCommands).
namespace FrameState {
enum : int {
    NoWindow = 1,               // nothing open: the system commands only
    DocumentList = 2,           // a document list with every document command
    DocumentDetail = 3,         // one document shown, not edited
    DocumentEdited = 4,         // a document being added or modified
    Report = 5,                 // a report: print only
    LoadRights = 6,             // not a state: loads the logged-in operator's rights
    ModifyOnly = 8,             // of add/modify/delete only modify (the rights page)
    MasterList = 9,             // a master window shown: add/modify/delete
    ReadOnlyDocument = 11,
    MasterEdited = 12,          // a master record being added or modified
    MasterSaved = 13,           // the edit ended: add/modify/delete again
    DocumentListNoPosting = 14, // a document list whose kind is never posted
};
}  // namespace FrameState

// The edit commands every window of the frame numbers alike: "增加".."取消"
// are "Button1".."Button5" in master windows and document windows.
namespace EditCommands {
enum : int { Add = 1, Modify = 2, Delete = 3, Save = 4, Cancel = 5 };
}  // namespace EditCommands
