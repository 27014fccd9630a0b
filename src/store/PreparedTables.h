#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

// What a table needs from its file before a connection is made: the file checked without
// writing anything, or built when it was missing. No connection and no Table object is
// touched, so any thread can do it (see TableStore::prepare).
struct PreparedFile {
    QString path;
    bool fresh = false;     // built just now: empty, or the exercise base for uprtekst.db
    bool readOnly = false;  // existing, and the file or its folder is write-protected
    bool logBeside = false; // existing, with a write-ahead log beside it (after a crash)
    QString error;          // not empty: the table cannot be opened, and this says why
    // The rows of the table's first view (no filter, key order) read ahead, with the statement
    // that reads them; the statement is empty when nothing was read ahead.
    QString viewSql;
    QVector<QVector<QVariant>> view;
};

// The five files in the order the tables open, up to the first that cannot be opened; the
// student list of user.db is read ahead.
struct PreparedTables {
    QString folder;
    QVector<PreparedFile> files;
};
