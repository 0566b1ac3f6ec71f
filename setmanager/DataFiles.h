#pragma once
// Where setkeeper finds the catalogue and template files the build ships, and
// where it proposes backups.
#include <QString>

namespace setmanager {

class DataFiles {
public:
    // The "data" folder: DURORA_DATA if set, else data/ next to the program
    // or one level up. Empty when none holds the files.
    static QString dataDir();
    static QString catalogueFile();  // data/system
    static QString templateFile();   // data/template
    // "backup" under DURORA_HOME: the program folder is not writable once installed.
    static QString backupDir();
};

}  // namespace setmanager
