// The teacher's room: nothing of it without the teacher's password, which the computer's
// administrator sets and a student cannot reset by moving a file, and the class table's figures
// after lessons typed at exact speeds.
#include "lesson/LessonEngine.h"
#include "platform/Error.h"
#include "platform/FormModel.h"
#include "store/GivenPasswords.h"
#include "store/StoreError.h"
#include "store/TableStore.h"
#include "students/PasswordHash.h"
#include "students/TeacherPassword.h"
#include "support/Backend.h"
#include "support/Fakes.h"
#include "support/Fixtures.h"
#include "support/Passwords.h"
#include "support/StoreFaults.h"
#include "support/TeacherFile.h"
#include "support/TypingRig.h"
#include "trainer/TeacherRoom.h"
#include "trainer/Trainer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString Text = QStringLiteral("абвгдежзийк"); // 11 characters, the shortest lesson
const QDate Today(2026, 3, 12);
const QString Teacher = QStringLiteral("учитель");

struct Rig : TypingRig {
    TeacherFile teacher{Teacher}; // set by the administrator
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

// Read by everyone, written by its owner only (the administrator: only root writes /etc).
QFileDevice::Permissions published(bool folder) {
    const QFileDevice::Permissions read =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    return folder ? read | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther : read;
}
QFileDevice::Permissions permissionsOf(const QString& path) {
    // Qt adds the "user" flags of the process as well: only the owner's, group's and others'.
    return QFile::permissions(path) &
           ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

// The teacher's password file an earlier version kept in the tables folder.
void writeFolderPassword(const QString& folder, const QString& password) {
    QFile file(QDir(folder).filePath(TeacherPassword::folderFileName()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(TestPasswords::fast().hash(password).toLatin1());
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

    // Where the room finds the teacher's password: the administrator's file first; the tables
    // folder's file of an earlier version only while there is none at all; closed otherwise,
    // saying what to do, and never offering to set one.
    void teacherPasswordSource_data() {
        QTest::addColumn<QString>(
            "administrator");                   // the administrator's file: a password, "" none, "!" empty
        QTest::addColumn<QString>("folder");    // the tables folder's teacher.psw: a password or none
        QTest::addColumn<QString>("opens");     // the password that opens the room, or none
        QTest::addColumn<QString>("closedWhy"); // a part of why it stays closed
        QTest::addColumn<QString>("note");      // a part of what the open room says of the password
        const QString command = TeacherPassword::Command;
        QTest::addRow("none set") << QString() << QString() << QString() << command << QString();
        QTest::addRow("the administrator's") << Teacher << QString() << Teacher << QString()
                                             << QStringLiteral("задаёт и меняет администратор");
        QTest::addRow("an earlier version's in the folder")
            << QString() << QStringLiteral("старый") << QStringLiteral("старый") << QString()
            << QStringLiteral("может его удалить или подменить");
        QTest::addRow("the administrator's over the folder's")
            << Teacher << QStringLiteral("старый") << Teacher << QString()
            << QStringLiteral("задаёт и меняет администратор");
        QTest::addRow("the administrator's unreadable, the folder's not taken")
            << QStringLiteral("!") << QStringLiteral("старый") << QString() << QStringLiteral("файл пуст")
            << QString();
    }
    void teacherPasswordSource() {
        QFETCH(QString, administrator);
        QFETCH(QString, folder);
        QFETCH(QString, opens);
        QFETCH(QString, closedWhy);
        QFETCH(QString, note);
        Rig rig;
        rig.registerStudent(QStringLiteral("Аня"), 10, 60);
        TableStore& store = rig.trainer.store();
        TeacherFile admin;
        if (administrator == QLatin1String("!")) {
            QVERIFY(QDir().mkpath(QFileInfo(admin.path()).absolutePath()));
            QFile empty(admin.path());
            QVERIFY(empty.open(QIODevice::WriteOnly));
        } else if (!administrator.isEmpty()) {
            admin.set(administrator);
        }
        if (!folder.isEmpty())
            writeFolderPassword(store.folder(), folder);

        TeacherRoom room(store, TestPasswords::fast(), admin.path());
        QVERIFY(room.closedWhy().contains(closedWhy));
        QCOMPARE(room.closedWhy().isEmpty(), closedWhy.isEmpty());
        if (!closedWhy.isEmpty())
            QVERIFY(room.closedWhy().contains(TeacherPassword::Command));
        QVERIFY_THROWS_EXCEPTION(VendrixError, room.classTable({Today, {}, {}}));
        QVERIFY(!room.open(QString()));
        QVERIFY(!room.open(QStringLiteral("secret"))); // a student's password opens nothing
        QVERIFY(!room.open(QStringLiteral("Учитель")));
        for (const QString& other : {Teacher, QStringLiteral("старый")}) {
            if (other != opens)
                QVERIFY(!room.open(other));
        }
        QVERIFY(!room.isOpen());
        if (opens.isEmpty())
            return;
        QVERIFY(room.open(opens));
        QCOMPARE(room.classTable({Today, {}, {}}).size(), 1);
        QVERIFY2(room.passwordNote().contains(note), qPrintable(room.passwordNote()));
        room.close();
        QVERIFY_THROWS_EXCEPTION(VendrixError, room.classTable({Today, {}, {}}));
    }

    // On a machine whose students share one account, a student moves the tables folder's
    // teacher.psw away: the room stays closed and says what to do, it does not ask for a new
    // password; moved back, the teacher's password opens it again. The administrator's file is
    // out of a student's reach, and the folder's file no longer matters beside it.
    void movedPasswordFileLeavesTheRoomClosed() {
        Rig rig;
        rig.registerStudent(QStringLiteral("Аня"), 10, 60);
        TableStore& store = rig.trainer.store();
        TeacherFile none;
        const QString file = QDir(store.folder()).filePath(TeacherPassword::folderFileName());
        writeFolderPassword(store.folder(), QStringLiteral("старый"));
        QVERIFY(QFile::rename(file, file + QStringLiteral(".bak")));

        TeacherRoom room(store, TestPasswords::fast(), none.path());
        QVERIFY(room.closedWhy().contains(TeacherPassword::Command));
        QVERIFY(!room.open(QString()));
        QVERIFY(!room.open(QStringLiteral("моё")));
        QVERIFY(!QFile::exists(file)); // nothing was set in its place
        QVERIFY(QFile::rename(file + QStringLiteral(".bak"), file));
        QVERIFY(room.closedWhy().isEmpty());
        QVERIFY(room.open(QStringLiteral("старый")));
        room.close();

        TeacherRoom set(store, TestPasswords::fast(), rig.teacher.path());
        QVERIFY(QFile::remove(file));
        QVERIFY(set.closedWhy().isEmpty());
        QVERIFY(!set.open(QStringLiteral("старый")));
        QVERIFY(set.open(Teacher));
    }

    // The administrator's command writes the hash alone, readable by the students' program and
    // written by its owner only, in a folder of the same rights, and replaces it whole.
    void administratorSetsThePassword() {
        TeacherFile admin;
        admin.set(Teacher);
        QCOMPARE(permissionsOf(admin.path()), published(false));
        QCOMPARE(permissionsOf(QFileInfo(admin.path()).absolutePath()), published(true));
        QFile stored(admin.path());
        QVERIFY(stored.open(QIODevice::ReadOnly));
        const QByteArray hash = stored.readAll();
        stored.close();
        QVERIFY(hash.startsWith("$argon2id$"));
        QVERIFY(!hash.contains(Teacher.toUtf8()));
        QVERIFY(TeacherPassword(admin.path(), QString()).verify(Teacher));

        admin.set(QStringLiteral("новый"));
        QVERIFY(!TeacherPassword(admin.path(), QString()).verify(Teacher));
        QVERIFY(TeacherPassword(admin.path(), QString()).verify(QStringLiteral("новый")));
        QVERIFY_THROWS_EXCEPTION(VendrixError, admin.set(QString()));
        QVERIFY(TeacherPassword(admin.path(), QString()).verify(QStringLiteral("новый")));
        QCOMPARE(QDir(QFileInfo(admin.path()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{TeacherPassword::folderFileName()});

        // A place that cannot be made is said, naming it.
        QFile file(admin.dir.filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        try {
            TeacherPassword::setSystem(admin.dir.filePath(QStringLiteral("file/teacher.psw")), Teacher,
                                       TestPasswords::fast());
            QFAIL("a password went nowhere without a word");
        } catch (const VendrixError& e) {
            QVERIFY2(e.message().contains(admin.dir.filePath(QStringLiteral("file"))),
                     qPrintable(e.message()));
        }
    }

    // Closed, each change is refused before it reads or writes anything of the student.
    void closedRoomChangesNothing_data() { addActionRows(); }
    void closedRoomChangesNothing() {
        QFETCH(Action, action);
        Rig rig;
        const qint64 id = rig.registerStudent(QStringLiteral("Аня"), 10, 60);
        TableStore& store = rig.trainer.store();
        TeacherRoom first(store, TestPasswords::fast(), rig.teacher.path());
        QVERIFY(first.open(Teacher));
        const QVariantList before = studentState(store, id);
        TeacherRoom room(store, TestPasswords::fast(), rig.teacher.path());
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
        if (readOnly) {
            StoreFaults::protectTables(StoreFaults::Protection::Files);
            rig.reopen();
        }
        const QVariantList before = studentState(store, anya);
        const QVariantList other = studentState(store, boris);
        QCOMPARE(before.value(4).toLongLong(), 1); // the kept lesson
        TeacherRoom room(store, TestPasswords::fast(), rig.teacher.path());
        QVERIFY(room.open(Teacher));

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
            QVERIFY(GivenPasswords::isGiven(store, anya, stored));
            // A hash as every release stores one: an older one signs the student in with it too.
            QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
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
        TeacherRoom room(rig.trainer.store(), TestPasswords::fast(), rig.teacher.path());
        QVERIFY(room.open(Teacher));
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
        TeacherRoom room(store, TestPasswords::fast(), rig.teacher.path());
        QVERIFY(room.open(Teacher));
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

        TeacherRoom room(rig.trainer.store(), TestPasswords::fast(), rig.teacher.path());
        QVERIFY(room.open(Teacher));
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
