// The student signed in at a machine that students take turns at: his password opens the session,
// the status bar names him, and the session closes when the student tab comes back, when another
// student is picked, when he signs out and when the machine stands idle. Nothing of a student's
// rows is read or written without it.
#include "lesson/LessonEngine.h"
#include "lesson/LessonState.h"
#include "platform/FormModel.h"
#include "platform/Navigation.h"
#include "platform/Session.h"
#include "stats/WeakSpots.h"
#include "store/LessonRows.h"
#include "store/TableStore.h"
#include "support/Backend.h"
#include "support/Fakes.h"
#include "support/Fixtures.h"
#include "support/Passwords.h"
#include "trainer/Trainer.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString Text = QStringLiteral("абвгдежзийк");
const QString NoSession = QStringLiteral(
    "Тренировка слабых мест — для ученика, который вошёл со своим паролем: выберите себя в списке, "
    "введите пароль и нажмите «Смотреть статистику».");

// Аня and Маша at one machine; Аня has typed enough for a practice of her weak keys.
struct Rig {
    QTemporaryDir dir;
    FakeClock clock;
    FakeSound sound;
    FakeDialogs dialogs;
    Trainer trainer{clock, sound, dialogs, TestPasswords::fast()};
    TestBackendFor backend{trainer.store()};
    qint64 anya = 0;
    qint64 masha = 0;

    Rig() {
        trainer.start(dir.path());
        trainer.windowShown();
        Fixtures::setExerciseText(trainer.store(), 1, Text);
        anya = addStudent(QStringLiteral("Аня Ким"), QStringLiteral("аня1"), 500);
        masha = addStudent(QStringLiteral("Маша"), QStringLiteral("маша1"), 300);
    }
    FormModel& form() { return trainer.form(); }
    TableStore& store() { return trainer.store(); }
    Navigation& nav() { return trainer.nav(); }

    qint64 addStudent(const QString& name, const QString& password, int speedNorm) {
        form().setText(Ctl::eduser, name);
        form().setText(Ctl::edPassword, password);
        form().setPosition(Ctl::spedSkorost, speedNorm);
        trainer.click(Ctl::btnReg);
        return store().tbluser.asInt(UserField::IdUser);
    }
    int rowOf(qint64 student) {
        Table& users = store().tbluser;
        for (int row = 0; row < users.recordCount(); ++row)
            if (users.value(row, UserField::IdUser).toLongLong() == student)
                return row;
        return -1;
    }
    void pick(qint64 student) { trainer.pickStudent(rowOf(student)); }
    void signIn(qint64 student, const QString& password, ControlName action) {
        pick(student);
        form().setText(Ctl::edpsw, password);
        trainer.click(action);
    }
    // Types a script, each key 200 ms after the one before.
    void type(const QString& script) {
        for (QChar c : script) {
            if (trainer.keyDown(Key::Other))
                trainer.keyPress(c);
            trainer.keyUp(Key::Other);
            clock.advance(200);
        }
    }
    // Аня's exercises, each added to her summary by hand (her speed norm fails them all).
    void anyasLessons(int count) {
        for (int i = 0; i < count; ++i) {
            signIn(anya, QStringLiteral("аня1"), Ctl::btnGo);
            type(QStringLiteral("аообвгдежзийк"));
            trainer.click(Ctl::btnAddStat);
        }
    }
    bool statisticsVisible() {
        return nav().isTabVisible(Ctl::tbsh2) || nav().isTabVisible(Ctl::tbsh4) ||
               nav().isTabVisible(Ctl::tbsh5);
    }
};
} // namespace

class TestSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // After Аня's lesson Маша is picked with an empty password box: the practice of weak spots,
    // from the menu or from the statistics tab, starts no lesson as Аня, and Аня's statistics
    // are no longer shown to whoever sits at the machine.
    void nextStudentNeverWorksAsThePreviousOne_data() {
        QTest::addColumn<bool>("fromStatisticsTab");
        QTest::addRow("menu") << false;
        QTest::addRow("statistics tab") << true;
    }
    void nextStudentNeverWorksAsThePreviousOne() {
        QFETCH(bool, fromStatisticsTab);
        Rig rig;
        rig.anyasLessons(10);
        QCOMPARE(rig.nav().shownTab(), Ctl::tbsh2);
        const int anyasLessons = LessonRows::count(rig.store(), rig.anya);
        QCOMPARE(anyasLessons, 10);

        rig.trainer.showTab(Ctl::tbsh3);
        rig.pick(rig.masha);
        QVERIFY(rig.form().text(Ctl::edpsw).isEmpty());
        QVERIFY2(!rig.statisticsVisible(), "Аня's statistics are still open");
        QVERIFY(!rig.form().text(Ctl::stbar1Student).contains(QStringLiteral("Аня")));
        rig.dialogs.clear();
        if (fromStatisticsTab)
            rig.trainer.showTab(Ctl::tbsh2); // hidden: nothing to show
        rig.trainer.click(Ctl::practiceButton);

        QVERIFY(!rig.nav().isTabVisible(Ctl::tbsh1));
        QCOMPARE(rig.nav().shownTab(), Ctl::tbsh3);
        QVERIFY(!rig.trainer.engine().isTyping());
        QCOMPARE(rig.dialogs.last(), NoSession);
        QVERIFY(!rig.form().text(Ctl::stbar1Student).contains(QStringLiteral("Аня")));
        // Nothing Маша could type is stored as Аня's.
        rig.type(QStringLiteral("абвгдежзийкабвгдежзийк"));
        QCOMPARE(LessonRows::count(rig.store(), rig.anya), anyasLessons);
        QVERIFY(!rig.statisticsVisible());
    }

    // The status bar names the student whose statistics are shown, with his norms.
    void statusBarNamesTheSignedInStudent() {
        Rig rig;
        rig.anyasLessons(1);
        QCOMPARE(rig.form().text(Ctl::stbar1Student), QStringLiteral("Ученик: Аня Ким"));
        rig.trainer.showTab(Ctl::tbsh3);
        rig.signIn(rig.masha, QStringLiteral("маша1"), Ctl::btnStat);
        QCOMPARE(rig.nav().shownTab(), Ctl::tbsh4);
        QCOMPARE(rig.form().text(Ctl::stbar1Student), QStringLiteral("Ученик: Маша"));
        QCOMPARE(rig.form().text(Ctl::stbar1Norms),
                 QStringLiteral("Норматив: Скор- 300,  Ошибок- 5,  Аритм- 50"));
    }

    // The session ends when the student signs out, when another student is picked, and when
    // the machine stands idle; its statistics tabs are hidden then, and the status bar names no one.
    void sessionCloses_data() {
        QTest::addColumn<QString>("how");
        QTest::addRow("signed out") << "sign out";
        QTest::addRow("another student picked") << "pick";
        QTest::addRow("student tab shown") << "student tab";
        QTest::addRow("idle for ten minutes") << "idle";
    }
    void sessionCloses() {
        QFETCH(QString, how);
        Rig rig;
        rig.signIn(rig.anya, QStringLiteral("аня1"), Ctl::btnStat);
        QCOMPARE(rig.nav().shownTab(), Ctl::tbsh4);
        QCOMPARE(rig.trainer.session().student(), rig.anya);
        if (how == QLatin1String("sign out")) {
            rig.trainer.signOut();
        } else if (how == QLatin1String("pick")) {
            rig.pick(rig.masha);
        } else if (how == QLatin1String("student tab")) {
            rig.trainer.showTab(Ctl::tbsh3);
        } else {
            rig.clock.advance((Session::IdleMinutes * 60 - 1) * 1000);
            rig.trainer.checkIdle();
            QVERIFY(rig.trainer.session().isOpen());
            rig.clock.advance(1000);
            rig.trainer.checkIdle();
            QCOMPARE(
                rig.dialogs.last(),
                QStringLiteral("Сеанс ученика «Аня Ким» закрыт: 10 минут за компьютером ничего не делали."));
        }
        QVERIFY(!rig.trainer.session().isOpen());
        QVERIFY(!rig.statisticsVisible());
        QCOMPARE(rig.nav().shownTab(), Ctl::tbsh3);
        QCOMPARE(rig.form().text(Ctl::stbar1Student), QStringLiteral("Ученик: "));
        rig.dialogs.clear();
        rig.trainer.click(Ctl::practiceButton);
        QCOMPARE(rig.dialogs.last(), NoSession);
    }

    // Any key or click keeps the session open; a lesson left idle is ended unjudged and unkept.
    void idleTimeCountsFromTheLastAction() {
        Rig rig;
        rig.signIn(rig.anya, QStringLiteral("аня1"), Ctl::btnGo);
        rig.type(Text.left(5));
        rig.clock.advance((Session::IdleMinutes * 60 - 1) * 1000);
        rig.type(Text.mid(5, 1));
        rig.clock.advance((Session::IdleMinutes * 60 - 1) * 1000);
        rig.trainer.checkIdle();
        QVERIFY(rig.trainer.engine().isTyping());
        rig.trainer.click(Ctl::btnPause);
        rig.clock.advance(Session::IdleMinutes * 60 * 1000);
        rig.trainer.checkIdle();
        QVERIFY(!rig.trainer.session().isOpen());
        QVERIFY(!rig.trainer.engine().isTyping());
        QVERIFY(!rig.trainer.engine().isPaused());
        QCOMPARE(rig.nav().shownTab(), Ctl::tbsh3);
        QVERIFY(rig.dialogs.last().contains(QStringLiteral("Урок прерван и не засчитан")));
        QCOMPARE(LessonRows::count(rig.store(), rig.anya), 0);
    }

    // With the session closed nothing acts on the rows of the student who had it: the exercise
    // waiting to be added to his summary stays out of it.
    void closedSessionAddsNothing() {
        Rig rig;
        rig.signIn(rig.anya, QStringLiteral("аня1"), Ctl::btnGo);
        rig.type(Text);
        QVERIFY(rig.form().isVisible(Ctl::btnAddStat));
        rig.trainer.showTab(Ctl::tbsh3);
        rig.pick(rig.masha);
        rig.trainer.click(Ctl::btnAddStat);
        Table& summary = rig.store().tblbukva;
        summary.setFilter(QStringLiteral("IdUser='%1'").arg(rig.anya));
        qint64 clicks = 0;
        for (int row = 0; row < summary.recordCount(); ++row)
            clicks += summary.value(row, BukvaField::Summa).toLongLong();
        QCOMPARE(clicks, 0);
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
