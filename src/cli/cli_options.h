#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace gv {

// A command line of gridvale-cli, checked for form (not against the data).
struct CliOptions {
    QString command;    // import, export, backup, check
    QString what;       // import: schedule|teams|players|scores|spreads; export: statistics|overall|recap|standings|picks
    QString file;       // import: the file; backup: the folder
    QString folder;     // holds the `data` folder; empty: the current directory
    QString league;
    QString description; // a new league's name
    int pool = 0;       // 0: not given
    QString newPool;    // import players: a pool to create first
    int week = 0;       // 0: not given
    QString player;
    QString zone;
    QString weekProperty;
    QString format;     // csv, txt, html, pdf
    QString output;
    bool skipBad = false;
    bool createTeams = false;
    bool help = false;
};

// Parses the arguments after the program name. On a usage error returns
// nothing and sets `error` to the reason.
std::optional<CliOptions> parseCliOptions(const QStringList &args, QString &error);

// The usage text printed by --help and after a usage error.
QString cliUsage();

} // namespace gv
