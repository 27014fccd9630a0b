// Linked into every test program: the choice of the tables' backend for the run (Backend.h).
// With VENDRIX_TEST_BACKEND=server the stores that tests prepare keep the tables of every folder
// they open on the PostgreSQL server named by VENDRIX_TEST_PG (each folder in a schema of its
// own); without a server to use the program is skipped (exit code 77) with the reason.
#include "support/Backend.h"
#include "support/FaultyTable.h"

#include "store/FileStore.h"
#include "store/ServerLink.h"
#include "store/ServerSchema.h"
#include "store/ServerStore.h"
#include "store/ServerTable.h"
#include "store/SqliteTable.h"
#include "store/StoreError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace {

std::optional<ServerSettings> g_server;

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
        g_server = ServerSettings::fromUrl(address);
    } catch (const StoreError& e) {
        std::fprintf(stderr, "FAIL: VENDRIX_TEST_PG: %s\n", e.what());
        std::exit(1);
    }
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(chooseBackend)

std::optional<ServerSettings> testServer() {
    return g_server;
}

void serveFoldersFrom(const std::optional<ServerSettings>& server) {
    g_server = server;
}

std::optional<ServerSettings> serverFor(const QString& folder) {
    if (!g_server)
        return std::nullopt;
    ServerSettings s = *g_server;
    const QByteArray path = QDir(folder).absolutePath().toUtf8();
    s.schema = QStringLiteral("vx_") +
               QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(20));
    return s;
}

void useTestBackend(TableStore& store) {
    store.setBackendFactory([](TableStore& s, const QString& folder) -> std::unique_ptr<StoreBackend> {
        if (const std::optional<ServerSettings> server = serverFor(folder))
            return std::make_unique<ServerStore>(s, *server, faultyOptions());
        return std::make_unique<FileStore>(s, faultyOptions());
    });
}

void useServer(TableStore& store, const ServerSettings& server) {
    store.setBackendFactory([server](TableStore& s, const QString&) -> std::unique_ptr<StoreBackend> {
        return std::make_unique<ServerStore>(s, server, faultyOptions());
    });
}

void openTestTable(Table& table, const QString& folder, bool create) {
    if (const std::optional<ServerSettings> server = serverFor(folder)) {
        auto link = std::make_shared<ServerLink>(*server);
        ServerSchema::prepare(*link, create);
        table.open(std::make_unique<ServerTable>(table.schema(), std::move(link)));
        return;
    }
    SqliteTable::Opened opened = SqliteTable::open(table.schema(), folder, create, nullptr);
    table.open(std::move(opened.table), opened.built, opened.replaced);
}
