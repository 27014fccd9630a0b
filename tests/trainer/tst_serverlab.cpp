// Machines of a lab sharing the tables on one PostgreSQL server, through the trainer: a student
// taken on one machine is refused on another, a lesson that loses the server ends unjudged with
// a message, the program connects again by itself, and the student list follows the others.
// Skipped when no server was started for the tests.
#include "lesson/LessonEngine.h"
#include "lesson/LessonState.h"
#include "platform/FormModel.h"
#include "platform/Navigation.h"
#include "store/TableStore.h"
#include "students/PasswordHash.h"
#include "support/Fakes.h"
#include "support/Fixtures.h"
#include "support/ServerRig.h"
#include "trainer/Trainer.h"

#include <QLocale>
#include <QTest>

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

        QVERIFY(ServerRig::dropConnections(*server) >= 1);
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
