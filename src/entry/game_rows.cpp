/*
 * Builds the widgets the weekly windows share: the week combo with its label and locked notice,
 * the button row, the 16-row game grid, team labels and an away/home radio pair per game. The
 * DataModule helpers read the current week from tblWeeks and walk its games through tblSchedule,
 * positioning that table on each row so the row callback and gameRowTime read the right game.
 * SideChoice puts two radio buttons in a QButtonGroup and colours the checked one blue.
 */
#include "entry/game_rows.h"

#include "data/captions.h"
#include "data/data_module.h"
#include "ui/form_widgets.h"
#include "ui/list_fillers.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace gv {

namespace {

// A widget of game row n, named `prefix` and n (lblAway3, rbHome3, ...).
template<class W> W *rowWidget(QWidget *parent, const char *prefix, int row)
{
    auto *w = new W(parent);
    w->setObjectName(QLatin1String(prefix) + QString::number(row));
    return w;
}

} // namespace

WeekList makeWeekList(QWidget *parent)
{
    WeekList out;
    // The ampersand makes K the mnemonic; with the combo as buddy, Alt+K focuses the combo.
    out.label = new QLabel(QStringLiteral("Wee&k:"), parent);
    out.combo = new QComboBox(parent);
    out.combo->setObjectName(QStringLiteral("cbWeek"));
    out.combo->setToolTip(QStringLiteral("Click to select week"));
    out.combo->setStatusTip(QStringLiteral("Click to select week"));
    out.label->setBuddy(out.combo);
    return out;
}

QLabel *makeWeekLockedLabel(QWidget *parent)
{
    auto *label = makeFormLabel(parent, QStringLiteral("lblWeekLocked"), QStringLiteral("Week is Locked"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    setTextColour(label, Qt::red);
    label->hide();
    return label;
}

WeekBar makeWeekBar(QWidget *parent)
{
    const WeekList weeks = makeWeekList(parent);
    WeekBar out;
    out.combo = weeks.combo;
    out.locked = makeWeekLockedLabel(parent);
    out.layout = new QHBoxLayout;
    out.layout->addWidget(weeks.label);
    out.layout->addWidget(out.combo, 1);
    // The combo and the empty stretch share the spare width equally, which holds the locked notice
    // at the right end.
    out.layout->addStretch(1);
    out.layout->addWidget(out.locked);
    return out;
}

void openWeekList(DataModule &dm, QComboBox *weeks)
{
    // Ranges on both tables are cancelled before FillWeekList reads them for the current schedule
    // type.
    dm.tblWeeks.cancelRange();
    dm.tblTeams.cancelRange();
    FillWeekList(dm, weeks, dm.currentScheduleType());
}

QLabel *makeGameLabel(QWidget *parent, int row)
{
    auto *label = rowWidget<QLabel>(parent, "lblGame", row);
    // Plain text keeps a name holding '<' or '&' from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *makeTieBreakerLegend(QWidget *parent)
{
    auto *label = makeFormLabel(parent, QStringLiteral("lblTieBreaker"), QStringLiteral("* Tie Breaker"));
    label->hide();
    return label;
}

TeamLabels TeamLabels::make(QWidget *parent, int row)
{
    TeamLabels out;
    out.away = rowWidget<QLabel>(parent, "lblAway", row);
    out.home = rowWidget<QLabel>(parent, "lblHome", row);
    for (QLabel *l : {out.away, out.home})
        l->setTextFormat(Qt::PlainText);
    return out;
}

DownloadButtons DownloadButtons::make(QWidget *parent, const QString &resetHint, const QString &printHint)
{
    DownloadButtons out;
    out.web = makeFormButton(parent, QStringLiteral("btnDownloadFromWeb"), QStringLiteral("&Web"),
                             QStringLiteral("Update points for current weeks games from the internet"));
    out.reset = makeFormButton(parent, QStringLiteral("btnReset"), QStringLiteral("&Reset"), resetHint);
    out.print = makeFormButton(parent, QStringLiteral("btnPrint"), QStringLiteral("&Print"), printHint);
    out.close = makeFormButton(parent, QStringLiteral("btnOk"), QStringLiteral("C&lose"),
                               QStringLiteral("Close current screen"));
    return out;
}

QHBoxLayout *weekButtonRow(QWidget *lead, const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    if (lead)
        row->addWidget(lead);
    row->addStretch(1);
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}

QGridLayout *gameRowGrid(const std::function<QList<QWidget *>(int row)> &makeRow,
                         std::initializer_list<int> stretchColumns)
{
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    // Game n goes into grid row n, so row 0 stays free; widgets fill columns 0, 1, 2 in the order
    // makeRow returns them.
    for (int n = 1; n <= kGameRows; ++n) {
        int column = 0;
        for (QWidget *w : makeRow(n))
            grid->addWidget(w, n, column++);
    }
    for (int column : stretchColumns)
        grid->setColumnStretch(column, 1);
    return grid;
}

void showRow(std::initializer_list<QWidget *> widgets, bool shown)
{
    for (QWidget *w : widgets)
        w->setVisible(shown);
}

void enableRow(std::initializer_list<QWidget *> widgets, bool enabled)
{
    for (QWidget *w : widgets)
        w->setEnabled(enabled);
}

WeekGames currentWeekGames(const DataModule &dm)
{
    WeekGames out;
    // Filled only when tblWeeks stands on a row of the current schedule type; otherwise WeekGames
    // keeps its defaults.
    if (!dm.tblWeeks.isEmpty() && dm.tblWeeks.text(QStringLiteral("ScheduleType")) == dm.currentScheduleType()) {
        out.week = dm.currentWeek();
        out.tieBreakerGame = dm.tblWeeks.integer(QStringLiteral("TieBreaker"));
        out.locked = dm.tblWeeks.boolean(QStringLiteral("Locked"));
    }
    return out;
}

void forEachGameRow(DataModule &dm, const WeekGames &week, const std::function<void(int row, bool exists)> &row)
{
    // When week.week is not positive the lookup is skipped, so tblSchedule does not move and every
    // row is reported missing.
    for (int n = 1; n <= kGameRows; ++n)
        row(n, week.week > 0 && findWeekGame(dm, n));
}

QString gameRowTime(DataModule &dm, const WeekGames &week, int row, const QString &mark, QLabel *legend)
{
    // Reads the game tblSchedule currently stands on, so the caller must position it first, as
    // forEachGameRow does.
    QString text = GameTimeText(dm, dm.tblSchedule.dateTime(QStringLiteral("DateTime")));
    // With tie-breaker game 5, row 5 gets the mark appended and the legend shown; nothing here
    // hides the legend again.
    if (row == week.tieBreakerGame) {
        text += mark;
        legend->show();
    }
    return text;
}

QString teamFullName(DataModule &dm, const QString &teamId)
{
    // An unknown team id is shown as the id itself.
    return dm.tblTeams.findKey({dm.currentScheduleType(), teamId}) ? dm.tblTeams.text(QStringLiteral("TeamFullName"))
                                                                    : teamId;
}

SideChoice SideChoice::make(QWidget *parent, int row)
{
    SideChoice out;
    out.away = rowWidget<QRadioButton>(parent, "rbAway", row);
    out.home = rowWidget<QRadioButton>(parent, "rbHome", row);
    // QButtonGroup is exclusive by default, so checking one side unchecks the other.
    out.group = new QButtonGroup(parent);
    out.group->addButton(out.away);
    out.group->addButton(out.home);
    return out;
}

void SideChoice::whenClicked(QObject *receiver, const std::function<void()> &handler) const
{
    // Both buttons call the same handler; using the receiver as context ends the connections when
    // it is destroyed.
    QObject::connect(away, &QRadioButton::clicked, receiver, handler);
    QObject::connect(home, &QRadioButton::clicked, receiver, handler);
}

bool SideChoice::chosen() const
{
    return group->checkedButton() != nullptr;
}

void SideChoice::check(bool homeSide) const
{
    (homeSide ? home : away)->setChecked(true);
}

void SideChoice::clear() const
{
    // Besides unchecking, both buttons return to black, undoing colour().
    clearChoice(group);
    setTextColour(away, Qt::black);
    setTextColour(home, Qt::black);
}

void SideChoice::colour() const
{
    // The checked side turns blue and the other black; with nothing checked both stay black.
    setTextColour(away, away->isChecked() ? QColor(Qt::blue) : QColor(Qt::black));
    setTextColour(home, home->isChecked() ? QColor(Qt::blue) : QColor(Qt::black));
}

} // namespace gv
