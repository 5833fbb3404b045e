/*
 * Carries out one parsed command line against a data folder. runCli parses the arguments, checks
 * the folder, and gathers a DataModule with its settings, state, messages and runner into an
 * AppContext, then hands off to the command. Backup and check only connect to the database, while
 * import and export open the tables as the program does and close them afterwards. Each failure is
 * thrown as a CliFailure or another std::exception and caught once in runCli, which flushes the
 * report so far and writes one line to err.
 */
#include "cli/cli_run.h"

#include "admin/player_import.h"
#include "cli/cli_export.h"
#include "cli/cli_messages.h"
#include "cli/cli_options.h"
#include "data/data_module.h"
#include "data/program_state.h"
#include "data/settings_store.h"
#include "engine/errors.h"
#include "formats/field_values.h"
#include "schedule/season_import.h"
#include "ui/app_context.h"
#include "ui/guarded_application.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace gv {

namespace {

QString S(const char *s)
{
    return QString::fromLatin1(s);
}

// The program's messages may run over several lines (the data lock names its
// holder on lines of its own); a shell reads one line per failure.
QString oneLine(const QString &message)
{
    return message.simplified();
}

// The key column of a league holds this many characters.
constexpr int kLeagueKeyLength = 10;

// A failure with its one line for stderr.
struct CliFailure {
    QString message;
    // Stays kCliFailed unless the throw names kCliUsage, as it does for an ambiguous league or an
    // unknown zone.
    int status = kCliFailed;
};

QByteArray readInput(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw CliFailure{S("cannot read %1: %2").arg(path, f.errorString())};
    return f.readAll();
}

// Makes a new pool playing `league` (the first league when empty); returns its key.
int createPool(DataModule &dm, const QString &title, const QString &league)
{
    // With no league given, the callback returns false after the first row, so the league of the
    // first row scanned is taken. The new pool gets zone "E", and its key is whatever
    // currentPoolId reports after the post.
    QString type = league;
    if (type.isEmpty()) {
        dm.tblScheduleType.scan([&](const Record &r, qint64) {
            type = r.text(S("ScheduleType"));
            return false;
        });
    }
    if (type.isEmpty())
        throw CliFailure{S("there is no league for the new pool; import a schedule first")};
    dm.tblPool.insert();
    dm.tblPool.setField(S("PoolTitle"), title);
    dm.tblPool.setField(S("ScheduleType"), type);
    dm.tblPool.setField(S("TimeZone"), S("E"));
    dm.tblPool.post();
    return dm.currentPoolId();
}

// The league an import goes to when none is named: the only one there is, or,
// in a database without leagues, a new one keyed after the file ("valley" for
// valley_schedule.csv). Several leagues and none named is a usage error.
QString leagueFor(DataModule &dm, const CliOptions &o)
{
    if (!o.league.isEmpty())
        return o.league;
    QStringList leagues;
    dm.tblScheduleType.scan([&](const Record &r, qint64) {
        leagues << r.text(S("ScheduleType"));
        return true;
    });
    if (leagues.size() == 1)
        return leagues.first();
    if (leagues.size() > 1)
        throw CliFailure{S("the data holds several leagues (%1); give --league KEY").arg(leagues.join(S(", "))),
                         kCliUsage};
    // Builds the key from the leading ASCII letters and digits of the base name, upper-cased and
    // cut to kLeagueKeyLength. "valley_schedule.csv" stops at '_' and gives "VALLEY". A name that
    // starts with any other character gives an empty key, hence the fallback.
    QString key;
    for (const QChar c : QFileInfo(o.file).completeBaseName()) {
        if (!c.isLetterOrNumber() || c.unicode() > 127)
            break;
        key += c.toUpper();
    }
    key.truncate(kLeagueKeyLength);
    return key.isEmpty() ? S("LEAGUE") : key;
}

int finishImport(ImportPlan &plan, DataModule &dm, const CliOptions &o, QTextStream &out)
{
    // The preview is printed before the decision, so the user sees it even when the import is
    // refused.
    for (const QString &line : plan.previewLines())
        out << line << '\n';
    // Bad lines stop the whole import unless --skip-bad is given, and then apply is told to skip
    // them. The team hint appears only when teams were unknown and --create-teams was not given.
    // Example: 3 bad lines give "3 bad lines, nothing was imported; the first: ...".
    if (plan.hasBadLines() && !o.skipBad) {
        QString hint;
        if (!plan.unknownTeams.isEmpty() && !o.createTeams)
            hint = S(" (teams not found: %1; --create-teams adds them)").arg(plan.unknownTeams.join(S(", ")));
        throw CliFailure{S("%1 bad line%2, nothing was imported; the first: %3%4")
                             .arg(plan.badLines.size())
                             .arg(plan.badLines.size() == 1 ? QString() : S("s"))
                             .arg(plan.badLineTexts().first(), hint)};
    }
    plan.apply(dm, o.skipBad);
    out << S("Imported: %1 added, %2 changed.").arg(plan.added.size()).arg(plan.changed.size()) << '\n';
    return kCliDone;
}

int runImport(AppContext &ctx, const CliOptions &o, QTextStream &out)
{
    DataModule &dm = ctx.dm;
    const QByteArray bytes = readInput(o.file);
    if (o.what == QLatin1String("players")) {
        Transaction tx(dm.db); // a pool made here goes with the players, or not at all
        int pool = o.pool;
        if (!o.newPool.isEmpty()) {
            pool = createPool(dm, o.newPool, o.league);
            out << S("Pool %1 created: %2").arg(pool).arg(o.newPool) << '\n';
        } else if (pool == 0) {
            pool = dm.currentPoolId();
            if (pool == 0)
                throw CliFailure{S("there is no pool; give --pool ID or --new-pool TITLE")};
        }
        ImportPlan plan = planPlayerImport(dm, pool, bytes);
        const int status = finishImport(plan, dm, o, out);
        // commit is reached only when createPool, the plan and finishImport all return normally.
        tx.commit();
        return status;
    }
    SeasonImportOptions options;
    options.league = leagueFor(dm, o);
    options.leagueDescription = o.description;
    // An unknown zone name is a usage error and exits with status 2.
    const auto zone = zoneFromName(o.zone);
    if (!zone)
        throw CliFailure{S("unknown time zone \"%1\"").arg(o.zone), kCliUsage};
    options.zone = *zone;
    options.weekProperty = o.weekProperty;
    options.createTeams = o.createTeams;
    // Teams is the default kind. For a schedule, scheduleKindOf decides the kind from the file
    // path.
    SeasonFileKind kind = SeasonFileKind::Teams;
    if (o.what == QLatin1String("schedule"))
        kind = scheduleKindOf(o.file);
    else if (o.what == QLatin1String("scores"))
        kind = SeasonFileKind::Scores;
    else if (o.what == QLatin1String("spreads"))
        kind = SeasonFileKind::Spreads;
    ImportPlan plan = planSeasonImport(dm, kind, bytes, options);
    return finishImport(plan, dm, o, out);
}

int runExport(AppContext &ctx, CliMessages &messages, const CliOptions &o, QTextStream &out)
{
    DataModule &dm = ctx.dm;
    // Both checks run before the window is built, so a bad pool or week fails with a plain
    // message. A week of 0, as for overall and standings, skips the week check. Weeks are looked
    // up under dm.currentScheduleType().
    if (!dm.tblPool.findKey({o.pool}))
        throw CliFailure{S("there is no pool %1").arg(o.pool)};
    if (o.week > 0 && !dm.tblWeeks.findKey({dm.currentScheduleType(), o.week}))
        throw CliFailure{S("week %1 is not in the schedule of pool %2").arg(o.week).arg(o.pool)};
    const QString failure = exportThroughWindow(ctx, messages, o);
    if (!failure.isEmpty())
        throw CliFailure{failure};
    out << S("Exported %1 to %2").arg(o.what, QFileInfo(o.output).absoluteFilePath()) << '\n';
    return kCliDone;
}

int runBackup(DataModule &dm, const CliOptions &o, QTextStream &out)
{
    // The path is made absolute before mkpath. The comparison uses canonical paths, so a symbolic
    // link or a relative route to the data folder is refused too.
    const QString folder = QFileInfo(o.file).absoluteFilePath();
    if (!QDir().mkpath(folder))
        throw CliFailure{S("cannot create the folder %1").arg(folder)};
    if (QFileInfo(folder).canonicalFilePath() == QFileInfo(dm.dataDir()).canonicalFilePath())
        throw CliFailure{S("the backup folder cannot be the data folder")};
    // The database is packed before it is copied as gridvale.db. An older control.adt copy is
    // removed first because QFile::copy does not overwrite, and the new copy is then limited to
    // the owner.
    dm.db.pack();
    dm.db.backupTo(QDir(folder).filePath(S("gridvale.db")));
    const QString control = QDir(dm.dataDir()).filePath(S("control.adt"));
    if (QFile::exists(control)) {
        const QString copy = QDir(folder).filePath(S("control.adt"));
        QFile::remove(copy);
        if (!QFile::copy(control, copy))
            throw CliFailure{S("cannot copy control.adt to %1").arg(folder)};
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    out << S("Backed up to %1").arg(folder) << '\n';
    return kCliDone;
}

int runCheck(DataModule &dm, QTextStream &out)
{
    // An empty list means the check found nothing; otherwise all problems are joined with "; " on
    // the one failure line.
    const QStringList problems = dm.db.integrityCheck();
    if (!problems.isEmpty())
        throw CliFailure{S("the database is damaged: %1").arg(problems.join(S("; ")))};
    out << S("The database is sound.") << '\n';
    return kCliDone;
}

} // namespace

int runCli(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QString usageError;
    const std::optional<CliOptions> parsed = parseCliOptions(args, usageError);
    if (!parsed) {
        err << "gridvale-cli: " << usageError << '\n' << cliUsage();
        err.flush();
        return kCliUsage;
    }
    const CliOptions &o = *parsed;
    if (o.help) {
        out << cliUsage();
        return kCliDone;
    }

    // A relative --folder is resolved against the current directory.
    const QString workingDir = o.folder.isEmpty() ? QDir::currentPath() : QFileInfo(o.folder).absoluteFilePath();
    try {
        if (!QFileInfo(workingDir).isDir())
            throw CliFailure{S("the folder %1 does not exist").arg(workingDir)};
        // Only an import may start a database in a folder that has none.
        if (o.command != QLatin1String("import") && !QFileInfo(QDir(workingDir).filePath(S("data"))).isDir())
            throw CliFailure{S("there is no data folder in %1").arg(workingDir)};

        DataModule dm(workingDir);
        SettingsStore settings;
        ProgramState globals;
        CliMessages messages;
        CliRunner runner;
        SilentFeedback feedback;
        // ctx holds references to these locals, so it must not outlive this block.
        AppContext ctx{dm, globals, messages, settings, runner, feedback, QUrl()};
        dm.setFeedback(&feedback);

        int status = kCliDone;
        if (o.command == QLatin1String("backup") || o.command == QLatin1String("check")) {
            dm.connect();
            status = o.command == QLatin1String("backup") ? runBackup(dm, o, out) : runCheck(dm, out);
        } else {
            // The tables as the program opens them, on the pool and week it last used.
            dm.DataModule1Create(settings, globals);
            status = o.command == QLatin1String("import") ? runImport(ctx, o, out)
                                                            : runExport(ctx, messages, o, out);
            // Tables are closed only when the command returns normally; after a throw the
            // DataModule is simply destroyed.
            dm.closeTables();
        }
        out.flush();
        return status;
    } catch (const CliFailure &f) {
        out.flush();
        err << "gridvale-cli: " << oneLine(f.message) << '\n';
        return f.status;
    } catch (const std::exception &e) {
        out.flush();
        // Any other std::exception is worded through errorText and always exits with kCliFailed.
        err << "gridvale-cli: " << oneLine(errorText(e)) << '\n';
        return kCliFailed;
    }
}

} // namespace gv
