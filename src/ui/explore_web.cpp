#include "ui/explore_web.h"

#include "ui/messages.h"

#include <QProcess>
#include <QStandardPaths>

namespace gv {

bool ExploreWeb(QWidget *window, Messages &messages, const QString &address, int waitMs)
{
    const QString title = QStringLiteral("Error ExploreWeb");
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty()) {
        messages.titled(window, BoxKind::Error, title, QStringLiteral("Error: File not found"));
        return false;
    }
    // Owned by nobody once it outlives the wait: it deletes itself when it ends.
    auto *proc = new QProcess;
    QObject::connect(proc, &QProcess::finished, proc, &QObject::deleteLater);
    proc->setProgram(program);
    proc->setArguments({address});
    proc->setStandardInputFile(QProcess::nullDevice());
    proc->setStandardOutputFile(QProcess::nullDevice());
    proc->setStandardErrorFile(QProcess::nullDevice());
    proc->start();
    if (!proc->waitForStarted(waitMs)) {
        proc->deleteLater();
        messages.titled(window, BoxKind::Error, title, QStringLiteral("Error: File not found"));
        return false;
    }
    if (!proc->waitForFinished(waitMs))
        return true;
    const bool crashed = proc->exitStatus() != QProcess::NormalExit;
    const int code = proc->exitCode();
    if (!crashed && code == 0)
        return true;
    // Any other failure (3: no browser found, 4: it failed, a crash): say so
    // and give the address, so that it can be opened by hand.
    const QString text = !crashed && code == 2
                             ? QStringLiteral("Error: File not found")
                             : QStringLiteral("No web browser could be started. Open this address in your web "
                                              "browser:\n%1")
                                   .arg(address);
    messages.titled(window, BoxKind::Error, title, text);
    return false;
}

} // namespace gv
