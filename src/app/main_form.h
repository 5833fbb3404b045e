#pragma once

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>

class QActionGroup;
class QDialog;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace gv {

struct AppContext;
class GettingStartedPanel;

// The commands of the main window.
enum class Command {
    Pools, Players, Spreads, Picks, Scores, Statistics, PickSheet, Recap, TeamSchedule, TeamStandings,
    Synchronize, UpdateSchedule, EmailSettings, MaintainSchedules, MaintainTeams, Squares, ClearPicks,
    Backup, Restore, Repair, CheckUpdates, About, Help, HomePage, Exit,
    Leagues, ImportSchedule, SampleSeason, ImportPlayers
};

// frmMain: the small tool bar window every other window is opened from.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    using WindowFactory = std::function<std::unique_ptr<QDialog>(AppContext &, QWidget *parent)>;

    explicit MainWindow(AppContext &ctx, QWidget *parent = nullptr);
    ~MainWindow() override;

    // A command that opens a window: enabled once its window is registered.
    void registerWindow(Command command, WindowFactory factory);
    // A command that does its work itself: enabled once registered.
    void registerAction(Command command, std::function<void()> action);
    bool isEnabled(Command command) const;
    void trigger(Command command);
    QAction *action(Command command) const { return m_actions.value(command); }

    void LoadPoolHeaderMenu();
    void updateCaption();
    // Shows the getting-started panel while the database holds no league.
    void updateGettingStarted();

    QToolBar *ToolBar1;
    QStatusBar *StatusBar1;
    QMenu *PopupMenu1;
    QMenu *mnuPools;
    QMenu *mnuExtras;
    GettingStartedPanel *pnlGettingStarted;

    // Runs after the synchronisation window closed and the week was found again.
    std::function<void()> afterSynchronize;

    // The addresses of the help page and the home page.
    QString helpAddress;
    QString homeAddress;

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *makeAction(Command command, const QString &caption);
    QToolButton *makeButton(const QString &name, const QString &caption, const QString &status, Command command);
    void runWindow(Command command);
    void choosePool(QAction *item);
    void buildMenus();
    void buildToolBar();

    AppContext &m_ctx;
    QHash<Command, QAction *> m_actions;
    QHash<Command, WindowFactory> m_windows;
    QHash<Command, std::function<void()>> m_work;
    QActionGroup *m_poolGroup = nullptr;
    QToolButton *m_exitButton = nullptr;
    bool m_routeHints = true;
    bool m_shownOnce = false;
    int m_barsHeight = 0; // menu bar, tool bar and status panel
};

} // namespace gv
