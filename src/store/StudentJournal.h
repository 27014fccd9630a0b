#pragma once

#include "TableStore.h"

// The journal of student changes kept in the table files themselves. A change that spans the
// four student tables (registration, deletion) is marked in user.db before it starts and cleared
// when it is complete; a pass is marked in bukva.db inside the summary's own transaction. An
// opening after a crash finishes or undoes what the marks say, so that no student is left half
// made, half deleted, or with an exercise counted but not moved on.
class StudentJournal {
public:
    explicit StudentJournal(TableStore& store) : m_store(store) {}

    void begin(qint64 idUser, TableStore::StudentChange kind);
    void end(qint64 idUser);
    // Every row of the student removed (a registration undone, a deletion finished).
    void purge(qint64 idUser);
    // Finishes or undoes what a crash or an error left marked.
    void recover();

    void markPass(qint64 idUser, int nextExercise);
    void finishPass(qint64 idUser);

private:
    void undoUnmarkedRegistration();
    TableStore& m_store;
};
