// The keystroke state machine, the live metrics, the options and the countdown.
#include "LessonRig.h"
#include "lesson/TextFile.h"
#include "support/Backend.h"
#include "support/WriteWatch.h"

#include <QTest>

#include <QLocale>

namespace {
const QString Alphabet = QStringLiteral("абвгдежзийклмнопрстуфхцчшщ");
}

class TestKeystrokes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void lessonStart() {
        LessonRig rig;
        // Leftovers of an earlier exercise are zeroed.
        Table& keys = rig.store.tblbukva2;
        keys.first();
        keys.edit();
        keys.setInt(BukvaField::Summa, 7);
        keys.setInt(BukvaField::Error, 2);
        keys.setFloat(BukvaField::Time, 3.5);
        keys.post();
        rig.engine.setBackspaceMode(true);

        rig.startExercise(QStringLiteral("Съешь же ещё этих мягких французских булок"));
        QCOMPARE(rig.lesson.CharNo, 1);
        QCOMPARE(rig.lesson.Column, 1);
        QCOMPARE(rig.form.text(Ctl::re0), QStringLiteral("С"));
        QCOMPARE(rig.column(), 0);
        QVERIFY(!rig.progress().enterCue);
        QCOMPARE(rig.engine.phase(), LessonPhase::Ready);
        QVERIFY(!rig.engine.options().noEnter);
        QVERIFY(!rig.engine.options().backspaceMode);
        QVERIFY(!rig.engine.lessonClockRunning());
        for (ControlName box : {Ctl::chbxback, Ctl::CheckBox1, Ctl::chbxEnter}) {
            QVERIFY(!rig.form.isChecked(box));
            QVERIFY(rig.form.isEnabled(box));
        }
        QVERIFY(!rig.form.isChecked(Ctl::chbxfont));
        QCOMPARE(rig.form.text(Ctl::stbar1Lesson), QStringLiteral("Урок№ 1"));
        QVERIFY(!rig.form.isVisible(Ctl::grbxTime));
        const auto zeroed = rig.keyStat(0);
        QCOMPARE(zeroed.summa, 0);
        QCOMPARE(zeroed.error, 0);
        QCOMPARE(zeroed.time, 0.0);
    }

    // A text shorter than a lesson starts none: the warning, and the student tab back (the
    // warning never becomes a text to type).
    void shortTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("warned");
        QTest::addRow("11 characters are used unchanged") << QStringLiteral("абвгдежзийк") << "11" << false;
        QTest::addRow("10 characters start no lesson") << QStringLiteral("абвгдежзий") << "" << true;
        QTest::addRow("a missing exercise neither") << QString() << "" << true;
    }
    void shortTexts() {
        QFETCH(QString, text);
        QFETCH(QString, total);
        QFETCH(bool, warned);
        LessonRig rig;
        rig.startExercise(text);
        QCOMPARE(rig.label(4), total);
        QCOMPARE(rig.dialogs.texts().contains(QStringLiteral("текст не может содержать менее 11 символов")),
                 warned);
        QCOMPARE(rig.nav.shownTab(), warned ? Ctl::tbsh3 : Ctl::tbsh1);
        QCOMPARE(rig.engine.isTyping(), !warned);
    }

    void fileLessons() {
        LessonRig rig;
        const QString path = rig.writeFile(QStringLiteral("урок.txt"),
                                           QStringLiteral("первая строка\r\nвторая строка\r\n").toUtf8());
        QVERIFY(!path.isEmpty());
        rig.startFile(path);
        QVERIFY(rig.engine.options().noEnter);
        QVERIFY(rig.form.isChecked(Ctl::chbxEnter));
        QVERIFY(!rig.form.isEnabled(Ctl::chbxEnter));
        QCOMPARE(rig.form.text(Ctl::stbar1Lesson), QStringLiteral("Текст "));
        QVERIFY(rig.form.isVisible(Ctl::grbxTime));
        // Lines follow each other without Enter; the empty last line ends the lesson.
        rig.type(QStringLiteral("первая строка"), 100);
        QCOMPARE(rig.lesson.CurrentLine, QStringLiteral("вторая строка"));
        QCOMPARE(rig.engine.re().text(), QStringLiteral("первая строка\n"));
        rig.type(QStringLiteral("вторая строка"), 100);
        QCOMPARE(rig.nav.shownTab(), Ctl::tbsh2);

        // Cancelling the dialog: no lesson, the student tab back.
        rig.startFile(QString());
        QVERIFY(!rig.engine.isTyping());
        QCOMPARE(rig.nav.shownTab(), Ctl::tbsh3);
    }

    void untypableCharactersAreToldWhenTheFileIsLoaded() {
        LessonRig rig;
        const QString path = rig.writeFile(QStringLiteral("урок.txt"),
                                           QStringLiteral("«д’Артаньян» — мушкетёр, café\n").toUtf8());
        QVERIFY(!path.isEmpty());
        rig.startFile(path);
        QCOMPARE(rig.lesson.CurrentLine, QStringLiteral("\"д\"Артаньян\" - мушкетёр, café"));
        QCOMPARE(rig.dialogs.shown.size(), 2); // the file dialog, then the warning
        QCOMPARE(rig.dialogs.shown.last().kind, QStringLiteral("warning"));
        QCOMPARE(rig.dialogs.last(), TextFile::untypableWarning(QStringLiteral("caf\u00e9")));
    }

    // A big file is read on a worker: the lesson start returns at once, keys wait, and the
    // lesson is ready when the lines come back through the event loop.
    void bigFileLoadsOnAWorker() {
        LessonRig rig;
        QTemporaryDir files;
        const QString path = files.filePath(QStringLiteral("большой.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QByteArray line = QStringLiteral("съешь же ещё этих мягких французских булок\n").toUtf8();
        for (int i = 0; i < 60000; ++i)
            f.write(line);
        f.close();
        QVERIFY(f.size() > (1 << 20));

        rig.startFile(path);
        QCOMPARE(rig.form.text(Ctl::stbar1Lesson), QStringLiteral("Загрузка текста..."));
        rig.type(QStringLiteral("съ"), 100); // nothing is taken while the text is not in
        QCOMPARE(rig.lesson.ErrorCount, 0);
        QTRY_COMPARE_WITH_TIMEOUT(rig.form.text(Ctl::stbar1Lesson), QStringLiteral("Текст "), 10000);
        QCOMPARE(rig.lesson.LineCount, 60001);
        QCOMPARE(rig.form.text(Ctl::Label4), QString::number(60000 * 42));
        QCOMPARE(rig.lesson.CurrentLine, QStringLiteral("съешь же ещё этих мягких французских булок"));
        QCOMPARE(rig.engine.re().text(), QString());
        rig.type(QStringLiteral("съешь"), 100);
        QCOMPARE(rig.lesson.CharNo, 6);
        QCOMPARE(rig.lesson.ErrorCount, 0);
    }

    void fileThatCannotBeALessonIsTold_data() {
        QTest::addColumn<qint64>("size");
        QTest::addRow("over the limit, read on a worker") << qint64(25'000'000);
        QTest::addRow("not text") << qint64(-1);
    }
    // A file over the size limit, or not text, is named with what is wrong; no lesson begins
    // (neither an empty one nor one of the "too short" warning), and the student tab is back.
    void fileThatCannotBeALessonIsTold() {
        QFETCH(qint64, size);
        LessonRig rig;
        QTemporaryDir files;
        const QString path = files.filePath(QStringLiteral("урок.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (size > 0)
            QVERIFY(f.resize(size));
        else
            f.write(QByteArray("\x00\x01\x02\x03 binary \x00\x00", 14));
        f.close();
        rig.startFile(path);
        QTRY_COMPARE_WITH_TIMEOUT(rig.nav.shownTab(), Ctl::tbsh3, 10000);
        QCOMPARE(rig.dialogs.shown.size(), 2); // the file dialog, then what is wrong
        QCOMPARE(rig.dialogs.shown.last().kind, QStringLiteral("warning"));
        if (size > 0)
            QVERIFY2(rig.dialogs.last().contains(QStringLiteral("слишком велик для урока (больше 20 МБ)")),
                     qPrintable(rig.dialogs.last()));
        QVERIFY(!rig.nav.isTabVisible(Ctl::tbsh1));
        QVERIFY(rig.engine.retext().lines().isEmpty());
        QVERIFY(!rig.engine.isTyping());
    }

    void enterAtLineEnd() {
        LessonRig rig;
        rig.startExercise(QStringLiteral("абв\nгдежзийклм"));
        // Enter and Backspace when nothing awaits them are swallowed.
        QVERIFY(!rig.engine.keyDown(Key::Enter));
        QVERIFY(!rig.engine.keyDown(Key::Backspace));
        rig.type(QStringLiteral("абв"));
        QCOMPARE(rig.form.text(Ctl::re0), QStringLiteral("Enter"));
        QCOMPARE(rig.column(), 3); // after the line's three characters
        QVERIFY(rig.progress().enterCue);
        // Any other character is discarded without a beep or a count.
        rig.type(QStringLiteral("гх"));
        QCOMPARE(rig.sound.beeps, 0);
        QCOMPARE(rig.lesson.ErrorCount, 0);
        QCOMPARE(rig.engine.re().text(), QStringLiteral("абв"));
        rig.enter();
        QCOMPARE(rig.engine.re().text(), QStringLiteral("абв\n"));
        QCOMPARE(rig.lesson.CurrentLine, QStringLiteral("гдежзийклм"));
        QCOMPARE(rig.form.text(Ctl::re0), QStringLiteral("г"));
        QCOMPARE(rig.column(), 0);
        QVERIFY(!rig.progress().enterCue);
        QCOMPARE(rig.lesson.ErrorCount, 0);
        // The last line needs no Enter.
        rig.type(QStringLiteral("гдежзийклм"));
        QCOMPARE(rig.nav.shownTab(), Ctl::tbsh2);
    }

    void keyBeforeLineEndIsTakenIsWrong() {
        LessonRig rig;
        rig.startExercise(QStringLiteral("абв\nгдежзийклм"));
        rig.type(QStringLiteral("аб"));
        // "в" goes down, and "г" goes down before "в" comes up: there is no character to expect.
        QVERIFY(rig.engine.keyDown(Key::Other));
        rig.engine.keyPress(QChar(u'в'));
        QVERIFY(rig.engine.keyDown(Key::Other));
        rig.engine.keyPress(QChar(u'г'));
        QCOMPARE(rig.lesson.ErrorCount, 1);
        QVERIFY(!rig.engine.keyDown(Key::Enter)); // the line end is only taken at the key-up
        rig.engine.keyUp(Key::Other);
        QVERIFY(rig.lesson.AwaitingEnter);
        QCOMPARE(rig.keyRowCount(), 95); // nothing recorded for "no character"
    }

    void emptyLineEndsLesson_data() {
        QTest::addColumn<bool>("enterRequired");
        QTest::addRow("with Enter") << true;
        QTest::addRow("without Enter") << false;
    }
    void emptyLineEndsLesson() {
        QFETCH(bool, enterRequired);
        LessonRig rig;
        rig.startExercise(QStringLiteral("абвгдежзийк\n\nлмноп"));
        if (!enterRequired) {
            rig.engine.setEnterOff(true);
        }
        rig.type(QStringLiteral("абвгдежзийк"));
        if (enterRequired)
            rig.enter();
        QCOMPARE(rig.nav.shownTab(), Ctl::tbsh2);
        QCOMPARE(rig.judgeCalls, 1);
    }

    void wrongKeys() {
        LessonRig rig;
        rig.startExercise(Alphabet);
        rig.type(QStringLiteral("x"), 1000); // before the first correct character: beeped, counted nowhere
        QCOMPARE(rig.sound.beeps, 1);
        QCOMPARE(rig.lesson.ErrorCount, 0);
        QCOMPARE(rig.keyStat(29).error, 0); // "а"
        rig.type(QStringLiteral("а"), 1000);
        rig.type(QStringLiteral("ooo"), 1000); // three wrong keys where "б" is expected
        rig.type(QStringLiteral("б"));
        const auto b = rig.keyStat(44); // "б"
        QCOMPARE(b.error, 3);
        QCOMPARE(b.summa, 1);
        QCOMPARE(b.time, 1.0); // timed from the third wrong key
        QCOMPARE(rig.label(5), QStringLiteral("3"));
        QCOMPARE(rig.keyRowCount(), 95);
    }

    // Every recorded keystroke is its own commit, as durable as before, of one log frame: it
    // writes the counters it adds to and no other field of its row.
    void keystrokeCommitWritesOnlyItsCounters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("key");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("written");
        const QString letter = QStringLiteral("(IdUser='%1')and(Bukva='б')");
        const QString student = QStringLiteral("IdUser='%1'");
        QTest::addRow("a correct letter")
            << QStringLiteral("аббвгдежзийк") << QChar(u'б') << 44 << letter << QStringList{"summa", "time"};
        QTest::addRow("a wrong key") << QStringLiteral("абвгдежзийк") << QChar(u'ъ') << 44 << letter
                                     << QStringList{"error"};
        QTest::addRow("a correct space") << QStringLiteral("а  бвгдежзийк") << QChar(u' ') << 94 << student
                                         << QStringList{"summa", "time"};
        QTest::addRow("a wrong key at a space")
            << QStringLiteral("а бвгдежзийк") << QChar(u'.') << 94 << student << QStringList{"error"};
    }
    void keystrokeCommitWritesOnlyItsCounters() {
        SKIP_ON_SERVER("SQLite's log frames and triggers of the connection");
        QFETCH(QString, text);
        QFETCH(QChar, key);
        QFETCH(int, row);
        QFETCH(QString, filter);
        QFETCH(QStringList, written);
        LessonRig rig;
        rig.startExercise(text);
        rig.typeChar(text.at(0), 200);
        const QStringList all{"IdUser", "bukva", "summa", "error", "time", "palez", "time2", "error2"};
        WriteWatch watch(QStringLiteral("bukva2.db"), QStringLiteral("bukva2"), all);
        QVERIFY(watch.isValid());

        rig.typeChar(key, 200);
        QCOMPARE(watch.commits(), 1);
        QCOMPARE(watch.lastCommitFrames(), 1);
        QCOMPARE(watch.writtenFields(), QSet<QString>(written.cbegin(), written.cend()));
        QCOMPARE(rig.store.tblbukva2.filter(), filter.arg(rig.student));

        // Again at the same row: the counters go on from what was stored.
        rig.typeChar(key, 200);
        QCOMPARE(watch.commits(), 2);
        QCOMPARE(watch.mostFramesInACommit(), 1);
        const auto stat = rig.keyStat(row);
        const bool correct = written.contains(QStringLiteral("summa"));
        QCOMPARE(stat.summa, correct ? 2 : 0);
        QCOMPARE(stat.error, correct ? 0 : 2);
        QCOMPARE(stat.time, correct ? 0.4 : 0.0);
    }

    void casesAndCharactersWithoutKeys() {
        LessonRig rig;
        rig.startExercise(QStringLiteral("аЕеx'абвгдежз"));
        rig.type(QStringLiteral("аЕеx'а"), 1000);
        QCOMPARE(rig.keyStat(65).summa, 1);  // "Е"
        QCOMPARE(rig.keyStat(18).summa, 1);  // "е"
        rig.type(QStringLiteral("q"), 1000); // wrong where "б" is expected
        QCOMPARE(rig.label(3), QStringLiteral("6"));
        QCOMPARE(rig.keyRowCount(), 95); // "x" and "'" were counted but no row was made
        Table& keys = rig.store.tblbukva2;
        keys.setFilter(QStringLiteral("(IdUser='%1')and(Summa<>0)").arg(rig.student));
        QCOMPARE(keys.recordCount(), 3); // Е, е, а
    }

    void spaceIsTheLastRow() {
        LessonRig rig;
        rig.startExercise(QStringLiteral("а а а а а а"));
        rig.type(QStringLiteral("а а а а а а"), 500);
        QCOMPARE(rig.keyStat(94).summa, 5);
        QCOMPARE(rig.keyStat(94).time, 2.5);
    }

    void backspaceMode() {
        LessonRig rig;
        rig.startExercise(QStringLiteral("абв\nгдежзийклм"));
        rig.engine.setBackspaceMode(true);
        rig.type(QStringLiteral("аx"));
        QCOMPARE(rig.engine.re().text(), QStringLiteral("аx"));
        QCOMPARE(rig.engine.re().content().last().mark, TypingField::Mark::Wrong);
        QCOMPARE(rig.lesson.ErrorCount, 1);
        rig.type(QStringLiteral("бв")); // discarded until the correction
        QCOMPARE(rig.engine.re().text(), QStringLiteral("аx"));
        QCOMPARE(rig.lesson.ErrorCount, 1);
        rig.backspace();
        QCOMPARE(rig.engine.re().text(), QStringLiteral("а"));
        rig.type(QStringLiteral("бв"));
        QCOMPARE(rig.engine.re().content().last().mark, TypingField::Mark::Normal);
        QVERIFY(rig.lesson.AwaitingEnter);
        // While an Enter is awaited, no key-up lets typing resume on the finished line.
        rig.type(QStringLiteral("а"));
        QVERIFY(!rig.lesson.Accepting);
        QCOMPARE(rig.label(3), QStringLiteral("3"));
        rig.enter();
        rig.type(QStringLiteral("г"));
        QCOMPARE(rig.label(3), QStringLiteral("4"));
    }

    void backspaceModeRolloverAtLineEnd_data() {
        QTest::addColumn<bool>("enterRequired");
        QTest::addRow("with Enter") << true;
        QTest::addRow("without Enter") << false;
    }
    void backspaceModeRolloverAtLineEnd() {
        QFETCH(bool, enterRequired);
        LessonRig rig;
        rig.startExercise(QStringLiteral("абв\nгдежзийклм"));
        rig.engine.setBackspaceMode(true);
        if (!enterRequired) {
            rig.engine.setEnterOff(true);
        }
        rig.type(QStringLiteral("аб"));
        // "в" goes down, and "x" goes down before "в" comes up: no character is expected then.
        QVERIFY(rig.engine.keyDown(Key::Other));
        rig.engine.keyPress(QChar(u'в'));
        QVERIFY(rig.engine.keyDown(Key::Other));
        rig.engine.keyPress(QChar(u'x'));
        rig.engine.keyUp(Key::Other);
        rig.engine.keyUp(Key::Other);
        // Counted, beeped and discarded, as without backspace mode; no correction is due.
        QCOMPARE(rig.lesson.ErrorCount, 1);
        QCOMPARE(rig.sound.beeps, 1);
        QVERIFY(!rig.lesson.BackspaceDue);
        QCOMPARE(rig.engine.re().text().left(4),
                 enterRequired ? QStringLiteral("абв") : QStringLiteral("абв\n"));
        if (enterRequired)
            rig.enter();
        QCOMPARE(rig.lesson.CurrentLine, QStringLiteral("гдежзийклм"));

        // The next line checks every character: a wrong one waits for its correction...
        rig.type(QStringLiteral("гя"));
        QCOMPARE(rig.lesson.ErrorCount, 2);
        QCOMPARE(rig.sound.beeps, 2);
        QCOMPARE(rig.label(3), QStringLiteral("4"));
        QVERIFY(rig.lesson.BackspaceDue);
        QCOMPARE(rig.engine.re().content().last().mark, TypingField::Mark::Wrong);
        rig.type(QStringLiteral("д"));
        QCOMPARE(rig.label(3), QStringLiteral("4"));
        // ...and the Backspace erases that wrong letter, not one typed right.
        rig.backspace();
        QCOMPARE(rig.engine.re().text().right(2), QStringLiteral("\nг"));
        rig.type(QStringLiteral("д"));
        QCOMPARE(rig.label(3), QStringLiteral("5"));
        QCOMPARE(rig.engine.re().text().right(3), QStringLiteral("\nгд"));
    }

    void escHeldLetsCharactersThrough() {
        LessonRig rig;
        rig.startExercise(Alphabet);
        QVERIFY(rig.engine.keyDown(Key::Esc));
        rig.engine.keyPress(QChar(27));
        QVERIFY(rig.engine.keyDown(Key::Other));
        rig.engine.keyPress(QChar(u'ю'));
        QCOMPARE(rig.lesson.ErrorCount, 0);
        QCOMPARE(rig.engine.re().text(), QStringLiteral("ю"));
        rig.engine.keyUp(Key::Other);
        rig.engine.keyUp(Key::Esc); // fewer than 11 characters: the warning, lesson goes on
        QCOMPARE(rig.dialogs.shown.size(), 1);
        QCOMPARE(rig.nav.shownTab(), Ctl::tbsh1);
    }

    void metricsUseWholeSpans() {
        // Nine characters in 65 s: 6.5 s each, not the 0.5 s of the part below a minute.
        LessonRig rig;
        rig.startExercise(Alphabet);
        rig.type(Alphabet.left(9), 65000 / 8);
        rig.clock.set(rig.lesson.StartTime.addMSecs(65000));
        rig.type(Alphabet.mid(9, 1), 61000); // a pause of 61 s
        QCOMPARE(rig.label(6), QStringLiteral("6,500"));
        rig.type(Alphabet.mid(10, 1));
        // |61 - 6.5| = 54.5 s over one character
        QCOMPARE(rig.label(8), QStringLiteral("5450,00"));
        QCOMPARE(rig.progress().rhythm, 100);
    }

    void shiftStaysOutOfTheRhythm() {
        LessonRig rig;
        rig.startExercise(Alphabet);
        rig.type(Alphabet.left(9), 1000);
        rig.clock.advance(1000);
        rig.type(Alphabet.mid(9, 1)); // nine characters in 10 s: a reaction time of 1 s
        for (int i = 0; i < 5; ++i)
            rig.key(Key::Shift, QChar(), 100);
        rig.clock.advance(500);
        rig.type(Alphabet.mid(10, 1));
        QCOMPARE(rig.label(8), QStringLiteral("0,00")); // the interval is 1 s, as the reaction time
        rig.key(Key::Other, QChar(), 0);                // a key without a character counts
        QCOMPARE(rig.label(8), QStringLiteral("50,00"));
    }

    void speedWaitsForTime() {
        LessonRig rig;
        rig.startExercise(Alphabet);
        rig.type(Alphabet.left(11)); // all at the same moment
        QVERIFY(rig.label(9).isEmpty());
        QCOMPARE(rig.label(8), QStringLiteral("0,00"));
    }

    void clockBeforeTheFirstCorrectCharacter() {
        LessonRig rig;
        rig.lesson.StartTime = rig.clock.now().addSecs(-3600); // an earlier lesson
        rig.startExercise(Alphabet);
        rig.type(QStringLiteral("x"), 5000);
        rig.engine.tickLessonClock();
        QCOMPARE(rig.label(7), QStringLiteral("00:00:00"));
        QCOMPARE(rig.form.text(Ctl::stbar1Today), QStringLiteral("00:00:00"));
    }

    // The lesson's phase and clocks through its life: ready until the first key, typing, paused
    // and back, finished; a lesson whose tab goes away takes no more keys and its clocks stop.
    void phasesAndClocks() {
        LessonRig rig;
        QCOMPARE(rig.engine.phase(), LessonPhase::Idle);
        rig.startExercise(Alphabet);
        QCOMPARE(rig.engine.phase(), LessonPhase::Ready);
        QVERIFY(!rig.engine.lessonClockRunning());
        rig.type(QStringLiteral("аб"), 100);
        QCOMPARE(rig.engine.phase(), LessonPhase::Typing);
        QCOMPARE(rig.progress().typed, 2);
        QCOMPARE(rig.column(), 2);
        QVERIFY(rig.engine.lessonClockRunning());
        QVERIFY(!rig.engine.countdownRunning()); // an exercise is never timed
        rig.engine.togglePause();
        QCOMPARE(rig.engine.phase(), LessonPhase::Paused);
        QVERIFY(!rig.engine.lessonClockRunning());
        QVERIFY(!rig.engine.isTyping());
        rig.engine.togglePause();
        QCOMPARE(rig.engine.phase(), LessonPhase::Typing);
        QVERIFY(rig.engine.lessonClockRunning());
        rig.type(Alphabet.mid(2));
        QCOMPARE(rig.engine.phase(), LessonPhase::Finished);
        QVERIFY(!rig.engine.lessonClockRunning());
        QCOMPARE(rig.progress().typed, Alphabet.size());
        QVERIFY(rig.progress().stored);

        rig.lesson.WorkMode = WorkMode::Urok;
        rig.nav.lessonAccepted();
        rig.type(QStringLiteral("аб"));
        QVERIFY(rig.engine.lessonClockRunning());
        rig.nav.windowShown(); // the student tab alone: the lesson's tab goes away
        QCOMPARE(rig.engine.phase(), LessonPhase::Idle);
        QVERIFY(!rig.engine.lessonClockRunning());
        QVERIFY(!rig.engine.keyDown(Key::Other));
        QCOMPARE(rig.judgeCalls, 1);
    }

    void optionsLockAtTheFirstKey() {
        LessonRig rig;
        rig.startExercise(Alphabet);
        rig.key(Key::Shift);
        QCOMPARE(rig.engine.phase(), LessonPhase::Typing);
        QVERIFY(!rig.progress().optionsOpen);
        QVERIFY(rig.engine.lessonClockRunning());
        for (ControlName box : {Ctl::chbxback, Ctl::CheckBox1, Ctl::chbxEnter})
            QVERIFY(!rig.form.isEnabled(box));
        QVERIFY(rig.form.isEnabled(Ctl::chbxfont));
        QVERIFY(rig.form.isEnabled(Ctl::chbxArt));
    }

    void blindTypingAndCursorWidth() {
        LessonRig rig;
        rig.startExercise(Alphabet);
        rig.type(QStringLiteral("а"));
        rig.engine.setBlindMode(true);
        rig.type(QStringLiteral("б"));
        rig.engine.setBlindMode(false);
        rig.type(QStringLiteral("в"));
        const auto& runs = rig.engine.re().content();
        QCOMPARE(runs[0].mark, TypingField::Mark::Normal);
        QCOMPARE(runs[1].mark, TypingField::Mark::Hidden);
        QCOMPARE(runs[2].mark, TypingField::Mark::Normal);

        rig.engine.setWideCursor(true);
        QVERIFY(rig.engine.options().wideCursor);
        QVERIFY(rig.form.isChecked(Ctl::chbxArt));
        rig.engine.setCursorHidden(true);
        QVERIFY(!rig.form.isVisible(Ctl::re0));
    }
};

QTEST_GUILESS_MAIN(TestKeystrokes)
#include "tst_keystrokes.moc"
