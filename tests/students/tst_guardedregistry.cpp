// The student tab on a lab server that guards each student's rows (vendrix --init-server): the
// machine logs in as the machines' role, every password is the student's own login that the
// server checks, and a student's rows are read and written over that login only. Skipped when no
// server was started for the tests.
#include "StudentFixture.h"

#include "stats/MapView.h"
#include "store/ServerAccounts.h"
#include "store/ServerLink.h"
#include "store/ServerSetup.h"
#include "store/StoreError.h"
#include "support/ServerRig.h"

#include <QScopeGuard>
#include <QTest>

class GuardedRegistryTest : public QObject {
    Q_OBJECT

    std::optional<ServerSettings> m_admin; // the server's superuser, outside the program
    ServerSettings m_owner;
    ServerSetup::Outcome m_setup;
    ServerSetup::Roles m_roles;

    // What the server holds, read as its superuser.
    QVariant adminValue(const QString& sql) const {
        return ServerRig::admin(*m_admin,
                                {QString(sql).replace(QStringLiteral("{S}"), u'"' + m_setup.schema + u'"')});
    }
    int rowsOf(const QString& table, qint64 idUser) const {
        return adminValue(QStringLiteral("SELECT count(*) FROM {S}.\"%1\" WHERE \"IdUser\" = %2")
                              .arg(table)
                              .arg(idUser))
            .toInt();
    }
    // Whether the server lets the student's role in with this password.
    bool opensWith(qint64 idUser, const QString& password) const {
        ServerSettings student = m_setup.machines;
        student.user = m_roles.student(idUser);
        try {
            ServerLink link(student, password);
            return true;
        } catch (const StoreError&) {
            return false;
        }
    }
    // Makes the student with this name current in the fixture's list.
    static void chooseByName(StudentFixture& f, const QString& name, const QString& typed) {
        Table& users = f.store.tbluser;
        for (int row = 0; row < users.recordCount(); ++row) {
            if (users.value(row, UserField::User).toString() == name) {
                f.choose(row, typed);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no student %1 in the list").arg(name)));
    }

private slots:
    void initTestCase() {
        m_admin = ServerRig::fresh();
        if (!m_admin)
            QSKIP("no PostgreSQL server for this test (VENDRIX_TEST_PG is not set; scripts/test.sh starts "
                  "one)");
        m_owner = ServerRig::makeOwner(*m_admin);
        try {
            m_setup = ServerSetup::initialize(m_owner, false);
        } catch (const StoreError& e) {
            QFAIL(qPrintable(e.message()));
        }
        m_roles = ServerSetup::rolesOf(m_owner.database, m_setup.schema);
        // Every login of the lab proves its password (scripts/pg-cluster.sh); the machines' one
        // comes from the environment, as from ~/.pgpass on a lab machine.
        ServerRig::admin(*m_admin, {QStringLiteral("GRANT vendrix_scram TO \"%1\", \"%2\", \"%3\"")
                                        .arg(m_roles.machines, m_roles.students, m_roles.teachers)});
        qputenv("PGPASSWORD", m_setup.machinePassword.toUtf8());
    }

    void cleanupTestCase() {
        if (!m_admin)
            return;
        qunsetenv("PGPASSWORD");
        ServerRig::dropGuardedLab(*m_admin, m_setup.schema, m_roles.prefix, m_owner.user);
    }

    // A student registers at a machine, logs in with his password (a wrong one is refused by the
    // server), types a lesson, adds it to the summary with a pass; every row is his, written over
    // his own login, and the server holds no hash of his password.
    void registeredStudentWorksOverHisLogin() {
        StudentFixture f(m_setup.machines);
        const qint64 anna = f.addStudent(QStringLiteral(" Анна "), QStringLiteral("анна-пароль"), 100, 10, 5);
        QVERIFY(anna > 0);
        QCOMPARE(f.caption(), QStringLiteral("Анна"));
        QCOMPARE(f.registrationsCleared, 1);
        QCOMPARE(rowsOf(QStringLiteral("bukva"), anna), 95);
        QCOMPARE(rowsOf(QStringLiteral("StatDate"), anna), 1);
        QVERIFY(adminValue(QStringLiteral("SELECT \"psw\" FROM {S}.\"user\" WHERE \"IdUser\" = %1").arg(anna))
                    .isNull());
        QVERIFY(opensWith(anna, QStringLiteral("анна-пароль")));

        QVERIFY(!f.registry.passwordAccepted(QStringLiteral("не тот")));
        QCOMPARE(f.dialogs.last(), QStringLiteral("Неправильный пароль"));
        QCOMPARE(f.sound.beeps, 1);
        // Before a login, no student's rows are open to the machine.
        QVERIFY_THROWS_EXCEPTION(StoreError, f.store.clearExerciseKeys());

        QVERIFY(f.registry.passwordAccepted(QStringLiteral("анна-пароль")));
        f.store.userTbl(f.clock.today());
        QCOMPARE(f.store.tblbukva2.recordCount(), 95);
        Table& keys = f.store.tblbukva2;
        keys.edit();
        keys.setInt(BukvaField::Summa, 7);
        keys.setInt(BukvaField::Error, 1);
        keys.post();
        QCOMPARE(
            adminValue(
                QStringLiteral("SELECT sum(\"summa\") FROM {S}.\"bukva2\" WHERE \"IdUser\" = %1").arg(anna))
                .toInt(),
            7);

        MapView map(f.ctx);
        map.addToSummary(2);
        QCOMPARE(
            adminValue(
                QStringLiteral("SELECT sum(\"summa\") FROM {S}.\"bukva\" WHERE \"IdUser\" = %1").arg(anna))
                .toInt(),
            7);
        QCOMPARE(
            adminValue(QStringLiteral("SELECT \"urokN\" FROM {S}.\"user\" WHERE \"IdUser\" = %1").arg(anna))
                .toInt(),
            2);
        QCOMPARE(f.store.tbluser.asInt(UserField::UrokN), 2);
        QCOMPARE(f.dialogs.last(), MapView::AddedText);
    }

    // Signed in, a student sees his own rows only, whatever the filter asks for; another student
    // who signs in at the same machine takes the tables over his own login.
    void anotherStudentsRowsStayClosed() {
        StudentFixture f(m_setup.machines);
        const qint64 boris = f.addStudent(QStringLiteral("Борис"), QStringLiteral("борис"));
        const qint64 vera = f.addStudent(QStringLiteral("Вера"), QStringLiteral("вера"));
        chooseByName(f, QStringLiteral("Вера"), QStringLiteral("вера"));
        QVERIFY(f.registry.passwordAccepted(f.password));
        f.store.tblbukva.setFilter(ofStudent(boris));
        QCOMPARE(f.store.tblbukva.recordCount(), 0);
        f.store.tblbukva.setFilter(ofStudent(vera));
        QCOMPARE(f.store.tblbukva.recordCount(), 95);
        chooseByName(f, QStringLiteral("Борис"), QStringLiteral("борис"));
        QVERIFY(f.registry.passwordAccepted(f.password));
        f.store.tblbukva.setFilter(QString());
        QCOMPARE(f.store.tblbukva.recordCount(), 95);
        QCOMPARE(f.store.tblbukva.asInt(BukvaField::IdUser), boris);
        // Vera's password does not open Boris's rows.
        chooseByName(f, QStringLiteral("Борис"), QStringLiteral("вера"));
        QVERIFY(!f.registry.passwordAccepted(f.password));
    }

    // A server that is away when a password is typed is a lost server, told as such, not a
    // refused password; once it is back, the password opens the student's rows.
    void serverAwayAtLoginIsNoWrongPassword() {
        StudentFixture f(m_setup.machines);
        const qint64 id = f.addStudent(QStringLiteral("Вадим"), QStringLiteral("вадим"));
        const QString student = m_roles.student(id);
        const auto shutOut = [&](const char* login) {
            ServerRig::admin(
                *m_admin,
                {QStringLiteral("ALTER ROLE \"%1\" %2").arg(m_roles.machines, QLatin1String(login)),
                 QStringLiteral("ALTER ROLE \"%1\" %2").arg(student, QLatin1String(login)),
                 QStringLiteral(
                     "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE usename = '%1'")
                     .arg(m_roles.machines)});
        };
        shutOut("NOLOGIN");
        const auto back = qScopeGuard([&] { shutOut("LOGIN"); });
        QVERIFY_THROWS_EXCEPTION(ServerLost, f.registry.passwordAccepted(QStringLiteral("вадим")));
        QVERIFY(!f.dialogs.texts().contains(QStringLiteral("Неправильный пароль")));
        shutOut("LOGIN");
        QVERIFY(f.registry.passwordAccepted(QStringLiteral("вадим")));
        f.store.userTbl(f.clock.today());
        QCOMPARE(f.store.tblbukva.recordCount(), 95);
    }

    // A student deletes himself: his rows and his login go, the others' stay.
    void studentDeletesHimself() {
        StudentFixture f(m_setup.machines);
        const qint64 stays = f.addStudent(QStringLiteral("Галина"), QStringLiteral("галина"));
        const qint64 goes = f.addStudent(QStringLiteral("Дмитрий"), QStringLiteral("дмитрий"));
        chooseByName(f, QStringLiteral("Дмитрий"), QStringLiteral("дмитрий"));
        const int before = f.store.tbluser.recordCount();
        f.dialogs.answers.enqueue(true);
        f.registry.deleteStudent(f.password);
        QCOMPARE(f.store.tbluser.recordCount(), before - 1);
        QVERIFY(f.caption() != QStringLiteral("Дмитрий"));
        QVERIFY(f.store.viewStudent() == qint64(0));
        for (const char* table : {"user", "bukva", "bukva2", "StatDate"})
            QCOMPARE(rowsOf(QLatin1String(table), goes), 0);
        QCOMPARE(rowsOf(QStringLiteral("bukva"), stays), 95);
        QVERIFY(!opensWith(goes, QStringLiteral("дмитрий")));
        // Nobody is signed in now: the deleted student's rows are asked for in vain.
        QVERIFY_THROWS_EXCEPTION(StoreError, f.store.clearExerciseKeys());
    }

    // A student is taken by one machine at a time: his login's lock keeps the second out until
    // the first goes back to the student tab.
    void studentBusyOnAnotherMachine() {
        StudentFixture first(m_setup.machines);
        first.addStudent(QStringLiteral("Евгения"), QStringLiteral("евгения"));
        StudentFixture second(m_setup.machines);
        chooseByName(first, QStringLiteral("Евгения"), QStringLiteral("евгения"));
        QVERIFY(first.registry.passwordAccepted(first.password));
        chooseByName(second, QStringLiteral("Евгения"), QStringLiteral("евгения"));
        QVERIFY(!second.registry.passwordAccepted(second.password));
        QVERIFY(second.dialogs.last().contains(QStringLiteral("уже занимается на другом компьютере")));
        first.registry.showStudents();
        chooseByName(second, QStringLiteral("Евгения"), QStringLiteral("евгения"));
        QVERIFY(second.registry.passwordAccepted(second.password));
        // The first machine's student signs in again there; the second holds him now.
        chooseByName(first, QStringLiteral("Евгения"), QStringLiteral("евгения"));
        QVERIFY(!first.registry.passwordAccepted(first.password));
    }

    // A password a teacher gave must be replaced: after the login the student chooses his own
    // before the action goes on, and the server lets in only the new one; "Сменить пароль" changes
    // the student's login too.
    void temporaryPasswordIsReplaced() {
        StudentFixture f(m_setup.machines);
        const qint64 id = f.addStudent(QStringLiteral("Жанна"), QStringLiteral("жанна"));
        const QString teacher = m_roles.prefix + QStringLiteral("_teacher_test");
        ServerRig::admin(*m_admin,
                         {QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD 'учитель' IN ROLE \"%2\"")
                              .arg(teacher, m_roles.teachers)});
        {
            ServerSettings login = m_setup.machines;
            login.user = teacher;
            ServerLink link(login, QStringLiteral("учитель"));
            ServerAccounts::resetPassword(link, id, QStringLiteral("разовый"));
        }
        const auto noHash = [] { return false; };
        // Cancelled: the action does not go on, and the given password stays.
        chooseByName(f, QStringLiteral("Жанна"), QStringLiteral("разовый"));
        QVERIFY(!f.registry.passwordAccepted(f.password));
        QVERIFY(opensWith(id, QStringLiteral("разовый")));
        // Chosen: the server lets in only the student's own, with which he signs in next; the
        // action he asked for does not go on behind the message.
        chooseByName(f, QStringLiteral("Жанна"), QStringLiteral("разовый"));
        f.dialogs.newPasswords.enqueue(QStringLiteral("своя"));
        QVERIFY(!f.registry.passwordAccepted(f.password));
        QVERIFY(!f.store.mustChangePassword(id, noHash));
        chooseByName(f, QStringLiteral("Жанна"), QStringLiteral("своя"));
        QVERIFY(f.registry.passwordAccepted(f.password));
        QVERIFY(opensWith(id, QStringLiteral("своя")));
        QVERIFY(!opensWith(id, QStringLiteral("разовый")));
        // "Сменить пароль": the server keeps the new one, not the user table.
        chooseByName(f, QStringLiteral("Жанна"), QStringLiteral("своя"));
        f.dialogs.newPasswords.enqueue(QStringLiteral("третья"));
        f.registry.changePassword(f.password);
        QVERIFY(opensWith(id, QStringLiteral("третья")));
        QVERIFY(!opensWith(id, QStringLiteral("своя")));
        chooseByName(f, QStringLiteral("Жанна"), QStringLiteral("третья"));
        QVERIFY(f.registry.passwordAccepted(f.password));
        bool hashWritten = false;
        f.store.changePassword(id, QStringLiteral("четвёртая"), [&] { hashWritten = true; });
        QVERIFY(!hashWritten);
        QVERIFY(opensWith(id, QStringLiteral("четвёртая")));
        // Only the signed-in student's own password is changed.
        const qint64 other = f.addStudent(QStringLiteral("Зиновий"), QStringLiteral("зиновий"));
        QVERIFY_THROWS_EXCEPTION(StoreError, f.store.changePassword(other, QStringLiteral("x"), [] {}));
        QVERIFY(!f.store.mustChangePassword(other, [] { return true; }));
    }
};

QTEST_GUILESS_MAIN(GuardedRegistryTest)
#include "tst_guardedregistry.moc"
