#include "cli/cli_run.h"

#include <QApplication>
#include <QTextStream>

// Qt's own notes (no runtime folder, an off-screen window's size hints) are
// not for the user of a command: only its failures are.
static void quietQtMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        QTextStream(stderr) << "gridvale-cli: " << message << '\n';
}

int main(int argc, char *argv[])
{
    // Reports are laid out by the same window code as on the desktop, with no
    // screen needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietQtMessages);
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return gv::runCli(QApplication::arguments().mid(1), out, err);
}
