#pragma once

#include "store/ServerSettings.h"
#include "store/Table.h"
#include "store/TableStore.h"

#include <QString>
#include <optional>

// The tables' backend of a test run. With VENDRIX_TEST_BACKEND=server the tables of every folder
// a test opens are kept on the PostgreSQL server of VENDRIX_TEST_PG instead, each folder in a
// schema of its own, so that suites written for files run on the server; otherwise in the files.
// Every store a test makes is handed to useTestBackend, which also puts the wrapper of
// StoreFaults.h around its tables.

// The server this run keeps the folders' tables on; nothing: the files.
std::optional<ServerSettings> testServer();
void serveFoldersFrom(const std::optional<ServerSettings>& server);
// The server and schema that a folder's tables are kept in under this run; nothing: the files.
std::optional<ServerSettings> serverFor(const QString& folder);

// Gives the store this run's backend, with the test faults wrapped around its tables.
void useTestBackend(TableStore& store);
// The store on this server (not the run's), with the test faults wrapped around its tables.
void useServer(TableStore& store, const ServerSettings& server);
// Hands a store to useTestBackend where a member is declared (after the store's owner).
struct TestBackendFor {
    explicit TestBackendFor(TableStore& store) { useTestBackend(store); }
};
// Opens one table of a folder by itself, as this run keeps it.
void openTestTable(Table& table, const QString& folder, bool create = true);

// Whether this run keeps the tables on a PostgreSQL server, where cases about SQLite's own files
// (journal, logs, damage, permissions) do not apply.
inline bool onServerBackend() {
    return testServer().has_value();
}

// Skips a case that needs the table files themselves, saying so.
#define SKIP_ON_SERVER(why)                                                                                  \
    do {                                                                                                     \
        if (onServerBackend())                                                                               \
            QSKIP("needs SQLite table files: " why);                                                         \
    } while (false)
