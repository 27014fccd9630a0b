// The teacher's room: nothing of it without the teacher's password, and the class table's
// figures after lessons typed at exact speeds.
#include "lesson/LessonEngine.h"
#include "platform/Error.h"
#include "platform/FormModel.h"
#include "store/TableStore.h"
#include "students/TeacherPassword.h"
#include "support/Backend.h"
#include "support/Fakes.h"
#include "support/Fixtures.h"
#include "support/Passwords.h"
#include "trainer/TeacherRoom.h"
#include "trainer/Trainer.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString Text = QStringLiteral("абвгдежзийк"); // 11 characters, the shortest lesson
const QDate Today(2026, 3, 12);

struct Rig {
    QTemporaryDir dir;
    FakeClock clock{QDateTime(Today, QTime(10, 0, 0))};
    FakeSound sound;
    FakeDialogs dialogs;
    Trainer trainer{clock, sound, dialogs, TestPasswords::fast()};

    Rig() {
        trainer.start(dir.path());
        trainer.windowShown();
        for (int n = 1; n <= 3; ++n)
            Fixtures::setExerciseText(trainer.store(), n, Text);
    }
    FormModel& form() { return trainer.form(); }
    qint64 registerStudent(const QString& name, int speedNorm) {
        form().setText(Ctl::eduser, name);
        form().setText(Ctl::edPassword, QStringLiteral("secret"));
        trainer.click(Ctl::btnReg);
        Table& users = trainer.store().tbluser;
        users.edit();
        users.setInt(UserField::Skorost, speedNorm);
        users.setInt(UserField::Aritm, 60);
        users.setInt(UserField::Error, 20);
        users.post();
        return users.asInt(UserField::IdUser);
    }
    void type(const QString& text, qint64 gap) {
        for (QChar c : text) {
            if (trainer.keyDown(Key::Other))
                trainer.keyPress(c);
            trainer.keyUp(Key::Other);
            clock.advance(gap);
        }
    }
    void start() {
        form().setText(Ctl::edpsw, QStringLiteral("secret"));
        trainer.click(Ctl::btnGo);
    }
    void exercise(qint64 gap) {
        start();
        type(Text, gap);
    }
};

// Read and written by its owner, nothing for the group or the others.
bool ownerOnly(const QString& file) {
    const QFileDevice::Permissions p = QFile::permissions(file);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    return p.testFlag(QFileDevice::ReadOwner) && p.testFlag(QFileDevice::WriteOwner) && !(p & others);
}

const ClassTable::Row& rowOf(const QVector<ClassTable::Row>& rows, const QString& name) {
    for (const ClassTable::Row& row : rows) {
        if (row.name == name)
            return row;
    }
    qFatal("no row");
}
} // namespace

class TestTeacherRoom : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // Closed, the room shows and changes nothing; the first opening sets the password, which
    // then alone opens it, and only the owner may read its file.
    void nothingWithoutTheTeachersPassword() {
        Rig rig;
        rig.registerStudent(QStringLiteral("Аня"), 10);
        TableStore& store = rig.trainer.store();
        TeacherRoom room(store, TestPasswords::fast());
        QVERIFY(!room.passwordSet());
        QVERIFY(!room.isOpen());
        QVERIFY_THROWS_EXCEPTION(VendrixError, room.classTable({Today, {}, {}}));
        QVERIFY_THROWS_EXCEPTION(VendrixError, room.changePassword(QString(), QStringLiteral("x")));
        QVERIFY(!room.open(QString()));
        QVERIFY(!room.open(QStringLiteral("secret"))); // a student's password opens nothing
        QVERIFY_THROWS_EXCEPTION(VendrixError, room.setFirstPassword(QString()));
        QVERIFY(!room.passwordSet());

        room.setFirstPassword(QStringLiteral("учитель"));
        QVERIFY(room.isOpen());
        QCOMPARE(room.classTable({Today, {}, {}}).size(), 1);
        const QString file = TeacherPassword(store.folder()).path();
        QVERIFY(ownerOnly(file));
        QFile stored(file);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        const QByteArray hash = stored.readAll();
        QVERIFY(hash.startsWith("$argon2id$"));
        QVERIFY(!hash.contains(QStringLiteral("учитель").toUtf8()));

        // The next one at the machine (a student) finds the room closed and cannot set it anew.
        TeacherRoom next(store, TestPasswords::fast());
        QVERIFY(next.passwordSet());
        QVERIFY(!next.isOpen());
        QVERIFY_THROWS_EXCEPTION(VendrixError, next.classTable({Today, {}, {}}));
        QVERIFY_THROWS_EXCEPTION(VendrixError, next.setFirstPassword(QStringLiteral("моё")));
        QVERIFY(!next.open(QStringLiteral("моё")));
        QVERIFY(!next.open(QStringLiteral("Учитель")));
        QVERIFY(next.open(QStringLiteral("учитель")));

        // Changed, only the new password opens it.
        QVERIFY(!next.changePassword(QStringLiteral("неверный"), QStringLiteral("новый")));
        QVERIFY(next.changePassword(QStringLiteral("учитель"), QStringLiteral("новый")));
        QVERIFY(ownerOnly(file));
        next.close();
        QVERIFY_THROWS_EXCEPTION(VendrixError, next.classTable({Today, {}, {}}));
        QVERIFY(!next.open(QStringLiteral("учитель")));
        QVERIFY(next.open(QStringLiteral("новый")));
    }

    // A folder that cannot be written keeps no password: the room says so and stays closed.
    void passwordThatCannotBeKeptIsRefused() {
        SKIP_ON_SERVER("a write-protected folder");
        QTemporaryDir dir;
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (QFileInfo(dir.path()).isWritable())
            QSKIP("the superuser writes any folder");
        TeacherPassword password(dir.path(), TestPasswords::fast());
        QVERIFY_THROWS_EXCEPTION(VendrixError, password.setFirst(QStringLiteral("учитель")));
        QVERIFY(!password.isSet());
        QFile::setPermissions(dir.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Three students: two lessons this week with a pass, a confusion and a miss; one pass ten
    // days ago; none at all. A date range narrows the counts.
    void classTableFigures() {
        Rig rig;
        const qint64 boris = rig.registerStudent(QStringLiteral("Борис"), 10);
        rig.clock.set(QDateTime(Today.addDays(-10), QTime(9, 0, 0)));
        rig.exercise(1000); // 60 a minute: passed
        rig.registerStudent(QStringLiteral("Аня"), 50);
        rig.clock.set(QDateTime(Today.addDays(-1), QTime(11, 0, 0)));
        rig.start();
        rig.type(Text.left(3), 1000);
        rig.type(QStringLiteral("я"), 1000); // instead of г
        rig.type(Text.mid(3), 1000);         // passed, the confusion goes to the summary
        QCOMPARE(rig.form().text(Ctl::RichEdit1), QStringLiteral("Упражнение зачтено"));
        rig.clock.set(QDateTime(Today, QTime(12, 0, 0)));
        rig.exercise(3000); // 20 a minute: failed
        rig.registerStudent(QStringLiteral("Вера"), 10);

        TeacherRoom room(rig.trainer.store(), TestPasswords::fast());
        room.setFirstPassword(QStringLiteral("учитель"));
        const QVector<ClassTable::Row> rows = room.classTable({Today, {}, {}});
        QCOMPARE(rows.size(), 3);
        const ClassTable::Row& anya = rowOf(rows, QStringLiteral("Аня"));
        QCOMPARE(anya.exercise, 2);
        QCOMPARE(anya.passed, 1);
        QCOMPARE(anya.lessonsWeek, 2);
        QCOMPARE(anya.lessonsAll, 2);
        QCOMPARE(anya.timeWeek, 11 * 1000 + 30 * 1000);
        QCOMPARE(anya.lastDate, Today);
        QCOMPARE(anya.lastSpeed, 22.0); // as shown: 11 characters over the 30 s of the lesson
        QVERIFY(anya.bestSpeed >= 50);
        QCOMPARE(anya.speedMark, ClassTable::Mark::Misses);
        QCOMPARE(anya.errorMark, ClassTable::Mark::Meets);
        QCOMPARE(anya.errorShare, 0.0);
        QCOMPARE(anya.confusion, QStringLiteral("г → я"));

        const ClassTable::Row& borisRow = rowOf(rows, QStringLiteral("Борис"));
        QCOMPARE(borisRow.idUser, boris);
        QCOMPARE(borisRow.exercise, 2);
        QCOMPARE(borisRow.passed, 1);
        QCOMPARE(borisRow.lessonsWeek, 0);
        QCOMPARE(borisRow.timeWeek, 0);
        QCOMPARE(borisRow.lessonsAll, 1);
        QCOMPARE(borisRow.lastDate, Today.addDays(-10));
        QCOMPARE(borisRow.speedMark, ClassTable::Mark::Meets);
        QVERIFY(borisRow.confusion.isEmpty());

        const ClassTable::Row& vera = rowOf(rows, QStringLiteral("Вера"));
        QCOMPARE(vera.exercise, 1);
        QCOMPARE(vera.lessonsAll, 0);
        QVERIFY(vera.lastDate.isNull());
        QCOMPARE(vera.speedMark, ClassTable::Mark::None);
        QCOMPARE(ClassTable::cells(vera).size(), ClassTable::titles().size());

        // Since three days ago: Борис's lesson is out, Аня's are in.
        const QVector<ClassTable::Row> recent = room.classTable({Today, Today.addDays(-3), Today});
        QCOMPARE(rowOf(recent, QStringLiteral("Борис")).lessonsAll, 0);
        QCOMPARE(rowOf(recent, QStringLiteral("Борис")).passed, 0);
        QVERIFY(rowOf(recent, QStringLiteral("Борис")).lastDate.isNull());
        QCOMPARE(rowOf(recent, QStringLiteral("Аня")).lessonsAll, 2);
        // Up to yesterday: Аня's last lesson is the passed one.
        const QVector<ClassTable::Row> untilYesterday = room.classTable({Today, {}, Today.addDays(-1)});
        QCOMPARE(rowOf(untilYesterday, QStringLiteral("Аня")).lessonsAll, 1);
        QCOMPARE(rowOf(untilYesterday, QStringLiteral("Аня")).lastDate, Today.addDays(-1));
        QCOMPARE(rowOf(untilYesterday, QStringLiteral("Аня")).speedMark, ClassTable::Mark::Meets);
        QCOMPARE(rowOf(untilYesterday, QStringLiteral("Аня")).errorShare, 100.0 / 11);
    }
};

QTEST_GUILESS_MAIN(TestTeacherRoom)
#include "tst_teacherroom.moc"
