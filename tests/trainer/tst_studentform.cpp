// The student tab and the assessment on the window's controls: what the registry and the
// assessment tell arrives on the controls of their names, and the tab's actions take what the
// user typed into its boxes.
#include "support/ContextRig.h"
#include "support/Passwords.h"

#include "platform/Format.h"
#include "store/Table.h"
#include "students/Assessment.h"
#include "students/StudentRegistry.h"
#include "trainer/form/StudentForm.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>

// Lets Tone and QList<Tone> serve as QTest data columns.
Q_DECLARE_METATYPE(Tone)

namespace {
// Adds the registry, the assessment and the student tab's form to the base rig. Members are built
// in declaration order, so passwords must come before registry, and registry and assessment before
// students, which takes both.
struct FormRig : ContextRig {
    PasswordHash passwords = TestPasswords::fast();
    StudentRegistry registry{ctx, passwords};
    Assessment assessment{ctx};
    StudentForm students{form, registry, assessment};

    // The store is opened before the registry hooks its user table. initControls runs last, so
    // startValues sees the tab's initial values.
    FormRig() {
        store.open(dir.path());
        registry.connectTable();
        nav.windowShown();
        students.initControls();
    }
    // The base ContextRig, which holds the store, outlives FormRig's own members. So the user
    // table's scroll and delete callbacks are emptied before the registry and the form are
    // destroyed.
    ~FormRig() {
        store.tbluser.afterScroll = nullptr;
        store.tbluser.afterDelete = nullptr;
    }

    // Every student registered this way gets the password "пароль", which the tests below type to
    // sign in.
    void registerInBoxes(const QString& name, int skorost, int aritm, int error) {
        form.setText(Ctl::eduser, name);
        form.setText(Ctl::edPassword, QStringLiteral("пароль"));
        form.setPosition(Ctl::spedSkorost, skorost);
        form.setPosition(Ctl::spedAritm, aritm);
        form.setPosition(Ctl::spedError, error);
        students.registerStudent();
    }
    // True only when every action button is enabled, and also when the list of action buttons is
    // empty.
    bool actionsEnabled() const {
        for (ControlName button : StudentForm::actionButtons()) {
            if (!form.isEnabled(button))
                return false;
        }
        return true;
    }
};
} // namespace

class TestStudentForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void startValues() {
        FormRig r;
        const FormModel& f = r.form;
        QCOMPARE(f.text(Ctl::eduser), QStringLiteral("Аноним"));
        QCOMPARE(f.text(Ctl::edPassword), QString());
        QCOMPARE(f.text(Ctl::edpsw), QString());
        QCOMPARE(f.text(Ctl::lbUser), QString());
        // Norms a beginner who types without errors passes with.
        QCOMPARE(f.position(Ctl::spedSkorost), 20);
        QCOMPARE(f.position(Ctl::spedAritm), 50);
        QCOMPARE(f.position(Ctl::spedError), 5);
        // The spin boxes' upper limits, next to the defaults checked above.
        QCOMPARE(f.maximum(Ctl::spedSkorost), 500);
        QCOMPARE(f.maximum(Ctl::spedAritm), 50);
        QCOMPARE(f.maximum(Ctl::spedError), 20);
        QCOMPARE(f.text(Ctl::btnGo), QStringLiteral("Начать урок"));
        QCOMPARE(f.text(Ctl::btnReg), QStringLiteral("Зарегистрировать"));
        QVERIFY(r.actionsEnabled());
        QVERIFY(f.isEnabled(Ctl::btnReg));
    }

    // The boxes go to the registry as they stand; the list, the count and the emptied boxes
    // come back onto the tab.
    void registrationThroughTheBoxes() {
        // With an empty user table, the list label says there are no users and btnGo is disabled
        // until someone registers.
        FormRig r;
        r.registry.showStudents();
        QCOMPARE(r.form.text(Ctl::lbUser), QStringLiteral("Пользователей нет"));
        QVERIFY(!r.form.isEnabled(Ctl::btnGo));
        r.registerInBoxes(QStringLiteral("Иван"), 120, 10, 5);
        QVERIFY(r.dialogs.shown.isEmpty());
        const Table& users = r.store.tbluser;
        QCOMPARE(users.asText(UserField::User), QStringLiteral("Иван"));
        QCOMPARE(users.asInt(UserField::Skorost), 120);
        QCOMPARE(users.asInt(UserField::Aritm), 10);
        QCOMPARE(users.asInt(UserField::Error), 5);
        QCOMPARE(r.form.text(Ctl::lbUser), QStringLiteral("Иван"));
        // Label2 shows the number of registered students.
        QCOMPARE(r.form.text(Ctl::Label2), QStringLiteral("1"));
        QCOMPARE(r.form.text(Ctl::eduser), QString());
        QCOMPARE(r.form.text(Ctl::edPassword), QString());
        QVERIFY(r.actionsEnabled());

        // With one student in the list, showStudents asks once for focus on btnGo.
        QSignalSpy focus(&r.form, &FormModel::focusRequested);
        r.registry.showStudents();
        QCOMPARE(focus.size(), 1);
        QCOMPARE(focus.first().first().value<ControlName>(), Ctl::btnGo);
        // The status bar names the student signed in, and nobody before his password.
        QCOMPARE(r.form.text(Ctl::stbar1Student), QStringLiteral("Ученик: "));
        r.form.setText(Ctl::edpsw, QStringLiteral("пароль"));
        // The right password names the student and shows his norms in the order speed, errors,
        // arrhythmia: 120, 5 and 10 from the boxes.
        r.students.showStatistics();
        QCOMPARE(r.form.text(Ctl::stbar1Student), QStringLiteral("Ученик: Иван"));
        QCOMPARE(r.form.text(Ctl::stbar1Norms),
                 QStringLiteral("Норматив: Скор- 120,  Ошибок- 5,  Аритм- 10"));
    }

    // The password box is read for the action and emptied after it; the add button leaves with
    // the student whose exercise it was.
    void passwordBoxServesOneAction() {
        // Both students share the password "пароль", so only the wrong text below fails.
        FormRig r;
        r.registerInBoxes(QStringLiteral("Анна"), 20, 0, 0);
        r.registerInBoxes(QStringLiteral("Борис"), 20, 0, 0);
        r.store.tbluser.moveTo(0);
        r.form.setText(Ctl::edpsw, QStringLiteral("не тот"));
        // A wrong password gives exactly one dialog and leaves the box as typed, so the user can
        // correct it.
        r.students.showStatistics();
        QCOMPARE(r.dialogs.texts(), QStringList{QStringLiteral("Неправильный пароль")});
        QCOMPARE(r.form.text(Ctl::edpsw), QStringLiteral("не тот"));
        r.form.setText(Ctl::edpsw, QStringLiteral("пароль"));
        // An action with the right password empties the box and switches to the lesson tab tbsh1.
        r.students.startNextExercise();
        QCOMPARE(r.form.text(Ctl::edpsw), QString());
        QCOMPARE(r.nav.shownTab(), Ctl::tbsh1);
        r.form.setVisible(Ctl::btnAddStat, true); // Анна's exercise was judged
        // Moving the table's cursor to the other student hides the add button through the table's
        // scroll callback.
        r.store.tbluser.moveTo(1);
        QVERIFY(!r.form.isVisible(Ctl::btnAddStat));
    }

    // Norms 120 characters a minute, 10 % arrhythmia, 2 % errors.
    void verdictOnTheControls_data() {
        // All three rows share the norms 120, 10 and 2. "passed" beats each norm: 130 ≥ 120, 9,50
        // ≤ 10, and 1 error in 200 is under 2. "failed" misses each just past the line: 119,
        // 10,01, and 3 errors in 100. "unfinished" has no speed, so only lb4 is marked bad, and
        // the verdict is a warning.
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QString>("rhythm");
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("errors");
        QTest::addColumn<QList<Tone>>("marks"); // lb4, lb5, lb6
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<Tone>("verdictTone");
        QTest::addRow("passed") << "130"
                                << "9,50" << 200 << 1 << QList<Tone>{Tone::Good, Tone::Good, Tone::Good}
                                << "Упражнение зачтено" << Tone::Good;
        QTest::addRow("failed") << "119"
                                << "10,01" << 100 << 3 << QList<Tone>{Tone::Bad, Tone::Bad, Tone::Bad}
                                << "Упражнение не зачтено" << Tone::Bad;
        QTest::addRow("unfinished") << ""
                                    << "" << 0 << 0 << QList<Tone>{Tone::Bad, Tone::Good, Tone::Good}
                                    << "Упражнение не закончено" << Tone::Warning;
    }
    void verdictOnTheControls() {
        QFETCH(QString, speed);
        QFETCH(QString, rhythm);
        QFETCH(int, typed);
        QFETCH(int, errors);
        QFETCH(QList<Tone>, marks);
        QFETCH(QString, verdict);
        QFETCH(Tone, verdictTone);
        FormRig r;
        r.registerInBoxes(QStringLiteral("Ученик"), 120, 10, 2);
        int adds = 0;
        // Counts the calls to the summary hook; only a passed exercise should add itself, once.
        r.ctx.hooks.addToSummary = [&adds](int) { ++adds; };
        // The lesson's result, as the lesson made it; the panel's labels are never read.
        LessonResult result;
        result.characters = typed;
        result.total = typed;
        result.errors = errors;
        // Left unset in the unfinished row. Format::toNumber reads the comma decimals of the
        // Russian locale.
        if (!speed.isEmpty())
            result.speed = Format::toNumber(speed);
        if (!rhythm.isEmpty())
            result.arrhythmia = Format::toNumber(rhythm);
        result.errorShare = Figures::rounded(Figures::errorShare(errors, typed), Figures::ErrorShareDecimals);
        r.form.setText(Ctl::Label9, QStringLiteral("999"));
        // The assessment judges the result first; judgeExercise then puts that verdict on the
        // tab's controls.
        r.assessment.judgeLesson(result);
        r.students.judgeExercise();

        // lb1–lb3 show the norms given at registration.
        QCOMPARE(r.form.text(Ctl::lb1), QStringLiteral("120"));
        QCOMPARE(r.form.text(Ctl::lb2), QStringLiteral("10"));
        QCOMPARE(r.form.text(Ctl::lb3), QStringLiteral("2"));
        QCOMPARE(r.form.text(Ctl::lb4), speed);
        QCOMPARE(r.form.text(Ctl::lb5), rhythm);
        QCOMPARE((QList<Tone>{r.form.tone(Ctl::lb4), r.form.tone(Ctl::lb5), r.form.tone(Ctl::lb6)}), marks);
        QCOMPARE(r.form.text(Ctl::RichEdit1), verdict);
        QCOMPARE(r.form.tone(Ctl::RichEdit1), verdictTone);
        // The add button appears after every verdict, the unfinished one included.
        QVERIFY(r.form.isVisible(Ctl::btnAddStat));
        QCOMPARE(adds, verdictTone == Tone::Good ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(TestStudentForm)
#include "tst_studentform.moc"
