#include "ServerAccounts.h"

#include "KeyRows.h"
#include "ScramVerifier.h"
#include "ServerLink.h"
#include "ServerSetup.h"
#include "StoreError.h"

namespace {

// An array literal of PostgreSQL ('{"а","б"}'), each element quoted: the driver binds no arrays.
QString arrayOf(const QStringList& items) {
    QStringList quoted;
    for (QString item : items) {
        item.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        quoted << u'"' + item + u'"';
    }
    return u'{' + quoted.join(u',') + u'}';
}

// The lab's roles, named after the database and the schema the link works in.
ServerSetup::Roles rolesOf(ServerLink& link) {
    // One round trip: it is part of every login.
    const QVariantList where =
        link.query(QStringLiteral("SELECT current_schema(), current_database()")).value(0);
    const QString schema = where.value(0).toString();
    if (schema.isEmpty())
        throw StoreError(QStringLiteral("На сервере (%1) нет схемы для таблиц").arg(link.settings().shown()));
    return ServerSetup::rolesOf(where.value(1).toString(), schema);
}

} // namespace

namespace ServerAccounts {

qint64 registerStudent(ServerLink& machines, const NewStudent& student) {
    QStringList keys, fingers;
    for (const KeyRow& key : KeyRows::all()) {
        keys << QString(key.character);
        fingers << QString::number(key.finger);
    }
    const QString verifier = ScramVerifier::make(machines.db(), QString(), student.password);
    const QVector<QVariantList> made = machines.query(
        QStringLiteral(
            "SELECT vendrix_register(CAST(? AS text), CAST(? AS bigint), CAST(? AS bigint), CAST(? AS "
            "bigint), CAST(? AS text), CAST(? AS text[]), CAST(? AS bigint[]), CAST(? AS date))"),
        {student.name, student.skorost, student.aritm, student.error, verifier, arrayOf(keys),
         arrayOf(fingers), student.today.toString(Qt::ISODate)});
    return made.value(0).value(0).toLongLong();
}

std::unique_ptr<ServerLink> logIn(ServerLink& machines, qint64 idUser, const QString& password) {
    ServerSettings student = machines.settings();
    student.user = roleOf(machines, idUser);
    // The server's words for a refused login depend on its language: whether it is there at all
    // is asked over the machines' own connection, which throws ServerLost when it is not. A server
    // that came back between the two is asked once more, so that a good password typed while it
    // restarted is not taken for a wrong one.
    for (int attempt = 0;; ++attempt) {
        try {
            return std::make_unique<ServerLink>(student, password);
        } catch (const ServerLost&) {
            machines.query(QStringLiteral("SELECT 1"));
            if (attempt > 0)
                return nullptr;
        }
    }
}

std::unique_ptr<ServerLink> teacherLogIn(ServerLink& machines, const QString& login,
                                         const QString& password) {
    if (login.trimmed().isEmpty())
        return nullptr; // libpq would take the computer's own user name
    const QString teachers = rolesOf(machines).teachers;
    ServerSettings teacher = machines.settings();
    teacher.user = login.trimmed();
    std::unique_ptr<ServerLink> link;
    try {
        link = std::make_unique<ServerLink>(teacher, password);
    } catch (const ServerLost&) {
        machines.query(QStringLiteral("SELECT 1")); // away, or only the login refused
        return nullptr;
    }
    const bool member =
        link->query(QStringLiteral("SELECT pg_has_role(session_user, CAST(? AS name), 'MEMBER')"), {teachers})
            .value(0)
            .value(0)
            .toBool();
    if (!member)
        return nullptr;
    return link;
}

QString roleOf(ServerLink& link, qint64 idUser) {
    return rolesOf(link).student(idUser);
}

void changePassword(ServerLink& student, const QString& password) {
    student.query(QStringLiteral("SELECT vendrix_set_password(CAST(? AS text))"),
                  {ScramVerifier::make(student.db(), QString(), password)});
}

bool mustChangePassword(ServerLink& student) {
    return student
        .query(QStringLiteral("SELECT \"must_change\" FROM vendrix_roles WHERE \"rolname\" = session_user"))
        .value(0)
        .value(0)
        .toBool();
}

void deleteSelf(ServerLink& student) {
    student.query(QStringLiteral("SELECT vendrix_delete_me()"));
}

void resetPassword(ServerLink& teacher, qint64 idUser, const QString& password) {
    teacher.query(QStringLiteral("SELECT vendrix_reset_password(CAST(? AS bigint), CAST(? AS text))"),
                  {idUser, ScramVerifier::make(teacher.db(), QString(), password)});
}

} // namespace ServerAccounts
