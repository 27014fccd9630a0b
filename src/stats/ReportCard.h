#pragma once

#include "Confusions.h"
#include "KeyboardMap.h"
#include "Progress.h"
#include "SlowPairs.h"

#include <QDate>
#include <QStringList>
#include <QVector>
#include <optional>

class TableStore;

// What one student's report card shows, as values: the progress chart's figures (name, norms,
// every lesson), the keyboard map of the summary, the weak spots of the summary and the last
// lessons. How they are laid out on paper is the window's business.
namespace ReportCard {

inline constexpr int LastLessons = 12;
inline constexpr int WeakShown = 5;

struct Data {
    Progress::Chart chart;
    QVector<KeyFigures> keys;             // KeyboardMap's entries: the summary's clicks, errors, mean time
    QVector<ConfusionRow> confusions;     // the most frequent first, at most WeakShown
    QVector<PairRow> pairs;               // the slowest first, at most WeakShown
    QVector<LessonRows::Row> lastLessons; // the latest last, at most LastLessons
    QDate printed;
};

// The card of one student as of `today`; nothing when no student has that id. The cursors and
// views of the tables it reads are left as they were.
std::optional<Data> read(TableStore& store, qint64 idUser, const QDate& today);

// The title of the card and the line of the norms, as printed.
QString title(const Data& data);
// The line of the card's figures: the finished lessons, their time and their best speed, and how
// many lessons were left unfinished (shown, counted in none of them).
QString summaryLine(const Data& data);
QString normsLine(const Progress::Norms& norms);
// The table of the last lessons: its titles and one row's cells.
QStringList lessonTitles();
QStringList lessonCells(const LessonRows::Row& row);
// A weak spot as one line: "о → а: 12 раз (40,00 %)", "ст: 9 раз, 0,412 с".
QString confusionLine(const ConfusionRow& row);
QString pairLine(const PairRow& row);

} // namespace ReportCard
