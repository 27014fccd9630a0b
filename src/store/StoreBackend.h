#pragma once

#include "LessonRows.h"
#include "Schema.h"
#include "TableBackend.h"
#include "TableStore.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// What the owner of a store may put between the store and its tables. Unset, each does what the
// program always does.
struct BackendOptions {
    // Wraps the backend of every table as it opens (a watch over its writes, for instance).
    std::function<std::unique_ptr<TableBackend>(std::unique_ptr<TableBackend>, const TableSchema&)> wrapTable;
    // Whether a table file, or its folder, may be written; else what the file system says.
    std::function<bool(const QFileInfo&)> writable;
    // The deep check of the files reads only when a write needs its verdict, never on its own.
    bool checkWhenNeeded = false;
    // Called right after each transaction that the server commits, before anything is read back.
    std::function<void()> afterCommit;
};

// Where a store keeps its tables, and what follows from that: how the tables are opened and what
// an opening mends, how a change of several tables is made whole, how a student is taken by one
// machine. The files of a folder (FileStore) or the lab's server (ServerStore).
class StoreBackend {
public:
    StoreBackend(TableStore& store, BackendOptions options) : m_store(store), m_options(std::move(options)) {}
    virtual ~StoreBackend() = default;
    StoreBackend(const StoreBackend&) = delete;
    StoreBackend& operator=(const StoreBackend&) = delete;

    // Throws before anything is closed when the tables cannot be where the store is asked for.
    virtual void checkFolder(const QString& folder) const { Q_UNUSED(folder); }
    // Opens every table of the store; what the user must be told is added to `notes`.
    virtual void open(const QString& folder, TableStore::DeepCheck deepCheck,
                      std::function<void()> checkFinished, QStringList& notes) = 0;
    // After every table is closed: the backend lets go of what it holds.
    virtual void close() = 0;
    // The server's settings; nothing with files.
    virtual const ServerSettings* server() const { return nullptr; }
    // Where the tables are, as the user is told: the folder given to open(), or the server.
    virtual QString place(const QString& folder) const { return folder; }
    virtual QVector<QVariantList> query(const QString& sql, const QVector<QVariant>& values);

    virtual bool fileCheckFinished() const { return true; }
    virtual void awaitFileCheck() {}
    virtual void checkpoint() {}

    virtual void beginStudentChange(qint64 idUser, TableStore::StudentChange kind) = 0;
    virtual void endStudentChange(qint64 idUser) = 0;
    virtual void abandonStudentChange(qint64 idUser) = 0;
    virtual void purgeStudent(qint64 idUser) = 0;
    virtual void beginChange() = 0;
    virtual void commitChange() = 0;
    virtual bool rollbackChange() = 0;
    // Runs `work` as one change: committed whole, or rolled back and its error passed on.
    void inOneChange(const std::function<void()>& work);

    virtual bool claimStudent(qint64 idUser) = 0;
    virtual void releaseStudent() = 0;
    virtual void readStudentsAgain() = 0;

    virtual void markPass(qint64 idUser, int nextExercise) = 0;
    virtual void finishPass(qint64 idUser) = 0;
    virtual void endLesson(const std::function<void()>& writeDay, const LessonRows::Row* lesson) = 0;

    // The students' passwords and accounts. Where the tables keep a student as rows with his
    // password's hash (the files, a server without the guard), the caller's own way is taken:
    // `checkHash`, `writeRows`, `deleteRows`, `writeHash`, `hashIsTemporary` work on those rows.
    // A guarded server keeps each student as a login of his own and ignores them.
    //
    // Whether `password` is the student's; on a guarded server it is his login, which the
    // server checks, and which claimStudent then takes for his rows.
    virtual bool logIn(qint64 idUser, const QString& password,
                       const std::function<bool(const QString&)>& checkHash) {
        Q_UNUSED(idUser);
        return checkHash(password);
    }
    // A new student with his rows; returns his IdUser, and the student list stands on him.
    virtual qint64 registerStudent(const StudentAccount& student, const std::function<qint64()>& writeRows) {
        Q_UNUSED(student);
        return writeRows();
    }
    // The signed-in student and every row of his goes.
    virtual void deleteStudent(qint64 idUser, const std::function<void()>& deleteRows) {
        Q_UNUSED(idUser);
        deleteRows();
    }
    // The signed-in student's own new password.
    virtual void changePassword(qint64 idUser, const QString& password,
                                const std::function<void()>& writeHash) {
        Q_UNUSED(idUser);
        Q_UNUSED(password);
        writeHash();
    }
    // The signed-in student logged in with a password someone else gave him (a teacher's
    // reset, a one-time password of a move) and must choose his own before he goes on.
    virtual bool mustChangePassword(qint64 idUser, const std::function<bool()>& hashIsTemporary) {
        Q_UNUSED(idUser);
        return hashIsTemporary();
    }

    // The teacher's room. Where the teacher's password is the caller's own (a file of the tables
    // folder), `checkPassword` checks it and the login name is not asked. A guarded server takes
    // a teacher's login role instead (teachersLogIn): the server checks it, and the tables read
    // every student's rows and make the teacher's changes over it until teacherLogOut.
    virtual bool teachersLogIn() const { return false; }
    virtual bool teacherLogIn(const QString& login, const QString& password,
                              const std::function<bool(const QString&)>& checkPassword) {
        Q_UNUSED(login);
        return checkPassword(password);
    }
    virtual void teacherLogOut() {}
    // A password the teacher gives a student: `writeHash` stores it where the caller keeps hashes.
    virtual void resetPassword(qint64 idUser, const QString& password,
                               const std::function<void()>& writeHash) {
        Q_UNUSED(idUser);
        Q_UNUSED(password);
        writeHash();
    }
    // The teacher deletes a student: `deleteRows` does it, and says whether it could.
    virtual bool removeStudent(qint64 idUser, const std::function<bool()>& deleteRows) {
        Q_UNUSED(idUser);
        return deleteRows();
    }

    // Deletes every row of a student, the user row last, one statement per table.
    static void deleteStudentRows(TableStore& store, qint64 idUser);
    // Reads the student's tables again after a change that was stored.
    static void readBackStudentTables(TableStore& store);

protected:
    // The backend of a table as the owner wants it (wrapped, or as it is).
    std::unique_ptr<TableBackend> wrapped(std::unique_ptr<TableBackend> table,
                                          const TableSchema& schema) const;

    TableStore& m_store;
    BackendOptions m_options;
};
