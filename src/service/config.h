#pragma once

#include <QString>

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
    int readTimeoutSeconds = 30;

    // [store]
    QString driver = QStringLiteral("QSQLITE");
    QString dataFolder = QStringLiteral("gridvale-server-data");
    QString databaseName; // QPSQL: the database; QSQLITE: a file name (default gridvale-server.db)
    QString host;
    int databasePort = 0;
    QString user;
    QString password;

    // [service]
    QString programVersion = QStringLiteral("1.0.0.1");
    int replacementSettleMinutes = 15;
    int loginAttempts = 10;       // failures allowed per account and address ...
    int loginWindowSeconds = 900; // ... within this many seconds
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

    // The SQLite file, or the PostgreSQL database name.
    QString databasePath() const;
    // publicUrl without a trailing "/", or this server's own address.
    QString linkBase() const;
};

// Reads `file`; a missing file is an error, unknown keys are ignored. Relative
// paths in the file are taken from the file's folder.
ServiceConfig loadServiceConfig(const QString &file);

} // namespace gv::service
