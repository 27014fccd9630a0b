#pragma once

#include "LessonRows.h"
#include "ServerSettings.h"
#include "Table.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class StoreBackend;

// A new student as registration gives him: his name, his norms, the password he chose, the day
// of his first row of days.
struct StudentAccount {
    QString name;
    int skorost = 0;
    int aritm = 0;
    int error = 0;
    QString password;
    QDate today;
};

// The tables of the trainer, with one cursor each: SQLite files in one folder, or the lab's
// PostgreSQL database, as the store's backend (StoreBackend) keeps them.
class TableStore {
public:
    TableStore();
    ~TableStore();
    TableStore(const TableStore&) = delete;
    TableStore& operator=(const TableStore&) = delete;

    // How opening checks every page of the existing files: before open returns, or on a
    // worker thread while the program goes on (writes wait for it; see awaitFileCheck).
    enum class DeepCheck { BeforeOpen, InBackground };

    // Opens the tables from `folder` in the order user.db, uprtekst.db, bukva.db, bukva2.db,
    // StatDate.db, confusion.db, pairs.db, lessons.db, creating missing files (empty, the exercise base
    // filled). Stops at the first table that cannot be opened and throws its StoreError; the tables opened
    // before it are closed again. Finishes any registration or deletion that a crash interrupted. With
    // DeepCheck::InBackground, `checkFinished` is called on the worker's thread once the background check has
    // its verdict (see awaitFileCheck).
    void open(const QString& folder, DeepCheck deepCheck = DeepCheck::BeforeOpen,
              std::function<void()> checkFinished = {});
    // The lab's server that open() takes the tables from instead of the folder's files (checked,
    // or made when the database is empty); nothing: the files, as always.
    void setServer(const std::optional<ServerSettings>& server);
    // What keeps the tables of a folder that open() is given: its owner's choice (the program
    // takes the files or its lab's server; a test run may keep each folder in a schema of its own).
    using BackendFactory = std::function<std::unique_ptr<StoreBackend>(TableStore&, const QString& folder)>;
    void setBackendFactory(BackendFactory factory) { m_factory = std::move(factory); }
    // Where the open tables are, as the user is told: the folder, or the server's address
    // without a password. Empty while nothing is open.
    QString place() const;
    bool onServer() const;
    // The open server's settings (only while onServer()).
    const ServerSettings& serverSettings() const;
    // A statement on the server's connection, inside the transaction of beginChange when one is
    // open (only while onServer()).
    QVector<QVariantList> serverQuery(const QString& sql, const QVector<QVariant>& values = {});
    // Every table, in the order they open.
    QList<Table*> tables();
    // The tables of the students' rows beside user.db, keyed by IdUser: bukva.db, bukva2.db,
    // StatDate.db, confusion.db, pairs.db, lessons.db. With user.db, every table a student's
    // change may write.
    QList<Table*> studentTables();
    QList<const Table*> studentTables() const;
    QString folder() const { return m_folder; }
    void close();
    // What the last opening found that the user must be told, one Russian paragraph each:
    // tables built anew while others held students' rows (and what became of those rows),
    // tables that cannot be written.
    const QStringList& openingNotes() const { return m_notes; }

    // The background check of the files: whether its verdict is in, and taking it. A damaged
    // file closes every table and throws its StoreError (as opening would have).
    bool fileCheckFinished() const;
    void awaitFileCheck();

    Table tbluser;
    Table tblurok;
    Table tblbukva;
    Table tblbukva2;
    Table tblStatDate;
    // Made empty when missing (a folder of an older version has none): they only gain rows.
    Table tblconfusion;
    Table tblpairs;
    Table tbllessons;

    // Binds the per-student views to the current student (see setViewStudent):
    // "IdUser='id'" on bukva.db and bukva2.db, "(IdUser='id')and(Date='today')" on StatDate.db,
    // then first row of bukva2.db, bukva.db and StatDate.db.
    void userTbl(const QDate& today);
    // The IdUser of the current student as decimal text (empty when there is none): the view
    // student when one is set, else the current row of tbluser.
    QString currentUserId() const;
    // The student the per-student views belong to. Unset, they follow the current row of
    // tbluser. The trainer sets the student whose password was last accepted (0: nobody yet), so
    // that moving through the student list never binds another student's statistics.
    void setViewStudent(std::optional<qint64> idUser) { m_viewStudent = idUser; }
    std::optional<qint64> viewStudent() const { return m_viewStudent; }

    // A change that spans the four student tables (registration, deletion) is marked before
    // it starts and cleared when it is complete. A mark left by a crash or an error is undone
    // (registration: every row of that student removed) or finished (deletion) by recover().
    enum class StudentChange { Registration, Deletion };
    void beginStudentChange(qint64 idUser, StudentChange kind);
    void endStudentChange(qint64 idUser);
    // A student change that failed is settled at once: taken back whole where the tables keep
    // it in one transaction (the rows stay as they were before it), else every row of the
    // student is removed (a registration undone, a deletion finished) and the mark cleared.
    void abandonStudentChange(qint64 idUser);
    // Removes every row of a student from the student tables, in one go per table.
    void purgeStudent(qint64 idUser);

    // On the server, a change of several tables (registration, deletion) is one transaction,
    // all or nothing, and needs no marks; with files these do nothing and the marks above serve.
    // Committing and rolling back read every table's view again. rollbackChange says whether it
    // took anything back (then the views were read anew).
    void beginChange();
    void commitChange();
    bool rollbackChange();

    // A student whose password was accepted is taken for this machine: on the server, another
    // machine that asks for the same student is refused (false) until this one lets go, or its
    // connection ends. The student taken before is let go. With files, always true.
    bool claimStudent(qint64 idUser);
    void releaseStudent();
    // On the server, reads the student list again, with the registrations and deletions made on
    // the lab's other machines; the current student stays current. With files, nothing to do.
    void readStudentsAgain();

    // A passed exercise of the base is added to the summary (bukva.db) and moves the student on
    // (urokN in user.db): two files, one change. markPass writes, inside the summary's open
    // transaction, the exercise number the student moves on to; finishPass raises urokN to it
    // and clears the mark. A mark left by a crash or an error is finished by recover(), so the
    // exercise is counted either not at all or once, with the student moved on.
    void markPass(qint64 idUser, int nextExercise);
    void finishPass(qint64 idUser);
    // The student's row of user.db as stored, in the order of its fields (UserField), the
    // password included; empty when there is no such student.
    QVariantList userRow(qint64 idUser);
    // How many rows of the student `table` holds (a table of the students' rows).
    qint64 studentRowCount(Table& table, qint64 idUser);
    // Sets fields (UserField positions) of one student's row of user.db to the values, in one
    // statement and one change; the student list is read again, its cursor kept on its row.
    void changeStudent(qint64 idUser, const QList<QPair<int, QVariant>>& fields);

    // A lesson's end: `writeDay` posts the day's totals (StatDate.db), and the lesson, when there
    // is one to keep, becomes a row of lessons.db in the same change: a failure or a crash leaves
    // both or neither (with files a mark in the day's transaction carries the row, and recover()
    // adds it when a crash came before). Throws what a write throws, the day's post rolled back.
    void endLesson(const std::function<void()>& writeDay, const LessonRows::Row* lesson);

    // The students' passwords and accounts, as the backend keeps them (see StoreBackend): the
    // callbacks are the caller's way with the rows of the tables and their password hashes,
    // which a guarded server, keeping each student as a login of his own, does not take.
    // logIn: whether the password is the student's (on a guarded server, his login, which the
    // next claimStudent takes for his rows); ServerLost when the server is away.
    bool logIn(qint64 idUser, const QString& password, const std::function<bool(const QString&)>& checkHash);
    qint64 registerStudent(const StudentAccount& student, const std::function<qint64()>& writeRows);
    void deleteStudent(qint64 idUser, const std::function<void()>& deleteRows);
    void changePassword(qint64 idUser, const QString& password, const std::function<void()>& writeHash);
    bool mustChangePassword(qint64 idUser, const std::function<bool()>& hashIsTemporary);

    // The teacher's room, as the backend keeps the teacher's password (see StoreBackend):
    // teachersLogIn says that the teacher signs in with a login of the lab's server (his name and
    // password, which the server checks) rather than with the password `checkPassword` checks.
    // teacherLogIn: whether the teacher's; ServerLost when the server is away. Until teacherLogOut
    // the tables read every student's rows over the teacher's login and change them over it.
    bool teachersLogIn() const;
    bool teacherLogIn(const QString& login, const QString& password,
                      const std::function<bool(const QString&)>& checkPassword);
    void teacherLogOut();
    // A temporary password for a student, from the teacher: `writeHash` stores its hash where the
    // tables keep hashes; a guarded server keeps it as the student's login instead.
    void resetPassword(qint64 idUser, const QString& password, const std::function<void()>& writeHash);
    // The teacher deletes a student with `deleteRows`, which says whether it could; a guarded
    // server refuses (StoreError): a student deletes himself there, with his own password.
    bool removeStudent(qint64 idUser, const std::function<bool()>& deleteRows);

    // A table that can only be read (its file or its folder write-protected).
    bool writable() const;
    // Throws, naming the first table that can only be read, before a change that would write
    // to several of them (registration, deletion) begins.
    void requireWritable() const;

    // Copies the tables' write-ahead logs back into their files. Copying waits for the disk, so
    // the per-key table copies only when a lesson starts (and when the program ends), never
    // between two keystrokes.
    void checkpoint();
    // The current student's rows of the exercise (bukva2.db) start from zero, in one statement,
    // whatever the rows read earlier say: a keystroke that the lab's server stored while its
    // answer was lost (taken as not stored) is cleared as well, and never reaches the summary.
    void clearExerciseKeys();

    // Groups many posts into one transaction per table file (for bulk fixtures).
    void beginBulk();
    void commitBulk();

private:
    StoreBackend& backend() const;

    QString m_folder;
    QStringList m_notes;
    BackendFactory m_factory;
    std::unique_ptr<StoreBackend> m_backend;
    std::optional<qint64> m_viewStudent;
};
