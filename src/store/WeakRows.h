#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class Table;
class TableStore;

// The student-wide steps on confusion.db and pairs.db, whose rows are made on demand: one row per
// student, scope (WeakScope) and what it counts (an expected and a typed character; a pair).
namespace WeakRows {

// What identifies a row of such a table and what adds up when rows meet.
struct Layout {
    QVector<int> keyFields;
    QVector<int> intFields;
    QVector<int> floatFields;
};
const Layout& confusion();
const Layout& pairs();

// The filter of a student's rows of one scope: "(IdUser='id')and(scope=n)".
QString filter(const QString& id, int scope);

// Moves the cursor to the row of its view whose key fields hold `keys`; false when none does.
bool find(Table& table, const Layout& layout, const QStringList& keys);

// Deletes every row of the table's current view, all or none.
void deleteView(Table& table);

// Empties the student's current-exercise rows of both tables, as the lesson start zeroes bukva2.db.
void clearExercise(TableStore& store, const QString& id);

// Adds the student's current-exercise rows to their summary rows (made where missing), each table
// in one transaction that also marks the exercise rows as added: rows already added are not added
// again. The exercise rows stay.
void addToSummary(TableStore& store, const QString& id);

} // namespace WeakRows
