#pragma once

#include <QSet>
#include <QString>

struct sqlite3;

// Watches what the store's own connection to one table file writes: the log frames of each
// commit (SQLite's log hook) and the fields that UPDATE statements name (temporary triggers,
// which live in the connection's memory and leave the file untouched). Watching replaces the
// connection's automatic checkpoints until the watch ends; start it after any checkpoint the
// test causes, since the frames are counted from the log's size after each commit.
class WriteWatch {
public:
    // `fileName` is the table's file ("bukva2.db"); `table` its SQLite table and `fields` the
    // fields to watch. The table must be open.
    WriteWatch(const QString& fileName, const QString& table, const QStringList& fields);
    ~WriteWatch();
    WriteWatch(const WriteWatch&) = delete;
    WriteWatch& operator=(const WriteWatch&) = delete;

    bool isValid() const { return m_handle != nullptr; }
    int commits() const { return m_commits; }
    int lastCommitFrames() const { return m_lastFrames; }
    int mostFramesInACommit() const { return m_mostFrames; }
    // Fields named by the UPDATEs since the last reset, whatever their values.
    QSet<QString> writtenFields() const;
    void reset();

private:
    static int onCommit(void* self, sqlite3*, const char*, int frames);
    void exec(const QString& sql);

    sqlite3* m_handle = nullptr;
    QStringList m_triggers;
    int m_commits = 0;
    int m_frames = 0; // frames in the log after the last commit
    int m_lastFrames = 0;
    int m_mostFrames = 0;
};
