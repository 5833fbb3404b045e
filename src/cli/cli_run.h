#pragma once

#include <QStringList>

class QTextStream;

namespace gv {

// Exit statuses of gridvale-cli.
constexpr int kCliDone = 0;
constexpr int kCliFailed = 1;
constexpr int kCliUsage = 2;

// Runs one gridvale-cli command line (the arguments after the program name)
// on the `data` folder of the current directory or of --folder. Reports go to
// `out`; a failure is one line on `err`. Needs a QApplication for exports.
int runCli(const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace gv
