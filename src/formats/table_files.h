#pragma once

#include "formats/csv.h"

namespace gv {

// Rows of the smaller import files, as plain values with their line numbers.

struct TeamLine {
    int line = 0;
    QString teamId;
    QString city;
    QString mascot;
    QString conference;
    QString division;
};

struct PlayerLine {
    int line = 0;
    QString alias;
    QString firstName;
    QString lastName;
    QString email;
    QString phone;
};

// A game named by its number, or (game 0) by its two teams as the file names them.
struct GameRef {
    int week = 0;
    int game = 0;
    QString away;
    QString home;
};

struct ScoreLine {
    int line = 0;
    GameRef ref;
    int awayScore = 0;
    int homeScore = 0;
};

struct SpreadLine {
    int line = 0;
    GameRef ref;
    QString favorite; // empty: no favourite (the spread is then 0)
    double spread = 0;
};

template <typename Row>
struct ImportFile {
    QList<Row> rows;
    QList<LineError> errors;
};

// TeamID, City, Mascot required; Conference, Division optional. A team
// identifier used twice is an error of the second line.
ImportFile<TeamLine> readTeamsCsv(const QByteArray &bytes);
// Alias required; FirstName, LastName, Email, Phone optional. An alias used
// twice (in any case) is an error of the second line.
ImportFile<PlayerLine> readPlayersCsv(const QByteArray &bytes);
// Week and either Game or Away and Home; AwayScore, HomeScore.
ImportFile<ScoreLine> readScoresCsv(const QByteArray &bytes);
// Week and either Game or Away and Home; Favorite, Spread.
ImportFile<SpreadLine> readSpreadsCsv(const QByteArray &bytes);

} // namespace gv
