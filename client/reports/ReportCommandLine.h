#pragma once
// tradedesk report inventory|sales|purchase|profit --set CODE --user NAME
// --password-stdin [criteria] --csv FILE|--xlsx FILE
// Logs in as the login window does, checks the operator's right to the
// report's navigation item, runs the report's pivot and writes the grid as
// the window would show it. No display needed. Exit codes: 0 done, 1 failed
// (the reason on standard error), 2 usage.
#include <QStringList>

class QIODevice;
class QTextStream;

class ReportCommandLine {
public:
    enum Exit { Done = 0, Failed = 1, Usage = 2 };

    // arguments: what follows "report"; the password is the first line of in;
    // "-" as the CSV file writes to out.
    static int run(const QStringList &arguments, QIODevice *in, QIODevice *out, QTextStream &err);
    static QString usage();
};
