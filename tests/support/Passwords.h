#pragma once

#include "students/PasswordHash.h"

#include <sodium.h>

// The cheapest hash libsodium allows, so that a suite registers many students quickly. Its
// hashes verify like the program's, which read their cost from the stored text.
namespace TestPasswords {

inline PasswordCost fastCost() {
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

inline PasswordHash fast() {
    return PasswordHash(fastCost());
}

} // namespace TestPasswords
