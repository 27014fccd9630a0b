#pragma once

#include "PasswordHash.h"

#include <QString>

// The teacher's password, kept as an Argon2id hash (like the students') in a file of the tables
// folder that only its owner may read or write. Until it is set, the teacher's room asks for a
// new one; once set, nothing of the room opens without it.
class TeacherPassword {
public:
    // `passwords` hashes a new password at the program's cost unless told otherwise.
    explicit TeacherPassword(const QString& folder, PasswordHash passwords = PasswordHash());

    static QString fileName(); // "teacher.psw"
    QString path() const;
    bool isSet() const;
    bool verify(const QString& password) const;
    // Sets the first password; a password already set is only changed through change().
    // Throws VendrixError for an empty password, one already set, or a file that cannot be written.
    void setFirst(const QString& password);
    // False (nothing changed) when `current` is not the password; throws as setFirst.
    bool change(const QString& current, const QString& next);

private:
    QString stored() const;
    void write(const QString& password);

    QString m_folder;
    PasswordHash m_passwords;
};
