#pragma once

#include <QString>
#include <cstddef>

// What hashing one password costs: libsodium's limits of operations and memory.
struct PasswordCost {
    unsigned long long operations = 0;
    size_t memory = 0;
    // The cost the program hashes with: libsodium's limits for an interactive sign-in.
    static PasswordCost interactive();
};

// Students' passwords are kept only as salted Argon2id hashes (libsodium's string form,
// which carries its own salt and cost). Nothing here ever logs or shows a password.
class PasswordHash {
public:
    explicit PasswordHash(PasswordCost cost = PasswordCost::interactive()) : m_cost(cost) {}

    // The stored form of a password. Throws VendrixError when hashing fails (out of memory).
    QString hash(const QString& password) const;
    // True only when `password` is exactly (case-sensitive) the one that gave `stored`, whatever
    // the cost it was hashed with; a given password of the old form (GivenPasswords) is read as
    // its hash. Anything that is not one of our hashes (an empty field included) never matches.
    static bool verify(const QString& stored, const QString& password);

private:
    PasswordCost m_cost;
};
