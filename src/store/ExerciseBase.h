#pragma once

#include <QString>
#include <QVector>

// The graded exercises shipped with the program (data/exercises.txt, compiled in as a resource).
// The file is plain text: a line "=== N" (anything after the number is a note for the authors)
// starts exercise N, the lines after it up to the next header are its text, one paragraph each.
// Lines starting with "#" before the first header are comments.
struct Exercise {
    int number = 0;
    QString text;
    QString note; // the rest of the header line, trimmed; the course keeps its block and new keys there
};

namespace ExerciseBase {
QVector<Exercise> parse(const QString& source);
// The shipped base.
QVector<Exercise> shipped();
} // namespace ExerciseBase
