#pragma once

#include <QFrame>
#include <functional>

class QAction;
class QLabel;
class QPushButton;

namespace gv {

struct AppContext;

// pnlGettingStarted: shown in the main window while the database holds no
// league, with the three ways to start a season. Each button stands for a
// command of the main window: enabled with it, running it when clicked.
class GettingStartedPanel : public QFrame {
    Q_OBJECT
public:
    GettingStartedPanel(QAction *importSchedule, QAction *createLeague, QAction *openSample, QWidget *parent);

    QLabel *lblGettingStarted;
    QPushButton *btnImportSchedule;
    QPushButton *btnCreateLeague;
    QPushButton *btnOpenSample;
};

// Whether the panel belongs on screen: the tables are open and hold no league.
bool NeedsGettingStarted(AppContext &ctx);

// "Open the sample season": asks for a folder, builds the sample season in it
// (a folder that already holds a `data` directory is refused) and hands the
// folder to `startIn`, which starts the program there (as `scripts/run --demo`
// does) and ends this run. True when the season was built.
bool OpenSampleSeason(AppContext &ctx, QWidget *parent, const std::function<void(const QString &)> &startIn);

// Starts another run of `program` (this program when empty) working in
// `folder`, on its own; false when it could not start. `pid` receives its process id.
bool StartProgramIn(const QString &folder, const QString &program = QString(), qint64 *pid = nullptr);

} // namespace gv
