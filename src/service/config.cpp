#include "service/config.h"

#include "net/mail_message.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>
#include <stdexcept>

namespace gv::service {

QString ServiceConfig::databasePath() const
{
    if (driver != QLatin1String("QSQLITE"))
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
        if (ini.contains(k))
            out = ini.value(k).toString().trimmed();
    };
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
    number("server/max_request_bytes", c.maxRequestBytes, 1024, 1LL << 31);
    number("server/read_timeout_seconds", c.readTimeoutSeconds, 1, 3600);

    text("store/driver", c.driver);
    text("store/data_folder", c.dataFolder);
    text("store/database", c.databaseName);
    text("store/host", c.host);
    number("store/port", c.databasePort, 0, 65535);
    text("store/user", c.user);
    text("store/password", c.password);

    text("service/program_version", c.programVersion);
    number("service/replacement_settle_minutes", c.replacementSettleMinutes, 1, 24 * 60);
    number("service/login_attempts", c.loginAttempts, 1, 100000);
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

    if (c.driver != QLatin1String("QSQLITE") && c.driver != QLatin1String("QPSQL"))
        throw std::runtime_error(QStringLiteral("store/driver in %1 must be QSQLITE or QPSQL.").arg(file).toStdString());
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
