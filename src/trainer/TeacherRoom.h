#pragma once

#include "stats/ClassTable.h"
#include "students/PasswordHash.h"

#include <QString>
#include <QVector>

class TableStore;

// The teacher's room: the class table and, later, the teacher's changes to a student. It opens
// only with the teacher's password (set at the first opening, see TeacherPassword); closed,
// every step of it refuses before it reads or changes anything.
class TeacherRoom {
public:
    explicit TeacherRoom(TableStore& store, PasswordHash passwords = PasswordHash());

    // No password yet: the first opening sets one.
    bool passwordSet() const;
    // Sets the first password and opens the room. Throws VendrixError as TeacherPassword does.
    void setFirstPassword(const QString& password);
    // Opens the room with the password; false (closed) when it is not the teacher's.
    bool open(const QString& password);
    void close() { m_open = false; }
    bool isOpen() const { return m_open; }
    // Only in the open room; false when `current` is not the password.
    bool changePassword(const QString& current, const QString& next);

    QVector<ClassTable::Row> classTable(const ClassTable::Range& range) const;

private:
    void requireOpen() const;

    TableStore& m_store;
    PasswordHash m_passwords;
    bool m_open = false;
};
