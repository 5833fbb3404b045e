/*
 * Exports a report from the command line by driving the same window a user would. It picks the
 * save filter for the format, gives the CLI messages the target path, opens the matching window,
 * selects the player for a picks export and clicks the window's export button. It then checks the
 * collected errors and that the file exists. An empty return means success; otherwise it returns
 * the first error text.
 */
#include "cli/cli_export.h"

#include "cli/cli_messages.h"
#include "cli/cli_options.h"
#include "data/program_state.h"
#include "entry/picks_form.h"
#include "reports/report_export.h"
#include "standings/recap_form.h"
#include "standings/standings_form.h"
#include "standings/statistics_form.h"
#include "ui/app_context.h"
#include "ui/guarded_application.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <memory>

namespace gv {

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// The windows' export command buttons.
QString exportButtonOf(const QString &what)
{
    // The picks window's export button has a different name from the other windows'.
    return what == QLatin1String("picks") ? S("BitBtn1") : S("btnSave");
}

} // namespace

QString exportFilterFor(const QString &format)
{
    // "html" maps to the htm extension, so the pattern is "(*.htm)". The match is a
    // case-insensitive substring test, the first entry found wins, and an unknown format gives an
    // empty string.
    const QString extension = format == QLatin1String("html") ? S("htm") : format;
    const QString pattern = S("(*.") + extension + QLatin1Char(')');
    for (const QString &entry : exportFilters(true).split(S(";;"))) {
        if (entry.contains(pattern, Qt::CaseInsensitive))
            return entry;
    }
    return QString();
}

QString exportThroughWindow(AppContext &ctx, CliMessages &messages, const CliOptions &o)
{
    const QString filter = exportFilterFor(o.format);
    if (filter.isEmpty())
        return S("This Gridvale cannot export %1 files yet.").arg(o.format);
    const QString path = QFileInfo(o.output).absoluteFilePath();
    // The target is set before the window exists, ahead of the button click that saves the file.
    messages.setSaveTarget(path, filter);

    std::unique_ptr<QDialog> window;
    // ShowOverallStats is set before the window is built. Any other value of what, not only
    // "picks", falls through to the picks window.
    if (o.what == QLatin1String("statistics") || o.what == QLatin1String("overall")) {
        ctx.globals.ShowOverallStats = o.what == QLatin1String("overall");
        window = std::make_unique<StatisticsWindow>(ctx);
    } else if (o.what == QLatin1String("recap")) {
        window = std::make_unique<RecapWindow>(ctx);
    } else if (o.what == QLatin1String("standings")) {
        window = std::make_unique<StandingsWindow>(ctx);
    } else {
        window = std::make_unique<PicksWindow>(ctx);
    }
    window->show();
    // Errors raised while the window loads stop the export before anything is clicked.
    if (!messages.errors().isEmpty())
        return messages.errors().first();

    if (o.what == QLatin1String("picks")) {
        auto *players = window->findChild<QComboBox *>(S("cbPlayer"));
        const int index = players ? players->findText(o.player) : -1;
        if (index < 0)
            return S("%1 is not an active player of the pool.").arg(o.player);
        players->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, so it is emitted by hand to run what a user's
        // choice would.
        emit players->activated(index);
    }

    auto *button = window->findChild<QPushButton *>(exportButtonOf(o.what));
    if (!button)
        return S("The %1 window has no export yet.").arg(o.what);
    button->click();
    window->hide();
    if (!messages.errors().isEmpty())
        return messages.errors().first();
    // Catches a click that wrote nothing without reporting an error.
    if (!QFileInfo::exists(path))
        return S("No file was written to %1.").arg(path);
    return QString();
}

} // namespace gv
