/*
 * Tests the judging of a typed lesson against a student's norms for speed, arrhythmia and errors,
 * and what a verdict sets off. A result is filled in as the lesson panel would show it, judged
 * once and told; the test then reads the marks, the verdict and its colour, and checks that the
 * static judgement from the result and norms alone agrees. Only a pass goes through the summary
 * hook, which this fixture answers by marking the pass and raising urokN, so the student moves on
 * from exercise 1 to 2. Other tests cover the last exercise, file mode, failing writes and a
 * second judgement replacing the first.
 */
#include "StudentFixture.h"
#include "support/Backend.h"
#include "support/StoreFaults.h"

#include <QTest>

#include "platform/Error.h"
#include "platform/Format.h"
#include "store/StoreError.h"
#include "students/Assessment.h"

#include <QLocale>
#include <QSignalSpy>

namespace {
const QString kPassed = QStringLiteral("Упражнение зачтено");
const QString kFailed = QStringLiteral("Упражнение не зачтено");
const QString kUnfinished = QStringLiteral("Упражнение не закончено");

// A student with norms, and a lesson panel to fill.
struct AssessmentFixture : StudentFixture {
    Assessment assessment{ctx};
    // Counts calls of the summary hook; only a passing verdict is expected to reach it.
    int adds = 0;
    qint64 student = 0;

    // The defaults are the norms the judging table is written against; the judging test checks
    // that the verdict reports these same three numbers.
    explicit AssessmentFixture(int skorost = 120, int aritm = 10, int error = 2) {
        student = addStudent(QStringLiteral("Ученик"), QStringLiteral("пароль"), skorost, aritm, error);
        // A positive nextExercise means the student moves on: the pass is marked, then finishPass
        // raises urokN. A value of zero or below writes nothing here.
        ctx.hooks.addToSummary = [this](int nextExercise) {
            ++adds;
            markPass(nextExercise);
            if (nextExercise > 0)
                store.finishPass(student);
        };
        // Set after registering, since the base fixture leaves WorkMode at None.
        lesson.WorkMode = WorkMode::Urok;
    }

    // The lesson's result, as its panel shows it at the end: speed and arrhythmia (blank: the
    // lesson never came to them), errors, typed characters and characters in the text.
    LessonResult result;
    void lessonShows(const QString& speed, const QString& rhythm, const QString& errors, const QString& typed,
                     const QString& total) {
        // Reset first so a second call leaves no speed or arrhythmia from the earlier lesson.
        result = LessonResult{};
        result.characters = typed.toInt();
        result.total = total.toInt();
        result.errors = errors.toInt();
        if (!speed.isEmpty())
            result.speed = Format::toNumber(speed);
        if (!rhythm.isEmpty())
            result.arrhythmia = Format::toNumber(rhythm);
        // The share is taken over typed characters, not the text's total: 3 errors in 150 typed of
        // 300 give 2,00 rather than 1,00. Rounding here matches the panel, so 501 of 25000 (2.004
        // %) becomes 2,00 and passes a norm of 2, while 401 of 20000 (2.005 %) becomes 2,01 and
        // fails.
        result.errorShare = Figures::rounded(Figures::errorShare(result.errors, result.characters),
                                             Figures::ErrorShareDecimals);
    }
    // The lesson's end: judged once, then told.
    void judge() {
        assessment.judgeLesson(result);
        assessment.tellVerdict();
    }
    // A figure of the result as the panel shows it (blank when there is none).
    static QString shown(const std::optional<double>& value, int decimals) {
        // A missing figure becomes an empty string, matching the blank cells of the judging table.
        return value ? Figures::text(*value, decimals) : QString();
    }
    const Verdicts& verdicts() const { return assessment.verdicts(); }
    int urokN() const { return int(store.tbluser.asInt(UserField::UrokN)); }
    // What the summary's transaction writes for a pass.
    void markPass(int nextExercise) {
        if (nextExercise <= 0)
            return;
        // The pass mark is written inside a bulk on the bukva cursor, standing in for the
        // summary's transaction.
        store.tblbukva.beginBulk();
        store.markPass(student, nextExercise);
        store.tblbukva.commitBulk();
    }
};

QString markName(bool ok) {
    return ok ? QStringLiteral("green") : QStringLiteral("red");
}

QString verdictName(Verdicts::Verdict verdict) {
    switch (verdict) {
    case Verdicts::Verdict::Passed:
        return QStringLiteral("green");
    case Verdicts::Verdict::Failed:
        return QStringLiteral("red");
    case Verdicts::Verdict::Unfinished:
        break;
    }
    // Unfinished falls through to yellow.
    return QStringLiteral("yellow");
}
} // namespace

class TestAssessment : public QObject {
    Q_OBJECT
private slots:
    // The Russian locale makes the decimal separator a comma, so texts such as "10,00" compare as
    // written.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // Norms are 120 characters a minute, 10 % arrhythmia, 2 % errors.
    void judging_data() {
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QString>("rhythm");
        QTest::addColumn<QString>("errors");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("lb6");
        QTest::addColumn<QString>("marks"); // speed, arrhythmia, errors: within the norm (green) or not
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("verdictColor"); // passed (green), failed (red), unfinished (yellow)

        const char* greens = "green green green";
        const struct {
            const char* name;
            const char* speed;
            const char* rhythm;
            const char* errors;
            const char* typed;
            const char* total;
            const char* lb6;
            const char* marks;
            // A reference, because the verdict texts are QString constants rather than C strings.
            const QString& verdict;
            const char* verdictColor;
        } rows[] = {
            {"every result equal to its norm", "120", "10,00", "3", "150", "150", "2,00", greens, kPassed,
             "green"},
            {"2.004 % shows 2,00 and passes 2", "300", "1,00", "501", "25000", "25000", "2,00", greens,
             kPassed, "green"},
            {"2.005 % shows 2,01 and fails 2", "300", "1,00", "401", "20000", "20000", "2,01",
             "green green red", kFailed, "red"},
            {"speed one below", "119", "0,00", "0", "150", "150", "0,00", "red green green", kFailed, "red"},
            {"arrhythmia just above", "200", "10,01", "0", "150", "150", "0,00", "green red green", kFailed,
             "red"},
            {"errors over typed, not over the text", "200", "5,00", "3", "150", "300", "2,00", greens,
             kUnfinished, "yellow"},
            {"stopped after 20 of 100, all green", "200", "5,00", "0", "20", "100", "0,00", greens,
             kUnfinished, "yellow"},
            {"stopped and worse than the norms", "50", "40,00", "5", "20", "100", "25,00", "red red red",
             kUnfinished, "yellow"},
            {"countdown before anything was shown", "", "", "", "", "300", "0,00", "red green green",
             kUnfinished, "yellow"},
            {"countdown with errors but no correct character", "", "", "4", "", "300", "0,00",
             "red green green", kUnfinished, "yellow"},
            {"short text typed through before speed was shown", "", "", "0", "8", "8", "0,00",
             "red green green", kUnfinished, "yellow"},
            {"no character typed, text empty", "", "", "0", "0", "0", "0,00", "red green green", kUnfinished,
             "yellow"},
        };
        for (const auto& r : rows)
            QTest::addRow("%s", r.name)
                << QString::fromUtf8(r.speed) << QString::fromUtf8(r.rhythm) << QString::fromUtf8(r.errors)
                << QString::fromUtf8(r.typed) << QString::fromUtf8(r.total) << QString::fromUtf8(r.lb6)
                << QString::fromUtf8(r.marks) << r.verdict << QString::fromUtf8(r.verdictColor);
    }
    void judging() {
        QFETCH(QString, speed);
        QFETCH(QString, rhythm);
        QFETCH(QString, errors);
        QFETCH(QString, typed);
        QFETCH(QString, total);
        QFETCH(QString, lb6);
        QFETCH(QString, marks);
        QFETCH(QString, verdict);
        QFETCH(QString, verdictColor);

        AssessmentFixture f;
        f.lessonShows(speed, rhythm, errors, typed, total);
        // The spy is attached before judging so exactly one emission is counted.
        QSignalSpy judged(&f.assessment, &Assessment::judged);
        f.judge();

        const Verdicts& v = f.verdicts();
        QCOMPARE(judged.size(), 1);
        QCOMPARE(v.norms.speed, 120);
        QCOMPARE(v.norms.arrhythmia, 10);
        QCOMPARE(v.norms.errors, 2);
        QCOMPARE(AssessmentFixture::shown(v.result.speed, Figures::SpeedDecimals), speed);
        QCOMPARE(AssessmentFixture::shown(v.result.arrhythmia, Figures::ArrhythmiaDecimals), rhythm);
        QCOMPARE(Figures::text(v.result.errorShare, Figures::ErrorShareDecimals), lb6);
        // The same judgement, pure, from the result and the norms alone.
        const Verdicts again = Assessment::judge(f.result, {120, 10, 2});
        QCOMPARE(again.verdict, v.verdict);
        QCOMPARE((QList<bool>{again.speedOk, again.rhythmOk, again.errorsOk}),
                 (QList<bool>{v.speedOk, v.rhythmOk, v.errorsOk}));
        QCOMPARE(markName(v.speedOk) + ' ' + markName(v.rhythmOk) + ' ' + markName(v.errorsOk), marks);
        QCOMPARE(v.verdictText(), verdict);
        QCOMPARE(verdictName(v.verdict), verdictColor);

        // Only a pass reaches the hook once and raises urokN from 1 to 2; a failed or unfinished
        // lesson leaves it at 1.
        const bool passed = verdict == kPassed;
        QCOMPARE(f.adds, passed ? 1 : 0);
        QCOMPARE(f.urokN(), passed ? 2 : 1);
        // Offered for the student to add by hand; a pass was added at once.
        QVERIFY(v.addable);
        // Judging opens no message box in any row.
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    void lastExerciseEndsTheCourse() {
        AssessmentFixture f;
        // Starting at 93, a pass lands on 94, after which asking for the next exercise brings the
        // congratulation and keeps the student tab.
        f.setUrokN(93);
        f.lessonShows("130", "9,50", "1", "200", "200");
        f.judge();
        QCOMPARE(f.urokN(), 94);
        f.password = QStringLiteral("пароль");
        f.registry.startNextExercise(f.password);
        QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("Все уроки пройдены. Поздравляем!")});
        QCOMPARE(f.nav.shownTab(), Ctl::tbsh3);
    }

    void passedFileIsAddedButDoesNotMoveOn() {
        AssessmentFixture f;
        // In this mode a pass is still added to the summary once, yet urokN stays at 1, so the
        // student is not moved on.
        f.lesson.WorkMode = WorkMode::Fail;
        f.lessonShows("130", "9,50", "1", "200", "200");
        f.judge();
        QCOMPARE(f.verdicts().verdictText(), kPassed);
        QCOMPARE(f.adds, 1);
        QCOMPARE(f.urokN(), 1);
    }

    void failedAddingKeepsTheExercise() {
        AssessmentFixture f;
        // The hook throws before anything is written, so urokN must stay at 1.
        f.ctx.hooks.addToSummary = [](int) { throw VendrixError(QStringLiteral("диск полон")); };
        f.lessonShows("130", "9,50", "1", "200", "200");
        QSignalSpy judged(&f.assessment, &Assessment::judged);
        QVERIFY_THROWS_EXCEPTION(VendrixError, f.judge());
        // The verdict was told before the adding failed.
        QCOMPARE(judged.size(), 1);
        QCOMPARE(f.verdicts().verdictText(), kPassed);
        QCOMPARE(f.urokN(), 1);
    }

    void failedRaiseLeavesTheStudentBrowsing() {
        SKIP_ON_SERVER("the pass mark finished at the next start (on the server the raise is in the "
                       "summary's transaction)");
        AssessmentFixture f;
        // The hook marks the pass, then arms the next store write to fail so finishPass throws
        // partway.
        f.ctx.hooks.addToSummary = [&f](int nextExercise) {
            ++f.adds;
            f.markPass(nextExercise);
            StoreFaults::failAfter(1); // the next write, the raise of urokN, fails
            f.store.finishPass(f.student);
        };
        f.lessonShows("130", "9,50", "1", "200", "200");
        QVERIFY_THROWS_EXCEPTION(StoreError, f.judge());
        // Disarms the fault so the checks and reopenings below can write.
        StoreFaults::failAfter(0);
        QCOMPARE(f.adds, 1);
        // The user cursor must be left browsing, not stuck in edit after the failed post.
        QCOMPARE(f.store.tbluser.state(), Table::Browsing);
        QCOMPARE(f.urokN(), 1);
        QCOMPARE(countRows(f.dir.path(), Schemas::user(), QStringLiteral("urokN=1")), 1);
        // The exercise is in the summary: the next start moves the student on, and only once.
        for (int start = 0; start < 2; ++start) {
            f.store.open(f.dir.path());
            QCOMPARE(countRows(f.dir.path(), Schemas::user(), QStringLiteral("urokN=2")), 1);
        }
    }

    void marksOfTheNextAssessmentReplaceTheLast() {
        AssessmentFixture f;
        // 30 errors in 100 characters at speed 50 fail all three norms; the pass that follows must
        // clear these marks and move the student to exercise 2.
        f.lessonShows("50", "40,00", "30", "100", "100");
        f.judge();
        QCOMPARE(f.verdicts().verdictText(), kFailed);
        f.lessonShows("130", "9,50", "1", "200", "200");
        f.judge();
        QCOMPARE(f.verdicts().verdict, Verdicts::Verdict::Passed);
        QCOMPARE(f.verdicts().verdictText(), kPassed);
        QVERIFY(f.verdicts().speedOk);
        QCOMPARE(f.urokN(), 2);
    }
};

QTEST_GUILESS_MAIN(TestAssessment)
#include "tst_assessment.moc"
