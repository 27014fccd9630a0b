/*
 * Gathers one student's report card from the store and formats its printed lines. read builds on
 * Progress::read and stops when the student is missing. It then reads the summary's key figures,
 * confusions and slow pairs, each inside keepingView, so each table's filter and view are restored
 * after the filters set along the way. The last lessons are the tail of the chart's points. The
 * remaining functions only format values into Russian text, with numbers going through Format.
 */
#include "ReportCard.h"

#include "KeptView.h"
#include "platform/Format.h"
#include "store/TableStore.h"

#include <algorithm>

namespace ReportCard {

namespace {

// The summary's figures of each key, read by row under the student's filter.
QVector<KeyFigures> summaryKeys(Table& t, qint64 idUser) {
    using namespace BukvaField;
    // One entry per KeyboardMap entry; an entry whose row lies past the filtered rows stays as
    // constructed.
    QVector<KeyFigures> keys(KeyboardMap::EntryCount);
    t.setFilter(QStringLiteral("IdUser='%1'").arg(idUser));
    auto figures = [&t](int row, KeyFigures& key) {
        const qint64 summa = t.value(row, Summa).toLongLong();
        key.clicks = QString::number(summa);
        key.errors = QString::number(t.value(row, Error).toLongLong());
        // The mean time per correct keystroke, to two places; a key with no correct keystrokes
        // gets an empty time rather than a division by zero.
        key.time = summa > 0 ? Format::fixed(t.value(row, Time).toDouble() / summa, 2) : QString();
        key.untyped = summa == 0;
    };
    const int count = t.recordCount();
    for (int k = 1; k <= KeyboardMap::KeyCount; ++k) {
        // Rows are found by position under the filter, not by character: tableRow gives a 1-based
        // row for key k, hence the minus one.
        const int row = KeyboardMap::tableRow(k, false) - 1;
        if (row < count) {
            keys[k - 1].character = t.value(row, Bukva).toString();
            figures(row, keys[k - 1]);
        }
    }
    // The space has its own table row and its own entry. It is marked typed even when its count is
    // zero, overriding what figures set.
    if (count >= KeyboardMap::SpaceTableRow) {
        figures(KeyboardMap::SpaceTableRow - 1, keys[KeyboardMap::SpaceEntry]);
        keys[KeyboardMap::SpaceEntry].untyped = false;
    }
    return keys;
}

} // namespace

std::optional<Data> read(TableStore& store, qint64 idUser, const QDate& today) {
    std::optional<Progress::Chart> chart = Progress::read(store, idUser);
    if (!chart)
        return std::nullopt;
    Data data;
    data.chart = std::move(*chart);
    data.printed = today;
    data.keys = keepingView(store.tblbukva, [&] { return summaryKeys(store.tblbukva, idUser); });
    const QString id = QString::number(idUser);
    data.confusions = keepingView(store.tblconfusion, [&] {
                          // Confusions::read returns every row and is trimmed to WeakShown here,
                          // while SlowPairs::read takes the limit itself.
                          return Confusions::read(store, id, WeakScope::Summary);
                      }).mid(0, WeakShown);
    data.pairs = keepingView(store.tblpairs,
                             [&] { return SlowPairs::read(store, id, WeakScope::Summary, WeakShown); });
    const QVector<Progress::Point>& points = data.chart.points;
    // The start clamps at zero: 5 points give all five, while 20 points give points 8 to 19, the
    // latest last.
    for (qsizetype i = std::max<qsizetype>(0, points.size() - LastLessons); i < points.size(); ++i)
        data.lastLessons << points[i].lesson;
    return data;
}

QString title(const Data& data) {
    return QStringLiteral("Отчёт ученика: %1").arg(data.chart.name);
}

QString summaryLine(const Data& data) {
    int lessons = 0;
    int unfinished = 0;
    qint64 time = 0;
    double best = 0;
    for (const Progress::Point& point : data.chart.points) {
        // Unfinished lessons are only counted apart; they add neither time nor best speed.
        if (!point.finished()) {
            ++unfinished;
            continue;
        }
        ++lessons;
        time += point.lesson.time;
        best = std::max(best, point.speed());
    }
    QString line = QStringLiteral("Уроков: %1, время занятий: %2, лучшая скорость: %3 зн/мин")
                       .arg(lessons)
                       .arg(Format::timeText(time), QString::number(best, 'f', 0));
    if (unfinished > 0)
        line += QStringLiteral(" (не закончено и не учтено: %1)").arg(unfinished);
    return line;
}

QString normsLine(const Progress::Norms& norms) {
    return QStringLiteral("Нормы: скорость не ниже %1 зн/мин, аритмия не выше %2 %, ошибок не выше %3 %")
        .arg(norms.speed)
        .arg(norms.arrhythmia)
        .arg(norms.errors);
}

QStringList lessonTitles() {
    return {QStringLiteral("Дата"),      QStringLiteral("Время"),      QStringLiteral("Урок"),
            QStringLiteral("Знаков"),    QStringLiteral("Ошибок"),     QStringLiteral("Скорость"),
            QStringLiteral("Ошибки, %"), QStringLiteral("Аритмия, %"), QStringLiteral("Итог")};
}

QStringList lessonCells(const LessonRows::Row& row) {
    QString verdict;
    // The switch has no default, so a verdict outside these three leaves the cell empty.
    switch (row.verdict) {
    case LessonVerdict::Passed:
        verdict = QStringLiteral("сдано");
        break;
    case LessonVerdict::Failed:
        verdict = QStringLiteral("не сдано");
        break;
    case LessonVerdict::Unfinished:
        verdict = QStringLiteral("не закончен");
        break;
    }
    // A positive exercise number names the exercise; otherwise the lesson was typed from a file
    // and is named by it.
    const QString lesson = row.exercise > 0 ? QStringLiteral("упр. %1").arg(row.exercise)
                                            : QStringLiteral("файл %1").arg(row.file);
    return {Format::shortDate(row.date),
            row.ended.toString(QStringLiteral("hh:mm")),
            lesson,
            QString::number(row.characters),
            QString::number(row.errors),
            QString::number(row.speed, 'f', 0),
            Format::fixed(row.errorShare(), 2),
            Format::fixed(row.arrhythmia, 2),
            verdict};
}

QString confusionLine(const ConfusionRow& row) {
    return QStringLiteral("%1 → %2: %3 раз (%4 %)")
        .arg(Confusions::shown(row.expected), Confusions::shown(row.typed))
        .arg(row.count)
        .arg(Format::fixed(row.share, 2));
}

QString pairLine(const PairRow& row) {
    QString pair;
    for (QChar c : row.pair)
        pair += c == QLatin1Char(' ') ? QChar(0x2423) : c;
    return QStringLiteral("%1: %2 раз, %3 с").arg(pair).arg(row.count).arg(Format::fixed(row.mean, 3));
}

} // namespace ReportCard
