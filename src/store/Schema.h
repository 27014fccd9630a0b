#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

enum class FieldType { Integer, Float, Text, Date, Duration };

struct FieldDef {
    QString name;
    FieldType type;
    bool rowKey = false; // grows with creation, never reused
    int maxLength = 0;   // text fields; 0 = no limit
    // Not read with the view's rows but from the file when a row's value is asked for: a
    // field that is long, rarely read and the same for no two rows (a password hash).
    bool onDemand = false;
};

struct IndexDef {
    QString name;
    QString field;
    bool descending = false;
};

// One table: its file in the program's folder, its fields in positional order, its named indexes.
struct TableSchema {
    QString fileName;  // "user.db"
    QString tableName; // the SQLite table inside the file
    QVector<FieldDef> fields;
    QVector<IndexDef> indexes;
    // SQLite indexes (lists of field names) that serve the filters the program sets.
    QVector<QStringList> lookups;

    // Position of a field, matched without regard to case; -1 if there is none.
    int fieldIndex(const QString& name) const;
    const IndexDef* index(const QString& name) const;
    int keyField() const;
};

namespace Schemas {
const TableSchema& user();     // user.db, cursor tbluser
const TableSchema& urok();     // uprtekst.db, cursor tblurok
const TableSchema& bukva();    // bukva.db, cursor tblbukva
const TableSchema& bukva2();   // bukva2.db, cursor tblbukva2
const TableSchema& statDate(); // StatDate.db, cursor tblStatDate
// Rows made on demand (none at registration), each for the current exercise or for the summary:
const TableSchema& confusion(); // confusion.db, cursor tblconfusion: "expected X, typed Y" counts
const TableSchema& pairs();     // pairs.db, cursor tblpairs: pairs of characters typed in a row
// One row per finished lesson, for the progress of a student lesson by lesson:
const TableSchema& lessons(); // lessons.db, cursor tbllessons
// All of them, in the order the tables open.
const QVector<const TableSchema*>& all();
} // namespace Schemas

// Field positions, for readable code at the call sites.
namespace UserField {
enum { IdUser = 0, User = 1, Skorost = 2, Aritm = 3, Error = 4, UrokN = 5, Psw = 6 };
}
namespace UrokField {
enum { Id = 0, Nupr = 1, Tekst = 2 };
}
namespace BukvaField {
enum { Id = 0, IdUser = 1, Bukva = 2, Summa = 3, Error = 4, Time = 5, Palez = 6, Time2 = 7, Error2 = 8 };
}
namespace StatDateField {
enum { Id = 0, IdUser = 1, Date = 2, Time = 3, CharSumma = 4, Skorost = 5, Error = 6, ErrorProc = 7 };
}
// Whose rows a row of confusion.db or pairs.db counts in: the exercise typed last (emptied at every
// lesson start, like bukva2.db) or the summary (added to like bukva.db). An exercise row already
// added to the summary is marked ExerciseAdded in the same transaction, so that adding again after
// a failure (of the other table, or of bukva.db) never counts it twice; it still shows as the
// exercise's.
namespace WeakScope {
enum : int { Exercise = 0, Summary = 1, ExerciseAdded = 2 };
}
namespace ConfusionField {
enum { Id = 0, IdUser = 1, Scope = 2, Expected = 3, Typed = 4, Count = 5 };
}
namespace PairField {
// Time: the summed seconds from the pair's first character to its second, over Summa pairs.
enum { Id = 0, IdUser = 1, Scope = 2, Pair = 3, Summa = 4, Time = 5 };
} // namespace PairField
namespace LessonField {
// Nupr: the exercise typed, 0 for a text file (named in File). Ended: the time of day the lesson
// ended ("hh:mm:ss") on Date. Time: the lesson's own time in milliseconds. Verdict: see LessonVerdict.
enum {
    Id = 0,
    IdUser = 1,
    Nupr = 2,
    File = 3,
    Date = 4,
    Ended = 5,
    Time = 6,
    CharSumma = 7,
    Error = 8,
    Skorost = 9,
    Aritm = 10,
    Verdict = 11
};
} // namespace LessonField
// How a kept lesson was judged, as stored in its Verdict field.
enum class LessonVerdict : int { Unfinished = 0, Failed = 1, Passed = 2 };
