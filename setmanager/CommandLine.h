#pragma once
// setkeeper's command line for scripts and administrators: the wizard's
// tasks with the wizard's checks. Exit codes: 0 done, 1 failed, 2 usage.
#include <QStringList>

class QTextStream;

namespace setmanager {

enum ExitCode { ExitOk = 0, ExitFailure = 1, ExitUsage = 2 };

// True when the arguments (without the program name) ask for the wizard.
bool wantsWizard(const QStringList &arguments);

// Runs one command; arguments without the program name. Results go to out,
// messages to err, a password given with --password-stdin is read from in.
int runCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err, QTextStream &in);

}  // namespace setmanager
