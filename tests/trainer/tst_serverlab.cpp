// Machines of a lab sharing the tables on one PostgreSQL server, through the trainer: a student
// taken on one machine is refused on another, a lesson that loses the server ends unjudged with
// a message, the program connects again by itself, and the student list follows the others.
// Skipped when no server was started for the tests.
#include "lesson/LessonEngine.h"
#include "lesson/LessonState.h"
#include "platform/FormModel.h"
#include "platform/Navigation.h"
#include "stats/MapView.h"
#include "store/GivenPasswords.h"
#include "store/ServerLink.h"
#include "store/TableStore.h"
#include "support/Backend.h"
#include "support/Children.h"
#include "support/Fakes.h"
#include "support/Fixtures.h"
#include "support/Passwords.h"
#include "support/ServerRig.h"
#include "support/StoreFaults.h"
#include "trainer/Trainer.h"

#include <QLocale>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString Text = QStringLiteral("абвгдежзийклмн");

// One machine of the lab.
struct Machine {
    FakeClock clock;
    FakeSound sound;
    FakeDialogs dialogs;
    Trainer trainer{clock, sound, dialogs, TestPasswords::fast()};
    TestBackendFor backend{trainer.store()};

    explicit Machine(const ServerSettings& server) {
        useServer(trainer.store(), server);
        trainer.start(QString());
        trainer.windowShown();
    }
    void registerStudent(const QString& name) {
        trainer.form().setText(Ctl::eduser, name);
        trainer.form().setText(Ctl::edPassword, QStringLiteral("secret"));
        trainer.click(Ctl::btnReg);
    }
    void startExercise(int row) {
        trainer.pickStudent(row);
        trainer.form().setText(Ctl::edpsw, QStringLiteral("secret"));
        trainer.click(Ctl::btnGo);
    }
    void type(int count) {
        const LessonState& s = trainer.lesson();
        for (int i = 0; i < count; ++i) {
            const QChar c = s.CurrentLine.at(s.Column - 1);
            if (trainer.keyDown(Key::Other))
                trainer.keyPress(c);
            trainer.keyUp(Key::Other);
            clock.advance(200);
        }
    }
    ControlName shown() { return trainer.nav().shownTab(); }
};

qint64 typedOf(const ServerSettings& server, const QString& table) {
    return ServerRig::admin(server, {QStringLiteral("SELECT COALESCE(SUM(\"summa\"), 0) FROM \"%1\".\"%2\"")
                                         .arg(server.schema, table)})
        .toLongLong();
}

// The errors and warnings shown, as the user would have read them.
QStringList problemsShown(const FakeDialogs& dialogs) {
    QStringList texts;
    for (const FakeDialogs::Shown& s : dialogs.shown) {
        if (s.kind == QLatin1String("error") || s.kind == QLatin1String("warning"))
            texts << s.text;
    }
    return texts;
}

} // namespace

class TestServerLab : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void aStudentTypesOnOneMachineAtATime() {
        REQUIRE_SERVER(server);
        Machine first(*server);
        first.registerStudent(QStringLiteral("Аня"));
        Fixtures::setExerciseText(first.trainer.store(), 1, Text);
        first.startExercise(0);
        QCOMPARE(first.shown(), Ctl::tbsh1);

        Machine second(*server);
        second.startExercise(0);
        QCOMPARE(second.dialogs.last(), QStringLiteral("Ученик «Аня» уже занимается на другом компьютере. "
                                                       "Одновременно заниматься можно только на одном: "
                                                       "вернитесь там на вкладку «Ученик» или закройте "
                                                       "программу на том компьютере."));
        QCOMPARE(second.shown(), Ctl::tbsh3);
        QCOMPARE(second.sound.beeps, 1);

        // The lesson ends on the first machine; its statistics still belong to Аня there.
        first.type(Text.size());
        QCOMPARE(first.shown(), Ctl::tbsh2);
        second.dialogs.clear();
        second.startExercise(0);
        QCOMPARE(second.shown(), Ctl::tbsh3);
        // Back on the student tab, the first machine lets her go.
        first.trainer.showTab(Ctl::tbsh3);
        second.dialogs.clear();
        second.startExercise(0);
        QCOMPARE(second.dialogs.texts(), QStringList());
        QCOMPARE(second.shown(), Ctl::tbsh1);
    }

    // A change of password starts nothing: the student is free at once for another machine,
    // which takes the password he has now. Cancelled, the one he had stays, a given one too.
    void aPasswordChangeHoldsNoMachine_data() {
        QTest::addColumn<bool>("given");     // the stored password was given by someone else
        QTest::addColumn<QString>("chosen"); // typed into the new-password dialog; empty: cancelled
        QTest::addColumn<QString>("opens");  // the password the other machine is given
        QTest::newRow("own, changed") << false << QStringLiteral("новый") << QStringLiteral("новый");
        QTest::newRow("own, cancelled") << false << QString() << QStringLiteral("secret");
        QTest::newRow("given, changed") << true << QStringLiteral("новый") << QStringLiteral("новый");
        QTest::newRow("given, cancelled") << true << QString() << QStringLiteral("secret");
    }
    void aPasswordChangeHoldsNoMachine() {
        QFETCH(bool, given);
        QFETCH(QString, chosen);
        QFETCH(QString, opens);
        REQUIRE_SERVER(server);
        Machine first(*server);
        first.registerStudent(QStringLiteral("Аня"));
        Table& users = first.trainer.store().tbluser;
        if (given)
            GivenPasswords::give(first.trainer.store(), users.asInt(UserField::IdUser),
                                 users.asText(UserField::Psw));
        if (!chosen.isEmpty())
            first.dialogs.newPasswords.enqueue(chosen);
        first.trainer.form().setText(Ctl::edpsw, QStringLiteral("secret"));
        first.trainer.click(Ctl::btnChangePassword);
        QCOMPARE(problemsShown(first.dialogs), QStringList());
        QCOMPARE(first.shown(), Ctl::tbsh3);

        Machine second(*server);
        // A given password that stayed is replaced there first; the student then signs in with
        // his own.
        if (given && chosen.isEmpty()) {
            second.dialogs.newPasswords.enqueue(QStringLiteral("свой"));
            second.trainer.form().setText(Ctl::edpsw, opens);
            second.trainer.click(Ctl::btnStat);
            QCOMPARE(second.shown(), Ctl::tbsh3);
            opens = QStringLiteral("свой");
        }
        second.trainer.form().setText(Ctl::edpsw, opens);
        second.trainer.click(Ctl::btnStat);
        QCOMPARE(problemsShown(second.dialogs), QStringList());
        QCOMPARE(second.shown(), Ctl::tbsh4);
    }

    // Two labs on one database, each in a schema of its own: their students are numbered from 1
    // in each, and the first student of one lab does not hold the first of the other.
    void twoLabsOnOneDatabaseHoldTheirOwnStudents() {
        REQUIRE_SERVER(first);
        const std::optional<ServerSettings> second = ServerRig::fresh();
        Machine one(*first);
        Machine other(*second);
        for (Machine* m : {&one, &other}) {
            m->registerStudent(QStringLiteral("Аня"));
            Fixtures::setExerciseText(m->trainer.store(), 1, Text);
            QCOMPARE(m->trainer.store().tbluser.asInt(UserField::IdUser), 1);
        }
        one.startExercise(0);
        other.startExercise(0);
        QCOMPARE(other.dialogs.texts(), QStringList());
        QCOMPARE(one.shown(), Ctl::tbsh1);
        QCOMPARE(other.shown(), Ctl::tbsh1);
    }

    // A program that ends leaves its server process to end a moment later, with the student's
    // lock: the machine started again at once (or the next test) is not refused for it.
    void aMachineStartedAgainAtOnceIsNotRefused() {
        REQUIRE_SERVER(server);
        Machine first(*server);
        first.registerStudent(QStringLiteral("Аня"));
        Fixtures::setExerciseText(first.trainer.store(), 1, Text);
        const qint64 id = first.trainer.store().tbluser.asInt(UserField::IdUser);
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        Children::Group child;
        // The machine that ends: it holds the student, then its process ends 400 ms later.
        const pid_t pid = child.start(0, QStringLiteral("machine"), -1, [&] {
            TableStore store;
            store.setServer(*server);
            store.open(QString());
            const char held = store.claimStudent(id) ? 'y' : 'n';
            if (::write(ready[1], &held, 1) != 1)
                ::_exit(Children::Failed);
            QThread::msleep(400);
            ::_exit(0);
        });
        QVERIFY(pid > 0);
        char held = 0;
        QCOMPARE(::read(ready[0], &held, 1), ssize_t(1));
        QCOMPARE(held, 'y');
        first.startExercise(0);
        QCOMPARE(first.dialogs.texts(), QStringList());
        QCOMPARE(first.shown(), Ctl::tbsh1);
        int status = 0;
        QVERIFY(child.waitFor(pid, 10000, &status));
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, qPrintable(Children::describe(status)));
        ::close(ready[0]);
        ::close(ready[1]);
    }

    // The server stored a keystroke whose answer was lost: the program took it as not stored.
    // The next lesson starts from zero all the same, and only its own keystrokes reach the
    // summary.
    void aLessonStartsFromZeroWhateverTheProgramRead() {
        REQUIRE_SERVER(server);
        Machine machine(*server);
        machine.trainer.form().setPosition(Ctl::spedAritm, 50);
        machine.trainer.form().setPosition(Ctl::spedError, 20);
        machine.registerStudent(QStringLiteral("Аня"));
        for (int exercise : {1, 2})
            Fixtures::setExerciseText(machine.trainer.store(), exercise, Text);
        machine.startExercise(0);
        machine.type(Text.size());
        QVERIFY(machine.dialogs.texts().contains(MapView::AddedText));
        QCOMPARE(typedOf(*server, QStringLiteral("bukva")), Text.size() - 1);
        // A keystroke of «я» that the program does not know of.
        ServerRig::admin(*server, {QStringLiteral("UPDATE \"%1\".\"bukva2\" SET \"summa\" = 1 WHERE "
                                                  "\"bukva\" = 'я'")
                                       .arg(server->schema)});
        machine.trainer.showTab(Ctl::tbsh3);
        machine.dialogs.clear();
        machine.startExercise(0);
        QCOMPARE(machine.shown(), Ctl::tbsh1);
        QCOMPARE(typedOf(*server, QStringLiteral("bukva2")), 0);
        machine.type(Text.size());
        QVERIFY(machine.dialogs.texts().contains(MapView::AddedText));
        QCOMPARE(typedOf(*server, QStringLiteral("bukva")), 2 * (Text.size() - 1));
    }

    void aLessonThatLosesTheServerEndsUnjudged() {
        REQUIRE_SERVER(server);
        Machine machine(*server);
        machine.registerStudent(QStringLiteral("Аня"));
        Fixtures::setExerciseText(machine.trainer.store(), 1, Text);
        machine.startExercise(0);
        machine.type(4); // the first key starts the clock, three are stored
        QCOMPARE(typedOf(*server, QStringLiteral("bukva2")), 3);

        // The key's change meets the loss on its way.
        ServerRig::cutNextWrite(*server, QStringLiteral("bukva2"));
        machine.dialogs.clear();
        machine.type(1);
        QCOMPARE(machine.dialogs.shown.size(), 1);
        QCOMPARE(machine.dialogs.shown[0].kind, QStringLiteral("error"));
        QVERIFY2(machine.dialogs.last().startsWith(QStringLiteral("Нет связи с сервером")),
                 qPrintable(machine.dialogs.last()));
        QVERIFY(machine.dialogs.last().contains(QStringLiteral("Урок прерван и не засчитан")));
        QCOMPARE(machine.shown(), Ctl::tbsh3);
        QVERIFY(!machine.trainer.nav().isTabVisible(Ctl::tbsh1));
        QVERIFY(!machine.trainer.lessonClock().isActive());
        // What was committed stays; no day total and no pass came from the broken lesson.
        QCOMPARE(typedOf(*server, QStringLiteral("bukva2")), 3);
        QCOMPARE(
            ServerRig::admin(
                *server,
                {QStringLiteral("SELECT SUM(\"CharSumma\") FROM \"%1\".\"StatDate\"").arg(server->schema)})
                .toLongLong(),
            0);
        QCOMPARE(ServerRig::admin(
                     *server, {QStringLiteral("SELECT \"urokN\" FROM \"%1\".\"user\"").arg(server->schema)})
                     .toLongLong(),
                 1);

        // The server is there again: the next lesson starts without a restart of the program.
        machine.dialogs.clear();
        machine.startExercise(0);
        QCOMPARE(machine.dialogs.texts(), QStringList());
        QCOMPARE(machine.shown(), Ctl::tbsh1);
    }

    // The lesson's end is lost with the server, which stays away while the machine takes its
    // change back: the machine keeps its student (not the first of the list) and the day's
    // totals as the server has them, whichever write of the change met the loss.
    void aLessonEndLostWhileTheServerStaysAwayKeepsTheStudent_data() {
        QTest::addColumn<QString>("cut");
        QTest::newRow("the day's totals") << QStringLiteral("StatDate");
        QTest::newRow("the kept lesson, after the day's totals") << QStringLiteral("lessons");
    }
    void aLessonEndLostWhileTheServerStaysAwayKeepsTheStudent() {
        QFETCH(QString, cut);
        REQUIRE_SERVER(server);
        Machine machine(*server);
        machine.registerStudent(QStringLiteral("Аня"));
        machine.registerStudent(QStringLiteral("Боря"));
        Fixtures::setExerciseText(machine.trainer.store(), 1, Text);
        Fixtures::setExerciseText(machine.trainer.store(), 2, Text);
        machine.startExercise(1);
        const Table& users = machine.trainer.store().tbluser;
        QCOMPARE(users.asText(UserField::User), QStringLiteral("Боря"));
        machine.type(Text.size() - 1);

        ServerRig::cutNextWrite(*server, cut);
        StoreFaults::serverStaysAwayAfterLoss(true);
        auto back = qScopeGuard([] { StoreFaults::serverStaysAwayAfterLoss(false); });
        machine.dialogs.clear();
        machine.type(1);
        QVERIFY2(machine.dialogs.last().startsWith(QStringLiteral("Нет связи с сервером")),
                 qPrintable(machine.dialogs.last()));
        StoreFaults::serverStaysAwayAfterLoss(false);

        // The student starts the next lesson as a student does: back on his tab, his password.
        machine.trainer.showTab(Ctl::tbsh3);
        machine.dialogs.clear();
        machine.trainer.form().setText(Ctl::edpsw, QStringLiteral("secret"));
        machine.trainer.click(Ctl::btnGo);
        QCOMPARE(problemsShown(machine.dialogs), QStringList());
        QCOMPARE(machine.shown(), Ctl::tbsh1);
        QCOMPARE(users.asText(UserField::User), QStringLiteral("Боря"));
        machine.type(Text.size());
        // Only the second lesson counts, and for Боря.
        const QString days =
            ServerRig::admin(*server,
                             {QStringLiteral("SELECT string_agg(u.\"user\" || ' ' || (SELECT "
                                             "COALESCE(SUM(\"CharSumma\"), 0) FROM \"%1\".\"StatDate\" d "
                                             "WHERE d.\"IdUser\" = u.\"IdUser\"), ', ' ORDER BY "
                                             "u.\"user\") FROM \"%1\".\"user\" u")
                                  .arg(server->schema)})
                .toString();
        QCOMPARE(days, QStringLiteral("Аня 0, Боря %1").arg(Text.size()));
    }

    // The server restarted while the machine was idle, or between two keys: the next action
    // connects again without a word, and the lesson goes on.
    void anIdleMachineIsNotToldOfARestart_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("opening the statistics") << QStringLiteral("statistics");
        QTest::newRow("starting a lesson") << QStringLiteral("lesson");
        QTest::newRow("the next key") << QStringLiteral("key");
    }
    void anIdleMachineIsNotToldOfARestart() {
        QFETCH(QString, action);
        REQUIRE_SERVER(server);
        Machine machine(*server);
        machine.registerStudent(QStringLiteral("Аня"));
        Fixtures::setExerciseText(machine.trainer.store(), 1, Text);
        if (action == QLatin1String("key")) {
            machine.startExercise(0);
            machine.type(4);
        }
        QVERIFY(ServerRig::dropConnections(*server) >= 1);
        machine.dialogs.clear();
        if (action == QLatin1String("statistics")) {
            machine.trainer.form().setText(Ctl::edpsw, QStringLiteral("secret"));
            machine.trainer.click(Ctl::btnStat);
            QCOMPARE(machine.shown(), Ctl::tbsh4);
        } else if (action == QLatin1String("lesson")) {
            machine.startExercise(0);
            QCOMPARE(machine.shown(), Ctl::tbsh1);
        } else {
            machine.type(1);
            QCOMPARE(machine.shown(), Ctl::tbsh1);
            QCOMPARE(typedOf(*server, QStringLiteral("bukva2")), 4);
        }
        QCOMPARE(problemsShown(machine.dialogs), QStringList());
    }

    // The server commits a change and the connection breaks before the machine has read it back:
    // the change is not reported lost (the student would register twice, or add the exercise
    // twice), and the machine reads it on a new connection.
    void aCommittedChangeIsNotReportedLost_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("registration") << QStringLiteral("registration");
        QTest::newRow("adding to the summary") << QStringLiteral("adding");
        QTest::newRow("a passed exercise") << QStringLiteral("pass");
    }
    void aCommittedChangeIsNotReportedLost() {
        QFETCH(QString, change);
        REQUIRE_SERVER(server);
        Machine machine(*server);
        const auto count = [&](const QString& sql) {
            return ServerRig::admin(*server, {sql.arg(server->schema)}).toLongLong();
        };
        // Cuts the connection after the first commit from now on that has stored the change.
        std::function<void()> cut = [&] {
            const bool stored = change != QLatin1String("pass") ||
                                count(QStringLiteral("SELECT \"urokN\" FROM \"%1\".\"user\"")) == 2;
            if (stored)
                QVERIFY(ServerRig::dropConnections(*server) >= 1);
            else
                StoreFaults::afterNextCommit(cut);
        };
        const auto cutAfterCommit = [&] { StoreFaults::afterNextCommit(cut); };
        if (change == QLatin1String("registration"))
            cutAfterCommit();
        // A speed norm out of reach: the exercise is not passed and waits to be added.
        machine.trainer.form().setPosition(Ctl::spedSkorost, change == QLatin1String("adding") ? 500 : 20);
        machine.trainer.form().setPosition(Ctl::spedAritm, 50);
        machine.trainer.form().setPosition(Ctl::spedError, 20);
        machine.registerStudent(QStringLiteral("Аня"));
        QCOMPARE(machine.dialogs.texts(), QStringList());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM \"%1\".\"user\"")), 1);
        QCOMPARE(machine.trainer.store().tbluser.recordCount(), 1);
        QCOMPARE(machine.trainer.form().text(Ctl::Label2), QStringLiteral("1"));
        if (change == QLatin1String("registration"))
            return;

        Fixtures::setExerciseText(machine.trainer.store(), 1, Text);
        machine.startExercise(0);
        if (change == QLatin1String("pass"))
            cutAfterCommit();
        machine.type(Text.size());
        QCOMPARE(machine.shown(), Ctl::tbsh2);
        if (change == QLatin1String("adding")) {
            QVERIFY(machine.trainer.form().isVisible(Ctl::btnAddStat));
            cutAfterCommit();
            machine.trainer.click(Ctl::btnAddStat);
        }
        QCOMPARE(problemsShown(machine.dialogs), QStringList());
        QVERIFY(!machine.trainer.form().isVisible(Ctl::btnAddStat));
        QCOMPARE(typedOf(*server, QStringLiteral("bukva")), Text.size() - 1);
        QCOMPARE(count(QStringLiteral("SELECT \"urokN\" FROM \"%1\".\"user\"")),
                 change == QLatin1String("pass") ? 2 : 1);
    }

    void theStudentListFollowsTheOtherMachines() {
        REQUIRE_SERVER(server);
        Machine first(*server);
        first.registerStudent(QStringLiteral("Аня"));
        Machine second(*server);
        second.registerStudent(QStringLiteral("Борис"));
        QCOMPARE(first.trainer.form().text(Ctl::Label2), QStringLiteral("1"));
        first.trainer.form().setText(Ctl::edpsw, QStringLiteral("secret"));
        first.trainer.click(Ctl::btnStat);
        QCOMPARE(first.shown(), Ctl::tbsh4);
        first.trainer.showTab(Ctl::tbsh3); // the student tab is shown again
        QCOMPARE(first.trainer.form().text(Ctl::Label2), QStringLiteral("2"));
        QCOMPARE(first.trainer.store().tbluser.recordCount(), 2);
    }

    // A machine standing on the student tab sees the students registered at the others, also
    // when its own list was empty: while it waits, and when the tab is clicked again.
    void anEmptyListFollowsTheServer_data() {
        QTest::addColumn<bool>("click");
        QTest::newRow("while the tab stands") << false;
        QTest::newRow("a click on the tab") << true;
    }
    void anEmptyListFollowsTheServer() {
        QFETCH(bool, click);
        REQUIRE_SERVER(server);
        Machine first(*server);
        QCOMPARE(first.trainer.form().text(Ctl::lbUser), QStringLiteral("Пользователей нет"));
        QVERIFY(!first.trainer.form().isEnabled(Ctl::btnGo));
        Machine second(*server);
        second.registerStudent(QStringLiteral("Аня"));

        const auto follow = [&] {
            if (click)
                first.trainer.showTab(Ctl::tbsh3);
            else
                first.trainer.followServer();
        };
        follow();
        FormModel& f = first.trainer.form();
        QCOMPARE(f.text(Ctl::lbUser), QStringLiteral("Аня"));
        QCOMPARE(f.text(Ctl::Label2), QStringLiteral("1"));
        for (ControlName button : {Ctl::btnGo, Ctl::btnLoad, Ctl::btnStat, Ctl::btnDeleteuser})
            QVERIFY2(f.isEnabled(button), qPrintable(button.toString()));
        QCOMPARE(first.dialogs.texts(), QStringList());

        // She is deleted at the other machine: the list follows again, and empties.
        second.trainer.form().setText(Ctl::edpsw, QStringLiteral("secret"));
        second.dialogs.answers.enqueue(true);
        second.trainer.click(Ctl::btnDeleteuser);
        QCOMPARE(second.trainer.store().tbluser.recordCount(), 0);
        follow();
        QCOMPARE(f.text(Ctl::lbUser), QStringLiteral("Пользователей нет"));
        QCOMPARE(f.text(Ctl::Label2), QStringLiteral("0"));
        QVERIFY(!f.isEnabled(Ctl::btnGo));
        QCOMPARE(first.dialogs.texts(), QStringList());
    }

    // A server that is away when the program starts: the window says so once and tries again
    // by itself, quietly, until the server lets it in; no restart is needed.
    void aServerAwayAtStartIsFoundAgain() {
        REQUIRE_SERVER(server);
        ServerRig::Login login(*server);
        login.away();
        Machine machine(login.settings());
        Trainer& trainer = machine.trainer;
        const FakeDialogs& dialogs = machine.dialogs;
        QVERIFY(!trainer.tablesOpen());
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY2(dialogs.last().startsWith(QStringLiteral("Не удаётся соединиться с сервером")),
                 qPrintable(dialogs.last()));
        QCOMPARE(trainer.form().text(Ctl::lbUser), QStringLiteral("Таблицы не открыты"));
        QCOMPARE(trainer.form().text(Ctl::stbar1Lesson), Trainer::RetryingText);

        trainer.followServer(); // still away: nothing more is shown
        QVERIFY(!trainer.tablesOpen());
        QCOMPARE(dialogs.shown.size(), 1);

        login.back();
        trainer.followServer();
        QVERIFY(trainer.tablesOpen());
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(trainer.form().text(Ctl::stbar1Lesson), QString());
        QCOMPARE(trainer.form().text(Ctl::lbUser), QStringLiteral("Пользователей нет"));
        QVERIFY(trainer.form().isEnabled(Ctl::btnReg));
        trainer.form().setText(Ctl::eduser, QStringLiteral("Аня"));
        trainer.form().setText(Ctl::edPassword, QStringLiteral("secret"));
        trainer.click(Ctl::btnReg);
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(trainer.store().tbluser.recordCount(), 1);
    }

    // The server goes away between the opening of the tables and the first read of the student
    // list: nothing escapes the start (in the window it would end the program), no table stays
    // half open, and the tables open once the server is back.
    void aServerLostRightAfterOpeningLeavesNothingHalfOpen() {
        REQUIRE_SERVER(server);
        ServerRig::Login login(*server);
        const auto built = [&] {
            return ServerRig::admin(
                       *server,
                       {QStringLiteral("SELECT to_regclass('%1.pairs') IS NOT NULL").arg(server->schema)})
                .toBool();
        };
        // Cuts the login off after the commit that has built the last table.
        std::function<void()> cut = [&] {
            if (built())
                login.away();
            else
                StoreFaults::afterNextCommit(cut);
        };
        StoreFaults::afterNextCommit(cut);
        // An exception out of the start fails the test here; in the window it would end the program.
        Machine machine(login.settings());
        Trainer& trainer = machine.trainer;
        const FakeDialogs& dialogs = machine.dialogs;
        StoreFaults::afterNextCommit({});
        QVERIFY(built());
        QVERIFY(!trainer.tablesOpen());
        QVERIFY(!trainer.store().tbluser.isOpen());
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].kind, QStringLiteral("error"));
        QCOMPARE(trainer.form().text(Ctl::lbUser), QStringLiteral("Таблицы не открыты"));
        QCOMPARE(trainer.form().text(Ctl::stbar1Lesson), Trainer::RetryingText);

        login.back();
        trainer.followServer();
        QVERIFY(trainer.tablesOpen());
        QCOMPARE(trainer.form().text(Ctl::lbUser), QStringLiteral("Пользователей нет"));
        QCOMPARE(dialogs.shown.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestServerLab)
#include "tst_serverlab.moc"
