#pragma once

#include "ServerSettings.h"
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
    // StatDate.db, confusion.db, pairs.db, lessons.db, creating missing files (empty, the exercise base
    // filled). Stops at the first table that cannot be opened and throws its StoreError; the tables opened
    // before it are closed again. Finishes any registration or deletion that a crash interrupted. With
    // DeepCheck::InBackground, `checkFinished` is called on the worker's thread once the background check has
    // its verdict (see awaitFileCheck).
    void open(const QString& folder, DeepCheck deepCheck = DeepCheck::BeforeOpen,
              std::function<void()> checkFinished = {});
    // The lab's server that open() takes the tables from instead of the folder's files (checked,
    // or made when the database is empty); nothing: the files, as always.
    void setServer(const std::optional<ServerSettings>& server) { m_serverSettings = server; }
    bool onServer() const { return m_server != nullptr; }
    // The open server's settings (only while onServer()).
    const ServerSettings& serverSettings() const;
    // A statement of the program's own bookkeeping on the server's connection, inside the
    // transaction of beginChange when one is open (only while onServer()).
    QVector<QVariantList> serverQuery(const QString& sql, const QVector<QVariant>& values = {});
    // Every table, in the order they open.
    QList<Table*> tables();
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
    void recover();
    // Removes every row of a student from the student tables, in one go per table.
    void purgeStudent(qint64 idUser);

    // On the server, a change of several tables (registration, deletion) is one transaction,
    // all or nothing, and needs no marks; with files these do nothing and the marks above serve.
    // Committing and rolling back read every table's view again.
    void beginChange();
    void commitChange();
    void rollbackChange();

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
    // After the recovery: ids above every id in any table, key rows for students whose
    // per-key table was lost, and the notes about it.
    void reconcile();
    void keepIdsAbove(qint64 highest);
    void addMissingKeyRows(Table& keys, const QSet<qint64>& students);
    QSet<qint64> studentsIn(Table& table);

    void openOnServer(const ServerSettings& server);

    QString m_folder;
    QStringList m_notes;
    std::optional<ServerSettings> m_serverSettings;
    std::shared_ptr<ServerLink> m_server;
    std::optional<qint64> m_claimed;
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
// Test hook: tables opened by a folder from now on are kept on this server instead, each folder
// in a schema of its own named after it, so that suites written for files run on the server.
void serveFoldersFrom(const std::optional<ServerSettings>& server);
// The server that a folder's tables are kept on under that hook.
std::optional<ServerSettings> serverFor(const QString& folder);
} // namespace StoreFaults
