#include "LessonRows.h"

#include "TableStore.h"

namespace LessonRows {

namespace {
QString studentFilter(qint64 idUser) {
    return QStringLiteral("IdUser='%1'").arg(idUser);
}

// SQLite keeps a date as ISO text, the server as a DATE.
QDate dateOf(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString(), Qt::ISODate);
}

LessonVerdict verdictOf(qint64 stored) {
    switch (stored) {
    case int(LessonVerdict::Passed):
        return LessonVerdict::Passed;
    case int(LessonVerdict::Failed):
        return LessonVerdict::Failed;
    default:
        return LessonVerdict::Unfinished;
    }
}
} // namespace

void append(TableStore& store, const Row& row) {
    Table& t = store.tbllessons;
    // The student's own view: a new row joins it, no other student's rows are read.
    if (t.filter() != studentFilter(row.idUser))
        t.setFilter(studentFilter(row.idUser));
    t.insert();
    try {
        t.setInt(LessonField::IdUser, row.idUser);
        t.setInt(LessonField::Nupr, row.exercise);
        t.setText(LessonField::File, row.file.left(Schemas::lessons().fields[LessonField::File].maxLength));
        t.setDate(LessonField::Date, row.date);
        t.setText(LessonField::Ended, row.ended.toString(QStringLiteral("hh:mm:ss")));
        t.setDuration(LessonField::Time, row.time);
        t.setInt(LessonField::CharSumma, row.characters);
        t.setInt(LessonField::Error, row.errors);
        t.setFloat(LessonField::Skorost, row.speed);
        t.setFloat(LessonField::Aritm, row.arrhythmia);
        t.setInt(LessonField::Verdict, int(row.verdict));
        t.post();
    } catch (...) {
        // Nothing of a failed write stays pending for a later post.
        t.cancel();
        throw;
    }
}

QVector<Row> read(TableStore& store, std::optional<qint64> idUser) {
    Table& t = store.tbllessons;
    t.setFilter(idUser ? studentFilter(*idUser) : QString());
    const int count = t.recordCount();
    QVector<Row> lessons;
    lessons.reserve(count);
    for (int i = 0; i < count; ++i) {
        Row r;
        r.idUser = t.value(i, LessonField::IdUser).toLongLong();
        r.exercise = t.value(i, LessonField::Nupr).toInt();
        r.file = t.value(i, LessonField::File).toString();
        r.date = dateOf(t.value(i, LessonField::Date));
        r.ended = QTime::fromString(t.value(i, LessonField::Ended).toString(), QStringLiteral("hh:mm:ss"));
        r.time = t.value(i, LessonField::Time).toLongLong();
        r.characters = t.value(i, LessonField::CharSumma).toLongLong();
        r.errors = t.value(i, LessonField::Error).toLongLong();
        r.speed = t.value(i, LessonField::Skorost).toDouble();
        r.arrhythmia = t.value(i, LessonField::Aritm).toDouble();
        r.verdict = verdictOf(t.value(i, LessonField::Verdict).toLongLong());
        lessons.append(r);
    }
    return lessons;
}

} // namespace LessonRows
