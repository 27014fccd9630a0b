#pragma once

#include "PreparedTables.h"
#include "platform/IdleThread.h"

// Prepares the five tables of a folder (TableStore::prepare, pages checked later) on a worker
// thread from construction on, so that checking the files, building missing ones, connecting
// and reading the student list run while the program builds its window. The connections go
// to the thread that made this object. Needs the application object (for the SQLite driver).
class TablesOpening {
public:
    explicit TablesOpening(const QString& folder);
    ~TablesOpening();
    TablesOpening(const TablesOpening&) = delete;
    TablesOpening& operator=(const TablesOpening&) = delete;

    // Waits for the worker and gives what it prepared (once).
    PreparedTables take();

private:
    PreparedTables m_result;
    IdleThread m_worker;
};
