// The guard of a lab's server: what a student at a terminal of a lab machine can and cannot do
// with the machines' password from ~/.pgpass, or with his own login. Skipped when no server was
// started for the tests.
#include "StoreFixture.h"
#include "store/ScramVerifier.h"
#include "store/ServerAccounts.h"
#include "store/ServerCopy.h"
#include "store/ServerLink.h"
#include "store/ServerSetup.h"
#include "store/StoreError.h"
#include "store/TableStore.h"
#include "support/Passwords.h"
#include "support/ServerRig.h"

#include <QScopeGuard>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

namespace {

// Tests the access rules that ServerSetup puts on a lab's PostgreSQL schema, against a live
// server. initTestCase sets up the lab and registers two students through the machines' shared
// login. Probes then run as the machines' role or as one student's own role, each on a fresh
// connection. Each probe must be refused, or find no row, and a superuser-side fingerprint of
// rows, catalog rights, policies, roles and functions must match before and after. Later slots
// share the one schema and see the rows and students that earlier slots left, since QtTest runs
// slots in declaration order.
const QString VictimName = QStringLiteral("Анна");
const QString ThiefName = QStringLiteral("Борис");
const QString VictimPassword = QStringLiteral("анна-пароль");
const QString ThiefPassword = QStringLiteral("борис-пароль");

// A login of the lab: where, as whom, and the password typed for it.
struct Login {
    ServerSettings settings;
    // Kept apart from the settings because a student login reuses the machines' host, port and
    // database with another user and another password.
    QString password;
};

// What one statement of an attack came to.
struct Outcome {
    // Set when the connection would not open or the statement was refused; error then holds the
    // driver's text.
    bool failed = false;
    QString error;
    int rows = 0; // rows returned, or changed
};

} // namespace

// Every slot after initTestCase needs m_admin, m_setup, m_roles and the two ids it fills. Counts
// such as 95 key rows per student hold only because earlier slots add students but do not touch
// these two students' key rows.
class ServerSecurityTest : public QObject {
    Q_OBJECT

    std::optional<ServerSettings> m_admin; // the server's superuser, outside the program
    // A non-superuser role made by ServerRig; each ServerSetup::initialize and the copy to the
    // server run as it.
    ServerSettings m_owner;
    // The first setup's result: the schema, the machines' settings and the machines' password,
    // which a repeated setup no longer returns.
    ServerSetup::Outcome m_setup;
    // Role names for this database and schema; student(id) gives the role name of one student,
    // which sql() and student() use.
    ServerSetup::Roles m_roles;
    // Ids returned by registration; initTestCase requires the thief's to be larger than the
    // victim's.
    qint64 m_victim = 0;
    qint64 m_thief = 0;
    // Found by a login with a wrong password failing. When it is false, the slots that expect a
    // login to be refused skip those checks.
    bool m_scram = false; // the test server asks the lab's roles for their passwords

    // The login every lab machine holds, taken unchanged from the first setup.
    Login machines() const { return {m_setup.machines, m_setup.machinePassword}; }
    // Same host, port and database as the machines' login but with the student's own role as user,
    // so the server itself checks the password against that role.
    Login student(qint64 id, const QString& password) const {
        ServerSettings s = m_setup.machines;
        s.user = m_roles.student(id);
        return {s, password};
    }

    // Runs statements on a login of their own (a fresh connection each time, so that a SET ROLE
    // of one attack does not carry into the next); the outcome of the last.
    Outcome attempt(const Login& login, const QString& sql) {
        // Stays default (not failed, 0 rows) unless the open or the statement fails, so callers
        // may read rows even after a failure.
        Outcome out;
        // One fixed connection name: each call adds it and removes it again, so two calls must not
        // run at the same time.
        const QString name = QStringLiteral("vendrix-test-attack");
        {
            // The inner scope destroys db and q before removeDatabase; Qt warns and leaves the
            // connection in use if a QSqlDatabase copy is still alive.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(login.settings.host);
            db.setPort(login.settings.port);
            db.setDatabaseName(login.settings.database);
            db.setUserName(login.settings.user);
            db.setPassword(login.password);
            if (!db.open()) {
                out.failed = true;
                out.error = db.lastError().text();
            } else {
                QSqlQuery q(db);
                // Puts the lab's schema on the search path so that probes can name tables without
                // a schema; its result is not checked.
                q.exec(QStringLiteral("SET search_path TO \"%1\"").arg(m_setup.schema));
                if (!q.exec(sql)) {
                    out.failed = true;
                    out.error = q.lastError().text();
                } else {
                    // A write reports the rows it changed, while a SELECT is counted by walking
                    // the result. For example, a probe that reads three of the victim's rows gives
                    // rows = 3, which fails a case that allows only 0.
                    out.rows = q.isSelect() ? 0 : q.numRowsAffected();
                    while (q.isSelect() && q.next())
                        ++out.rows;
                }
            }
        }
        QSqlDatabase::removeDatabase(name);
        return out;
    }

    // Fills placeholders in a probe. {VICTIM} and {THIEF} become ids, the role placeholders become
    // names from m_roles, and {VERIFIER} becomes a fixed string in SCRAM verifier form, so a probe
    // hands a function a well-formed verifier rather than a clear password. For example, WHERE
    // "IdUser" = {VICTIM} becomes the same clause with the victim's number.
    QString sql(QString text) const {
        return text.replace(QStringLiteral("{VICTIM}"), QString::number(m_victim))
            .replace(QStringLiteral("{THIEF}"), QString::number(m_thief))
            .replace(QStringLiteral("{VICTIM_ROLE}"), m_roles.student(m_victim))
            .replace(QStringLiteral("{MACHINES}"), m_roles.machines)
            .replace(QStringLiteral("{STUDENTS}"), m_roles.students)
            .replace(QStringLiteral("{TEACHERS}"), m_roles.teachers)
            .replace(QStringLiteral("{VERIFIER}"), QStringLiteral("SCRAM-SHA-256$4096:c2FsdA==$a2V5:a2V5"));
    }

    // Everything an attack could change, as the superuser sees it: every row of the lab's
    // tables, the schema's relations, rights and policies, and the lab's roles with their
    // passwords and memberships.
    QString state() const {
        // Every query below runs as the superuser, so row policies hide nothing from the
        // fingerprint.
        const QString schema = m_setup.schema;
        QStringList parts;
        // One md5 per table over all of its rows as text, sorted so that row order does not
        // matter; any insert, update or delete changes that table's part. COALESCE keeps an empty
        // table's part a value rather than null.
        for (const char* table : {"user", "uprtekst", "bukva", "bukva2", "StatDate", "confusion", "pairs",
                                  "vendrix_roles", "vendrix_meta"})
            parts << ServerRig::admin(*m_admin,
                                      {QStringLiteral("SELECT md5(COALESCE(string_agg(t::text, '|' ORDER "
                                                      "BY t::text), '')) FROM \"%1\".\"%2\" t")
                                           .arg(schema, QLatin1String(table))})
                         .toString();
        // The schema's relations with their kind, access list, row-security flag and column count.
        // A new table, a dropped view, a GRANT, row security switched off or an added column each
        // change this part.
        parts << ServerRig::admin(
                     *m_admin,
                     {QStringLiteral("SELECT md5(string_agg(c.relname::text || c.relkind::text || "
                                     "COALESCE(c.relacl::text, '') || c.relrowsecurity::text || "
                                     "c.relnatts, '|' ORDER BY c.relname)) FROM pg_class c JOIN "
                                     "pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = '%1'")
                          .arg(schema)})
                     .toString();
        // Policies of the whole database with their conditions, so a dropped or altered policy
        // shows.
        parts << ServerRig::admin(
                     *m_admin,
                     {QStringLiteral(
                         "SELECT md5(string_agg(p.polname::text || pg_get_expr(p.polqual, p.polrelid), "
                         "'|' ORDER BY p.polname, p.polrelid)) FROM pg_policy p")})
                     .toString();
        // The lab's roles, matched by prefix, plus the one name a probe tries to create. Their
        // superuser, createrole and login flags and their stored password are included, so CREATE
        // ROLE or ALTER ROLE ... PASSWORD shows.
        parts << ServerRig::admin(
                     *m_admin,
                     {QStringLiteral("SELECT md5(string_agg(a.rolname::text || a.rolsuper::text || "
                                     "a.rolcreaterole::text || a.rolcanlogin::text || "
                                     "COALESCE(a.rolpassword, ''), '|' ORDER BY a.rolname)) FROM "
                                     "pg_authid a WHERE a.rolname LIKE '%1%%' OR a.rolname = 'evil'")
                          .arg(m_roles.prefix)})
                     .toString();
        // Only a count over the whole server, enough to show a group granted to a role.
        parts << ServerRig::admin(*m_admin, {QStringLiteral("SELECT count(*) FROM pg_auth_members")})
                     .toString();
        // The schema's functions with a digest of each body and their access list, so CREATE OR
        // REPLACE or DROP FUNCTION shows.
        parts << ServerRig::admin(
                     *m_admin,
                     {QStringLiteral("SELECT md5(string_agg(p.proname::text || md5(p.prosrc) || "
                                     "COALESCE(p.proacl::text, ''), '|' ORDER BY p.proname)) FROM "
                                     "pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE "
                                     "n.nspname = '%1'")
                          .arg(schema)})
                     .toString();
        // Compared whole as one string, so any single part that differs fails the comparison.
        return parts.join(u',');
    }

    // Registers over a fresh ServerLink on the given login and returns the new IdUser; a refusal
    // reaches the caller as StoreError, which the two-machine case counts.
    qint64 registerOver(const Login& login, const QString& name, const QString& password) {
        ServerLink link(login.settings, login.password);
        return ServerAccounts::registerStudent(link, {name, 100, 10, 5, password, QDate(2026, 12, 1)});
    }

    // Counts the rows the login can see in a table. A refused query also gives 0, because attempt
    // leaves rows at 0 on failure.
    int countAs(const Login& login, const QString& table) {
        return attempt(login, QStringLiteral("SELECT 1 FROM \"%1\"").arg(table)).rows;
    }

private slots:
    void initTestCase() {
        // Gives no settings when no test server is configured; the QSKIP then skips the whole test
        // case.
        m_admin = ServerRig::fresh();
        if (!m_admin)
            QSKIP("no PostgreSQL server for this test (VENDRIX_TEST_PG is not set; scripts/test.sh starts "
                  "one)");
        m_owner = ServerRig::makeOwner(*m_admin);
        try {
            // A failed setup ends the test case here, since every slot needs the schema and its
            // roles.
            m_setup = ServerSetup::initialize(m_owner, false);
        } catch (const StoreError& e) {
            QFAIL(qPrintable(e.message()));
        }
        m_roles = ServerSetup::rolesOf(m_owner.database, m_setup.schema);
        // The first setup must hand out a machine password; setupRunsAgainUnchanged expects a
        // repeated setup not to.
        QVERIFY(!m_setup.machinePassword.isEmpty());
        QCOMPARE(m_setup.machines.user, m_roles.machines);
        // The lab's roles prove their passwords to the test server (scripts/pg-cluster.sh).
        ServerRig::admin(*m_admin, {QStringLiteral("GRANT vendrix_scram TO \"%1\", \"%2\", \"%3\"")
                                        .arg(m_roles.machines, m_roles.students, m_roles.teachers)});
        // Both students are made through the machines' login, as a lab machine would make them;
        // the thief comes second, so its id is larger.
        m_victim = registerOver(machines(), VictimName, VictimPassword);
        m_thief = registerOver(machines(), ThiefName, ThiefPassword);
        QVERIFY(m_victim > 0 && m_thief > m_victim);
        // A wrong password for the machines: if it still opens, the server does not check
        // passwords and m_scram stays false.
        Login wrong = machines();
        wrong.password = QStringLiteral("не тот");
        m_scram = attempt(wrong, QStringLiteral("SELECT 1")).failed;
    }

    void cleanupTestCase() {
        // Guards the case where initTestCase skipped for lack of a server and nothing was made.
        if (!m_admin)
            return;
        // Falls back to the admin's schema name when setup failed before returning one.
        const QString schema = m_setup.schema.isEmpty() ? m_admin->schema : m_setup.schema;
        ServerRig::dropGuardedLab(*m_admin, schema, m_roles.prefix, m_owner.user);
    }

    // What a student at a terminal would try, with the password every machine holds or with his
    // own login: each is refused by the server (an error), or finds nothing of another student's
    // (no row), and nothing on the server changes.
    void attackIsRefused_data() {
        QTest::addColumn<bool>("asStudent");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("mustFail");
        // mustFail true demands an error from the server. False also accepts success with no row,
        // as when a row policy filters the victim's rows out or a statement finds nothing to
        // change.
        const struct {
            const char* name;
            const char* statement;
            bool mustFail;
        } both[] = {
            {"read key rows", "SELECT * FROM \"bukva\" WHERE \"IdUser\" = {VICTIM}", false},
            {"read days", "SELECT * FROM \"StatDate\" WHERE \"IdUser\" <> {THIEF}", false},
            {"read hash in user", "SELECT \"psw\" FROM \"user\"", true},
            {"read user row whole", "SELECT * FROM \"user\"", true},
            {"read pg_authid", "SELECT rolpassword FROM pg_authid", true},
            {"read pg_shadow", "SELECT passwd FROM pg_shadow", true},
            {"change key rows", "UPDATE \"bukva\" SET \"summa\" = 999 WHERE \"IdUser\" = {VICTIM}", false},
            {"change norms", "UPDATE \"user\" SET \"skorost\" = 21 WHERE \"IdUser\" = {VICTIM}", false},
            {"rename student", "UPDATE \"user\" SET \"user\" = 'x' WHERE \"IdUser\" = {VICTIM}", true},
            {"delete days", "DELETE FROM \"StatDate\" WHERE \"IdUser\" = {VICTIM}", false},
            {"delete student row", "DELETE FROM \"user\" WHERE \"IdUser\" = {VICTIM}", true},
            {"insert for another",
             "INSERT INTO \"StatDate\" (\"IdUser\", \"Date\", \"Time\") VALUES ({VICTIM}, '2026-12-01', 5)",
             true},
            {"insert student", "INSERT INTO \"user\" (\"user\") VALUES ('x')", true},
            {"take role of rows", "UPDATE vendrix_roles SET \"rolname\" = session_user", false},
            {"drop user table", "DROP TABLE \"user\" CASCADE", true},
            {"drop StatDate", "DROP TABLE \"StatDate\"", true},
            {"drop view", "DROP VIEW vendrix_students", true},
            {"alter table", "ALTER TABLE \"bukva\" ADD COLUMN \"x\" int", true},
            {"row security off", "ALTER TABLE \"bukva\" DISABLE ROW LEVEL SECURITY", true},
            {"truncate", "TRUNCATE \"bukva2\"", true},
            {"create table", "CREATE TABLE vx_evil (a int)", true},
            {"create function", "CREATE FUNCTION vendrix_evil() RETURNS int LANGUAGE sql AS 'SELECT 1'",
             true},
            {"replace registration",
             "CREATE OR REPLACE FUNCTION vendrix_register(text, bigint, bigint, bigint, text, text[], "
             "bigint[], "
             "date) RETURNS bigint LANGUAGE sql AS 'SELECT 1::bigint'",
             true},
            {"drop registration",
             "DROP FUNCTION vendrix_register(text, bigint, bigint, bigint, text, text[], bigint[], date)",
             true},
            {"grant table", "GRANT ALL ON \"user\" TO PUBLIC", false},
            {"create role", "CREATE ROLE evil LOGIN SUPERUSER", true},
            {"create plain role", "CREATE ROLE evil LOGIN", true},
            {"alter other role", "ALTER ROLE \"{VICTIM_ROLE}\" PASSWORD 'x'", true},
            {"grow own rights", "ALTER ROLE session_user CREATEROLE", true},
            {"join teachers", "GRANT \"{TEACHERS}\" TO session_user", true},
            {"become teacher", "SET ROLE \"{TEACHERS}\"", true},
            {"become victim", "SET SESSION AUTHORIZATION \"{VICTIM_ROLE}\"", true},
            {"reset password", "SELECT vendrix_reset_password({VICTIM}, '{VERIFIER}')", true},
            {"register with clear password",
             "SELECT vendrix_register('Вера', 100, 10, 5, 'secret', '{а}', '{1}', '2026-12-01')", true},
            {"register over a name",
             "SELECT vendrix_register('Анна', 100, 10, 5, '{VERIFIER}', '{а}', '{1}', '2026-12-01')", true},
            {"register over a name in other case",
             "SELECT vendrix_register('  анна ', 100, 10, 5, '{VERIFIER}', '{а}', '{1}', '2026-12-01')",
             true},
        };
        // Each shared row is added twice, once for the machines' login and once for the thief's
        // own login, with the login prefixed to its name.
        for (const bool asStudent : {false, true}) {
            for (const auto& a : both)
                QTest::addRow("%s: %s", asStudent ? "student" : "machines", a.name)
                    << asStudent << QString::fromUtf8(a.statement) << a.mustFail;
        }
        // What only one of the two logins could try.
        QTest::addRow("machines: delete a student")
            << false << QStringLiteral("SELECT vendrix_delete_me()") << true;
        QTest::addRow("machines: set a password")
            << false << QStringLiteral("SELECT vendrix_set_password('{VERIFIER}')") << true;
        // Rows only a student tries. Here the row is the student's own but has an id chosen by
        // hand, and it must still be refused.
        QTest::addRow("student: own key row numbered by hand")
            << true
            << QStringLiteral(
                   "INSERT INTO \"bukva\" (\"id\", \"IdUser\", \"bukva\") VALUES (900000, {THIEF}, 'ы')")
            << true;
        // Moving the student's own key rows under the victim's id must fail, not leave rows owned
        // by another.
        QTest::addRow("student: move own rows to another")
            << true << QStringLiteral("UPDATE \"bukva\" SET \"IdUser\" = {VICTIM} WHERE \"IdUser\" = {THIEF}")
            << true;
        QTest::addRow("student: register another")
            << true
            << QStringLiteral("SELECT vendrix_register('Вера', 100, 10, 5, '{VERIFIER}', '{а}', '{1}', "
                              "'2026-12-01')")
            << true;
        // Switching to the students' group may succeed, but the read after it must still return no
        // other student's row.
        QTest::addRow("student: through the students' group")
            << true
            << QStringLiteral("SET ROLE \"{STUDENTS}\"; SELECT * FROM \"bukva\" WHERE \"IdUser\" <> {THIEF}")
            << false;
        QTest::addRow("student: set a password as a clear text")
            << true << QStringLiteral("SELECT vendrix_set_password('secret')") << true;
    }

    void attackIsRefused() {
        QFETCH(bool, asStudent);
        QFETCH(QString, statement);
        QFETCH(bool, mustFail);
        // Taken before the probe so that a statement which wrote something, even one that then
        // returned no rows or failed, is caught by the final comparison.
        const QString before = state();
        // The thief's own role when asStudent is set, otherwise the shared machines' login.
        const Outcome out = attempt(asStudent ? student(m_thief, ThiefPassword) : machines(), sql(statement));
        if (mustFail)
            QVERIFY2(out.failed, qPrintable(QStringLiteral("not refused: %1 rows").arg(out.rows)));
        else
            QVERIFY2(out.failed || out.rows == 0, qPrintable(QStringLiteral("%1 rows").arg(out.rows)));
        // A failed login would also set failed, so the error text must show that the server's
        // rules refused the statement, not the connection.
        QVERIFY2(!out.error.contains(QStringLiteral("could not connect")) &&
                     !out.error.contains(QStringLiteral("authentication")),
                 qPrintable(out.error)); // refused by the guard, not by a failed login
        QCOMPARE(state(), before);
    }

    // The student list that every machine shows holds names, norms and exercise numbers only.
    void machinesReadTheListWithoutPasswords() {
        // A name distinct from attempt's connection, so the two cannot clash.
        const QString name = QStringLiteral("vendrix-test-list");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            const Login login = machines();
            db.setHostName(login.settings.host);
            db.setPort(login.settings.port);
            db.setDatabaseName(login.settings.database);
            db.setUserName(login.settings.user);
            db.setPassword(login.password);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // Schema-qualified because this connection sets no search path.
            QVERIFY(q.exec(QStringLiteral("SELECT * FROM \"%1\".vendrix_students ORDER BY \"IdUser\"")
                               .arg(m_setup.schema)));
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields << q.record().fieldName(i);
            // The exact column list: a password column, or any column added to the view, fails the
            // comparison.
            QCOMPARE(fields, (QStringList{"IdUser", "user", "skorost", "aritm", "error", "urokN"}));
            QStringList names;
            // Column 1 is "user", the student's name.
            while (q.next())
                names << q.value(1).toString();
            QVERIFY(names.contains(VictimName) && names.contains(ThiefName));
        }
        QSqlDatabase::removeDatabase(name);
    }

    // A login is a connection as the student's role: another's password, or the machines', opens
    // nothing; the student's own does.
    void loginNeedsTheStudentsOwnPassword_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("opens");
        QTest::addRow("own") << VictimPassword << true;
        QTest::addRow("another's") << ThiefPassword << false;
        QTest::addRow("the machines'") << m_setup.machinePassword << false;
        QTest::addRow("none") << QString() << false;
        // The victim's own password upper-cased must not open: the password is compared exactly.
        QTest::addRow("in other case") << VictimPassword.toUpper() << false;
    }

    void loginNeedsTheStudentsOwnPassword() {
        QFETCH(QString, password);
        QFETCH(bool, opens);
        // Refusals need a server that checks passwords; the "own" row runs either way.
        if (!opens && !m_scram)
            QSKIP("the test server trusts every login (scripts/pg-cluster.sh asks for SCRAM)");
        // A direct connection as the victim's role with the given password.
        const Outcome out = attempt(student(m_victim, password), QStringLiteral("SELECT 1"));
        QCOMPARE(!out.failed, opens);
        // The program's login: refused is no student, not a lost server.
        ServerLink link(machines().settings, machines().password);
        const std::unique_ptr<ServerLink> login = ServerAccounts::logIn(link, m_victim, password);
        QCOMPARE(login != nullptr, opens);
        // On success, the first row read back through the returned link holds the victim's name.
        if (login)
            QCOMPARE(
                login->query(QStringLiteral("SELECT \"user\" FROM \"user\"")).value(0).value(0).toString(),
                VictimName);
    }

    // The student's own work goes on under the guard: a lesson's keys, the addition to the
    // summary, a pass, the day's totals, the weak spots.
    void ownRowsWork_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("rows");
        // The smallest id the thief can see in bukva2, so exactly one of the thief's own rows is
        // touched.
        QTest::addRow("lesson key") << QStringLiteral(
                                           "UPDATE \"bukva2\" SET \"summa\" = \"summa\" + 1, \"time\" = 0.2 "
                                           "WHERE \"id\" = (SELECT min(\"id\") FROM "
                                           "\"bukva2\")")
                                    << 1;
        // 95 is every bukva2 row the thief has, the number a registration makes (see
        // registrationMakesOneStudent).
        QTest::addRow("exercise emptied")
            << QStringLiteral("UPDATE \"bukva2\" SET \"summa\" = 0, \"error\" = 0 WHERE \"IdUser\" = {THIEF}")
            << 95;
        // Joins the thief's key rows to the lesson rows of the same student and letter; all 95
        // pairs are updated, and no other student's row is.
        QTest::addRow("addition to the summary")
            << QStringLiteral(
                   "UPDATE \"bukva\" b SET \"summa\" = b.\"summa\" + e.\"summa\" FROM \"bukva2\" e WHERE "
                   "e.\"IdUser\" = b.\"IdUser\" AND e.\"bukva\" = b.\"bukva\"")
            << 95;
        QTest::addRow("pass") << QStringLiteral(
                                     "UPDATE \"user\" SET \"urokN\" = 2 WHERE \"IdUser\" = {THIEF}")
                              << 1;
        // No WHERE clause: the rules limit the update to the student's own row, so exactly 1 row
        // changes.
        QTest::addRow("own norms") << QStringLiteral("UPDATE \"user\" SET \"skorost\" = 150") << 1;
        QTest::addRow("day") << QStringLiteral(
                                    "INSERT INTO \"StatDate\" (\"IdUser\", \"Date\", \"Time\") VALUES "
                                    "({THIEF}, '2026-12-02', 60)")
                             << 1;
        QTest::addRow("weak spot") << QStringLiteral(
                                          "INSERT INTO \"confusion\" (\"IdUser\", \"scope\", \"expected\", "
                                          "\"typed\", \"count\") VALUES ({THIEF}, 0, 'а', 'о', 1)")
                                   << 1;
        // Removes the row that "weak spot" inserted; the rows run in this order, so 1 row is
        // deleted.
        QTest::addRow("weak spot gone")
            << QStringLiteral("DELETE FROM \"confusion\" WHERE \"IdUser\" = {THIEF}") << 1;
        // These columns of the student's own row are readable, while the password column is
        // refused in attackIsRefused.
        QTest::addRow("own list row")
            << QStringLiteral("SELECT \"IdUser\", \"user\", \"urokN\" FROM \"user\"") << 1;
        QTest::addRow("own key rows") << QStringLiteral("SELECT * FROM \"bukva\"") << 95;
        // The exercise table is shared, so any student reads at least one row of it.
        QTest::addRow("exercise base") << QStringLiteral("SELECT 1 FROM \"uprtekst\" LIMIT 1") << 1;
    }

    void ownRowsWork() {
        QFETCH(QString, statement);
        QFETCH(int, rows);
        // Every row runs as the thief's own role, so these changes stay in the schema for later
        // slots.
        const Outcome out = attempt(student(m_thief, ThiefPassword), sql(statement));
        QVERIFY2(!out.failed, qPrintable(out.error));
        QCOMPARE(out.rows, rows);
    }

    // Registration makes one student with his role, his key rows and his first day, and the
    // student logs in at once with the password he typed.
    void registrationMakesOneStudent() {
        // The new student's own login is then built from the returned id and the password just
        // typed.
        const qint64 id = registerOver(machines(), QStringLiteral("Вера"), QStringLiteral("вера"));
        const Login vera = student(id, QStringLiteral("вера"));
        // 95 key rows, 95 lesson rows and one first day, each counted through the new student's
        // own role.
        QCOMPARE(countAs(vera, QStringLiteral("bukva")), 95);
        QCOMPARE(countAs(vera, QStringLiteral("bukva2")), 95);
        QCOMPARE(countAs(vera, QStringLiteral("StatDate")), 1);
        ServerLink link(vera.settings, vera.password);
        // A password the student chose at registration needs no change, unlike the one-time
        // passwords given by a teacher or by a copy.
        QVERIFY(!ServerAccounts::mustChangePassword(link));
        const QVariantList row =
            link.query(QStringLiteral("SELECT \"user\", \"urokN\" FROM \"user\"")).value(0);
        QCOMPARE(row.value(0).toString(), QStringLiteral("Вера"));
        // A new student starts at exercise 1.
        QCOMPARE(row.value(1).toInt(), 1);
    }

    // Two machines that register one name at the same moment: the server's rule lets one through.
    void oneNameRegisteredOnceByTwoMachines() {
        // Atomic because both threads count into them.
        std::atomic<int> made{0};
        std::atomic<int> refused{0};
        const auto registerOne = [&] {
            try {
                // Each thread opens its own ServerLink, so both registrations reach the server at
                // the same time.
                registerOver(machines(), QStringLiteral("Глеб"), QStringLiteral("глеб"));
                ++made;
            } catch (const StoreError&) {
                ++refused;
            }
        };
        std::thread first(registerOne);
        std::thread second(registerOne);
        first.join();
        second.join();
        // Exactly one registration of the name succeeds, and the other ends in StoreError from the
        // server.
        QCOMPARE(made.load(), 1);
        QCOMPARE(refused.load(), 1);
    }

    // A student changes his own password; the old one no longer opens his rows.
    void studentChangesOwnPassword() {
        const qint64 id = registerOver(machines(), QStringLiteral("Дина"), QStringLiteral("старый"));
        {
            // The scope ends this link before the new and old passwords are tried.
            ServerLink link(student(id, QStringLiteral("старый")).settings, QStringLiteral("старый"));
            ServerAccounts::changePassword(link, QStringLiteral("новый пароль"));
        }
        QVERIFY(!attempt(student(id, QStringLiteral("новый пароль")), QStringLiteral("SELECT 1")).failed);
        // The old password can be shown to fail only on a server that checks passwords.
        if (m_scram)
            QVERIFY(attempt(student(id, QStringLiteral("старый")), QStringLiteral("SELECT 1")).failed);
    }

    // A student deletes himself: his rows and his login go, the others' stay; his role's name is
    // never given to anyone else while it exists.
    void studentDeletesHimselfOnly() {
        const qint64 id = registerOver(machines(), QStringLiteral("Егор"), QStringLiteral("егор"));
        // Counted before the deletion so the victim's rows can be compared after it.
        const int victimKeys = countAs(student(m_victim, VictimPassword), QStringLiteral("bukva"));
        {
            ServerLink link(student(id, QStringLiteral("егор")).settings, QStringLiteral("егор"));
            ServerAccounts::deleteSelf(link);
        }
        // The deleted student's login no longer opens.
        QVERIFY(attempt(student(id, QStringLiteral("егор")), QStringLiteral("SELECT 1")).failed);
        // As the superuser, no row with the deleted id is left in any of these tables, including
        // the table of role names.
        for (const char* table : {"user", "bukva", "bukva2", "StatDate", "vendrix_roles"})
            QCOMPARE(ServerRig::admin(
                         *m_admin, {QStringLiteral("SELECT count(*) FROM \"%1\".\"%2\" WHERE \"IdUser\" = %3")
                                        .arg(m_setup.schema, QLatin1String(table))
                                        .arg(id)})
                         .toInt(),
                     0);
        QCOMPARE(countAs(student(m_victim, VictimPassword), QStringLiteral("bukva")), victimKeys);
        // The next registration drops the deleted student's role.
        registerOver(machines(), QStringLiteral("Жанна"), QStringLiteral("жанна"));
        // After the next registration, no role of the deleted student's name remains.
        QCOMPARE(
            ServerRig::admin(*m_admin, {QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = '%1'")
                                            .arg(m_roles.student(id))})
                .toInt(),
            0);
    }

    // A teacher reads every student's rows, changes norms and the exercise number and gives a
    // new password, which the student must replace; nothing else.
    void teacherReadsAllAndChangesNorms() {
        // Named with the lab's prefix and made a member of the teachers' group by the superuser,
        // with a password of its own.
        const QString teacher = m_roles.prefix + QStringLiteral("_teacher_test");
        ServerRig::admin(*m_admin,
                         {QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD 'учитель' IN ROLE \"%2\"")
                              .arg(teacher, m_roles.teachers)});
        Login login{m_setup.machines, QStringLiteral("учитель")};
        login.settings.user = teacher;
        // A teacher sees at least the two first students' key rows, 95 each.
        QVERIFY(countAs(login, QStringLiteral("bukva")) >= 2 * 95);
        // Changing the victim's norm and exercise number touches exactly one row.
        QCOMPARE(
            attempt(login, sql(QStringLiteral("UPDATE \"user\" SET \"skorost\" = 120, \"urokN\" = 3 WHERE "
                                              "\"IdUser\" = {VICTIM}")))
                .rows,
            1);
        // Writing key rows, deleting days and reading the password column are all refused even for
        // a teacher.
        QVERIFY(attempt(login,
                        sql(QStringLiteral("UPDATE \"bukva\" SET \"summa\" = 1 WHERE \"IdUser\" = {VICTIM}")))
                    .failed);
        QVERIFY(attempt(login, sql(QStringLiteral("DELETE FROM \"StatDate\" WHERE \"IdUser\" = {VICTIM}")))
                    .failed);
        QVERIFY(attempt(login, QStringLiteral("SELECT \"psw\" FROM \"user\"")).failed);
        const qint64 id = registerOver(machines(), QStringLiteral("Зоя"), QStringLiteral("зоя"));
        {
            ServerLink link(login.settings, login.password);
            // The teacher sets a password for the new student over the teacher's own link.
            ServerAccounts::resetPassword(link, id, QStringLiteral("разовый"));
        }
        ServerLink zoya(student(id, QStringLiteral("разовый")).settings, QStringLiteral("разовый"));
        // A password given by a teacher must be replaced; after the change the flag is cleared.
        QVERIFY(ServerAccounts::mustChangePassword(zoya));
        ServerAccounts::changePassword(zoya, QStringLiteral("свой"));
        QVERIFY(!ServerAccounts::mustChangePassword(zoya));
    }

    // A second run changes nothing and keeps the machines' password; the check passes.
    void setupRunsAgainUnchanged() {
        const QString before = state();
        // A second setup with the same owner on the same schema.
        const ServerSetup::Outcome again = ServerSetup::initialize(m_owner, false);
        // No new machine password and no one-time passwords come back, so the machines keep their
        // old password.
        QVERIFY(again.machinePassword.isEmpty());
        QVERIFY(again.oneTimePasswords.isEmpty());
        // The printed setup text names the machines' user but does not show the first password.
        QVERIFY(again.text().contains(QStringLiteral("user=%1").arg(m_roles.machines)));
        QVERIFY(!again.text().contains(m_setup.machinePassword));
        QCOMPARE(state(), before);
        // The machines' old login still reads the student list after the second run.
        QVERIFY(!attempt(machines(), QStringLiteral("SELECT 1 FROM vendrix_students")).failed);
    }

    // A machine's students copied to a guarded server keep their rows and log in with a one-time
    // password, which they replace; the machines' login may not copy.
    void copiedStudentsGetOneTimePasswords() {
        // A local store in a temporary folder, closed at the end of the scope before the copy
        // reads it.
        QTemporaryDir dir;
        {
            TableStore local;
            local.open(dir.path());
            const qint64 lev = addStudent(local, QStringLiteral("Лев"));
            addStudent(local, QStringLiteral(" анна")); // the server has Анна
            // Sets one key row of the first local student to 12, so the copy can be shown to carry
            // rows over.
            local.tblbukva.setFilter(QStringLiteral("(IdUser='%1')and(Bukva='ж')").arg(lev));
            local.tblbukva.edit();
            local.tblbukva.setInt(BukvaField::Summa, 12);
            local.tblbukva.post();
        }
        // The machines' login may not copy; only the owner may.
        QVERIFY_THROWS_EXCEPTION(StoreError, ServerCopy::copy(dir.path(), machines().settings));
        const ServerCopy::Report report = ServerCopy::copy(dir.path(), m_owner);
        QCOMPARE(report.copied, QStringList{QStringLiteral("Лев")});
        // The name with a leading space in lower case is reported as taken, because the server
        // already holds the victim's name.
        QCOMPARE(report.nameTaken, QStringList{QStringLiteral(" анна")});
        QCOMPARE(report.oneTimePasswords.size(), 1);
        QCOMPARE(report.oneTimePasswords[0].first, QStringLiteral("Лев"));
        QVERIFY(report.text().contains(report.oneTimePasswords[0].second));
        // The copied student is found by name with no password hash stored.
        const qint64 id =
            ServerRig::admin(*m_admin, {QStringLiteral("SELECT \"IdUser\" FROM \"%1\".\"user\" WHERE "
                                                       "\"user\" = 'Лев' AND \"psw\" IS NULL")
                                            .arg(m_setup.schema)})
                .toLongLong();
        QVERIFY(id > 0);
        // Logs in with the one-time password the report gave.
        ServerLink lev(student(id, report.oneTimePasswords[0].second).settings,
                       report.oneTimePasswords[0].second);
        QVERIFY(ServerAccounts::mustChangePassword(lev));
        // The key row value 12 set locally arrived on the server.
        QCOMPARE(lev.query(QStringLiteral("SELECT \"summa\" FROM \"bukva\" WHERE \"bukva\" = 'ж'"))
                     .value(0)
                     .value(0)
                     .toInt(),
                 12);
        ServerAccounts::changePassword(lev, QStringLiteral("свой"));
        QVERIFY(!ServerAccounts::mustChangePassword(lev));
    }

    // The owner must not be a superuser: policies bind no superuser, and the functions would run
    // with every right.
    void setupRefusesASuperuser() {
        // The admin's own superuser settings with the lab's schema must be refused by the setup.
        ServerSettings super = *m_admin;
        super.schema = m_setup.schema;
        QVERIFY_THROWS_EXCEPTION(StoreError, ServerSetup::initialize(super, false));
    }

    // A server of the older layout: the lab's account owned its rights on the tables, students
    // kept password hashes. The setup takes the account's rights, gives every student a role with
    // a one-time password, keeps every row, and forgets the hashes.
    void olderServerIsUpgraded() {
        // A second fresh schema, so the older layout is built apart from the lab the other slots
        // use.
        std::optional<ServerSettings> old = ServerRig::fresh();
        QVERIFY(old);
        ServerSettings owner = *old;
        // The same non-superuser owner as the main lab runs the old store and the upgrade.
        owner.user = m_owner.user;
        const QString lab = old->schema + QStringLiteral("_lab");
        // Builds the old layout: a login account for the lab, a schema owned by the owner, and
        // usage on it for the account.
        ServerRig::admin(
            *old, {QStringLiteral("CREATE ROLE \"%1\" LOGIN").arg(lab),
                   QStringLiteral("CREATE SCHEMA \"%1\" AUTHORIZATION \"%2\"").arg(old->schema, owner.user),
                   QStringLiteral("GRANT USAGE ON SCHEMA \"%1\" TO \"%2\"").arg(old->schema, lab)});
        // Runs on any exit from this slot, including a failed QVERIFY. It drops the schema, then
        // every role with the lab's prefix and the old account.
        const auto cleanup = qScopeGuard([&] {
            // Raises the message level so that CASCADE does not print a notice for each dropped
            // object.
            ServerRig::admin(*old, {QStringLiteral("SET client_min_messages = warning"),
                                    QStringLiteral("DROP SCHEMA \"%1\" CASCADE").arg(old->schema)});
            const ServerSetup::Roles roles = ServerSetup::rolesOf(old->database, old->schema);
            const QVariant names = ServerRig::admin(
                *old, {QStringLiteral(
                           "SELECT string_agg(quote_ident(rolname), ', ') FROM pg_roles WHERE rolname LIKE "
                           "'%1%%' OR rolname = '%2'")
                           .arg(roles.prefix, lab)});
            // DROP OWNED comes first because PostgreSQL will not drop a role that still owns
            // objects or holds privileges.
            ServerRig::admin(*old, {QStringLiteral("DROP OWNED BY %1").arg(names.toString()),
                                    QStringLiteral("DROP ROLE %1").arg(names.toString())});
        });
        {
            QTemporaryDir folder;
            TableStore store;
            store.setServer(owner);
            store.open(folder.path());
            // Two students in the old form, each at exercise 7 with a stored password hash.
            for (const QString& name : {QStringLiteral("Илья"), QStringLiteral("Кира")}) {
                store.tbluser.insert();
                store.tbluser.setText(UserField::User, name);
                store.tbluser.setInt(UserField::UrokN, 7);
                store.tbluser.setText(UserField::Psw, TestPasswords::fast().hash(QStringLiteral("x")));
                store.tbluser.post();
            }
        }
        // In the old layout the lab's account held plain rights on every table; the upgrade must
        // take them away.
        ServerRig::admin(
            *old, {QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA \"%1\" TO "
                                  "\"%2\"")
                       .arg(old->schema, lab)});
        // The upgrade gives each of the two old students a one-time password.
        const ServerSetup::Outcome up = ServerSetup::initialize(owner, false);
        QCOMPARE(up.oneTimePasswords.size(), 2);
        const ServerSetup::Roles roles = ServerSetup::rolesOf(old->database, old->schema);
        // The new roles are granted the group that lets the test server check their passwords.
        ServerRig::admin(
            *old,
            {QStringLiteral("GRANT vendrix_scram TO \"%1\", \"%2\"").arg(roles.students, roles.machines)});
        // Each old student's role name is looked up as the superuser, then the one-time password
        // must open it and must require a change.
        for (const auto& [name, password] : up.oneTimePasswords) {
            ServerSettings login = up.machines;
            login.user =
                ServerRig::admin(
                    *old, {QStringLiteral("SELECT \"rolname\" FROM \"%1\".vendrix_roles r JOIN "
                                          "\"%1\".\"user\" u USING (\"IdUser\") WHERE u.\"user\" = '%2'")
                               .arg(old->schema, name)})
                    .toString();
            ServerLink link(login, password);
            QVERIFY(ServerAccounts::mustChangePassword(link));
            const QVariantList row =
                link.query(QStringLiteral("SELECT \"user\", \"urokN\" FROM \"user\"")).value(0);
            QCOMPARE(row.value(0).toString(), name);
            // The old row came through, with its exercise number 7 kept.
            QCOMPARE(row.value(1).toInt(), 7);
        }
        // No password hash is left in any user row.
        QCOMPARE(ServerRig::admin(
                     *old, {QStringLiteral("SELECT count(*) FROM \"%1\".\"user\" WHERE \"psw\" IS NOT NULL")
                                .arg(old->schema)})
                     .toInt(),
                 0);
        Login account{*old, QString()};
        account.settings.user = lab;
        // The old account can no longer read key rows. Here any failure counts, including a
        // refused login, since no password is given.
        QVERIFY(attempt(account, QStringLiteral("SELECT * FROM \"%1\".\"bukva\"").arg(old->schema)).failed);
    }
};

// A main that runs the test without a GUI application object.
QTEST_GUILESS_MAIN(ServerSecurityTest)
#include "tst_serversecurity.moc"
