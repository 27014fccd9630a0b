#pragma once

#include "Table.h"

#include <QDate>
#include <QString>
#include <functional>

// The five tables of the trainer, each a SQLite file in one folder, with one cursor each.
class TableStore {
public:
    TableStore();
    ~TableStore();
    TableStore(const TableStore&) = delete;
    TableStore& operator=(const TableStore&) = delete;

    // How opening checks every page of the existing files: before open returns, or on a
    // worker thread while the program goes on (writes wait for it; see awaitFileCheck).
    enum class DeepCheck { BeforeOpen, InBackground };

    // Opens the five tables from `folder` in the order user.db, uprtekst.db, bukva.db,
    // bukva2.db, StatDate.db, creating missing files (empty, the exercise base filled).
    // Stops at the first table that cannot be opened and throws its StoreError; the tables
    // opened before it are closed again. Finishes any registration or deletion that a crash
    // interrupted. With DeepCheck::InBackground, `checkFinished` is called on the worker's
    // thread once the background check has its verdict (see awaitFileCheck).
    void open(const QString& folder, DeepCheck deepCheck = DeepCheck::BeforeOpen,
              std::function<void()> checkFinished = {});
    QString folder() const { return m_folder; }
    void close();

    // The background check of the files: whether its verdict is in, and taking it. A damaged
    // file closes every table and throws its StoreError (as opening would have).
    bool fileCheckFinished() const;
    void awaitFileCheck();

    Table tbluser;
    Table tblurok;
    Table tblbukva;
    Table tblbukva2;
    Table tblStatDate;

    // Binds the per-student views to the current student (the current row of tbluser):
    // "IdUser='id'" on bukva.db and bukva2.db, "(IdUser='id')and(Date='today')" on StatDate.db,
    // then first row of bukva2.db, bukva.db and StatDate.db.
    void userTbl(const QDate& today);
    // The IdUser of the current student as decimal text (empty when there is none).
    QString currentUserId() const;

    // A change that spans the four student tables (registration, deletion) is marked before
    // it starts and cleared when it is complete. A mark left by a crash or an error is undone
    // (registration: every row of that student removed) or finished (deletion) by recover().
    enum class StudentChange { Registration, Deletion };
    void beginStudentChange(qint64 idUser, StudentChange kind);
    void endStudentChange(qint64 idUser);
    void recover();
    // Removes every row of a student from the four tables, in one go per table.
    void purgeStudent(qint64 idUser);

    // Copies the tables' write-ahead logs back into their files. Copying waits for the disk, so
    // the per-key table copies only when a lesson starts (and when the program ends), never
    // between two keystrokes.
    void checkpoint();

    // Groups many posts into one transaction per table file (for bulk fixtures).
    void beginBulk();
    void commitBulk();

private:
    QString m_folder;
    std::shared_ptr<FileCheck> m_check;
};

// Test hook: the n-th post or delete from now on (1 = the next one) throws a StoreError,
// as a failing disk would. 0 switches it off.
namespace StoreFaults {
void failAfter(int operations);
// Test hook: background file checks started from now on do not read until a write needs their
// verdict, as on a machine that never leaves them a processor.
void holdFileChecks(bool hold);
}
