// Confusions and pairs of characters through the trainer: what a scripted lesson records, how
// adding to the summary and deleting the student treat them, and the practice of weak keys.
#include "lesson/ConfusionRecorder.h"
#include "lesson/LessonEngine.h"
#include "lesson/LessonState.h"
#include "platform/FormModel.h"
#include "platform/Navigation.h"
#include "stats/MapView.h"
#include "stats/SlowPairs.h"
#include "stats/WeakSpots.h"
#include "store/TableStore.h"
#include "store/WeakRows.h"
#include "support/Backend.h"
#include "support/Fakes.h"
#include "support/Fixtures.h"
#include "support/Passwords.h"
#include "support/StoreFaults.h"
#include "trainer/Trainer.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString Text = QStringLiteral("абвгдежзийк");

struct Rig {
    QTemporaryDir dir;
    FakeClock clock;
    FakeSound sound;
    FakeDialogs dialogs;
    Trainer trainer{clock, sound, dialogs, TestPasswords::fast()};
    TestBackendFor backend{trainer.store()};

    Rig() {
        trainer.start(dir.path());
        trainer.windowShown();
        Fixtures::setExerciseText(trainer.store(), 1, Text);
        addStudent(QStringLiteral("Аня"));
    }
    void addStudent(const QString& name) {
        form().setText(Ctl::eduser, name);
        form().setText(Ctl::edPassword, QStringLiteral("secret"));
        trainer.click(Ctl::btnReg);
    }
    FormModel& form() { return trainer.form(); }
    TableStore& store() { return trainer.store(); }
    QString id() { return store().currentUserId(); }

    // Types a script: each character is one key 200 ms after the one before; '|' waits 1 s more.
    void lesson(const QString& script) {
        form().setText(Ctl::edpsw, QStringLiteral("secret"));
        trainer.click(Ctl::btnGo);
        for (QChar c : script) {
            if (c == QLatin1Char('|')) {
                clock.advance(1000);
                continue;
            }
            if (trainer.keyDown(Key::Other))
                trainer.keyPress(c);
            trainer.keyUp(Key::Other);
            clock.advance(200);
        }
    }

    // The rows of one scope as sorted texts: "бо 2" for a confusion, "аб 1 0,200" for a pair.
    QStringList confusions(int scope, const QString& student = QString()) {
        Table& t = store().tblconfusion;
        t.setFilter(WeakRows::filter(student.isEmpty() ? id() : student, scope));
        QStringList rows;
        for (int r = 0; r < t.recordCount(); ++r)
            rows << t.value(r, ConfusionField::Expected).toString() +
                        t.value(r, ConfusionField::Typed).toString() + QLatin1Char(' ') +
                        t.value(r, ConfusionField::Count).toString();
        rows.sort();
        return rows;
    }
    QStringList pairs(int scope, const QString& student = QString()) {
        Table& t = store().tblpairs;
        t.setFilter(WeakRows::filter(student.isEmpty() ? id() : student, scope));
        QStringList rows;
        for (int r = 0; r < t.recordCount(); ++r)
            rows << QStringLiteral("%1 %2 %3")
                        .arg(t.value(r, PairField::Pair).toString(), t.value(r, PairField::Summa).toString(),
                             QLocale().toString(t.value(r, PairField::Time).toDouble(), 'f', 3));
        rows.sort();
        return rows;
    }
};

QStringList allPairs(const QString& skip = QString()) {
    QStringList rows;
    for (int i = 1; i < Text.size(); ++i) {
        const QString pair = Text.mid(i - 1, 2);
        if (!skip.contains(pair))
            rows << pair + QStringLiteral(" 1 0,200");
    }
    rows.sort();
    return rows;
}
} // namespace

class TestWeakSpots : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void recordedByLesson_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("confusions");
        QTest::addColumn<QStringList>("pairs");
        QTest::addRow("no mistake") << Text << QStringList() << allPairs();
        // The wrong key stands between а and б: that pair is not a clean transition.
        QTest::addRow("one confusion")
            << QStringLiteral("аобвгдежзийк") << QStringList{QStringLiteral("бо 1")}
            << allPairs(QStringLiteral("аб"));
        QTest::addRow("same confusion twice")
            << QStringLiteral("аообвгдежзийк") << QStringList{QStringLiteral("бо 2")}
            << allPairs(QStringLiteral("аб"));
        QTest::addRow("е typed as ё") << QStringLiteral("абвгдёежзийк") << QStringList{QStringLiteral("её 1")}
                                      << allPairs(QStringLiteral("де"));
        QTest::addRow("upper case for lower")
            << QStringLiteral("абвГгдежзийк") << QStringList{QStringLiteral("гГ 1")}
            << allPairs(QStringLiteral("вг"));
        // Before the first correct key nothing is recorded, as in the per-key rows.
        QTest::addRow("mistake before the first key")
            << QStringLiteral("ьабвгдежзийк") << QStringList() << allPairs();
        QTest::addRow("two confusions")
            << QStringLiteral("абвгдежзиййк") << QStringList{QStringLiteral("кй 1")}
            << allPairs(QStringLiteral("йк"));
        QStringList slow = allPairs(QStringLiteral("вг"));
        slow << QStringLiteral("вг 1 1,200");
        slow.sort();
        QTest::addRow("a slow transition") << QStringLiteral("абв|гдежзийк") << QStringList() << slow;
        // Over two seconds between two keys is a pause, not the pair's speed: it is no pair.
        QTest::addRow("a pause") << QStringLiteral("абв||гдежзийк") << QStringList()
                                 << allPairs(QStringLiteral("вг"));
    }
    void recordedByLesson() {
        QFETCH(QString, script);
        QFETCH(QStringList, confusions);
        QFETCH(QStringList, pairs);
        Rig rig;
        rig.lesson(script);
        QVERIFY(rig.trainer.nav().isTabVisible(Ctl::tbsh2)); // the lesson ended
        QCOMPARE(rig.confusions(WeakScope::Exercise), confusions);
        QCOMPARE(rig.pairs(WeakScope::Exercise), pairs);
        QCOMPARE(rig.confusions(WeakScope::Summary), QStringList());
    }

    // A new lesson starts from empty exercise rows; each "Добавить статистику" adds them once.
    void addedToSummary_data() {
        QTest::addColumn<int>("lessons");
        QTest::addRow("one lesson") << 1;
        QTest::addRow("three lessons") << 3;
    }
    void addedToSummary() {
        QFETCH(int, lessons);
        Rig rig;
        for (int i = 0; i < lessons; ++i) {
            rig.lesson(QStringLiteral("аообвгдежзийк"));
            QCOMPARE(rig.confusions(WeakScope::Exercise), QStringList{QStringLiteral("бо 2")});
            QVERIFY(rig.form().isVisible(Ctl::btnAddStat));
            rig.trainer.click(Ctl::btnAddStat);
        }
        QCOMPARE(rig.confusions(WeakScope::Summary), QStringList{QStringLiteral("бо %1").arg(2 * lessons)});
        const QStringList summary = rig.pairs(WeakScope::Summary);
        QCOMPARE(summary.size(), Text.size() - 2);
        QVERIFY(summary.contains(
            QStringLiteral("бв %1 %2").arg(lessons).arg(QLocale().toString(0.2 * lessons, 'f', 3))));
    }

    // A write that fails anywhere in "Добавить статистику" (a row of confusion.db, of pairs.db or of
    // bukva.db) leaves the button to press again; pressed again, every table counts the exercise once.
    void addedOnceAfterAFailedWrite() {
        for (int failing = 1;; ++failing) {
            Rig rig;
            rig.lesson(QStringLiteral("аообвгдежзийк"));
            StoreFaults::failAfter(failing);
            rig.trainer.click(Ctl::btnAddStat);
            StoreFaults::failAfter(0);
            const bool failed = rig.form().isVisible(Ctl::btnAddStat);
            if (failed) {
                QVERIFY(!rig.dialogs.shown.isEmpty());
                QCOMPARE(rig.dialogs.shown.last().kind, QStringLiteral("error"));
                rig.trainer.click(Ctl::btnAddStat);
                QVERIFY(!rig.form().isVisible(Ctl::btnAddStat));
            }
            QCOMPARE(rig.confusions(WeakScope::Summary), QStringList{QStringLiteral("бо 2")});
            QCOMPARE(rig.pairs(WeakScope::Summary), allPairs(QStringLiteral("аб")));
            // The exercise's own rows still show after they were added.
            QCOMPARE(rig.confusions(WeakScope::Exercise), QStringList{QStringLiteral("бо 2")});
            Table& keys = rig.store().tblbukva;
            keys.setFilter(QStringLiteral("IdUser='%1'").arg(rig.id()));
            qint64 typed = 0;
            for (int r = 0; r < keys.recordCount(); ++r)
                typed += keys.value(r, BukvaField::Summa).toLongLong();
            QCOMPARE(typed, qint64(Text.size() - 1)); // the first key is not counted
            if (!failed)
                break; // every write of the adding has failed once
        }
    }

    void deletedWithStudent() {
        Rig rig;
        rig.lesson(QStringLiteral("аобвгдежзийк"));
        rig.trainer.click(Ctl::btnAddStat);
        const QString anna = rig.id();
        rig.addStudent(QStringLiteral("Боря"));
        rig.lesson(QStringLiteral("абвгдёежзийк"));
        const QString boris = rig.id();
        QVERIFY(anna != boris);
        rig.form().setText(Ctl::edpsw, QStringLiteral("secret"));
        rig.dialogs.answers.enqueue(true);
        rig.trainer.click(Ctl::btnDeleteuser);
        for (int scope : {WeakScope::Exercise, WeakScope::Summary}) {
            QCOMPARE(rig.confusions(scope, boris), QStringList());
            QCOMPARE(rig.pairs(scope, boris), QStringList());
        }
        QCOMPARE(rig.confusions(WeakScope::Summary, anna), QStringList{QStringLiteral("бо 1")});
        QCOMPARE(rig.pairs(WeakScope::Exercise, anna).size(), Text.size() - 2);
    }

    // The assessment block names the exercise's most frequent confusions.
    void confusionsLine() {
        Rig rig;
        rig.lesson(QStringLiteral("аообвввгдежзийк"));
        // Equal counts in the order of the characters.
        QCOMPARE(rig.form().text(Ctl::confusionsLine), QStringLiteral("Частые ошибки: б→о (2), г→в (2)"));
    }

    // The line of confusions shows the lesson just typed, also while the box that says it was
    // added to the summary is open over it.
    void confusionsLineIsFreshWhenTheLessonIsAdded() {
        Rig rig;
        Fixtures::setExerciseText(rig.store(), 2, Text);
        Table& users = rig.store().tbluser;
        users.edit();
        users.setInt(UserField::Error, 20);
        users.setInt(UserField::Aritm, 50);
        users.post();
        QStringList lines;
        rig.dialogs.whileOpen = [&rig, &lines] {
            if (rig.dialogs.last() == MapView::AddedText)
                lines << rig.form().text(Ctl::confusionsLine);
        };
        rig.lesson(QStringLiteral("аобвгдежзийк"));
        rig.lesson(QStringLiteral("абвгдёежзийк"));
        QCOMPARE(lines, (QStringList{QStringLiteral("Частые ошибки: б→о (1)"),
                                     QStringLiteral("Частые ошибки: е→ё (1)")}));
    }

    // A pair typed 7 times, once after a distraction of 10 s, is quick; one typed 9 times at 0.6 s
    // is the slowest.
    void slowPairsLeaveOutPauses() {
        Rig rig;
        ConfusionRecorder recorder(rig.store());
        recorder.start(rig.id());
        for (int i = 0; i < 7; ++i) {
            recorder.firstKey(QChar(u'а'));
            recorder.correctKey(QChar(u'б'), i == 3 ? 10.0 : 0.3);
        }
        for (int i = 0; i < 9; ++i) {
            recorder.firstKey(QChar(u'в'));
            recorder.correctKey(QChar(u'г'), 0.6);
        }
        recorder.finish();
        const QVector<PairRow> rows = SlowPairs::read(rig.store(), rig.id(), WeakScope::Exercise);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).pair, QStringLiteral("вг"));
        QCOMPARE(rows.at(1).pair, QStringLiteral("аб"));
        QCOMPARE(rows.at(1).count, 6);
        QCOMPARE(rows.at(1).mean, 0.3);
    }

    // The practice runs as a file text: recorded and judged, the exercise number unchanged.
    void practiceRunsAsFileText() {
        Rig rig;
        // A key counts once typed 10 times.
        for (int i = 0; i < 10; ++i) {
            rig.lesson(QStringLiteral("аообвгдежзийк"));
            rig.trainer.click(Ctl::btnAddStat);
        }
        rig.trainer.weakSpots().setSeed(5);
        rig.trainer.click(Ctl::practiceButton);
        QVERIFY2(rig.trainer.nav().isTabVisible(Ctl::tbsh1), qPrintable(rig.dialogs.last()));
        QCOMPARE(rig.trainer.lesson().WorkMode, WorkMode::Fail);
        QCOMPARE(rig.form().text(Ctl::stbar1Lesson), QStringLiteral("Слабые места"));
        // The keys it trains are named above it.
        const QString keys = rig.trainer.weakSpots().practice(5).weakKeys;
        QVERIFY(!keys.isEmpty());
        QStringList named;
        for (QChar c : keys)
            named << QString(c);
        QVERIFY(rig.form().isVisible(Ctl::weakKeysLine));
        QCOMPARE(rig.form().text(Ctl::weakKeysLine),
                 QStringLiteral("Слабые клавиши: ") + named.join(QStringLiteral(", ")));
        const QString text = rig.trainer.lesson().CurrentLine;
        QVERIFY(!text.isEmpty());
        const qint64 urokN = rig.store().tbluser.asInt(UserField::UrokN);
        int guard = 0;
        while (rig.trainer.nav().isTabVisible(Ctl::tbsh1) && ++guard < 2000) {
            const LessonState& s = rig.trainer.lesson();
            const QChar c = s.AwaitingEnter ? QChar(13) : s.CurrentLine.at(s.Column - 1);
            const int code = c == QChar(13) ? Key::Enter : Key::Other;
            if (rig.trainer.keyDown(code))
                rig.trainer.keyPress(c);
            rig.trainer.keyUp(code);
            rig.clock.advance(150);
        }
        QVERIFY(rig.trainer.nav().isTabVisible(Ctl::tbsh2));
        QVERIFY(!rig.form().text(Ctl::RichEdit1).isEmpty());
        // The line of weak keys goes with its lesson: the next person at the machine never sees it.
        QVERIFY(!rig.form().isVisible(Ctl::weakKeysLine));
        QCOMPARE(rig.store().tbluser.asInt(UserField::UrokN), urokN);
        QVERIFY(rig.pairs(WeakScope::Exercise).size() > 10);
        // The next lesson is no practice: the line is gone.
        rig.lesson(Text);
        QVERIFY(!rig.form().isVisible(Ctl::weakKeysLine));
    }

    // A folder of an earlier version has five tables: the two new ones are made empty, and nothing
    // is said about lost data.
    void olderFolderOpensWithoutNote() {
        Rig rig;
        rig.lesson(QStringLiteral("аобвгдежзийк"));
        rig.store().close();
        for (const char* name : {"confusion.db", "pairs.db"}) {
            for (const char* tail : {"", "-wal", "-shm"})
                QFile::remove(rig.dir.filePath(QString::fromLatin1(name) + QString::fromLatin1(tail)));
        }
        rig.dialogs.clear();
        rig.trainer.start(rig.dir.path());
        rig.trainer.windowShown();
        QVERIFY(rig.trainer.tablesOpen());
        QCOMPARE(rig.dialogs.texts(), QStringList());
        QVERIFY(rig.store().openingNotes().isEmpty());
        QVERIFY(QFile::exists(rig.dir.filePath(QStringLiteral("confusion.db"))));
        rig.lesson(QStringLiteral("аобвгдежзийк"));
        QCOMPARE(rig.confusions(WeakScope::Exercise), QStringList{QStringLiteral("бо 1")});
    }

    void practiceWithTooLittleData() {
        Rig rig;
        rig.form().setText(Ctl::edpsw, QStringLiteral("secret"));
        rig.trainer.click(Ctl::btnStat);
        rig.trainer.click(Ctl::practiceButton);
        QVERIFY(!rig.trainer.nav().isTabVisible(Ctl::tbsh1));
        QVERIFY(rig.dialogs.last().startsWith(QStringLiteral("Для тренировки слабых мест пока мало данных")));
    }
};

QTEST_GUILESS_MAIN(TestWeakSpots)
#include "tst_weakspots.moc"
