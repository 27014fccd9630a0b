/*
 * Keeps lessons in lessons.db through the shared tbllessons cursor. append writes one row on the
 * student's filtered view, and read walks a view row by row into Row values. count and sums run
 * SQL against the same table, so only totals cross over. toText and fromText turn a Row into
 * compact JSON and back. Both append and read change the cursor's filter and leave it on a
 * student's rows or on all rows.
 */
#include "LessonRows.h"

#include "TableStore.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

// The sums of lessons.db, run by the tables themselves.
struct LessonQueries {
    // Runs one statement with its ? placeholders bound in order from values, through the table
    // object, and returns each result row as a list of column values.
    static QVector<QVariantList> select(TableStore& store, const QString& sql, const QVariantList& values) {
        return store.tbllessons.select(sql, values);
    }
};

namespace LessonRows {

namespace {
// The filter text is built the same way every time, so append can compare it as a string with the
// current filter and skip refiltering when the student is unchanged.
QString studentFilter(qint64 idUser) {
    return QStringLiteral("IdUser='%1'").arg(idUser);
}

// SQLite keeps a date as ISO text, the server as a DATE.
QDate dateOf(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString(), Qt::ISODate);
}

// Only the two judged values are kept as they are; any other number, 0 included, reads as
// Unfinished.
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
    // A new row is opened, filled field by field and posted; any throw in between cancels it
    // before the exception goes on.
    t.insert();
    try {
        t.setInt(LessonField::IdUser, row.idUser);
        t.setInt(LessonField::Nupr, row.exercise);
        // Cut to the schema's limit of 255, so a longer name keeps only its first 255 characters.
        t.setText(LessonField::File, row.file.left(Schemas::lessons().fields[LessonField::File].maxLength));
        t.setDate(LessonField::Date, row.date);
        // Stored to the second, while toText keeps milliseconds, so a lesson read back from the
        // table has none.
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

int count(TableStore& store, qint64 idUser) {
    const QVector<QVariantList> n = LessonQueries::select(
        store, QStringLiteral("SELECT COUNT(*) FROM \"lessons\" WHERE \"IdUser\" = ?"), {idUser});
    // An empty result gives 0 rather than an error.
    return n.isEmpty() ? 0 : n[0].value(0).toInt();
}

QString toText(const Row& row) {
    const QJsonObject o{{QStringLiteral("idUser"), row.idUser},
                        {QStringLiteral("exercise"), row.exercise},
                        {QStringLiteral("file"), row.file},
                        {QStringLiteral("date"), row.date.toString(Qt::ISODate)},
                        {QStringLiteral("ended"), row.ended.toString(QStringLiteral("hh:mm:ss.zzz"))},
                        {QStringLiteral("time"), row.time},
                        {QStringLiteral("characters"), row.characters},
                        {QStringLiteral("errors"), row.errors},
                        {QStringLiteral("speed"), row.speed},
                        {QStringLiteral("arrhythmia"), row.arrhythmia},
                        {QStringLiteral("verdict"), int(row.verdict)}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

Row fromText(const QString& text) {
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    Row r;
    r.idUser = qint64(o.value(QStringLiteral("idUser")).toDouble());
    r.exercise = o.value(QStringLiteral("exercise")).toInt();
    r.file = o.value(QStringLiteral("file")).toString();
    r.date = QDate::fromString(o.value(QStringLiteral("date")).toString(), Qt::ISODate);
    r.ended = QTime::fromString(o.value(QStringLiteral("ended")).toString(), QStringLiteral("hh:mm:ss.zzz"));
    r.time = qint64(o.value(QStringLiteral("time")).toDouble());
    r.characters = qint64(o.value(QStringLiteral("characters")).toDouble());
    r.errors = qint64(o.value(QStringLiteral("errors")).toDouble());
    r.speed = o.value(QStringLiteral("speed")).toDouble();
    r.arrhythmia = o.value(QStringLiteral("arrhythmia")).toDouble();
    r.verdict = verdictOf(o.value(QStringLiteral("verdict")).toInt());
    return r;
}

QVector<Row> read(TableStore& store, std::optional<qint64> idUser) {
    Table& t = store.tbllessons;
    // No student means an empty filter, so every row of the table is read.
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

QVector<Sums> sums(TableStore& store, const QDate& from, const QDate& to, const QDate& weekEnd) {
    // A lesson left before the end of its text counts in no figure.
    QString range = QStringLiteral("\"Verdict\" <> %1").arg(int(LessonVerdict::Unfinished));
    QVariantList bounds;
    if (!from.isNull()) {
        range += QStringLiteral(" AND \"Date\" >= ?");
        bounds << from;
    }
    if (!to.isNull()) {
        range += QStringLiteral(" AND \"Date\" <= ?");
        bounds << to;
    }
    // The week is (weekEnd − 7, weekEnd]: the seventh day back is excluded and weekEnd itself
    // included, seven days in all. It is given twice, once for each CASE sum, and comes before the
    // range bounds because those CASE placeholders precede the WHERE clause.
    const QVariantList week{weekEnd.addDays(-7), weekEnd, weekEnd.addDays(-7), weekEnd};
    // Per student: all lessons, those in the week, their summed time, the best speed, and the
    // distinct exercises with a pass (Nupr 0, a text file, is left out). The last column is the
    // highest id, which names the latest lesson.
    const QVector<QVariantList> totals = LessonQueries::select(
        store,
        QStringLiteral(
            "SELECT \"IdUser\", COUNT(*), SUM(CASE WHEN \"Date\" > ? AND \"Date\" <= ? THEN 1 ELSE 0 "
            "END), SUM(CASE WHEN \"Date\" > ? AND \"Date\" <= ? THEN \"Time\" ELSE 0 END), "
            "MAX(\"Skorost\"), COUNT(DISTINCT CASE WHEN \"Verdict\" = %1 AND \"Nupr\" > 0 THEN "
            "\"Nupr\" END), MAX(\"id\") FROM \"lessons\" WHERE %2 GROUP BY \"IdUser\"")
            .arg(int(LessonVerdict::Passed))
            .arg(range),
        week + bounds);
    // The full rows of those latest lessons, one per student, picked with the same range so their
    // ids match the MAX(id) of the first query.
    const QVector<QVariantList> lasts = LessonQueries::select(
        store,
        QStringLiteral(
            "SELECT \"id\", \"Nupr\", \"File\", \"Date\", \"Ended\", \"Time\", \"CharSumma\", "
            "\"Error\", \"Skorost\", \"Aritm\", \"Verdict\" FROM \"lessons\" WHERE \"id\" IN (SELECT "
            "MAX(\"id\") FROM \"lessons\" WHERE %1 GROUP BY \"IdUser\")")
            .arg(range),
        bounds);
    QHash<qint64, Row> lastById;
    lastById.reserve(lasts.size());
    for (const QVariantList& v : lasts) {
        Row r;
        r.exercise = v.value(1).toInt();
        r.file = v.value(2).toString();
        r.date = dateOf(v.value(3));
        r.ended = QTime::fromString(v.value(4).toString(), QStringLiteral("hh:mm:ss"));
        r.time = v.value(5).toLongLong();
        r.characters = v.value(6).toLongLong();
        r.errors = v.value(7).toLongLong();
        r.speed = v.value(8).toDouble();
        r.arrhythmia = v.value(9).toDouble();
        r.verdict = verdictOf(v.value(10).toLongLong());
        lastById.insert(v.value(0).toLongLong(), r);
    }
    QVector<Sums> result;
    result.reserve(totals.size());
    for (const QVariantList& v : totals) {
        Sums s;
        s.idUser = v.value(0).toLongLong();
        s.lessons = v.value(1).toInt();
        s.lessonsInWeek = v.value(2).toInt();
        s.timeInWeek = v.value(3).toLongLong();
        s.bestSpeed = v.value(4).toDouble();
        s.exercisesPassed = v.value(5).toInt();
        // Joined by id; a missing id yields a default Row. idUser is set here because the second
        // query does not select it.
        s.last = lastById.value(v.value(6).toLongLong());
        s.last.idUser = s.idUser;
        result.append(s);
    }
    return result;
}

} // namespace LessonRows
