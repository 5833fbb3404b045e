#pragma once

#include "formats/csv.h"
#include "service/store/published_store.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <stdexcept>

namespace gv::service {

// A file that cannot be published: every line that cannot be used, and why.
class PublishFileError : public std::runtime_error {
public:
    explicit PublishFileError(QList<LineError> errors);
    QList<LineError> errors;
};

enum class PublishedFile { Schedule, Teams, Scores, Spreads };

// Applies one file of the operator's to `league`, as published so far:
//  - teams: added, or updated by TeamID (conferences and divisions named in
//    the file are added);
//  - schedule (CSV, or iCalendar when the file is one): each game replaces the
//    game of the same week and number, weeks are added as needed;
//  - scores and spreads: set on the games they name, by number or by teams.
// Teams are named by id or as "City Mascot". Any line that cannot be used
// throws PublishFileError and leaves `league` as it was.
void applyPublishedFile(League &league, PublishedFile kind, const QByteArray &bytes);

} // namespace gv::service
