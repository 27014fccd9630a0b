#pragma once

#include "PreparedTables.h"
#include "platform/IdleThread.h"

#include <condition_variable>
#include <functional>
#include <mutex>

// Prepares the five tables of a folder (TableStore::prepare, pages checked later) beside the
// thread that made this object, so that checking the files, building missing ones, connecting
// and reading the student list run while the program builds its window. The connections go
// to the thread that made this object. Needs the application object (for the SQLite driver).
class TablesOpening {
public:
    // Hands a job to a thread that is there anyway; false when it cannot take one.
    using Handover = std::function<bool(std::function<void()>)>;

    // The work runs on `handover`'s thread, or else (and when files are to be built) on a worker
    // of idle priority of its own.
    explicit TablesOpening(const QString& folder, const Handover& handover = {});
    ~TablesOpening();
    TablesOpening(const TablesOpening&) = delete;
    TablesOpening& operator=(const TablesOpening&) = delete;

    // Waits for the work and gives what it prepared (once).
    PreparedTables take();

private:
    void prepare(const QString& folder, QThread* owner);

    PreparedTables m_result;
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
    IdleThread m_worker; // when no other thread took the work
};
