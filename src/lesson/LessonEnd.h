#pragma once

#include <QtGlobal>

class Clock;
class KeyRecorder;
class Table;
class TableStore;

// The lesson end as it is stored: the lesson's time, characters and errors are added to the
// student's row of today in StatDate.db (made at the day's first lesson, with the day's speed
// and error rate worked out again), and the recorder writes the lesson's confusions and pairs.
class LessonEnd {
public:
    LessonEnd(TableStore& store, Clock& clock, KeyRecorder& recorder);

    // Throws what a write throws; nothing of a failed write stays pending.
    void store(qint64 lessonMs, qint64 typed, qint64 errors);
    // Today's time of the earlier lessons, ms.
    qint64 earlierTimeToday() const;

private:
    void addToDay(Table& day, qint64 lessonMs, qint64 typed, qint64 errors);

    TableStore& m_store;
    Clock& m_clock;
    KeyRecorder& m_recorder;
};
