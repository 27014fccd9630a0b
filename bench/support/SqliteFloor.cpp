/*
 * Builds the floor's table with the store, remembers one student's key rows, then reopens the file
 * through SQLite directly with a prepared UPDATE that run() steps once per timed sample;
 * printRatios divides another path's median and p99 by these.
 */
#include "SqliteFloor.h"

#include "store/TableStore.h"
#include "support/Fixtures.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {
// Prints the connection's SQLite error, or a fixed text when there is no connection, and ends the
// process with code 1.
[[noreturn]] void fail(sqlite3* db, const char* what) {
    std::fprintf(stderr, "floor: %s: %s\n", what, db ? sqlite3_errmsg(db) : "no connection");
    std::exit(1);
}
} // namespace

SqliteFloor::SqliteFloor(int students) {
    qint64 middle = 0;
    {
        TableStore store;
        store.open(m_dir.path());
        store.beginBulk();
        for (int i = 1; i <= students; ++i) {
            Fixtures::StudentData d;
            d.name = QStringLiteral("Ученик %1").arg(i);
            const qint64 id = Fixtures::addStudent(store, QDate(2026, 3, 2), d);
            // The middle student by order of creation: 1000 students give the 500th, 7 give the
            // 4th.
            if (i == (students + 1) / 2)
                middle = id;
        }
        store.commitBulk();
        store.tblbukva2.setFilter(QStringLiteral("IdUser='%1'").arg(middle));
        for (store.tblbukva2.first(); !store.tblbukva2.eof(); store.tblbukva2.next())
            m_keys.append(store.tblbukva2.asInt(BukvaField::Id));
    }
    // The store's block ends above, so the store is gone before SQLite opens the same file.
    const QByteArray path = QFile::encodeName(m_dir.filePath(QStringLiteral("bukva2.db")));
    if (sqlite3_open(path.constData(), &m_db) != SQLITE_OK)
        fail(m_db, "open");
    // As the store sets its per-key table.
    const char* setup =
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=20000;";
    if (sqlite3_exec(m_db, setup, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(m_db, "pragmas");
    const char* sql =
        "UPDATE \"bukva2\" SET \"summa\" = \"summa\" + 1, \"time\" = \"time\" + 0.183 WHERE \"id\" = ?";
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_update, nullptr) != SQLITE_OK)
        fail(m_db, "prepare");
}

SqliteFloor::~SqliteFloor() {
    sqlite3_finalize(m_update);
    sqlite3_close(m_db);
}

void SqliteFloor::run(int count) {
    for (int i = 0; i < count; ++i) {
        // m_next carries on between calls and wraps by modulo: with 3 keys, run(2) twice uses keys
        // 0, 1, 2, 0.
        const qint64 key = m_keys.at(m_next++ % m_keys.size());
        m_samples.time([&] {
            sqlite3_bind_int64(m_update, 1, key);
            if (sqlite3_step(m_update) != SQLITE_DONE)
                fail(m_db, "update");
            // With no open transaction each step commits on its own; the reset readies the
            // statement for the next bind.
            sqlite3_reset(m_update);
        });
    }
}

void SqliteFloor::printRatios(const char* what, Percentiles& path, double targetP99) {
    const double floorMedian = m_samples.median();
    const double floorP99 = m_samples.p99();
    std::printf("%-48s median %8.2fx   p99 %8.2fx   (target p99 <= %.0fx)\n", what,
                path.median() / floorMedian, path.p99() / floorP99, targetP99);
}
