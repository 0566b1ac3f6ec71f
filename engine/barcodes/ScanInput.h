#pragma once
// One scan as the scanner (or a clerk) types it: a code, optionally preceded
// by a count and "*" ("3*2000000000015" adds three pieces).
#include <QString>

struct ScanInput {
    int count = 1;
    QString code;
    QString problem;  // empty when the scan may be looked up

    static constexpr int MaxCount = 9999;
    static ScanInput parse(const QString &typed);
};
