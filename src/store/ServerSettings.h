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

    // The [server] section of an INI file (keys host, port, database, user, schema); nothing when
    // the file has no such section or names no database. A section that names a password is
    // refused with StoreError: the password belongs in ~/.pgpass, not in a file others may read.
    static std::optional<ServerSettings> fromFile(const QString& path);
    // postgresql://user@host:port/database (the form of the command line); StoreError when the
    // text is not such an address or carries a password.
    static ServerSettings fromUrl(const QString& url);
    // The first settings file that has a [server] section: beside the program, then in the user's
    // config folder (~/.config/Vendrix/vendrix.ini).
    static std::optional<ServerSettings> find(const QString& programFolder);
    // "база vendrix на сервере lab:5432", for the user's messages.
    QString shown() const;
};
