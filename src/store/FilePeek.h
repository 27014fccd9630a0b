#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// A read-only look into a table file through SQLite's own interface, lighter than a Qt
// connection. Without a log beside it, the file is read as immutable: no lock, no side file is
// made. With one (a table of ours after a crash), its last commits must be seen, so it is read
// together with its log. Errors are thrown as their text (a QString).
class FilePeek {
public:
    FilePeek(const QString& path, bool logBeside);
    ~FilePeek();
    FilePeek(const FilePeek&) = delete;
    FilePeek& operator=(const FilePeek&) = delete;

    // The first column of every row of `sql`, with `value` bound to its one placeholder if given.
    QStringList column(const QString& sql, const QString& value = QString());
    // The connection, for sqlite3_interrupt from another thread.
    sqlite3* handle() const { return m_db; }

private:
    QString error() const;
    sqlite3* m_db = nullptr;
};
