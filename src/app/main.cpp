// Gridvale: runs a football picks pool through a season.
#include "app/build_config.h"
#include "app/main_form.h"
#include "app/program.h"
#include "ui/guarded_application.h"
#include "ui/messages.h"
#include "ui/modal_runner.h"
#include "ui/progress_form.h"

#include <QDir>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalFd[2] = {-1, -1};

void onTerminate(int)
{
    const char c = 1;
    [[maybe_unused]] auto n = ::write(g_signalFd[0], &c, 1);
}

} // namespace

int main(int argc, char **argv)
{
    gv::GuardedApplication app(argc, argv);
    gv::DesktopMessages messages;
    app.setMessages(&messages);
    gv::ExecRunner runner;
    gv::WindowFeedback feedback;

    gv::Program::Options options;
    options.workingDir = QDir::currentPath();
    options.settingsPath = gv::SettingsStore::defaultPath();
    options.serviceEndpoint = QUrl(QStringLiteral(GV_SERVICE_ENDPOINT));
    gv::Program program(options, messages, runner, feedback);
    program.start();

    // A logout or Ctrl+C ends the program as Exit does, so the pool and week are saved.
    QSocketNotifier *notifier = nullptr;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFd) == 0) {
        notifier = new QSocketNotifier(g_signalFd[1], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [&] {
            char c;
            [[maybe_unused]] auto n = ::read(g_signalFd[1], &c, 1);
            if (program.mainWindow())
                program.mainWindow()->close();
            app.quit();
        });
        struct sigaction sa {};
        sa.sa_handler = onTerminate;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGINT, &sa, nullptr);
    }

    program.mainWindow()->show();
    const int rc = app.exec();
    program.shutdown();
    return rc;
}
