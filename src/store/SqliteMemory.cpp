#include "SqliteMemory.h"

#include <sqlite3.h>

namespace SqliteMemory {

void configure() {
    // Refused (SQLITE_MISUSE) once SQLite is in use: then it keeps its default.
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
}

} // namespace SqliteMemory
