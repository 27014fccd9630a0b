#pragma once

#include <QSet>
#include <QStringList>

class Table;
class TableStore;

// Mends what files lost or built anew at an opening leave out of step: the student table's
// counter stays above every id that rows of other tables carry, students whose key rows were
// lost get them back (at zero), and the user is told what was lost.
class IdReconciler {
public:
    explicit IdReconciler(TableStore& store) : m_store(store) {}
    void reconcile(QStringList& notes);

private:
    void keepIdsAbove(qint64 highest);
    void addMissingKeyRows(Table& keys, const QSet<qint64>& students);
    static QSet<qint64> studentsIn(Table& table);

    TableStore& m_store;
};
