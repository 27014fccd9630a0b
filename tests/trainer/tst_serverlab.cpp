// Machines of a lab sharing the tables on one PostgreSQL server, through the trainer: a student
// taken on one machine is refused on another, a lesson that loses the server ends unjudged with
// a message, the program connects again by itself, and the student list follows the others.
// Skipped when no server was started for the tests.
#include "lesson/LessonEngine.h"
#include "lesson/LessonState.h"
#include "platform/FormModel.h"
#include "platform/Navigation.h"
#include "store/ServerLink.h"
#include "store/TableStore.h"
#include "students/PasswordHash.h"
#include "support/Fakes.h"
#include "support/Fixtures.h"
#include "support/ServerRig.h"
#include "trainer/Trainer.h"

#include <QLocale>
#include <QTest>
#include <functional>

namespace {

const QString Text = QStringLiteral("абвгдежзийклмн");

// One machine of the lab.
struct Machine {
    FakeClock clock;
    FakeSound sound;
    FakeDialogs dialogs;
    Trainer trainer{clock, sound, dialogs};

    explicit Machine(const ServerSettings& server) {
        trainer.store().setServer(server);
        trainer.FormCreate(QString());
        trainer.FormShow();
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
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        PasswordHash::setFastForTests(true);
    }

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
        QVERIFY(!machine.trainer.form().isEnabled(Ctl::Timer1));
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
};

QTEST_GUILESS_MAIN(TestServerLab)
#include "tst_serverlab.moc"
