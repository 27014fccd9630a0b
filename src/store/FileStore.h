/*
 * Backend that keeps the tables as separate SQLite files. A student change is bracketed by the
 * student journal's begin, end and purge, and a pass by its mark and finish, not by a transaction.
 * So the generic change hooks do nothing, and claiming or rereading students is a no-op whose
 * claim always succeeds. A background file check started at open is held in m_check and shared
 * with every table.
 */
#pragma once

#include "IdReconciler.h"
#include "StoreBackend.h"
#include "StudentJournal.h"

#include <memory>

class FileCheck;

// The tables as SQLite files in one folder. A change of several files is made whole by the
// student journal's marks, not by a transaction; each machine has its own students.
class FileStore : public StoreBackend {
public:
    explicit FileStore(TableStore& store, BackendOptions options = {})
        : StoreBackend(store, std::move(options)), m_journal(store), m_reconciler(store) {}

    void checkFolder(const QString& folder) const override;
    void open(const QString& folder, TableStore::DeepCheck deepCheck, std::function<void()> checkFinished,
              QStringList& notes) override;
    void close() override;

    bool fileCheckFinished() const override;
    void awaitFileCheck() override;
    void checkpoint() override;

    void beginStudentChange(qint64 idUser, TableStore::StudentChange kind) override {
        m_journal.begin(idUser, kind);
    }
    void endStudentChange(qint64 idUser) override { m_journal.end(idUser); }
    void abandonStudentChange(qint64 idUser) override;
    void purgeStudent(qint64 idUser) override { m_journal.purge(idUser); }
    void beginChange() override {}
    void commitChange() override {}
    // No transaction is ever begun here, so there is never anything to roll back.
    bool rollbackChange() override { return false; }

    bool claimStudent(qint64) override { return true; }
    void releaseStudent() override {}
    void readStudentsAgain() override {}

    void markPass(qint64 idUser, int nextExercise) override { m_journal.markPass(idUser, nextExercise); }
    void finishPass(qint64 idUser) override { m_journal.finishPass(idUser); }

private:
    StudentJournal m_journal;
    IdReconciler m_reconciler;
    std::shared_ptr<FileCheck> m_check;
};
