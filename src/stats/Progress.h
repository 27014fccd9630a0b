#pragma once

#include "store/LessonRows.h"

#include <QString>
#include <QVector>
#include <optional>

class TableStore;

// A student's progress lesson by lesson: the kept lessons in the order they were typed, each
// with its speed and share of errors, and the student's three norms, which the chart draws as
// lines across the lessons. The figures only: how they look is the window's business.
namespace Progress {

struct Norms {
    qint64 speed = 0;      // characters a minute, at least
    qint64 arrhythmia = 0; // per cent, at most
    qint64 errors = 0;     // per cent, at most
};

struct Point {
    int number = 0; // 1, 2, … in the order of the lessons
    LessonRows::Row lesson;
    double speed() const { return lesson.speed; }
    double errorShare() const { return lesson.errorShare(); }
    double arrhythmia() const { return lesson.arrhythmia; }
    bool finished() const { return lesson.finished(); }
};

struct Chart {
    qint64 idUser = 0;
    QString name;
    Norms norms;
    QVector<Point> points;

    // The tops the scales must reach: the highest value or the norm, whichever is higher. The
    // errors and the arrhythmia share one scale of per cent.
    double speedReach() const;
    double errorReach() const;
    double percentReach() const;
};

// The chart of one student; nothing when no student has that id. The student table's cursor and
// the lessons' view are left as they were.
std::optional<Chart> read(TableStore& store, qint64 idUser);

// A scale from 0 that covers `reach` in `ticks` equal steps of 1, 2, 2.5 or 5 times a power of ten
// (a reach of 0 still gets a scale of one step per tick).
struct Scale {
    double step = 1;
    int ticks = 1;
    double top() const { return step * ticks; }
};
Scale scaleFor(double reach, int ticks);

} // namespace Progress
