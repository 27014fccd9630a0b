/*
 * Prepares a PostgreSQL database for the lab's machines under a guard: three group or login roles
 * whose names derive from the database and schema, a login role per student, row-level security
 * policies, column grants and SECURITY DEFINER functions for registering, deleting and changing
 * passwords. `initialize` connects as the owner and checks that it is no superuser and may create
 * roles. After `ServerSchema::prepare`, it does all building in one transaction under an advisory
 * lock: tables, policies, grants, functions, roles for students that lack one, the guard version,
 * then `verify`. Any exception there rolls the whole transaction back. SQL texts carry
 * placeholders that `Names::fill` replaces, while role names from data reach the server quoted
 * through `runFormatted`. `Outcome::text` turns the result into INI and .pgpass instructions.
 */
#include "ServerSetup.h"

#include "Schema.h"
#include "ScramVerifier.h"
#include "ServerLink.h"
#include "ServerSchema.h"
#include "StoreError.h"
#include "TablePrivate.h"

#include <QCryptographicHash>
#include <QHash>

using namespace TableDetail;

namespace {

// Held while the guard is built, beside the lock of the tables' building ("VDNX" above a one).
const QVariant GuardLock = qint64(0x56444E5800000001LL);

// Lengths handed to `ScramVerifier::generatePassword`: the machines' password goes into each
// machine's .pgpass, and the shorter one-time password is given to a student, who replaces it at
// first login.
const int MachinePasswordLength = 24;
const int OneTimePasswordLength = 10;

// `vendrix_roles` maps each IdUser to its login role and a must_change flag. `vendrix_gone` queues
// roles of deleted students until a later registration drops them. The view shows "user" without
// its password column. The index name is checked by `verify` through `to_regclass`.
const QString RolesTable = QStringLiteral("vendrix_roles");
const QString GoneTable = QStringLiteral("vendrix_gone");
const QString StudentsView = QStringLiteral("vendrix_students");
const QString NameIndex = QStringLiteral("vendrix_user_name");
// The guard's version in vendrix_meta: a machine of this version works only on a guarded server.
const QString GuardKey = QStringLiteral("guard");
// Written as text under `GuardKey` into vendrix_meta by `initialize`, only after everything else
// is built and just before `verify` runs.
const QString GuardVersion = QStringLiteral("1");

// The functions of the guard, each with who may run it.
struct Function {
    // Must match the argument types of the `CREATE FUNCTION` texts in `buildFunctions` exactly,
    // because `REVOKE` and `GRANT ON FUNCTION` name a function by its signature. A mismatch makes
    // the statement fail and rolls back `initialize`.
    const char* signature;
    // The single role among the three that gets EXECUTE. `buildFunctions` maps it to the {M}, {ST}
    // or {T} placeholder.
    enum Runner { Machines, Students, Teachers } runner;
};
// `buildFunctions` walks this list to revoke everything and grant one runner. `verify` separately
// checks that the machines may execute only `vendrix_register`.
const Function Functions[] = {
    {"vendrix_register(text, bigint, bigint, bigint, text, text[], bigint[], date)", Function::Machines},
    {"vendrix_delete_me()", Function::Students},
    {"vendrix_set_password(text)", Function::Students},
    {"vendrix_reset_password(bigint, text)", Function::Teachers},
};

// The tables with an IdUser field: a student's rows in each are his alone.
QStringList studentTables() {
    QStringList names;
    // The "user" table has IdUser too, so it is in this list; callers that handle "user" apart
    // skip `Schemas::user().tableName`.
    for (const TableSchema* schema : Schemas::all()) {
        if (schema->fieldIndex(QStringLiteral("IdUser")) >= 0)
            names << schema->tableName;
    }
    return names;
}

// The fields of a table that a student may give a value, all but its row key (the server numbers
// rows itself, so that no one can take the numbers that others' rows would get).
QStringList writableFields(const QString& table) {
    // The names come back already quoted by `ident`, because fields such as "IdUser" are
    // mixed-case. Callers join them with ", " into the column list of `INSERT` and `UPDATE`
    // grants.
    QStringList fields;
    for (const TableSchema* schema : Schemas::all()) {
        if (schema->tableName != table)
            continue;
        for (const FieldDef& f : schema->fields) {
            if (!f.rowKey)
                fields << ident(f.name);
        }
    }
    return fields;
}

// The student list and a student's own row show these, never the password field.
const QString UserShown =
    QStringLiteral("\"IdUser\", \"user\", \"skorost\", \"aritm\", \"error\", \"urokN\"");
// The norms and the lesson number only. Since "user" and "IdUser" are not here, neither a student
// nor a teacher can rename a student or change his number through these grants.
const QString UserChangeable = QStringLiteral("\"skorost\", \"aritm\", \"error\", \"urokN\"");

// The SQL texts below name the schema and the roles by placeholders; the names are ours (hex
// digits and fixed words) or the schema's, always quoted.
struct Names {
    // `schema` is the `ident`-quoted name pasted into SQL texts. `schemaText` is the bare name,
    // passed as a bound value to catalog comparisons and to `format`'s %I.
    QString schema; // quoted
    QString schemaText;
    ServerSetup::Roles roles;
    // Each placeholder includes its closing brace, so "{S}" does not touch "{ST}" and "{ST}" does
    // not touch "{STUDENTS}". {STUDENTS} and {PREFIX} go in unquoted because they stand inside SQL
    // string literals of the function bodies.
    QString fill(QString sql) const {
        return sql.replace(QStringLiteral("{S}"), schema)
            .replace(QStringLiteral("{M}"), ident(roles.machines))
            .replace(QStringLiteral("{ST}"), ident(roles.students))
            .replace(QStringLiteral("{T}"), ident(roles.teachers))
            .replace(QStringLiteral("{STUDENTS}"), roles.students)
            .replace(QStringLiteral("{PREFIX}"), roles.prefix);
    }
};

// Takes no bound values: every name in the text comes either from `fill` or from this file's own
// constants.
void run(ServerLink& link, const Names& names, const QString& sql) {
    link.query(names.fill(sql));
}

// A statement whose names and literals the server quotes itself (format's %I and %L): role
// statements take no bound values.
void runFormatted(ServerLink& link, const QString& format, const QVector<QVariant>& values) {
    // Two round trips. For the format "CREATE ROLE %I LOGIN" with one value, the first query is
    // `SELECT format(CAST(? AS text), CAST(? AS text))` with both bound; the server returns the
    // statement with the role name quoted, and the second query runs that statement.
    QVector<QVariant> all{format};
    all += values;
    QString placeholders;
    for (int i = 0; i < values.size(); ++i)
        placeholders += QStringLiteral(", CAST(? AS text)");
    const QVector<QVariantList> made =
        link.query(QStringLiteral("SELECT format(CAST(? AS text)%1)").arg(placeholders), all);
    link.query(made.value(0).value(0).toString());
}

// Reads `pg_roles`, which is cluster-wide, so a role of that name made for another database also
// counts as existing.
bool roleExists(ServerLink& link, const QString& role) {
    return !link.query(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {role}).isEmpty();
}

// Throws, so inside a transaction the caller's catch rolls back whatever that transaction did.
[[noreturn]] void refuse(const ServerLink& link, const QString& why) {
    throw StoreError(QStringLiteral("Сервер (%1) не подготовлен: %2. На сервере ничего не изменено.")
                         .arg(link.settings().shown(), why));
}

// The owner may build the guard: it is no superuser (a superuser passes every policy, and
// functions that run with its rights could do anything) and it may create roles. Checked before
// anything is built.
void checkLogin(ServerLink& link) {
    // If no row came back, `value()` yields empty variants: `owner` reads as empty, the superuser
    // test is false and the CREATEROLE test refuses.
    const QVector<QVariantList> me = link.query(QStringLiteral(
        "SELECT current_user, rolsuper, rolcreaterole FROM pg_roles WHERE rolname = current_user"));
    const QString owner = me.value(0).value(0).toString();
    // Superuser is tested before CREATEROLE, since a superuser would pass the second test and
    // still be refused.
    if (me.value(0).value(1).toBool())
        refuse(link, QStringLiteral(
                         "роль «%1» — суперпользователь сервера. Запустите настройку под "
                         "учётной записью владельца базы (createuser --createrole), не суперпользователя")
                         .arg(owner));
    if (!me.value(0).value(2).toBool())
        refuse(link, QStringLiteral("роли «%1» нужно право создавать роли учеников: ALTER ROLE %2 CREATEROLE "
                                    "(выполняет администратор сервера)")
                         .arg(owner, ident(owner)));
}

// The tables, the view and their counters are the owner's own.
void checkOwner(ServerLink& link, const QString& schema) {
    const QString owner = link.query(QStringLiteral("SELECT current_user")).value(0).value(0).toString();
    // Covers tables, views and sequences (relkind r, v, S). Ordered by name, so the message names
    // the first foreign one, and `ident` quotes both roles for the REASSIGN command the
    // administrator can paste.
    const QVector<QVariantList> foreign = link.query(
        QStringLiteral("SELECT c.relname, pg_get_userbyid(c.relowner) FROM pg_class c JOIN pg_namespace n ON "
                       "n.oid = c.relnamespace WHERE n.nspname = ? AND c.relkind IN ('r', 'v', 'S') AND "
                       "c.relowner <> (SELECT oid FROM pg_roles WHERE rolname = current_user) ORDER BY 1"),
        {schema});
    if (!foreign.isEmpty()) {
        const QString other = foreign[0].value(1).toString();
        refuse(link, QStringLiteral("таблица «%1» принадлежит роли «%2», а не «%3». Администратор сервера "
                                    "передаёт их командой REASSIGN OWNED BY %4 TO %5 (в этой базе)")
                         .arg(foreign[0].value(0).toString(), other, owner, ident(other), ident(owner)));
    }
}

// The machines' role and the two groups; true when the machines' role was made now.
bool ensureRoles(ServerLink& link, const ServerSetup::Roles& roles) {
    // Groups are made NOLOGIN and only when missing. The machines' role gets LOGIN and no password
    // here; the true result makes `initialize` set one. Role creation is transactional, so a later
    // failure undoes it.
    for (const QString& group : {roles.students, roles.teachers}) {
        if (!roleExists(link, group))
            runFormatted(link, QStringLiteral("CREATE ROLE %I NOLOGIN"), {group});
    }
    if (roleExists(link, roles.machines))
        return false;
    runFormatted(link, QStringLiteral("CREATE ROLE %I LOGIN"), {roles.machines});
    return true;
}

// The text sent as `PASSWORD %L` is what `ScramVerifier::make` builds from the connection, the
// role and the password, so the server is handed a verifier in the form `verifierCheck` accepts.
void setPassword(ServerLink& link, const QString& role, const QString& password) {
    runFormatted(link, QStringLiteral("ALTER ROLE %I PASSWORD %L"),
                 {role, ScramVerifier::make(link.db(), role, password)});
}

// Names that two students share would stop the rule that keeps names apart.
void refuseSharedNames(ServerLink& link) {
    // Groups by the same expression as the unique index built next. For example, "Anna" (IdUser 3)
    // and " anna " (IdUser 9) form one group; `string_agg` joins them in IdUser order, and each
    // group becomes one part of the message, separated by "; ".
    const QVector<QVariantList> shared = link.query(QStringLiteral(
        "SELECT string_agg(\"user\", ', ' ORDER BY \"IdUser\") FROM \"user\" GROUP BY lower(btrim(\"user\")) "
        "HAVING count(*) > 1"));
    if (shared.isEmpty())
        return;
    QStringList groups;
    for (const QVariantList& row : shared)
        groups << row.value(0).toString();
    refuse(link, QStringLiteral("у нескольких учеников одно имя (%1). Переименуйте всех, кроме одного "
                                "(UPDATE \"user\" SET \"user\" = 'новое имя' WHERE \"IdUser\" = номер), и "
                                "запустите настройку снова")
                     .arg(groups.join(QStringLiteral("; "))));
}

void buildTables(ServerLink& link, const Names& names) {
    // Must come before the index: creating a unique index over duplicate names would fail with a
    // server error that names no students.
    refuseSharedNames(link);
    // `vendrix_register` relies on this index, catching its unique_violation to report a taken
    // name.
    run(link, names,
        QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON \"user\" (lower(btrim(\"user\")))")
            .arg(NameIndex));
    // The unique rolname gives each role to one student at most; must_change defaults to false for
    // students registered through the function.
    run(link, names,
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS %1 (\"IdUser\" BIGINT PRIMARY KEY, \"rolname\" NAME NOT NULL "
            "UNIQUE, \"must_change\" BOOLEAN NOT NULL DEFAULT false)")
            .arg(RolesTable));
    run(link, names,
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"rolname\" NAME PRIMARY KEY)").arg(GoneTable));
    // `CREATE OR REPLACE` lets a repeated setup keep the view. `UserShown` leaves out the password
    // column.
    run(link, names,
        QStringLiteral("CREATE OR REPLACE VIEW %1 AS SELECT %2 FROM \"user\"").arg(StudentsView, UserShown));
    // Passwords live in the students' roles now; the hashes of an older version go.
    run(link, names, QStringLiteral("UPDATE \"user\" SET \"psw\" = NULL WHERE \"psw\" IS NOT NULL"));
}

// Row-level security: a student's role sees and changes the rows of its own IdUser, found by the
// role it logged in as (session_user, which no one can change within a session); teachers read
// every row and change the norms. The owner's functions are not bound: they keep to one student
// themselves.
void buildPolicies(ServerLink& link, const Names& names) {
    // For a role with no row in the roles table, the subquery is NULL, the comparison is never
    // true, and the policy shows that role no rows.
    const QString mine =
        QStringLiteral("\"IdUser\" = (SELECT r.\"IdUser\" FROM {S}.%1 r WHERE r.\"rolname\" = session_user)")
            .arg(RolesTable);
    QStringList tables = studentTables();
    tables << RolesTable;
    for (const QString& table : std::as_const(tables)) {
        const QString t = QStringLiteral("{S}.") + ident(table);
        // Enabling is harmless when already on. The policies are dropped first so that a repeated
        // setup replaces them, where a second `CREATE POLICY` of the same name would fail.
        run(link, names, QStringLiteral("ALTER TABLE %1 ENABLE ROW LEVEL SECURITY").arg(t));
        for (const char* policy : {"vendrix_own", "vendrix_teacher_read", "vendrix_teacher_change"})
            run(link, names, QStringLiteral("DROP POLICY IF EXISTS %1 ON %2").arg(QLatin1String(policy), t));
        // The table of roles itself is read by the others' policies: its own row is found by name.
        const QString own = table == RolesTable ? QStringLiteral("\"rolname\" = session_user") : mine;
        // With no FOR clause the policy covers every command: USING limits the rows read, updated
        // or deleted, and WITH CHECK refuses inserted or updated rows whose IdUser is another
        // student's.
        run(link, names,
            QStringLiteral("CREATE POLICY vendrix_own ON %1 TO {ST} USING (%2) WITH CHECK (%2)").arg(t, own));
        // Teachers read every row of every guarded table, the roles table included.
        run(link, names,
            QStringLiteral("CREATE POLICY vendrix_teacher_read ON %1 FOR SELECT TO {T} USING (true)").arg(t));
    }
    // Only "user", and only UPDATE: together with the column grant, teachers can change any
    // student's norms and lesson, but nothing else.
    run(link, names,
        QStringLiteral("CREATE POLICY vendrix_teacher_change ON {S}.\"user\" FOR UPDATE TO {T} USING (true) "
                       "WITH CHECK (true)"));
}

void buildGrants(ServerLink& link, const Names& names) {
    // Without CREATE, no role but the owner can add objects to the schema that might stand in for
    // the guard's own.
    run(link, names, QStringLiteral("REVOKE CREATE ON SCHEMA {S} FROM PUBLIC"));
    run(link, names, QStringLiteral("GRANT USAGE ON SCHEMA {S} TO {M}, {ST}, {T}"));
    // Rights that an older version's recipe gave the lab's account (or anyone) go: only the roles
    // of the guard keep any.
    const QVector<QVariantList> others = link.query(
        QStringLiteral(
            "SELECT DISTINCT a.grantee FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace, "
            "aclexplode(c.relacl) a WHERE n.nspname = ? AND a.grantee <> c.relowner "
            "UNION SELECT a.grantee FROM pg_namespace n, aclexplode(n.nspacl) a WHERE n.nspname = ? "
            "AND a.grantee <> n.nspowner AND a.privilege_type = 'CREATE'"),
        {names.schemaText, names.schemaText});
    for (const QVariantList& row : others) {
        const qint64 grantee = row.value(0).toLongLong();
        // Grantee 0 is PUBLIC in `aclexplode`, which `pg_get_userbyid` cannot name; PUBLIC is
        // revoked by keyword below.
        if (grantee == 0)
            continue;
        const QString role = link.query(QStringLiteral("SELECT pg_get_userbyid(CAST(? AS oid))"), {grantee})
                                 .value(0)
                                 .value(0)
                                 .toString();
        // Each role with any rights left loses all rights on tables and sequences and CREATE on
        // the schema; this also clears grants an earlier run gave the guard's own roles, which are
        // given again below.
        runFormatted(link, QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA %I FROM %I"),
                     {names.schemaText, role});
        runFormatted(link, QStringLiteral("REVOKE ALL ON ALL SEQUENCES IN SCHEMA %I FROM %I"),
                     {names.schemaText, role});
        runFormatted(link, QStringLiteral("REVOKE CREATE ON SCHEMA %I FROM %I"), {names.schemaText, role});
    }
    // Starting from nothing for PUBLIC and the three roles makes the grants below the whole set,
    // whatever an earlier run left.
    run(link, names, QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA {S} FROM PUBLIC, {M}, {ST}, {T}"));
    run(link, names, QStringLiteral("REVOKE ALL ON ALL SEQUENCES IN SCHEMA {S} FROM PUBLIC, {M}, {ST}, {T}"));
    // What every machine reads: the student list, the exercise base and the version.
    run(link, names,
        QStringLiteral("GRANT SELECT ON {S}.vendrix_meta, {S}.\"uprtekst\", {S}.%1 TO {M}, {ST}, {T}")
            .arg(StudentsView));
    // Students need the roles table readable because the `vendrix_own` policies of every other
    // table query it; its own policy then shows each student only his row.
    run(link, names, QStringLiteral("GRANT SELECT ON {S}.%1 TO {ST}, {T}").arg(RolesTable));
    // Column grants: the password column is absent, so students and teachers cannot read it even
    // in rows the policies let them see.
    run(link, names, QStringLiteral("GRANT SELECT (%1) ON {S}.\"user\" TO {ST}, {T}").arg(UserShown));
    run(link, names, QStringLiteral("GRANT UPDATE (%1) ON {S}.\"user\" TO {ST}, {T}").arg(UserChangeable));
    // For every student table but "user", students read and delete rows and write all fields but
    // the row key, so the server's default numbers new rows. Teachers only read. The machines'
    // role gets nothing here.
    for (const QString& table : studentTables()) {
        if (table == Schemas::user().tableName)
            continue;
        const QString t = QStringLiteral("{S}.") + ident(table);
        const QString fields = writableFields(table).join(QStringLiteral(", "));
        run(link, names, QStringLiteral("GRANT SELECT, DELETE ON %1 TO {ST}").arg(t));
        run(link, names, QStringLiteral("GRANT INSERT (%2), UPDATE (%2) ON %1 TO {ST}").arg(t, fields));
        run(link, names, QStringLiteral("GRANT SELECT ON %1 TO {T}").arg(t));
    }
}

// The functions run with the owner's rights, each with its own search path so that no caller's
// object stands in for one of ours; a password reaches them only as a SCRAM verifier.
void buildFunctions(ServerLink& link, const Names& names) {
    // SECURITY DEFINER runs the body with the owner's rights. The fixed search path lists the
    // schema before `pg_temp`, so a caller's temporary table or function cannot be found in place
    // of the schema's.
    const QString head =
        QStringLiteral(" LANGUAGE plpgsql SECURITY DEFINER SET search_path = {S}, pg_temp AS ");
    // Accepts only text shaped as "SCRAM-SHA-256$iterations:salt$storedkey:serverkey" in base64; a
    // plain password fails with SQLSTATE 22023 before anything is written.
    const QString verifierCheck = QStringLiteral(
        "IF p_verifier IS NULL OR p_verifier !~ "
        "'^SCRAM-SHA-256\\$[0-9]+:[A-Za-z0-9+/]+=*\\$[A-Za-z0-9+/]+=*:[A-Za-z0-9+/]+=*$' THEN "
        "RAISE EXCEPTION 'Пароль пришёл не в виде проверочного кода SCRAM: он не сохранён' USING ERRCODE = "
        "'22023'; END IF; ");
    // One insert per table, bukva and bukva2: `unnest` over the two arrays pairs the i-th key with
    // the i-th finger, each with zero counters. The function checks beforehand that the arrays
    // have equal length.
    QString keyRows;
    for (const char* table : {"bukva", "bukva2"})
        keyRows +=
            QStringLiteral("INSERT INTO \"%1\" (\"IdUser\", \"bukva\", \"summa\", \"error\", \"time\", "
                           "\"palez\") SELECT v_id, k, 0, 0, 0, f FROM unnest(p_keys, p_fingers) AS "
                           "t(k, f); ")
                .arg(QLatin1String(table));
    // The checks run first: name 1 to 20 characters and not blank; speed 20–500, arithmetic 0–50,
    // errors 0–20; at most 256 keys of one character each. Queued gone roles are dropped, each in
    // its own block. Inserting the user raises 23505 with the trimmed name when the name index is
    // hit. The new id gives the role name, e.g. id 17 gives the prefix plus "_u17", and an
    // existing role of that name stops registration. The role is created in the students' group
    // with the verifier, then mapped, then key rows and one `StatDate` row for `p_today` are
    // added.
    run(link, names,
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION {S}.vendrix_register(p_name text, p_skorost bigint, p_aritm "
            "bigint, p_error bigint, p_verifier text, p_keys text[], p_fingers bigint[], p_today date) "
            "RETURNS bigint") +
            head + QStringLiteral("$fn$ DECLARE v_id bigint; v_role name; BEGIN ") + verifierCheck +
            QStringLiteral(
                "IF p_name IS NULL OR btrim(p_name) = '' OR length(p_name) > 20 THEN "
                "RAISE EXCEPTION 'Имя ученика должно быть от 1 до 20 знаков' USING ERRCODE = '22023'; END "
                "IF; "
                "IF p_skorost IS NULL OR p_aritm IS NULL OR p_error IS NULL OR p_skorost NOT BETWEEN 20 AND "
                "500 "
                "OR p_aritm NOT BETWEEN 0 AND 50 OR p_error NOT BETWEEN 0 AND 20 THEN "
                "RAISE EXCEPTION 'Нормы ученика вне допустимых пределов' USING ERRCODE = '22023'; END IF; "
                "IF p_today IS NULL OR p_keys IS NULL OR p_fingers IS NULL OR cardinality(p_keys) <> "
                "cardinality(p_fingers) OR cardinality(p_keys) > 256 OR EXISTS (SELECT 1 FROM unnest(p_keys) "
                "k "
                "WHERE k IS NULL OR length(k) <> 1) THEN "
                "RAISE EXCEPTION 'Строки клавиш ученика неверны' USING ERRCODE = '22023'; END IF; "
                // Roles of deleted students are dropped here: a session cannot drop its own role.
                "FOR v_role IN SELECT g.\"rolname\" FROM %1 g LOOP BEGIN "
                "EXECUTE format('DROP ROLE IF EXISTS %I', v_role); DELETE FROM %1 WHERE \"rolname\" = "
                "v_role; "
                // A role that still has objects (a temporary table of a session that runs) waits
                // for a later registration; it never stops this one.
                "EXCEPTION WHEN OTHERS THEN NULL; END; END LOOP; "
                "BEGIN INSERT INTO \"user\" (\"user\", \"skorost\", \"aritm\", \"error\", \"urokN\") VALUES "
                "(p_name, p_skorost, p_aritm, p_error, 1) RETURNING \"IdUser\" INTO v_id; "
                "EXCEPTION WHEN unique_violation THEN RAISE EXCEPTION 'Ученик с именем «%» уже есть. "
                "Выберите "
                "другое имя.', btrim(p_name) USING ERRCODE = '23505'; END; "
                "v_role := '{PREFIX}_u' || v_id; "
                "IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = v_role) THEN "
                "RAISE EXCEPTION 'Роль % уже есть на сервере: ученик не зарегистрирован', v_role USING "
                "ERRCODE = "
                "'42710'; END IF; "
                "EXECUTE format('CREATE ROLE %I LOGIN IN ROLE %I PASSWORD %L', v_role, '{STUDENTS}', "
                "p_verifier); "
                "INSERT INTO %2 (\"IdUser\", \"rolname\") VALUES (v_id, v_role); ")
                .arg(GoneTable, RolesTable) +
            keyRows +
            QStringLiteral(
                "INSERT INTO \"StatDate\" (\"IdUser\", \"Date\", \"Time\", \"CharSumma\", \"Skorost\", "
                "\"Error\", \"ErrorProc\") VALUES (v_id, p_today, 0, 0, 0, 0, 0); "
                "RETURN v_id; END $fn$"));

    // Deletes from every student table except "user"; the function deletes the "user" row and the
    // roles row after these.
    QString purge;
    for (const QString& table : studentTables()) {
        if (table != Schemas::user().tableName)
            purge += QStringLiteral("DELETE FROM %1 WHERE \"IdUser\" = v_id; ").arg(ident(table));
    }
    // A caller with no row in the roles table gets `v_id` NULL and error 42501. A role cannot drop
    // itself within its own session, so it is disabled instead: NOLOGIN, no password, taken out of
    // the students' group and queued in `vendrix_gone`. ON CONFLICT covers a role that is already
    // queued.
    run(link, names,
        QStringLiteral("CREATE OR REPLACE FUNCTION {S}.vendrix_delete_me() RETURNS void") + head +
            QStringLiteral("$fn$ DECLARE v_id bigint; BEGIN "
                           "SELECT \"IdUser\" INTO v_id FROM %1 WHERE \"rolname\" = session_user; "
                           "IF v_id IS NULL THEN RAISE EXCEPTION 'Удалить можно только себя, войдя со своим "
                           "паролем' USING ERRCODE = '42501'; END IF; ")
                .arg(RolesTable) +
            purge +
            QStringLiteral(
                "DELETE FROM \"user\" WHERE \"IdUser\" = v_id; DELETE FROM %1 WHERE \"IdUser\" = v_id; "
                "EXECUTE format('ALTER ROLE %I NOLOGIN PASSWORD NULL', session_user); "
                "EXECUTE format('REVOKE %I FROM %I', '{STUDENTS}', session_user); "
                "INSERT INTO %2 (\"rolname\") VALUES (session_user) ON CONFLICT DO NOTHING; END $fn$")
                .arg(RolesTable, GoneTable));

    // Only a role found in the roles table may call it, and only for itself through
    // `session_user`; it clears `must_change` once the student has chosen his own password.
    run(link, names,
        QStringLiteral("CREATE OR REPLACE FUNCTION {S}.vendrix_set_password(p_verifier text) RETURNS void") +
            head + QStringLiteral("$fn$ BEGIN ") + verifierCheck +
            QStringLiteral(
                "IF NOT EXISTS (SELECT 1 FROM %1 WHERE \"rolname\" = session_user) THEN "
                "RAISE EXCEPTION 'Пароль меняет только сам ученик' USING ERRCODE = '42501'; END IF; "
                "EXECUTE format('ALTER ROLE %I PASSWORD %L', session_user, p_verifier); "
                "UPDATE %1 SET \"must_change\" = false WHERE \"rolname\" = session_user; END $fn$")
                .arg(RolesTable));

    // Granted to teachers only. An unknown id raises 02000. Setting `must_change` asks the student
    // to pick a new password at his next login.
    run(link, names,
        QStringLiteral("CREATE OR REPLACE FUNCTION {S}.vendrix_reset_password(p_id bigint, p_verifier text) "
                       "RETURNS void") +
            head + QStringLiteral("$fn$ DECLARE v_role name; BEGIN ") + verifierCheck +
            QStringLiteral("SELECT \"rolname\" INTO v_role FROM %1 WHERE \"IdUser\" = p_id; "
                           "IF v_role IS NULL THEN RAISE EXCEPTION 'Ученика с номером % нет', p_id USING "
                           "ERRCODE = '02000'; END IF; "
                           "EXECUTE format('ALTER ROLE %I PASSWORD %L', v_role, p_verifier); "
                           "UPDATE %1 SET \"must_change\" = true WHERE \"IdUser\" = p_id; END $fn$")
                .arg(RolesTable));

    // Each function is first stripped of every right, including PUBLIC's default EXECUTE, then
    // granted to its one runner.
    for (const Function& f : Functions) {
        const QString fn = QStringLiteral("{S}.") + QLatin1String(f.signature);
        run(link, names, QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC, {M}, {ST}, {T}").arg(fn));
        // The placeholder chosen here is replaced by `fill` inside `run`.
        const char* runner = f.runner == Function::Machines   ? "{M}"
                             : f.runner == Function::Students ? "{ST}"
                                                              : "{T}";
        run(link, names, QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2").arg(fn, QLatin1String(runner)));
    }
}

// Students of an older server (or whose role is gone) get a role with a one-time password, which
// they replace at their first login.
QVector<QPair<QString, QString>> giveRoles(ServerLink& link, const ServerSetup::Roles& roles) {
    QVector<QPair<QString, QString>> given;
    // Both left joins let `p.rolname IS NULL` catch students with no row in the roles table and
    // students whose recorded role no longer exists on the server.
    const QVector<QVariantList> missing = link.query(
        QStringLiteral(
            "SELECT u.\"IdUser\", u.\"user\" FROM \"user\" u LEFT JOIN %1 r ON r.\"IdUser\" = "
            "u.\"IdUser\" LEFT JOIN pg_roles p ON p.rolname = r.\"rolname\" WHERE p.rolname IS NULL "
            "ORDER BY u.\"IdUser\"")
            .arg(RolesTable));
    for (const QVariantList& row : missing) {
        const qint64 id = row.value(0).toLongLong();
        const QString role = roles.student(id);
        const QString password = ScramVerifier::generatePassword(OneTimePasswordLength);
        // The role may exist without LOGIN (for example, one disabled by `vendrix_delete_me`), so
        // it is created when absent and then given LOGIN either way.
        if (!roleExists(link, role))
            runFormatted(link, QStringLiteral("CREATE ROLE %I LOGIN"), {role});
        runFormatted(link, QStringLiteral("ALTER ROLE %I LOGIN"), {role});
        runFormatted(link, QStringLiteral("GRANT %I TO %I"), {roles.students, role});
        setPassword(link, role, password);
        // The upsert replaces a stale rolname for this IdUser and sets `must_change`, so the
        // one-time password is replaced at first login.
        link.query(
            QStringLiteral("INSERT INTO %1 (\"IdUser\", \"rolname\", \"must_change\") VALUES (?, ?, true) "
                           "ON CONFLICT (\"IdUser\") DO UPDATE SET \"rolname\" = EXCLUDED.\"rolname\", "
                           "\"must_change\" = true")
                .arg(RolesTable),
            {id, role});
        // A hash copied from a machine's tables has no use here, and no one is to read it.
        link.query(QStringLiteral("UPDATE \"user\" SET \"psw\" = NULL WHERE \"IdUser\" = ?"), {id});
        // Pairs the student's name with the plain one-time password; `Outcome::text` prints these
        // for the teacher to hand out.
        given.append({row.value(1).toString(), password});
    }
    return given;
}

// Together with the schema, it determines the role names through `rolesOf`.
QString databaseOf(ServerLink& link) {
    return link.query(QStringLiteral("SELECT current_database()")).value(0).value(0).toString();
}

} // namespace

namespace ServerSetup {

// Roles are cluster-wide, so each database and schema pair gets its own prefix: "vx" followed by
// the first 10 hex digits of the SHA-1 of "database/schema", e.g. of "lab/public". The longest
// name, prefix plus "_machines" or "_students", stays at 21 characters.
Roles rolesOf(const QString& database, const QString& schema) {
    const QByteArray where = database.toUtf8() + '/' + schema.toUtf8();
    Roles r;
    r.prefix =
        QStringLiteral("vx") +
        QString::fromLatin1(QCryptographicHash::hash(where, QCryptographicHash::Sha1).toHex().left(10));
    r.machines = r.prefix + QStringLiteral("_machines");
    r.students = r.prefix + QStringLiteral("_students");
    r.teachers = r.prefix + QStringLiteral("_teachers");
    return r;
}

QString schemaOf(ServerLink& link) {
    // `current_schema()` is NULL when no schema of the search path exists; the NULL reads as an
    // empty string here.
    const QString schema = link.query(QStringLiteral("SELECT current_schema()")).value(0).value(0).toString();
    if (schema.isEmpty())
        throw StoreError(QStringLiteral("На сервере (%1) нет схемы для таблиц").arg(link.settings().shown()));
    return schema;
}

// `checkLogin` runs before anything changes, and `ServerSchema::prepare` runs before the
// transaction. Everything after `begin` commits together or not at all, including the final
// `verify`.
Outcome initialize(const ServerSettings& owner, bool newMachinePassword) {
    ServerLink link(owner);
    checkLogin(link);
    ServerSchema::prepare(link, true);
    Outcome outcome;
    outcome.schema = schemaOf(link);
    Names names{ident(outcome.schema), outcome.schema, rolesOf(databaseOf(link), outcome.schema)};
    // Copies host, port, database and schema of the owner's settings; only the user becomes the
    // machines' role.
    outcome.machines = owner;
    outcome.machines.user = names.roles.machines;
    link.begin();
    try {
        // A transaction-level advisory lock: a second setup on the same server waits here until
        // this transaction commits or rolls back.
        link.query(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {GuardLock});
        checkOwner(link, outcome.schema);
        const bool made = ensureRoles(link, names.roles);
        // When neither holds, `machinePassword` stays empty and `text()` tells the reader to keep
        // the password given earlier.
        if (made || newMachinePassword) {
            outcome.machinePassword = ScramVerifier::generatePassword(MachinePasswordLength);
            setPassword(link, names.roles.machines, outcome.machinePassword);
        }
        buildTables(link, names);
        buildPolicies(link, names);
        buildGrants(link, names);
        buildFunctions(link, names);
        outcome.oneTimePasswords = giveRoles(link, names.roles);
        link.query(
            QStringLiteral("INSERT INTO \"vendrix_meta\" (\"key\", \"value\") VALUES (?, ?) ON CONFLICT "
                           "(\"key\") DO UPDATE SET \"value\" = EXCLUDED.\"value\""),
            {GuardKey, GuardVersion});
        // `verify` runs inside the transaction, so any problem it finds leads `refuse` to throw
        // and the catch rolls back all of the building above.
        const QStringList problems = verify(link, names.roles, outcome.schema);
        if (!problems.isEmpty())
            refuse(link, QStringLiteral("проверка не прошла: %1").arg(problems.join(QStringLiteral("; "))));
        link.commit();
    } catch (...) {
        link.rollback();
        throw;
    }
    // These lines are added only after the commit, for `text()` to report.
    outcome.checked
        << QStringLiteral("таблицы, представление и функции принадлежат роли %1, не суперпользователю")
               .arg(owner.user)
        << QStringLiteral("роль компьютеров %1 только читает список учеников и регистрирует новых")
               .arg(names.roles.machines)
        << QStringLiteral("строки каждого ученика открыты только его роли (политики строк на всех таблицах "
                          "учеников)")
        << QStringLiteral("хеши паролей не читает ни одна роль класса; имена учеников не повторяются");
    return outcome;
}

// Returns an empty list when the roles table is not in the schema, i.e. when no guard has been
// built there; otherwise it repeats only `giveRoles`, under the same lock as `initialize`.
QVector<QPair<QString, QString>> giveOneTimePasswords(const ServerSettings& owner) {
    ServerLink link(owner);
    const QString schema = schemaOf(link);
    if (link.query(
                QStringLiteral("SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE "
                               "n.nspname = ? AND c.relname = ?"),
                {schema, RolesTable})
            .isEmpty())
        return {};
    QVector<QPair<QString, QString>> given;
    link.begin();
    try {
        link.query(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {GuardLock});
        given = giveRoles(link, rolesOf(databaseOf(link), schema));
        link.commit();
    } catch (...) {
        link.rollback();
        throw;
    }
    return given;
}

QStringList verify(ServerLink& link, const Roles& roles, const QString& schema) {
    QStringList problems;
    // Each row a query returns adds one problem, built from its first column; an empty list means
    // every check passed.
    const auto check = [&](const QString& sql, const QVector<QVariant>& values, const QString& what) {
        for (const QVariantList& row : link.query(sql, values))
            problems << what.arg(row.value(0).toString());
    };
    const QVector<QVariant> all{roles.machines, roles.students, roles.teachers};
    // The three roles may have none of these attributes. The current user may keep CREATEROLE and
    // CREATEDB, which setup needs, but is reported for superuser or BYPASSRLS.
    check(QStringLiteral("SELECT rolname FROM pg_roles WHERE rolname IN (?, ?, ?, current_user) AND "
                         "(rolsuper OR rolbypassrls OR (rolcreaterole AND rolname <> current_user) OR "
                         "(rolcreatedb AND rolname <> current_user))"),
          all, QStringLiteral("у роли %1 особые права сервера"));
    // CREATE on the database would let a role make its own schemas; CREATE on the schema would let
    // it add objects beside the guard's.
    check(QStringLiteral("SELECT r.rolname FROM pg_roles r WHERE r.rolname IN (?, ?, ?) AND "
                         "(has_schema_privilege(r.oid, CAST(? AS text), 'CREATE') OR "
                         "has_database_privilege(r.oid, current_database(), 'CREATE'))"),
          {roles.machines, roles.students, roles.teachers, schema},
          QStringLiteral("роль %1 может создавать объекты"));
    // Rights on the relations of the schema beyond those the guard gives.
    check(QStringLiteral(
              "SELECT r.rolname || ': ' || c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = "
              "c.relnamespace "
              "CROSS JOIN pg_roles r WHERE n.nspname = ? AND c.relkind IN ('r', 'v') AND r.rolname IN (?, ?, "
              "?) "
              "AND (has_table_privilege(r.oid, c.oid, 'TRUNCATE, REFERENCES, TRIGGER') "
              "OR (r.rolname = ? AND (has_table_privilege(r.oid, c.oid, 'INSERT, UPDATE, DELETE') OR "
              "(has_any_column_privilege(r.oid, c.oid, 'SELECT') AND c.relname NOT IN ('vendrix_meta', "
              "'uprtekst', 'vendrix_students')))) "
              "OR (c.relname IN ('user', 'uprtekst', 'vendrix_meta', 'vendrix_roles', 'vendrix_students', "
              "'vendrix_gone', 'vendrix_copies', 'vendrix_pending') AND has_table_privilege(r.oid, c.oid, "
              "'INSERT, "
              "DELETE')) "
              "OR CASE WHEN c.relname = 'user' THEN has_column_privilege(r.oid, c.oid, 'psw', 'SELECT') ELSE "
              "false END)"),
          {schema, roles.machines, roles.students, roles.teachers, roles.machines},
          QStringLiteral("лишние права: %1"));
    // Row-level security on every table of students' rows.
    QStringList guarded = studentTables();
    // The roles table is guarded too but is not in `Schemas::all()`, so it is added by hand here
    // as in `buildPolicies`.
    guarded << RolesTable;
    for (const QString& table : std::as_const(guarded)) {
        check(QStringLiteral(
                  "SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE "
                  "n.nspname = ? AND c.relname = ? AND NOT c.relrowsecurity"),
              {schema, table}, QStringLiteral("у таблицы %1 нет защиты строк"));
    }
    // Every function of the guard: the owner's rights, its own search path, run by its role only.
    check(QStringLiteral(
              "SELECT p.proname FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE "
              "n.nspname = ? AND p.proname LIKE 'vendrix\\_%' AND (NOT p.prosecdef OR p.proacl IS NULL "
              "OR NOT EXISTS (SELECT 1 FROM unnest(p.proconfig) c WHERE c LIKE 'search\\_path=%') "
              "OR EXISTS (SELECT 1 FROM aclexplode(p.proacl) a WHERE a.grantee = 0))"),
          {schema}, QStringLiteral("функция %1 открыта всем или без своего пути поиска"));
    // `has_function_privilege` also counts rights inherited through group membership; only
    // `vendrix_register` is exempt.
    check(QStringLiteral(
              "SELECT p.proname FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE "
              "n.nspname = ? AND p.proname LIKE 'vendrix\\_%' AND p.proname <> 'vendrix_register' AND "
              "has_function_privilege(CAST(? AS text), p.oid, 'EXECUTE')"),
          {schema, roles.machines}, QStringLiteral("компьютеры могут вызвать функцию %1"));
    // `to_regclass` gives NULL when the index is missing; the query then returns one row holding
    // the index name, which fills the message.
    check(QStringLiteral("SELECT 'vendrix_user_name' WHERE to_regclass(quote_ident(CAST(? AS text)) || "
                         "'.vendrix_user_name') IS NULL"),
          {schema}, QStringLiteral("нет правила %1 о разных именах"));
    return problems;
}

// Lays out the report, the [server] section for each machine, the .pgpass line and any one-time
// passwords, one item per line, joined with newlines.
QString Outcome::text() const {
    QStringList lines;
    lines << QStringLiteral("Сервер подготовлен (%1, схема %2). Проверено:").arg(machines.shown(), schema);
    for (const QString& line : checked)
        lines << QStringLiteral("  - ") + line;
    lines << QString()
          << QStringLiteral("На каждом компьютере класса — файл vendrix.ini рядом с программой или в "
                            "~/.config/Vendrix/:")
          << QStringLiteral("[server]");
    // An empty host means the owner connected on this computer; machines elsewhere need the
    // server's name, so a placeholder to replace is printed instead.
    const QString host = machines.host.isEmpty() ? QStringLiteral("ИМЯ_СЕРВЕРА") : machines.host;
    lines << QStringLiteral("host=%1").arg(host) << QStringLiteral("port=%1").arg(machines.port)
          << QStringLiteral("database=%1").arg(machines.database)
          << QStringLiteral("user=%1").arg(machines.user);
    // The schema line appears only when the owner's settings named one; machines without it use
    // their role's default schema.
    if (!machines.schema.isEmpty())
        lines << QStringLiteral("schema=%1").arg(machines.schema);
    lines << QString()
          << QStringLiteral(
                 "и строка в файле ~/.pgpass пользователя, который запускает программу (права 600, "
                 "chmod 600 ~/.pgpass):");
    // The .pgpass form is host:port:database:user:password. For host lab, port 5432, database
    // vendrix, this yields "lab:5432:vendrix:" plus the machines' role and ":", and the password
    // follows.
    const QString pgpass =
        QStringLiteral("%1:%2:%3:%4:").arg(host).arg(machines.port).arg(machines.database, machines.user);
    // Empty when the machines' role already existed and no new password was asked for; the word
    // printed in place of the password marks where the earlier one goes.
    if (machinePassword.isEmpty())
        lines << pgpass + QStringLiteral("ПАРОЛЬ")
              << QStringLiteral("(пароль компьютеров выдан при первой настройке и не изменён; новый выдаст "
                                "vendrix --init-server --new-machine-password)");
    else
        lines << pgpass + machinePassword;
    if (!oneTimePasswords.isEmpty()) {
        lines << QString()
              << QStringLiteral("Разовые пароли учеников (ученик входит с ним и сразу задаёт свой):");
        for (const auto& [name, password] : oneTimePasswords)
            lines << QStringLiteral("  %1: %2").arg(name, password);
    }
    return lines.join(u'\n');
}

} // namespace ServerSetup
