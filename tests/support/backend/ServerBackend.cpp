// Linked into every test program. With VENDRIX_TEST_BACKEND=server the program keeps the tables
// of every folder it opens on the PostgreSQL server named by VENDRIX_TEST_PG (each folder in a
// schema of its own), so the same cases run against the server; without a server to use the
// program is skipped (exit code 77) with the reason.
#include "store/ServerSettings.h"
#include "store/StoreError.h"
#include "store/TableStore.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace {

void chooseBackend() {
    if (qgetenv("VENDRIX_TEST_BACKEND") != "server")
        return;
    const QString address = qEnvironmentVariable("VENDRIX_TEST_PG");
    if (address.isEmpty()) {
        std::fputs("SKIP: no PostgreSQL server for the server run of this suite (VENDRIX_TEST_PG is not set; "
                   "scripts/test.sh starts one)\n",
                   stderr);
        std::exit(77);
    }
    try {
        StoreFaults::serveFoldersFrom(ServerSettings::fromUrl(address));
    } catch (const StoreError& e) {
        std::fprintf(stderr, "FAIL: VENDRIX_TEST_PG: %s\n", e.what());
        std::exit(1);
    }
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(chooseBackend)
