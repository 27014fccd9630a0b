#pragma once

#include "Percentiles.h"

#include <QTemporaryDir>
#include <QVector>

struct sqlite3;
struct sqlite3_stmt;

// SQLite's own cost of what a keystroke stores, the floor that the per-key path is measured
// against: one UPDATE of two fields of one row, committed on its own, in WAL mode with
// synchronous=NORMAL, over the raw C interface. Its file is a per-key table of the same shape
// and size, built by the store in a folder of its own. A benchmark runs it in rounds between
// its own, so that both see the same machine at the same time.
class SqliteFloor {
public:
    explicit SqliteFloor(int students);
    ~SqliteFloor();
    SqliteFloor(const SqliteFloor&) = delete;
    SqliteFloor& operator=(const SqliteFloor&) = delete;

    // `count` commits, each timed into samples().
    void run(int count);
    Percentiles& samples() { return m_samples; }
    // Prints the floor and the ratios of `path` to it.
    void printRatios(const char* what, Percentiles& path, double targetP99);

private:
    QTemporaryDir m_dir;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_update = nullptr;
    QVector<qint64> m_keys; // the key rows of the middle student
    int m_next = 0;
    Percentiles m_samples;
};
