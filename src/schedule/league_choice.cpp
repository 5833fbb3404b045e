/*
 * Builds the league drop-down and its labelled row, shared by the schedule windows; the list gets
 * the object name cbLeague and a hint set through setHint.
 */
#include "schedule/league_choice.h"

#include "ui/record_editor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace gv {

QComboBox *makeLeagueList(QWidget *window, int width)
{
    auto *list = new QComboBox(window);
    list->setObjectName(QStringLiteral("cbLeague"));
    // The list's minimum width is `width` characters of content.
    list->setMinimumContentsLength(width);
    setHint(list, QStringLiteral("Click to select league"));
    return list;
}

QHBoxLayout *leagueRow(QWidget *window, QComboBox *leagues)
{
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("League:"), window);
    label->setBuddy(leagues);
    row->addWidget(label);
    row->addWidget(leagues);
    return row;
}

} // namespace gv
