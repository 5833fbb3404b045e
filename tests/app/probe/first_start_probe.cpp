// A program's first start in the current directory, killed (SIGKILL) at the
// step named by its argument: what a power cut or kill -9 leaves behind.
#include "data/data_module.h"

#include <QCoreApplication>
#include <QDir>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray stopAt = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    gv::DataModule dm(QDir::currentPath());
    dm.folder().stepHook = [&stopAt](const char *step) {
        if (stopAt == step)
            ::kill(::getpid(), SIGKILL);
    };
    try {
        dm.connect();
        dm.openTables();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return 0;
}
