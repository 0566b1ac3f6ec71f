#pragma once
// Makes a document's line dataset write only into documents still open for
// changes: every line insert, update and delete re-checks its document's
// flags under the header lock, in the write's own transaction, so a line
// cannot slip into a document another workstation has just audited, nor be
// written by an operator without the right of the kind's window.
struct DocumentKind;
class DataModule;
class Dataset;

namespace LineWriteGuard {

// The writes run as the operator the data module's session names then.
void install(Dataset &lines, const DocumentKind &kind, const DataModule *dataModule);

}  // namespace LineWriteGuard
