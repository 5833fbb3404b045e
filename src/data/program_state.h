#pragma once

#include <QString>
#include <QVariant>

namespace gv {

// The program-wide record alive for the whole run.
struct ProgramState {
    // Mail settings, copied from the settings store at start-up.
    QString HostName;
    int PortID = 0;
    QString HostUserID;
    QString HostPassword;
    QString EmailUserName;
    QString EmailAddress;
    bool UseLocalMailClient = true;

    // "major.minor.release.build", at most 10 characters.
    QString Version;

    // The two marks of the player list; pictures set by the window kit (held as
    // variants so this library needs no GUI).
    QVariant bmpPlayerUnpicked;
    QVariant bmpPlayerPicked;

    // Scratch results of the scoring operations.
    int TieBreakerTotal = 0;
    int PlayerTotalWins = 0;
    int PlayerTotalTBPoints = 0;
    int PlayerPossibleTBPoints = 0;

    // Statistics window: overall view kept for the run; "Needs" column shown.
    bool ShowOverallStats = false;
    bool StillAlive = false;
};

} // namespace gv
