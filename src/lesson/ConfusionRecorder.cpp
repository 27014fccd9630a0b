/*
 * Sums a lesson's confusions and timed pairs of keys in two hashes keyed by two-character strings,
 * and adds them to the student's current-exercise rows at finish. start must come first: it sets
 * the student id that finish and write need and empties the stored rows. Between start and finish,
 * wrongKey and correctKey feed the sums, with m_previous linking consecutive correct keys.
 */
#include "ConfusionRecorder.h"

#include "store/KeyRows.h"
#include "store/Schema.h"
#include "store/TableStore.h"
#include "store/WeakRows.h"

ConfusionRecorder::ConfusionRecorder(TableStore& store) : m_store(store) {}

void ConfusionRecorder::start(const QString& id) {
    m_id = id;
    m_previous = QChar();
    m_confusions.clear();
    m_pairs.clear();
    WeakRows::clearExercise(m_store, id);
}

void ConfusionRecorder::wrongKey(QChar expected, QChar typed) {
    m_previous = QChar();
    // Control keys (Enter, Backspace) type no character to confuse with.
    if (typed.isNull() || typed.category() == QChar::Other_Control)
        return;
    // The key joins the expected and typed characters: expecting 'a' and typing 's' twice gives
    // "as" with count 2.
    m_confusions[QString(expected) + typed].count += 1;
}

void ConfusionRecorder::firstKey(QChar current) {
    m_previous = KeyRows::hasRow(current) ? current : QChar();
}

void ConfusionRecorder::correctKey(QChar current, double seconds) {
    // A pair needs a previous correct key that has a row and a gap within the limit. After a
    // 2.5-second gap nothing is added, but the current key still starts the next pair.
    if (!m_previous.isNull() && KeyRows::hasRow(current) && seconds <= LongestPairSeconds) {
        Sum& sum = m_pairs[QString(m_previous) + current];
        sum.count += 1;
        sum.seconds += seconds;
    }
    firstKey(current);
}

void ConfusionRecorder::finish() {
    m_previous = QChar();
    // Without start no student is known: nothing is written and the sums stay.
    if (m_id.isEmpty())
        return;
    write(m_store.tblconfusion, m_confusions, false);
    write(m_store.tblpairs, m_pairs, true);
    m_confusions.clear();
    m_pairs.clear();
}

void ConfusionRecorder::write(Table& t, const QHash<QString, Sum>& sums, bool timed) {
    if (sums.isEmpty())
        return;
    const WeakRows::Layout& layout = timed ? WeakRows::pairs() : WeakRows::confusion();
    const int countField = layout.intFields.front();
    t.setFilter(WeakRows::filter(m_id, WeakScope::Exercise));
    t.beginBulk();
    try {
        for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
            // A pair is one key field of two characters; a confusion two of one each.
            const QStringList keys =
                timed ? QStringList{it.key()} : QStringList{it.key().left(1), it.key().mid(1)};
            if (WeakRows::find(t, layout, keys)) {
                t.edit();
                t.setInt(countField, t.asInt(countField) + it->count);
                if (timed)
                    t.setFloat(PairField::Time, t.asFloat(PairField::Time) + it->seconds);
            } else {
                t.insert();
                t.setText(PairField::IdUser, m_id);
                t.setInt(PairField::Scope, WeakScope::Exercise);
                for (int i = 0; i < keys.size(); ++i)
                    t.setText(layout.keyFields[i], keys[i]);
                t.setInt(countField, it->count);
                if (timed)
                    t.setFloat(PairField::Time, it->seconds);
            }
            t.post();
        }
        t.commitBulk();
    } catch (...) {
        // A failure drops this table's writes and rethrows, so finish does not reach its clears
        // and the sums remain.
        t.rollbackBulk();
        throw;
    }
}
