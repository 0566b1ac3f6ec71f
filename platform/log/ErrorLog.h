#pragma once
// The program's log under DURORA_HOME: what a clerk must not see (the
// database's own error texts) and what an administrator may want to know
// (failed logins). One line per entry; the file is readable by its owner
// only and, past its size cap, moves to "<name>.1" so at most two exist.
#include <QString>

class ErrorLog {
public:
    static constexpr qint64 DefaultCap = 1024 * 1024;

    // Appends "yyyy-MM-dd HH:mm:ss.zzz [topic] text"; line breaks in text
    // become blanks. Failing to write is not an error of the caller's.
    static void write(const QString &topic, const QString &text);

    static QString filePath();
    // For tests: the size at which the file is rotated.
    static void setCap(qint64 bytes);
};
