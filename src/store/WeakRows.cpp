/*
 * Sums a student's exercise rows into summary rows for the confusion and pairs tables, working
 * through the Table cursor and its filters. Each table's Layout names the fields that make a row's
 * key and the fields that add up. addToSummary reads the pending exercise view into Sums, then,
 * inside one bulk transaction, adds them to matching summary rows or inserts new ones. In the same
 * transaction it marks the exercise rows as ExerciseAdded, so a repeated call finds nothing
 * pending. clearExercise deletes both tables' exercise rows, whether added or not.
 */
#include "WeakRows.h"

#include "Schema.h"
#include "TableStore.h"

namespace WeakRows {

// The two tables share the place of their student and scope fields.
static_assert(int(ConfusionField::IdUser) == int(PairField::IdUser) &&
              int(ConfusionField::Scope) == int(PairField::Scope));

const Layout& confusion() {
    // Confusion rows are keyed by the expected and the typed character and sum one count; they
    // have no float fields.
    static const Layout l{{ConfusionField::Expected, ConfusionField::Typed}, {ConfusionField::Count}, {}};
    return l;
}

const Layout& pairs() {
    // Pair rows are keyed by the pair and sum an integer and a float field.
    static const Layout l{{PairField::Pair}, {PairField::Summa}, {PairField::Time}};
    return l;
}

QString filter(const QString& id, int scope) {
    // The Exercise scope takes in every scope except Summary, so it covers both pending and
    // already-added exercise rows.
    if (scope == WeakScope::Exercise) // added to the summary or not
        return QStringLiteral("(IdUser='%1')and(scope<>%2)").arg(id).arg(WeakScope::Summary);
    return QStringLiteral("(IdUser='%1')and(scope=%2)").arg(id).arg(scope);
}

namespace {

// The exercise rows not yet added to the summary.
QString pendingFilter(const QString& id) {
    return QStringLiteral("(IdUser='%1')and(scope=%2)").arg(id).arg(WeakScope::Exercise);
}

// Marks the student's exercise rows as added to the summary.
void markAdded(Table& table, const QString& id) {
    // The marked rows still match this wide filter, so the loop skips the ones already added by
    // checking their scope.
    table.setFilter(filter(id, WeakScope::Exercise));
    for (table.first(); !table.eof(); table.next()) {
        if (table.asInt(ConfusionField::Scope) != WeakScope::Exercise)
            continue;
        table.edit();
        table.setInt(ConfusionField::Scope, WeakScope::ExerciseAdded);
        table.post();
    }
}

QString keyOf(const Table& table, const Layout& layout, int row) {
    QString key;
    for (int pos : layout.keyFields)
        key += table.value(row, pos).toString() + QChar(0);
    return key;
}

QString keyOf(const QStringList& keys) {
    QString key;
    for (const QString& k : keys)
        key += k + QChar(0);
    return key;
}

struct Sums {
    QStringList keys;
    QVector<qint64> ints;
    QVector<double> floats;
};

// The rows of the current view, summed by key.
QVector<Sums> readView(Table& table, const Layout& layout) {
    QVector<Sums> rows;
    for (int row = 0; row < table.recordCount(); ++row) {
        Sums s;
        for (int pos : layout.keyFields)
            s.keys << table.value(row, pos).toString();
        for (int pos : layout.intFields)
            s.ints << table.value(row, pos).toLongLong();
        for (int pos : layout.floatFields)
            s.floats << table.value(row, pos).toDouble();
        rows << s;
    }
    return rows;
}

void addRows(Table& table, const Layout& layout, const QString& id, const QVector<Sums>& rows) {
    table.setFilter(filter(id, WeakScope::Summary));
    for (const Sums& s : rows) {
        // When a summary row with the same key exists, its sums grow: a count of 3 plus an
        // exercise count of 2 posts 5.
        if (find(table, layout, s.keys)) {
            table.edit();
            for (int i = 0; i < layout.intFields.size(); ++i)
                table.setInt(layout.intFields[i], table.asInt(layout.intFields[i]) + s.ints[i]);
            for (int i = 0; i < layout.floatFields.size(); ++i)
                table.setFloat(layout.floatFields[i], table.asFloat(layout.floatFields[i]) + s.floats[i]);
        } else {
            table.insert();
            // IdUser and Scope use ConfusionField positions for both tables; the static_assert
            // holds them equal to PairField's.
            table.setText(ConfusionField::IdUser, id);
            table.setInt(ConfusionField::Scope, WeakScope::Summary);
            for (int i = 0; i < layout.keyFields.size(); ++i)
                table.setText(layout.keyFields[i], s.keys[i]);
            for (int i = 0; i < layout.intFields.size(); ++i)
                table.setInt(layout.intFields[i], s.ints[i]);
            for (int i = 0; i < layout.floatFields.size(); ++i)
                table.setFloat(layout.floatFields[i], s.floats[i]);
        }
        table.post();
    }
}

struct Part {
    Table* table;
    const Layout* layout;
};

} // namespace

bool find(Table& table, const Layout& layout, const QStringList& keys) {
    const QString wanted = keyOf(keys);
    for (int row = 0; row < table.recordCount(); ++row) {
        if (keyOf(table, layout, row) == wanted) {
            table.moveTo(row);
            return true;
        }
    }
    return false;
}

void deleteView(Table& table) {
    // An empty view returns before any transaction is opened.
    if (table.recordCount() == 0)
        return;
    table.beginBulk();
    try {
        table.first();
        // No next() is called: each pass deletes the row under the cursor until the view reaches
        // eof.
        while (!table.eof())
            table.deleteRow();
        table.commitBulk();
    } catch (...) {
        // Any exception rolls back every delete and is rethrown, so the view loses all its rows or
        // none.
        table.rollbackBulk();
        throw;
    }
}

void clearExercise(TableStore& store, const QString& id) {
    for (Table* t : {&store.tblconfusion, &store.tblpairs}) {
        t->setFilter(filter(id, WeakScope::Exercise));
        deleteView(*t);
    }
}

void addToSummary(TableStore& store, const QString& id) {
    for (const Part& part : {Part{&store.tblconfusion, &confusion()}, Part{&store.tblpairs, &pairs()}}) {
        Table& t = *part.table;
        t.setFilter(pendingFilter(id));
        const QVector<Sums> rows = readView(t, *part.layout);
        // A table with nothing pending opens no transaction, as on a second call after every
        // exercise row has been marked.
        if (rows.isEmpty())
            continue;
        t.beginBulk();
        try {
            addRows(t, *part.layout, id, rows);
            // Marking happens in the same transaction as the adding, so a failure leaves the rows
            // pending, to be summed once later and never twice.
            markAdded(t, id);
            t.commitBulk();
        } catch (...) {
            t.rollbackBulk();
            throw;
        }
    }
}

} // namespace WeakRows
