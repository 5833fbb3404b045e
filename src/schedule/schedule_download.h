#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace gv {

class Gridvale;
class ProgressSink;
struct QueryBean;

// Rows for one table, each value already converted for the column it goes in.
struct TableRows {
    QString table;
    QStringList fields;
    QList<QVariantList> rows;
};

// Everything the service sent for a schedule update, read before any table is
// touched: the schedule types in description order, and for each of them its
// teams, weeks and games.
struct ScheduleDownload {
    struct League {
        QString scheduleType;
        TableRows teams;
        TableRows weeks;
        TableRows games;
    };
    TableRows scheduleTypes;
    QList<League> leagues;
};

// Reading one answer (a row layout of the service) into table rows. A value
// that does not convert, or a row too short for a column read, is a
// ServiceError: the answer cannot be read.
TableRows ReadScheduleTypeRows(const QueryBean &answer);
TableRows ReadTeamRows(const QueryBean &answer);
// PicksDueDate and Comment are not sent; they stay empty.
TableRows ReadWeekRows(const QueryBean &answer);
// The kick-off is an xsd:dateTime value or text as "9/14/2026 1:00:00 PM",
// taken as the wall-clock time it names.
TableRows ReadGameRows(const QueryBean &answer);

// Calls GetScheduleTypes, then per schedule type in description order GetTeams
// and GetWeeks, then per schedule type GetSchedule, each through a fresh
// binding from `service`, setting the progress caption of each stage. The first
// failure ends it with its ServiceError.
ScheduleDownload FetchSchedules(const std::function<std::unique_ptr<Gridvale>()> &service, ProgressSink &progress);

} // namespace gv
