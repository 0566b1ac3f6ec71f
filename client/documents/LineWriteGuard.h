#pragma once
// Makes a document's line dataset write only into documents still open for
// changes: every line insert, update and delete re-checks its document's
// flags under the header lock, in the write's own transaction, so a line
// cannot slip into a document another workstation has just audited.
struct DocumentKind;
class Dataset;

namespace LineWriteGuard {

void install(Dataset &lines, const DocumentKind &kind);

}  // namespace LineWriteGuard
