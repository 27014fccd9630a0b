#pragma once

#include <QString>
#include <QVariant>
#include <QVector>
#include <vector>

// A table file made ready before its Table takes it: checked without writing anything (or
// built when it was missing) and connected to. No Table object is touched, so any thread can
// do it (see TableStore::prepare); the connection is handed to the thread that will use it.
// A connection that no table took is closed with this object.
struct PreparedFile {
    PreparedFile() = default;
    ~PreparedFile();
    PreparedFile(PreparedFile&& other) noexcept;
    PreparedFile& operator=(PreparedFile&& other) noexcept;
    PreparedFile(const PreparedFile&) = delete;
    PreparedFile& operator=(const PreparedFile&) = delete;

    QString path;
    bool fresh = false;     // built just now: empty, or the exercise base for uprtekst.db
    bool readOnly = false;  // existing, and the file or its folder is write-protected
    bool logBeside = false; // existing, with a write-ahead log beside it (after a crash)
    QString error;          // not empty: the table cannot be opened, and this says why
    QString connection;     // the open Qt connection to the file, until a table takes it
    // The rows of the table's first view (no filter, key order) read ahead, with the statement
    // that reads them; the statement is empty when nothing was read ahead.
    QString viewSql;
    QVector<QVector<QVariant>> view;

private:
    void dropConnection();
};

// The five files in the order the tables open, up to the first that cannot be opened; the
// student list of user.db is read ahead.
struct PreparedTables {
    QString folder;
    std::vector<PreparedFile> files;
};
