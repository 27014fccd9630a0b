// The end of a lesson through the trainer: what is stored when a write fails, what the window
// is left in, and what the statistics tab and the verdict show after the lesson.
#include "lesson/LessonEngine.h"
#include "lesson/LessonState.h"
#include "platform/FormModel.h"
#include "platform/Navigation.h"
#include "stats/KeyboardMap.h"
#include "stats/MapView.h"
#include "store/TableStore.h"
#include "support/Backend.h"
#include "support/Fakes.h"
#include "support/Fixtures.h"
#include "support/Passwords.h"
#include "support/StoreFaults.h"
#include "trainer/Trainer.h"
#include "trainer/form/StatsForm.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

Q_DECLARE_METATYPE(StoreFaults::Protection)

namespace {
const QString Text = QStringLiteral("абвгдежзийк"); // 11 characters, the shortest lesson

struct Rig {
    QTemporaryDir dir;
    FakeClock clock;
    FakeSound sound;
    FakeDialogs dialogs;
    Trainer trainer{clock, sound, dialogs, TestPasswords::fast()};
    TestBackendFor backend{trainer.store()};
    QString filePath;

    Rig() {
        trainer.start(dir.path());
        trainer.windowShown();
        FormModel& f = form();
        f.setText(Ctl::eduser, QStringLiteral("Аня"));
        f.setText(Ctl::edPassword, QStringLiteral("secret"));
        trainer.click(Ctl::btnReg);
        Fixtures::setExerciseText(trainer.store(), 1, Text);
        filePath = dir.filePath(QStringLiteral("текст.txt"));
        QFile file(filePath);
        if (file.open(QIODevice::WriteOnly))
            file.write(Text.toUtf8());
    }
    ~Rig() {
        StoreFaults::failAfter(0);
        StoreFaults::protectTables(StoreFaults::Protection::None);
    }
    // The tables opened again, as the next start of the program opens them.
    void reopen() {
        trainer.store().close();
        dialogs.clear();
        trainer.start(dir.path());
        trainer.windowShown();
    }
    QMap<QString, QByteArray> tableHashes() const {
        QMap<QString, QByteArray> hashes;
        for (const TableSchema* s : Schemas::all()) {
            QFile f(QDir(dir.path()).filePath(s->fileName));
            if (f.open(QIODevice::ReadOnly))
                hashes.insert(s->fileName, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256));
        }
        return hashes;
    }

    FormModel& form() { return trainer.form(); }
    LessonState& lesson() { return trainer.lesson(); }
    void startExercise() {
        form().setText(Ctl::edpsw, QStringLiteral("secret"));
        trainer.click(Ctl::btnGo);
    }
    void startTimedFile(int minutes) {
        dialogs.fileNames.enqueue(filePath);
        form().setText(Ctl::edpsw, QStringLiteral("secret"));
        trainer.click(Ctl::btnLoad);
        form().setPosition(Ctl::sped1, minutes);
        form().setChecked(Ctl::chbxTime, true);
        trainer.click(Ctl::chbxTime);
    }
    void down(QChar c) {
        if (trainer.keyDown(Key::Other))
            trainer.keyPress(c);
    }
    void up() { trainer.keyUp(Key::Other); }
    void type(const QString& text, qint64 gap = 1000) {
        for (QChar c : text) {
            down(c);
            up();
            clock.advance(gap);
        }
    }
    // Ticks of the countdown once a second, as long as it runs, at most `seconds` times.
    void tickCountdown(int seconds) {
        for (int i = 0; i < seconds && trainer.countdownClock().isActive(); ++i) {
            clock.advance(1000);
            trainer.tickCountdown();
        }
    }

    // The student's key row of one character in bukva2.db.
    qint64 keyField(QChar c, int field) {
        Table& keys = trainer.store().tblbukva2;
        keys.setFilter(
            QStringLiteral("(IdUser='%1')and(Bukva='%2')").arg(trainer.store().currentUserId(), QString(c)));
        return keys.asInt(field);
    }
    // The student's row of today in StatDate.db, as the lesson binds it.
    qint64 day(int field) {
        trainer.store().userTbl(clock.today());
        return trainer.store().tblStatDate.asInt(field);
    }
    qint64 dayTime() {
        trainer.store().userTbl(clock.today());
        return trainer.store().tblStatDate.asDuration(StatDateField::Time);
    }
    bool errorShown() const {
        return !dialogs.shown.isEmpty() && dialogs.shown.last().kind == QLatin1String("error");
    }
    QList<ControlName> visibleTabs() {
        QList<ControlName> visible;
        for (ControlName tab : Navigation::tabs())
            if (trainer.nav().isTabVisible(tab))
                visible << tab;
        return visible;
    }
};
} // namespace

class TestLessonEnd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // Tables that cannot be written were named once at start: a lesson then runs, ends and is
    // judged as usual, with no error box, and nothing of it reaches the files.
    void readOnlyTablesKeepNothingOfALesson_data() {
        QTest::addColumn<StoreFaults::Protection>("protection");
        QTest::addColumn<bool>("fileLesson");
        QTest::addRow("files, exercise") << StoreFaults::Protection::Files << false;
        QTest::addRow("files, text file") << StoreFaults::Protection::Files << true;
        QTest::addRow("folder, exercise") << StoreFaults::Protection::Folder << false;
    }
    void readOnlyTablesKeepNothingOfALesson() {
        SKIP_ON_SERVER("write-protected table files");
        QFETCH(StoreFaults::Protection, protection);
        QFETCH(bool, fileLesson);
        Rig rig;
        // Norms that the lesson below meets: it is passed.
        Table& users = rig.trainer.store().tbluser;
        users.edit();
        users.setInt(UserField::Aritm, 50);
        users.post();
        rig.trainer.store().close();
        const QMap<QString, QByteArray> before = rig.tableHashes();
        QCOMPARE(before.size(), 8);
        StoreFaults::protectTables(protection);
        rig.reopen();
        QVERIFY(rig.trainer.tablesOpen());
        QCOMPARE(rig.dialogs.shown.size(), 1);
        QVERIFY2(rig.dialogs.last().contains(QStringLiteral("Результаты уроков сохраняться не будут")),
                 qPrintable(rig.dialogs.last()));
        rig.dialogs.clear();

        if (fileLesson) {
            rig.dialogs.fileNames.enqueue(rig.filePath);
            rig.form().setText(Ctl::edpsw, QStringLiteral("secret"));
            rig.trainer.click(Ctl::btnLoad);
        } else {
            rig.startExercise();
        }
        QVERIFY(rig.form().isVisible(Ctl::tbsh1));
        rig.type(Text);
        QVERIFY(!rig.form().isVisible(Ctl::tbsh1));
        QVERIFY(rig.form().isVisible(Ctl::tbsh2));
        QCOMPARE(rig.form().text(Ctl::Label3), QString::number(Text.size()));
        if (!fileLesson)
            QCOMPARE(rig.form().text(Ctl::RichEdit1), QStringLiteral("Упражнение зачтено"));
        // Nothing can be added to the summary: the button that could only fail is not offered.
        QVERIFY(!rig.form().isVisible(Ctl::btnAddStat));
        for (const auto& shown : rig.dialogs.shown)
            QVERIFY2(shown.kind != QLatin1String("error"), qPrintable(shown.text));
        QCOMPARE(rig.dialogs.shown.size(), fileLesson ? 1 : 0); // the file dialog
        rig.trainer.store().close();
        QCOMPARE(rig.tableHashes(), before);
    }

    // With a table write-protected, a registration or a deletion is refused before it begins:
    // a deletion begun would be finished at the next start that can write.
    // The figures a lesson leaves, typed at one key a second.
    static QStringList figures(Rig& rig) {
        Table& day = rig.trainer.store().tblStatDate;
        return {rig.form().text(Ctl::Label7),
                rig.form().text(Ctl::Label9),
                rig.form().text(Ctl::Label6),
                rig.form().text(Ctl::Label8),
                rig.form().text(Ctl::lblTime),
                QString::number(rig.keyField(QChar(u'е'), BukvaField::Time)),
                QString::number(rig.keyField(QChar(u'е'), BukvaField::Summa)),
                day.asText(StatDateField::Time),
                day.asText(StatDateField::Skorost)};
    }

    void pausedTimeCountsNowhere_data() {
        QTest::addColumn<bool>("timedFile");
        QTest::addRow("exercise") << false;
        QTest::addRow("file with the countdown") << true;
    }
    // A pause stops the clocks and ignores the keys; once it ends the lesson goes on as if it had
    // not been: its time, speed, reaction, rhythm, the key rows, the day and the countdown are
    // those of the same lesson typed without it.
    void pausedTimeCountsNowhere() {
        QFETCH(bool, timedFile);
        QList<QStringList> results;
        for (const bool pause : {false, true}) {
            Rig rig;
            if (timedFile)
                rig.startTimedFile(1);
            else
                rig.startExercise();
            rig.type(Text.left(5));
            rig.trainer.tickLessonClock();
            if (pause) {
                const QString shownTime = rig.form().text(Ctl::Label7);
                QVERIFY(rig.trainer.click(Ctl::btnPause));
                QVERIFY(rig.trainer.engine().isPaused());
                QVERIFY(rig.form().isVisible(Ctl::pauseCover));
                QCOMPARE(rig.form().text(Ctl::btnPause), QStringLiteral("Продолжить"));
                QVERIFY(!rig.trainer.lessonClock().isActive());
                QVERIFY(!rig.trainer.countdownClock().isActive());
                // Keys are ignored, right or wrong, and the clocks stand.
                for (int i = 0; i < 90; ++i) {
                    rig.clock.advance(1000);
                    rig.trainer.tickLessonClock();
                    rig.trainer.tickCountdown();
                }
                rig.type(QStringLiteral("еЖ"));
                QCOMPARE(rig.lesson().CharNo, 6);
                QCOMPARE(rig.lesson().ErrorCount, 0);
                QCOMPARE(rig.sound.beeps, 0);
                QCOMPARE(rig.trainer.engine().re().text(), Text.left(5));
                QCOMPARE(rig.form().text(Ctl::Label7), shownTime);
                QVERIFY(rig.form().isVisible(Ctl::tbsh1)); // the countdown did not end it
                QVERIFY(rig.trainer.click(Ctl::btnPause));
                QVERIFY(!rig.trainer.engine().isPaused());
                QVERIFY(!rig.form().isVisible(Ctl::pauseCover));
                QCOMPARE(rig.form().text(Ctl::btnPause), QStringLiteral("Пауза"));
                QVERIFY(rig.trainer.lessonClock().isActive());
                QCOMPARE(rig.trainer.countdownClock().isActive(), timedFile);
            }
            rig.type(Text.mid(5, 5));
            rig.trainer.tickLessonClock();
            rig.tickCountdown(1);
            rig.type(Text.mid(10));
            QVERIFY(!rig.form().isVisible(Ctl::tbsh1));
            QVERIFY(!rig.form().isVisible(Ctl::pauseCover));
            results << figures(rig);
        }
        QCOMPARE(results.at(1), results.at(0));
    }

    void readOnlyTablesRefuseStudentChanges() {
        SKIP_ON_SERVER("write-protected table files");
        Rig rig;
        rig.trainer.store().close();
        const QMap<QString, QByteArray> before = rig.tableHashes();
        StoreFaults::protectTables(StoreFaults::Protection::Files);
        rig.reopen();
        rig.dialogs.clear();
        const QStringList refused{QStringLiteral("Таблица user.db: файл открыт только для чтения")};
        rig.form().setText(Ctl::eduser, QStringLiteral("Борис"));
        rig.form().setText(Ctl::edPassword, QStringLiteral("secret"));
        rig.trainer.click(Ctl::btnReg);
        QCOMPARE(rig.dialogs.texts(), refused);
        QVERIFY(rig.errorShown());
        rig.dialogs.clear();
        rig.dialogs.answers.enqueue(true);
        rig.form().setText(Ctl::edpsw, QStringLiteral("secret"));
        rig.trainer.click(Ctl::btnDeleteuser);
        QCOMPARE(rig.dialogs.texts(), refused);
        rig.trainer.store().close();
        QCOMPARE(rig.tableHashes(), before);
    }

    void failedKeystrokeIsNeitherCountedNorWrittenLater_data() {
        QTest::addColumn<QChar>("key");
        QTest::addColumn<int>("typed");  // correct characters counted after the second try
        QTest::addColumn<int>("errors"); // errors counted after the second try
        QTest::addColumn<int>("field");  // the field of "б"'s row that the key adds to
        QTest::addRow("correct key") << QChar(u'б') << 2 << 0 << int(BukvaField::Summa);
        QTest::addRow("wrong key") << QChar(u'x') << 1 << 1 << int(BukvaField::Error);
    }
    void failedKeystrokeIsNeitherCountedNorWrittenLater() {
        QFETCH(QChar, key);
        QFETCH(int, typed);
        QFETCH(int, errors);
        QFETCH(int, field);
        Rig rig;
        rig.startExercise();
        rig.type(QStringLiteral("а"));
        StoreFaults::failAfter(1);
        rig.type(QString(key));
        QVERIFY(rig.errorShown());
        QCOMPARE(rig.lesson().CharNo, 2);
        QCOMPARE(rig.lesson().ErrorCount, 0);
        QCOMPARE(rig.trainer.engine().re().text(), QStringLiteral("а"));

        // The same key again, once the disk works: it is written once.
        rig.type(QString(key));
        QCOMPARE(rig.lesson().CharNo - 1, typed);
        QCOMPARE(rig.lesson().ErrorCount, errors);
        QCOMPARE(rig.keyField(u'б', field), 1);
    }

    void failedDayRowEndsTheLessonWithoutCountingIt_data() {
        QTest::addColumn<bool>("countdown");
        QTest::addRow("exercise, ended by its last key") << false;
        QTest::addRow("file, ended by the countdown") << true;
    }
    void failedDayRowEndsTheLessonWithoutCountingIt() {
        QFETCH(bool, countdown);
        Rig rig;
        const qint64 charsBefore = rig.day(StatDateField::CharSumma);
        const qint64 urokN = rig.trainer.store().tbluser.asInt(UserField::UrokN);
        auto lesson = [&](bool failing) {
            if (countdown) {
                rig.startTimedFile(1);
                rig.type(QStringLiteral("абвгд"));
                rig.tickCountdown(54);
                if (failing)
                    StoreFaults::failAfter(1); // the day row
                rig.tickCountdown(10);
            } else {
                rig.startExercise();
                rig.type(Text.left(10));
                if (failing)
                    StoreFaults::failAfter(2); // the last key's row, then the day row
                rig.type(Text.right(1));
            }
        };

        lesson(true);
        QVERIFY(rig.errorShown());
        QVERIFY(rig.dialogs.last().contains(QStringLiteral("сбой записи")));
        // Both clocks stopped; the window is usable again and takes no more keys of the lesson.
        QVERIFY(!rig.trainer.lessonClock().isActive());
        QVERIFY(!rig.trainer.countdownClock().isActive());
        QCOMPARE(rig.visibleTabs(), (QList<ControlName>{Ctl::tbsh3, Ctl::tbsh2, Ctl::tbsh4, Ctl::tbsh5}));
        QCOMPARE(rig.trainer.nav().shownTab(), Ctl::tbsh2);
        if (countdown) {
            QVERIFY(!rig.form().isChecked(Ctl::chbxTime));
            QVERIFY(rig.form().isEnabled(Ctl::chbxTime));
        }
        // Not stored, so neither judged nor offered for the summary.
        QVERIFY(rig.form().text(Ctl::RichEdit1).isEmpty());
        QVERIFY(!rig.form().isVisible(Ctl::btnAddStat));
        QCOMPARE(rig.trainer.store().tbluser.asInt(UserField::UrokN), urokN);
        const int shown = rig.dialogs.shown.size();
        QVERIFY(!rig.trainer.keyDown(Key::Esc));
        rig.trainer.keyUp(Key::Esc);
        rig.tickCountdown(600);
        QCOMPARE(rig.dialogs.shown.size(), shown);
        QCOMPARE(rig.day(StatDateField::CharSumma), charsBefore);

        // The same lesson again: only this one is counted.
        rig.dialogs.clear();
        lesson(false);
        QVERIFY2(!rig.errorShown(), qPrintable(rig.dialogs.last()));
        QCOMPARE(rig.day(StatDateField::CharSumma), charsBefore + (countdown ? 5 : 11));
        QCOMPARE(rig.dayTime(), countdown ? 60000 : 10000);
        QVERIFY(!rig.form().text(Ctl::RichEdit1).isEmpty());
    }

    void mapViewAfterALessonMatchesItsCaptions() {
        Rig rig;
        Fixtures::setExerciseText(rig.trainer.store(), 2, Text); // the first one is passed
        rig.startExercise();
        rig.type(Text);
        // The student looks at the summary, then types the next lesson.
        rig.trainer.click(Ctl::btnTblStat);
        QCOMPARE(rig.form().text(Ctl::btnTblStat), StatsForm::ShowCurrent);
        rig.startExercise();
        rig.type(Text);

        QCOMPARE(rig.lesson().StatSource, StatSource::Urok);
        QCOMPARE(rig.form().text(Ctl::lbl1), StatsForm::titleText(MapTitle::Absolute));
        QCOMPARE(rig.form().text(Ctl::btnTblStat), StatsForm::ShowSummary);
        QCOMPARE(rig.form().text(Ctl::btnAbsOtn), StatsForm::ShowRelative);
        rig.trainer.click(Ctl::btnAbsOtn);
        QCOMPARE(rig.form().text(Ctl::lbl1), StatsForm::titleText(MapTitle::Relative));
        rig.trainer.click(Ctl::btnTblStat);
        QCOMPARE(rig.form().text(Ctl::lbl1), StatsForm::titleText(MapTitle::Summary));
        QCOMPARE(rig.lesson().StatSource, StatSource::Summa);
    }

    void errorsTypedWhileTheLastKeyIsDownCount() {
        Rig rig;
        const qint64 errorsBefore = rig.day(StatDateField::Error);
        rig.startExercise();
        rig.type(QStringLiteral("аx"));
        rig.type(Text.mid(1, 9));
        // The last key goes down, a wrong key goes down before it comes up.
        rig.down(Text.back());
        rig.down(u'я');
        rig.up();
        rig.up();
        QCOMPARE(rig.lesson().ErrorCount, 2);
        QCOMPARE(rig.form().text(Ctl::Label5), QStringLiteral("2"));
        QCOMPARE(rig.day(StatDateField::Error), errorsBefore + 2);
        QCOMPARE(rig.form().text(Ctl::lb6), QStringLiteral("18,18")); // 2 of 11
        // The relative view shares the errors among the same two.
        ControlName errorsOfB;
        for (int k = 0; k < KeyboardMap::KeyCount; ++k)
            if (rig.form().text(StatsForm::entryNames(k).character) == QStringLiteral("б"))
                errorsOfB = StatsForm::entryNames(k).errors;
        QCOMPARE(rig.form().text(errorsOfB), QStringLiteral("1"));
        rig.trainer.click(Ctl::btnAbsOtn);
        QCOMPARE(rig.form().text(errorsOfB), QStringLiteral("50,00"));
    }
};

QTEST_GUILESS_MAIN(TestLessonEnd)
#include "tst_lessonend.moc"
