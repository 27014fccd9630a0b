#pragma once

#include <QString>
#include <optional>

// Where a lab keeps its students' tables: a PostgreSQL database that every machine of the lab
// uses at once. The password is never part of it: libpq takes it from ~/.pgpass or PGPASSWORD.
struct ServerSettings {
    QString host;
    int port = 5432;
    QString database;
    QString user;
    // The schema inside the database that holds the tables; empty: the user's default (public).
    QString schema;

    // TCP keepalives, in seconds, on both ends of every connection: the server ends the session
    // of a machine that stopped answering (a power cut, a pulled cable) after idle + interval ×
    // count seconds, and with it the lock of its student; the machine notices a server gone the
    // same way. A frozen program on a machine that runs is not dead: its system answers for it.
    struct Keepalive {
        int idle = 20;
        int interval = 10;
        int count = 3;
        int deadAfter() const { return idle + interval * count; }
    };
    Keepalive keepalive;

    // The [server] section of an INI file (keys host, port, database, user, schema); nothing when
    // the file has no such section or names no database. A section that names a password is
    // refused with StoreError: the password belongs in ~/.pgpass, not in a file others may read.
    static std::optional<ServerSettings> fromFile(const QString& path);
    // postgresql://user@host:port/database (the form of the command line); StoreError when the
    // text is not such an address or carries a password in any form (user:password@, a
    // password= parameter, encoded or not). No error text repeats a password.
    static ServerSettings fromUrl(const QString& url);
    // The first settings file that has a [server] section: beside the program, then in the user's
    // config folder (~/.config/Vendrix/vendrix.ini).
    static std::optional<ServerSettings> find(const QString& programFolder);
    // "база vendrix на сервере lab:5432", for the user's messages.
    QString shown() const;
    // The text with every password of an address in it hidden: "user:password@" becomes
    // "user:***@", "password=…" becomes "password=***". For any text that may show an address.
    static QString masked(const QString& text);
};
