/*
 * Turns the argument list into a CliOptions in two passes. The first pass walks every argument
 * once, filling option fields through the kTextOptions table or the number and format checks, and
 * gathers every other word as positional. The second pass takes the first positional word as the
 * command and checks how many words follow it and which options that command requires. Options may
 * stand anywhere among the words, and a repeated option overwrites the earlier value. Any failure
 * returns nullopt with the reason in error.
 */
#include "cli/cli_options.h"

#include <algorithm>
#include <iterator>

namespace gv {

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// Each list holds the words accepted after its command. kFormats is checked only after the aliases
// of --format have been mapped.
const QStringList kImports{S("schedule"), S("teams"), S("players"), S("scores"), S("spreads")};
const QStringList kExports{S("statistics"), S("overall"), S("recap"), S("standings"), S("picks")};
const QStringList kFormats{S("csv"), S("txt"), S("html"), S("pdf")};

// The options that take a text as it stands.
struct TextOption {
    const char *name;
    // The CliOptions member the value is stored in, applied as o.*target. -o and --output share
    // one member, so the last one given wins.
    QString CliOptions::*target;
};
const TextOption kTextOptions[] = {
    {"--folder", &CliOptions::folder},
    {"--league", &CliOptions::league},
    {"--description", &CliOptions::description},
    {"--new-pool", &CliOptions::newPool},
    {"--player", &CliOptions::player},
    {"--zone", &CliOptions::zone},
    {"--week-property", &CliOptions::weekProperty},
    {"-o", &CliOptions::output},
    {"--output", &CliOptions::output},
};

// Accepts only a whole number from 1 to high. For example "7" gives 7, while "0", "-3" and "abc"
// fail, and with a high of 99 so does "100".
bool positiveNumber(const QString &text, int high, int &out)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < 1 || v > high)
        return false;
    out = v;
    return true;
}

} // namespace

QString cliUsage()
{
    return S("Usage: gridvale-cli [--folder DIR] COMMAND ...\n"
             "  import schedule|teams|scores|spreads FILE [--league KEY] [--description TEXT]\n"
             "                 [--zone Z] [--week-property NAME] [--create-teams] [--skip-bad]\n"
             "  import players FILE [--pool ID | --new-pool TITLE [--league KEY]] [--skip-bad]\n"
             "  export statistics|overall|recap|standings|picks --pool ID --week N [--player ALIAS]\n"
             "                 --format csv|txt|html|pdf -o FILE\n"
             "  backup DIR\n"
             "  check\n"
             "DIR holds the data folder (default: the current directory). Exit status: 0 done,\n"
             "1 failed (nothing changed), 2 usage error.\n");
}

std::optional<CliOptions> parseCliOptions(const QStringList &args, QString &error)
{
    CliOptions o;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args.at(i);
        // Takes the next argument as the value even when it starts with '-', and steps i past it
        // so the loop does not read it again. At the end of the list it fails with "needs a
        // value".
        auto value = [&](QString &target) {
            if (i + 1 >= args.size()) {
                error = S("%1 needs a value").arg(a);
                return false;
            }
            target = args.at(++i);
            return true;
        };
        const auto text = std::find_if(std::begin(kTextOptions), std::end(kTextOptions),
                                       [&](const TextOption &t) { return a == QLatin1String(t.name); });
        QString v;
        // Help returns at once, so arguments after it are not read and the command checks are
        // skipped.
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            o.help = true;
            return o;
        } else if (text != std::end(kTextOptions)) {
            if (!value(o.*(text->target)))
                return std::nullopt;
        } else if (a == QLatin1String("--pool")) {
            if (!value(v))
                return std::nullopt;
            // The bound is the largest int, so any positive pool number that toInt can parse
            // passes.
            if (!positiveNumber(v, 2147483647, o.pool)) {
                error = S("--pool needs a pool number, not \"%1\"").arg(v);
                return std::nullopt;
            }
        } else if (a == QLatin1String("--week")) {
            if (!value(v))
                return std::nullopt;
            if (!positiveNumber(v, 99, o.week)) {
                error = S("--week needs a week number from 1 to 99, not \"%1\"").arg(v);
                return std::nullopt;
            }
        } else if (a == QLatin1String("--format")) {
            if (!value(o.format))
                return std::nullopt;
            // Lower-cased first so that "PDF" is accepted. "text" and "htm" become txt and html
            // before the check against kFormats.
            o.format = o.format.toLower();
            if (o.format == QLatin1String("text"))
                o.format = S("txt");
            if (o.format == QLatin1String("htm"))
                o.format = S("html");
            if (!kFormats.contains(o.format)) {
                error = S("--format must be csv, txt, html or pdf");
                return std::nullopt;
            }
        } else if (a == QLatin1String("--skip-bad")) {
            o.skipBad = true;
        } else if (a == QLatin1String("--create-teams")) {
            o.createTeams = true;
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            error = S("unknown option %1").arg(a);
            return std::nullopt;
        } else {
            positional << a;
        }
    }
    if (positional.isEmpty()) {
        error = S("no command given");
        return std::nullopt;
    }
    o.command = positional.takeFirst();
    // Checks the number of words left after the command. The message adds the plural, e.g. "export
    // takes 1 argument", "import takes 2 arguments".
    auto expect = [&](int count) {
        if (positional.size() != count) {
            error = S("%1 takes %2 argument%3").arg(o.command).arg(count).arg(count == 1 ? QString() : S("s"));
            return false;
        }
        return true;
    };
    if (o.command == QLatin1String("import")) {
        if (!expect(2))
            return std::nullopt;
        o.what = positional.at(0);
        o.file = positional.at(1);
        if (!kImports.contains(o.what)) {
            error = S("import what? schedule, teams, players, scores or spreads");
            return std::nullopt;
        }
        // The clash is checked only for a players import; other imports accept both options
        // without error.
        if (o.what == QLatin1String("players") && o.pool > 0 && !o.newPool.isEmpty()) {
            error = S("give --pool or --new-pool, not both");
            return std::nullopt;
        }
    } else if (o.command == QLatin1String("export")) {
        if (!expect(1))
            return std::nullopt;
        o.what = positional.at(0);
        if (!kExports.contains(o.what)) {
            error = S("export what? statistics, overall, recap, standings or picks");
            return std::nullopt;
        }
        // pool is 0 only when --pool was absent, since positiveNumber admits nothing below 1.
        if (o.pool == 0) {
            error = S("export needs --pool ID");
            return std::nullopt;
        }
        // overall and standings need no week; statistics, recap and picks do, and only picks also
        // needs a player.
        const bool weekly = o.what != QLatin1String("overall") && o.what != QLatin1String("standings");
        if (weekly && o.week == 0) {
            error = S("export %1 needs --week N").arg(o.what);
            return std::nullopt;
        }
        if (o.what == QLatin1String("picks") && o.player.isEmpty()) {
            error = S("export picks needs --player ALIAS");
            return std::nullopt;
        }
        if (o.format.isEmpty() || o.output.isEmpty()) {
            error = S("export needs --format and -o FILE");
            return std::nullopt;
        }
    } else if (o.command == QLatin1String("backup")) {
        if (!expect(1))
            return std::nullopt;
        // For backup the one word is the destination folder, which is kept in file.
        o.file = positional.at(0);
    } else if (o.command == QLatin1String("check")) {
        if (!expect(0))
            return std::nullopt;
    } else {
        error = S("unknown command \"%1\"").arg(o.command);
        return std::nullopt;
    }
    return o;
}

} // namespace gv
