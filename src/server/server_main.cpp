// gridvale-server: the online pool service and its administration.
//   gridvale-server [--config FILE] serve|migrate|check
//   gridvale-server [--config FILE] admin add ID [--email ADDRESS] | passwd ID | list | remove ID
//   gridvale-server [--config FILE] publish --from-database PATH --league KEY
// Passwords are read from standard input, never from the command line.

#include "server_commands.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <malloc.h>

int main(int argc, char **argv)
{
    // No fast bins: a worker thread allocates a few KiB for every request it
    // reads, and each such allocation first merged all the small chunks freed
    // into its heap (about 7% of a busy server's CPU went to that). The
    // per-thread cache still serves small allocations.
    mallopt(M_MXFAST, 0);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("gridvale-server"));
    QStringList args = QCoreApplication::arguments().mid(1);
    return gv::server::runCommand(args);
}
