// A student's progress lesson by lesson (the chart's figures) and the values of his report card:
// the kept lessons in order, his norms, the summary's keys and weak spots, the last lessons; the
// window's views of the tables stay as they were.
#include "StatsFixture.h"

#include "stats/ClassTable.h"
#include "stats/Progress.h"
#include "stats/ReportCard.h"
#include "store/LessonRows.h"

#include <QLocale>

namespace {
const QDate Day(2026, 3, 2);

struct ProgressFixture : StatsFixture {
    void addLesson(qint64 id, int n, double speed, qint64 errors,
                   LessonVerdict verdict = LessonVerdict::Passed) {
        LessonRows::Row row;
        row.idUser = id;
        row.exercise = n;
        row.date = Day.addDays(n);
        row.ended = QTime(10, n);
        row.time = 60000;
        row.characters = 200;
        row.errors = errors;
        row.speed = speed;
        row.arrhythmia = 10 + n;
        row.verdict = verdict;
        LessonRows::append(store, row);
    }
    void addConfusion(qint64 id, QChar expected, QChar typed, qint64 count) {
        Table& t = store.tblconfusion;
        t.insert();
        t.setInt(ConfusionField::IdUser, id);
        t.setInt(ConfusionField::Scope, WeakScope::Summary);
        t.setText(ConfusionField::Expected, QString(expected));
        t.setText(ConfusionField::Typed, QString(typed));
        t.setInt(ConfusionField::Count, count);
        t.post();
    }
};
} // namespace

class TestProgress : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // Two students' lessons interleaved: each chart holds only its own, numbered in the order they
    // were typed, with the speed, the share of errors and the student's norms.
    void chartFollowsOneStudentsLessons() {
        ProgressFixture f;
        const qint64 anna = f.addStudent(QStringLiteral("Анна Ёлкина"));
        const qint64 boris = f.addStudent(QStringLiteral("Борис"));
        f.addLesson(anna, 1, 80, 10);
        f.addLesson(boris, 1, 200, 0);
        f.addLesson(anna, 2, 95.5, 4, LessonVerdict::Failed);
        f.addLesson(anna, 3, 120, 1);
        f.selectStudent(boris);
        f.store.tbllessons.setFilter(QStringLiteral("IdUser='%1'").arg(boris));

        const std::optional<Progress::Chart> chart = Progress::read(f.store, anna);
        QVERIFY(chart);
        QCOMPARE(chart->name, QStringLiteral("Анна Ёлкина"));
        QCOMPARE(chart->norms.speed, 100);
        QCOMPARE(chart->norms.arrhythmia, 30);
        QCOMPARE(chart->norms.errors, 5);
        QCOMPARE(chart->points.size(), 3);
        const double speeds[] = {80, 95.5, 120};
        const double errors[] = {5, 2, 0.5};
        for (int i = 0; i < 3; ++i) {
            const Progress::Point& p = chart->points[i];
            QCOMPARE(p.number, i + 1);
            QCOMPARE(p.lesson.exercise, i + 1);
            QCOMPARE(p.speed(), speeds[i]);
            QCOMPARE(p.errorShare(), errors[i]);
        }
        QCOMPARE(chart->points[1].lesson.verdict, LessonVerdict::Failed);
        // The window's student and its view of the lessons are untouched.
        QCOMPARE(f.store.tbluser.asInt(UserField::IdUser), boris);
        QCOMPARE(f.store.tbllessons.filter(), QStringLiteral("IdUser='%1'").arg(boris));

        QVERIFY(!Progress::read(f.store, anna + boris + 100));
        const std::optional<Progress::Chart> none =
            Progress::read(f.store, f.addStudent(QStringLiteral("В")));
        QVERIFY(none && none->points.isEmpty());
    }

    // The scales reach the highest value or the norm, whichever is higher.
    void reachesCoverTheNorms_data() {
        QTest::addColumn<QVector<double>>("speeds");
        QTest::addColumn<QVector<qint64>>("errors");
        QTest::addColumn<double>("speedReach");
        QTest::addColumn<double>("errorReach");
        QTest::addColumn<double>("percentReach");
        // The lessons' arrhythmia stays under its norm of 30.
        QTest::addRow("no lessons: the norms")
            << QVector<double>{} << QVector<qint64>{} << 100.0 << 5.0 << 30.0;
        QTest::addRow("below the norms")
            << QVector<double>{50, 70} << QVector<qint64>{2, 4} << 100.0 << 5.0 << 30.0;
        QTest::addRow("above the norms")
            << QVector<double>{150, 90} << QVector<qint64>{30, 0} << 150.0 << 15.0 << 30.0;
        QTest::addRow("errors over the rhythm's norm")
            << QVector<double>{90} << QVector<qint64>{80} << 100.0 << 40.0 << 40.0;
    }
    void reachesCoverTheNorms() {
        QFETCH(QVector<double>, speeds);
        QFETCH(QVector<qint64>, errors);
        QFETCH(double, speedReach);
        QFETCH(double, errorReach);
        QFETCH(double, percentReach);
        ProgressFixture f;
        const qint64 id = f.addStudent();
        for (int i = 0; i < speeds.size(); ++i)
            f.addLesson(id, i + 1, speeds[i], errors[i]);
        const std::optional<Progress::Chart> chart = Progress::read(f.store, id);
        QVERIFY(chart);
        QCOMPARE(chart->speedReach(), speedReach);
        QCOMPARE(chart->errorReach(), errorReach);
        QCOMPARE(chart->percentReach(), percentReach);
    }

    void scaleSteps_data() {
        QTest::addColumn<double>("reach");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<double>("step");
        QTest::addRow("nothing") << 0.0 << 5 << 1.0;
        QTest::addRow("exactly on a step") << 100.0 << 5 << 20.0;
        QTest::addRow("just over a step") << 101.0 << 5 << 25.0;
        QTest::addRow("small shares") << 7.3 << 4 << 2.0;
        QTest::addRow("a tenth") << 0.4 << 4 << 0.1;
        QTest::addRow("no ticks asked") << 30.0 << 0 << 50.0;
    }
    void scaleSteps() {
        QFETCH(double, reach);
        QFETCH(int, ticks);
        QFETCH(double, step);
        const Progress::Scale s = Progress::scaleFor(reach, ticks);
        QCOMPARE(s.step, step);
        QVERIFY(s.top() >= reach);
    }

    // The card: the summary's keys (the lower layer and the space bar), the most frequent
    // confusions, the last twelve lessons; the per-key view of the window stays as it was.
    void reportCardValues() {
        ProgressFixture f;
        const qint64 other = f.addStudent(QStringLiteral("Другой"));
        const qint64 id = f.addStudent(QStringLiteral("Ученица"));
        for (int n = 1; n <= 15; ++n)
            f.addLesson(id, n, 100 + n, n % 3);
        StatsFixture::setCounts(f.store.tblbukva, id, KeyboardMap::tableRow(1, false), 40, 4, 20.0);
        StatsFixture::setCounts(f.store.tblbukva, id, KeyboardMap::SpaceTableRow, 80, 2, 16.0);
        for (int i = 0; i < 7; ++i)
            f.addConfusion(id, QChar(u'а' + i), QChar(u'о'), 10 - i);
        f.addConfusion(other, QChar(u'я'), QChar(u'ю'), 100);
        const QString shown = QStringLiteral("IdUser='%1'").arg(other);
        f.store.tblbukva.setFilter(shown);

        const std::optional<ReportCard::Data> card = ReportCard::read(f.store, id, Day);
        QVERIFY(card);
        QCOMPARE(f.store.tblbukva.filter(), shown);
        QCOMPARE(card->printed, Day);
        QCOMPARE(card->chart.points.size(), 15);
        QCOMPARE(card->keys.size(), KeyboardMap::EntryCount);
        const KeyFigures& first = card->keys[0];
        QVERIFY(!first.character.isEmpty());
        QCOMPARE(first.clicks, QStringLiteral("40"));
        QCOMPARE(first.errors, QStringLiteral("4"));
        QCOMPARE(first.time, QStringLiteral("0,50"));
        QVERIFY(!first.untyped);
        QVERIFY(card->keys[1].untyped);
        QCOMPARE(card->keys[KeyboardMap::SpaceEntry].clicks, QStringLiteral("80"));
        QCOMPARE(card->keys[KeyboardMap::SpaceEntry].time, QStringLiteral("0,20"));

        QCOMPARE(card->confusions.size(), ReportCard::WeakShown);
        QCOMPARE(card->confusions.first().expected, QChar(u'а'));
        QCOMPARE(ReportCard::confusionLine(card->confusions.first()),
                 QStringLiteral("а → о: 10 раз (100,00 %)"));

        QCOMPARE(card->lastLessons.size(), ReportCard::LastLessons);
        QCOMPARE(card->lastLessons.first().exercise, 4);
        QCOMPARE(card->lastLessons.last().exercise, 15);
        QCOMPARE(ReportCard::lessonCells(card->lastLessons.last()),
                 (QStringList{Format::shortDate(Day.addDays(15)), QStringLiteral("10:15"),
                              QStringLiteral("упр. 15"), QStringLiteral("200"), QStringLiteral("0"),
                              QStringLiteral("115"), QStringLiteral("0,00"), QStringLiteral("25,00"),
                              QStringLiteral("сдано")}));
        QCOMPARE(ReportCard::lessonCells(card->lastLessons.first()).at(6), QStringLiteral("0,50"));
        QCOMPARE(
            ReportCard::normsLine(card->chart.norms),
            QStringLiteral("Нормы: скорость не ниже 100 зн/мин, аритмия не выше 30 %, ошибок не выше 5 %"));
        QVERIFY(!ReportCard::read(f.store, id + other + 100, Day));
    }

    // A lesson left before the end of its text is in the chart and the history, marked, and in
    // no figure of the card: the lessons, the time and the best speed are those of finished ones.
    void unfinishedLessonsCountInNoFigure() {
        ProgressFixture f;
        const qint64 id = f.addStudent(QStringLiteral("Маша"));
        f.addLesson(id, 1, 100, 2);
        f.addLesson(id, 2, 832, 6, LessonVerdict::Unfinished);
        f.addLesson(id, 3, 120, 1, LessonVerdict::Failed);
        const std::optional<ReportCard::Data> card = ReportCard::read(f.store, id, Day);
        QVERIFY(card);
        QCOMPARE(card->chart.points.size(), 3);
        QVERIFY(!card->chart.points[1].finished());
        QVERIFY(card->chart.points[2].finished());
        QCOMPARE(ReportCard::summaryLine(*card),
                 QStringLiteral("Уроков: 2, время занятий: 00:02:00, лучшая скорость: 120 зн/мин "
                                "(не закончено и не учтено: 1)"));
        QCOMPARE(card->chart.speedReach(), 832.0); // the chart still draws it, greyed
    }

    // A space in a confusion is named, in the class table as in the card: "М → пробел", not "М → ".
    void spaceIsNamedInTheClassTable() {
        ProgressFixture f;
        const qint64 id = f.addStudent(QStringLiteral("Маша"));
        f.addConfusion(id, QChar(u'М'), QLatin1Char(' '), 4);
        const QVector<ClassTable::Row> rows = ClassTable::read(f.store, {Day, {}, {}});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].confusion, QStringLiteral("М → пробел"));
        QCOMPARE(ClassTable::cells(rows[0]).last(), QStringLiteral("М → пробел"));
    }

    // A text file's lesson names its file; an unfinished one says so.
    void fileLessonCells() {
        LessonRows::Row row;
        row.exercise = 0;
        row.file = QStringLiteral("рассказ.txt");
        row.date = Day;
        row.ended = QTime(9, 5, 7);
        row.verdict = LessonVerdict::Unfinished;
        const QStringList cells = ReportCard::lessonCells(row);
        QCOMPARE(cells.at(1), QStringLiteral("09:05"));
        QCOMPARE(cells.at(2), QStringLiteral("файл рассказ.txt"));
        QCOMPARE(cells.at(8), QStringLiteral("не закончен"));
    }
};

QTEST_GUILESS_MAIN(TestProgress)
#include "tst_progress.moc"
