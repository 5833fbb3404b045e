/*
 * Parses the service's command line and runs one command against the configured store. runCommand
 * starts the cryptography library and answers --help. configFrom then removes --config and its
 * value before the command word is taken, so --config may stand anywhere in the line. Each command
 * opens its own ServiceDb, and those that read or change accounts or leagues first require the
 * current schema. A UsageError ends with exit code 2 and the usage text on stderr; any other
 * std::exception ends with code 1 and its message only.
 */
#include "server_commands.h"

#include "service/config.h"
#include "service/publish/from_database.h"
#include "service/publish/from_files.h"
#include "service/store/accounts.h"
#include "service/store/backup.h"
#include "service/store/migrations.h"
#include "service/store/passwords.h"
#include "service/store/published_store.h"
#include "service/store/service_db.h"
#include "service/web/pool_server.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QSqlQuery>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <pthread.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace gv::server {

using namespace gv::service;

namespace {

// Printed on stdout for --help and on stderr after every usage error.
const char *kUsage =
    "usage: gridvale-server [--config FILE] COMMAND\n"
    "  serve                              run the pool service\n"
    "  migrate                            bring the database to the current schema\n"
    "  check                              check the configuration and the database\n"
    "  admin add ID [--email ADDRESS]     add a pool administrator (password on stdin)\n"
    "  admin passwd ID                    set an administrator's password (on stdin)\n"
    "  admin confirm ID                   confirm an administrator's e-mail address\n"
    "  admin list                         list the administrators\n"
    "  admin remove ID                    remove an administrator and all they hold\n"
    "  backup FOLDER                      copy the database into FOLDER, checked\n"
    "  restore FILE                       replace the database with a checked backup (service stopped)\n"
    "  publish --from-database PATH --league KEY\n"
    "                                     publish a league from a Gridvale data file\n"
    "  publish schedule|teams|scores|spreads FILE --league KEY\n"
    "                                     publish a league's schedule (CSV or iCalendar), teams,\n"
    "                                     scores or spreads (CSV) from a file: all of it or nothing\n"
    "The configuration is FILE, else /etc/gridvale-server.conf when it exists, else the defaults.\n";

// Every status and error message goes to stderr with the program's prefix. stdout carries only
// listings, check results and the backup path.
void err(const QString &text)
{
    std::fprintf(stderr, "gridvale-server: %s\n", qPrintable(text));
}

// Separates a bad command line from a failing command: runCommand turns only this kind into exit
// code 2 plus the usage text.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Returns the value after the first occurrence of `name` and removes both from args, so later size
// checks see only what is left. An absent option gives an empty string; a repeated one leaves its
// later copy in args.
QString takeOption(QStringList &args, const QString &name)
{
    const qsizetype i = args.indexOf(name);
    if (i < 0)
        return {};
    if (i + 1 >= args.size())
        throw UsageError(QStringLiteral("%1 needs a value.").arg(name).toStdString());
    const QString v = args.at(i + 1);
    args.remove(i, 2);
    return v;
}

// Order of choice: an explicit --config file, else the system file when it exists, else the
// built-in defaults.
ServiceConfig configFrom(QStringList &args)
{
    const QString file = takeOption(args, QStringLiteral("--config"));
    if (!file.isEmpty())
        return loadServiceConfig(file);
    const QString system = QStringLiteral("/etc/gridvale-server.conf");
    if (QFileInfo::exists(system))
        return loadServiceConfig(system);
    ServiceConfig c;
    // Only the defaults are anchored here. absoluteFilePath resolves a relative data folder
    // against the working directory and leaves an absolute one unchanged; a loaded file resolves
    // its paths against its own folder.
    c.dataFolder = QDir::current().absoluteFilePath(c.dataFolder);
    return c;
}

// One line from stdin, without echo on a terminal.
QString readPassword(const char *prompt)
{
    // Echo is switched off only on a terminal. Piped input is read as it comes, with no prompt,
    // which lets a script supply the password.
    const bool tty = isatty(STDIN_FILENO);
    termios old{};
    if (tty) {
        std::fprintf(stderr, "%s", prompt);
        tcgetattr(STDIN_FILENO, &old);
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (tty) {
        // Puts back the saved terminal settings and prints the newline that the unechoed Enter did
        // not show.
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        std::fprintf(stderr, "\n");
    }
    // Drops a carriage return so that a CRLF line gives the same password as an LF line.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

AccountStore accountsOf(ServiceDb &db, const ServiceConfig &c)
{
    return AccountStore(db, PasswordCost{c.argon2Ops, c.argon2MemoryKib}, c.loginAttempts, c.loginAttemptsPerAddress, c.loginWindowSeconds,
                        c.credentialCacheSeconds);
}

// Throws unless the version equals the latest exactly, so a newer store is refused as well as an
// older one.
void requireCurrentSchema(ServiceDb &db)
{
    if (schemaVersion(db) != latestSchemaVersion())
        throw StoreError("The service's database is not at the current schema version; run gridvale-server migrate.");
}

// Creates the tables when the store is empty, binds, logs the address, then runs until a signal
// stops the server or it ends by itself. Exit code 0 only when run() reports success.
int serve(const ServiceConfig &config)
{
    // SIGINT and SIGTERM end the service in order: blocked here (and so in
    // every thread started from now on) and awaited by one thread.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);

    {
        // The braces end this ServiceDb before the server is built. The creation is logged only
        // when createIfEmpty returns a positive count.
        ServiceDb db(config);
        if (createIfEmpty(db) > 0) {
            err(QStringLiteral("created the database %1").arg(config.storeName()));
        }
    }
    PoolServer server(config);
    const int port = server.bind();
    const bool tls = !config.certificate.isEmpty();
    // Shows the port bind returned, not config.port, so the log line names the port actually
    // bound.
    err(QStringLiteral("listening on %1://%2:%3/cfcs/gridvale.cfc")
            .arg(tls ? QStringLiteral("https") : QStringLiteral("http"), config.address)
            .arg(port));
    std::fflush(stderr);

    // The set is captured by value. The server is captured by reference; it outlives the thread
    // because join comes before return.
    std::thread waiter([&server, set] {
        int sig = 0;
        sigwait(&set, &sig);
        server.stop();
    });
    const bool ok = server.run();
    // Wake the waiter if the server ended on its own.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    err(QStringLiteral("stopped"));
    return ok ? 0 : 1;
}

// Prints one line per fact and never changes the store. Exit code 1 when the store cannot be
// opened, when the schema is not current, or when SQLite's integrity check answers anything but
// "ok".
int check(const ServiceConfig &config)
{
    std::printf("store: %s %s\n", qPrintable(config.driver), qPrintable(config.storeName()));
    std::unique_ptr<ServiceDb> opened;
    QString version;
    try {
        opened = std::make_unique<ServiceDb>(config);
        version = opened->serverVersion();
    } catch (const StoreError &e) {
        // Only StoreError is reported here; any other exception reaches runCommand.
        std::printf("reachable: no (%s)\n", e.what());
        return 1;
    }
    ServiceDb &db = *opened;
    std::printf("reachable: yes\nserver: %s\n", qPrintable(version));
    const int schema = schemaVersion(db);
    std::printf("schema: %d (current %d)\n", schema, latestSchemaVersion());
    bool ok = schema == latestSchemaVersion();
    if (db.isSqlite()) {
        QSqlQuery q = db.exec(QStringLiteral("PRAGMA integrity_check"));
        const QString result = q.next() ? q.value(0).toString() : QStringLiteral("no answer");
        std::printf("integrity: %s\n", qPrintable(result));
        ok = ok && result == QLatin1String("ok");
    }
    if (schema > 0) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT COUNT(*) FROM accounts"));
        std::printf("administrators: %d\n", q.next() ? q.value(0).toInt() : 0);
    }
    std::printf("listen: %s:%d%s\n", qPrintable(config.address), config.port,
                config.certificate.isEmpty() ? "" : " (https)");
    return ok ? 0 : 1;
}

// "list" ignores any further arguments. Every other subcommand needs exactly one ID once --email
// and its value have been removed.
int admin(const ServiceConfig &config, QStringList args)
{
    if (args.isEmpty())
        throw UsageError("admin needs add, passwd, confirm, list or remove.");
    const QString what = args.takeFirst();
    ServiceDb db(config);
    requireCurrentSchema(db);
    AccountStore accounts = accountsOf(db, config);
    if (what == QLatin1String("list")) {
        for (const Account &a : accounts.list())
            std::printf("%s\t%s\t%s\t%s\t%s\n", qPrintable(a.adminId), qPrintable(a.email),
                        qPrintable(a.programVersion), qPrintable(a.lastContact),
                        a.confirmed ? "confirmed" : "unconfirmed");
        return 0;
    }
    // --email is accepted for every subcommand, but only add uses it.
    const QString email = takeOption(args, QStringLiteral("--email"));
    if (args.size() != 1)
        throw UsageError(QStringLiteral("admin %1 needs one ID.").arg(what).toStdString());
    const QString id = args.first();
    if (what == QLatin1String("add")) {
        // The ID is checked before the password prompt, so a bad ID fails without asking for one.
        AccountStore::checkAdminId(id);
        accounts.add(id, email, readPassword("Password: "));
        err(QStringLiteral("added %1").arg(id));
        return 0;
    }
    if (what == QLatin1String("passwd")) {
        accounts.setPassword(id, readPassword("New password: "));
        err(QStringLiteral("password of %1 set").arg(id));
        return 0;
    }
    // What a command on an existing administrator says it did, or that there is none.
    const auto doneOnExisting = [&id](bool found, const QString &done) {
        if (!found) {
            err(QStringLiteral("there is no pool administrator %1").arg(id));
            return 1;
        }
        err(done);
        return 0;
    };
    if (what == QLatin1String("confirm"))
        return doneOnExisting(accounts.confirm(id), QStringLiteral("the e-mail address of %1 is confirmed").arg(id));
    if (what == QLatin1String("remove"))
        return doneOnExisting(accounts.remove(id), QStringLiteral("removed %1 and everything it held").arg(id));
    throw UsageError(QStringLiteral("admin has no command %1.").arg(what).toStdString());
}

// Reads the whole file before opening the store, then applies it to a copy of the stored league.
// replaceLeague runs only when every line could be used, so a bad file leaves the stored league
// unchanged.
int publishFile(const ServiceConfig &config, const QString &what, QStringList args)
{
    static const QHash<QString, PublishedFile> kinds{{QStringLiteral("schedule"), PublishedFile::Schedule},
                                                     {QStringLiteral("teams"), PublishedFile::Teams},
                                                     {QStringLiteral("scores"), PublishedFile::Scores},
                                                     {QStringLiteral("spreads"), PublishedFile::Spreads}};
    const QString league = takeOption(args, QStringLiteral("--league")).trimmed();
    if (league.isEmpty() || args.size() != 1)
        throw UsageError(QStringLiteral("publish %1 needs FILE --league KEY.").arg(what).toStdString());
    const QString path = args.first();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err(QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
        return 1;
    }
    const QByteArray bytes = file.readAll();
    ServiceDb db(config);
    requireCurrentSchema(db);
    PublishedStore store(db);
    League l = store.league(league);
    // A league with an empty description takes its key as the description.
    if (l.description.isEmpty())
        l.description = league;
    try {
        // `what` is always one of the four keys, because publish routes here only for those words.
        applyPublishedFile(l, kinds.value(what), bytes);
    } catch (const PublishFileError &e) {
        err(QStringLiteral("%1: nothing was published; these lines cannot be used:").arg(path));
        for (const LineError &line : e.errors)
            std::fprintf(stderr, "Line %d: %s\n", line.line, qPrintable(line.reason));
        return 1;
    }
    store.replaceLeague(l);
    err(QStringLiteral("published %1 of %2: %3 teams, %4 weeks, %5 games")
            .arg(what, league)
            .arg(l.teams.size())
            .arg(l.weeks.size())
            .arg(l.games.size()));
    return 0;
}

// When the first word is one of the four file kinds, publishFile handles the rest. Otherwise
// exactly --from-database and --league, each with a value, must remain.
int publish(const ServiceConfig &config, QStringList args)
{
    if (!args.isEmpty()
        && QStringList{QStringLiteral("schedule"), QStringLiteral("teams"), QStringLiteral("scores"),
                       QStringLiteral("spreads")}
               .contains(args.first())) {
        const QString what = args.takeFirst();
        return publishFile(config, what, args);
    }
    const QString path = takeOption(args, QStringLiteral("--from-database"));
    const QString league = takeOption(args, QStringLiteral("--league"));
    if (path.isEmpty() || league.isEmpty() || !args.isEmpty())
        throw UsageError("publish needs --from-database PATH --league KEY, or schedule|teams|scores|spreads FILE "
                         "--league KEY.");
    ServiceDb db(config);
    requireCurrentSchema(db);
    // The league is read whole from the data file before the store is touched; replaceLeague then
    // puts it in place of the stored one.
    const League l = readLeagueFromDatabase(path, league);
    PublishedStore(db).replaceLeague(l);
    err(QStringLiteral("published %1: %2 teams, %3 weeks, %4 games")
            .arg(league)
            .arg(l.teams.size())
            .arg(l.weeks.size())
            .arg(l.games.size()));
    return 0;
}

} // namespace

int runCommand(QStringList args)
{
    // Runs before anything else, even --help, so a library that cannot start always gives exit
    // code 1.
    if (!initCrypto()) {
        err(QStringLiteral("the cryptography library cannot start"));
        return 1;
    }
    try {
        // -h or --help anywhere on the line wins over any command.
        if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        const ServiceConfig config = configFrom(args);
        if (args.isEmpty())
            throw UsageError("a command is needed.");
        const QString command = args.takeFirst();
        // Each command also checks how many arguments remain. A known command with the wrong count
        // falls through to the unknown-command usage error at the end.
        if (command == QLatin1String("serve") && args.isEmpty())
            return serve(config);
        if (command == QLatin1String("migrate") && args.isEmpty()) {
            ServiceDb db(config);
            const int steps = migrate(db);
            err(QStringLiteral("schema version %1 (%2 steps run)").arg(latestSchemaVersion()).arg(steps));
            return 0;
        }
        if (command == QLatin1String("check") && args.isEmpty())
            return check(config);
        if (command == QLatin1String("backup") && args.size() == 1) {
            ServiceDb db(config);
            requireCurrentSchema(db);
            std::printf("%s\n", qPrintable(backupStore(db, args.first())));
            return 0;
        }
        // restore opens no ServiceDb and skips the schema check. It returns the name under which
        // the replaced store was kept.
        if (command == QLatin1String("restore") && args.size() == 1) {
            const QString kept = restoreStore(config, args.first());
            err(QStringLiteral("restored %1; the store it replaced is %2").arg(args.first(), kept));
            return 0;
        }
        if (command == QLatin1String("admin"))
            return admin(config, args);
        if (command == QLatin1String("publish"))
            return publish(config, args);
        throw UsageError(QStringLiteral("unknown command %1.").arg(command).toStdString());
    } catch (const UsageError &e) {
        err(QString::fromUtf8(e.what()));
        std::fputs(kUsage, stderr);
        return 2;
    } catch (const std::exception &e) {
        err(QString::fromUtf8(e.what()));
        return 1;
    }
}

} // namespace gv::server
