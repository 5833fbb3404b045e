#pragma once

#include <QStringList>

namespace gv::server {

// Runs the command line (without the program name); returns the exit code.
// Messages go to stderr, listings to stdout.
int runCommand(QStringList args);

} // namespace gv::server
