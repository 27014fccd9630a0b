// Every finished lesson is kept as a row of lessons.db: what it typed, when, its figures and its
// verdict; the rows go with their student.
#include "lesson/LessonEngine.h"
#include "lesson/LessonState.h"
#include "platform/FormModel.h"
#include "stats/ClassTable.h"
#include "store/LessonRows.h"
#include "store/TableStore.h"
#include "support/Backend.h"
#include "support/Fakes.h"
#include "support/Fixtures.h"
#include "support/Passwords.h"
#include "support/TypingRig.h"
#include "trainer/Trainer.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString Text = QStringLiteral("абвгдежзийк"); // 11 characters, the shortest lesson

struct Rig : TypingRig {
    QString filePath;

    Rig() : TypingRig(QDateTime(QDate(2026, 3, 2), QTime(10, 0, 0)), Text, 2) {
        filePath = dir.filePath(QStringLiteral("рассказ.txt"));
        QFile file(filePath);
        if (file.open(QIODevice::WriteOnly))
            file.write(Text.toUtf8());
    }
    void textFile(qint64 gap) {
        dialogs.fileNames.enqueue(filePath);
        form().setText(Ctl::edpsw, QStringLiteral("secret"));
        trainer.click(Ctl::btnLoad);
        type(Text, gap);
    }
    qint64 currentId() { return trainer.store().tbluser.asInt(UserField::IdUser); }
};
} // namespace

class TestLessonHistory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // A passed exercise, a failed one and a text file each leave one row with the figures shown.
    void eachJudgedLessonIsOneRow() {
        Rig rig;
        rig.registerStudent(QStringLiteral("Аня"), 50, 50);
        const qint64 id = rig.currentId();

        rig.exercise(1000); // 60 a minute: passed, the student moves on to exercise 2
        const QString firstSpeed = rig.form().text(Ctl::Label9);
        QCOMPARE(rig.form().text(Ctl::RichEdit1), QStringLiteral("Упражнение зачтено"));
        rig.clock.advance(60 * 1000);
        rig.exercise(3000); // 20 a minute: failed
        QCOMPARE(rig.form().text(Ctl::RichEdit1), QStringLiteral("Упражнение не зачтено"));
        rig.clock.set(QDateTime(QDate(2026, 3, 3), QTime(9, 30, 0)));
        rig.textFile(1000);

        const QVector<LessonRows::Row> rows = LessonRows::read(rig.trainer.store(), id);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].exercise, 1);
        QVERIFY(rows[0].file.isEmpty());
        QCOMPARE(rows[0].date, QDate(2026, 3, 2));
        QCOMPARE(rows[0].ended, QTime(10, 0, 10)); // at the last key
        QCOMPARE(rows[0].characters, Text.size());
        QCOMPARE(rows[0].errors, 0);
        QCOMPARE(rows[0].speed, firstSpeed.toDouble());
        QCOMPARE(rows[0].verdict, LessonVerdict::Passed);
        QCOMPARE(rows[0].time, 10 * 1000); // from the first correct character to the last
        QCOMPARE(rows[1].exercise, 2);
        QCOMPARE(rows[1].verdict, LessonVerdict::Failed);
        QVERIFY(rows[1].speed < 50);
        QCOMPARE(rows[2].exercise, 0);
        QCOMPARE(rows[2].file, QStringLiteral("рассказ.txt"));
        QCOMPARE(rows[2].date, QDate(2026, 3, 3));
        QCOMPARE(rows[2].ended, QTime(9, 30, 10));
    }

    // Errors and the arrhythmia are kept as the lesson counted and showed them.
    void errorsAndArrhythmiaAreKept() {
        Rig rig;
        rig.registerStudent(QStringLiteral("Аня"), 10, 50);
        rig.form().setText(Ctl::edpsw, QStringLiteral("secret"));
        rig.trainer.click(Ctl::btnGo);
        rig.type(Text.left(3), 1000);
        rig.type(QStringLiteral("я"), 1000); // a wrong key
        rig.type(Text.mid(3), 700);
        const QVector<LessonRows::Row> rows = LessonRows::read(rig.trainer.store(), rig.currentId());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].errors, 1);
        QCOMPARE(rows[0].arrhythmia, rig.form().text(Ctl::Label8).replace(u',', u'.').toDouble());
    }

    // A lesson left before its end (Esc) is no finished lesson: nothing is kept.
    void abandonedLessonIsNotKept() {
        Rig rig;
        rig.registerStudent(QStringLiteral("Аня"), 10, 50);
        rig.form().setText(Ctl::edpsw, QStringLiteral("secret"));
        rig.trainer.click(Ctl::btnGo);
        rig.type(Text.left(5), 1000);
        rig.trainer.keyDown(Key::Esc);
        rig.trainer.keyUp(Key::Esc);
        QVERIFY(LessonRows::read(rig.trainer.store(), rig.currentId()).isEmpty());
    }

    // A lesson ended by Esc before the end of its text is kept, marked unfinished, and counts in
    // no figure of the class: not in the last or the best speed, nor in the lessons passed.
    void unfinishedLessonIsKeptButCountsInNoFigure() {
        TypingRig rig(QDateTime(QDate(2026, 3, 2), QTime(10, 0, 0)),
                      QStringLiteral("фыва олдж фыва олдж фыва олдж"), 2);
        rig.registerStudent(QStringLiteral("Петя"), 50, 50);
        const qint64 id = rig.trainer.store().tbluser.asInt(UserField::IdUser);
        rig.exercise(1000); // 60 a minute, passed
        rig.start();
        rig.type(rig.text.left(17), 100); // 600 a minute, then Esc
        rig.trainer.keyDown(Key::Esc);
        rig.trainer.keyUp(Key::Esc);
        QCOMPARE(rig.form().text(Ctl::RichEdit1), QStringLiteral("Упражнение не закончено"));

        const QVector<LessonRows::Row> rows = LessonRows::read(rig.trainer.store(), id);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].verdict, LessonVerdict::Unfinished);
        QCOMPARE(rows[1].characters, 17);
        const QVector<ClassTable::Row> table =
            ClassTable::read(rig.trainer.store(), {QDate(2026, 3, 2), {}, {}});
        QCOMPARE(table.size(), 1);
        QCOMPARE(table[0].bestSpeed, rows[0].speed);
        QCOMPARE(table[0].lastSpeed, rows[0].speed);
        QCOMPARE(table[0].passed, 1);
        QCOMPARE(table[0].lessonsAll, 1);
    }

    // Deleting a student removes the student's lessons and no other's.
    void deletionRemovesTheStudentsLessons() {
        Rig rig;
        rig.registerStudent(QStringLiteral("Аня"), 10, 50);
        const qint64 anya = rig.currentId();
        rig.exercise(1000);
        rig.registerStudent(QStringLiteral("Борис"), 10, 50);
        const qint64 boris = rig.currentId();
        rig.exercise(1000);
        rig.exercise(1000);
        QCOMPARE(LessonRows::read(rig.trainer.store()).size(), 3);

        Table& users = rig.trainer.store().tbluser;
        users.first();
        while (users.asInt(UserField::IdUser) != boris)
            users.next();
        rig.form().setText(Ctl::edpsw, QStringLiteral("secret"));
        rig.dialogs.answers.enqueue(true);
        rig.trainer.click(Ctl::btnDeleteuser);
        QVERIFY(LessonRows::read(rig.trainer.store(), boris).isEmpty());
        QCOMPARE(LessonRows::read(rig.trainer.store(), anya).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLessonHistory)
#include "tst_lessonhistory.moc"
