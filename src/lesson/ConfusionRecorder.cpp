#include "ConfusionRecorder.h"

#include "store/KeyRows.h"
#include "store/Schema.h"
#include "store/TableStore.h"
#include "store/WeakRows.h"

ConfusionRecorder::ConfusionRecorder(TableStore& store) : m_store(store) {}

void ConfusionRecorder::start(const QString& id) {
    m_id = id;
    m_previous = QChar();
    m_pairs.clear();
    WeakRows::clearExercise(m_store, id);
}

void ConfusionRecorder::wrongKey(QChar expected, QChar typed) {
    m_previous = QChar();
    // Control keys (Enter, Backspace) type no character to confuse with.
    if (m_id.isEmpty() || typed.isNull() || typed.category() == QChar::Other_Control)
        return;
    Table& t = m_store.tblconfusion;
    const QString filter = WeakRows::filter(m_id, WeakScope::Exercise);
    if (t.filter() != filter)
        t.setFilter(filter);
    const QString keys[] = {QString(expected), QString(typed)};
    if (WeakRows::find(t, WeakRows::confusion(), {keys[0], keys[1]})) {
        t.edit();
        try {
            t.setInt(ConfusionField::Count, t.asInt(ConfusionField::Count) + 1);
            t.post();
        } catch (...) {
            t.cancel();
            throw;
        }
        return;
    }
    t.insert();
    try {
        t.setText(ConfusionField::IdUser, m_id);
        t.setInt(ConfusionField::Scope, WeakScope::Exercise);
        t.setText(ConfusionField::Expected, keys[0]);
        t.setText(ConfusionField::Typed, keys[1]);
        t.setInt(ConfusionField::Count, 1);
        t.post();
    } catch (...) {
        t.cancel();
        throw;
    }
}

void ConfusionRecorder::correctKey(QChar current, double seconds) {
    if (!m_previous.isNull() && KeyRows::hasRow(current)) {
        PairSum& sum = m_pairs[QString(m_previous) + current];
        sum.count += 1;
        sum.seconds += seconds;
    }
    firstKey(current);
}

void ConfusionRecorder::firstKey(QChar current) {
    m_previous = KeyRows::hasRow(current) ? current : QChar();
}

void ConfusionRecorder::finish() {
    m_previous = QChar();
    if (m_id.isEmpty() || m_pairs.isEmpty())
        return;
    Table& t = m_store.tblpairs;
    t.setFilter(WeakRows::filter(m_id, WeakScope::Exercise));
    t.beginBulk();
    try {
        for (auto it = m_pairs.cbegin(); it != m_pairs.cend(); ++it) {
            if (WeakRows::find(t, WeakRows::pairs(), {it.key()})) {
                t.edit();
                t.setInt(PairField::Summa, t.asInt(PairField::Summa) + it->count);
                t.setFloat(PairField::Time, t.asFloat(PairField::Time) + it->seconds);
            } else {
                t.insert();
                t.setText(PairField::IdUser, m_id);
                t.setInt(PairField::Scope, WeakScope::Exercise);
                t.setText(PairField::Pair, it.key());
                t.setInt(PairField::Summa, it->count);
                t.setFloat(PairField::Time, it->seconds);
            }
            t.post();
        }
        t.commitBulk();
    } catch (...) {
        if (t.state() != Table::Browsing)
            t.cancel();
        t.rollbackBulk();
        throw;
    }
    m_pairs.clear();
}
