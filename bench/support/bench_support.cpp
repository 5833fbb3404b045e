#include "bench_support.h"

#include <QProcess>

#include <cstdio>

namespace gv::bench {

int runServerCommand(const QString &serverBinary, const QString &config, const QStringList &args,
                     const QByteArray &input, int timeoutMs)
{
    QProcess p;
    p.start(serverBinary, QStringList{QStringLiteral("--config"), config} + args);
    if (!p.waitForStarted()) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(serverBinary));
        return -1;
    }
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(timeoutMs);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s", p.readAllStandardError().constData());
        return p.exitCode() != 0 ? p.exitCode() : -1;
    }
    return 0;
}

} // namespace gv::bench
