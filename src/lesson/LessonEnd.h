#pragma once

#include "LessonResult.h"
#include "store/LessonRows.h"

#include <QtGlobal>

class Clock;
class KeyRecorder;
class Table;
class TableStore;

// The lesson end as it is stored: the result's time, characters and errors are added to the
// student's row of today in StatDate.db (made at the day's first lesson, with the day's speed
// and error rate worked out again), and the recorder writes the lesson's confusions and pairs.
// The lesson's own row of lessons.db, with its verdict, is written in the same change as the
// day's totals. Tables that cannot be written take nothing.
class LessonEnd {
public:
    LessonEnd(TableStore& store, Clock& clock, KeyRecorder& recorder);

    // Throws what a write throws; nothing of a failed write stays pending.
    void store(const LessonResult& result, const LessonRows::Row& lesson);
    // Today's time of the earlier lessons, ms.
    qint64 earlierTimeToday() const;

private:
    void addToDay(Table& day, qint64 lessonMs, qint64 typed, qint64 errors);

    TableStore& m_store;
    Clock& m_clock;
    KeyRecorder& m_recorder;
};
