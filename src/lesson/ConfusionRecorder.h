#pragma once

#include <QChar>
#include <QHash>
#include <QString>

class TableStore;

// A lesson's confusions ("expected X, typed Y") and the times between consecutive correct keys,
// recorded into the student's current-exercise rows of confusion.db and pairs.db.
//
// A confusion is written at its wrong key, one row, as the key's own row of bukva2.db is. The
// pairs are summed in memory and written when the lesson ends: a correct key then costs no second
// write. A lesson that never ends (the program killed) loses only its pairs, which could not reach
// the summary either: only a finished lesson is judged and added to it.
class ConfusionRecorder {
public:
    explicit ConfusionRecorder(TableStore& store);

    // Lesson start for student `id`: their current-exercise rows are emptied, the pairs forgotten.
    void start(const QString& id);
    // A wrong key `typed` where `expected` was due.
    void wrongKey(QChar expected, QChar typed);
    // A correct key `current`, `seconds` after the key before it. It makes a pair with the
    // previous correct key when no error and no line start came between.
    void correctKey(QChar current, double seconds);
    // The lesson's first correct key: it starts the first pair.
    void firstKey(QChar current);
    // The next correct key starts no pair (a new line begins).
    void breakPair() { m_previous = QChar(); }
    // Lesson end: the pairs are written, all in one transaction.
    void finish();

private:
    struct PairSum {
        qint64 count = 0;
        double seconds = 0;
    };

    TableStore& m_store;
    QString m_id;
    QChar m_previous;
    QHash<QString, PairSum> m_pairs;
};
