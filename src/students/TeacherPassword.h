#pragma once

#include "PasswordHash.h"

#include <QString>

// The password of the teacher's room on this computer, kept as an Argon2id hash (like the
// students'). The computer's administrator sets it with `sudo vendrix --set-teacher-password`
// into a file that only root may change (systemFile()); the program, which runs as the students
// do, only reads it. Where the students share one account of the computer, whatever that account
// may write a student may also move away or replace: a password kept only there, and offered for
// setting anew when its file is gone, hands the room to whoever moves the file.
//
// A tables folder that an earlier version used may hold the password that version set there
// (teacher.psw): it opens the room while the administrator has set none, and is never written
// again. With neither, or with an administrator's file that cannot be read, the room stays closed
// and says what to do; it never offers to set a password itself.
class TeacherPassword {
public:
    // Where the teacher's password is found.
    enum class Source {
        Administrator, // the administrator's file
        TablesFolder,  // teacher.psw in the tables folder, left by an earlier version
        None,          // none is set: the room stays closed
        Unreadable,    // the administrator's file is there but cannot be read: closed as well
    };

    // `file`: the administrator's file (systemFile() in the program); `tablesFolder`: the folder
    // of the tables (empty: none).
    TeacherPassword(QString file, QString tablesFolder);

    // /etc/vendrix/teacher.psw: one place for the whole computer, whatever the program's prefix,
    // the tables folder or the user, and one that only root may write.
    static QString systemFile();
    // "teacher.psw", the file of an earlier version in the tables folder.
    static QString folderFileName();

    Source source() const;
    // Whether `password` is the teacher's; false whenever the room is closed.
    bool verify(const QString& password) const;
    // Why the room cannot be opened (None, Unreadable) and what to do, in Russian; empty when a
    // password is set.
    QString closedWhy() const;
    // Where the password lives and who changes it, in Russian, for the open room.
    QString note() const;

    // The administrator's command: the password's hash replaces `file` whole (a crash leaves the
    // old file or the new one), readable by everyone and writable by its owner only, in a folder
    // of the same rights, made when missing. Throws VendrixError for an empty password or a file
    // that cannot be written.
    static void setSystem(const QString& file, const QString& password, const PasswordHash& passwords);
    // The command the administrator runs, as the texts name it.
    static const QString Command;

private:
    struct Found {
        Source source = Source::None;
        QString hash;
        QString problem; // why the administrator's file cannot be read
    };
    Found find() const;

    QString m_file;
    QString m_folder;
};
