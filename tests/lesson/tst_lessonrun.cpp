// Whole lessons typed through the engine on a fake clock, checked against values worked out by hand.
#include "LessonRig.h"

#include <QTest>

#include <QLocale>

class TestLessonRun : public QObject {
    Q_OBJECT
private slots:
    // The Russian locale makes the numeric labels use a decimal comma, as in 0,900.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void wholeExercise() {
        LessonRig rig;
        rig.startExercise(QStringLiteral("фыва олдж\nфыва"));
        QCOMPARE(rig.label(4), QStringLiteral("13"));
        QCOMPARE(rig.lesson.LineCount, 2);

        // ф0 ы1 в2 а3 _4 [x4.5] о5 л6 д7 ж8 Enter9 ф10 ы11 в12.5 а13.5 (seconds)
        rig.type(QStringLiteral("ф"), 1000);
        QCOMPARE(rig.progress().percentTyped, 15); // 2 of 13 characters: one ahead of what was typed
        QVERIFY(rig.engine.lessonClockRunning());
        rig.type(QStringLiteral("ыва "), 1000);
        // Stepping back half a second puts the wrong x at 4.5 s, and its 500 ms wait brings the
        // clock back to 5 s, which keeps the timeline above.
        rig.clock.advance(-500);
        rig.type(QStringLiteral("x"), 500);
        QCOMPARE(rig.sound.beeps, 1);
        rig.engine.tickLessonClock(); // t = 5
        QCOMPARE(rig.label(7), QStringLiteral("00:00:05"));
        QCOMPARE(rig.form.text(Ctl::stbar1Today), QStringLiteral("00:00:05"));
        rig.type(QStringLiteral("олдж"), 1000);
        QCOMPARE(rig.form.text(Ctl::re0), QStringLiteral("Enter"));
        QCOMPARE(rig.column(), 9); // after "фыва олдж"
        QVERIFY(rig.progress().enterCue);
        QVERIFY(rig.label(6).isEmpty());
        rig.enter(1000);
        QCOMPARE(rig.label(6), QStringLiteral("0,900")); // nine characters in 9 s
        rig.type(QStringLiteral("ф"), 1000);
        QCOMPARE(rig.label(6), QStringLiteral("1,000")); // taken again while CharNo stays 10
        QVERIFY(rig.label(8).isEmpty());
        rig.type(QStringLiteral("ы"), 1500);
        QCOMPARE(rig.label(8), QStringLiteral("0,00"));
        QCOMPARE(rig.label(9), QStringLiteral("60"));
        rig.type(QStringLiteral("в"), 1000);
        QCOMPARE(rig.label(8), QStringLiteral("25,00"));
        QCOMPARE(rig.progress().rhythm, 25);
        QCOMPARE(rig.label(9), QStringLiteral("58"));
        // The judging hook has not run yet; it runs once the lesson finishes.
        QCOMPARE(rig.judgeCalls, 0);
        // The last character ends the lesson at 13.5 s on the timeline.
        rig.type(QStringLiteral("а"));

        // Finished: labels, clocks, tabs, hooks.
        QCOMPARE(rig.label(3), QStringLiteral("13"));
        QCOMPARE(rig.label(5), QStringLiteral("1"));
        QCOMPARE(rig.label(8), QStringLiteral("16,67"));
        QCOMPARE(rig.progress().rhythm, 17);
        QCOMPARE(rig.label(9), QStringLiteral("58"));
        QCOMPARE(rig.progress().percentTyped, 100);
        // Finishing stops the lesson clock, shows the statistics tab, hides the typing tab and
        // empties the typing view and its text.
        QVERIFY(!rig.engine.lessonClockRunning());
        QCOMPARE(rig.nav.shownTab(), Ctl::tbsh2);
        QVERIFY(!rig.nav.isTabVisible(Ctl::tbsh1));
        QCOMPARE(rig.showMapCalls, 1);
        QCOMPARE(rig.judgeCalls, 1);
        QCOMPARE(rig.lesson.StatSource, StatSource::Urok);
        QCOMPARE(rig.form.text(Ctl::lbl1), QStringLiteral("абсолютная статистика текущего упражнения"));
        QVERIFY(rig.engine.re().content().isEmpty());
        QCOMPARE(rig.engine.retext().count(), 0);

        // Per-key rows: the first character is never recorded; the error counts against "о".
        struct Expected {
            int row;
            qint64 summa, error;
            double time;
        };
        // Each entry holds a row number, then the expected count, errors and seconds; row 0 is
        // checked too and must come back empty.
        const Expected rows[] = {{26, 1, 0, 2.0}, {27, 2, 0, 2.0}, {28, 2, 0, 2.5}, {29, 2, 0, 2.0},
                                 {94, 1, 0, 1.0}, {32, 1, 1, 0.5}, {33, 1, 0, 1.0}, {34, 1, 0, 1.0},
                                 {35, 1, 0, 1.0}, {0, 0, 0, 0.0}};
        for (const Expected& e : rows) {
            const auto got = rig.keyStat(e.row);
            QCOMPARE(got.summa, e.summa);
            QCOMPARE(got.error, e.error);
            QCOMPARE(got.time, e.time);
        }

        // The day's row: 13.5 s, 13 characters, 1 error.
        Table& day = rig.store.tblStatDate;
        QCOMPARE(day.recordCount(), 1);
        QCOMPARE(day.asDuration(StatDateField::Time), 13500);
        QCOMPARE(day.asInt(StatDateField::CharSumma), 13);
        QCOMPARE(day.asFloat(StatDateField::Skorost), 60.0);
        QCOMPARE(day.asInt(StatDateField::Error), 1);
        // One error in 13 characters is 7.69 percent, kept to two decimals.
        QCOMPARE(day.asFloat(StatDateField::ErrorProc), 7.69);
    }

    void escape_data() {
        QTest::addColumn<int>("typed");
        QTest::addColumn<bool>("finished");
        // Eleven characters is the least a lesson may end on; below that, Esc only shows a
        // warning.
        QTest::addRow("10 characters: warning") << 10 << false;
        QTest::addRow("11 characters: the lesson ends") << 11 << true;
    }
    void escape() {
        QFETCH(int, typed);
        QFETCH(bool, finished);
        LessonRig rig;
        const QString text = QStringLiteral("абвгдежзийклмнопрстуфхцчшщ");
        rig.startExercise(text);
        rig.type(text.left(typed), 1000);
        rig.esc();
        QCOMPARE(rig.dialogs.texts().contains(
                     QStringLiteral("Завершить работу можно только после набора не менее 11 символов")),
                 !finished);
        QCOMPARE(rig.nav.shownTab(), finished ? Ctl::tbsh2 : Ctl::tbsh1);
        Table& day = rig.store.tblStatDate;
        // An early Esc stores nothing. At the limit the typed characters are stored at 1 s each,
        // so 11 characters give 11000 ms.
        QCOMPARE(day.asInt(StatDateField::CharSumma), finished ? typed : 0);
        QCOMPARE(day.asDuration(StatDateField::Time), finished ? qint64(typed) * 1000 : 0);
        if (!finished) { // the lesson goes on unchanged
            rig.type(text.mid(typed, 1));
            // The lesson goes on unchanged, so the next character is counted on from the ones
            // already typed.
            QCOMPARE(rig.label(3), QString::number(typed + 1));
        }
    }

    void twoLessonsOneDay() {
        // Two lessons of 60 characters, each typed in exactly one minute, 3 errors in all.
        LessonRig rig;
        const QString text = QString(60, QChar(u'а'));
        for (int lessonNo = 0; lessonNo < 2; ++lessonNo) {
            rig.startExercise(text);
            rig.type(QStringLiteral("а"));
            // Wrong characters: two in the first lesson and one in the second, 3 errors in all.
            for (int i = 0; i < (lessonNo == 0 ? 2 : 1); ++i)
                rig.type(QStringLiteral("ы"));
            for (int i = 1; i < 60; ++i) {
                // 59 gaps share 60000 ms: 60000/59 is 1016 with 56 left over, so the first 56 gaps
                // take 1017 ms and the last 3 take 1016, exactly 60000 in all.
                rig.clock.advance(60000 / 59 + (i <= 60000 % 59 ? 1 : 0));
                rig.type(QStringLiteral("а"));
            }
        }
        Table& day = rig.store.tblStatDate;
        QCOMPARE(day.recordCount(), 1);
        // Both lessons add into the single row: 120 characters in 120000 ms is 60 per minute, and
        // 3 errors in 120 characters is 2.5 percent.
        QCOMPARE(day.asInt(StatDateField::CharSumma), 120);
        QCOMPARE(day.asDuration(StatDateField::Time), 120000);
        QCOMPARE(day.asFloat(StatDateField::Skorost), 60.0);
        QCOMPARE(day.asInt(StatDateField::Error), 3);
        QCOMPARE(day.asFloat(StatDateField::ErrorProc), 2.5);
    }

    void firstLessonOfANewDayInsertsItsRow() {
        LessonRig rig; // registered "today" of the fake clock
        // Moving the clock to tomorrow makes this lesson the first of a new day.
        rig.clock.set(rig.clock.now().addDays(1));
        rig.startExercise(QStringLiteral("абвгдежзийк"));
        rig.type(QStringLiteral("абвгдежзийк"), 1000);
        Table& day = rig.store.tblStatDate;
        // The filter keeps only this student's rows: the registration day's row and the new one.
        day.setFilter(QStringLiteral("IdUser='%1'").arg(rig.student));
        QCOMPARE(day.recordCount(), 2);
    }

    void lessonAcrossMidnight() {
        LessonRig rig;
        rig.clock.set(QDateTime(rig.clock.today(), QTime(23, 59, 55)));
        rig.startExercise(QStringLiteral("абвгдежзийк"));
        rig.type(QStringLiteral("абвгдежзийк"), 1000);
        // This picks the row of the day the lesson began. The 11 keystrokes are 1 s apart and span
        // 10 s, and all 10 s are kept there even though the lesson ended after midnight.
        rig.store.userTbl(rig.clock.today().addDays(-1));
        QCOMPARE(rig.store.tblStatDate.asDuration(StatDateField::Time), 10000);
    }
};

QTEST_GUILESS_MAIN(TestLessonRun)
#include "tst_lessonrun.moc"
