#pragma once

#include "Schema.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVector>
#include <optional>

class TableStore;

// The kept lessons (lessons.db): one row per finished lesson, written with its day totals, read for
// the progress of a student and for the class.
namespace LessonRows {

struct Row {
    qint64 idUser = 0;
    int exercise = 0; // 0: a text file, named in file
    QString file;
    QDate date;
    QTime ended;
    qint64 time = 0; // milliseconds of typing
    qint64 characters = 0;
    qint64 errors = 0;
    double speed = 0;      // characters a minute
    double arrhythmia = 0; // per cent
    LessonVerdict verdict = LessonVerdict::Unfinished;

    double errorShare() const { return characters > 0 ? double(errors) / characters * 100 : 0.0; }
    // Typed to the end of its text (an unfinished lesson is kept, but counts in no figure).
    bool finished() const { return verdict != LessonVerdict::Unfinished; }
};

// Adds one lesson, in one statement.
void append(TableStore& store, const Row& row);
// How many lessons of the student are kept.
int count(TableStore& store, qint64 idUser);

// A lesson as text, for a mark that carries it from one table file into another, and back.
QString toText(const Row& row);
Row fromText(const QString& text);
// The lessons of one student, or of every student, in the order they were kept (the cursor
// tbllessons is left on that view).
QVector<Row> read(TableStore& store, std::optional<qint64> idUser = std::nullopt);

// Per student, the finished lessons of [from, to] (a null date leaves that side open), summed by
// the tables themselves: a class of a thousand students reads only its sums. A lesson kept as
// unfinished counts in none of them.
struct Sums {
    qint64 idUser = 0;
    int lessons = 0;
    int lessonsInWeek = 0; // of the seven days that end with weekEnd
    qint64 timeInWeek = 0;
    double bestSpeed = 0;
    int exercisesPassed = 0; // distinct exercises of the base with a pass
    Row last;                // the latest lesson
};
QVector<Sums> sums(TableStore& store, const QDate& from, const QDate& to, const QDate& weekEnd);

} // namespace LessonRows
