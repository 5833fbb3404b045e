#include "entry/game_rows.h"

#include "data/data_module.h"
#include "ui/list_fillers.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

namespace gv {

WeekList makeWeekList(QWidget *parent)
{
    WeekList out;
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
    auto *label = new QLabel(QStringLiteral("Week is Locked"), parent);
    label->setObjectName(QStringLiteral("lblWeekLocked"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    setTextColour(label, Qt::red);
    label->hide();
    return label;
}

void openWeekList(DataModule &dm, QComboBox *weeks)
{
    dm.tblWeeks.cancelRange();
    dm.tblTeams.cancelRange();
    FillWeekList(dm, weeks, dm.currentScheduleType());
}

QLabel *makeGameLabel(QWidget *parent, int row)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("lblGame%1").arg(row));
    label->setTextFormat(Qt::PlainText);
    return label;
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
    if (!dm.tblWeeks.isEmpty() && dm.tblWeeks.text(QStringLiteral("ScheduleType")) == dm.currentScheduleType()) {
        out.week = dm.currentWeek();
        out.tieBreakerGame = dm.tblWeeks.integer(QStringLiteral("TieBreaker"));
        out.locked = dm.tblWeeks.boolean(QStringLiteral("Locked"));
    }
    return out;
}

void forEachGameRow(DataModule &dm, const WeekGames &week, const std::function<void(int row, bool exists)> &row)
{
    for (int n = 1; n <= kGameRows; ++n)
        row(n, week.week > 0 && findWeekGame(dm, n));
}

QString teamFullName(DataModule &dm, const QString &teamId)
{
    return dm.tblTeams.findKey({dm.currentScheduleType(), teamId}) ? dm.tblTeams.text(QStringLiteral("TeamFullName"))
                                                                    : teamId;
}

SideChoice SideChoice::make(QWidget *parent, int row)
{
    SideChoice out;
    out.away = new QRadioButton(parent);
    out.away->setObjectName(QStringLiteral("rbAway%1").arg(row));
    out.home = new QRadioButton(parent);
    out.home->setObjectName(QStringLiteral("rbHome%1").arg(row));
    out.group = new QButtonGroup(parent);
    out.group->addButton(out.away);
    out.group->addButton(out.home);
    return out;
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
    clearChoice(group);
    setTextColour(away, Qt::black);
    setTextColour(home, Qt::black);
}

void SideChoice::colour() const
{
    setTextColour(away, away->isChecked() ? QColor(Qt::blue) : QColor(Qt::black));
    setTextColour(home, home->isChecked() ? QColor(Qt::blue) : QColor(Qt::black));
}

} // namespace gv
