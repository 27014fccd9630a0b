#pragma once

#include "Table.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The tables of the trainer, each a SQLite file in one folder, with one cursor each.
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
    // StatDate.db, confusion.db, pairs.db, creating missing files (empty, the exercise base filled).
    // Stops at the first table that cannot be opened and throws its StoreError; the tables
    // opened before it are closed again. Finishes any registration or deletion that a crash
    // interrupted. With DeepCheck::InBackground, `checkFinished` is called on the worker's
    // thread once the background check has its verdict (see awaitFileCheck).
    void open(const QString& folder, DeepCheck deepCheck = DeepCheck::BeforeOpen,
              std::function<void()> checkFinished = {});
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
    void recover();
    // Removes every row of a student from the student tables, in one go per table.
    void purgeStudent(qint64 idUser);

    // A passed exercise of the base is added to the summary (bukva.db) and moves the student on
    // (urokN in user.db): two files, one change. markPass writes, inside the summary's open
    // transaction, the exercise number the student moves on to; finishPass raises urokN to it
    // and clears the mark. A mark left by a crash or an error is finished by recover(), so the
    // exercise is counted either not at all or once, with the student moved on.
    void markPass(qint64 idUser, int nextExercise);
    void finishPass(qint64 idUser);
    // A table that can only be read (its file or its folder write-protected).
    bool writable() const;
    // Throws, naming the first table that can only be read, before a change that would write
    // to several of them (registration, deletion) begins.
    void requireWritable() const;

    // Copies the tables' write-ahead logs back into their files. Copying waits for the disk, so
    // the per-key table copies only when a lesson starts (and when the program ends), never
    // between two keystrokes.
    void checkpoint();

    // Groups many posts into one transaction per table file (for bulk fixtures).
    void beginBulk();
    void commitBulk();

private:
    // After the recovery: ids above every id in any table, key rows for students whose
    // per-key table was lost, and the notes about it.
    void reconcile();
    void keepIdsAbove(qint64 highest);
    void addMissingKeyRows(Table& keys, const QSet<qint64>& students);
    QSet<qint64> studentsIn(Table& table);

    QString m_folder;
    QStringList m_notes;
    std::shared_ptr<FileCheck> m_check;
    std::optional<qint64> m_viewStudent;
};

// Test hook: the n-th post or delete from now on (1 = the next one) throws a StoreError,
// as a failing disk would. 0 switches it off.
namespace StoreFaults {
void failAfter(int operations);
// Test hook: background file checks started from now on do not read until a write needs their
// verdict, as on a machine that never leaves them a processor.
void holdFileChecks(bool hold);
// Test hook: tables opened from now on are taken as write-protected, as for a user without the
// right to write them (the superuser may write any file): Files, every existing table file;
// Folder, their folder as well, so that no file can be made beside them.
enum class Protection { None, Files, Folder };
void protectTables(Protection protection);
} // namespace StoreFaults
