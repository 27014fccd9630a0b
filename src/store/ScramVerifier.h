#pragma once

#include <QString>

class QSqlDatabase;

// The form in which PostgreSQL keeps a password for SCRAM-SHA-256 ("SCRAM-SHA-256$4096:salt$
// stored key:server key"), made on this machine by the libpq that Qt's PostgreSQL driver has
// loaded, so that a password sent to the server travels only as this verifier: the server
// keeps it as it is, and a login then proves the password without sending it.
namespace ScramVerifier {
// The verifier of `password` for the role `role`, made with the library of the open connection
// `db`. Throws StoreError when the driver's libpq cannot make one.
QString make(const QSqlDatabase& db, const QString& role, const QString& password);
// Whether `text` has the form of a verifier (and so is no clear password).
bool looksLikeVerifier(const QString& text);
// A password of `length` characters from a secure source, of letters and digits that cannot be
// taken for each other (no 0/O, 1/l/I), for a password that someone has to type.
QString generatePassword(int length);
} // namespace ScramVerifier
