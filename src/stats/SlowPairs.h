#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class TableStore;

// A pair of characters typed one after the other without an error: how often, and the mean time
// from the first key to the second. A longer time than a pause's (two seconds) was never counted.
struct PairRow {
    QString pair;
    qint64 count = 0;
    double mean = 0; // seconds
};

namespace SlowPairs {

// Pairs typed fewer times say little about the student.
inline constexpr int MinCount = 5;
inline constexpr int Shown = 10;

// The student's slowest pairs of one scope (WeakScope) typed at least MinCount times, slowest
// first, at most `limit` of them.
QVector<PairRow> read(TableStore& store, const QString& id, int scope, int limit = Shown);

// The table "Медленные переходы" as shown: its titles and its rows of text.
QStringList titles();
QVector<QStringList> cells(const QVector<PairRow>& rows);

} // namespace SlowPairs
