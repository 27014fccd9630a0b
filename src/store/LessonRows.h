#pragma once

#include "Schema.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVector>
#include <optional>

class TableStore;

// The kept lessons (lessons.db): one row per finished lesson, written at its verdict, read for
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
};

// Adds one lesson, in one statement.
void append(TableStore& store, const Row& row);
// The lessons of one student, or of every student, in the order they were kept (the cursor
// tbllessons is left on that view).
QVector<Row> read(TableStore& store, std::optional<qint64> idUser = std::nullopt);

} // namespace LessonRows
