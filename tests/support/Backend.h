#pragma once

#include "store/TableStore.h"

// Whether this run keeps the tables on a PostgreSQL server (VENDRIX_TEST_BACKEND=server), where
// cases about SQLite's own files (journal, logs, damage, permissions) do not apply.
inline bool onServerBackend() {
    return StoreFaults::serverFor(QStringLiteral("/")).has_value();
}

// Skips a case that needs the table files themselves, saying so.
#define SKIP_ON_SERVER(why)                                                                                  \
    do {                                                                                                     \
        if (onServerBackend())                                                                               \
            QSKIP("needs SQLite table files: " why);                                                         \
    } while (false)
