#pragma once

#include <QDate>
#include <QString>
#include <memory>

class ServerLink;
struct ServerSettings;

// The students' accounts on a guarded server (see ServerSetup): registration over the machines'
// login, a student's own password and deletion over his own login, a new password given by a
// teacher. Every password leaves this machine only as a SCRAM verifier. Throws StoreError with
// the server's word when it refuses.
namespace ServerAccounts {

struct NewStudent {
    QString name;
    int skorost = 0;
    int aritm = 0;
    int error = 0;
    QString password;
    QDate today; // the day of the student's first row of days
};

// One new student with his role and his rows, in one transaction of the server; a name that
// another student has (in any case, with any spaces around it) is refused by the server.
// Returns the new IdUser.
qint64 registerStudent(ServerLink& machines, const NewStudent& student);
// A student's login: a connection as his role with the password typed, which the server checks
// (SCRAM). Nothing when the server refuses the password (or the student is gone) while the
// machines' connection `machines` still reaches it; ServerLost when the server is away.
std::unique_ptr<ServerLink> logIn(ServerLink& machines, qint64 idUser, const QString& password);
// The role a student logs in as.
QString roleOf(ServerLink& link, qint64 idUser);
// Over the student's own login.
void changePassword(ServerLink& student, const QString& password);
bool mustChangePassword(ServerLink& student);
void deleteSelf(ServerLink& student);
// Over a teacher's login: the student's next login takes this password, then asks for his own.
void resetPassword(ServerLink& teacher, qint64 idUser, const QString& password);

} // namespace ServerAccounts
