/*
 * Attaches to the open SQLite connection of one table file, taking its raw handle through Qt. It
 * counts the log frames of each commit and records which watched fields UPDATE statements name.
 * Construction checkpoints the log, installs the commit hook, and creates a temporary table and
 * one trigger per field; destruction removes them in reverse. With no matching connection the
 * handle stays null, and every method does nothing or reports empty or zero.
 */
#include "WriteWatch.h"

#include "store/ViewReader.h"

#include <QSqlDatabase>
#include <QStringList>
#include <sqlite3.h>

namespace {
QString ident(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}
} // namespace

WriteWatch::WriteWatch(const QString& fileName, const QString& table, const QStringList& fields) {
    for (const QString& name : QSqlDatabase::connectionNames()) {
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        // The slash keeps "user.db" from matching a path ending in "newuser.db"; if several
        // connections match, the last one found is kept.
        if (db.isOpen() && db.databaseName().endsWith(QLatin1Char('/') + fileName))
            m_handle = ViewReader::handleOf(db);
    }
    if (!m_handle)
        return;
    // The log is emptied first, so that the frames each commit adds can be told apart.
    exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    sqlite3_wal_hook(m_handle, &WriteWatch::onCommit, this);
    exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS watch_written (field TEXT)"));
    for (const QString& field : fields) {
        const QString trigger = QStringLiteral("watch_%1").arg(field);
        exec(QStringLiteral("CREATE TEMP TRIGGER %1 AFTER UPDATE OF %2 ON main.%3 "
                            "BEGIN INSERT INTO watch_written VALUES ('%4'); END")
                 .arg(ident(trigger), ident(field), ident(table), field));
        m_triggers.append(trigger);
    }
}

WriteWatch::~WriteWatch() {
    if (!m_handle)
        return;
    for (const QString& trigger : std::as_const(m_triggers))
        exec(QStringLiteral("DROP TRIGGER temp.%1").arg(ident(trigger)));
    exec(QStringLiteral("DROP TABLE temp.watch_written"));
    // Unhooked so that SQLite no longer calls onCommit with a pointer to this watch once it is
    // gone.
    sqlite3_wal_hook(m_handle, nullptr, nullptr);
}

int WriteWatch::onCommit(void* self, sqlite3*, const char* database, int frames) {
    auto* watch = static_cast<WriteWatch*>(self);
    if (qstrcmp(database, "main") != 0)
        return SQLITE_OK;
    // After a checkpoint the log starts again from its beginning.
    const int added = frames >= watch->m_frames ? frames - watch->m_frames : frames;
    watch->m_frames = frames;
    watch->m_lastFrames = added;
    watch->m_mostFrames = qMax(watch->m_mostFrames, added);
    ++watch->m_commits;
    return SQLITE_OK;
}

QSet<QString> WriteWatch::writtenFields() const {
    QSet<QString> fields;
    if (!m_handle)
        return fields;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_handle, "SELECT field FROM temp.watch_written", -1, &stmt, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            fields.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
    }
    sqlite3_finalize(stmt);
    return fields;
}

// m_frames stays, since it follows the log's actual size rather than what the test has counted.
void WriteWatch::reset() {
    exec(QStringLiteral("DELETE FROM temp.watch_written"));
    m_commits = 0;
    m_lastFrames = 0;
    m_mostFrames = 0;
}

void WriteWatch::exec(const QString& sql) {
    char* error = nullptr;
    if (m_handle && sqlite3_exec(m_handle, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
        qWarning("%s: %s", qPrintable(sql), error);
    sqlite3_free(error);
}
