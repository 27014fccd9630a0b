#pragma once

#include "ConfusionRecorder.h"

#include <QChar>
#include <QDateTime>
#include <QHash>
#include <QString>

class TableStore;
struct LessonState;

// The recorder of a lesson: every judged key after the first goes into the student's row of its
// expected character in bukva2.db (right keys with their reaction time, wrong keys as errors),
// and into the lesson's confusions and pairs, which are written at its end.
class KeyRecorder {
public:
    KeyRecorder(TableStore& store, LessonState& lesson);

    // Lesson start: the current exercise's rows start from zero (nothing when the tables cannot
    // be written: the student was told at start).
    void start();
    // The lesson's first right key, timed from nothing: it is not recorded, and starts a pair.
    void firstKey(QChar expected);
    // A judged key at the lesson's cursor, `now`: right, or the wrong character `typed`.
    void right(const QDateTime& now) { record(false, QChar(), now); }
    void wrong(QChar typed, const QDateTime& now) { record(true, typed, now); }
    // Lesson end: the confusions and pairs are written.
    void finish();

private:
    void record(bool wrongKey, QChar typed, const QDateTime& now);
    const QString& keyFilter(QChar expected, const QString& id);

    TableStore& m_store;
    LessonState& m_lesson;
    ConfusionRecorder m_weak; // the lesson's confusions and pairs of characters
    // The filter that selects the student's row of a character, made once per character.
    QHash<QChar, QString> m_keyFilters;
    QString m_keyFiltersId; // the student they select for
};
