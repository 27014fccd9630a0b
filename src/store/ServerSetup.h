#pragma once

#include "ServerSettings.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class ServerLink;

// The guard of a lab's tables on the server, built by the lab's administrator with the owner's
// login (vendrix --init-server). The owner, which no machine logs in as, owns the tables, the
// view and the functions. Every machine logs in as one role that may only read the student list
// (a view without the passwords) and run the registration function. Every student is a login
// role of his own, a member of the students' group; row-level security lets that role see and
// change only the rows of its own IdUser. A teacher's group reads every student's rows and may
// change the norms and the exercise number, and give a student a new password.
namespace ServerSetup {

// The lab's roles. Role names belong to the whole server, not to a database: a prefix made from
// the database and the schema keeps two labs on one server apart.
struct Roles {
    QString prefix;   // "vx" and ten hex digits
    QString machines; // the machines' login role
    QString students; // the students' group
    QString teachers; // the teachers' group
    QString student(qint64 idUser) const { return prefix + QStringLiteral("_u") + QString::number(idUser); }
};
Roles rolesOf(const QString& database, const QString& schema);

// The schema the link works in: the one of its settings, or the first of the role's path.
QString schemaOf(ServerLink& link);

// What --init-server did, for the administrator.
struct Outcome {
    ServerSettings machines; // the settings every machine uses (the machines' role)
    QString machinePassword; // made by this run; empty when the role kept its password
    QString schema;          // where the tables are
    QVector<QPair<QString, QString>> oneTimePasswords; // student's name, password made now
    QStringList checked;                               // what the check found to hold, one line each
    // The Russian text: the check, the vendrix.ini section, the .pgpass line, the students'
    // one-time passwords.
    QString text() const;
};

// Builds the tables when missing, then the roles, the grants, the policies, the view and the
// functions, or brings them up to this version; checks the result. Safe to run again: a run
// changes nothing that is already right, and keeps the machines' password unless
// `newMachinePassword`. Students who have no role yet (a server of an older version) get one,
// with a one-time password. All in one transaction: a refusal (StoreError) changes nothing.
Outcome initialize(const ServerSettings& owner, bool newMachinePassword);

// Every student of a guarded server who has no role yet (one just copied from a machine's tables)
// gets one, with a one-time password that he replaces at his first login: the students' names and
// their passwords. Nothing on a server without the guard. Run by the owner.
QVector<QPair<QString, QString>> giveOneTimePasswords(const ServerSettings& owner);

// What in the guard does not hold, one Russian line each; empty when all holds. Run by the owner.
QStringList verify(ServerLink& link, const Roles& roles, const QString& schema);

} // namespace ServerSetup
