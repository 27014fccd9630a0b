#pragma once

#include "ServerSettings.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// Moves one machine's students to the lab's server: every student of the SQLite tables in a
// folder, with all the student's rows, each in one server transaction. A student whose name
// the server already has is reported and left alone (two people may share a name; merging
// them would be a guess). The server remembers what came from which machine's tables, so
// running the copy again copies nothing twice. A server guarded by vendrix --init-server takes the
// copy only from its owner's login, and gives every student copied a one-time password.
namespace ServerCopy {

struct Report {
    QStringList copied;       // names of the students copied now
    QStringList nameTaken;    // names that the server has already: not copied
    QStringList copiedBefore; // names copied by an earlier run
    // On a server guarded by vendrix --init-server: each student given a login now, with the
    // one-time password he logs in with (and replaces) at the lab.
    QVector<QPair<QString, QString>> oneTimePasswords;
    QString text() const; // the Russian summary for the user
};

// Throws StoreError when either side cannot be opened; a student that fails to copy leaves
// nothing on the server and stops the copy with its error.
Report copy(const QString& folder, const ServerSettings& server);

} // namespace ServerCopy
