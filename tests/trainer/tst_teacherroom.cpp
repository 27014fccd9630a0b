// The teacher's room: nothing of it without the teacher's password, and the class table's
// figures after lessons typed at exact speeds.
#include "lesson/LessonEngine.h"
#include "platform/Error.h"
#include "platform/FormModel.h"
#include "store/StoreError.h"
#include "store/TableStore.h"
#include "students/PasswordHash.h"
#include "students/TeacherPassword.h"
#include "support/Backend.h"
#include "support/Fakes.h"
#include "support/Fixtures.h"
#include "support/Passwords.h"
#include "support/StoreFaults.h"
#include "support/TypingRig.h"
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

struct Rig : TypingRig {
    Rig() : TypingRig(QDateTime(Today, QTime(10, 0, 0)), Text, 3) {}
    ~Rig() { StoreFaults::protectTables(StoreFaults::Protection::None); }
    // The tables opened again, as the next start of the program opens them.
    void reopen() {
        trainer.store().close();
        dialogs.clear();
        trainer.start(dir.path());
        trainer.windowShown();
    }
};

// What a teacher's change may touch of a student: his row of user.db and how many rows of his
// are in the other tables.
QVariantList studentState(TableStore& store, qint64 id) {
    QVariantList state;
    state << QVariant(store.userRow(id));
    for (Table* t : {&store.tblbukva, &store.tblbukva2, &store.tblStatDate, &store.tbllessons})
        state << store.studentRowCount(*t, id);
    return state;
}

enum class Action { Norms, Exercise, Password, Deletion };

void act(TeacherRoom& room, Action action, qint64 id) {
    switch (action) {
    case Action::Norms:
        room.setNorms(id, {150, 7, 3});
        break;
    case Action::Exercise:
        room.setExercise(id, TeacherRoom::LastExercise);
        break;
    case Action::Password:
        room.resetPassword(id, QStringLiteral("временный"));
        break;
    case Action::Deletion:
        QVERIFY(room.deleteStudent(id));
        break;
    }
}

void addActionRows() {
    QTest::addColumn<Action>("action");
    QTest::addRow("norms") << Action::Norms;
    QTest::addRow("exercise") << Action::Exercise;
    QTest::addRow("password") << Action::Password;
    QTest::addRow("deletion") << Action::Deletion;
}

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

Q_DECLARE_METATYPE(Action)

class TestTeacherRoom : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // Closed, the room shows and changes nothing; the first opening sets the password, which
    // then alone opens it, and only the owner may read its file.
    void nothingWithoutTheTeachersPassword() {
        Rig rig;
        rig.registerStudent(QStringLiteral("Аня"), 10, 60);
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

    // Closed, each change is refused before it reads or writes anything of the student.
    void closedRoomChangesNothing_data() { addActionRows(); }
    void closedRoomChangesNothing() {
        QFETCH(Action, action);
        Rig rig;
        const qint64 id = rig.registerStudent(QStringLiteral("Аня"), 10, 60);
        TableStore& store = rig.trainer.store();
        TeacherRoom first(store, TestPasswords::fast());
        first.setFirstPassword(QStringLiteral("учитель"));
        const QVariantList before = studentState(store, id);
        TeacherRoom room(store, TestPasswords::fast());
        QVERIFY_THROWS_EXCEPTION(VendrixError, act(room, action, id));
        QVERIFY(!room.open(QStringLiteral("secret")));
        QVERIFY_THROWS_EXCEPTION(VendrixError, act(room, action, id));
        first.close();
        QVERIFY_THROWS_EXCEPTION(VendrixError, act(first, action, id));
        QCOMPARE(studentState(store, id), before);
    }

    // Each change of a student, done in the open room and seen at once in the student table's
    // cursor (the main window's list) and in the class table; with tables that can only be
    // read, refused before it begins, naming the table, and nothing changed.
    void teacherActsOnAStudent_data() {
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("readOnly");
        for (bool readOnly : {false, true}) {
            const char* how = readOnly ? "read-only" : "writable";
            QTest::addRow("norms, %s", how) << Action::Norms << readOnly;
            QTest::addRow("exercise, %s", how) << Action::Exercise << readOnly;
            QTest::addRow("password, %s", how) << Action::Password << readOnly;
            QTest::addRow("deletion, %s", how) << Action::Deletion << readOnly;
        }
    }
    void teacherActsOnAStudent() {
        QFETCH(Action, action);
        QFETCH(bool, readOnly);
        if (readOnly)
            SKIP_ON_SERVER("write-protected table files");
        Rig rig;
        const qint64 anya = rig.registerStudent(QStringLiteral("Аня"), 10, 60);
        rig.exercise(1000); // a kept lesson, a day row, the summary
        const qint64 boris = rig.registerStudent(QStringLiteral("Борис"), 10, 60);
        TableStore& store = rig.trainer.store();
        store.tbluser.moveTo(0); // the list stands on Аня
        QCOMPARE(store.tbluser.asInt(UserField::IdUser), anya);
        {
            TeacherRoom first(store, TestPasswords::fast());
            first.setFirstPassword(QStringLiteral("учитель"));
        }
        if (readOnly) {
            StoreFaults::protectTables(StoreFaults::Protection::Files);
            rig.reopen();
        }
        const QVariantList before = studentState(store, anya);
        const QVariantList other = studentState(store, boris);
        QCOMPARE(before.value(4).toLongLong(), 1); // the kept lesson
        TeacherRoom room(store, TestPasswords::fast());
        QVERIFY(room.open(QStringLiteral("учитель")));

        if (readOnly) {
            try {
                act(room, action, anya);
                QFAIL("a change of read-only tables began");
            } catch (const StoreError& e) {
                QCOMPARE(e.message(), QStringLiteral("Таблица user.db: файл открыт только для чтения"));
            }
            QCOMPARE(studentState(store, anya), before);
            QCOMPARE(studentState(store, boris), other);
            return;
        }
        act(room, action, anya);
        QCOMPARE(studentState(store, boris), other);
        const QVector<ClassTable::Row> rows = room.classTable({Today, {}, {}});
        Table& users = store.tbluser;
        switch (action) {
        case Action::Norms:
            QCOMPARE(users.asInt(UserField::Skorost), 150);
            QCOMPARE(users.asInt(UserField::Aritm), 7);
            QCOMPARE(users.asInt(UserField::Error), 3);
            // 60 a minute now misses the norm of 150.
            QCOMPARE(rowOf(rows, QStringLiteral("Аня")).speedMark, ClassTable::Mark::Misses);
            break;
        case Action::Exercise:
            QCOMPARE(users.asInt(UserField::UrokN), TeacherRoom::LastExercise);
            QCOMPARE(rowOf(rows, QStringLiteral("Аня")).exercise, TeacherRoom::LastExercise);
            break;
        case Action::Password: {
            const QString stored = store.userRow(anya).value(UserField::Psw).toString();
            QVERIFY(PasswordHash::isTemporary(stored));
            QVERIFY(PasswordHash::verify(stored, QStringLiteral("временный")));
            QVERIFY(!PasswordHash::verify(stored, QStringLiteral("secret")));
            QVERIFY(!stored.contains(QStringLiteral("временный")));
            // The forgotten one opens nothing any more.
            rig.dialogs.clear();
            rig.form().setText(Ctl::edpsw, QStringLiteral("secret"));
            rig.trainer.click(Ctl::btnStat);
            QCOMPARE(rig.dialogs.last(), QStringLiteral("Неправильный пароль"));
            break;
        }
        case Action::Deletion: {
            const QVariantList after = studentState(store, anya);
            QVERIFY(after.value(0).toList().isEmpty());
            for (int i = 1; i < after.size(); ++i)
                QCOMPARE(after.value(i).toLongLong(), 0);
            QCOMPARE(users.recordCount(), 1);
            QCOMPARE(users.asText(UserField::User), QStringLiteral("Борис"));
            QCOMPARE(rows.size(), 1);
            break;
        }
        }
        // Nothing of it is undone at the next start.
        const QVariantList done = studentState(store, anya);
        rig.reopen();
        QCOMPARE(studentState(store, anya), done);
    }

    // The student tab follows the teacher's deletion of the student it stands on, and of the
    // last student; the signed-in student's statistics go with him.
    void studentTabFollowsTheTeachersDeletion() {
        Rig rig;
        const qint64 anya = rig.registerStudent(QStringLiteral("Аня"), 10, 60);
        const qint64 boris = rig.registerStudent(QStringLiteral("Борис"), 10, 60);
        rig.form().setText(Ctl::edpsw, QStringLiteral("secret"));
        rig.trainer.click(Ctl::btnStat); // Борис signed in
        QCOMPARE(rig.trainer.store().viewStudent(), std::optional<qint64>(boris));
        QCOMPARE(rig.form().text(Ctl::Label2), QStringLiteral("2"));
        TeacherRoom room(rig.trainer.store(), TestPasswords::fast());
        room.setFirstPassword(QStringLiteral("учитель"));
        QVERIFY(room.deleteStudent(boris));
        rig.trainer.studentsChanged();
        QCOMPARE(rig.form().text(Ctl::Label2), QStringLiteral("1"));
        QCOMPARE(rig.form().text(Ctl::lbUser), QStringLiteral("Аня"));
        QCOMPARE(rig.trainer.store().viewStudent(), std::optional<qint64>(0));
        QVERIFY(!rig.form().isVisible(Ctl::tbsh4));
        QVERIFY(room.deleteStudent(anya));
        rig.trainer.studentsChanged();
        QCOMPARE(rig.form().text(Ctl::Label2), QStringLiteral("0"));
        QCOMPARE(rig.form().text(Ctl::lbUser), QStringLiteral("Пользователей нет"));
    }

    // Values a registration would refuse are refused before anything is written.
    void valuesOutOfRangeAreRefused_data() {
        QTest::addColumn<int>("skorost");
        QTest::addColumn<int>("aritm");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("exercise");
        QTest::addRow("speed too low") << 19 << 0 << 0 << 1;
        QTest::addRow("speed too high") << 501 << 0 << 0 << 1;
        QTest::addRow("arrhythmia") << 20 << 51 << 0 << 1;
        QTest::addRow("errors") << 20 << 0 << 21 << 1;
        QTest::addRow("exercise 0") << 20 << 0 << 0 << 0;
        QTest::addRow("exercise 94") << 20 << 0 << 0 << 94;
    }
    void valuesOutOfRangeAreRefused() {
        QFETCH(int, skorost);
        QFETCH(int, aritm);
        QFETCH(int, error);
        QFETCH(int, exercise);
        Rig rig;
        const qint64 id = rig.registerStudent(QStringLiteral("Аня"), 10, 60);
        TableStore& store = rig.trainer.store();
        TeacherRoom room(store, TestPasswords::fast());
        room.setFirstPassword(QStringLiteral("учитель"));
        const QVariantList before = studentState(store, id);
        const bool normsValid = skorost >= 20 && skorost <= 500 && aritm <= 50 && error <= 20;
        if (normsValid) {
            QVERIFY_THROWS_EXCEPTION(VendrixError, room.setExercise(id, exercise));
        } else {
            QVERIFY_THROWS_EXCEPTION(VendrixError, room.setNorms(id, {skorost, aritm, error}));
        }
        QVERIFY_THROWS_EXCEPTION(VendrixError, room.resetPassword(id, QString()));
        QCOMPARE(studentState(store, id), before);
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
        const qint64 boris = rig.registerStudent(QStringLiteral("Борис"), 10, 60);
        rig.clock.set(QDateTime(Today.addDays(-10), QTime(9, 0, 0)));
        rig.exercise(1000); // 60 a minute: passed
        rig.registerStudent(QStringLiteral("Аня"), 50, 60);
        rig.clock.set(QDateTime(Today.addDays(-1), QTime(11, 0, 0)));
        rig.start();
        rig.type(Text.left(3), 1000);
        rig.type(QStringLiteral("я"), 1000); // instead of г
        rig.type(Text.mid(3), 1000);         // passed, the confusion goes to the summary
        QCOMPARE(rig.form().text(Ctl::RichEdit1), QStringLiteral("Упражнение зачтено"));
        rig.clock.set(QDateTime(Today, QTime(12, 0, 0)));
        rig.exercise(3000); // 20 a minute: failed
        rig.registerStudent(QStringLiteral("Вера"), 10, 60);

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
