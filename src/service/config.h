#pragma once

#include <QString>
#include <QStringList>

namespace gv::service {

// What gridvale-server reads from its INI file. Every key has a default, so an
// empty or missing file gives a service on 127.0.0.1:8500 with SQLite in
// ./gridvale-server-data.
struct ServiceConfig {
    // [server]
    QString address = QStringLiteral("127.0.0.1");
    int port = 8500; // 0: any free port (the chosen one is logged)
    int threads = 8;
    QString certificate; // both set: HTTPS
    QString privateKey;
    qint64 maxRequestBytes = 16 * 1024 * 1024;
    // Reverse proxies whose X-Forwarded-For names the caller (addresses or
    // subnets); empty: the peer is the caller.
    QStringList trustedProxies;
    int readTimeoutSeconds = 30;

    // [store]
    QString driver = QStringLiteral("QSQLITE");
    QString dataFolder = QStringLiteral("gridvale-server-data");
    QString databaseName; // QPSQL: the database; QSQLITE: a file name (default gridvale-server.db)
    QString host;         // QPSQL: a host name or address, or a folder holding the server's socket
    int databasePort = 0;
    QString user;
    QString password;
    // QPSQL: further connection keywords (sslmode, connect_timeout, ...), as
    // "key=value" texts.
    QStringList connectOptions;

    // [service]
    QString programVersion = QStringLiteral("1.0.0.1");
    int replacementSettleMinutes = 15;
    int loginAttempts = 10;           // failures allowed per account and address ...
    int loginAttemptsPerAddress = 50; // ... and per address, whatever the account ...
    int loginWindowSeconds = 900;     // ... within this many seconds
    int credentialCacheSeconds = 600;
    // A file holding the moment ("2026-09-13T17:00:00Z") the service takes
    // for "now" when it decides which games have kicked off; read at each
    // request. For rehearsals and tests only: empty, the system clock.
    QString clockFile;

    // [web]
    bool registrationOpen = true; // false: only `admin add` creates accounts
    int sessionHours = 12;
    QString publicUrl; // the base of links in mails; empty: http://address:port

    // [smtp] no host: the service sends no mail
    QString smtpHost;
    int smtpPort = 587;
    QString smtpUser;
    QString smtpPassword;
    QString mailFromAddress;
    QString mailFromName = QStringLiteral("Gridvale pool service");

    // [passwords] Argon2id cost
    unsigned long long argon2Ops = 2;
    unsigned long long argon2MemoryKib = 19 * 1024;
    int argon2Concurrency = 0; // hashes running at once; 0: one per processor core

    bool isSqlite() const { return driver == QLatin1String("QSQLITE"); }
    // The SQLite file, or the PostgreSQL database name.
    QString databasePath() const;
    // The store as it is named in messages: the SQLite file, or a
    // postgresql:// address without its password.
    QString storeName() const;
    // publicUrl without a trailing "/", or this server's own address.
    QString linkBase() const;
};

// Reads a PostgreSQL connection, given as a postgresql:// (or postgres://)
// address or as libpq's "keyword=value" list, into `config`'s store fields.
// Returns false when `text` is neither (a plain database or file name);
// throws std::runtime_error with the reason when it is one but malformed.
bool readPostgresConnection(const QString &text, ServiceConfig &config);

// Reads `file`; a missing file is an error, unknown keys are ignored. Relative
// paths in the file are taken from the file's folder.
ServiceConfig loadServiceConfig(const QString &file);

} // namespace gv::service
