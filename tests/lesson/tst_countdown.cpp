// The timer mode of file lessons.
#include "LessonRig.h"

#include <QTest>

#include <QFile>
#include <QLocale>

namespace {
// Each case gets a file lesson of 26 letters, written into the rig's folder when the rig is built;
// `path` is empty if that write fails.
struct CountdownRig : LessonRig {
    QString path =
        writeFile(QStringLiteral("текст.txt"), QStringLiteral("абвгдежзийклмнопрстуфхцчшщ").toUtf8());
    // Sets the length first and then turns the timer on; right after this the time label shows the
    // full length, e.g. 5 gives "00:05:00".
    void arm(int minutes) {
        engine.setCountdownMinutes(minutes);
        engine.setCountdown(true);
    }
    // Ticks of the countdown once a second while it runs, at most `seconds` times.
    void tickFor(int seconds) {
        // Moves the clock 1000 ms before each tick so the countdown sees the time pass. The loop
        // stops as soon as the countdown stops, so a count larger than needed adds no ticks after
        // the lesson ends.
        for (int i = 0; i < seconds && engine.countdownRunning(); ++i) {
            clock.advance(1000);
            engine.tickCountdown();
        }
    }
};
} // namespace

class TestCountdown : public QObject {
    Q_OBJECT
private slots:
    // Sets the default locale to Russian for any value the lesson formats while these cases run.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // 1 tick plus 299 ticks is 300 s, the whole 5 minutes. The day row then holds 300000 ms and 3
    // characters ("абв"); the wrong "x" adds no character. The time box is unchecked and enabled
    // again, and the label goes back to the full length.
    void runsOutAndEndsTheLesson() {
        CountdownRig rig;
        rig.startFile(rig.path);
        rig.arm(5);
        QCOMPARE(rig.form.text(Ctl::lblTime), QStringLiteral("00:05:00"));
        rig.type(QStringLiteral("x"), 0); // a wrong first key starts the countdown
        QVERIFY(rig.engine.countdownRunning());
        QVERIFY(!rig.form.isEnabled(Ctl::chbxTime));
        rig.type(QStringLiteral("абв"), 0);
        rig.tickFor(1);
        QCOMPARE(rig.form.text(Ctl::lblTime), QStringLiteral("00:04:59"));
        rig.tickFor(299);
        QCOMPARE(rig.nav.shownTab(), Ctl::tbsh2);
        QCOMPARE(rig.judgeCalls, 1);
        QVERIFY(!rig.engine.countdownRunning());
        QVERIFY(!rig.form.isChecked(Ctl::chbxTime));
        QVERIFY(rig.form.isEnabled(Ctl::chbxTime));
        QCOMPARE(rig.form.text(Ctl::lblTime), QStringLiteral("00:05:00"));
        QCOMPARE(rig.store.tblStatDate.asInt(StatDateField::CharSumma), 3);
        QCOMPARE(rig.store.tblStatDate.asDuration(StatDateField::Time), 300000);
    }

    // Here the countdown is started by a wrong key and runs out before any correct character, so
    // the day row holds zeros for characters, time, speed and error rate.
    void runsOutBeforeTheFirstCorrectCharacter() {
        CountdownRig rig;
        rig.startFile(rig.path);
        rig.arm(1);
        rig.type(QStringLiteral("ю"));
        rig.tickFor(60);
        QCOMPARE(rig.nav.shownTab(), Ctl::tbsh2);
        QCOMPARE(rig.judgeCalls, 1);
        const Table& day = rig.store.tblStatDate;
        QCOMPARE(day.asInt(StatDateField::CharSumma), 0);
        QCOMPARE(day.asDuration(StatDateField::Time), 0); // the wait before the first character adds nothing
        QCOMPARE(day.asFloat(StatDateField::Skorost), 0.0);
        QCOMPARE(day.asFloat(StatDateField::ErrorProc), 0.0);
    }

    // When the time runs out, "ю" is still held down where "г" is expected; it counts as one
    // error, and label 5 shows it.
    void wrongKeyStillDownWhenTheTimeIsUp() {
        CountdownRig rig;
        rig.startFile(rig.path);
        rig.arm(1);
        rig.type(QStringLiteral("абв"), 1000);
        QVERIFY(rig.engine.keyDown(Key::Other));
        rig.engine.keyPress(QChar(u'ю'));
        rig.tickFor(60);
        QCOMPARE(rig.judgeCalls, 1);
        QCOMPARE(rig.store.tblStatDate.asInt(StatDateField::Error), 1);
        QCOMPARE(rig.label(5), QStringLiteral("1"));
    }

    // 26 letters 100 ms apart end the text long before the hour is up, so the lesson ends because
    // the text is done and the countdown stops.
    void finishedBeforeTheTimeIsUp() {
        CountdownRig rig;
        rig.startFile(rig.path);
        rig.arm(60);
        QCOMPARE(rig.form.text(Ctl::lblTime), QStringLiteral("01:00:00"));
        rig.type(QStringLiteral("абвгдежзийклмнопрстуфхцчшщ"), 100);
        QCOMPARE(rig.nav.shownTab(), Ctl::tbsh2);
        QVERIFY(!rig.engine.countdownRunning());
        QCOMPARE(rig.form.text(Ctl::lblTime), QStringLiteral("01:00:00"));
    }

    // The first key was typed before arming, so later keys do not start the countdown.
    void armedTooLateNeverCounts() {
        CountdownRig rig;
        rig.startFile(rig.path);
        rig.type(QStringLiteral("а"));
        rig.arm(5);
        QCOMPARE(rig.form.text(Ctl::lblTime), QStringLiteral("00:05:00"));
        rig.type(QStringLiteral("б"));
        QVERIFY(!rig.engine.countdownRunning());
    }

    void exerciseLessonsNeverCount() {
        CountdownRig rig;
        rig.arm(5);
        rig.startExercise(QStringLiteral("абвгдежзийк"));
        rig.type(QStringLiteral("а"));
        QVERIFY(!rig.engine.countdownRunning());
    }

    void runsOutWhileTheEscWarningIsOpen() {
        CountdownRig rig;
        rig.startFile(rig.path);
        rig.arm(1);
        rig.type(QStringLiteral("абв"));
        // Moves the clock past the 1-minute limit without ticking, so that the single tick run
        // while the Esc warning is open finds the time already up.
        rig.clock.advance(61000);
        rig.dialogs.whileOpen = [&] { rig.engine.tickCountdown(); };
        rig.esc();
        QCOMPARE(rig.judgeCalls, 1);
        QCOMPARE(rig.store.tblStatDate.asInt(StatDateField::CharSumma), 3);
        rig.dialogs.whileOpen = nullptr;
        rig.type(QStringLiteral("г")); // the finished lesson takes no more keys
        QCOMPARE(rig.judgeCalls, 1);
    }
};

QTEST_GUILESS_MAIN(TestCountdown)
#include "tst_countdown.moc"
