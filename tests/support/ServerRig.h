#pragma once

// Tests that need the PostgreSQL server itself: the address comes from VENDRIX_TEST_PG (the test
// command starts a private server and sets it). Each test takes a schema of its own.

#include "store/ServerSettings.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <optional>

namespace ServerRig {

// The test server with a fresh schema name; nothing when no server was started for the tests.
inline std::optional<ServerSettings> fresh() {
    const QString address = qEnvironmentVariable("VENDRIX_TEST_PG");
    if (address.isEmpty())
        return std::nullopt;
    ServerSettings s = ServerSettings::fromUrl(address);
    s.schema = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    return s;
}

// A connection of the test's own to a server schema, outside the store; check isOpen().
inline QSqlDatabase connect(const ServerSettings& s, const QString& name) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(s.host);
    db.setPort(s.port);
    db.setDatabaseName(s.database);
    db.setUserName(s.user);
    if (db.open() && !s.schema.isEmpty())
        QSqlQuery(db).exec(QStringLiteral("SET search_path TO \"%1\"").arg(s.schema));
    return db;
}

// Runs statements as the server's administrator, outside the program; returns the first value
// of the last one's first row.
inline QVariant admin(const ServerSettings& s, const QStringList& statements) {
    QVariant result;
    const QString name = QStringLiteral("vendrix-test-admin");
    {
        ServerSettings plain = s;
        plain.schema.clear();
        QSqlDatabase db = connect(plain, name);
        if (db.isOpen()) {
            QSqlQuery q(db);
            for (const QString& sql : statements) {
                if (!q.exec(sql))
                    qWarning("admin: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            }
            if (q.isSelect() && q.next())
                result = q.value(0);
        } else {
            qWarning("admin: %s", qPrintable(db.lastError().text()));
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

// Ends every connection of the program to that schema, as a server that went away does, and
// waits until their processes are gone (and so have said their last words to the program).
inline int dropConnections(const ServerSettings& s) {
    return admin(s,
                 {QStringLiteral("SELECT count(pg_terminate_backend(pid, 10000)) FROM pg_stat_activity WHERE "
                                 "application_name = 'vendrix_%1'")
                      .arg(s.schema)})
        .toInt();
}

// Makes the next statement of the program that writes to `table` of that schema (any later one
// is left alone) lose its connection while the server runs it, as a server that restarts right
// then: the change is in flight, and rolled back.
inline void cutNextWrite(const ServerSettings& s, const QString& table) {
    const QString schema = QStringLiteral("\"%1\"").arg(s.schema);
    admin(s, {QStringLiteral("CREATE SEQUENCE %1.vendrix_test_cut").arg(schema),
              QStringLiteral("CREATE FUNCTION %1.vendrix_test_cut() RETURNS trigger LANGUAGE plpgsql AS $$ "
                             "BEGIN IF nextval('%1.vendrix_test_cut') = 1 THEN "
                             "PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); END IF; "
                             "RETURN NULL; END $$")
                  .arg(schema),
              QStringLiteral("CREATE TRIGGER vendrix_test_cut BEFORE INSERT OR UPDATE OR DELETE ON %1.\"%2\" "
                             "FOR EACH STATEMENT EXECUTE FUNCTION %1.vendrix_test_cut()")
                  .arg(schema, table)});
}

// The owner of a guarded lab (vendrix --init-server) in the test's schema: it may create roles
// and its schema, and is no superuser.
inline ServerSettings makeOwner(const ServerSettings& s) {
    ServerSettings owner = s;
    owner.user = s.schema + QStringLiteral("_owner");
    admin(s, {QStringLiteral("CREATE ROLE \"%1\" LOGIN CREATEROLE").arg(owner.user),
              QStringLiteral("GRANT CREATE ON DATABASE \"%1\" TO \"%2\"").arg(s.database, owner.user)});
    return owner;
}

// Drops a guarded lab's schema, its roles (named from `prefix`) and its owner.
inline void dropGuardedLab(const ServerSettings& s, const QString& schema, const QString& prefix,
                           const QString& owner) {
    admin(s, {QStringLiteral("SET client_min_messages = warning"),
              QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(schema)});
    const QVariant roles = admin(
        s, {QStringLiteral("SELECT string_agg(quote_ident(rolname), ', ') FROM pg_roles WHERE rolname LIKE "
                           "'%1%%' OR rolname = '%2'")
                .arg(prefix.isEmpty() ? QStringLiteral("-") : prefix, owner)});
    if (!roles.toString().isEmpty())
        admin(s, {QStringLiteral("DROP OWNED BY %1").arg(roles.toString()),
                  QStringLiteral("DROP ROLE %1").arg(roles.toString())});
}

// A login of its own on the test server, which the test can shut out and let in again: for the
// program a server that does not let it in looks as one that is away.
class Login {
public:
    explicit Login(const ServerSettings& server) : m_admin(server), m_settings(server) {
        m_settings.user = server.schema + QStringLiteral("_login");
        ServerRig::admin(m_admin, {QStringLiteral("CREATE ROLE %1 LOGIN SUPERUSER").arg(m_settings.user)});
    }
    ~Login() {
        away();
        ServerRig::admin(m_admin,
                         {QStringLiteral("REASSIGN OWNED BY %1 TO CURRENT_USER").arg(m_settings.user),
                          QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_settings.user)});
    }
    const ServerSettings& settings() const { return m_settings; }
    // Refuses new connections of the login and ends those it has.
    void away() {
        ServerRig::admin(
            m_admin, {QStringLiteral("ALTER ROLE %1 NOLOGIN").arg(m_settings.user),
                      QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE "
                                     "usename = '%1'")
                          .arg(m_settings.user)});
    }
    void back() { ServerRig::admin(m_admin, {QStringLiteral("ALTER ROLE %1 LOGIN").arg(m_settings.user)}); }

private:
    ServerSettings m_admin;
    ServerSettings m_settings;
};

} // namespace ServerRig

#define REQUIRE_SERVER(settings)                                                                             \
    const std::optional<ServerSettings> settings = ServerRig::fresh();                                       \
    if (!settings)                                                                                           \
        QSKIP("no PostgreSQL server for this test (VENDRIX_TEST_PG is not set; scripts/test.sh starts "      \
              "one)");
