#pragma once

#include "stats/ClassTable.h"
#include "students/PasswordHash.h"

#include <QString>
#include <QVariantList>
#include <QVector>

class TableStore;

// The teacher's room: the class table and the teacher's changes to a student. It opens only
// with the teacher's password, which the computer's administrator sets (see TeacherPassword), or,
// where the store says so (a guarded lab server), with a teacher's login of the server; closed,
// every step of it refuses before it reads or changes anything. Each change of a student is one
// change of the tables, refused before it begins when they can only be read (StoreError) or when
// a value is out of its range (VendrixError); the student table's cursor is read again.
class TeacherRoom {
public:
    // `passwords` hashes the temporary passwords given to students; `teacherFile` is the
    // administrator's file of the teacher's password, this computer's one when empty
    // (TeacherPassword::systemFile()).
    explicit TeacherRoom(TableStore& store, PasswordHash passwords = PasswordHash(),
                         const QString& teacherFile = QString());
    ~TeacherRoom();
    TeacherRoom(const TeacherRoom&) = delete;
    TeacherRoom& operator=(const TeacherRoom&) = delete;

    // The teacher signs in with his login name and password on the lab's server, which checks
    // them: no password of this computer is asked.
    bool asksLogin() const;
    // Why the room cannot be opened here and what to do (no teacher's password set, or its file
    // unreadable), in Russian; empty when it can. Nothing here ever sets a teacher's password.
    QString closedWhy() const;
    // Where the teacher's password lives and who changes it, in Russian, for the open room.
    QString passwordNote() const;
    // Opens the room with the password; false (closed) when it is not the teacher's. Where the
    // teacher has a login (asksLogin), `login` is its name; ServerLost when the server is away.
    bool open(const QString& password) { return open(QString(), password); }
    bool open(const QString& login, const QString& password);
    // Closed, the teacher's login (if any) is let go.
    void close();
    bool isOpen() const { return m_open; }

    QVector<ClassTable::Row> classTable(const ClassTable::Range& range) const;

    // The student's three norms, in the ranges a registration allows.
    struct Norms {
        int skorost = 20; // characters a minute, 20 to 500
        int aritm = 0;    // arrhythmia in %, 0 to 50
        int error = 0;    // errors in %, 0 to 20
    };
    void setNorms(qint64 idUser, const Norms& norms);
    // The student's norms as stored (only in the open room).
    Norms norms(qint64 idUser) const;
    // The exercise the student types next, 1 to 93.
    void setExercise(qint64 idUser, int exercise);
    // A password the teacher gives a student who forgot his: it opens the account once, and the
    // student then chooses his own.
    void resetPassword(qint64 idUser, const QString& temporary);
    // Every row of the student, as his own deletion removes them; false (nothing changed) when
    // the student is at a lesson on another machine of the lab. Refused (StoreError) where the
    // store lets only the student delete himself.
    bool deleteStudent(qint64 idUser);

    static constexpr int LastExercise = 93;

private:
    void requireOpen() const;
    // The room open, the tables writable and the student there: a change may begin.
    void requireChange(qint64 idUser) const;
    // The deletion itself, where the room may delete.
    bool deleteRows(qint64 idUser);

    TableStore& m_store;
    PasswordHash m_passwords;
    QString m_teacherFile;
    bool m_open = false;
};
