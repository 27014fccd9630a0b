// The teacher's room on a lab server that guards each student's rows (vendrix --init-server): it
// opens with a teacher's login of the server, which the server checks, reads every student's rows
// over that login and makes the teacher's changes over it; nothing of it without the login. The
// window asks for the login's name, and has no teacher's password of its own to set or change.
// Skipped when no server was started for the tests.
#include "ScriptedDialogs.h"
#include "students/StudentFixture.h"

#include "platform/Error.h"
#include "stats/ReportCard.h"
#include "store/ServerAccounts.h"
#include "store/ServerLink.h"
#include "store/ServerSetup.h"
#include "store/StoreError.h"
#include "store/TableStore.h"
#include "support/Fakes.h"
#include "support/Passwords.h"
#include "support/ServerRig.h"
#include "trainer/TeacherRoom.h"
#include "ui/ClassDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString TeacherPassword = QStringLiteral("teacher-pw");
const QDate Today(2026, 3, 12);
} // namespace

class GuardedTeacherTest : public QObject {
    Q_OBJECT

    std::optional<ServerSettings> m_admin; // the server's superuser, outside the program
    ServerSettings m_owner;
    ServerSetup::Outcome m_setup;
    ServerSetup::Roles m_roles;
    QString m_teacher; // a teacher's login, a member of the teachers' group
    int m_students = 0;

    QVariant adminValue(const QString& sql) const {
        return ServerRig::admin(*m_admin,
                                {QString(sql).replace(QStringLiteral("{S}"), u'"' + m_setup.schema + u'"')});
    }
    QVariant userValue(const char* field, qint64 idUser) const {
        return adminValue(QStringLiteral("SELECT \"%1\" FROM {S}.\"user\" WHERE \"IdUser\" = %2")
                              .arg(QLatin1String(field))
                              .arg(idUser));
    }
    int teacherSessions() const {
        return adminValue(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = '%1'")
                              .arg(m_teacher))
            .toInt();
    }

    // A student registered at a machine, who types lessons over his own login.
    static qint64 studentWithLessons(StudentFixture& f, const QString& name, const QString& password,
                                     const QVector<double>& speeds) {
        const qint64 id = f.addStudent(name, password, 100, 10, 5);
        if (!f.registry.passwordAccepted(password))
            return 0;
        for (int n = 0; n < speeds.size(); ++n) {
            LessonRows::Row lesson;
            lesson.idUser = id;
            lesson.exercise = 1;
            lesson.date = Today;
            lesson.ended = QTime(10, n);
            lesson.time = 60000;
            lesson.characters = 200;
            lesson.errors = 4;
            lesson.speed = speeds[n];
            lesson.arrhythmia = 8;
            lesson.verdict = LessonVerdict::Passed;
            f.store.endLesson([] {}, &lesson);
        }
        return id;
    }

    // The teacher's machine: the tables on the server over the machines' login.
    struct TeacherMachine {
        QTemporaryDir dir;
        TableStore store;
        std::optional<TeacherRoom> room;
        explicit TeacherMachine(const ServerSettings& machines) {
            store.setServer(machines);
            store.open(dir.path());
            room.emplace(store, TestPasswords::fast());
        }
    };

    const ClassTable::Row* rowOf(const QVector<ClassTable::Row>& rows, qint64 idUser) {
        for (const ClassTable::Row& row : rows) {
            if (row.idUser == idUser)
                return &row;
        }
        return nullptr;
    }

private slots:
    void initTestCase() {
        m_admin = ServerRig::fresh();
        if (!m_admin)
            QSKIP("no PostgreSQL server for this test (VENDRIX_TEST_PG is not set; scripts/test.sh starts "
                  "one)");
        m_owner = *m_admin;
        m_owner.user = m_admin->schema + QStringLiteral("_owner");
        ServerRig::admin(*m_admin, {QStringLiteral("CREATE ROLE \"%1\" LOGIN CREATEROLE").arg(m_owner.user),
                                    QStringLiteral("GRANT CREATE ON DATABASE \"%1\" TO \"%2\"")
                                        .arg(m_admin->database, m_owner.user)});
        try {
            m_setup = ServerSetup::initialize(m_owner, false);
        } catch (const StoreError& e) {
            QFAIL(qPrintable(e.message()));
        }
        m_roles = ServerSetup::rolesOf(m_owner.database, m_setup.schema);
        // A teacher's login is made by the lab's administrator: a login role in the teachers' group.
        m_teacher = m_roles.prefix + QStringLiteral("_teacher");
        ServerRig::admin(*m_admin, {QStringLiteral("GRANT vendrix_scram TO \"%1\", \"%2\", \"%3\"")
                                        .arg(m_roles.machines, m_roles.students, m_roles.teachers),
                                    QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD '%2' IN ROLE \"%3\"")
                                        .arg(m_teacher, TeacherPassword, m_roles.teachers)});
        qputenv("PGPASSWORD", m_setup.machinePassword.toUtf8());
    }

    void cleanupTestCase() {
        if (!m_admin)
            return;
        qunsetenv("PGPASSWORD");
        ServerRig::admin(*m_admin,
                         {QStringLiteral("SET client_min_messages = warning"),
                          QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(m_setup.schema)});
        const QVariant roles = ServerRig::admin(
            *m_admin,
            {QStringLiteral("SELECT string_agg(quote_ident(rolname), ', ') FROM pg_roles WHERE "
                            "rolname LIKE '%1%%' OR rolname = '%2'")
                 .arg(m_roles.prefix.isEmpty() ? QStringLiteral("-") : m_roles.prefix, m_owner.user)});
        if (!roles.toString().isEmpty())
            ServerRig::admin(*m_admin, {QStringLiteral("DROP OWNED BY %1").arg(roles.toString()),
                                        QStringLiteral("DROP ROLE %1").arg(roles.toString())});
    }

    // Only a teacher's login with its password opens the room: a wrong password, a student's own
    // login (with his right password), an unknown or empty name keep it closed, and the closed
    // room reads nothing. There is no password of the room to set or change.
    void onlyATeachersLoginOpensTheRoom_data() {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("opens");
        QTest::newRow("teacher") << QString() << TeacherPassword << true;
        QTest::newRow("teacher, wrong password") << QString() << QStringLiteral("wrong") << false;
        QTest::newRow("a student's login") << QStringLiteral("student") << QStringLiteral("ученик") << false;
        QTest::newRow("unknown name") << QStringLiteral("nobody_here") << TeacherPassword << false;
        QTest::newRow("no name") << QStringLiteral(" ") << TeacherPassword << false;
    }
    void onlyATeachersLoginOpensTheRoom() {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(bool, opens);
        StudentFixture f(m_setup.machines);
        const qint64 student =
            f.addStudent(QStringLiteral("Ученик %1").arg(++m_students), QStringLiteral("ученик"));
        if (login.isEmpty())
            login = m_teacher;
        else if (login == QStringLiteral("student"))
            login = m_roles.student(student);

        TeacherMachine m(m_setup.machines);
        QVERIFY(m.room->asksLogin());
        QVERIFY(m.room->closedWhy().isEmpty()); // no password of the computer is asked
        QCOMPARE(m.room->open(login, password), opens);
        QCOMPARE(m.room->isOpen(), opens);
        if (!opens) {
            QVERIFY_THROWS_EXCEPTION(VendrixError, m.room->classTable({Today, {}, {}}));
            QVERIFY_THROWS_EXCEPTION(VendrixError, m.room->setExercise(student, 5));
            QCOMPARE(userValue("urokN", student).toInt(), 1);
            QCOMPARE(teacherSessions(), 0);
            return;
        }
        QVERIFY(rowOf(m.room->classTable({Today, {}, {}}), student));
        // The teacher's login is the server's: the room keeps no password file of its own.
        QVERIFY(!QFile::exists(m.dir.filePath(QStringLiteral("teacher.psw"))));
    }

    // Over the teacher's login the class table shows every student's lessons, which the machines'
    // login alone never reads.
    void classTableShowsEveryStudent() {
        StudentFixture f(m_setup.machines);
        const qint64 anna = studentWithLessons(f, QStringLiteral("Анна"), QStringLiteral("анна"), {120, 150});
        const qint64 boris = studentWithLessons(f, QStringLiteral("Борис"), QStringLiteral("борис"), {90});
        QVERIFY(anna > 0 && boris > 0);

        TeacherMachine m(m_setup.machines);
        m.store.tbllessons.setFilter(QString());
        QCOMPARE(m.store.tbllessons.recordCount(), 0); // the machines' login sees no lessons
        QVERIFY(m.room->open(m_teacher, TeacherPassword));
        const QVector<ClassTable::Row> rows = m.room->classTable({Today, {}, {}});
        const ClassTable::Row* a = rowOf(rows, anna);
        const ClassTable::Row* b = rowOf(rows, boris);
        QVERIFY(a && b);
        QCOMPARE(a->lessonsAll, 2);
        QCOMPARE(a->lastSpeed, 150.0);
        QCOMPARE(a->bestSpeed, 150.0);
        QCOMPARE(a->speedMark, ClassTable::Mark::Meets);
        QCOMPARE(b->lessonsAll, 1);
        QCOMPARE(b->lastSpeed, 90.0);
        QCOMPARE(b->speedMark, ClassTable::Mark::Misses);
        QCOMPARE(b->errorShare, 2.0);
        // The student's card reads his lessons over the same login.
        const std::optional<ReportCard::Data> card = ReportCard::read(m.store, anna, Today);
        QVERIFY(card);
        QCOMPARE(card->lastLessons.size(), 2);
        QCOMPARE(card->lastLessons.last().speed, 150.0);

        // Closed, the teacher's connection goes and the rows are closed again.
        QCOMPARE(teacherSessions(), 1);
        m.room->close();
        QCOMPARE(teacherSessions(), 0);
        m.store.tbllessons.setFilter(QString());
        QCOMPARE(m.store.tbllessons.recordCount(), 0);
        QVERIFY_THROWS_EXCEPTION(VendrixError, m.room->classTable({Today, {}, {}}));
    }

    // The teacher's changes: the norms and the exercise (the machine's student list follows), a
    // temporary password that opens the student's login once and asks for his own; a deletion is
    // refused, the student's rows stay.
    void teacherChangesAStudent() {
        StudentFixture f(m_setup.machines);
        const qint64 vera = studentWithLessons(f, QStringLiteral("Вера"), QStringLiteral("вера"), {100});
        QVERIFY(vera > 0);
        TeacherMachine m(m_setup.machines);
        QVERIFY(m.room->open(m_teacher, TeacherPassword));

        m.room->setNorms(vera, {150, 12, 3});
        QCOMPARE(userValue("skorost", vera).toInt(), 150);
        QCOMPARE(userValue("aritm", vera).toInt(), 12);
        QCOMPARE(userValue("error", vera).toInt(), 3);
        QCOMPARE(m.room->norms(vera).skorost, 150);
        m.room->setExercise(vera, 42);
        QCOMPARE(userValue("urokN", vera).toInt(), 42);
        // The machine's own list shows the change.
        Table& users = m.store.tbluser;
        bool listed = false;
        for (int row = 0; row < users.recordCount(); ++row) {
            if (users.value(row, UserField::IdUser).toLongLong() == vera) {
                QCOMPARE(users.value(row, UserField::UrokN).toInt(), 42);
                QCOMPARE(users.value(row, UserField::Skorost).toInt(), 150);
                listed = true;
            }
        }
        QVERIFY(listed);

        m.room->resetPassword(vera, QStringLiteral("временный"));
        ServerSettings student = m_setup.machines;
        student.user = m_roles.student(vera);
        QVERIFY_THROWS_EXCEPTION(StoreError, ServerLink(student, QStringLiteral("вера")));
        ServerLink login(student, QStringLiteral("временный"));
        QVERIFY(ServerAccounts::mustChangePassword(login));

        const int lessonsBefore =
            adminValue(QStringLiteral("SELECT count(*) FROM {S}.\"lessons\" WHERE \"IdUser\" = %1").arg(vera))
                .toInt();
        try {
            m.room->deleteStudent(vera);
            QFAIL("the teacher deleted a student on the guarded server");
        } catch (const StoreError& e) {
            QVERIFY(e.message().contains(QStringLiteral("ученик удаляет себя")));
        }
        QCOMPARE(userValue("IdUser", vera).toLongLong(), vera);
        QCOMPARE(
            adminValue(QStringLiteral("SELECT count(*) FROM {S}.\"lessons\" WHERE \"IdUser\" = %1").arg(vera))
                .toInt(),
            lessonsBefore);
    }

    // A server that is away when the teacher signs in is a lost server, not a refused login; once it
    // is back, the login opens the room.
    void serverAwayAtLoginIsNoWrongLogin() {
        TeacherMachine m(m_setup.machines);
        const auto shutOut = [&](const char* login) {
            ServerRig::admin(
                *m_admin,
                {QStringLiteral("ALTER ROLE \"%1\" %2").arg(m_roles.machines, QLatin1String(login)),
                 QStringLiteral("ALTER ROLE \"%1\" %2").arg(m_teacher, QLatin1String(login)),
                 QStringLiteral(
                     "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE usename = '%1'")
                     .arg(m_roles.machines)});
        };
        shutOut("NOLOGIN");
        const auto back = qScopeGuard([&] { shutOut("LOGIN"); });
        QVERIFY_THROWS_EXCEPTION(ServerLost, m.room->open(m_teacher, TeacherPassword));
        QVERIFY(!m.room->isOpen());
        shutOut("LOGIN");
        QVERIFY(m.room->open(m_teacher, TeacherPassword));
    }

    // The window asks for the teacher's login and its password, says a refused one, opens the
    // class with the right one; the teacher's password box is disabled with the reason, and
    // closing the window lets the teacher's login go.
    void windowAsksTheTeachersLogin() {
        StudentFixture f(m_setup.machines);
        const qint64 zoya = studentWithLessons(f, QStringLiteral("Зоя"), QStringLiteral("зоя"), {110});
        QVERIFY(zoya > 0);
        TeacherMachine m(m_setup.machines);
        ScriptedDialogs dialogs;
        FakeClock clock{QDateTime(Today, QTime(12, 0))};
        ClassDialog dialog(m.store, dialogs, clock, TestPasswords::fast());
        auto* login = dialog.findChild<QLineEdit*>(QStringLiteral("teacherLogin"));
        auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("teacherPassword"));
        QVERIFY(login && password);
        QVERIFY(login->isVisibleTo(&dialog));
        QVERIFY(!dialog.findChild<QLineEdit*>(QStringLiteral("teacherPasswordAgain")));
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("teacherEnter"))->text(),
                 QStringLiteral("Войти"));

        login->setText(m_teacher);
        password->setText(QStringLiteral("wrong"));
        dialog.findChild<QPushButton*>(QStringLiteral("teacherEnter"))->click();
        QCOMPARE(dialogs.shown().value(0), QStringLiteral("warning: Неправильный логин или пароль учителя"));
        QCOMPARE(dialog.findChild<QStackedWidget*>()->currentIndex(), 0);

        password->setText(TeacherPassword);
        dialog.findChild<QPushButton*>(QStringLiteral("teacherEnter"))->click();
        QCOMPARE(dialog.findChild<QStackedWidget*>()->currentIndex(), 1);
        bool shown = false;
        for (int row = 0; row < dialog.grid().rowCount(); ++row)
            shown |= dialog.grid().index(row, 0).data().toString() == QStringLiteral("Зоя") &&
                     dialog.grid().index(row, 7).data().toString() == QStringLiteral("110");
        QVERIFY(shown);
        QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("teacherChangePassword")));
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("teacherPasswordWhy"))
                    ->text()
                    .contains(QStringLiteral("администратор сервера")));
        QCOMPARE(teacherSessions(), 1);
        dialog.reject();
        QCOMPARE(teacherSessions(), 0);
    }

    // A student signed in at the machine where the teacher's room opens gets his own rows back
    // when it closes, and his later changes go over his own login again.
    void studentAtTheMachineKeepsHisRows() {
        StudentFixture f(m_setup.machines);
        const qint64 gleb = studentWithLessons(f, QStringLiteral("Глеб"), QStringLiteral("глеб"), {80});
        const qint64 dina = studentWithLessons(f, QStringLiteral("Дина"), QStringLiteral("дина"), {70});
        QVERIFY(gleb > 0 && dina > 0);
        // Dina is signed in now.
        TeacherRoom room(f.store, TestPasswords::fast());
        QVERIFY(room.open(m_teacher, TeacherPassword));
        f.store.tbllessons.setFilter(QString());
        QVERIFY(f.store.tbllessons.recordCount() >= 2);
        room.close();
        f.store.tbllessons.setFilter(QString());
        QCOMPARE(f.store.tbllessons.recordCount(), 1);
        QCOMPARE(f.store.tbllessons.asInt(LessonField::IdUser), dina);
        LessonRows::Row lesson;
        lesson.idUser = dina;
        lesson.date = Today;
        lesson.ended = QTime(11, 0);
        lesson.characters = 10;
        f.store.endLesson([] {}, &lesson);
        QCOMPARE(
            adminValue(QStringLiteral("SELECT count(*) FROM {S}.\"lessons\" WHERE \"IdUser\" = %1").arg(dina))
                .toInt(),
            2);
        QCOMPARE(teacherSessions(), 0);
    }
};

QTEST_MAIN(GuardedTeacherTest)
#include "tst_guardedteacher.moc"
