#include "service/config.h"

#include "net/mail_message.h"
#include "service/web/client_address.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>
#include <QUrlQuery>
#include <stdexcept>

namespace gv::service {

namespace {

// Every connection error names store/database and ends with the reason, thrown as
// std::runtime_error.
[[noreturn]] void badConnection(const QString &why)
{
    throw std::runtime_error(QStringLiteral("The PostgreSQL connection in store/database %1.").arg(why).toStdString());
}

// One keyword of a connection: the four the store has fields for, else an
// option passed on to the driver. The driver joins options into its own
// connection text unquoted, so their values may hold no blank, quote or ";".
void takeKeyword(const QString &key, const QString &value, ServiceConfig &c)
{
    static const QRegularExpression keyword(QStringLiteral("^[a-z_]+$"));
    static const QRegularExpression plainValue(QStringLiteral(R"(^[^\s;'"\\]*$)"));
    // Keys must be lower-case letters and underscores, such as "sslmode"; any other key is
    // rejected.
    if (!keyword.match(key).hasMatch())
        badConnection(QStringLiteral("has a keyword \"%1\" that is none").arg(key));
    if (key == QLatin1String("host")) {
        c.host = value;
    } else if (key == QLatin1String("port")) {
        bool ok = false;
        const int port = value.toInt(&ok);
        // This check covers a port given as a keyword or a query item. An address's own port comes
        // from QUrl instead.
        if (!ok || port < 1 || port > 65535)
            badConnection(QStringLiteral("has a port that is not a number from 1 to 65535"));
        c.databasePort = port;
    } else if (key == QLatin1String("dbname")) {
        c.databaseName = value;
    } else if (key == QLatin1String("user")) {
        c.user = value;
    } else if (key == QLatin1String("password")) {
        c.password = value;
    } else {
        // Only values passed on as driver options get this check. host, dbname, user and password
        // are stored exactly as given.
        if (!plainValue.match(value).hasMatch())
            badConnection(QStringLiteral("gives %1 a value with a blank, a quote or \";\"").arg(key));
        c.connectOptions << key + QLatin1Char('=') + value;
    }
}

void readConnectionAddress(const QString &text, ServiceConfig &c)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || !url.fragment().isEmpty())
        badConnection(QStringLiteral("is not a valid postgresql:// address"));
    c.host = url.host(QUrl::FullyDecoded);
    // 0 when the address names no port; storeName then leaves the port out.
    c.databasePort = url.port(0);
    c.user = url.userName(QUrl::FullyDecoded);
    c.password = url.password(QUrl::FullyDecoded);
    // mid(1) drops the path's leading "/"; an address without a path gives an empty database name.
    c.databaseName = url.path(QUrl::FullyDecoded).mid(1);
    if (c.databaseName.contains(QLatin1Char('/')))
        badConnection(QStringLiteral("names a database with \"/\""));
    // libpq's form for what an address cannot hold: ?host=/run/postgresql
    for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        takeKeyword(key, value, c);
}

// libpq's keyword list: key = value pairs apart by blanks; a value in single
// quotes may hold blanks, with \' and \\ for a quote and a backslash.
void readConnectionKeywords(const QString &text, ServiceConfig &c)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto skipBlanks = [&] {
        while (i < n && text.at(i).isSpace())
            ++i;
    };
    for (skipBlanks(); i < n; skipBlanks()) {
        QString key;
        while (i < n && text.at(i) != QLatin1Char('=') && !text.at(i).isSpace())
            key += text.at(i++);
        skipBlanks();
        // A key with no "=" after it is an error. "=x" gives an empty key, which takeKeyword then
        // rejects.
        if (i >= n || text.at(i) != QLatin1Char('='))
            badConnection(QStringLiteral("has \"%1\" without \"= value\"").arg(key));
        ++i;
        skipBlanks();
        QString value;
        if (i < n && text.at(i) == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar ch = text.at(i++);
                // Inside quotes a backslash keeps the next character literally, so 'it\'s' gives
                // it's.
                if (ch == QLatin1Char('\\') && i < n) {
                    value += text.at(i++);
                } else if (ch == QLatin1Char('\'')) {
                    closed = true;
                    break;
                } else {
                    value += ch;
                }
            }
            // Reaching the end of the text inside quotes is an error; the rest of the text is not
            // taken as the value.
            if (!closed)
                badConnection(QStringLiteral("has a quote that is not closed"));
        } else {
            while (i < n && !text.at(i).isSpace()) {
                if (text.at(i) == QLatin1Char('\\') && i + 1 < n)
                    ++i;
                value += text.at(i++);
            }
        }
        takeKeyword(key, value, c);
    }
}

} // namespace

// Returns false and leaves config untouched when the text is neither form, as with a plain SQLite
// file name. On success it also sets the driver to QPSQL.
bool readPostgresConnection(const QString &given, ServiceConfig &config)
{
    // A copy: `given` may be one of the fields this fills in.
    const QString text = given;
    static const QRegularExpression address(QStringLiteral("^postgres(ql)?://"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression keywords(QStringLiteral(R"(^\s*[A-Za-z_]+\s*=)"));
    if (address.match(text).hasMatch())
        readConnectionAddress(text, config);
    else if (keywords.match(text).hasMatch())
        readConnectionKeywords(text, config);
    else
        return false;
    config.driver = QStringLiteral("QPSQL");
    return true;
}

QString ServiceConfig::storeName() const
{
    if (isSqlite())
        return databasePath();
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    if (host.startsWith(QLatin1Char('/'))) {
        url.setHost(QStringLiteral("localhost"));
        url.setQuery(QStringLiteral("host=") + QString::fromLatin1(QUrl::toPercentEncoding(host, "/")));
    } else {
        url.setHost(host.isEmpty() ? QStringLiteral("localhost") : host);
    }
    if (databasePort > 0)
        url.setPort(databasePort);
    url.setUserName(user);
    url.setPath(QLatin1Char('/') + databaseName);
    return url.toString();
}

// For SQLite, the database name, or the default file name when it is empty, inside the data
// folder; QDir::filePath keeps an absolute name as it is. For PostgreSQL, just the database name.
QString ServiceConfig::databasePath() const
{
    if (!isSqlite())
        return databaseName;
    const QString file = databaseName.isEmpty() ? QStringLiteral("gridvale-server.db") : databaseName;
    return QDir(dataFolder).filePath(file);
}

QString ServiceConfig::linkBase() const
{
    QString base = publicUrl;
    if (base.isEmpty()) {
        const bool v6 = address.contains(QLatin1Char(':'));
        base = QStringLiteral("%1://%2:%3")
                   .arg(certificate.isEmpty() ? QStringLiteral("http") : QStringLiteral("https"),
                        v6 ? QLatin1Char('[') + address + QLatin1Char(']') : address)
                   .arg(port);
    }
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

ServiceConfig loadServiceConfig(const QString &file)
{
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable())
        throw std::runtime_error(QStringLiteral("The configuration file %1 cannot be read.").arg(file).toStdString());
    QSettings ini(file, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw std::runtime_error(QStringLiteral("The configuration file %1 is not a valid INI file.").arg(file).toStdString());

    ServiceConfig c;
    const auto text = [&](const char *key, QString &out) {
        const QString k = QString::fromLatin1(key);
        // An absent key leaves the default; a present value is trimmed.
        if (ini.contains(k))
            out = ini.value(k).toString().trimmed();
    };
    // A present key must parse as a whole number from low to high, or the load fails naming the
    // key and the range. The check is made on a long long before the value is cast to the field's
    // own type.
    const auto number = [&](const char *key, auto &out, long long low, long long high) {
        const QString k = QString::fromLatin1(key);
        if (!ini.contains(k))
            return;
        bool ok = false;
        const long long v = ini.value(k).toString().trimmed().toLongLong(&ok);
        if (!ok || v < low || v > high)
            throw std::runtime_error(QStringLiteral("%1 in %2 must be a whole number from %3 to %4.")
                                         .arg(k, file)
                                         .arg(low)
                                         .arg(high)
                                         .toStdString());
        out = static_cast<std::remove_reference_t<decltype(out)>>(v);
    };

    text("server/address", c.address);
    number("server/port", c.port, 0, 65535);
    number("server/threads", c.threads, 1, 256);
    text("server/certificate", c.certificate);
    text("server/private_key", c.privateKey);
    if (ini.contains(QStringLiteral("server/trusted_proxies"))) {
        // "a, b" reads as a list, "a b" as one text: both are taken.
        const QVariant v = ini.value(QStringLiteral("server/trusted_proxies"));
        const QString all = v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(' ')) : v.toString();
        static const QRegularExpression apart(QStringLiteral("[\\s,]+"));
        c.trustedProxies = all.split(apart, Qt::SkipEmptyParts);
        try {
            // Building a TrustedProxies object is only a validation. Its invalid_argument becomes
            // a configuration error that names the file.
            TrustedProxies check(c.trustedProxies);
        } catch (const std::invalid_argument &e) {
            throw std::runtime_error(
                QStringLiteral("server/trusted_proxies in %1: %2").arg(file, QString::fromUtf8(e.what())).toStdString());
        }
    }
    number("server/max_request_bytes", c.maxRequestBytes, 1024, 1LL << 31);
    number("server/read_timeout_seconds", c.readTimeoutSeconds, 1, 3600);

    // Recorded before reading, because text() leaves the default in place when the key is missing.
    const bool driverGiven = ini.contains(QStringLiteral("store/driver"));
    text("store/driver", c.driver);
    text("store/data_folder", c.dataFolder);
    text("store/database", c.databaseName);
    // A connection address or keyword list: PostgreSQL, whose parts the keys
    // below may still override one by one.
    const QString requestedDriver = c.driver;
    // A connection text switches the driver to QPSQL. Only an explicitly given, different driver
    // is a conflict, so a file that omits store/driver simply gets QPSQL.
    if (readPostgresConnection(c.databaseName, c) && driverGiven && requestedDriver != c.driver)
        throw std::runtime_error(QStringLiteral("store/database in %1 is a PostgreSQL connection but store/driver is %2.")
                                     .arg(file, requestedDriver)
                                     .toStdString());
    // Read after the connection text, so each of these keys overrides that part of it.
    text("store/host", c.host);
    number("store/port", c.databasePort, 0, 65535);
    text("store/user", c.user);
    text("store/password", c.password);

    text("service/program_version", c.programVersion);
    number("service/replacement_settle_minutes", c.replacementSettleMinutes, 1, 24 * 60);
    number("service/login_attempts", c.loginAttempts, 1, 100000);
    number("service/login_attempts_per_address", c.loginAttemptsPerAddress, 1, 1000000);
    number("service/login_window_seconds", c.loginWindowSeconds, 1, 86400);
    number("service/credential_cache_seconds", c.credentialCacheSeconds, 0, 86400);
    text("service/clock_file", c.clockFile);

    QString registration;
    text("web/registration", registration);
    if (!registration.isEmpty()) {
        if (registration != QLatin1String("open") && registration != QLatin1String("closed"))
            throw std::runtime_error(QStringLiteral("web/registration in %1 must be open or closed.").arg(file).toStdString());
        c.registrationOpen = registration == QLatin1String("open");
    }
    number("web/session_hours", c.sessionHours, 1, 24 * 90);
    text("web/public_url", c.publicUrl);

    text("smtp/host", c.smtpHost);
    number("smtp/port", c.smtpPort, 1, 65535);
    text("smtp/user", c.smtpUser);
    if (ini.contains(QStringLiteral("smtp/password")))
        c.smtpPassword = ini.value(QStringLiteral("smtp/password")).toString(); // quoted, it keeps its blanks
    text("smtp/from_address", c.mailFromAddress);
    text("smtp/from_name", c.mailFromName);

    number("passwords/argon2_ops", c.argon2Ops, 1, 20);
    number("passwords/argon2_memory_kib", c.argon2MemoryKib, 8, 4 * 1024 * 1024);
    number("passwords/argon2_concurrency", c.argon2Concurrency, 0, 1024);

    // Checked once everything is read, so it also covers the driver set by a connection text.
    if (c.driver != QLatin1String("QSQLITE") && c.driver != QLatin1String("QPSQL"))
        throw std::runtime_error(QStringLiteral("store/driver in %1 must be QSQLITE or QPSQL.").arg(file).toStdString());
    // Both or neither. Both set turns on https in the listen log and in linkBase.
    if (c.certificate.isEmpty() != c.privateKey.isEmpty())
        throw std::runtime_error(
            QStringLiteral("server/certificate and server/private_key in %1 go together.").arg(file).toStdString());

    if (!c.publicUrl.isEmpty()) {
        const QUrl url(c.publicUrl, QUrl::StrictMode);
        if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
            || url.host().isEmpty() || url.hasQuery() || url.hasFragment())
            throw std::runtime_error(
                QStringLiteral("web/public_url in %1 must be an http or https address such as https://pools.example.org.")
                    .arg(file)
                    .toStdString());
    }
    if (!c.smtpHost.isEmpty()) {
        if (c.mailFromAddress.isEmpty())
            c.mailFromAddress = c.smtpUser.contains(QLatin1Char('@')) ? c.smtpUser : QString();
        if (!isMailAddress(c.mailFromAddress))
            throw std::runtime_error(
                QStringLiteral("smtp/from_address in %1 must be one e-mail address when smtp/host is set.").arg(file).toStdString());
    }

    // Relative paths resolve against the configuration file's folder, not the working directory,
    // and cleanPath removes "." and ".." parts. databaseName is not changed here; databasePath
    // joins it with the data folder.
    const QDir base = info.absoluteDir();
    const auto absolute = [&](QString &path) {
        if (!path.isEmpty() && QDir::isRelativePath(path))
            path = QDir::cleanPath(base.filePath(path));
    };
    absolute(c.dataFolder);
    absolute(c.certificate);
    absolute(c.privateKey);
    absolute(c.clockFile);
    return c;
}

} // namespace gv::service
