#include "SqliteMemory.h"

#include <mutex>
#include <sqlite3.h>

namespace SqliteMemory {

void configure()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Refused (SQLITE_MISUSE) once SQLite is in use, e.g. opened through Qt first: then
        // it keeps its default.
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    });
}

} // namespace SqliteMemory
