#pragma once

#include <functional>

// Faults of the disk and of the server, put into the stores that useTestBackend (Backend.h) has
// prepared: a wrapper around every table's backend, and the options of the store's backend.
namespace StoreFaults {
// The n-th post or delete from now on (1 = the next one) throws a StoreError, as a failing disk
// would. 0 switches it off.
void failAfter(int operations);
// Background file checks started from now on do not read until a write needs their verdict, as
// on a machine that never leaves them a processor.
void holdFileChecks(bool hold);
// Tables opened from now on are taken as write-protected, as for a user without the right to
// write them (the superuser may write any file): Files, every existing table file; Folder, their
// folder as well, so that no file can be made beside them.
enum class Protection { None, Files, Folder };
void protectTables(Protection protection);
// Runs once, right after the next transaction that the server commits and before anything is
// read back, as a server that goes away at that very moment.
void afterNextCommit(std::function<void()> hook);
// On: once a write has lost the server, every read fails as well, as with a server that stays
// down for a while. Off: reads go to the server again.
void serverStaysAwayAfterLoss(bool on);
} // namespace StoreFaults
