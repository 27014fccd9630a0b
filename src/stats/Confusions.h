#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>

class TableStore;

// "Expected X, typed Y": how often, and what share of the wrong keys where X was due went to Y.
struct ConfusionRow {
    QChar expected;
    QChar typed;
    qint64 count = 0;
    double share = 0; // percent of the recorded wrong keys at `expected`
};

namespace Confusions {

// The student's confusions of one scope (WeakScope), most frequent first; equal counts in the
// order of the characters.
QVector<ConfusionRow> read(TableStore& store, const QString& id, int scope);

// The table "Частые ошибки" as shown: its titles and its rows of text.
QStringList titles();
QVector<QStringList> cells(const QVector<ConfusionRow>& rows);

// The line of the assessment block: the three most frequent confusions, or a dash.
QString topLine(const QVector<ConfusionRow>& rows);

// A character as a cell shows it: the space by name.
QString shown(QChar c);

} // namespace Confusions
