/*
 * Builds one row per student of the student table, fills it from the lesson sums of the range,
 * judges the last lesson against the student's norms, and adds the most frequent summary
 * confusion. Students are found by IdUser through a hash of pointers into the rows vector, which
 * is sized once and never grows, so the pointers stay valid through read and addConfusions. cells
 * turns a finished row into the text of the grid and the CSV.
 */
#include "ClassTable.h"

#include "platform/Format.h"
#include "store/KeyRows.h"
#include "store/LessonRows.h"
#include "store/TableStore.h"

#include <QHash>

namespace ClassTable {

namespace {
struct Norms {
    qint64 speed = 0;
    qint64 arrhythmia = 0;
    qint64 errors = 0;
};

Mark mark(bool meets) {
    return meets ? Mark::Meets : Mark::Misses;
}

// A key of a confusion as the table names it: the space by its name.
QString shownKey(const QVariant& stored) {
    const QString key = stored.toString();
    // A one-character key goes through KeyRows::shown, so the space gets its name; longer or empty
    // text is kept as stored.
    return key.size() == 1 ? KeyRows::shown(key.front()) : key;
}

// The most frequent confusion of each student's summary, read in one pass over the table.
void addConfusions(TableStore& store, QHash<qint64, Row*>& rows) {
    Table& t = store.tblconfusion;
    // The confusion table is left filtered on the summary scope after this call.
    t.setFilter(QStringLiteral("scope=%1").arg(WeakScope::Summary));
    const int count = t.recordCount();
    for (int i = 0; i < count; ++i) {
        Row* row = rows.value(t.value(i, ConfusionField::IdUser).toLongLong());
        const int n = t.value(i, ConfusionField::Count).toInt();
        // Only a strictly larger count replaces the kept one, so among equal counts the first row
        // read stays.
        if (!row || n <= row->confusionCount)
            continue;
        row->confusionCount = n;
        row->confusion = shownKey(t.value(i, ConfusionField::Expected)) + QStringLiteral(" → ") +
                         shownKey(t.value(i, ConfusionField::Typed));
    }
}

} // namespace

QVector<Row> read(TableStore& store, const Range& range) {
    Table& users = store.tbluser;
    QVector<Row> rows(users.recordCount());
    QVector<Norms> norms(rows.size());
    QHash<qint64, Row*> byId;
    byId.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        Row& row = rows[i];
        row.idUser = users.value(i, UserField::IdUser).toLongLong();
        row.name = users.value(i, UserField::User).toString();
        row.exercise = users.value(i, UserField::UrokN).toInt();
        norms[i] = {users.value(i, UserField::Skorost).toLongLong(),
                    users.value(i, UserField::Aritm).toLongLong(),
                    users.value(i, UserField::Error).toLongLong()};
        // A repeated IdUser replaces the earlier entry, so sums and confusions go to the later row
        // of that student.
        byId.insert(row.idUser, &row);
    }
    for (const LessonRows::Sums& sums : LessonRows::sums(store, range.from, range.to, range.today)) {
        Row* row = byId.value(sums.idUser);
        if (!row)
            continue; // rows of no student (a student table built anew)
        row->passed = sums.exercisesPassed;
        row->lessonsAll = sums.lessons;
        row->lessonsWeek = sums.lessonsInWeek;
        row->timeWeek = sums.timeInWeek;
        row->bestSpeed = sums.bestSpeed;
        row->lastDate = sums.last.date;
        row->lastSpeed = sums.last.speed;
        row->errorShare = sums.last.errorShare();
        row->arrhythmia = sums.last.arrhythmia;
    }
    for (int i = 0; i < rows.size(); ++i) {
        Row& row = rows[i];
        // A student with no lesson in the range keeps all three marks at None.
        if (row.lastDate.isNull())
            continue;
        // As the verdict judges: the speed at least the norm, the others at most theirs.
        row.speedMark = mark(!(row.lastSpeed < norms[i].speed));
        row.rhythmMark = mark(norms[i].arrhythmia >= row.arrhythmia);
        // The error share is compared as the grid shows it: 3.004 rounds to 3.00 and meets a norm
        // of 3.
        row.errorMark = mark(norms[i].errors >= Format::rounded(row.errorShare, 2));
    }
    addConfusions(store, byId);
    return rows;
}

QStringList titles() {
    return {QStringLiteral("Ученик"),          QStringLiteral("Упражнение"),
            QStringLiteral("Сдано"),           QStringLiteral("Уроков за неделю"),
            QStringLiteral("Уроков всего"),    QStringLiteral("Время за неделю"),
            QStringLiteral("Последний урок"),  QStringLiteral("Скорость"),
            QStringLiteral("Лучшая скорость"), QStringLiteral("Ошибки, %"),
            QStringLiteral("Аритмичность, %"), QStringLiteral("Частая ошибка")};
}

QStringList cells(const Row& row) {
    // Without a lesson the date and the four figures stay blank, while the counts and the week's
    // time still show, the time as 00:00:00 when it is zero.
    const bool any = !row.lastDate.isNull();
    return {row.name,
            QStringLiteral("%1 из 93").arg(row.exercise),
            QString::number(row.passed),
            QString::number(row.lessonsWeek),
            QString::number(row.lessonsAll),
            Format::timeText(row.timeWeek),
            any ? Format::shortDate(row.lastDate) : QString(),
            any ? QString::number(row.lastSpeed, 'f', 0) : QString(),
            any ? QString::number(row.bestSpeed, 'f', 0) : QString(),
            any ? Format::fixed(row.errorShare, 2) : QString(),
            any ? Format::fixed(row.arrhythmia, 2) : QString(),
            row.confusion};
}

} // namespace ClassTable
