// Gridvale: runs a football picks pool through a season.
#include "app/build_config.h"
#include "app/main_form.h"
#include "app/program.h"
#include "net/mail_secret.h"
#include "ui/guarded_application.h"
#include "ui/messages.h"
#include "ui/modal_runner.h"
#include "ui/progress_form.h"

#include <QDir>
#include <QSocketNotifier>
#include <QTimer>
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
    // The SMTP password lives in the desktop's keyring when one answers.
    gv::MailPassword::setKeyringEnabled(true);
    gv::DesktopMessages messages;
    app.setMessages(&messages);
    gv::ExecRunner runner;
    gv::WindowFeedback feedback;

    gv::Program::Options options;
    options.workingDir = QDir::currentPath();
    options.settingsPath = gv::SettingsStore::defaultPath();
    options.serviceEndpoint = QUrl(QStringLiteral(GV_SERVICE_ENDPOINT));
    gv::Program program(options, messages, runner, feedback);

    // A logout or Ctrl+C ends the program as Exit does, so the pool and week are
    // saved; also while start-up still shows a message.
    bool terminating = false;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFd) == 0) {
        auto *notifier = new QSocketNotifier(g_signalFd[1], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [&] {
            char c;
            [[maybe_unused]] auto n = ::read(g_signalFd[1], &c, 1);
            terminating = true;
            // Boxes still open (start-up messages, a command's window) are
            // closed one after the other until the main loop has ended.
            auto *closer = new QTimer(&app);
            QObject::connect(closer, &QTimer::timeout, &app, [] {
                if (QWidget *modal = QApplication::activeModalWidget())
                    modal->close();
            });
            closer->start(50);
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

    const bool running = program.start();
    if (terminating || !running) {
        // A refused second program ends here, its main window never shown.
        program.shutdown();
        return running ? 0 : 1;
    }
    program.mainWindow()->show();
    const int rc = app.exec();
    program.shutdown();
    return rc;
}
