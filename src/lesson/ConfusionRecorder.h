#pragma once

#include <QChar>
#include <QHash>
#include <QString>

class Table;
class TableStore;

// A lesson's confusions ("expected X, typed Y") and the times between consecutive correct keys,
// recorded into the student's current-exercise rows of confusion.db and pairs.db.
//
// Both are summed in memory and written when the lesson ends, each table in one transaction,
// before the lesson is judged: a key then costs no second write beside its row of bukva2.db. A
// lesson that never ends (the program killed) keeps its per-key rows but loses these; it is
// never judged, so nothing of it could reach the summary either.
class ConfusionRecorder {
public:
    // A longer time between two keys is a pause (a look away, a question), not the student's
    // speed on that pair: it is left out of the pair's figures.
    static constexpr double LongestPairSeconds = 2.0;

    explicit ConfusionRecorder(TableStore& store);

    // Lesson start for student `id`: their current-exercise rows are emptied, the sums forgotten.
    void start(const QString& id);
    // A wrong key `typed` where `expected` was due.
    void wrongKey(QChar expected, QChar typed);
    // The lesson's first correct key: it starts the first pair.
    void firstKey(QChar current);
    // A correct key `current`, `seconds` after the key before it. It makes a pair with the
    // previous correct key when no error and no line start came between, and at most
    // LongestPairSeconds passed.
    void correctKey(QChar current, double seconds);
    // The next correct key starts no pair (a new line begins).
    void breakPair() { m_previous = QChar(); }
    // Lesson end: the sums are written.
    void finish();

private:
    struct Sum {
        qint64 count = 0;
        double seconds = 0;
    };
    void write(Table& table, const QHash<QString, Sum>& sums, bool timed);

    TableStore& m_store;
    QString m_id;
    QChar m_previous;
    QHash<QString, Sum> m_confusions; // expected and typed character
    QHash<QString, Sum> m_pairs;
};
