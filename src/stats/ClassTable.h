#pragma once

#include <QDate>
#include <QString>
#include <QVector>

class TableStore;

// The whole class at a glance: one row per student, from the kept lessons (lessons.db), the
// student table's norms and the summary's confusions. The figures only: how they look is the
// window's business.
namespace ClassTable {

// A figure against the student's own norm, as the verdict of a lesson judges it.
enum class Mark { None, Meets, Misses };

// The lessons counted: those of [from, to] (a null date leaves that side open); the week is the
// seven days that end with `today`, within that range.
struct Range {
    QDate today;
    QDate from;
    QDate to;
};

struct Row {
    qint64 idUser = 0;
    QString name;
    int exercise = 0; // the exercise reached, of 93
    int passed = 0;   // exercises passed (each counted once)
    int lessonsWeek = 0;
    int lessonsAll = 0;
    qint64 timeWeek = 0; // milliseconds of typing
    QDate lastDate;      // null: no lesson
    double lastSpeed = 0;
    double bestSpeed = 0;
    double errorShare = 0; // of the last lesson, per cent
    double arrhythmia = 0; // of the last lesson, per cent
    Mark speedMark = Mark::None;
    Mark errorMark = Mark::None;
    Mark rhythmMark = Mark::None;
    QString confusion; // the most frequent one of the summary, "о → а"; empty when none
    int confusionCount = 0;
};

// Every student, in the order of the student table.
QVector<Row> read(TableStore& store, const Range& range);

// The column titles, and a row's cells as the grid and the CSV show them.
QStringList titles();
// The column of the most frequent confusion, which the summary keeps without dates.
inline constexpr int ConfusionColumn = 11;
QStringList cells(const Row& row);

} // namespace ClassTable
