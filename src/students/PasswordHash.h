#pragma once

#include <QString>

// Students' passwords are kept only as salted Argon2id hashes (libsodium's string form,
// which carries its own salt and cost). Nothing here ever logs or shows a password.
class PasswordHash {
public:
    // The stored form of a password. Throws VendrixError when hashing fails (out of memory).
    static QString hash(const QString& password);
    // True only when `password` is exactly (case-sensitive) the one that gave `stored`.
    // Anything that is not one of our hashes (an empty field included) never matches.
    static bool verify(const QString& stored, const QString& password);
    // Tests only: the lowest cost, so that a suite can register many students quickly.
    // Hashes made this way still verify; the program never calls it.
    static void setFastForTests(bool fast);
};
