#pragma once

#include <QLatin1String>
#include <QString>
#include <QtGlobal>

class Table;
class TableStore;

// A password someone else gave a student (the teacher's reset): it opens his account once, and
// he then chooses his own. Its hash is stored in `psw` like any password, so that every release
// signs him in with it, an older one after a rollback too; that it was given is a mark beside it
// in the user table's key-value table ("given:<IdUser>"), which holds the very hash it marks.
// The mark counts only while `psw` is that hash: any later password of the student, written by
// whatever version, ends it without touching it. Tables that keep each student as a login of a
// guarded server do not come here.
class GivenPasswords {
public:
    // The form an earlier development build wrote into `psw` for a given password: this mark
    // followed by the hash. It is still read, and opening tables that can be written rewrites it.
    static constexpr QLatin1String OldMark{"temporary:"};

    // The hash inside a stored password, of either form.
    static QString hashIn(const QString& psw);

    // `hash` becomes the student's password, marked as given. The mark is written first: a
    // failure between the two writes leaves his old password, beside a mark that matches nothing.
    static void give(TableStore& store, qint64 idUser, const QString& hash);

    // Whether `psw`, the student's stored password, was given to him.
    static bool isGiven(TableStore& store, qint64 idUser, const QString& psw);

    // Rewrites every password of the old form as its hash and a mark, and drops the marks that
    // no longer match their student's password. Only for a user table that can be written.
    static void settle(TableStore& store);

private:
    static bool isOldForm(const QString& psw);
    static void writeMark(Table& users, qint64 idUser, const QString& hash);
};
