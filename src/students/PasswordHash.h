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
    // the cost it was hashed with. Anything that is not one of our hashes (an empty field
    // included) never matches.
    static bool verify(const QString& stored, const QString& password);

    // A password someone else gave the student (a teacher's reset, a one-time password of a
    // move): it opens the account once, and the student then chooses his own. The stored form
    // keeps the hash behind a mark, so it still verifies.
    static QString markTemporary(const QString& stored);
    static bool isTemporary(const QString& stored);

private:
    PasswordCost m_cost;
};
